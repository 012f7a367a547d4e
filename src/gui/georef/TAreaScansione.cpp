/*
 * Lets the operator mark a scan area on a survey frame and then rectify the whole sequence. A left
 * click travels from the frame view through AggiungiVerticeArea into the survey's AreaScansione,
 * and MostraPunti copies the result back into the two lists. numero_ and altezza_ describe the
 * frame on show and change together, in Prepara and in CambiaFotogramma. Both start at 0, so
 * Prepara has to run before clicks and steps make sense. Clearing changes the survey in memory,
 * while storing is a separate command.
 */
#include "gui/georef/TAreaScansione.h"

#include "base/TestoNumeri.h"
#include "gui/app/ContestoSchermate.h"
#include "gui/app/Didascalie.h"
#include "gui/georef/SegniLucido.h"
#include "gui/georef/TGeoref_Zoom.h"
#include "gui/ui/Aspetto.h"
#include "gui/ui/BottoneImmagine.h"
#include "gui/ui/Dialoghi.h"
#include "gui/ui/ElencoRighe.h"
#include "gui/ui/Testi.h"
#include "gui/ui/VistaFotogramma.h"
#include "rilievo/GeorefRilievo.h"
#include "rilievo/Immagini.h"
#include "rilievo/RaddrizzamentoRilievo.h"
#include "survey/SezioniRilievo.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the widgets and their connections but loads no frame; Prepara does that. The lens comes
// in by reference and is not owned here, so it has to outlive this screen.
TAreaScansione::TAreaScansione(ContestoSchermate& menu, TGeoref_Zoom& zoom)
    : QDialog(&menu.finestra()), menu_(menu), zoom_(zoom)
{
    setWindowTitle(QStringLiteral("AreaScansione"));
    AspettoSchermata(*this, ColoreTestoBottone);

    Contenitore = new VistaFotogramma(this);
    attesa_TXT = CreaEtichettaAttesa(*Contenitore);

    Xp_LAB = CreaEtichetta(QStringLiteral("x [pixel]"), this);
    Yp_LAB = CreaEtichetta(QStringLiteral("y [pixel] dal basso"), this);
    Xp_TXT = CreaColonna(this);
    Yp_TXT = CreaColonna(this);
    for (QPlainTextEdit* c : {Xp_TXT, Yp_TXT})
        c->setFixedSize(70, 110);
    PulisciTutto = new QPushButton(QStringLiteral("PulisciTutto"), this);
    Scala_LAB = CreaEtichetta(QStringLiteral("Scala"), this);
    Scala_TXT = CreaCampo(QStringLiteral("4"), this, 40);
    MemorizzaDati = new QPushButton(QStringLiteral("MemorizzaDati"), this);
    MostraZoom = new QPushButton(QStringLiteral("MostraZoom"), this);
    ApplicaSmoothing = new QCheckBox(QStringLiteral("Applica Smoothing"), this);
    ApplicaForstner = new QCheckBox(QStringLiteral("Applica Forstner"), this);
    barra = CreaBarra(this, 200);
    NumeroAttualeTXT = CreaEtichetta(QStringLiteral("000"), this, 14);
    NumeroAttualeTXT->setMinimumWidth(60);
    Indietro_IMG = new BottoneImmagine(QStringLiteral("Precedente"), this);
    Avanti_IMG = new BottoneImmagine(QStringLiteral("Successivo"), this);
    RaddrizzaTuttiFotogrammi_IMG = new BottoneImmagine(QStringLiteral("Raddrizza tutti fotogrammi"), this);

    auto* punti = new QGridLayout;
    punti->addWidget(Xp_LAB, 0, 0);
    punti->addWidget(Yp_LAB, 0, 1);
    punti->addWidget(Xp_TXT, 1, 0);
    punti->addWidget(Yp_TXT, 1, 1);
    auto* scala = new QHBoxLayout;
    scala->addWidget(Scala_LAB);
    scala->addWidget(Scala_TXT);
    scala->addStretch();
    auto* opzioni = new QVBoxLayout;
    opzioni->addWidget(PulisciTutto);
    opzioni->addLayout(scala);
    opzioni->addWidget(MemorizzaDati);
    opzioni->addWidget(MostraZoom);
    opzioni->addWidget(ApplicaSmoothing);
    opzioni->addWidget(ApplicaForstner);
    auto* passi = new QHBoxLayout;
    passi->addWidget(Indietro_IMG);
    passi->addWidget(NumeroAttualeTXT);
    passi->addWidget(Avanti_IMG);
    auto* raddrizza = new QVBoxLayout;
    raddrizza->addLayout(passi);
    raddrizza->addWidget(RaddrizzaTuttiFotogrammi_IMG);
    raddrizza->addWidget(barra);
    auto* comandi = new QHBoxLayout;
    comandi->addLayout(punti);
    comandi->addLayout(opzioni);
    comandi->addSpacing(24);
    comandi->addLayout(raddrizza);
    comandi->addStretch();
    comandi->addWidget(BottoneChiudi(*this));
    EscNonChiude(*this);
    auto* colonna = new QVBoxLayout(this);
    colonna->addWidget(Contenitore, 1);
    colonna->addLayout(comandi);

    // area is a reference into the survey, so CollegaElenco is handed the survey's own Xp and Yp,
    // the same lists that MostraPunti reads.
    PuntiArea& area = menu.rilievo().AreaScansione;
    CollegaElenco(Xp_TXT, area.Xp);
    CollegaElenco(Yp_TXT, area.Yp);
    // Other mouse buttons are ignored, so a right click on the frame adds no vertex.
    connect(Contenitore, &VistaFotogramma::clic, this, [this](QPoint pixel, Qt::MouseButton pulsante) {
        if (pulsante == Qt::LeftButton)
            Lucido_IMGClick(pixel);
    });
    connect(PulisciTutto, &QPushButton::clicked, this, &TAreaScansione::PulisciTuttoClick);
    connect(MemorizzaDati, &QPushButton::clicked, this, &TAreaScansione::MemorizzaDatiClick);
    connect(MostraZoom, &QPushButton::clicked, this, &TAreaScansione::MostraZoomClick);
    connect(Indietro_IMG, &BottoneImmagine::clicked, this, &TAreaScansione::Indietro_IMGClick);
    connect(Avanti_IMG, &BottoneImmagine::clicked, this, &TAreaScansione::Avanti_IMGClick);
    connect(RaddrizzaTuttiFotogrammi_IMG, &BottoneImmagine::clicked, this,
            &TAreaScansione::RaddrizzaTuttiFotogrammi_IMGClick);

    Didascalie& d = menu.didascalie();
    d.Registra(24, Indietro_IMG);
    d.Registra(25, Avanti_IMG);
    d.Registra(26, RaddrizzaTuttiFotogrammi_IMG);
    d.Registra(27, PulisciTutto);
    d.Registra(28, MemorizzaDati);
    d.Registra(29, MostraZoom);
    // The outcome of the open is not looked at: the lists are filled again from whatever the
    // survey then holds. The callback captures this, so the screen has to exist for as long as the
    // callback can run.
    menu.RegistraProprietario([this](const EsitoApertura&) { MostraPunti(); });
}

