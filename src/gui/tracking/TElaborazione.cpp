/*
 * Drives the processing screen, which steps through the survey's frames, detects and numbers
 * vehicles and lets the operator correct them. The survey object behind menu_ holds the state:
 * typed settings are written into it at once, commands call functions that change it, and the
 * display is then redrawn from it. Single steps come from the buttons or the listing's keys; a run
 * to the end is a zero-interval timer calling PassoCorsa once per frame, and FermaCorsa closes it.
 * While a run is on, commands that would change the data are turned away by Occupato.
 */
#include "gui/tracking/TElaborazione.h"

#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "gui/app/ContestoSchermate.h"
#include "gui/app/Didascalie.h"
#include "gui/tracking/TFotoPrecedente.h"
#include "gui/tracking/TPuntiDaControllare.h"
#include "gui/tracking/TRegolazioneSoglia.h"
#include "gui/tracking/TVediFotogrammi.h"
#include "gui/ui/Aspetto.h"
#include "gui/ui/BottoneImmagine.h"
#include "gui/ui/Dialoghi.h"
#include "gui/ui/Testi.h"
#include "gui/ui/VistaFotogramma.h"
#include "rilievo/Anteprima.h"
#include "rilievo/ComandiElaborazione.h"
#include "rilievo/ElaboraRilievo.h"
#include "rilievo/Immagini.h"
#include "rilievo/Passi.h"
#include "rilievo/VeicoliRilievo.h"
#include "survey/SezioniRilievo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Fixed width of the right column; the frame view takes whatever the window has left.
constexpr int kLarghezzaColonna = 240;

// Captions by criterion index. The same index picks the check box in Criteri and the flag in the
// settings' Criteri, so a change of order here would put a caption on another criterion's flag.
const char* const NomiCriteri[NumeroCriteri] = {"eLunghezza",   "eAltezza",  "eArea",       "eGradiente",
                                                "eNumeroPixel", "eVarianza", "eDeviazione", "eDevSuMedia"};

// The progress bar's ends come from number texts the operator may be typing; a text that
// is not a number leaves the bar empty rather than refusing the command that shows it.
// A text the screen writes while it runs, in the captions' language.
QString Lingua(const ContestoSchermate& menu, const char* italiano, const char* inglese)
{
    // Both texts are read as UTF-8. Callers fill %1, %2 and so on afterwards, so the two versions
    // must carry the same placeholders.
    return QString::fromUtf8(menu.inglese() ? inglese : italiano);
}

// Turns a failed reading into 0, so callers must be content with 0 as an answer: Prepara raises it
// to frame 1, and the progress bar takes it as it is.
int InteroOZero(const std::string& testo)
{
    try {
        return LeggiIntero(testo);
    } catch (const Errore&) {
        return 0;
    }
}

}  // namespace

// The order matters: CollegaCampi connects the controls and the timer, so both must exist by then,
// and MostraImpostazioni calls puntiDaControllare_, so that window must have been made too.
TElaborazione::TElaborazione(ContestoSchermate& menu) : QDialog(&menu.finestra()), menu_(menu)
{
    setWindowTitle(QStringLiteral("Elaborazione dei fotogrammi"));
    AspettoSchermata(*this, ColoreGiallo);
    CreaControlli();
    puntiDaControllare_ = new TPuntiDaControllare(menu, *this,
                                                  [this](const PuntoDaControllare& p) { MostraPuntoDaControllare(p); });
    corsa_ = new QTimer(this);
    // At interval 0 the timer fires each time the event loop has dealt with what is waiting. One
    // frame is processed per turn, and clicks, keys and repaints get in between two frames, which
    // is how "Ferma" and Esc can work.
    corsa_->setInterval(0);
    CollegaCampi();
    MostraImpostazioni();
    AggiornaElenco();

    // Caption numbers follow the position in this list: Indietro_IMG gets 31, RegolaSoglia_IMG 32,
    // and so on to Avanti_IMG with 38. Inserting or moving a button shifts the captions of those
    // after it.
    int riga = 31;
    for (BottoneImmagine* b : {Indietro_IMG, RegolaSoglia_IMG, ImpostaDati_IMG, MemorizzaVeicoli_IMG,
                               MostraRisultati_IMG, MostraPrecedente_IMG, VisionaFotogrammi_IMG, Avanti_IMG})
        menu.didascalie().Registra(riga++, b);
    // The callback captures this, so the screen has to stay alive for as long as the menu may call
    // it.
    menu.RegistraProprietario([this](const EsitoApertura& esito) { Apertura(esito); });
}

