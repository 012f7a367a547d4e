#pragma once

#include "rilievo/VeicoliRilievo.h"

#include <QDialog>

#include <string>

class BottoneImmagine;
class ContestoSchermate;
class QCheckBox;
class QImage;
class QLabel;
class VistaFotogramma;

// Shows a picture in a frame view, stretched to fill the view's visible area when stringi is
// ticked ("Stringi"), else at its own size.
void MostraConStringi(VistaFotogramma& vista, const QImage& immagine, bool stringi);

// The frame viewer: browses the survey's frames one by one on its own number, without
// touching the processing. Not modal.
class TVediFotogrammi : public QDialog {
    Q_OBJECT
public:
    TVediFotogrammi(ContestoSchermate& menu, QWidget& genitore);

    // The processing screen's current frame and its number.
    void Prepara(const QImage& fotogramma, const std::string& numero);
    // The frame of a point to check, with the vehicle's box drawn over it.
    void MostraPunto(const PuntoDaControllare& punto);

    void Avanti_IMGClick();
    void Indietro_IMGClick();

    VistaFotogramma* Contenitore;  // Fotogramma_IMG
    QCheckBox* Stringi;
    BottoneImmagine *Indietro_IMG, *Avanti_IMG;
    QLabel* NumeroAttualeTXT;

private:
    void Passo(int passo);

    ContestoSchermate& menu_;
};
