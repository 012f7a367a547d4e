#pragma once

#include "imaging/MatriceRGB.h"
#include "rilievo/ComandiElaborazione.h"
#include "rilievo/Passi.h"
#include "rilievo/VeicoliRilievo.h"

#include <QDialog>
#include <QElapsedTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class BottoneImmagine;
class ContestoSchermate;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QTimer;
class TFotoPrecedente;
class TPuntiDaControllare;
class TRegolazioneSoglia;
class TVediFotogrammi;
class VistaFotogramma;
struct EsitoApertura;

// The processing screen: detection and tracking frame by frame over the survey's frames.
// Its fields are views of rilievo().Impostazioni; the vehicles are rilievo().Stato.
//
// Hand-offs to the screens other parts of the program build. Each is a plain callback,
// empty until the screen that serves it is created; an empty one ends the gesture at the
// point where that screen would open:
//   nuovoVeicolo(riquadro)     second click on the frame: TNuovoVeicolo for the box of the
//                              two corners (x1_TXT..y2_TXT hold them); it shows itself
//                              modally and on closing calls SvuotaAngoli().
//   operazioniVeicolo(riga, numero)  click on a vehicle's overlay: TOperazioniVeicoli for
//                              row `riga` of the current tables, `numero` being the
//                              overlay's hint (the number's real text).
//   emergenza()                F10 in the listing: TOperazioniEmergenza, not prepared.
//   eliminaTuttiTranne()       F9 in the listing: TEliminaTuttiTranne, its number emptied.
//   mostraRisultati()          "Mostra risultati": TRisultati, modally.
// "Elabora fino alla fine" runs forward steps from the event loop, one per turn, so that the
// screen stays live and Esc or "Ferma" stop it after the step under way. The run stops at the
// last frame (or at "fino al fotogramma"), and on a step whose events want a person's eyes as
// the survey's review decides (PassoDellaCorsa); every event goes to "Punti da controllare".
// While it runs, every other command and every correction is refused.
// A dialog that changed the current tables calls AggiornaVeicoli(), which removes the
// overlays, redraws the boxes and the overlays of the rows numbered above -1 and refreshes
// the listing and its count.
class TElaborazione : public QDialog {
    Q_OBJECT
public:
    explicit TElaborazione(ContestoSchermate& menu);

    std::function<void(const RiquadroDuePunti&)> nuovoVeicolo;
    std::function<void(int riga, const QString& numero)> operazioniVeicolo;
    std::function<void()> emergenza;
    std::function<void()> eliminaTuttiTranne;
    std::function<void()> mostraRisultati;

    // The shared display operations: the overlays, the boxes and the listing rebuilt from
    // the current tables; and the corner edits emptied, so the next click starts a box.
    void AggiornaVeicoli();
    void SvuotaAngoli();

    // What the launcher does before showing the screen: the survey's background file into
    // MediaIMG. Errore when it cannot be read.
    void Prepara();
    // The fields shown again from the survey's settings.
    void MostraImpostazioni();
    // Greys what the chosen method does not read.
    void AbilitaControlli();

    // The side windows, created after this screen, are handed to it at start-up.
    void ImpostaFotoPrecedente(TFotoPrecedente* finestra) { fotoPrecedente_ = finestra; }
    void ImpostaVediFotogrammi(TVediFotogrammi* finestra) { vediFotogrammi_ = finestra; }
    void ImpostaRegolazioneSoglia(TRegolazioneSoglia* finestra) { regolazioneSoglia_ = finestra; }

    const MatriceRGB& media() const { return MediaIMG; }

    void Avanti_IMGClick();
    void Indietro_IMGClick();
    void ImpostaDati_IMGClick();
    void MemorizzaVeicoli_IMGClick();
    void RegolaSoglia_IMGClick();
    void MostraPrecedente_IMGClick();
    void VisionaFotogrammi_IMGClick();
    void MostraRisultati_IMGClick();
    void VeicoliVirtualiClick(int riga);
    void Lucido_IMGClick(QPoint pixel);
    void ElaboraFine_IMGClick();
    void PuntiDaControllare_IMGClick();