// Only creates and lays out the controls. The fields start empty and are filled by
// MostraImpostazioni; the signals are joined in CollegaCampi. Widgets are given this dialog as
// parent, which deletes them with itself.
void TElaborazione::CreaControlli()
{
    Contenitore = new VistaFotogramma(this);
    attesa_TXT = CreaEtichettaAttesa(this);

    // Bottom bar.
    Indietro_IMG = new BottoneImmagine(QStringLiteral("Precedente"), this);
    NumeroAttualeTXT = CreaEtichetta(QStringLiteral("000"), this, 14);
    NumeroAttualeTXT->setMinimumWidth(60);
    barra = CreaBarra(this, 160);
    barra->setTextVisible(false);
    Label5 = CreaEtichetta(QStringLiteral("Fotogr. Ini"), this);
    FotogrammaIniziale_TXT = CreaCampo(QString(), this, 50);
    Label1 = CreaEtichetta(QStringLiteral("Soglia"), this);
    Soglia_SUP_TXT = CreaCampo(QString(), this, 50);
    RegolaSoglia_IMG = new BottoneImmagine(QStringLiteral("RegolaSoglia"), this);
    Label2 = CreaEtichetta(QStringLiteral("Altez. Min"), this);
    AltezMin_TXT = CreaCampo(QString(), this, 40);
    Label3 = CreaEtichetta(QStringLiteral("Larg. Min"), this);
    LargMin_TXT = CreaCampo(QString(), this, 40);
    Tracciamento_LAB = CreaEtichetta(QStringLiteral("Tracciamento"), this);
    Tracciamento_CMB = new QComboBox(this);
    // The method's name is both caption and data. The data is what gets stored in the settings and
    // what MostraImpostazioni looks up, so it must stay equal to the stored text.
    for (std::string_view nome : NomiMetodiTracciamento())
        Tracciamento_CMB->addItem(QTesto(nome), QTesto(nome));
    StileScelta(Tracciamento_CMB);
    Tracciamento_CMB->setToolTip(QStringLiteral(
        "criteri: numera confrontando i veicoli con quelli del fotogramma prima; predittivo: segue il moto "
        "di ogni veicolo, con una soglia per pixel misurata costruendo lo sfondo"));
    InseguimentoATerra_CHK = new QCheckBox(QStringLiteral("a terra"), this);
    InseguimentoATerra_CHK->setToolTip(QStringLiteral(
        "Il tracciamento predittivo ragiona sulla strada, con la trasformazione dei punti fissi e "
        "l'intervallo: segue anche i veicoli che in un fotogramma si spostano più della loro lunghezza e "
        "ridà il suo numero a un veicolo perso per poco"));
    Raggruppamento_LAB = CreaEtichetta(QStringLiteral("Raggruppamento"), this);
    Raggruppamento_CMB = new QComboBox(this);
    // The data is the enum value as an int, the form in which CollegaCampi casts it back and
    // MostraImpostazioni searches for it.
    Raggruppamento_CMB->addItem(QTesto(ValoreCatena), static_cast<int>(Raggruppamento::Catena));
    Raggruppamento_CMB->addItem(QTesto(ValoreContatto), static_cast<int>(Raggruppamento::Contatto));
    StileScelta(Raggruppamento_CMB);
    DistanzaUnione_LAB = CreaEtichetta(QStringLiteral("Distanza di unione"), this);
    DistanzaUnione_TXT = CreaCampo(QString(), this, 40);
    DistanzaUnione_TXT->setToolTip(QStringLiteral("Pixel di sfondo fra due parti unite in un veicolo (da 0 a 100)"));
    NumeroVeicoliAttuali_TXT = CreaEtichetta(QStringLiteral("000"), this, 20);
    NumeroVeicoliAttuali_TXT->setMinimumWidth(60);
    Avanti_IMG = new BottoneImmagine(QStringLiteral("Successivo"), this);

    // The detection settings in two rows, the grouping under the minimum sizes: in one row
    // the bar would be wider than a 1280-pixel screen.
    auto* soglie = new QHBoxLayout;
    for (auto [etichetta, campo] : {std::pair{Label5, FotogrammaIniziale_TXT}, std::pair{Label1, Soglia_SUP_TXT}}) {
        soglie->addSpacing(8);
        soglie->addWidget(etichetta);
        soglie->addWidget(campo);
    }
    soglie->addWidget(RegolaSoglia_IMG);
    for (auto [etichetta, campo] : {std::pair{Label2, AltezMin_TXT}, std::pair{Label3, LargMin_TXT}}) {
        soglie->addSpacing(8);
        soglie->addWidget(etichetta);
        soglie->addWidget(campo);
    }
    auto* gruppi = new QHBoxLayout;
    gruppi->addStretch();
    gruppi->addWidget(Tracciamento_LAB);
    gruppi->addWidget(Tracciamento_CMB);
    gruppi->addWidget(InseguimentoATerra_CHK);
    gruppi->addSpacing(8);
    gruppi->addWidget(Raggruppamento_LAB);
    gruppi->addWidget(Raggruppamento_CMB);
    gruppi->addSpacing(8);
    gruppi->addWidget(DistanzaUnione_LAB);
    gruppi->addWidget(DistanzaUnione_TXT);
    auto* rilevamento = new QVBoxLayout;
    rilevamento->addLayout(soglie);
    rilevamento->addLayout(gruppi);

    auto* basso = new QHBoxLayout;
    basso->addWidget(Indietro_IMG);
    basso->addWidget(NumeroAttualeTXT);
    basso->addWidget(barra);
    basso->addLayout(rilevamento);
    basso->addStretch();
    basso->addWidget(BottoneChiudi(*this));
    basso->addWidget(NumeroVeicoliAttuali_TXT);
    basso->addWidget(Avanti_IMG);

    // Right column.
    Label6 = CreaEtichetta(QStringLiteral("Nuovo veicolo P1 e P2"), this);
    x1_TXT = CreaCampo(QString(), this, 55);
    y1_TXT = CreaCampo(QString(), this, 55);
    x2_TXT = CreaCampo(QString(), this, 55);
    y2_TXT = CreaCampo(QString(), this, 55);
    testo_TXT = CreaElenco(this);
    testo_TXT->setToolTip(QStringLiteral("F12 avanti - F11 indietro - F10 emergenza - F9 elimina tutto tranne"));
    // The filter sees the listing's key presses before the text box does, so the function keys
    // work while the listing has the focus.
    testo_TXT->installEventFilter(this);
    ImpostaDati_IMG = new BottoneImmagine(QStringLiteral("Inizializza i dati"), this);
    for (int k = 0; k < NumeroCriteri; ++k)
        Criteri[k] = new QCheckBox(QString::fromLatin1(NomiCriteri[k]), this);
    ePosizione = new QCheckBox(QStringLiteral("ePosizione"), this);
    MemorizzaVeicoli_IMG = new BottoneImmagine(QStringLiteral("Memorizza veicoli"), this);
    MostraRisultati_IMG = new BottoneImmagine(QStringLiteral("Mostra risultati"), this);
    MostraPrecedente_IMG = new BottoneImmagine(QStringLiteral("Passo precedente"), this);
    VisionaFotogrammi_IMG = new BottoneImmagine(QStringLiteral("Sequenza fotogram."), this);
    MostraOperazioni = new QCheckBox(QStringLiteral("MostraOperazioni"), this);
    Label4 = CreaEtichetta(QStringLiteral("Soglia Errore"), this);
    Soglia_Errore_TXT = CreaCampo(QString(), this, 60);

    auto* destra = new QVBoxLayout;
    destra->addWidget(Label6);
    auto* angoli = new QGridLayout;
    angoli->addWidget(x1_TXT, 0, 0);
    angoli->addWidget(y1_TXT, 0, 1);
    angoli->addWidget(x2_TXT, 1, 0);
    angoli->addWidget(y2_TXT, 1, 1);
    destra->addLayout(angoli);
    destra->addWidget(testo_TXT, 1);
    destra->addWidget(ImpostaDati_IMG);
    for (QCheckBox* c : Criteri)
        destra->addWidget(c);
    destra->addWidget(ePosizione);
    for (BottoneImmagine* b : {MemorizzaVeicoli_IMG, MostraRisultati_IMG, MostraPrecedente_IMG, VisionaFotogrammi_IMG})
        destra->addWidget(b);
    destra->addWidget(MostraOperazioni);
    auto* errore = new QHBoxLayout;
    errore->addWidget(Label4);
    errore->addWidget(Soglia_Errore_TXT);
    errore->addStretch();
    destra->addLayout(errore);
    auto* colonna = new QWidget(this);
    colonna->setLayout(destra);
    colonna->setFixedWidth(kLarghezzaColonna);
    destra->setContentsMargins(0, 0, 0, 0);

    // The run to the end, under the step bar.
    ElaboraFine_IMG = new BottoneImmagine(QStringLiteral("Elabora fino alla fine"), this);
    FinoA_LAB = CreaEtichetta(QStringLiteral("fino al fotogramma"), this);
    FinoA_TXT = CreaCampo(QString(), this, 60);
    FinoA_TXT->setToolTip(QStringLiteral("Vuoto: fino all'ultimo fotogramma"));
    Velocita_TXT = CreaEtichetta(QString(), this, ColoreTestoBottone);
    Velocita_TXT->setMinimumWidth(220);
    StatoCorsa_TXT = CreaEtichetta(QString(), this, ColoreTestoBottone);
    PuntiDaControllare_IMG = new BottoneImmagine(QStringLiteral("Punti da controllare"), this);
    auto* corsa = new QHBoxLayout;
    corsa->addWidget(ElaboraFine_IMG);
    corsa->addSpacing(8);
    corsa->addWidget(FinoA_LAB);
    corsa->addWidget(FinoA_TXT);
    corsa->addSpacing(8);
    corsa->addWidget(Velocita_TXT);
    corsa->addWidget(StatoCorsa_TXT, 1);
    corsa->addWidget(PuntiDaControllare_IMG);

    // Frame and column share the first row and the two bars run across both columns beneath. With
    // all the stretch on cell 0,0, enlarging the window enlarges the frame view alone.
    auto* griglia = new QGridLayout(this);
    griglia->addWidget(Contenitore, 0, 0);
    griglia->addWidget(colonna, 0, 1);
    griglia->addLayout(basso, 1, 0, 1, 2);
    griglia->addLayout(corsa, 2, 0, 1, 2);
    griglia->setColumnStretch(0, 1);
    griglia->setRowStretch(0, 1);
}

