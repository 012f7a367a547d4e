/*
 * Lets the operator mark the crop area by clicking on frame 2, then has the frames cut with the
 * brightness typed in Luce_TXT. The vertices live in the survey's AreaRitaglio as two parallel
 * lists of text, Xp and Yp: clicks and typing write there, and the two boxes are refilled from it.
 * Crosses and lines go on the Lucido layer of Contenitore, so changing the lists and changing the
 * drawing are separate steps. Prepara must run before the dialog is shown, because the constructor
 * loads no frame.
 */
#include "gui/preparation/TRitaglioFotogrammi.h"

#include "base/TestoNumeri.h"
#include "gui/app/ContestoSchermate.h"
#include "gui/app/Didascalie.h"
#include "gui/preparation/TPuliziaFotogramma.h"
#include "gui/ui/Aspetto.h"
#include "gui/ui/BottoneImmagine.h"
#include "gui/ui/Dialoghi.h"
#include "gui/ui/Testi.h"
#include "gui/ui/VistaFotogramma.h"
#include "rilievo/Immagini.h"
#include "rilievo/Preparazione.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const QColor kRosso(255, 0, 0), kBlu(0, 0, 255);

void MostraLista(QPlainTextEdit* lista, const std::vector<std::string>& righe)
{
    QStringList testo;
    for (const std::string& r : righe)
        testo << QTesto(r);
    // Without the block, filling Xp_TXT would fire textChanged, and LeggiVertici would store the
    // old content of Yp_TXT over a.Yp before MostraVertici had shown it.
    const QSignalBlocker blocco(lista);
    lista->setPlainText(testo.join(QLatin1Char('\n')));
}

// The lines of a list as typed; the empty line after a final line break is no vertex.
std::vector<std::string> LeggiLista(const QPlainTextEdit* lista)
{
    QStringList righe = lista->toPlainText().split(QLatin1Char('\n'));
    // The text 10, break, 20, break splits into 10, 20 and an empty string, which is dropped; an
    // empty box likewise ends as no values. A blank line in the middle stays as an empty value, so
    // later lines keep their index and still pair with the other box.
    if (!righe.isEmpty() && righe.back().isEmpty())
        righe.removeLast();
    std::vector<std::string> valori;
    for (const QString& r : righe)
        valori.push_back(TestoUtf8(r));
    return valori;
}

}  // namespace

TRitaglioFotogrammi::TRitaglioFotogrammi(ContestoSchermate& menu) : QDialog(&menu.finestra()), menu_(menu)
{
    setWindowTitle(QStringLiteral("Ritaglio Fotogrammi"));
    AspettoSchermata(*this, ColoreTestoBottone);

    Label1 = CreaEtichetta(QStringLiteral("x [pixel]"), this);
    Label2 = CreaEtichetta(QStringLiteral("y [pixel]"), this);
    Xp_TXT = CreaColonna(this);
    Yp_TXT = CreaColonna(this);
    for (QPlainTextEdit* l : {Xp_TXT, Yp_TXT})
        l->setFixedSize(70, 160);
    PulisciTutto = new QPushButton(QStringLiteral("PulisciTutto"), this);
    VariaLuce_IMG = new BottoneImmagine(QStringLiteral("Anteprima luminosità"), this);
    Label3 = CreaEtichetta(QStringLiteral("Luminosità (0 - 255)"), this);
    Luce_TXT = CreaCampo(QStringLiteral("0"), this, 70);
    barra = CreaBarra(this, 150);
    TagliaTuttiFotogrammi_IMG = new BottoneImmagine(QStringLiteral("Taglia tutti i fotogrammi"), this);
    TogliCioCheNonServeIMG = new BottoneImmagine(QStringLiteral("Togli ciò che non serve"), this);

    Contenitore = new VistaFotogramma(this);
    attesa_TXT = CreaEtichettaAttesa(*Contenitore);

    auto* liste = new QGridLayout;
    liste->addWidget(Label1, 0, 0);
    liste->addWidget(Label2, 0, 1);
    liste->addWidget(Xp_TXT, 1, 0);
    liste->addWidget(Yp_TXT, 1, 1);
    auto* comandi = new QVBoxLayout;
    comandi->addLayout(liste);
    comandi->addWidget(PulisciTutto);
    comandi->addSpacing(24);
    comandi->addWidget(Label3);
    comandi->addWidget(Luce_TXT);
    comandi->addWidget(VariaLuce_IMG);
    comandi->addSpacing(24);
    comandi->addWidget(barra);
    comandi->addWidget(TagliaTuttiFotogrammi_IMG);
    comandi->addSpacing(24);
    comandi->addWidget(TogliCioCheNonServeIMG);
    comandi->addStretch();
    comandi->addWidget(BottoneChiudi(*this));
    EscNonChiude(*this);
    auto* riga = new QHBoxLayout(this);
    riga->addLayout(comandi);
    riga->addWidget(Contenitore, 1);

    connect(Contenitore, &VistaFotogramma::clic, this, [this](QPoint pixel, Qt::MouseButton pulsante) {
        if (pulsante == Qt::LeftButton)
            Lucido_IMGClick(pixel);
    });
    connect(Xp_TXT, &QPlainTextEdit::textChanged, this, &TRitaglioFotogrammi::LeggiVertici);
    connect(Yp_TXT, &QPlainTextEdit::textChanged, this, &TRitaglioFotogrammi::LeggiVertici);
    connect(PulisciTutto, &QPushButton::clicked, this, &TRitaglioFotogrammi::PulisciTuttoClick);
    connect(VariaLuce_IMG, &BottoneImmagine::clicked, this, &TRitaglioFotogrammi::VariaLuce_IMGClick);
    connect(TagliaTuttiFotogrammi_IMG, &BottoneImmagine::clicked, this,
            &TRitaglioFotogrammi::TagliaTuttiFotogrammi_IMGClick);
    connect(TogliCioCheNonServeIMG, &BottoneImmagine::clicked, this,
            &TRitaglioFotogrammi::TogliCioCheNonServeLABClick);

    menu.didascalie().Registra(18, VariaLuce_IMG);
    menu.didascalie().Registra(19, TagliaTuttiFotogrammi_IMG);
    menu.didascalie().Registra(27, PulisciTutto);
    // An open replaces the vertices with those of its AREA RITAGLIO (none without one).
    menu.RegistraProprietario([this](const EsitoApertura&) { MostraVertici(); });
    MostraVertici();
}

