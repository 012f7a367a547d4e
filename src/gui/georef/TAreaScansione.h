#pragma once

#include "imaging/MatriceRGB.h"

#include <QDialog>

class BottoneImmagine;
class ContestoSchermate;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TGeoref_Zoom;
class VistaFotogramma;
struct EsitoApertura;

// The scan-area screen: the operator clicks the four corners of the area to process, stores
// them, and rectifies every frame of the survey into the ".png" sequence.
class TAreaScansione : public QDialog {
    Q_OBJECT
public:
    TAreaScansione(ContestoSchermate& menu, TGeoref_Zoom& zoom);

    // The launcher: frame 1 (unrectified), a clean layer, the stored area drawn back.
    // Errore when the frame cannot be read or a vertex is not a whole number.
    void Prepara();
    // The lists as the survey holds them.
    void MostraPunti();

    void Lucido_IMGClick(QPoint pixel);
    void PulisciTuttoClick();
    void MemorizzaDatiClick();
    void MostraZoomClick();
    void Indietro_IMGClick();
    void Avanti_IMGClick();
    void RaddrizzaTuttiFotogrammi_IMGClick();

    VistaFotogramma* Contenitore;  // Fotogramma_IMG and Lucido_IMG
    QLabel* attesa_TXT;            // beneath the frame, seen while it is hidden
    QLabel *Xp_LAB, *Yp_LAB, *Scala_LAB;
    QPlainTextEdit *Xp_TXT, *Yp_TXT;
    QPushButton *PulisciTutto, *MemorizzaDati, *MostraZoom;
    QLineEdit* Scala_TXT;
    QCheckBox *ApplicaSmoothing, *ApplicaForstner;
    QProgressBar* barra;
    QLabel* NumeroAttualeTXT;
    BottoneImmagine *Indietro_IMG, *Avanti_IMG, *RaddrizzaTuttiFotogrammi_IMG;

private:
    void CambiaFotogramma(int nuovo);
    void Passo(int passo);

    ContestoSchermate& menu_;
    TGeoref_Zoom& zoom_;
    int numero_ = 0;
    int altezza_ = 0;  // of the frame picture: stored y = altezza_ - row
};