// Joins each control to its setting and each button to its command. The lambdas keep references
// into the survey's Impostazioni, so that object must stay at the same address as long as this
// screen lives: opening another survey has to fill it, not replace it.
void TElaborazione::CollegaCampi()
{
    ImpostazioniElaborazione& imp = menu_.rilievo().Impostazioni;
    // textEdited is emitted for the operator's typing and not for setText, so filling the fields
    // from the settings does not write back. The text is stored as typed, even half a number or
    // nothing; it is judged when a command reads it.
    auto collega = [this](QLineEdit* campo, std::string& testo) {
        connect(campo, &QLineEdit::textEdited, this, [&testo](const QString& t) { testo = TestoUtf8(t); });
    };
    collega(FotogrammaIniziale_TXT, imp.FotogrammaIniziale);
    collega(Soglia_SUP_TXT, imp.Soglia);
    collega(AltezMin_TXT, imp.AltezMin);
    collega(LargMin_TXT, imp.LargMin);
    collega(Soglia_Errore_TXT, imp.SogliaErrore);
    // k is captured by value, so each box keeps its own index after the loop has moved on.
    for (int k = 0; k < NumeroCriteri; ++k)
        connect(Criteri[k], &QCheckBox::toggled, this, [&imp, k](bool si) { imp.Criteri[k] = si; });
    connect(ePosizione, &QCheckBox::toggled, this, [&imp](bool si) { imp.ePosizione = si; });
    connect(InseguimentoATerra_CHK, &QCheckBox::toggled, this, [&imp](bool si) { imp.InseguimentoATerra = si; });
    collega(DistanzaUnione_TXT, imp.DistanzaUnione);
    // Also emitted when MostraImpostazioni selects an item, in which case the value just read from
    // the settings is written back. The controls are enabled again because the method decides
    // which settings count.
    connect(Tracciamento_CMB, &QComboBox::currentIndexChanged, this, [this, &imp] {
        imp.Tracciamento = TestoUtf8(Tracciamento_CMB->currentData().toString());
        AbilitaControlli();
    });
    // Only the operator's own choice asks for a rebuild, not a survey opened with the method.
    connect(Tracciamento_CMB, &QComboBox::activated, this, [this] {
        if (const std::string avviso = DaRicostruirePerIlMetodo(menu_.rilievo()); !avviso.empty())
            menu_.dialoghi().Messaggio(QTesto(avviso));
    });
    connect(Raggruppamento_CMB, &QComboBox::currentIndexChanged, this, [this, &imp] {
        imp.Gruppi = static_cast<Raggruppamento>(Raggruppamento_CMB->currentData().toInt());
        AbilitaControlli();
    });

    connect(Avanti_IMG, &BottoneImmagine::clicked, this, &TElaborazione::Avanti_IMGClick);
    connect(Indietro_IMG, &BottoneImmagine::clicked, this, &TElaborazione::Indietro_IMGClick);
    connect(ImpostaDati_IMG, &BottoneImmagine::clicked, this, &TElaborazione::ImpostaDati_IMGClick);
    connect(MemorizzaVeicoli_IMG, &BottoneImmagine::clicked, this, &TElaborazione::MemorizzaVeicoli_IMGClick);
    connect(RegolaSoglia_IMG, &BottoneImmagine::clicked, this, &TElaborazione::RegolaSoglia_IMGClick);
    connect(MostraPrecedente_IMG, &BottoneImmagine::clicked, this, &TElaborazione::MostraPrecedente_IMGClick);
    connect(VisionaFotogrammi_IMG, &BottoneImmagine::clicked, this, &TElaborazione::VisionaFotogrammi_IMGClick);
    connect(MostraRisultati_IMG, &BottoneImmagine::clicked, this, &TElaborazione::MostraRisultati_IMGClick);
    connect(ElaboraFine_IMG, &BottoneImmagine::clicked, this, &TElaborazione::ElaboraFine_IMGClick);
    connect(PuntiDaControllare_IMG, &BottoneImmagine::clicked, this, &TElaborazione::PuntiDaControllare_IMGClick);
    connect(corsa_, &QTimer::timeout, this, &TElaborazione::PassoCorsa);
    connect(Contenitore, &VistaFotogramma::sovrapposizioneCliccata, this, &TElaborazione::VeicoliVirtualiClick);
    // Other mouse buttons are dropped here, so they cannot set a corner of a new vehicle.
    connect(Contenitore, &VistaFotogramma::clic, this, [this](QPoint pixel, Qt::MouseButton pulsante) {
        if (pulsante == Qt::LeftButton)
            Lucido_IMGClick(pixel);
    });
}

