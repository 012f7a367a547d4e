/*
 * Runs a replay dialog whose position is the number text in NumeroAttualeTXT: PassoSimulazione
 * takes that text and a step, and gives back the frame to show or nothing. The arrows and the
 * Enter key go through Passo, the timer through Battito, the slider straight to VaiA, and they all
 * end in VaiA, which loads the frame and then brings field, time and slider into line. Prepara has
 * to run before the window is shown, as it gives the slider its real range and puts up the first
 * frame. The results are held by reference and must outlive the window.
 */
#include "gui/results/TSimulazione.h"

#include "base/TestoNumeri.h"
#include "gui/app/ContestoSchermate.h"
#include "gui/ui/Aspetto.h"
#include "gui/ui/BottoneImmagine.h"
#include "gui/ui/Conversione.h"
#include "gui/ui/Dialoghi.h"
#include "gui/ui/Testi.h"
#include "gui/ui/VistaFotogramma.h"
#include "rilievo/Risultati.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHideEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// Light text on a dark plate reads over any vehicle and any road.
const QColor TestoNumero{255, 255, 255};
const QColor TargaNumero{20, 20, 20};

// The frame with its outlined boxes, and each number in light text on a dark plate.
QImage ImmagineConNumeri(const FotogrammaSimulazione& fotogramma)
{
    // A 32-bit colour image, because QPainter cannot draw on an indexed one and would lose the
    // colours on a grey one.
    QImage immagine = ImmagineDaMatrice(fotogramma.immagine).convertToFormat(QImage::Format_RGB32);
    QPainter p(&immagine);
    QFont font = FontVarnelo(8, true);
    font.setStyleStrategy(QFont::NoAntialias);
    p.setFont(font);
    p.setPen(TestoNumero);
    // In opaque mode drawText first fills the space behind the letters with the background brush,
    // which is what makes the plate; in the default transparent mode the background set below
    // would be ignored.
    p.setBackgroundMode(Qt::OpaqueMode);
    for (const EtichettaVeicolo& e : fotogramma.etichette) {
        p.setBackground(TargaNumero);
        // e.y is used as the top of the text while drawText wants its baseline, hence the ascent:
        // with y 100 and an ascent of 9 the baseline falls at 109.
        p.drawText(QPoint(static_cast<int>(e.x), static_cast<int>(e.y) + p.fontMetrics().ascent()), QTesto(e.testo));
    }
    return immagine;
}

}  // namespace

