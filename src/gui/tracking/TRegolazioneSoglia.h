#pragma once

#include "imaging/MatriceRGB.h"

#include <QDialog>

#include <string>

class BottoneImmagine;
class ContestoSchermate;
class QCheckBox;
class QImage;
class QLabel;
class QLineEdit;
class QTimer;
class VistaFotogramma;

// The threshold preview: steps through the frames on its own and shows in blue what a
// threshold makes foreground, computed on buffers of its own. Nothing of the processing
// changes here; a threshold found is typed into the processing screen by the operator.
class TRegolazioneSoglia : public QDialog {
    Q_OBJECT
public:
    TRegolazioneSoglia(ContestoSchermate& menu, QWidget& genitore);

    // What the processing screen hands over before showing it: its frame on show (unmasked),
    // its background, the number to start from and its threshold text.
    void Prepara(const QImage& fotogramma, const MatriceRGB& media, const std::string& numero,
                 const std::string& soglia);

    void Avanti_IMGClick();
    void Indietro_IMGClick();

    VistaFotogramma* Contenitore;  // Fotogramma_IMG with Soglia_IMG over it
    QCheckBox* Stringi;
    QLabel* Label1;
    QLabel* Verso_LAB;  // which way the value works
    QLineEdit* Soglia_SUP_TXT;
    BottoneImmagine *Indietro_IMG, *Avanti_IMG;
    QLabel* NumeroAttualeTXT;

private:
    // passo 0 redraws the frame on show with the value typed; a quiet one (on opening and on a
    // pause in typing, when the value may be half-written) keeps errors off the screen.
    void Passo(int passo, bool silenzioso = false);

    QTimer* pausa_;

    ContestoSchermate& menu_;
    MatriceRGB MediaIMG;
};