// Copies the settings into the controls, the opposite way to CollegaCampi. Check boxes and lists
// emit their change signals as they are set, so their handlers run during this call.
void TElaborazione::MostraImpostazioni()
{
    const ImpostazioniElaborazione& imp = menu_.rilievo().Impostazioni;
    NumeroAttualeTXT->setText(QTesto(imp.NumeroAttuale));
    FotogrammaIniziale_TXT->setText(QTesto(imp.FotogrammaIniziale));
    Soglia_SUP_TXT->setText(QTesto(imp.Soglia));
    AltezMin_TXT->setText(QTesto(imp.AltezMin));
    LargMin_TXT->setText(QTesto(imp.LargMin));
    Soglia_Errore_TXT->setText(QTesto(imp.SogliaErrore));
    DistanzaUnione_TXT->setText(QTesto(imp.DistanzaUnione));
    Tracciamento_CMB->setCurrentIndex(Tracciamento_CMB->findData(QTesto(imp.Tracciamento)));
    Raggruppamento_CMB->setCurrentIndex(Raggruppamento_CMB->findData(static_cast<int>(imp.Gruppi)));
    // Called directly as well, because a list that already stands on the right item emits no
    // change and its handler would not run.
    AbilitaControlli();
    const auto criteri = imp.Criteri;  // a toggled box writes back into imp.Criteri
    const bool posizione = imp.ePosizione;
    InseguimentoATerra_CHK->setChecked(imp.InseguimentoATerra);
    for (int k = 0; k < NumeroCriteri; ++k)
        Criteri[k]->setChecked(criteri[k]);
    ePosizione->setChecked(posizione);
    puntiDaControllare_->Mostra();
}

void TElaborazione::AbilitaControlli()
{
    // The predictive method has its own foreground and grouping: these would change nothing.
    const ImpostazioniElaborazione& imp = menu_.rilievo().Impostazioni;
    // True when the chosen method uses the threshold and the grouping. The ground tracking box is
    // enabled in exactly the opposite case.
    const bool criteri = MetodoLeggeSogliaERaggruppamento(menu_.rilievo());
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, Soglia_SUP_TXT, Raggruppamento_LAB, Raggruppamento_CMB})
        w->setEnabled(criteri);
    // The merge distance counts for contact grouping alone. With chain grouping the threshold and
    // the grouping list stay enabled and the distance is greyed; with a method that ignores
    // grouping, all of them are.
    const bool contatto = criteri && imp.Gruppi == Raggruppamento::Contatto;
    DistanzaUnione_LAB->setEnabled(contatto);
    DistanzaUnione_TXT->setEnabled(contatto);
    InseguimentoATerra_CHK->setEnabled(!criteri);
}

