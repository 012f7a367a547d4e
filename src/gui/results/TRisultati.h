#pragma once

#include "rilievo/Risultati.h"

#include <QDialog>
#include <QPixmap>

#include <string>
#include <vector>

class BottoneImmagine;
class ContestoSchermate;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class TConteggi;
class TSimulazione;

// The results screen: the per-instant and per-vehicle tables built from ListaVeicoli, the
// speed distribution with its chart and correction, the vehicle summary, and the playback.
// Borderless and maximised; shown modally by the processing screen's "Mostra risultati".
// The tables live here for the whole run, so they survive closing and reopening.
class TRisultati : public QDialog {
    Q_OBJECT
public:
    explicit TRisultati(ContestoSchermate& menu);

    // The tables the screen last built; the playback reads TabellaTemporale.
    const Risultati& risultati() const { return risultati_; }
    // The playback window "Vedi simulazione" opens (created after this screen).
    void ImpostaSimulazione(TSimulazione* simulazione) { simulazione_ = simulazione; }

    void Chiudi_IMGClick();
    void RisultatiTemporali_IMGClick();
    void RisultatiVeicolari_IMGClick();
    void RisultatiVelocita_IMGClick();
    void VediSimulazione_IMGClick();
    void Correzione_IMGClick();
    void RiepilogoVeicoli_IMGClick();
    void SalvaVeicoli_IMGClick();
    void Conteggi_IMGClick();

    // F12 in a list copies its whole text; other keys behave normally.
    bool RisultatiTemporali_TXTKeyDown(int tasto);
    bool RisultatiVeicolari_TXTKeyDown(int tasto);
    bool RisultatiVelocita_TXTKeyDown(int tasto);
    bool VelocitaVeicoli_TXTKeyDown(int tasto);

    QLabel* Titolo_LAB;
    BottoneImmagine *Chiudi_IMG, *RisultatiTemporali_IMG, *RisultatiVeicolari_IMG, *RisultatiVelocita_IMG,
        *VediSimulazione_IMG, *Correzione_IMG, *RiepilogoVeicoli_IMG;
    QPlainTextEdit *RisultatiTemporali_TXT, *RisultatiVeicolari_TXT, *RisultatiVelocita_TXT;
    QScrollArea* GraficoVelocita_Scorrimento;  // holds the chart, which fits it whole
    QLabel* GraficoVelocita;                   // the chart with axes, LarghezzaGraficoAssi x AltezzaGraficoAssi
    QLineEdit *Xc1_TXT, *Yc1_TXT, *Xc2_TXT, *Yc2_TXT;
    QLineEdit *VelocitaControllo_TXT, *NumeroControllo_TXT;
    QLabel* NumeroCorrezioni_TXT;
    // Beside the summary: each vehicle's first-to-last and fitted speeds; the curve may count
    // each vehicle once at its fitted speed; the per-vehicle table can be saved as CSV.
    QPlainTextEdit* VelocitaVeicoli_TXT;
    QCheckBox* UnaPerVeicolo_CHK;
    BottoneImmagine* SalvaVeicoli_IMG;
    // Opens the counts screen; unlocked with the playback.
    BottoneImmagine* Conteggi_IMG;
    TConteggi* conteggi() const { return conteggi_; }

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void paintEvent(QPaintEvent* evento) override;

private:
    void CreaControlli();
    ImpostazioniRisultati Impostazioni() const;
    void MostraElenco(QPlainTextEdit* elenco, const std::vector<std::string>& righe);
    void MostraVelocita(const EsitoVelocita& esito);
    bool CopiaElenco(QPlainTextEdit* elenco, int tasto);

    ContestoSchermate& menu_;
    TSimulazione* simulazione_ = nullptr;
    TConteggi* conteggi_ = nullptr;
    Risultati risultati_;
    QPixmap sfondo_;
};