void TAreaScansione::MostraPunti()
{
    const PuntiArea& area = menu_.rilievo().AreaScansione;
    MostraElenco(Xp_TXT, area.Xp);
    MostraElenco(Yp_TXT, area.Yp);
}

void TAreaScansione::Prepara()
{
    const Rilievo& r = menu_.rilievo();
    // The frame and the polygon are both obtained before a member or widget changes. If either
    // call throws, the previous number, height and picture stay together.
    const MatriceRGB primo = CaricaFotogrammaRilievo(r, 1, false);
    const Segni poligono = SegniAreaScansione(r, primo.altezza());
    numero_ = 1;
    altezza_ = primo.altezza();
    NumeroAttualeTXT->setText(QStringLiteral("1"));
    Contenitore->setFotogrammaVisibile(true);
    Contenitore->Mostra(primo);
    // The marks go on after the picture is shown, because the launch starts from a clean layer and
    // the polygon must lie on that one.
    DisegnaSegni(Contenitore->lucido(), poligono);
}

// Adds one vertex at the clicked pixel. The row counts down from the top while the stored y counts
// up from the bottom, so altezza_ goes along: in a frame 576 rows high, a click on row 100 is
// stored as y = 476.
void TAreaScansione::Lucido_IMGClick(QPoint pixel)
{
    EseguiComando(menu_.dialoghi(), [&] {
        // lato is optional: a blue side is drawn just when the new vertex yields one, while the
        // red cross is drawn for each accepted click. If adding the vertex throws, the rest of the
        // lambda is skipped and neither lists nor layer change.
        const auto lato = AggiungiVerticeArea(menu_.rilievo(), pixel.x(), pixel.y(), altezza_);
        MostraPunti();
        Segni segni;
        if (lato)
            segni.Blu.push_back(*lato);
        for (const Tratto& s : CroceDelClic(pixel.x(), pixel.y()))
            segni.Rossi.push_back(s);
        DisegnaSegni(Contenitore->lucido(), segni);
    });
}

