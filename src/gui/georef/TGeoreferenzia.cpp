/*
 * Steps through the survey's frames and turns left clicks into fixed points. A click goes through
 * AggiungiPuntoFisso into the survey, then the command panel refreshes its lists, and a red cross
 * is drawn on the layer above the frame. fotogramma_ and numero_ describe the frame on show and
 * change together, in Prepara and in CambiaFotogramma. Prepara has to come first, since it
 * supplies the picture whose height the clicks use. The command panel and the lens are optional
 * here and are tested before use.
 */
#include "gui/georef/TGeoreferenzia.h"

#include "base/TestoNumeri.h"
#include "gui/app/ContestoSchermate.h"
#include "gui/app/Didascalie.h"
#include "gui/georef/SegniLucido.h"
#include "gui/georef/TGeoref_Comandi.h"
#include "gui/georef/TGeoref_ImgRaddr.h"
#include "gui/georef/TGeoref_Zoom.h"
#include "gui/ui/Aspetto.h"
#include "gui/ui/BottoneImmagine.h"
#include "gui/ui/Conversione.h"
#include "gui/ui/Dialoghi.h"
#include "gui/ui/Testi.h"
#include "gui/ui/VistaFotogramma.h"
#include "rilievo/GeorefRilievo.h"
#include "rilievo/Immagini.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

TGeoreferenzia::TGeoreferenzia(ContestoSchermate& menu) : QDialog(&menu.finestra()), menu_(menu)
{
    setWindowTitle(QStringLiteral("Georeferenziazione dei fotogrammi"));
    AspettoSchermata(*this, ColoreTestoBottone);

    Contenitore = new VistaFotogramma(this);
    PopupMenu = new QMenu(this);
    SalvaImmagine1 = PopupMenu->addAction(QStringLiteral("Salva Immagine"));
    NumeroAttualeTXT = CreaEtichetta(QStringLiteral("000"), this, 14);
    NumeroAttualeTXT->setMinimumWidth(60);
    Indietro_IMG = new BottoneImmagine(QStringLiteral("Fotogramma precedente"), this);
    Avanti_IMG = new BottoneImmagine(QStringLiteral("Fotogramma successivo"), this);
    MostraComandi_IMG = new BottoneImmagine(QStringLiteral("Mostra menù comandi"), this);
    MostraZoom_IMG = new BottoneImmagine(QStringLiteral("Mostra lente di zoom"), this);

    auto* comandi = new QHBoxLayout;
    comandi->addWidget(Indietro_IMG);
    comandi->addWidget(NumeroAttualeTXT);
    comandi->addWidget(Avanti_IMG);
    comandi->addSpacing(40);
    comandi->addWidget(MostraComandi_IMG);
    comandi->addWidget(MostraZoom_IMG);
    comandi->addStretch();
    comandi->addWidget(BottoneChiudi(*this));
    EscNonChiude(*this);
    auto* colonna = new QVBoxLayout(this);
    colonna->addWidget(Contenitore, 1);
    colonna->addLayout(comandi);

    // The left button places a point and the right one opens the save menu at the pointer, so
    // opening the menu does not add a point.
    connect(Contenitore, &VistaFotogramma::clic, this, [this](QPoint pixel, Qt::MouseButton pulsante) {
        if (pulsante == Qt::LeftButton)
            Lucido_IMGClick(pixel);
        else if (pulsante == Qt::RightButton)
            PopupMenu->popup(QCursor::pos());
    });
    connect(SalvaImmagine1, &QAction::triggered, this, &TGeoreferenzia::SalvaImmagine1Click);
    connect(Indietro_IMG, &BottoneImmagine::clicked, this, &TGeoreferenzia::Indietro_IMGClick);
    connect(Avanti_IMG, &BottoneImmagine::clicked, this, &TGeoreferenzia::Avanti_IMGClick);
    connect(MostraComandi_IMG, &BottoneImmagine::clicked, this, &TGeoreferenzia::MostraComandi_IMGClick);
    connect(MostraZoom_IMG, &BottoneImmagine::clicked, this, &TGeoreferenzia::MostraZoom_IMGClick);

    Didascalie& d = menu.didascalie();
    d.Registra(20, Indietro_IMG);
    d.Registra(21, Avanti_IMG);
    d.Registra(22, MostraComandi_IMG);
    d.Registra(23, MostraZoom_IMG);
}