// Loads the background that InizializzaDati and the threshold window are given later, refreshes
// the settings and, if no step has left a frame in the state, shows a first one. With a frame
// already there it returns early, so the picture on show and its vehicles stay as they were.
void TElaborazione::Prepara()
{
    MediaIMG = CaricaSfondoRilievo(menu_.rilievo());
    MostraImpostazioni();
    const Rilievo& r = menu_.rilievo();
    if (!r.Stato.Fotogramma.vuota())
        return;
    // Before the data are initialised: the frame the steps will start from, read as they read
    // it (cropped and cleaned on disk, rectified when the survey is), never a raw one.
    const int primo = std::max(1, InteroOZero(r.Impostazioni.FotogrammaIniziale));
    try {
        Contenitore->RimuoviSovrapposizioni();
        Contenitore->Mostra(CaricaFotogrammaRilievo(r, primo));
    } catch (const std::exception&) {
        // A frame that cannot be read is reported by the step that needs it.
    }
}

// Answers the opening of a survey. Boxes and listing go first, since they belong to what was open
// before. The background and the frame are replaced only if the parameters were read, and the
// vehicles are drawn last, over the frame then on show.
void TElaborazione::Apertura(const EsitoApertura& esito)
{
    const Rilievo& r = menu_.rilievo();
    Contenitore->RimuoviSovrapposizioni();
    testo_TXT->clear();
    MostraImpostazioni();
    if (esito.ParametriLetti) {
        // Taken from the opened state here, while Prepara reads it with CaricaSfondoRilievo.
        MediaIMG = r.Stato.Sfondo;
        Contenitore->Mostra(r.Stato.Fotogramma);
        SvuotaAngoli();
        barra->setMaximum(InteroOZero(r.Generali.NumeroFotogrammi));
    }
    if (!r.Stato.VeicoliTrovati.empty())
        AggiornaVeicoli();
}

// ---- Shared display operations

void TElaborazione::AggiornaVeicoli()
{
    // Boxes live in two places, the clickable overlays and the drawing layer. Both must be
    // emptied, or a vehicle that was removed would keep its outline or go on answering clicks.
    Contenitore->RimuoviSovrapposizioni();
    Contenitore->lucido().Pulisci();
    DisegnaVeicoli();
    AggiornaElenco();
}

// Besides tidying the fields, this decides what the next click on the frame means: with P1 empty,
// Lucido_IMGClick takes it as the first corner again.
void TElaborazione::SvuotaAngoli()
{
    for (QLineEdit* c : {x1_TXT, y1_TXT, x2_TXT, y2_TXT})
        c->clear();
}

// Adds to what is on show and clears nothing, so callers first remove the old overlays, by
// MostraFotogramma or by AggiornaVeicoli.
void TElaborazione::DisegnaVeicoli()
{
    Lucido& lucido = Contenitore->lucido();
    lucido.Penna(Qt::red, 1);
    for (const RiquadroVeicolo& r : RiquadriVeicoli(menu_.rilievo())) {
        const QString numero = QTesto(r.Numero);
        // QRect takes a corner and a size, whereas Rettangolo below takes two opposite corners;
        // the box carries both forms. Unnumbered vehicles get an overlay too, so they can be
        // clicked although nothing is drawn for them.
        Contenitore->AggiungiSovrapposizione(QRect(r.Sinistra, r.Alto, r.Larghezza, r.Altezza), numero,
                                             static_cast<int>(r.Riga), r.Numerato);
        if (!r.Numerato)
            continue;
        lucido.Rettangolo(r.Sinistra, r.Alto, r.Destra, r.Basso);
        lucido.Testo(r.TestoX, r.TestoY, numero);
    }
}

void TElaborazione::AggiornaElenco()
{
    const std::vector<std::string> righe = ElencoVeicoli(menu_.rilievo());
    QStringList testo;
    testo.reserve(static_cast<qsizetype>(righe.size()));
    for (const std::string& r : righe)
        testo << QTesto(r);
    testo_TXT->setPlainText(testo.join(QLatin1Char('\n')));
    // One line of the listing is not a vehicle and is left out of the count: 6 lines show 5.
    NumeroVeicoliAttuali_TXT->setText(QTesto(TestoIntero(static_cast<long long>(righe.size()) - 1)));
}

// Shows the state's frame bare, with no boxes. Callers add the mask and the vehicles afterwards,
// in that order.
void TElaborazione::MostraFotogramma()
{
    const StatoElaborazione& stato = menu_.rilievo().Stato;
    Contenitore->RimuoviSovrapposizioni();
    Contenitore->Mostra(stato.Fotogramma);
    SvuotaAngoli();
    MostraNumero();
}

void TElaborazione::MostraNumero()
{
    const std::string& numero = menu_.rilievo().Impostazioni.NumeroAttuale;
    NumeroAttualeTXT->setText(QTesto(numero));
    // QProgressBar ignores a value beyond its maximum and would stay where it was. Frame 120 with
    // a maximum of 100 is therefore shown as 100, a full bar.
    barra->setValue(std::min(InteroOZero(numero), barra->maximum()));
}

// ---- Steps

void TElaborazione::Avanti_IMGClick()
{
    if (Occupato())
        return;
    Dialoghi& dialoghi = menu_.dialoghi();
    // The frame being left as the operator last saw it, corrections included; it goes to the
    // previous-step window only once the step has been done.
    const QImage lasciato = Contenitore->fotogramma();
    const QImage riquadri = Contenitore->lucido().immagine();
    EseguiComando(dialoghi, [&] {
        const EsitoPasso esito = PassoAvanti(menu_.rilievo());
        // A step that was not done leaves the screen and the previous-step window as they are; the
        // operator only gets the reason.
        if (!esito.Eseguito) {
            dialoghi.Messaggio(QTesto(esito.Messaggio));
            return;
        }
        if (fotoPrecedente_)
            fotoPrecedente_->Consegna(lasciato, riquadri);
        MostraPasso();
        // The step was done and this is just a notice, so it comes after the new frame is on show.
        if (!esito.Messaggio.empty())
            dialoghi.Messaggio(QTesto(esito.Messaggio));
    });
}

