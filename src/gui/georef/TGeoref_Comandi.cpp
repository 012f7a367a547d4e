/*
 * Works on the fixed points that pair frame pixels with ground coordinates. Four lists show the
 * survey's PuntiFissi, and the fit, the distance check and the test rectification are handed the
 * survey rather than the text of the lists. Their results go to Controllo_TXT, where some replace
 * the text and others are appended. The test rectification also passes its picture to the viewer,
 * once ImpostaImmagine has set one. The frame and the layer clearing come from the owner at
 * construction and are used later, at each click.
 */
#include "gui/georef/TGeoref_Comandi.h"

#include "gui/app/ContestoSchermate.h"
#include "gui/georef/TGeoref_ImgRaddr.h"
#include "gui/ui/Aspetto.h"
#include "gui/ui/Dialoghi.h"
#include "gui/ui/ElencoRighe.h"
#include "gui/ui/Testi.h"
#include "rilievo/GeorefRilievo.h"
#include "rilievo/RaddrizzamentoRilievo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

// Keeps a reference to fotogramma, not a copy, so the commands work on whatever that object holds
// at the time of the click; it has to outlive the panel. pulisciLucido is called without a test,
// so it must hold a callable, as an empty std::function throws when called.
TGeoref_Comandi::TGeoref_Comandi(ContestoSchermate& menu, QWidget& georeferenzia, const MatriceRGB& fotogramma,
                                 std::function<void()> pulisciLucido)
    : QDialog(&georeferenzia), menu_(menu), georeferenzia_(georeferenzia), fotogramma_(fotogramma),
      pulisciLucido_(std::move(pulisciLucido))
{
    setWindowTitle(QStringLiteral("Comandi per georeferenziare i fotogrammi"));
    AspettoSchermata(*this, ColoreTestoBottone);
    setModal(false);
    // A tool window of the frame screen: a click on the frame leaves it above.
    setWindowFlag(Qt::Tool);

    Xp_LAB = CreaEtichetta(QStringLiteral("x [pixel]"), this);
    // y counts up from the frame's bottom edge (y = height - row), as the fit takes it.
    Yp_LAB = CreaEtichetta(QStringLiteral("y [pixel] dal basso"), this);
    Xr_LAB = CreaEtichetta(QStringLiteral("X [mm] est"), this);
    Yr_LAB = CreaEtichetta(QStringLiteral("Y [mm] nord"), this);
    // The loop runs over the addresses of the members, because it creates the columns and has to
    // store each new pointer in its member.
    for (QPlainTextEdit** c : {&Xp_TXT, &Yp_TXT, &Xr_TXT, &Yr_TXT}) {
        *c = CreaColonna(this);
        (*c)->setFixedWidth(90);
    }
    Controllo_TXT = CreaElenco(this);
    Legenda_LAB = CreaEtichetta(QStringLiteral("Rapporto: scarti |dX| e |dY| in mm; % = quota dello scarto del punto "
                                               "sul totale, (|dX| + |dY|) · 100 / somma di tutti gli scarti"),
                                this, 8);
    Legenda_LAB->setWordWrap(true);
    // A report field ending just short of a tab stop ran into the next one ("Y1: 1493,5103X2:"):
    // one stop holds a survey-sized coordinate and still leaves a gap.
    Controllo_TXT->setTabStopDistance(
        Controllo_TXT->fontMetrics().horizontalAdvance(QStringLiteral("Y1: -000000,0000    ")));
    CalcolaCoefficienti = new QPushButton(QStringLiteral("Calcola Coefficienti"), this);
    DistanzaFra2Punti = new QPushButton(QStringLiteral("Distanza fra 2 Punti"), this);
    DistanzaFra2Punti->setToolTip(QStringLiteral("Seleziona in un elenco le righe di due punti (dalla prima "
                                                 "all'ultima); senza selezione misura i punti 1 e 2"));
    MemorizzaDati = new QPushButton(QStringLiteral("Memorizza i dati"), this);
    Raddrizza = new QPushButton(QStringLiteral("ProvaRaddriz."), this);
    PulisciTutto = new QPushButton(QStringLiteral("Pulisci Tutto"), this);
    Scala_LAB = CreaEtichetta(QStringLiteral("Scala"), this);
    Scala_TXT = CreaCampo(QStringLiteral("4"), this, 40);

    auto* liste = new QGridLayout;
    int colonna = 0;
    // colonna advances after each label and list pair is placed, so it runs from 0 to 3 and leaves
    // the loop as 4, the free grid column that takes the buttons below.
    for (auto [e, c] : {std::pair{Xp_LAB, Xp_TXT}, {Yp_LAB, Yp_TXT}, {Xr_LAB, Xr_TXT}, {Yr_LAB, Yr_TXT}}) {
        liste->addWidget(e, 0, colonna);
        liste->addWidget(c, 1, colonna++);
    }
    auto* bottoni = new QVBoxLayout;
    for (QPushButton* b : {CalcolaCoefficienti, DistanzaFra2Punti, MemorizzaDati})
        bottoni->addWidget(b);
    auto* scala = new QHBoxLayout;
    scala->addWidget(Raddrizza);
    scala->addWidget(Scala_LAB);
    scala->addWidget(Scala_TXT);
    bottoni->addLayout(scala);
    bottoni->addWidget(PulisciTutto);
    bottoni->addStretch();
    liste->addLayout(bottoni, 1, colonna);
    auto* tutto = new QVBoxLayout(this);
    tutto->addLayout(liste, 1);
    tutto->addWidget(Legenda_LAB);
    tutto->addWidget(Controllo_TXT, 1);
    resize(620, 560);

    // The reference leads to the survey's own lists, so PulisciTuttoClick assigns new contents to
    // this object instead of putting another in its place.
    PuntiFissi& punti = menu.rilievo().Punti;
    CollegaElenco(Xp_TXT, punti.Xp);
    CollegaElenco(Yp_TXT, punti.Yp);
    CollegaElenco(Xr_TXT, punti.Xr);
    CollegaElenco(Yr_TXT, punti.Yr);
    connect(CalcolaCoefficienti, &QPushButton::clicked, this, &TGeoref_Comandi::CalcolaCoefficientiClick);
    connect(DistanzaFra2Punti, &QPushButton::clicked, this, &TGeoref_Comandi::DistanzaFra2PuntiClick);
    connect(MemorizzaDati, &QPushButton::clicked, this, &TGeoref_Comandi::MemorizzaDatiClick);
    connect(Raddrizza, &QPushButton::clicked, this, &TGeoref_Comandi::RaddrizzaClick);
    connect(PulisciTutto, &QPushButton::clicked, this, &TGeoref_Comandi::PulisciTuttoClick);
    menu.RegistraProprietario([this](const EsitoApertura& esito) { DopoApertura(esito); });
}