void TGeoreferenzia::Prepara()
{
    const Rilievo& r = menu_.rilievo();
    // Loading the frame and computing the crosses come before the members change, so an exception
    // leaves the previous frame on show. The crosses need the height of primo, which has to be
    // read before the next statement moves primo away.
    MatriceRGB primo = CaricaFotogrammaRilievo(r, 1, false);
    const Segni croci = SegniPuntiFissi(r, primo.altezza());
    fotogramma_ = std::move(primo);
    numero_ = 1;
    NumeroAttualeTXT->setText(QStringLiteral("1"));
    Contenitore->Mostra(fotogramma_);
    DisegnaSegni(Contenitore->lucido(), croci);
}

void TGeoreferenzia::Lucido_IMGClick(QPoint pixel)
{
    // The height turns the row, counted from the top, into a y counted from the bottom: in a frame
    // 480 rows high, row 30 becomes y = 450.
    const int altezza = fotogramma_.altezza();
    AggiungiPuntoFisso(menu_.rilievo(), pixel.x(), pixel.y(), altezza);
    if (comandi_)
        comandi_->MostraPunti();
    // Just the new cross is drawn, over the marks already on the layer.
    Segni croce;
    for (const Tratto& s : CroceDelClic(pixel.x(), pixel.y()))
        croce.Rossi.push_back(s);
    DisegnaSegni(Contenitore->lucido(), croce);
}

void TGeoreferenzia::SalvaImmagine1Click()
{
    const auto file = menu_.dialoghi().SalvaFile(TGeoref_ImgRaddr::DialogoSalva(menu_.rilievo()));
    if (!file)
        return;
    // The picture saved is that of the drawing layer, not fotogramma_, converted to the matrix
    // type that the PNG writer takes.
    EseguiComando(menu_.dialoghi(),
                  [&] { SalvaImmaginePng(*file, MatriceDaImmagine(Contenitore->lucido().immagine())); });
}

// Moves by passo frames, -1 or +1 from the arrows. When FotogrammaDopoPasso gives back the current
// number, nothing is read or redrawn.
void TGeoreferenzia::CambiaFotogramma(int passo)
{
    EseguiComando(menu_.dialoghi(), [&] {
        const Rilievo& r = menu_.rilievo();
        const int nuovo = FotogrammaDopoPasso(r, numero_, passo);
        if (nuovo == numero_)
            return;
        // Read before anything changes: a missing frame leaves the number and the picture.
        MatriceRGB fotogramma = CaricaFotogrammaRilievo(r, nuovo, false);
        // The contents are replaced inside the same member object. This matters because
        // TGeoref_Comandi keeps a reference to the frame it is given, not a copy.
        fotogramma_ = std::move(fotogramma);
        numero_ = nuovo;
        NumeroAttualeTXT->setText(QTesto(TestoIntero(numero_)));
        // The crosses are not drawn again here; Prepara is the place that draws the stored points.
        Contenitore->CambiaFotogramma(fotogramma_);
    });
}

void TGeoreferenzia::Indietro_IMGClick()
{
    CambiaFotogramma(-1);
}

void TGeoreferenzia::Avanti_IMGClick()
{
    CambiaFotogramma(+1);
}

// Sets the layer to the picture's own size again, which wipes its marks. The fixed points in the
// survey are not touched, so a caller that wants them gone clears them itself, as
// PulisciTuttoClick does.
void TGeoreferenzia::PulisciLucido()
{
    const QSize misure = Contenitore->dimensione();
    Contenitore->lucido().Ridimensiona(misure.width(), misure.height());
}

void TGeoreferenzia::MostraComandi_IMGClick()
{
    if (comandi_)
        comandi_->Mostra();
}

void TGeoreferenzia::MostraZoom_IMGClick()
{
    // A second press over this screen closes the lens again; without a lens the button does
    // nothing.
    if (zoom_)
        zoom_->Alterna(*this);
}
