/*
 * Lets the operator paint a mask over a frame, or load one from a bitmap, and then applies it to
 * the frames of the survey. The mask in pulitore_ is the real state; the view's layer is only a
 * picture of it, refreshed after each change. Press, move and release in the view form a stroke,
 * and a copy of the mask taken at its start feeds the undo list. Prepara must run first, because
 * it creates the mask from frame 2 and with it the size that other frames are compared to. The
 * slider changes the frame underneath without touching the mask.
 */
#include "gui/preparation/TPuliziaFotogramma.h"

#include "base/Codifica.h"
#include "gui/app/ContestoSchermate.h"
#include "gui/ui/Aspetto.h"
#include "gui/ui/BottoneImmagine.h"
#include "gui/ui/Conversione.h"
#include "gui/ui/Dialoghi.h"
#include "gui/ui/Testi.h"
#include "gui/ui/VistaFotogramma.h"
#include "rilievo/Immagini.h"
#include "rilievo/Preparazione.h"

#include "base/TestoNumeri.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

// Keeps only the last part of the path: "D:/giro/pulitore.bmp" gives "pulitore.bmp" in quotes, for
// use in messages.
QString TraVirgolette(const std::filesystem::path& file)
{
    return QLatin1Char('"') + QPercorso(file.filename()) + QLatin1Char('"');
}

}  // namespace

TPuliziaFotogramma::TPuliziaFotogramma(ContestoSchermate& menu) : QDialog(&menu.finestra()), menu_(menu)
{
    setWindowTitle(QStringLiteral("Pulizia approfondita dei Fotogrammi"));
    AspettoSchermata(*this, ColoreTestoBottone);

    CaricaPulitore_IMG = new BottoneImmagine(QStringLiteral("Carica fotog. pulitore"), this);
    Label1 = CreaEtichetta(QStringLiteral("Pennello"), this);
    diametro = new QSpinBox(this);
    diametro->setRange(2, 100);
    diametro->setValue(10);
    StileCampo(diametro);
    barra = CreaBarra(this, 300);
    TogliCioCheNonServeIMG = new BottoneImmagine(QStringLiteral("Togli ciò che non serve"), this);
    Gomma = new QCheckBox(QStringLiteral("Gomma"), this);
    ColoraTesto(Gomma, ColoreTestoBottone);
    Annulla_IMG = new BottoneImmagine(QStringLiteral("Annulla tratto"), this);
    // The button is enabled only while the undo list has entries; each place that changes the list
    // updates it.
    Annulla_IMG->setEnabled(false);
    auto* fotogramma = CreaEtichetta(QStringLiteral("Fotogramma"), this);
    NumeroFotogramma_LAB = CreaEtichetta(QStringLiteral("2"), this);
    NumeroFotogramma_LAB->setMinimumWidth(50);
    Cursore = new QSlider(Qt::Horizontal, this);
    Cursore->setRange(1, 2);
    // The shortcut calls the undo directly and does not depend on the button being enabled, which
    // is why AnnullaClick checks for an empty list itself.
    auto* annulla = new QShortcut(QKeySequence::Undo, this);
    connect(annulla, &QShortcut::activated, this, &TPuliziaFotogramma::AnnullaClick);

    Contenitore = new VistaFotogramma(this);
    Contenitore->viewport()->setCursor(Qt::CrossCursor);
    attesa_TXT = CreaEtichettaAttesa(*Contenitore);

    auto* comandi = new QHBoxLayout;
    comandi->addWidget(CaricaPulitore_IMG);
    comandi->addSpacing(24);
    comandi->addWidget(Label1);
    comandi->addWidget(diametro);
    comandi->addWidget(Gomma);
    comandi->addWidget(Annulla_IMG);
    comandi->addSpacing(24);
    comandi->addWidget(barra);
    comandi->addSpacing(24);
    comandi->addWidget(TogliCioCheNonServeIMG);
    comandi->addStretch();
    comandi->addWidget(BottoneChiudi(*this));
    EscNonChiude(*this);
    auto* scorri = new QHBoxLayout;
    scorri->addWidget(fotogramma);
    scorri->addWidget(NumeroFotogramma_LAB);
    scorri->addWidget(Cursore, 1);
    auto* colonna = new QVBoxLayout(this);
    colonna->addLayout(comandi);
    colonna->addWidget(Contenitore, 1);
    colonna->addLayout(scorri);

    // Only the left button opens a stroke. Movement is connected without a button test, since
    // Dipingi ignores it unless a stroke is open.
    connect(Contenitore, &VistaFotogramma::clic, this, [this](QPoint pixel, Qt::MouseButton pulsante) {
        if (pulsante != Qt::LeftButton)
            return;
        Lucido_IMGMouseDown();
        Dipingi(pixel);  // a single click paints a dot
    });
    connect(Annulla_IMG, &BottoneImmagine::clicked, this, &TPuliziaFotogramma::AnnullaClick);
    // Another frame under the same mask, to find an overlay that shows only later in the clip.
    connect(Cursore, &QSlider::valueChanged, this, [this](int n) {
        // The frame is read from within a signal handler, so a frame that cannot be read is
        // reported through the command wrapper.
        EseguiComando(menu_.dialoghi(), [&] { MostraFotogrammaN(n); });
    });
    connect(Contenitore, &VistaFotogramma::movimento, this, &TPuliziaFotogramma::Lucido_IMGMouseMove);
    connect(Contenitore, &VistaFotogramma::rilascio, this, [this] { Lucido_IMGMouseUp(); });
    connect(CaricaPulitore_IMG, &BottoneImmagine::clicked, this, &TPuliziaFotogramma::CaricaPulitore_IMGClick);
    connect(TogliCioCheNonServeIMG, &BottoneImmagine::clicked, this,
            &TPuliziaFotogramma::TogliCioCheNonServeIMGClick);
}

