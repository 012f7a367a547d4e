/*
 * Collects the choices for bringing in a video and either writes its frames to a folder or links
 * the video itself, then copies the resulting count, interval and names into the survey's general
 * data. Writing frames runs inside the button's own handler, and its progress callback pumps
 * events so that the bar moves and Cancel can be clicked. Two flags coordinate this: inCorso_
 * marks a running import and locks the form, annullato_ records a wish to stop. The callback turns
 * that wish into an exception, which ends the import and is caught in the handler that started it.
 * The dialog is accepted only after a success.
 */
#include "gui/preparation/TImportaVideo.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "gui/app/ContestoSchermate.h"
#include "gui/ui/Aspetto.h"
#include "gui/ui/BottoneImmagine.h"
#include "gui/ui/Dialoghi.h"
#include "gui/ui/Testi.h"
#include "rilievo/ImportaVideoRilievo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QVBoxLayout>

#include <filesystem>

namespace {

// Thrown from the progress callback when the operator cancels: the import then removes the
// frames it wrote and lets it through.
struct Annullamento {};

}  // namespace

TImportaVideo::TImportaVideo(ContestoSchermate& menu) : QDialog(&menu.finestra()), menu_(menu)
{
    setWindowTitle(QStringLiteral("Importa video"));
    AspettoSchermata(*this, ColoreTestoBottone);

    Video_LAB = CreaEtichetta(QStringLiteral("Video"), this);
    Video_TXT = CreaCampo(QString(), this, 460);
    ScegliVideo_IMG = new BottoneImmagine(QStringLiteral("Scegli il video"), this);
    Cartella_LAB = CreaEtichetta(QStringLiteral("Cartella dei fotogrammi"), this);
    Cartella_TXT = CreaCampo(QString(), this, 460);
    ScegliCartella_IMG = new BottoneImmagine(QStringLiteral("Scegli la cartella"), this);
    NomeBase_LAB = CreaEtichetta(QStringLiteral("Nome Fotogrammi"), this);
    NomeBase_TXT = CreaCampo(QStringLiteral("cam"), this, 160);
    // The place is the one general datum a new survey cannot do without: the import offers it.
    Luogo_LAB = CreaEtichetta(QStringLiteral("Luogo"), this);
    // The field takes the survey's place as it is at construction; this class looks at the
    // survey's place again only when a video is chosen while the field is empty.
    Luogo_TXT = CreaCampo(QTesto(menu.rilievo().Generali.Luogo), this, 300);
    OgniQuanti_RAD = new QRadioButton(QStringLiteral("Un fotogramma ogni"), this);
    OgniQuanti_TXT = CreaCampo(QStringLiteral("1"), this, 70);
    Fotogrammi_LAB = CreaEtichetta(QStringLiteral("fotogrammi del video"), this);
    Intervallo_RAD = new QRadioButton(QStringLiteral("Un fotogramma ogni"), this);
    Intervallo_TXT = CreaCampo(QString(), this, 70);
    Secondi_LAB = CreaEtichetta(QStringLiteral("secondi"), this);
    Da_LAB = CreaEtichetta(QStringLiteral("Da [sec]"), this);
    Da_TXT = CreaCampo(QStringLiteral("0"), this, 70);
    A_LAB = CreaEtichetta(QStringLiteral("A [sec] (vuoto: fino alla fine)"), this);
    A_TXT = CreaCampo(QString(), this, 70);
    for (QRadioButton* r : {OgniQuanti_RAD, Intervallo_RAD}) {
        ColoraTesto(r, ColoreTestoBottone);
        r->setFont(FontVarnelo(9, true));
    }
    // The group makes the two ways of picking frames exclude each other, so Importa_IMGClick needs
    // to look at only one of them.
    auto* scelta = new QButtonGroup(this);
    scelta->addButton(OgniQuanti_RAD);
    scelta->addButton(Intervallo_RAD);
    OgniQuanti_RAD->setChecked(true);
    UsaVideo_CHK = new QCheckBox(QStringLiteral("Usa il video così com'è, senza scrivere immagini"), this);
    ColoraTesto(UsaVideo_CHK, ColoreTestoBottone);
    UsaVideo_CHK->setFont(FontVarnelo(9, true));
    barra = CreaBarra(this, 460);
    Importa_IMG = new BottoneImmagine(QStringLiteral("Importa"), this);
    Annulla_IMG = new BottoneImmagine(QStringLiteral("Annulla"), this, ColoreRossoChiudi);

    auto* griglia = new QGridLayout;
    griglia->setVerticalSpacing(12);
    griglia->addWidget(Video_LAB, 0, 0);
    griglia->addWidget(Video_TXT, 0, 1, 1, 3);
    griglia->addWidget(ScegliVideo_IMG, 0, 4);
    griglia->addWidget(Cartella_LAB, 1, 0);
    griglia->addWidget(Cartella_TXT, 1, 1, 1, 3);
    griglia->addWidget(ScegliCartella_IMG, 1, 4);
    griglia->addWidget(NomeBase_LAB, 2, 0);
    griglia->addWidget(NomeBase_TXT, 2, 1, 1, 3, Qt::AlignLeft);
    griglia->addWidget(Luogo_LAB, 3, 0);
    griglia->addWidget(Luogo_TXT, 3, 1, 1, 3, Qt::AlignLeft);
    griglia->addWidget(OgniQuanti_RAD, 4, 0);
    griglia->addWidget(OgniQuanti_TXT, 4, 1);
    griglia->addWidget(Fotogrammi_LAB, 4, 2, 1, 2);
    griglia->addWidget(Intervallo_RAD, 5, 0);
    griglia->addWidget(Intervallo_TXT, 5, 1);
    griglia->addWidget(Secondi_LAB, 5, 2, 1, 2);
    griglia->addWidget(Da_LAB, 6, 0);
    griglia->addWidget(Da_TXT, 6, 1);
    griglia->addWidget(A_LAB, 7, 0);
    griglia->addWidget(A_TXT, 7, 1);
    griglia->addWidget(UsaVideo_CHK, 8, 0, 1, 4);
    griglia->addWidget(barra, 9, 1, 1, 3);
    auto* comandi = new QHBoxLayout;
    comandi->addWidget(Importa_IMG);
    comandi->addSpacing(24);
    comandi->addWidget(Annulla_IMG);
    comandi->addStretch();
    griglia->addLayout(comandi, 10, 1, 1, 4);
    griglia->setColumnStretch(3, 1);
    // The form in the middle of the (maximised) window.
    auto* centro = new QHBoxLayout;
    centro->addStretch();
    centro->addLayout(griglia);
    centro->addStretch();
    auto* colonna = new QVBoxLayout(this);
    colonna->addStretch();
    colonna->addLayout(centro);
    colonna->addStretch(2);

    connect(ScegliVideo_IMG, &BottoneImmagine::clicked, this, &TImportaVideo::ScegliVideo_IMGClick);
    connect(ScegliCartella_IMG, &BottoneImmagine::clicked, this, &TImportaVideo::ScegliCartella_IMGClick);
    connect(Importa_IMG, &BottoneImmagine::clicked, this, &TImportaVideo::Importa_IMGClick);
    connect(Annulla_IMG, &BottoneImmagine::clicked, this, &TImportaVideo::Annulla_IMGClick);
    // Sets the idle state, with the form open and Cancel off. It has to come last because Abilita
    // touches nearly every control created above.
    Abilita(false);
}