// Builds the controls without reading the survey or loading a frame. Starting values are set
// before the signals are connected, so none of them sets off a handler.
TSimulazione::TSimulazione(ContestoSchermate& menu, QWidget& risultatiSchermata, const Risultati& risultati)
    : QDialog(&risultatiSchermata), menu_(menu), risultati_(risultati)
{
    setWindowTitle(QStringLiteral("Simulazione dei veicoli rilevati"));
    resize(618, 474);
    AspettoSchermata(*this, Qt::white);

    Contenitore = new VistaFotogramma(this);
    // A replay is watched, not clicked: a frame larger than the window is shrunk to fit too.
    Contenitore->AdattaAllaFinestra();
    Stringi = new QCheckBox(QStringLiteral("Stringi"), this);
    Tempo_LAB = new QLabel(QStringLiteral("Tempo"), this);
    Tempo_TXT = new QLabel(QStringLiteral("000"), this);
    Indietro_IMG = new BottoneImmagine(QStringLiteral("Fotogramma precedente"), this);
    Avanti_IMG = new BottoneImmagine(QStringLiteral("Fotogramma successivo"), this);
    NumeroAttualeTXT = new QLineEdit(QStringLiteral("180"), this);
    NumeroAttualeTXT->setAlignment(Qt::AlignCenter);
    NumeroAttualeTXT->setFixedWidth(70);
    NumeroAttualeTXT->setFont(FontVarnelo(10, true));
    QPalette campo = NumeroAttualeTXT->palette();
    campo.setColor(QPalette::Base, QColor(1, 65, 1));
    campo.setColor(QPalette::Text, ColoreTestoBottone);
    NumeroAttualeTXT->setPalette(campo);
    ColoraTesto(Stringi, Qt::white);
    Stringi->setToolTip(QStringLiteral("Adatta il fotogramma alla finestra senza deformarlo (tasto 0)"));
    // Symbols, the same in both languages, as the caption changes while playing.
    Riproduci_IMG = new BottoneImmagine(QStringLiteral("\u25b6"), this);
    Chiudi_IMG = new BottoneImmagine(QStringLiteral("Chiudi"), this);
    Velocita_CMB = new QComboBox(this);
    // The factor travels as the item's data, which IntervalloMs reads back; the caption is for
    // display alone.
    for (int volte : {1, 2, 4, 8, 16})
        Velocita_CMB->addItem(QStringLiteral("\u00d7 %1").arg(volte), volte);
    Velocita_CMB->setToolTip(QStringLiteral("Velocità: \u00d7 1 è il passo reale del rilievo"));
    StileCampo(Velocita_CMB);
    Cursore = new QSlider(Qt::Horizontal, this);
    // One single position until Prepara knows the number of frames.
    Cursore->setRange(1, 1);
    Cursore->setPageStep(10);
    Riproduzione_TIMER = new QTimer(this);

    auto* scorri = new QHBoxLayout;
    scorri->addWidget(Riproduci_IMG);
    scorri->addWidget(Velocita_CMB);
    scorri->addWidget(Cursore, 1);
    auto* barra = new QHBoxLayout;
    barra->addWidget(Stringi);
    barra->addSpacing(16);
    barra->addWidget(Tempo_LAB);
    barra->addWidget(Tempo_TXT);
    barra->addStretch(1);
    barra->addWidget(Indietro_IMG);
    barra->addWidget(NumeroAttualeTXT);
    barra->addWidget(Avanti_IMG);
    barra->addSpacing(16);
    barra->addWidget(Chiudi_IMG);
    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(0, 0, 0, 6);
    colonna->addWidget(Contenitore, 1);
    colonna->addLayout(scorri);
    colonna->addLayout(barra);

    Stringi->setChecked(Contenitore->adattata());
    connect(Stringi, &QCheckBox::toggled, this, &TSimulazione::ApplicaStringi);
    // Zooming by hand changes the tick to match the view. With the signals left on, the untick
    // would reach ApplicaStringi and throw the new zoom back to 1:1.
    connect(Contenitore, &VistaFotogramma::zoomCambiato, this, [this] {
        const QSignalBlocker fermo(Stringi);
        Stringi->setChecked(Contenitore->adattata());
    });
    connect(Avanti_IMG, &BottoneImmagine::clicked, this, &TSimulazione::Avanti_IMGClick);
    connect(Indietro_IMG, &BottoneImmagine::clicked, this, &TSimulazione::Indietro_IMGClick);
    connect(Riproduci_IMG, &BottoneImmagine::clicked, this, &TSimulazione::Riproduci_IMGClick);
    connect(Chiudi_IMG, &BottoneImmagine::clicked, this, &QDialog::close);
    connect(Riproduzione_TIMER, &QTimer::timeout, this, &TSimulazione::Battito);
    // A running timer takes the new interval straight away; a stopped one stores it and stays
    // stopped, so choosing a speed does not start the replay.
    connect(Velocita_CMB, &QComboBox::currentIndexChanged, this, [this] { Riproduzione_TIMER->setInterval(IntervalloMs()); });
    connect(Cursore, &QSlider::valueChanged, this, [this](int n) {
        EseguiComando(menu_.dialoghi(), [&] { VaiA(n); });
    });
    // A typed number is shown as soon as it is confirmed.
    connect(NumeroAttualeTXT, &QLineEdit::returnPressed, this, [this] { Passo(0); });
}

// The interval comes from the processing state if positive, else from the survey's general data,
// else it is 0.04 s. The tests are written as !(x > 0) so that a NaN falls through to the next
// source as zero and negatives do.
int TSimulazione::IntervalloMs() const
{
    double secondi = menu_.rilievo().Stato.Intervallo;
    if (!(secondi > 0)) {
        try {
            secondi = LeggiReale(menu_.rilievo().Generali.Intervallo);
        } catch (const std::exception&) {
            secondi = 0;
        }
    }
    if (!(secondi > 0))
        secondi = 0.04;
    // No current item gives 0, raised to 1 to keep the division valid. At 0.04 s, speed 4 gives 10
    // ms and speed 16 gives 2.5, rounded to 3. The floor of 1 ms matters because a QTimer at 0
    // fires on every idle turn of the event loop.
    const int volte = std::max(1, Velocita_CMB->currentData().toInt());
    return std::max(1, static_cast<int>(std::lround(secondi * 1000 / volte)));
}