// Mirrors Avanti_IMGClick with two differences: the previous-step window receives nothing, and the
// mask follows what was on show instead of the MostraOperazioni box.
void TElaborazione::Indietro_IMGClick()
{
    if (Occupato())
        return;
    Dialoghi& dialoghi = menu_.dialoghi();
    // Asked before the step, since MostraFotogramma puts a new picture in the view and the answer
    // would no longer concern the old one.
    const bool maschera = Contenitore->mascheraVisibile();
    EseguiComando(dialoghi, [&] {
        const EsitoPasso esito = PassoIndietro(menu_.rilievo());
        if (!esito.Eseguito) {
            dialoghi.Messaggio(QTesto(esito.Messaggio));
            return;
        }
        MostraFotogramma();
        puntiDaControllare_->Aggiorna();
        // The mask on show stays as it was: the work matrices still hold it.
        if (maschera) {
            const StatoElaborazione& stato = menu_.rilievo().Stato;
            Contenitore->MostraMaschera(stato.MatriceDifferenza, stato.AltezzaFotogramma, stato.LarghezzaFotogramma);
        }
        DisegnaVeicoli();
        AggiornaElenco();
    });
}

// ---- Commands

void TElaborazione::ImpostaDati_IMGClick()
{
    if (Occupato())
        return;
    Dialoghi& dialoghi = menu_.dialoghi();
    EseguiComando(dialoghi, [&] {
        const EsitoInizializzazione esito = InizializzaDati(menu_.rilievo(), MediaIMG);
        puntiDaControllare_->Aggiorna();
        barra->setMaximum(esito.NumeroFotogrammi);
        // Read back from the settings, so the label shows the number the initialisation left
        // there.
        NumeroAttualeTXT->setText(QTesto(menu_.rilievo().Impostazioni.NumeroAttuale));
        dialoghi.Messaggio(QTesto(esito.Messaggio));
    });
}

// Stores the vehicles in one blocking call on the interface thread, with a waiting label over the
// frame. The survey's text is hidden before the call and shown again after MostraDati has
// refreshed it.
void TElaborazione::MemorizzaVeicoli_IMGClick()
{
    if (Occupato())
        return;
    Dialoghi& dialoghi = menu_.dialoghi();
    menu_.MostraTestoRilievo(false);
    attesa_TXT->move(Contenitore->geometry().topLeft() + QPoint(20, 20));
    attesa_TXT->show();
    attesa_TXT->raise();
    // Lets the waiting events run so that the label is really painted; during the blocking call
    // nothing would draw it.
    dialoghi.LasciaCorrereEventi();
    const std::string_view messaggio = ::MemorizzaVeicoli(menu_.rilievo());
    menu_.MostraDati();
    menu_.MostraTestoRilievo(true);
    attesa_TXT->hide();
    dialoghi.Beep();
    dialoghi.Messaggio(QTesto(messaggio));
}

void TElaborazione::RegolaSoglia_IMGClick()
{
    if (Occupato())
        return;
    if (!regolazioneSoglia_)
        return;
    const ImpostazioniElaborazione& imp = menu_.rilievo().Impostazioni;
    // The window gets the frame as it stands in the view, the background and the threshold text.
    // It opens only if this preparation succeeds, so it does not appear with the data of an
    // earlier call.
    const auto prepara = [&] {
        regolazioneSoglia_->Prepara(Contenitore->fotogramma(), MediaIMG, NumeroAnteprima(imp), imp.Soglia);
    };
    if (!EseguiComando(menu_.dialoghi(), prepara))
        return;
    menu_.dialoghi().MostraModale(*regolazioneSoglia_);
}

// No Occupato here nor in VisionaFotogrammi_IMGClick: these windows only show pictures and may be
// opened during a run.
void TElaborazione::MostraPrecedente_IMGClick()
{
    if (!fotoPrecedente_)
        return;
    fotoPrecedente_->show();
    fotoPrecedente_->raise();
}

void TElaborazione::VisionaFotogrammi_IMGClick()
{
    if (!vediFotogrammi_)
        return;
    vediFotogrammi_->Prepara(Contenitore->fotogramma(), menu_.rilievo().Impostazioni.NumeroAttuale);
    vediFotogrammi_->show();
    vediFotogrammi_->raise();
}

// The results screen is reached through a callback set from outside; while it is empty the button
// does nothing.
void TElaborazione::MostraRisultati_IMGClick()
{
    if (Occupato())
        return;
    if (mostraRisultati)
        mostraRisultati();
}

// ---- Vehicles by hand

void TElaborazione::VeicoliVirtualiClick(int riga)
{
    if (Occupato())
        return;
    const auto& sovrapposizioni = Contenitore->sovrapposizioni();
    if (riga < 0 || static_cast<size_t>(riga) >= sovrapposizioni.size() || !operazioniVeicolo)
        return;
    operazioniVeicolo(riga, sovrapposizioni[static_cast<size_t>(riga)]->toolTip());
}