// Switches the flag and the controls together, so that form and state cannot disagree. Cancel is
// the exact opposite of the rest: enabled only while an import runs. Every way out of an import
// has to come back here with false, or the form stays locked and reject keeps refusing to close.
void TImportaVideo::Abilita(bool inCorso)
{
    inCorso_ = inCorso;
    for (QWidget* w : std::initializer_list<QWidget*>{
             Video_TXT, Cartella_TXT, NomeBase_TXT, Luogo_TXT, OgniQuanti_TXT, Intervallo_TXT, Da_TXT, A_TXT, OgniQuanti_RAD,
             Intervallo_RAD, UsaVideo_CHK, ScegliVideo_IMG, ScegliCartella_IMG, Importa_IMG})
        w->setEnabled(!inCorso);
    Annulla_IMG->setEnabled(inCorso);
}

// Cancelling the file dialog changes nothing. Otherwise the video field is replaced, while folder
// and place are filled only when empty, so what is already typed there survives. Choosing
// "D:/giro/ponte.mp4" with both empty gives the folder "D:/giro/ponte" and, if the survey has no
// place, the place "ponte".
void TImportaVideo::ScegliVideo_IMGClick()
{
    DialogoFile d;
    d.Titolo = QStringLiteral("Scegli il video");
    d.Filtro = QStringLiteral("Video|*.mp4;*.mov;*.avi;*.mkv;*.mts;*.m2ts;*.m4v;*.mpg;*.mpeg;*.wmv;*.3gp|Tutti i file|*");
    d.ConfermaSovrascrittura = false;
    d.Cartella = QTesto(menu_.rilievo().Generali.Cartella);
    const auto video = menu_.dialoghi().ApriFile(d);
    if (!video)
        return;
    Video_TXT->setText(QPercorso(*video));
    // A folder named after the video, beside it, unless the operator chose one.
    if (Cartella_TXT->text().isEmpty())
        Cartella_TXT->setText(QPercorso(video->parent_path() / video->stem()));
    // The place the survey has, else the video's name.
    if (Luogo_TXT->text().isEmpty())
        Luogo_TXT->setText(menu_.rilievo().Generali.Luogo.empty() ? QPercorso(video->stem())
                                                                   : QTesto(menu_.rilievo().Generali.Luogo));
}

