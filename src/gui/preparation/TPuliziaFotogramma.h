#pragma once

#include "imaging/MatriceRGB.h"

#include <QDialog>
#include <QString>

#include <vector>

class BottoneImmagine;
class ContestoSchermate;
class QCheckBox;
class QLabel;
class QSlider;
class QProgressBar;
class QSpinBox;
class VistaFotogramma;

// The cleaning screen: what the operator paints in magenta on frame 2 (or loads from a mask
// file) is whitened in every frame. Opened from the crop screen.
class TPuliziaFotogramma : public QDialog {
    Q_OBJECT
public:
    explicit TPuliziaFotogramma(ContestoSchermate& menu);

    // What the crop screen does before showing it: unrectified frame 2 on show, the mask
    // cleared. Errore when the frame cannot be read.
    void Prepara();

    void Lucido_IMGMouseDown();
    void Lucido_IMGMouseMove(QPoint pixel);
    void Lucido_IMGMouseUp();
    void CaricaPulitore_IMGClick();
    void TogliCioCheNonServeIMGClick();
    void AnnullaClick();  // the mask as it was before the last stroke

    // The cleaning mask Lucido_IMG shows: white, magenta where painted.
    const MatriceRGB& pulitore() const { return pulitore_; }

    VistaFotogramma* Contenitore;  // holds Fotogramma_IMG and the mask Lucido_IMG
    QLabel* attesa_TXT;            // beneath the frame, seen while it is hidden
    QLabel* Label1;
    BottoneImmagine* CaricaPulitore_IMG;
    QSpinBox* diametro;
    QProgressBar* barra;
    BottoneImmagine* TogliCioCheNonServeIMG;
    QCheckBox* Gomma;           // the brush whitens what it passes over
    BottoneImmagine* Annulla_IMG;
    QSlider* Cursore;           // which frame the mask is painted over
    QLabel* NumeroFotogramma_LAB;

private:
    void MostraFotogrammaN(int n);
    void Dipingi(QPoint pixel);

    ContestoSchermate& menu_;
    MatriceRGB pulitore_;
    QString nomeFotogramma_;  // the frame shown, for messages
    bool dipingendo_ = false;
    std::vector<MatriceRGB> annullabili_;  // the mask before each stroke, the last on top
};