// The timer itself is the record of playing or paused, so there is no flag to keep in step with
// it.
bool TSimulazione::InRiproduzione() const
{
    return Riproduzione_TIMER->isActive();
}

void TSimulazione::AggiornaRiproduci()
{
    Riproduci_IMG->setDidascalia(InRiproduzione() ? QStringLiteral("\u275a\u275a") : QStringLiteral("\u25b6"));
}

void TSimulazione::Riproduci_IMGClick()
{
    if (InRiproduzione()) {
        Pausa();
        return;
    }
    // From the last frame, playing starts over from the first.
    if (NumeroAttualeTXT->text() == QString::number(Cursore->maximum()))
        EseguiComando(menu_.dialoghi(), [&] { VaiA(1); });
    // The interval is worked out afresh at each start, as the survey's own may have changed since
    // the last one. The first beat comes one interval later, so the current frame gets its full
    // time.
    Riproduzione_TIMER->start(IntervalloMs());
    AggiornaRiproduci();
}

void TSimulazione::Pausa()
{
    Riproduzione_TIMER->stop();
    AggiornaRiproduci();
}

void TSimulazione::Battito()
{
    // Assumed finished until a frame before the last has been shown. If PassoSimulazione gives
    // nothing, or the frame fails to load, this stays true and playback pauses instead of failing
    // again at every beat.
    bool fine = true;
    EseguiComando(menu_.dialoghi(), [&] {
        const auto n = PassoSimulazione(menu_.rilievo(), TestoUtf8(NumeroAttualeTXT->text()), 1);
        if (!n)
            return;
        VaiA(*n);
        fine = *n >= Cursore->maximum();
    });
    if (fine)
        Pausa();
}

void TSimulazione::VaiA(long long n)
{
    // The frame is loaded first: if that throws, the field and the time still describe the frame
    // on show.
    const QString tempo = MostraFotogramma(n);
    NumeroAttualeTXT->setText(QTesto(TestoIntero(n)));
    Tempo_TXT->setText(tempo);
    // Without the block, setValue would emit valueChanged and load the same frame a second time.
    const QSignalBlocker fermo(Cursore);
    Cursore->setValue(static_cast<int>(n));
}

void TSimulazione::hideEvent(QHideEvent* evento)
{
    // A hidden window would otherwise go on loading frames at every beat.
    Pausa();
    QDialog::hideEvent(evento);
}

QString TSimulazione::MostraFotogramma(long long n)
{
    const FotogrammaSimulazione fotogramma =
        FotogrammaSimulazioneDi(menu_.rilievo(), risultati_.TabellaTemporale, n, false);
    // Same size as the frame before: the view keeps its zoom and scroll.
    Contenitore->Mostra(ImmagineConNumeri(fotogramma));
    return QTesto(fotogramma.tempo);
}

void TSimulazione::Prepara()
{
    Pausa();
    const int ultimo = LeggiInteroCampo(menu_.rilievo().Generali.NumeroFotogrammi, CampoNumeroFotogrammi);
    {
        // A smaller range can pull the slider's value down and emit valueChanged, which would load
        // a frame here before the first one is asked for. A survey of 0 frames still gets the
        // range 1 to 1.
        const QSignalBlocker fermo(Cursore);
        Cursore->setRange(1, std::max(1, ultimo));
    }
    // From the first frame, so a replay shows the whole survey.
    VaiA(1);
}

// A step of 0 shows the number typed in the field. Playback is not paused: the next beat reads the
// field again and goes on from the frame shown here.
void TSimulazione::Passo(int passo)
{
    EseguiComando(menu_.dialoghi(), [&] {
        const auto n = PassoSimulazione(menu_.rilievo(), TestoUtf8(NumeroAttualeTXT->text()), passo);
        if (!n)
            return;
        VaiA(*n);
    });
}

void TSimulazione::Avanti_IMGClick()
{
    Passo(1);
}

void TSimulazione::Indietro_IMGClick()
{
    Passo(-1);
}

void TSimulazione::ApplicaStringi(bool stringi)
{
    // Fitted as the view fits every frame, by whole factors and keeping the frame's shape,
    // so the boxes stay on their vehicles.
    if (stringi)
        Contenitore->AdattaAllaFinestra();
    else
        Contenitore->ImpostaZoom(1);
}