// Starts afresh on frame 2: new mask, no open stroke, empty undo list. Loading comes first, so a
// failure throws before any of the earlier state is replaced.
void TPuliziaFotogramma::Prepara()
{
    const MatriceRGB secondo = CaricaFotogrammaRilievo(menu_.rilievo(), 2, false);
    Contenitore->Mostra(secondo);
    pulitore_ = PulitoreDelFotogramma(secondo);
    nomeFotogramma_ = QTesto(NomeFotogrammaRilievo(menu_.rilievo(), 2, false));
    dipingendo_ = false;
    // The stored masks belong to the previous frame and may have another size, so they must not be
    // restored onto this one.
    annullabili_.clear();
    Annulla_IMG->setEnabled(false);
    int ultimo = 2;
    try {
        // The slider covers at least frames 1 and 2: a count of "250" gives 1 to 250, a count of
        // "1" is raised to 2, and a text that cannot be read leaves the 2 set above.
        ultimo = std::max(2, LeggiInteroCampo(menu_.rilievo().Generali.NumeroFotogrammi, CampoNumeroFotogrammi));
    } catch (const std::exception&) {
    }
    // Without the blocker, setting range and value would emit valueChanged and load a frame again
    // through MostraFotogrammaN. It lasts until the end of the method.
    const QSignalBlocker fermo(Cursore);
    Cursore->setRange(1, ultimo);
    Cursore->setValue(2);
    NumeroFotogramma_LAB->setText(QStringLiteral("2"));
}

void TPuliziaFotogramma::MostraFotogrammaN(int n)
{
    const MatriceRGB fotogramma = CaricaFotogrammaRilievo(menu_.rilievo(), n, false);
    if (fotogramma.larghezza() != pulitore_.larghezza() || fotogramma.altezza() != pulitore_.altezza())
        return;  // a frame of another size cannot take this mask
    // Prepara uses Mostra for a new start; here only the frame is exchanged, because the mask
    // painted on the layer has to stay.
    Contenitore->CambiaFotogramma(fotogramma);
    NumeroFotogramma_LAB->setText(QString::number(n));
}

// Saves the mask once per stroke, before its first dot, so one undo removes the whole stroke. A
// second press while the stroke is open adds no copy, and an empty mask is not stored.
void TPuliziaFotogramma::Lucido_IMGMouseDown()
{
    if (!dipingendo_ && !pulitore_.vuota()) {
        annullabili_.push_back(pulitore_);
        Annulla_IMG->setEnabled(true);
    }
    dipingendo_ = true;
}

