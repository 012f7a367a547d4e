#include "gui/results/TSimulazione.h"

#include "base/TestoNumeri.h"
#include "gui/app/ContestoSchermate.h"
#include "gui/ui/Aspetto.h"
#include "gui/ui/BottoneImmagine.h"
#include "gui/ui/Conversione.h"
#include "gui/ui/Dialoghi.h"
#include "gui/ui/Testi.h"
#include "rilievo/Risultati.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The frame with its boxes, and each number written in red on its box's colour.
QImage ImmagineConNumeri(const FotogrammaSimulazione& fotogramma)
{
    QImage immagine = ImmagineDaMatrice(fotogramma.immagine).convertToFormat(QImage::Format_RGB32);
    QPainter p(&immagine);
    QFont font = FontVarnelo(8);
    font.setStyleStrategy(QFont::NoAntialias);
    p.setFont(font);
    p.setPen(QColor(ColoreBordoSimulazione.r, ColoreBordoSimulazione.g, ColoreBordoSimulazione.b));
    p.setBackgroundMode(Qt::OpaqueMode);
    for (const EtichettaVeicolo& e : fotogramma.etichette) {
        p.setBackground(QColor(e.sfondo.r, e.sfondo.g, e.sfondo.b));
        p.drawText(QPoint(static_cast<int>(e.x), static_cast<int>(e.y) + p.fontMetrics().ascent()), QTesto(e.testo));
    }
    return immagine;
}

}  // namespace

TSimulazione::TSimulazione(ContestoSchermate& menu, QWidget& risultatiSchermata, const Risultati& risultati)
    : QDialog(&risultatiSchermata), menu_(menu), risultati_(risultati)
{
    setWindowTitle(QStringLiteral("Simulazione dei veicoli rilevati"));
    resize(618, 474);
    AspettoSchermata(*this, Qt::white);

    Fotogramma_IMG = new QLabel;
    Fotogramma_IMG->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Fotogramma_IMG->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    Contenitore = new QScrollArea(this);
    Contenitore->setFrameShape(QFrame::NoFrame);
    Contenitore->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Contenitore->setWidget(Fotogramma_IMG);
    Contenitore->setWidgetResizable(false);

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

    auto* barra = new QHBoxLayout;
    barra->addWidget(Stringi);
    barra->addSpacing(16);
    barra->addWidget(Tempo_LAB);
    barra->addWidget(Tempo_TXT);
    barra->addStretch(1);
    barra->addWidget(Indietro_IMG);
    barra->addWidget(NumeroAttualeTXT);
    barra->addWidget(Avanti_IMG);
    auto* colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(0, 0, 0, 6);
    colonna->addWidget(Contenitore, 1);
    colonna->addLayout(barra);

    connect(Avanti_IMG, &BottoneImmagine::clicked, this, &TSimulazione::Avanti_IMGClick);
    connect(Indietro_IMG, &BottoneImmagine::clicked, this, &TSimulazione::Indietro_IMGClick);
}

QString TSimulazione::MostraFotogramma(long long n)
{
    const FotogrammaSimulazione fotogramma =
        FotogrammaSimulazioneDi(menu_.rilievo(), risultati_.TabellaTemporale, n);
    const QImage immagine = ImmagineConNumeri(fotogramma);
    Fotogramma_IMG->setPixmap(QPixmap::fromImage(immagine));
    if (!Contenitore->widgetResizable())
        Fotogramma_IMG->resize(immagine.size());
    return QTesto(fotogramma.tempo);
}

void TSimulazione::Prepara()
{
    const long long n = PrimoFotogrammaSimulazione(menu_.rilievo());
    MostraFotogramma(n);
    NumeroAttualeTXT->setText(QTesto(TestoIntero(n)));
}

void TSimulazione::Passo(int passo)
{
    EseguiComando(menu_.dialoghi(), [&] {
        const auto n = PassoSimulazione(menu_.rilievo(), TestoUtf8(NumeroAttualeTXT->text()), passo);
        if (!n)
            return;
        const QString tempo = MostraFotogramma(*n);
        NumeroAttualeTXT->setText(QTesto(TestoIntero(*n)));
        Tempo_TXT->setText(tempo);
        ApplicaStringi();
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

void TSimulazione::ApplicaStringi()
{
    // Stretched, the picture follows the window's size; otherwise it keeps the frame's and
    // the window scrolls.
    const bool stringi = Stringi->isChecked();
    Fotogramma_IMG->setScaledContents(stringi);
    Contenitore->setWidgetResizable(stringi);
    if (!stringi)
        Fotogramma_IMG->resize(Fotogramma_IMG->pixmap().size());
}