void TGeoref_Comandi::Mostra()
{
    // The panel is placed just when it is not on show, so pressing the button again leaves it
    // where the operator dragged it. After it has been closed, it goes back to the corner.
    if (!isVisible())
        if (const QScreen* schermo = georeferenzia_.screen())
        {
            // At the top right, clear of the frame that opens at the screen's top left.
            const QRect area = schermo->availableGeometry();
            // With an available area whose right edge is 1919 and top is 0, a frame 640 wide goes
            // to x = 1919 - 640 - 8 = 1271 and y = 8.
            move(area.right() - frameGeometry().width() - 8, area.top() + 8);
        }
    // Raising and activating matter when the panel is already visible, since show alone would not
    // bring it to the front.
    show();
    raise();
    activateWindow();
}

void TGeoref_Comandi::MostraPunti()
{
    const PuntiFissi& punti = menu_.rilievo().Punti;
    MostraElenco(Xp_TXT, punti.Xp);
    MostraElenco(Yp_TXT, punti.Yp);
    MostraElenco(Xr_TXT, punti.Xr);
    MostraElenco(Yr_TXT, punti.Yr);
}

void TGeoref_Comandi::DopoApertura(const EsitoApertura& esito)
{
    // The open empties the lists and refills them from PUNTI FISSI, whose fit writes its report.
    MostraPunti();
    // Without fixed points read or without a report, the text already in Controllo_TXT stays.
    if (!esito.PuntiFissiLetti || esito.RapportoCoefficienti.empty())
        return;
    // A report made up of just the non-invertible message is appended, so an earlier report
    // remains readable above it. Other reports replace the text, the same split as in
    // CalcolaCoefficientiClick.
    if (esito.RapportoCoefficienti == std::vector<std::string>{MessaggioMatriceNonInvertibile})
        AggiungiRighe(Controllo_TXT, esito.RapportoCoefficienti);
    else
        Controllo_TXT->setPlainText(TestoDaRighe(esito.RapportoCoefficienti));
}