void TRitaglioFotogrammi::MostraVertici()
{
    const PuntiArea& a = menu_.rilievo().AreaRitaglio;
    MostraLista(Xp_TXT, a.Xp);
    MostraLista(Yp_TXT, a.Yp);
}

// Runs when either box changes and rereads both, so the lists can differ in length while an x has
// been typed and its y has not.
void TRitaglioFotogrammi::LeggiVertici()
{
    PuntiArea& a = menu_.rilievo().AreaRitaglio;
    a.Xp = LeggiLista(Xp_TXT);
    a.Yp = LeggiLista(Yp_TXT);
}

// Each vertex is joined to the one before, and the last one also to the first: four vertices give
// 0-1, 1-2, 2-3 and 0-3. A single vertex gets a closing line from the point to itself. The layer
// is not cleared here.
void TRitaglioFotogrammi::DisegnaVertici()
{
    const std::vector<VerticeRitaglio> v = VerticiRitaglio(menu_.rilievo());
    Lucido& lucido = Contenitore->lucido();
    for (size_t i = 0; i < v.size(); ++i) {
        lucido.Penna(kRosso);
        lucido.Croce(v[i].X, v[i].Y);
        lucido.Penna(kBlu);
        if (i >= 1)
            lucido.Linea(v[i - 1].X, v[i - 1].Y, v[i].X, v[i].Y);
        if (i + 1 == v.size())
            lucido.Linea(v[0].X, v[0].Y, v[i].X, v[i].Y);
    }
}

void TRitaglioFotogrammi::Prepara()
{
    // Loading comes first: if it throws, the picture and the boxes stay as they were.
    const MatriceRGB secondo = CaricaFotogrammaRilievo(menu_.rilievo(), 2, false);
    Contenitore->Mostra(secondo);
    MostraVertici();
    DisegnaVertici();
}

void TRitaglioFotogrammi::Lucido_IMGClick(QPoint pixel)
{
    PuntiArea& a = menu_.rilievo().AreaRitaglio;
    // A box is four vertices: a click after them starts the next box.
    if (a.Xp.size() >= 4 || a.Yp.size() >= 4) {
        // Either list reaching four is enough to start again, since typed lists may differ in
        // length; emptying both makes x and y share an index again.
        a.Xp.clear();
        a.Yp.clear();
        Contenitore->lucido().Pulisci();
    }
    a.Xp.push_back(TestoIntero(pixel.x()));
    a.Yp.push_back(TestoIntero(pixel.y()));
    MostraVertici();
    Lucido& lucido = Contenitore->lucido();
    if (a.Xp.size() >= 2 && a.Yp.size() >= 2) {
        // The new vertex is already in the lists, so size() - 2 is the one before it: index 1
        // after a third click. That value may have been typed by hand; if reading it fails, the
        // blue line is missing but the cross below is still drawn.
        EseguiComando(menu_.dialoghi(), [&] {
            const int x = LeggiIntero(a.Xp[a.Xp.size() - 2]), y = LeggiIntero(a.Yp[a.Yp.size() - 2]);
            lucido.Penna(kBlu);
            lucido.Linea(x, y, pixel.x(), pixel.y());
        });
    }
    lucido.Penna(kRosso);
    lucido.Croce(pixel.x(), pixel.y());
}

void TRitaglioFotogrammi::PulisciTuttoClick()
{
    PuntiArea& a = menu_.rilievo().AreaRitaglio;
    a.Xp.clear();
    a.Yp.clear();
    // Must follow the clearing, as the boxes are refilled from the survey's lists.
    MostraVertici();
    Contenitore->lucido().Pulisci();
}

void TRitaglioFotogrammi::VariaLuce_IMGClick()
{
    EseguiComando(menu_.dialoghi(), [&] {
        Contenitore->Mostra(AnteprimaLuminosita(menu_.rilievo(), TestoUtf8(Luce_TXT->text())));
        DisegnaVertici();
    });
}

void TRitaglioFotogrammi::TagliaTuttiFotogrammi_IMGClick()
{
    Dialoghi& dialoghi = menu_.dialoghi();
    EseguiComando(dialoghi, [&] {
        LavoroConAttesa(*Contenitore, *barra, dialoghi, [&](const AvanzamentoLavoro& avanzamento) {
            TagliaTuttiFotogrammi(menu_.rilievo(), TestoUtf8(Luce_TXT->text()), avanzamento);
        });
        // An exception leaving LavoroConAttesa skips these two steps, so no closing message
        // follows a failed cut.
        menu_.MostraDati();
        dialoghi.Messaggio(QTesto(MessaggioRitaglioTerminato));
    });
}

void TRitaglioFotogrammi::TogliCioCheNonServeLABClick()
{
    TPuliziaFotogramma* pulizia = pulizia_;
    if (!pulizia)
        return;
    // When Prepara fails the cleaning window is not opened.
    if (!EseguiComando(menu_.dialoghi(), [&] { pulizia->Prepara(); }))
        return;
    menu_.dialoghi().MostraModale(*pulizia);
}
