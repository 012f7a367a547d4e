#pragma once

#include "gui/ui/Dialoghi.h"
#include "imaging/MatriceRGB.h"

#include <QDialog>

class BottoneImmagine;
class ContestoSchermate;
class VistaFotogramma;
struct Rilievo;

// The rectified-image viewer: the picture of the test rectification, its matrix in memory,
// the two smoothing filters and saving as PNG. A window of the command panel, which shows it.
class TGeoref_ImgRaddr : public QDialog {
    Q_OBJECT
public:
    TGeoref_ImgRaddr(ContestoSchermate& menu, QWidget& comandi);

    // The save dialog of the viewer, also used for the georeferencing overlay.
    static DialogoFile DialogoSalva(const Rilievo& rilievo);

    // Takes the picture of a test rectification and shows the window, not modal.
    void Mostra(const MatriceRGB& immagine);
    const MatriceRGB& immagine() const { return immagine_; }

    void SalvaImmagine_IMGClick();
    void CaricaInMemoria_IMGClick();
    void FiltroSmoothing_IMGClick();
    void FiltroForstner_IMGClick();

    VistaFotogramma* contenitore;  // holds the picture immagine
    BottoneImmagine *SalvaImmagine_IMG, *CaricaInMemoria_IMG, *FiltroSmoothing_IMG, *FiltroForstner_IMG;

private:
    // The matrix back into the picture where both have the pixel, then shown.
    void MostraImmagineDaMatrice();

    ContestoSchermate& menu_;
    MatriceRGB immagine_;         // the picture as shown
    MatriceImmagine matrice_;     // of the last "Carica img. in memoria"; empty before
};
