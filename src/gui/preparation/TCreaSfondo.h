#pragma once

#include <QDialog>

class BottoneImmagine;
class ContestoSchermate;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class VistaFotogramma;

// The background screen: the mean or the median of a range of frames becomes the background
// frame. The tracking method is chosen here too, since the predictive one needs the noise of
// each pixel measured over the same frames. What is chosen becomes the survey's only when a
// background is built with it.
class TCreaSfondo : public QDialog {
    Q_OBJECT
public:
    explicit TCreaSfondo(ContestoSchermate& menu);

    // What the launcher does before showing the screen: the survey's method, range 1 to the
    // number of frames, frame 1 (rectified or not by the survey's flag) on show. Errore when
    // it cannot be read.
    void Prepara();

    void CreaFotogrammaSfondo_IMGClick();

    VistaFotogramma* Contenitore;  // holds Fotogramma_IMG
    QLabel* attesa_TXT;            // beneath the frame, seen while it is hidden
    QLabel *Label5, *Label1;
    QLineEdit *da_TXT, *a_TXT;
    QProgressBar* barra;
    BottoneImmagine* CreaFotogrammaSfondo_IMG;
    QLabel* Sfondo_LAB;
    QComboBox* Sfondo_CMB;  // "media", "mediana"
    QLabel* FotogrammiSfondo_LAB;
    QLineEdit* FotogrammiSfondo_TXT;  // frames spread over the range; 0: all of them
    QLabel* Tracciamento_LAB;
    QComboBox* Tracciamento_CMB;  // the tracking methods by name

private:
    void MostraMetodo();

    ContestoSchermate& menu_;
};