// Builds a new vehicle's box from two clicks. With x1 and y1 both empty, the click fills P1 and
// ends there; otherwise it is P2 and the box is made. Clicks at (40, 60) and then (120, 90) pass
// on 40, 60, 120, 90. Until SvuotaAngoli empties the fields, each further click replaces P2 and
// makes the box again from the same P1.
void TElaborazione::Lucido_IMGClick(QPoint pixel)
{
    if (Occupato())
        return;
    const QString x = QString::number(pixel.x());
    const QString y = QString::number(pixel.y());
    if (x1_TXT->text().isEmpty() && y1_TXT->text().isEmpty()) {
        x1_TXT->setText(x);
        y1_TXT->setText(y);
        return;
    }
    x2_TXT->setText(x);
    y2_TXT->setText(y);
    EseguiComando(menu_.dialoghi(), [&] {
        // P1 is read from its fields, which the operator may have typed or corrected, while P2 is
        // the click itself. The reading sits inside EseguiComando because a typed text may not be
        // a number.
        const RiquadroDuePunti riquadro =
            RiquadroDaDuePunti(menu_.rilievo(), LeggiIntero(TestoUtf8(x1_TXT->text())),
                               LeggiIntero(TestoUtf8(y1_TXT->text())), pixel.x(), pixel.y(),
                               Contenitore->dimensione().height());
        if (nuovoVeicolo)
            nuovoVeicolo(riquadro);
    });
}

// ---- Keys of the listing

void TElaborazione::testo_TXTKeyDown(int tasto)
{
    switch (tasto) {
    case Qt::Key_F12:
        Avanti_IMGClick();
        break;
    case Qt::Key_F11:
        Indietro_IMGClick();
        break;
    case Qt::Key_F10:
        if (!Occupato() && emergenza)
            emergenza();
        break;
    case Qt::Key_F9:
        if (!Occupato() && eliminaTuttiTranne)
            eliminaTuttiTranne();
        break;
    default:
        break;
    }
}

bool TElaborazione::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (oggetto == testo_TXT && evento->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent*>(evento)->key();
        // These must be the keys that testo_TXTKeyDown handles. Returning true consumes them; any
        // other key goes on to the listing, for scrolling and copying.
        if (tasto == Qt::Key_F12 || tasto == Qt::Key_F11 || tasto == Qt::Key_F10 || tasto == Qt::Key_F9) {
            testo_TXTKeyDown(tasto);
            return true;
        }
    }
    return QDialog::eventFilter(oggetto, evento);
}

// ---- The run to the end

void TElaborazione::MostraPasso()
{
    MostraFotogramma();
    if (MostraOperazioni->isChecked()) {
        const StatoElaborazione& stato = menu_.rilievo().Stato;
        Contenitore->MostraMaschera(stato.MatriceDifferenza, stato.AltezzaFotogramma, stato.LarghezzaFotogramma);
    }
    DisegnaVeicoli();
    AggiornaElenco();
}

// More than a question: during a run it also writes the reminder and beeps. It belongs at the
// start of an operator's command; code that just needs to know reads inCorsa_, as PassoCorsa does.
bool TElaborazione::Occupato()
{
    if (!inCorsa_)
        return false;
    StatoCorsa_TXT->setText(menu_.inglese() ? QStringLiteral("Processing: Esc or \"Stop\" to stop it")
                                            : QStringLiteral("Elaborazione in corso: Esc o \"Ferma\" per fermarla"));
    menu_.dialoghi().Beep();
    return true;
}

// The same button starts and stops. Starting works out the last frame, sets up what lives for one
// run and hands over to the timer; it returns before the first frame is processed.
void TElaborazione::ElaboraFine_IMGClick()
{
    if (inCorsa_) {
        FermaCorsa(Lingua(menu_, "Fermata dall'operatore al fotogramma %1", "Stopped by the operator at frame %1")
                       .arg(QTesto(menu_.rilievo().Impostazioni.NumeroAttuale)));
        return;
    }
    const Rilievo& r = menu_.rilievo();
    // A separate flag, since EseguiComando's result says whether the check went through, not that
    // there is nothing left to do.
    bool giaArrivata = false;
    const auto fine = [&] {
        const int32_t ultimo = LeggiInteroCampo(r.Generali.NumeroFotogrammi, CampoNumeroFotogrammi);
        const std::string finoA = TestoUtf8(FinoA_TXT->text().trimmed());
        // An empty field means the survey's last frame, and a larger number is cut to it: 500
        // typed for a survey of 300 frames stops at 300.
        fineCorsa_ = finoA.empty() ? ultimo : std::min(LeggiIntero(finoA), ultimo);
        if (LeggiInteroCampo(r.Impostazioni.NumeroAttuale, CampoNumeroAttuale) >= fineCorsa_) {
            StatoCorsa_TXT->setText((menu_.inglese() ? QStringLiteral("Already at frame %1")
                                                     : QStringLiteral("Già al fotogramma %1"))
                                        .arg(fineCorsa_));
            giaArrivata = true;
        }
    };
    if (!EseguiComando(menu_.dialoghi(), fine) || giaArrivata)
        return;
    // The read-ahead serves one run: PassoDellaCorsa receives it at each step and FermaCorsa
    // destroys it.
    lettura_ = std::make_unique<LetturaAnticipata>();
    inCorsa_ = true;
    // The count and the stopwatch start together, because the speed is an average over the whole
    // run. ultimoDisegno_ is a second clock, used to space out the redraws.
    passiCorsa_ = 0;
    cronometro_.start();
    ultimoDisegno_.start();
    ElaboraFine_IMG->setDidascalia(Lingua(menu_, "Ferma", "Stop"));
    StatoCorsa_TXT->setText((menu_.inglese() ? QStringLiteral("Processing up to frame %1")
                                             : QStringLiteral("Elaborazione fino al fotogramma %1"))
                                .arg(fineCorsa_));
    corsa_->start();
}