void TPuliziaFotogramma::Dipingi(QPoint pixel)
{
    if (!dipingendo_ || pulitore_.vuota())
        return;
    const int r = diametro->value();
    DipingiPulitore(pulitore_, pixel.x(), pixel.y(), r, Gomma->isChecked());
    // Only the square around the brush is refreshed, not the whole layer. With the brush at 10 and
    // a click on (50, 40) it starts at (40, 30) and is 21 pixels wide and high, covering x from 40
    // to 60. Near the border the square can reach outside the frame.
    Contenitore->lucido().Copia(pulitore_, QRect(pixel.x() - r, pixel.y() - r, 2 * r + 1, 2 * r + 1));
}

void TPuliziaFotogramma::Lucido_IMGMouseMove(QPoint pixel)
{
    Dipingi(pixel);
}

void TPuliziaFotogramma::AnnullaClick()
{
    if (annullabili_.empty())
        return;
    pulitore_ = std::move(annullabili_.back());
    annullabili_.pop_back();
    Annulla_IMG->setEnabled(!annullabili_.empty());
    // The list keeps whole masks and no record of where a stroke ran, so the entire layer is
    // redrawn.
    Contenitore->lucido().Copia(pulitore_, QRect(0, 0, pulitore_.larghezza(), pulitore_.altezza()));
}

void TPuliziaFotogramma::Lucido_IMGMouseUp()
{
    // From here until the next press, movements over the view paint nothing.
    dipingendo_ = false;
}

void TPuliziaFotogramma::CaricaPulitore_IMGClick()
{
    DialogoFile d;
    d.Titolo = QStringLiteral("Carica fotogramma pulitore");
    d.Filtro = QStringLiteral("Fotogramma Pulitore Bitmap|*.bmp");
    d.Estensione = QStringLiteral("*.bmp");
    d.ConfermaSovrascrittura = false;
    d.Cartella = QTesto(menu_.rilievo().Generali.Cartella);
    Dialoghi& dialoghi = menu_.dialoghi();
    const auto file = dialoghi.ApriFile(d);
    if (!file)
        return;
    // Qt decodes the bitmap; the core only ever sees its pixels.
    QImage immagine;
    if (!immagine.load(QPercorso(*file), "BMP")) {
        dialoghi.MessaggioErrore(QStringLiteral("Impossibile leggere il fotogramma pulitore ") + TraVirgolette(*file) +
                                 QStringLiteral(": non è un file bitmap (.bmp)"));
        return;
    }
    MatriceRGB letto = MatriceDaImmagine(immagine);
    // The loaded mask is checked against the size of the frame on show while it is still a local.
    // A refusal is reported and returns below, with the current mask and the undo list unchanged.
    const auto comando = [&] {
        const QSize misure = Contenitore->dimensione();
        VerificaPulitoreCaricato(letto, TestoUtf8(TraVirgolette(*file)), misure.width(), misure.height(),
                                 TestoUtf8(nomeFotogramma_));
    };
    if (!EseguiComando(dialoghi, comando))
        return;
    // Loading counts as one undoable step: the mask it replaces goes onto the list, just like at
    // the start of a stroke.
    annullabili_.push_back(pulitore_);
    Annulla_IMG->setEnabled(true);
    pulitore_ = std::move(letto);
    Contenitore->lucido().Copia(pulitore_, QRect(0, 0, pulitore_.larghezza(), pulitore_.altezza()));
}

void TPuliziaFotogramma::TogliCioCheNonServeIMGClick()
{
    Dialoghi& dialoghi = menu_.dialoghi();
    // The menu's data and the closing notice come after the work, so an exception during the
    // cleaning skips both. The mask and its undo list are not reset here and remain available for
    // more painting.
    EseguiComando(dialoghi, [&] {
        LavoroConAttesa(*Contenitore, *barra, dialoghi, [&](const AvanzamentoLavoro& avanzamento) {
            PulisciTuttiFotogrammi(menu_.rilievo(), pulitore_, avanzamento);
        });
        menu_.MostraDati();
        dialoghi.Messaggio(QTesto(MessaggioPuliziaTerminata));
    });
}