void TAreaScansione::PulisciTuttoClick()
{
    // A fresh PuntiArea is assigned into the survey's existing member, so references to that
    // member, such as the one taken in the constructor, still point at the right object.
    menu_.rilievo().AreaScansione = PuntiArea{};
    MostraPunti();
    // Giving the layer its current size again is how the marks are wiped; the frame picture
    // beneath is not reloaded.
    const QSize misure = Contenitore->dimensione();
    Contenitore->lucido().Ridimensiona(misure.width(), misure.height());
}

void TAreaScansione::MemorizzaDatiClick()
{
    MemorizzaEAvvisa(menu_, [](Rilievo& r) { MemorizzaAreaScansione(r); }, MessaggioMemorizzazioneCompletata);
}

void TAreaScansione::MostraZoomClick()
{
    // The lens is shared with other screens. Alterna brings it over this one, or closes it if it
    // is already here.
    zoom_.Alterna(*this);
}

void TAreaScansione::CambiaFotogramma(int nuovo)
{
    // Read before anything changes: a missing frame leaves the number and the picture.
    const MatriceRGB fotogramma = CaricaFotogrammaRilievo(menu_.rilievo(), nuovo, false);
    numero_ = nuovo;
    // The height must follow the frame, since the next click uses it to turn a row into a y.
    altezza_ = fotogramma.altezza();
    NumeroAttualeTXT->setText(QTesto(TestoIntero(numero_)));
    // No polygon is drawn again here, unlike in Prepara, which draws the stored one after showing
    // the picture.
    Contenitore->CambiaFotogramma(fotogramma);
}

// Moves by passo frames, -1 or +1 from the two arrows. FotogrammaDopoPasso decides the number;
// when it returns the current one, the frame is not read again.
void TAreaScansione::Passo(int passo)
{
    EseguiComando(menu_.dialoghi(), [&] {
        const int nuovo = FotogrammaDopoPasso(menu_.rilievo(), numero_, passo);
        if (nuovo != numero_)
            CambiaFotogramma(nuovo);
    });
}

void TAreaScansione::Indietro_IMGClick()
{
    Passo(-1);
}

void TAreaScansione::Avanti_IMGClick()
{
    Passo(+1);
}

void TAreaScansione::RaddrizzaTuttiFotogrammi_IMGClick()
{
    Dialoghi& dialoghi = menu_.dialoghi();
    // The options are copied from the check boxes before the work begins, so the whole run uses
    // one setting.
    OpzioniRaddrizzamento opzioni;
    opzioni.Smoothing = ApplicaSmoothing->isChecked();
    opzioni.Forstner = ApplicaForstner->isChecked();
    const auto raddrizza = [&] {
        LavoroConAttesa(*Contenitore, *barra, dialoghi, [&](const AvanzamentoLavoro& avanzamento) {
            RaddrizzaTuttiFotogrammi(menu_.rilievo(), TestoUtf8(Scala_TXT->text()), opzioni, avanzamento);
        });
    };
    // A false result ends the click here: the picture stays as it is and the closing message is
    // not shown.
    if (!EseguiComando(dialoghi, raddrizza, [this] { menu_.MostraDati(); }))
        return;
    menu_.MostraDati();
    // Goes to the frame whose number equals the survey's frame count, so a survey of 120 frames
    // ends on frame 120. The load has its own EseguiComando because the rectification is already
    // complete, and its result does not decide whether the closing message appears.
    EseguiComando(dialoghi, [this] {
        CambiaFotogramma(LeggiInteroCampo(menu_.rilievo().Generali.NumeroFotogrammi, CampoNumeroFotogrammi));
    });
    dialoghi.Messaggio(QTesto(MessaggioRaddrizzamentoTerminato));
}
