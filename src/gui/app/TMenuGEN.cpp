/*
 * Builds and runs the main window of a frame-based survey program. One survey object, rilievo_, is
 * the shared state: edits in the fields go straight into it, and MostraDati copies it back to the
 * screen after a command has changed it. Commands that would drop the open survey first pass
 * through LasciaRilievo, which may save it or stop the command. The step buttons prepare their
 * screen, show it modally and then refresh the menu. Two flag labels switch the captions between
 * Italian and English.
 */
#include "gui/app/TMenuGEN.h"

#include "gui/app/Decorazioni.h"
#include "gui/georef/TAreaScansione.h"
#include "gui/georef/TGeoreferenzia.h"
#include "gui/preparation/TCreaSfondo.h"
#include "gui/preparation/TImportaVideo.h"
#include "gui/preparation/TRitaglioFotogrammi.h"
#include "gui/tracking/TElaborazione.h"
#include "gui/ui/Aspetto.h"
#include "gui/ui/BottoneImmagine.h"
#include "gui/ui/Testi.h"
#include "rilievo/GeorefRilievo.h"
#include "rilievo/NuovoRilievo.h"
#include "rilievo/Passi.h"
#include "rilievo/Salvataggio.h"
#include "rilievo/VideoRilievo.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QShortcut>

#include <algorithm>

namespace {

// The screen is drawn for 1024 x 768; only the survey text grows with the window.
constexpr int kSinistraCampi = 200, kSinistraValori = 360, kAltoCampi = 170, kPassoCampi = 34;
// The survey text starts at x = 640, right of the value fields, which end at 360 + 250 = 610.
constexpr int kSinistraTesto = 640, kMargine = 16;

// The menu places its labels by hand, at the size of their text.
QLabel* Etichetta(const QString& testo, QWidget* genitore, QColor colore, int punti = 9)
{
    QLabel* e = CreaEtichetta(testo, genitore, colore, punti);
    // No layout manages these labels, and some callers only move them, so the size has to be
    // fitted to the text here.
    e->adjustSize();
    return e;
}

// Converts the survey's std::string lines to Qt strings, keeping their order; MostraDati joins
// them with newlines for the text view.
QStringList Righe(const TestoRilievo& testo)
{
    QStringList righe;
    righe.reserve(static_cast<qsizetype>(testo.size()));
    for (const std::string& r : testo)
        righe << QTesto(r);
    return righe;
}

}  // namespace