    bool InCorsa() const { return inCorsa_; }
    // Stops a run after the step under way; perche goes to the status line.
    void FermaCorsa(const QString& perche);
    // The frame of a point in the frame viewer, with the vehicle's box.
    void MostraPuntoDaControllare(const PuntoDaControllare& punto);
    TPuntiDaControllare& puntiDaControllare() { return *puntiDaControllare_; }

    // The controls, named as the system names them.
    VistaFotogramma* Contenitore;  // Fotogramma_IMG, ImmagineU, Lucido_IMG and the overlays
    QLabel* attesa_TXT;
    BottoneImmagine *Indietro_IMG, *Avanti_IMG, *RegolaSoglia_IMG;
    QLabel *NumeroAttualeTXT, *NumeroVeicoliAttuali_TXT;
    QProgressBar* barra;
    QLabel *Label5, *Label1, *Label2, *Label3, *Label4, *Label6;
    QLineEdit *FotogrammaIniziale_TXT, *Soglia_SUP_TXT, *AltezMin_TXT, *LargMin_TXT, *Soglia_Errore_TXT;
    QLineEdit *x1_TXT, *y1_TXT, *x2_TXT, *y2_TXT;
    // The grouping, "catena" or "contatto", and the union distance in pixels, which only
    // "contatto" uses: the field is enabled only then.
    QLabel *Raggruppamento_LAB, *DistanzaUnione_LAB;
    // The tracking methods by name (Tracciamento of the settings).
    QLabel* Tracciamento_LAB;
    QComboBox* Tracciamento_CMB;
    QCheckBox* InseguimentoATerra_CHK;  // the predictive method on the road plane
    QComboBox* Raggruppamento_CMB;
    QLineEdit* DistanzaUnione_TXT;
    QPlainTextEdit* testo_TXT;
    BottoneImmagine *ImpostaDati_IMG, *MemorizzaVeicoli_IMG, *MostraRisultati_IMG, *MostraPrecedente_IMG,
        *VisionaFotogrammi_IMG;
    // eLunghezza .. eDevSuMedia in the order of the criteria, then ePosizione.
    std::array<QCheckBox*, NumeroCriteri> Criteri;
    QCheckBox *ePosizione, *MostraOperazioni;
    // The run to the end: its command, its last frame (empty: the survey's last), the frame
    // rate and the time left, the status line that says why it stopped, and the review list.
    BottoneImmagine *ElaboraFine_IMG, *PuntiDaControllare_IMG;
    QLabel *FinoA_LAB, *Velocita_TXT, *StatoCorsa_TXT;
    QLineEdit* FinoA_TXT;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void hideEvent(QHideEvent* evento) override;

private:
    void CreaControlli();
    void CollegaCampi();
    void Apertura(const EsitoApertura& esito);
    // The frame of the processing state on show, with its mask when MostraOperazioni is
    // ticked, the corner edits empty and the number and bar at the current frame.
    void MostraFotogramma();
    void MostraNumero();
    void DisegnaVeicoli();
    void AggiornaElenco();
    void testo_TXTKeyDown(int tasto);
    void PassoCorsa();
    // Refuses a command while a run is under way: true when it must not go on.
    bool Occupato();
    void MostraPasso();

    ContestoSchermate& menu_;
    MatriceRGB MediaIMG;  // the background, as the launcher or the data initialisation loaded it
    TFotoPrecedente* fotoPrecedente_ = nullptr;
    TVediFotogrammi* vediFotogrammi_ = nullptr;
    TRegolazioneSoglia* regolazioneSoglia_ = nullptr;
    TPuntiDaControllare* puntiDaControllare_ = nullptr;

    QTimer* corsa_ = nullptr;
    bool inCorsa_ = false;
    int32_t fineCorsa_ = 0;
    int32_t passiCorsa_ = 0;
    QElapsedTimer cronometro_, ultimoDisegno_;
    std::unique_ptr<LetturaAnticipata> lettura_;  // one per run: a run never turns back
    std::optional<ParametriElaborazione> parametriCorsa_;  // the settings, read once per run
};