// Every end of a run passes here: arrival, a point to check, a failure, the operator, the window
// being hidden. Calling it with no run on does nothing, so callers need not ask first.
void TElaborazione::FermaCorsa(const QString& perche)
{
    if (!inCorsa_)
        return;
    corsa_->stop();
    inCorsa_ = false;
    lettura_.reset();
    // Dropped so that the next run does not go on with the parameters kept for this one, which the
    // operator may change in between.
    parametriCorsa_.reset();
    ElaboraFine_IMG->setDidascalia(Lingua(menu_, "Elabora fino alla fine", "Process to the end"));
    StatoCorsa_TXT->setText(perche);
    // PassoCorsa skips most redraws, so the frame on show may lag behind the state. This brings
    // the picture, the boxes, the number and the listing up to the frame the run really stopped
    // at.
    MostraPasso();
}

// One timer beat: process a frame, then decide whether to stop, and redraw if enough time has
// passed. The tests run from the most pressing: failure, a point that calls for a stop, a step not
// done, the last frame reached.
void TElaborazione::PassoCorsa()
{
    if (!inCorsa_)
        return;
    Rilievo& r = menu_.rilievo();
    EsitoPassoCorsa corsa;
    // parametriCorsa_ is handed over at each step and emptied only by FermaCorsa, so parameters
    // put there can serve the whole run.
    const auto passo = [&] { corsa = PassoDellaCorsa(r, lettura_.get(), ParametriDellaCorsa(r, parametriCorsa_)); };
    const auto ferma = [&] {
        FermaCorsa(Lingua(menu_, "Fermata al fotogramma %1", "Stopped at frame %1").arg(QTesto(r.Impostazioni.NumeroAttuale)));
    };
    // The stop is passed along for a step that fails: with the timer left running, the same frame
    // would be tried again at once.
    if (!EseguiComando(menu_.dialoghi(), passo, ferma))
        return;
    const EsitoPassoControllato& esito = corsa.Controllato;
    // Points may be recorded without stopping the run, so their list is refreshed before the stops
    // are looked at.
    if (!esito.Punti.empty())
        puntiDaControllare_->Aggiorna();
    if (!corsa.Fermate.empty()) {
        // The message names the first stop. The number in brackets counts all the step's points
        // but one, including those that did not call for a stop: 3 points give "altri 2".
        const PuntoDaControllare& p = corsa.Fermate.front();
        QString perche = Lingua(menu_, "Fermata al fotogramma %1: veicolo %2, %3", "Stopped at frame %1: vehicle %2, %3")
                             .arg(p.Fotogramma)
                             .arg(p.Numero)
                             .arg(QTesto(NomeDelControllo(p)));
        if (esito.Punti.size() > 1)
            perche += Lingua(menu_, " (e altri %1 punti da controllare)", " (and %1 more points to check)").arg(esito.Punti.size() - 1);
        FermaCorsa(perche);
        return;
    }
    if (!esito.Passo.Eseguito) {
        FermaCorsa(QTesto(esito.Passo.Messaggio));
        return;
    }
    if (!esito.Passo.Messaggio.empty())
        StatoCorsa_TXT->setText(QTesto(esito.Passo.Messaggio));  // a notice of the method, not a stop
    // Counted only after the checks above, so a step that stopped the run or was not done does not
    // enter the speed.
    ++passiCorsa_;
    const int32_t attuale = esito.Passo.Fotogramma;
    if (attuale >= fineCorsa_) {
        FermaCorsa(QStringLiteral("Arrivata al fotogramma %1").arg(attuale));
        return;
    }
    // Drawing a frame costs more than a step at full HD: at most 25 a second. The number and
    // the bar go with it: repainting them at every step cost a small frame's step a tenth more.
    if (ultimoDisegno_.elapsed() < 40)
        return;
    ultimoDisegno_.restart();
    MostraPasso();
    // The floor of a millisecond avoids dividing by zero when the clock still reads 0.
    const double secondi = std::max(cronometro_.elapsed() / 1000.0, 1e-3);
    const double velocita = passiCorsa_ / secondi;
    // Frames left divided by the average speed: 250 steps in 10 s make 25 a second, and 1625
    // frames left then take 65 s. That is written 1:05, the seconds padded to two digits.
    const auto resto = static_cast<long long>((fineCorsa_ - attuale) / std::max(velocita, 1e-9));
    Velocita_TXT->setText(QStringLiteral("%1 fotogrammi/s, %2:%3 al termine")
                              .arg(QTesto(TestoReale(std::round(velocita * 10) / 10)))
                              .arg(resto / 60)
                              .arg(resto % 60, 2, 10, QLatin1Char('0')));
}

void TElaborazione::PuntiDaControllare_IMGClick()
{
    puntiDaControllare_->show();
    puntiDaControllare_->raise();
}

// Called by the list of points, through the lambda given in the constructor. It opens the frames
// window on that point and leaves this screen's frame and the survey alone, so it can be used
// during a run.
void TElaborazione::MostraPuntoDaControllare(const PuntoDaControllare& punto)
{
    if (!vediFotogrammi_)
        return;
    vediFotogrammi_->MostraPunto(punto);
    vediFotogrammi_->show();
    vediFotogrammi_->raise();
}

void TElaborazione::keyPressEvent(QKeyEvent* evento)
{
    // During a run Esc is consumed here and only stops it. Passed on, it would make QDialog close
    // the screen, which is what it does when no run is on.
    if (inCorsa_ && evento->key() == Qt::Key_Escape) {
        FermaCorsa(QStringLiteral("Fermata con Esc al fotogramma %1")
                       .arg(QTesto(menu_.rilievo().Impostazioni.NumeroAttuale)));
        evento->accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void TElaborazione::hideEvent(QHideEvent* evento)
{
    // The timer would go on firing with the window hidden and process frames unseen. Without a run
    // this call changes nothing.
    FermaCorsa(QStringLiteral("Fermata alla chiusura della schermata"));
    QDialog::hideEvent(evento);
}
