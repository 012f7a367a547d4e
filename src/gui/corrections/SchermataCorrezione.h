#pragma once

#include "rilievo/CorrezioniRilievo.h"

#include <QColor>
#include <QString>

#include <functional>

class BottoneImmagine;
class Dialoghi;
class QDialog;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QWidget;
class VistaFotogramma;

// What the correction dialogs need of the processing screen: the frame view whose drawing
// layer and overlays they change, and its two shared operations after a correction.
struct LegameElaborazione {
    VistaFotogramma* Vista = nullptr;
    std::function<void()> AggiornaElenco;  // refresh testo_TXT and NumeroVeicoliAttuali_TXT
    std::function<void()> PulisciAngoli;   // empty x1_TXT, y1_TXT, x2_TXT, y2_TXT
};

// A correction done, on screen: erase the areas, draw the boxes in red, change the overlays
// (found by their tag), refresh the listing and empty the box corners.
void MostraCorrezione(const LegameElaborazione& legame, const EsitoCorrezioneVeicoli& esito);

// Runs one correction command of a dialog: a refusal shows its message and keeps the dialog
// open; a correction done is shown and closes the dialog.
void EseguiCorrezione(QDialog& dialogo, Dialoghi& dialoghi, const LegameElaborazione& legame,
                      const std::function<EsitoCorrezioneVeicoli()>& operazione);

// The look of the green dialogs: background, label colour, Tahoma.
void AspettoDialogo(QDialog& dialogo, int larghezza, int altezza);
// A "Chiudi" beneath the dialog's fields, the dialog grown to hold it: without a window manager
// a dialog has no other way to close than Esc, which a first-time user does not guess.
BottoneImmagine* ChiudiInBasso(QDialog& dialogo);
// A label at (x, y) in the dialog's label colour.
QLabel* Etichetta(const QString& testo, QWidget* genitore, int x, int y);
// A coloured bar across the dialog.
QWidget* Barra(QWidget* genitore, QColor colore, int y, int larghezza);
// A command button narrowed to fit a small dialog.
BottoneImmagine* Bottone(const QString& didascalia, QWidget* genitore, int x, int y, int larghezza = 150);
// Fills a colour swatch edge to edge and writes its value on it.
void Campione(QLabel* immagine, QLabel* testo, QColor colore, int valore);

// The fields that "Operazioni sul veicolo" and "Operazioni di emergenza" share, at the same
// places: the new number, the sizes in mm and in pixels, "Riproporziona" and the vehicle to
// merge with.
struct CampiVeicolo {
    QLineEdit *NuovoNumero_TXT, *Lunghezza_TXT, *Altezza_TXT, *Lnp_TXT, *Anp_TXT, *VeicoloUnito_TXT;
    QPushButton* Riproporziona;

    CampiOperazioni Leggi() const;
    void Mostra(const CampiOperazioni& campi) const;
};
// The fields with their labels, below the dialog's first row.
CampiVeicolo CreaCampiVeicolo(QWidget* genitore);

// "Riproporziona": the pixel sizes for the sizes in mm typed, into their fields; riproporziona
// computes them on the dialog's row.
void RiproporzionaCampi(const CampiVeicolo& campi, Dialoghi& dialoghi,
                        const std::function<void(CampiOperazioni&)>& riproporziona);

// The four colour swatches of a vehicle dialog: the colour and its three components.
struct CampioniColore {
    QLabel *Colore_IMG, *Rosso_IMG, *Verde_IMG, *Blu_IMG, *Rosso_TXT, *Verde_TXT, *Blu_TXT;
};
CampioniColore CreaCampioni(QWidget* genitore, int x, int y);
void MostraColore(const CampioniColore& campioni, const ColoreVeicolo& colore);

// The commands the keys of a vehicle dialog run.
struct ComandiVeicolo {
    std::function<void()> Elimina, Modifica, Unisci;
};
// The keys of the vehicle dialogs: Enter merges when the merge field has the focus or holds a
// number and modifies otherwise, F12 deletes, Esc closes. True when the key was one of them.
bool TastoVeicolo(QDialog& dialogo, const CampiVeicolo& campi, const ComandiVeicolo& comandi, QObject* oggetto,
                  int tasto);