void TImportaVideo::ScegliCartella_IMGClick()
{
    // The save dialog names a frame file: its folder is the folder, its name the base name.
    DialogoFile d;
    d.Titolo = QStringLiteral("Cartella e nome dei fotogrammi");
    d.Filtro = QStringLiteral("Fotogrammi JPEG|*.jpg");
    d.NomeProposto = NomeBase_TXT->text();
    d.Estensione = QStringLiteral("*.jpg");
    // No file is written under the chosen name, so there is nothing to confirm overwriting; the
    // dialog serves only to obtain a path.
    d.ConfermaSovrascrittura = false;
    d.Cartella = Cartella_TXT->text();
    const auto file = menu_.dialoghi().SalvaFile(d);
    if (!file)
        return;
    // "D:/giro/cam.jpg" is split into the folder "D:/giro" and the base name "cam"; the extension
    // is dropped.
    Cartella_TXT->setText(QPercorso(file->parent_path()));
    NomeBase_TXT->setText(QPercorso(file->stem()));
}

// Both kinds of import end here: written frames pass the base name, a linked video passes the name
// returned by the linking. Numbers are stored as text, as the general data hold them. An empty
// place field leaves the survey's place alone instead of erasing it.
void TImportaVideo::CompilaDatiGenerali(long long numero, double intervallo, const std::string& nome,
                                        const std::filesystem::path& cartella)
{
    DatiGenerali& g = menu_.rilievo().Generali;
    g.NumeroFotogrammi = TestoIntero(numero);
    g.Intervallo = TestoReale(intervallo);
    g.NomeFotogrammi = nome;
    if (!Luogo_TXT->text().isEmpty())
        g.Luogo = TestoUtf8(Luogo_TXT->text());
    std::error_code ec;
    // The overload with an error code does not throw on a filesystem error; in that case the
    // folder is kept as it was given.
    const std::filesystem::path assoluta = std::filesystem::absolute(cartella, ec);
    // Appending an empty component makes the path end with a separator: "D:/giro/ponte" becomes
    // "D:/giro/ponte/".
    g.Cartella = TestoDaPercorso((ec ? cartella : assoluta) / "");
    menu_.MostraDati();
}

namespace {

// A warning after the notice, on a paragraph of its own.
QString Avviso(const std::string& avviso)
{
    return avviso.empty() ? QString() : QStringLiteral("\n\n") + QTesto(avviso);
}

}  // namespace

