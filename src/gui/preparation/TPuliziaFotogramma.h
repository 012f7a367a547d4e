#pragma once

#include "imaging/MatriceRGB.h"

#include <QDialog>
#include <QString>

class BottoneImmagine;
class ContestoSchermate;
class QLabel;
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

    // The cleaning mask Lucido_IMG shows: white, magenta where painted.
    const MatriceRGB& pulitore() const { return pulitore_; }

    VistaFotogramma* Contenitore;  // holds Fotogramma_IMG and the mask Lucido_IMG
    QLabel* attesa_TXT;            // beneath the frame, seen while it is hidden
    QLabel* Label1;
    BottoneImmagine* CaricaPulitore_IMG;
    QSpinBox* diametro;
    QProgressBar* barra;
    BottoneImmagine* TogliCioCheNonServeIMG;

private:
    ContestoSchermate& menu_;
    MatriceRGB pulitore_;
    QString nomeFotogramma_;  // the frame shown, for messages
    bool dipingendo_ = false;
};