// The order of the calls matters. CollegaCampi needs the widgets to exist, RegistraDidascalie
// reads the video button's caption while it is still Italian, and MostraDati fills the fields
// last, from a survey already wired to them.
TMenuGEN::TMenuGEN(Dialoghi& dialoghi, QWidget* genitore) : QWidget(genitore), dialoghi_(dialoghi)
{
    setWindowTitle(QStringLiteral("Orbimetra Varnelo"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setMinimumSize(1024, 768);
    AspettoSchermata(*this, std::nullopt, ColoreFondoMenu);
    CreaControlli();
    CollegaCampi();
    RegistraDidascalie();
    MostraDati();
}

// Places the controls at fixed pixel positions. The survey text is the exception: it gets its
// geometry in resizeEvent, because it grows with the window.
void TMenuGEN::CreaControlli()
{
    CartellaTXT = new QLineEdit(this);
    CartellaTXT->setReadOnly(true);
    CartellaTXT->setGeometry(kMargine, 8, 1024 - 2 * kMargine, 22);
    StileCampo(CartellaTXT);

    auto bottone = [this](const QString& testo, int x, int y, QColor colore = ColoreTestoBottone) {
        auto* b = new BottoneImmagine(testo, this, colore);
        b->move(x, y);
        return b;
    };
    NuovoRilievo_IMG = bottone("Inizializza nuovo rilievo", kMargine, 44);
    ApriRilievo_IMG = bottone("Apri rilievo", kMargine, 80);
    SalvaRilievo_IMG = bottone("Salva rilievo attuale", kMargine, 116);
    ImportaVideo_IMG = bottone("Importa video", kMargine, 152);
    Chiudi_IMG = bottone("Chiudi Varnelo", kMargine, 206, ColoreRossoChiudi);
    RitagliaFotogrammi_IMG = bottone("Ritaglio dei Fotogrammi", kMargine, 520);
    Georeferenziazione_IMG = bottone("Georeferenziazione", kMargine, 556);
    AreaDaScansire_IMG = bottone("Indica area da scansire", kMargine, 592);
    CercaSfondo_IMG = bottone("Costruisci sfondo", kMargine, 628);
    ElaboraFotogrammi_IMG = bottone("Scansiona fotogrammi", kMargine, 664);

    LogoVarnelo = new QLabel(this);
    // The leading :: is needed because the member LogoVarnelo hides the function of the same name
    // inside this class.
    LogoVarnelo->setPixmap(::LogoVarnelo(72));
    LogoVarnelo->setGeometry(kSinistraCampi, 40, 72, 72);
    varnelo_TXt = Etichetta("Varnelo", this, ColoreTestoBottone, 40);
    varnelo_TXt->move(kSinistraCampi + 84, 36);
    Label9 = Etichetta("Orbimetra Varnelo - Inseguitore di oggetti in movimento", this, ColoreGiallo, 11);
    Label9->move(kSinistraCampi, 124);

    // Fields sit on a grid of rows counted from 0: row 3 lies at y = 170 + 3 * 34 = 272. A label
    // and its field must be given the same row number to line up.
    auto campo = [this](int riga) {
        auto* c = new QLineEdit(this);
        c->setGeometry(kSinistraValori, kAltoCampi + riga * kPassoCampi, 250, 24);
        StileCampo(c);
        return c;
    };
    auto etichettaCampo = [&](const QString& testo, int riga) {
        QLabel* e = Etichetta(testo, this, ColoreEtichetta);
        // Replaces the size Etichetta fitted to the text with a fixed 160 x 20 box, which ends at
        // x = 360 where the fields begin. The 3 pixels lower the label towards the middle of the
        // 24 pixel field.
        e->setGeometry(kSinistraCampi, kAltoCampi + riga * kPassoCampi + 3, 160, 20);
        return e;
    };
    Luogo_LAB = etichettaCampo("Luogo", 0);
    luogoTXT = campo(0);
    Elaboratore_LAB = etichettaCampo("Elaboratore", 1);
    elaboratoreTXT = campo(1);
    data_LAB = etichettaCampo("data elaborazione", 2);
    dataTXT = campo(2);
    NumeroFotogrammi_LAB = etichettaCampo("Numero Fotogram.", 3);
    NumeroFotogrammiTXT = campo(3);
    intervallo_LAB = etichettaCampo("Intervallo [sec]", 4);
    intervalloTXT = campo(4);
    NomeFotogrammi_LAB = etichettaCampo("Nome Fotogrammi", 5);
    NomeFotogrammiTXT = campo(5);
    FotogrammiRaddrizzati_LAB = etichettaCampo("Fotogrammi Raddrizzati", 6);
    SI_TXT = new QRadioButton("SI", this);
    NO_TXT = new QRadioButton("NO", this);
    for (QRadioButton* r : {SI_TXT, NO_TXT}) {
        ColoraTesto(r, ColoreTestoBottone);
        r->setFont(FontVarnelo(9, true));
    }
    SI_TXT->setGeometry(kSinistraValori, kAltoCampi + 6 * kPassoCampi, 60, 24);
    NO_TXT->setGeometry(kSinistraValori + 70, kAltoCampi + 6 * kPassoCampi, 60, 24);
    auto* gruppo = new QButtonGroup(this);
    gruppo->addButton(SI_TXT);
    gruppo->addButton(NO_TXT);
    // One of the two is checked from the start, and the exclusive group keeps it so. The toggled
    // signal is not connected yet, so this does not write to the survey.
    NO_TXT->setChecked(true);
    ISOpixel_LAB = etichettaCampo("ISO pixel [mm]", 7);
    ISOpixel_TXT = campo(7);

    // Never shown: it only carries the survey's background value as text, and MostraDati replaces
    // the initial "no".
    FotogrammaSfondo_TXT = new QLabel("no", this);
    FotogrammaSfondo_TXT->hide();
    attesa_TXT = CreaEtichettaAttesa(this);
    attesa_TXT->move(kSinistraCampi, 460);

    LogoITA_IMG = new QLabel(this);
    LogoITA_IMG->setPixmap(BandieraItaliana(QSize(36, 24)));
    LogoITA_IMG->setGeometry(kSinistraCampi, 720, 36, 24);
    Image1 = new QLabel(this);
    Image1->setPixmap(BandieraInglese(QSize(36, 24)));
    Image1->setGeometry(kSinistraCampi + 46, 720, 36, 24);
    for (QLabel* bandiera : {LogoITA_IMG, Image1}) {
        bandiera->setCursor(Qt::PointingHandCursor);
        // A QLabel has no clicked signal, so the flags report their mouse events to eventFilter.
        bandiera->installEventFilter(this);
    }

    FileProgettoTXT = CreaElenco(this);
    FileProgettoTXT->setFrameShape(QFrame::NoFrame);
    // Shown, never typed into: one stray key would be saved into the survey.
    FileProgettoTXT->setReadOnly(true);
    // Must follow setReadOnly, which resets these flags itself. Keyboard selection is added so
    // that the text can also be selected without the mouse.
    FileProgettoTXT->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    // A hidden store for the English captions, one per line; Image1Click splits it again at the
    // newlines.
    Lingua_TXT = new QPlainTextEdit(this);
    Lingua_TXT->setPlainText(LineeLingua().join(QLatin1Char('\n')));
    Lingua_TXT->hide();
}

void TMenuGEN::CollegaCampi()
{
    // The handlers below keep references into rilievo_.Generali, not copies. Opening or creating a
    // survey must therefore refill this same object; moving the data to another one would leave
    // the fields writing to the old place.
    DatiGenerali& g = rilievo_.Generali;
    auto collega = [this](QLineEdit* campo, std::string& testo) {
        // textEdited fires for typing but not for setText, so MostraDati can fill the fields
        // without writing back into the survey it is reading.
        connect(campo, &QLineEdit::textEdited, this, [&testo](const QString& t) { testo = TestoUtf8(t); });
    };
    collega(luogoTXT, g.Luogo);
    collega(elaboratoreTXT, g.Elaboratore);
    collega(dataTXT, g.Data);
    collega(NumeroFotogrammiTXT, g.NumeroFotogrammi);
    collega(intervalloTXT, g.Intervallo);
    collega(NomeFotogrammiTXT, g.NomeFotogrammi);
    collega(ISOpixel_TXT, g.ISOpixel);
    // Unlike textEdited, toggled also fires when MostraDati sets the button, but it then stores
    // the value just read. Listening to SI_TXT is enough, as checking NO_TXT unchecks it and sends
    // false.
    connect(SI_TXT, &QRadioButton::toggled, this, [&g](bool si) { g.Raddrizzati = si; });

    connect(NuovoRilievo_IMG, &BottoneImmagine::clicked, this, &TMenuGEN::NuovoRilievo_IMGClick);
    connect(ApriRilievo_IMG, &BottoneImmagine::clicked, this, &TMenuGEN::ApriRilievo_IMGClick);
    connect(SalvaRilievo_IMG, &BottoneImmagine::clicked, this, &TMenuGEN::SalvaRilievo_IMGClick);
    connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this, &TMenuGEN::SalvaRilievo_IMGClick);
    connect(Chiudi_IMG, &BottoneImmagine::clicked, this, &TMenuGEN::Chiudi_IMGClick);
    connect(ImportaVideo_IMG, &BottoneImmagine::clicked, this, &TMenuGEN::ImportaVideo_IMGClick);
    connect(RitagliaFotogrammi_IMG, &BottoneImmagine::clicked, this, &TMenuGEN::RitagliaFotogrammi_IMGClick);
    connect(Georeferenziazione_IMG, &BottoneImmagine::clicked, this, &TMenuGEN::Georeferenziazione_IMGClick);
    connect(AreaDaScansire_IMG, &BottoneImmagine::clicked, this, &TMenuGEN::AreaDaScansire_IMGClick);
    connect(CercaSfondo_IMG, &BottoneImmagine::clicked, this, &TMenuGEN::CercaSfondo_IMGClick);
    connect(ElaboraFotogrammi_IMG, &BottoneImmagine::clicked, this, &TMenuGEN::ElaboraFotogrammi_IMGClick);
}

void TMenuGEN::RegistraDidascalie()
{
    int riga = 1;
    for (BottoneImmagine* b : {NuovoRilievo_IMG, ApriRilievo_IMG, SalvaRilievo_IMG, Chiudi_IMG, RitagliaFotogrammi_IMG,
                               Georeferenziazione_IMG, AreaDaScansire_IMG, CercaSfondo_IMG, ElaboraFotogrammi_IMG})
        didascalie_.Registra(riga++, b);
    for (QLabel* e : {Luogo_LAB, Elaboratore_LAB, data_LAB, NumeroFotogrammi_LAB, intervallo_LAB,
                      NomeFotogrammi_LAB, FotogrammiRaddrizzati_LAB, ISOpixel_LAB})
        didascalie_.Registra(riga++, e);
    // The video button has no line of its own, and putting it in the lists above would shift the
    // others. Its current caption is stored as the Italian text, so this must run before any
    // switch to English.
    didascalie_.RegistraFuoriLinee([b = ImportaVideo_IMG](const QString& t) { b->setDidascalia(t); },
                                   ImportaVideo_IMG->didascalia(), QStringLiteral("Import video"));
}

// Copies the survey to the screen and must follow any change made to it outside the fields,
// otherwise they go on showing the old values.
void TMenuGEN::MostraDati()
{
    const DatiGenerali& g = rilievo_.Generali;
    CartellaTXT->setText(QTesto(g.Cartella));
    luogoTXT->setText(QTesto(g.Luogo));
    elaboratoreTXT->setText(QTesto(g.Elaboratore));
    dataTXT->setText(QTesto(g.Data));
    NumeroFotogrammiTXT->setText(QTesto(g.NumeroFotogrammi));
    intervalloTXT->setText(QTesto(g.Intervallo));
    NomeFotogrammiTXT->setText(QTesto(g.NomeFotogrammi));
    ISOpixel_TXT->setText(QTesto(g.ISOpixel));
    (g.Raddrizzati ? SI_TXT : NO_TXT)->setChecked(true);
    FotogrammaSfondo_TXT->setText(QTesto(g.FotogrammaSfondo));
    FileProgettoTXT->setPlainText(Righe(rilievo_.Testo).join(QLatin1Char('\n')));
    FileProgettoTXT->document()->setModified(false);
}

void TMenuGEN::MostraTestoRilievo(bool visibile)
{
    FileProgettoTXT->setVisible(visibile);
}

// Adds a callback that ApriFileRilievo runs, in order of registration, with the result of an
// opening.
void TMenuGEN::RegistraProprietario(Proprietario proprietario)
{
    proprietari_.push_back(std::move(proprietario));
}

DialogoFile TMenuGEN::DialogoApri()
{
    DialogoFile d;
    d.Filtro = QStringLiteral("Rilievo Varnelo|*.vrn");
    d.Estensione = QStringLiteral("*.vrn");
    d.ConfermaSovrascrittura = false;
    return d;
}

DialogoFile TMenuGEN::DialogoSalva()
{
    DialogoFile d;
    d.Titolo = QStringLiteral("Cartella del Rilievo");
    d.Filtro = QStringLiteral("Rilievo Varnelo|*.vrn");
    d.NomeProposto = QStringLiteral("Rilievo");
    d.Estensione = QStringLiteral("*.vrn");
    return d;
}

// ---- Survey commands

DialogoFile TMenuGEN::NellaCartella(DialogoFile dialogo) const
{
    // The dialog arrives by value, so the folder of the open survey is set on a copy and the
    // caller's description stays as it was.
    dialogo.Cartella = QTesto(rilievo_.Generali.Cartella);
    return dialogo;
}

// Returns true when the caller may go on and replace or close the survey. With no unsaved changes
// nothing is asked. Si goes on only if Salva succeeds, so a cancelled file dialog also stops the
// caller; No goes on without saving; Annulla stops.
bool TMenuGEN::LasciaRilievo(const char* domanda, const QString& senzaSalvare)
{
    if (!ModificheNonSalvate(rilievo_))
        return true;
    switch (dialoghi_.Domanda(QTesto(domanda), TestoSalva(), senzaSalvare)) {
    case Risposta::Si:
        return Salva();
    case Risposta::No:
        return true;
    case Risposta::Annulla:
        break;
    }
    return false;
}

QString TMenuGEN::TestoSalva() const
{
    return inglese_ ? QStringLiteral("Save") : QStringLiteral("Salva");
}

QString TMenuGEN::TestoSenzaSalvare() const
{
    return inglese_ ? QStringLiteral("Go on without saving") : QStringLiteral("Prosegui senza salvare");
}

void TMenuGEN::NuovoRilievo_IMGClick()
{
    if (!LasciaRilievo(DomandaNuovoNonSalvato, TestoSenzaSalvare()))
        return;
    // Nothing in the survey has been touched yet, so cancelling this dialog leaves the open one as
    // it was.
    const auto file = dialoghi_.SalvaFile(NellaCartella(DialogoSalva()));
    if (!file) {
        dialoghi_.Messaggio(MessaggioDatiGeneraliMancanti);
        return;
    }
    EseguiComando(dialoghi_, [&] {
        ::NuovoRilievo(rilievo_, *file);
        MostraDati();
        dialoghi_.Messaggio(MessaggioCartellaInizializzata);
    });
}

void TMenuGEN::ApriRilievo_IMGClick()
{
    if (!LasciaRilievo(DomandaAperturaNonSalvata, TestoSenzaSalvare()))
        return;
    const auto file = dialoghi_.ApriFile(NellaCartella(DialogoApri()));
    if (file)
        ApriFileRilievo(*file);
}

void TMenuGEN::ApriFileRilievo(const std::filesystem::path& file)
{
    attesa_TXT->show();
    attesa_TXT->raise();
    FileProgettoTXT->hide();
    // Opening keeps this thread busy, so pending events are let through first to get the waiting
    // label painted.
    dialoghi_.LasciaCorrereEventi();
    const auto apri = [&] {
        const EsitoApertura esito = ::ApriRilievo(file, rilievo_);
        // The fields are refreshed before the registered owners run and before any message
        // appears, so the user reads the messages over the newly opened survey.
        MostraDati();
        for (const Proprietario& p : proprietari_)
            p(esito);
        if (esito.ScartiElevati)
            dialoghi_.Messaggio(MessaggioScartiElevati);
        if (!esito.ErroreCoefficienti.empty())
            dialoghi_.MessaggioErrore(QTesto(esito.ErroreCoefficienti));
        FileProgettoTXT->show();
        dialoghi_.Beep();
        attesa_TXT->hide();
        dialoghi_.Messaggio(QTesto(esito.Messaggio));
        if (!esito.AvvisoFotogrammi.empty())
            dialoghi_.Messaggio(QTesto(esito.AvvisoFotogrammi));
        // Declined, the survey stays open and its steps refuse with the same warning.
        if (!esito.AvvisoVideo.empty() &&
            dialoghi_.Domanda(QTesto(esito.AvvisoVideo + ".\n" + DomandaVideoCambiato)) == Risposta::Si) {
            ::AccettaVideo(rilievo_);
            MostraDati();
        }
    };
    // apri restores these two controls only near its end. This second callable does it for an
    // opening that breaks off earlier, so the waiting label does not stay up.
    EseguiComando(dialoghi_, apri, [this] {
        FileProgettoTXT->show();
        attesa_TXT->hide();
    });
}

void TMenuGEN::SalvaRilievo_IMGClick()
{
    Salva();
}

// Returns true only when the survey was saved; LasciaRilievo relies on this to decide whether the
// survey may be dropped. The vehicle question comes before the writing so that a Si gets the
// vehicles into the saved file, while No saves without them and Annulla saves nothing.
bool TMenuGEN::Salva()
{
    if (VeicoliNonMemorizzati(rilievo_)) {
        switch (dialoghi_.Domanda(QTesto(DomandaVeicoliNonMemorizzati))) {
        case Risposta::Si:
            ::MemorizzaVeicoli(rilievo_);
            MostraDati();
            break;
        case Risposta::No:
            break;
        case Risposta::Annulla:
            return false;
        }
    }
    // A survey that has its file is saved there; only one never saved asks for a name.
    std::optional<std::filesystem::path> file = rilievo_.File;
    // The optional starts out holding the survey's own path, possibly an empty one. Only an empty
    // path opens the dialog, whose result replaces the whole optional, so having no value
    // afterwards means the dialog was cancelled.
    if (file->empty())
        file = dialoghi_.SalvaFile(NellaCartella(DialogoSalva()));
    if (!file)
        return false;
    return EseguiComando(dialoghi_, [&] { SalvaRilievo(rilievo_, *file); });
}

// ---- Closing

void TMenuGEN::Chiudi_IMGClick()
{
    // Goes through closeEvent, so the button asks the same questions as any other way of closing
    // the window.
    close();
}

// Asks one question, never two: a plain confirmation when nothing is unsaved, otherwise the save
// question, whose answer also settles whether to quit.
bool TMenuGEN::FormClose()
{
    if (!ModificheNonSalvate(rilievo_))
        return dialoghi_.ConfermaUscita();
    return LasciaRilievo(DomandaUscitaNonSalvata,
                         inglese_ ? QStringLiteral("Quit without saving") : QStringLiteral("Esci senza salvare"));
}

void TMenuGEN::closeEvent(QCloseEvent* evento)
{
    if (FormClose())
        evento->accept();
    else
        evento->ignore();
}

void TMenuGEN::FormShow()
{
    // Qt's own number conversions (spin boxes, locale-aware texts) write a decimal comma
    // from now on; the survey's number texts use the core's conversions, which always do.
    QLocale italiano(QLocale::Italian, QLocale::Italy);
    // Without this option 1234.5 would be written 1.234,5; with it the text is 1234,5.
    italiano.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(italiano);
}

void TMenuGEN::showEvent(QShowEvent* evento)
{
    FormShow();
    QWidget::showEvent(evento);
}

// ---- Step launchers

void TMenuGEN::Lancia(QDialog* schermata, const std::function<void()>& prepara)
{
    // Preparation runs before the screen is shown, and a false result ends the launch here with no
    // window opened.
    if (!EseguiComando(dialoghi_, prepara))
        return;
    if (!schermata)
        return;
    dialoghi_.MostraModale(*schermata);
    // The step may have changed the survey while its screen was open, so the fields are read again
    // once it closes.
    MostraDati();
}

void TMenuGEN::RitagliaFotogrammi_IMGClick()
{
    // The pointer is tested inside the callable because Lancia runs the preparation before it
    // looks at the screen pointer itself.
    Lancia(schermate_.RitaglioFotogrammi, [this] {
        if (schermate_.RitaglioFotogrammi)
            schermate_.RitaglioFotogrammi->Prepara();
    });
}

void TMenuGEN::Georeferenziazione_IMGClick()
{
    Lancia(schermate_.Georeferenzia, [this] { schermate_.Georeferenzia->Prepara(); });
}

void TMenuGEN::AreaDaScansire_IMGClick()
{
    Lancia(schermate_.AreaScansione, [this] { schermate_.AreaScansione->Prepara(); });
}

void TMenuGEN::CercaSfondo_IMGClick()
{
    Lancia(schermate_.CreaSfondo, [this] {
        if (schermate_.CreaSfondo)
            schermate_.CreaSfondo->Prepara();
    });
}

void TMenuGEN::ElaboraFotogrammi_IMGClick()
{
    // The processing screen starts from the background file.
    Lancia(schermate_.Elaborazione, [this] {
        if (schermate_.Elaborazione)
            schermate_.Elaborazione->Prepara();
    });
}

void TMenuGEN::ImportaVideo_IMGClick()
{
    // Shown directly rather than through Lancia, as no preparation is run for it; with no dialog
    // set, the click does nothing.
    if (schermate_.ImportaVideo)
        dialoghi_.MostraModale(*schermate_.ImportaVideo);
}

// ---- English captions

void TMenuGEN::Image1Click()
{
    // The flag is read when a question is asked, so the button texts of later questions follow the
    // language chosen here.
    inglese_ = true;
    TraduciFinestre(*this, true);
    // Applied after TraduciFinestre, so a label known to both ends up with its line from
    // Lingua_TXT. The split keeps empty lines, which keeps the line numbers in step with those
    // registered.
    didascalie_.Applica(Lingua_TXT->toPlainText().split(QLatin1Char('\n')));
    dialoghi_.ImpostaInglese(true);
}

void TMenuGEN::LogoITA_IMGClick()
{
    inglese_ = false;
    TraduciFinestre(*this, false);
    didascalie_.Ripristina();
    dialoghi_.ImpostaInglese(false);
}

// Turns a mouse release on a flag into a click and returns true to consume it. Other events go on
// to the base class and reach the labels as usual.
bool TMenuGEN::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (oggetto == Image1 && evento->type() == QEvent::MouseButtonRelease) {
        Image1Click();
        return true;
    }
    if (oggetto == LogoITA_IMG && evento->type() == QEvent::MouseButtonRelease) {
        LogoITA_IMGClick();
        return true;
    }
    return QWidget::eventFilter(oggetto, evento);
}

// ---- Painting

void TMenuGEN::resizeEvent(QResizeEvent* evento)
{
    // The background is drawn once per size and kept, so repainting only has to copy it.
    sfondo_ = DisegnaSfondoMenu(size());
    CartellaTXT->setGeometry(kMargine, 8, std::max(1024, width()) - 2 * kMargine, 22);
    // The text takes the space left over: in a window 1280 wide it gets 1280 - 640 - 16 = 624
    // pixels. The lower bounds of 1024 and 768 keep the sizes positive even for a smaller window.
    FileProgettoTXT->setGeometry(kSinistraTesto, 40, std::max(1024, width()) - kSinistraTesto - kMargine,
                                 std::max(768, height()) - 40 - kMargine);
    QWidget::resizeEvent(evento);
}

void TMenuGEN::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Qt delivers a resize event before the first paint, so sfondo_ is already filled here.
    p.drawPixmap(0, 0, sfondo_);
}