void TGeoref_Comandi::CalcolaCoefficientiClick()
{
    EseguiComando(menu_.dialoghi(), [this] {
        // The leading :: is needed because the button member of the same name hides the free
        // function inside the class. The size passed is that of the frame on show.
        const EsitoCoefficienti esito =
            ::CalcolaCoefficienti(menu_.rilievo(), fotogramma_.larghezza(), fotogramma_.altezza());
        // Without an invertible matrix there are no new coefficients to report, so the message is
        // added below the old text instead of wiping it.
        if (!esito.Invertibile) {
            AggiungiRighe(Controllo_TXT, esito.Rapporto);
            return;
        }
        // High residuals do not reject the fit: the operator gets a message, and then the report
        // is written as usual.
        if (esito.ScartiElevati)
            menu_.dialoghi().Messaggio(QTesto(MessaggioScartiElevati));
        Controllo_TXT->setPlainText(TestoDaRighe(esito.Rapporto));
    });
}

void TGeoref_Comandi::DistanzaFra2PuntiClick()
{
    EseguiComando(menu_.dialoghi(), [this] {
        // The lines where a selection in one of the lists starts and ends name the two points.
        for (QPlainTextEdit* elenco : {Xp_TXT, Yp_TXT, Xr_TXT, Yr_TXT}) {
            // The lists are tried in the order x, y, X, Y, and the first whose selection spans two
            // lines decides. Selections in later lists are then ignored.
            const QTextCursor c = elenco->textCursor();
            if (!c.hasSelection())
                continue;
            const QTextDocument* d = elenco->document();
            const int a = d->findBlock(c.selectionStart()).blockNumber();
            const int b = d->findBlock(c.selectionEnd()).blockNumber();
            // A selection within one line names a single point, which gives no distance, so the
            // next list is tried.
            if (a == b)
                continue;
            std::vector<std::string> righe =
                ::DistanzaFra2Punti(menu_.rilievo(), static_cast<size_t>(a), static_cast<size_t>(b));
            righe.insert(righe.begin() + 1, "punti " + std::to_string(a + 1) + " e " + std::to_string(b + 1));
            AggiungiRighe(Controllo_TXT, righe);
            return;
        }
        // Reached when no list has a selection across lines; the function then uses its default
        // points, which the tooltip names as 1 and 2.
        AggiungiRighe(Controllo_TXT, ::DistanzaFra2Punti(menu_.rilievo()));
    });
}

void TGeoref_Comandi::MemorizzaDatiClick()
{
    MemorizzaEAvvisa(menu_, [](Rilievo& r) { MemorizzaPuntiFissi(r); }, MessaggioMemorizzazioneCompletata);
}

void TGeoref_Comandi::RaddrizzaClick()
{
    EseguiComando(menu_.dialoghi(), [this] {
        // The scale is passed on as typed, in UTF-8, so its conversion is left to
        // ProvaRaddrizzamento. An exception there leaves the report and the viewer as they were.
        const EsitoProvaRaddrizzamento esito =
            ProvaRaddrizzamento(menu_.rilievo(), TestoUtf8(Scala_TXT->text()), fotogramma_);
        AggiungiRighe(Controllo_TXT, esito.Rapporto);
        menu_.MostraDati();
        // The viewer is set after construction and may still be null; the report is written either
        // way.
        if (immagine_)
            immagine_->Mostra(esito.Immagine);
    });
}

// Empties the points in memory, then the lists, then the marks on the frame screen, so the three
// agree. The text in Controllo_TXT stays.
void TGeoref_Comandi::PulisciTuttoClick()
{
    menu_.rilievo().Punti = PuntiFissi{};
    MostraPunti();
    pulisciLucido_();
}
