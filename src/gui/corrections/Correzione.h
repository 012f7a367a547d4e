#pragma once

#include "corrections/Correzioni.h"

#include <QColor>
#include <QString>

#include <functional>

class BottoneImmagine;
class Dialoghi;
class QDialog;
class QLabel;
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
// A label at (x, y) in the dialog's label colour.
QLabel* Etichetta(const QString& testo, QWidget* genitore, int x, int y);
// A coloured bar across the dialog.
QWidget* Barra(QWidget* genitore, QColor colore, int y, int larghezza);
// A command button narrowed to fit a small dialog.
BottoneImmagine* Bottone(const QString& didascalia, QWidget* genitore, int x, int y, int larghezza = 150);
// Fills a colour swatch edge to edge and writes its value on it.
void Campione(QLabel* immagine, QLabel* testo, QColor colore, int valore);
