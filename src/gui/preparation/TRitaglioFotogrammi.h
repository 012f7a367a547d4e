#pragma once

#include <QDialog>

class BottoneImmagine;
class ContestoSchermate;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TPuliziaFotogramma;
class VistaFotogramma;

// The crop screen: four vertices clicked on frame 2 give the rectangle every frame is cut to,
// optionally brightened; from here the cleaning screen opens. The vertex lists are views of
// the survey's AREA RITAGLIO points.
class TRitaglioFotogrammi : public QDialog {
    Q_OBJECT
public:
    explicit TRitaglioFotogrammi(ContestoSchermate& menu);

    // What the launcher does: unrectified frame 2 on show, the stored vertices drawn back.
    // Errore when the frame cannot be read or a vertex is not a number.
    void Prepara();

    void Lucido_IMGClick(QPoint pixel);
    void PulisciTuttoClick();
    void VariaLuce_IMGClick();
    void TagliaTuttiFotogrammi_IMGClick();
    void TogliCioCheNonServeLABClick();

    // The cleaning screen "Togli ciò che non serve" opens, created after this one.
    void ImpostaPulizia(TPuliziaFotogramma* pulizia) { pulizia_ = pulizia; }

    VistaFotogramma* Contenitore;  // holds Fotogramma_IMG and the drawing layer Lucido_IMG
    QLabel* attesa_TXT;            // beneath the frame, seen while it is hidden
    QLabel *Label1, *Label2, *Label3;
    QPlainTextEdit *Xp_TXT, *Yp_TXT;
    QPushButton* PulisciTutto;
    BottoneImmagine* VariaLuce_IMG;
    QLineEdit* Luce_TXT;
    QProgressBar* barra;
    BottoneImmagine *TagliaTuttiFotogrammi_IMG, *TogliCioCheNonServeIMG;

private:
    void MostraVertici();
    void LeggiVertici();
    void DisegnaVertici();

    ContestoSchermate& menu_;
    TPuliziaFotogramma* pulizia_ = nullptr;
};