void TImportaVideo::Importa_IMGClick()
{
    // The progress callback runs the event loop inside this very method, so a second call could
    // arrive before the first has returned; it must not start another import.
    if (inCorso_)
        return;
    OpzioniImportaVideo o;
    o.Video = PercorsoDaQ(Video_TXT->text());
    o.Cartella = PercorsoDaQ(Cartella_TXT->text());
    o.NomeBase = TestoUtf8(NomeBase_TXT->text());
    // The texts of both options are passed on unparsed, whichever is selected; Scelta says which
    // one counts.
    o.Scelta = Intervallo_RAD->isChecked() ? SceltaFotogrammi::Intervallo : SceltaFotogrammi::OgniK;
    o.OgniQuanti = TestoUtf8(OgniQuanti_TXT->text());
    o.Intervallo = TestoUtf8(Intervallo_TXT->text());
    o.Da = TestoUtf8(Da_TXT->text());
    o.A = TestoUtf8(A_TXT->text());

    Dialoghi& dialoghi = menu_.dialoghi();
    if (UsaVideo_CHK->isChecked()) {
        // Linking uses only the video and the folder; frame step, time range and base name play no
        // part. It has no progress callback and never sets inCorso_, so it cannot be cancelled.
        // Since accept is the last step of the command, a refusal leaves the dialog open with its
        // fields intact.
        EseguiComando(dialoghi, [&] {
            const EsitoCollegaVideo esito = CollegaVideoInCartella(o.Video, o.Cartella);
            CompilaDatiGenerali(esito.Misure.NumeroFotogrammi, esito.Misure.Intervallo, esito.NomeFotogrammi,
                                o.Cartella);
            const DatiGenerali& g = menu_.rilievo().Generali;
            dialoghi.Messaggio(QStringLiteral("Video pronto: %1 fotogrammi letti da \"%2\", uno ogni %3 sec.\n"
                                              "Prosegui con \"Inizializza nuovo rilievo\".")
                                   .arg(QTesto(g.NumeroFotogrammi), QTesto(g.NomeFotogrammi), QTesto(g.Intervallo)) +
                               Avviso(AvvisoFrequenzaVideo(o.Video, esito.Misure.Intervallo,
                                                               esito.Misure.ScartoMassimo)));
            accept();
        });
        return;
    }
    // Cleared before each import, otherwise the flag left by an earlier cancel would stop the new
    // one at its first progress call.
    annullato_ = false;
    Abilita(true);
    barra->setValue(0);
    const auto importa = [&] {
        const EsitoImportaVideo esito = ImportaVideoInCartella(o, [&](int fatti, int totale) {
            // The maximum goes first because QProgressBar ignores a value outside its range: with
            // the default maximum of 100, frame 150 of 400 would not register.
            barra->setMaximum(totale);
            barra->setValue(fatti);
            dialoghi.LasciaCorrereEventi();
            // The Cancel button needs the operator's click: the window is modal, so the
            // input that runs here can only reach its own buttons, and the form is disabled.
            QCoreApplication::processEvents();
            // Tested after the events have run, so a click handled just above takes effect in this
            // same call. Throwing is how the callback tells the import to stop.
            if (annullato_)
                throw Annullamento{};
        });
        barra->setValue(barra->maximum());  // every frame written: the bar ends full
        // Unlocked before the notice and accept, so that from here on closing the window really
        // closes it.
        Abilita(false);
        CompilaDatiGenerali(esito.NumeroFotogrammi, esito.Intervallo, o.NomeBase, o.Cartella);
        const DatiGenerali& g = menu_.rilievo().Generali;
        dialoghi.Messaggio(QStringLiteral("Video importato: %1 fotogrammi \"%2 (n).jpg\", uno ogni %3 sec.\n"
                                          "Prosegui con \"Inizializza nuovo rilievo\".")
                               .arg(QTesto(g.NumeroFotogrammi), QTesto(g.NomeFotogrammi), QTesto(g.Intervallo)) +
                           Avviso(AvvisoFrequenzaVideo(o.Video, esito.Intervallo, esito.ScartoMassimo)));
        accept();
    };
    // The cancel is no Errore: it passes the refusal's box and ends here.
    try {
        // The import has three ways out, and each one unlocks the form: success inside the
        // command, a refusal through this last callback, a cancel in the catch below.
        EseguiComando(dialoghi, importa, [this] { Abilita(false); });
    } catch (const Annullamento&) {
        Abilita(false);
        barra->setValue(0);
        dialoghi.Messaggio(QStringLiteral("Importazione annullata: i fotogrammi scritti sono stati tolti"));
    }
}

// Only records the wish. The import notices it at its next progress call, so the work on the
// current frame is finished first.
void TImportaVideo::Annulla_IMGClick()
{
    if (inCorso_)
        annullato_ = true;
}

void TImportaVideo::reject()
{
    // Esc and the window's close button both arrive here through QDialog. During an import the
    // window stays open until the callback has thrown and the catch has unlocked the form; a
    // further close then goes to QDialog.
    if (inCorso_)
        annullato_ = true;
    else
        QDialog::reject();
}
