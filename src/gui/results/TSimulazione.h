#pragma once

#include <QDialog>

class BottoneImmagine;
class ContestoSchermate;
class QCheckBox;
class QComboBox;
class QSlider;
class QTimer;
class QLabel;
class QLineEdit;
class VistaFotogramma;
struct Risultati;

// The playback window: the survey's frames one at a time, with every observation of the
// results screen's TabellaTemporale at the frame's time drawn as a red outline, numbered in
// light text on a dark plate. It plays at the survey's own pace (one frame a processing
// interval) or faster, and a slider or a typed number goes to any frame at once.
class TSimulazione : public QDialog {
    Q_OBJECT
public:
    // Created after the results screen (risultatiSchermata), whose tables it reads and whose
    // "Vedi simulazione" opens it.
    TSimulazione(ContestoSchermate& menu, QWidget& risultatiSchermata, const Risultati& risultati);

    // What "Vedi simulazione" does before showing the window: the first frame, shown with
    // its boxes, the playback paused. Errore when its file cannot be read.
    void Prepara();

    void Avanti_IMGClick();
    void Indietro_IMGClick();
    void Riproduci_IMGClick();  // play, or pause while playing
    // One beat of the playback clock: the next frame, or the pause at the last one.
    void Battito();
    bool InRiproduzione() const;
    // Milliseconds between frames at the chosen speed.
    int IntervalloMs() const;

    // Fotogramma_IMG with its boxes and numbers drawn in: one picture, so at any zoom they
    // cannot drift apart.
    VistaFotogramma* Contenitore;
    // Ticked while the frame is fitted to the window (kept whole, never distorted); unticked,
    // 1:1. Zooming by hand unticks it.
    QCheckBox* Stringi;
    QLabel *Tempo_LAB, *Tempo_TXT;
    BottoneImmagine *Indietro_IMG, *Avanti_IMG, *Riproduci_IMG, *Chiudi_IMG;
    QLineEdit* NumeroAttualeTXT;
    QSlider* Cursore;             // over frames 1 .. the survey's number of frames
    QComboBox* Velocita_CMB;      // x1, x2, x4, ...
    QTimer* Riproduzione_TIMER;

protected:
    void hideEvent(QHideEvent* evento) override;

private:
    // Shows frame n; returns the text of its time.
    QString MostraFotogramma(long long n);
    void Passo(int passo);
    // Shows frame n (within the survey) and puts its number in the field and the slider.
    void VaiA(long long n);
    void Pausa();
    void AggiornaRiproduci();
    void ApplicaStringi(bool stringi);

    ContestoSchermate& menu_;
    const Risultati& risultati_;
};
