#pragma once

#include <QDialog>

class BottoneImmagine;
class ContestoSchermate;
class QCheckBox;
class QLabel;
class QLineEdit;
class QScrollArea;
struct Risultati;

// The playback window: the survey's frames one at a time, with every observation of the
// results screen's TabellaTemporale at the frame's time drawn as a box filled with the
// vehicle's mean colour, outlined in red and numbered.
class TSimulazione : public QDialog {
    Q_OBJECT
public:
    // Created after the results screen (risultatiSchermata), whose tables it reads and whose
    // "Vedi simulazione" opens it.
    TSimulazione(ContestoSchermate& menu, QWidget& risultatiSchermata, const Risultati& risultati);

    // What "Vedi simulazione" does before showing the window: the last frame the processing
    // committed, shown with its boxes. Errore when its file cannot be read.
    void Prepara();

    void Avanti_IMGClick();
    void Indietro_IMGClick();

    QScrollArea* Contenitore;
    // The frame with its boxes and numbers: the frame picture and the drawing layer are one
    // picture, so stretched they cannot drift apart.
    QLabel* Fotogramma_IMG;
    QCheckBox* Stringi;
    QLabel *Tempo_LAB, *Tempo_TXT;
    BottoneImmagine *Indietro_IMG, *Avanti_IMG;
    QLineEdit* NumeroAttualeTXT;

private:
    // Shows frame n; returns the text of its time.
    QString MostraFotogramma(long long n);
    void Passo(int passo);
    void ApplicaStringi();

    ContestoSchermate& menu_;
    const Risultati& risultati_;
};
