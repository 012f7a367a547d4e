/*
 * Turns the screens' requests for messages, questions, file names and modal windows into Qt
 * dialogs. Message boxes and questions go through Scatola, which returns the index of the pressed
 * button for the caller to translate into an answer. Opening and saving share EseguiDialogoFile,
 * which repeats until a file is accepted or the operator cancels. EseguiComando stands around the
 * screens' handlers and turns a thrown Errore into an error message.
 */
#include "gui/ui/Dialoghi.h"

#include "base/Errore.h"
#include "gui/ui/Testi.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QTranslator>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <vector>

namespace {

// The file kinds the screens offer, in English: the dialog's type box is read as much as its buttons.
QString TipoInInglese(const QString& tipo)
{
    static const std::pair<const char*, const char*> tipi[] = {
        {"Rilievo Varnelo", "Varnelo survey"},
        {"Documento PDF", "PDF document"},
        {"Cartella di lavoro Excel", "Excel workbook"},
        {"Immagine PNG", "PNG image"},
        {"immagine PNG", "PNG image"},
        {"Tabella CSV", "CSV table"},
        {"Testo CSV", "CSV text"},
        {"Fotogrammi JPEG", "JPEG frames"},
        {"Fotogramma Pulitore Bitmap", "Cleaning frame bitmap"},
        {"Tutti i file", "All files"},
    };
    // The match is exact, capitals included, which is why the PNG kind is listed in two spellings.
    // A kind that is not in the table keeps its own name.
    for (const auto& [italiano, inglese] : tipi)
        if (tipo == QString::fromUtf8(italiano))
            return QString::fromUtf8(inglese);
    return tipo;
}

}  // namespace

QString FiltroQt(const QString& filtro, bool inglese)
{
    const QStringList parti = filtro.split(QLatin1Char('|'));
    QStringList voci;
    // Descriptions and patterns alternate, so the loop takes two parts at a time; a last
    // description without a pattern is dropped. In English, "Immagine PNG|*.png|Tutti i file|*.*"
    // becomes "PNG image (*.png);;All files (*.*)". Several patterns separated by semicolons are
    // rewritten with spaces, as Qt expects them.
    for (qsizetype i = 0; i + 1 < parti.size(); i += 2)
        voci << (inglese ? TipoInInglese(parti[i]) : parti[i]) + QStringLiteral(" (") +
                    QString(parti[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) + QLatin1Char(')');
    return voci.join(QStringLiteral(";;"));
}

namespace {

QString Suffisso(const QString& estensione)
{
    QString s = estensione;
    // Leading stars and dots go in whatever order they come: "*.vrn" and ".vrn" both give "vrn",
    // and "vrn" stays as it is. "*.*" leaves nothing, which means no default suffix.
    while (s.startsWith(QLatin1Char('*')) || s.startsWith(QLatin1Char('.')))
        s.remove(0, 1);
    return s;
}

// Qt's own dialog, so that its captions can follow the program's language (a platform
// dialog speaks the desktop's, and Qt ships no Italian of its own here).
std::optional<std::filesystem::path> EseguiDialogoFile(QWidget* genitore, const DialogoFile& d, bool salva,
                                                       bool inglese)
{
    // In Italian, Qt's own Italian for the rest of the dialog (columns, menus, tool tips) where
    // the system has it (qt6-translations-l10n); only while the dialog is open.
    QTranslator italiano;
    // The conditions run in order: in English nothing is loaded, and only a file that loaded is
    // installed. The result records whether there is a translator to remove later.
    const bool tradotto = !inglese && italiano.load(QStringLiteral("qtbase_it"),
                                                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
                          QCoreApplication::installTranslator(&italiano);
    // Removes the translator on every way out of the function, exceptions included. It is declared
    // after the translator and before the dialog, so the dialog is destroyed first, then the
    // translator is removed, and only then does the translator itself go.
    struct Togli {
        QTranslator& t;
        bool attivo;
        ~Togli()
        {
            if (attivo)
                QCoreApplication::removeTranslator(&t);
        }
    } togli{italiano, tradotto};
    QFileDialog dialogo(genitore, d.Titolo, d.Cartella.isEmpty() ? QDir::homePath() : d.Cartella,
                        FiltroQt(d.Filtro, inglese));
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setAcceptMode(salva ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialogo.setFileMode(salva ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialogo.setDefaultSuffix(Suffisso(d.Estensione));
    // The overwrite question is asked below, in the program's language.
    dialogo.setOption(QFileDialog::DontConfirmOverwrite);
    if (!inglese) {
        dialogo.setLabelText(QFileDialog::LookIn, QStringLiteral("Cerca in:"));
        dialogo.setLabelText(QFileDialog::FileName, QStringLiteral("Nome del file:"));
        dialogo.setLabelText(QFileDialog::FileType, QStringLiteral("Tipo di file:"));
        dialogo.setLabelText(QFileDialog::Accept, salva ? QStringLiteral("Salva") : QStringLiteral("Apri"));
        dialogo.setLabelText(QFileDialog::Reject, QStringLiteral("Annulla"));
    }
    if (!d.NomeProposto.isEmpty())
        dialogo.selectFile(d.NomeProposto);
    while (true) {
        // Each turn runs the same dialog object again, so after a refused overwrite the operator
        // is back in it and can choose another name.
        if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
            return std::nullopt;
        // The names come back with the default suffix already added: "prova" typed with the suffix
        // "vrn" is returned as "prova.vrn". The check for an existing file below therefore looks
        // at the name that will be used.
        const QString scelto = dialogo.selectedFiles().front();
        if (!salva || !d.ConfermaSovrascrittura || !QFileInfo::exists(scelto))
            return PercorsoDaQ(scelto);
        const QString nome = QFileInfo(scelto).fileName();
        QMessageBox domanda(QMessageBox::Question, inglese ? QStringLiteral("Confirm") : TitoloConferma,
                            inglese ? QStringLiteral("\"%1\" already exists. Replace it?").arg(nome)
                                    : QStringLiteral("Il file \"%1\" esiste già. Sostituirlo?").arg(nome),
                            QMessageBox::NoButton, &dialogo);
        QAbstractButton* si =
            domanda.addButton(inglese ? QStringLiteral("Yes") : QStringLiteral("Sì"), QMessageBox::YesRole);
        QAbstractButton* no = domanda.addButton(QStringLiteral("No"), QMessageBox::NoRole);
        // "No" is both the default and the escape button, so Enter, Esc or closing the box never
        // replaces the file; the loop then goes round again.
        domanda.setDefaultButton(static_cast<QPushButton*>(no));
        domanda.setEscapeButton(no);
        domanda.exec();
        if (domanda.clickedButton() == si)
            return PercorsoDaQ(scelto);
    }
}

}  // namespace

bool EseguiComando(Dialoghi& dialoghi, const std::function<void()>& corpo, const std::function<void()>& rifiuto)
{
    try {
        corpo();
        return true;
    } catch (const Errore& e) {
        // The error box blocks until it is answered, so the screen is put back first and does not
        // show a half-done state behind it. Only Errore is caught: other exceptions pass through
        // to the caller. An empty rifiuto must be tested for, since calling an empty std::function
        // throws.
        if (rifiuto)
            rifiuto();
        dialoghi.MessaggioErrore(QTesto(e.what()));
        return false;
    }
}

QWidget* DialoghiQt::finestra() const
{
    // With no parent set, the box stands over whichever window is active; if there is none, it has
    // no parent at all.
    return genitore_ ? genitore_ : QApplication::activeWindow();
}

int DialoghiQt::Scatola(QMessageBox::Icon icona, const QString& titolo, const QString& testo,
                        const QStringList& bottoni)
{
    QMessageBox scatola(icona, titolo, testo, QMessageBox::NoButton, finestra());
    // Wide enough for the whole title: a short message made a box that cut it.
    scatola.setStyleSheet(QStringLiteral("QLabel { min-width: %1px; }")
                              .arg(scatola.fontMetrics().horizontalAdvance(titolo) + 120));
    std::vector<QAbstractButton*> premibili;
    // The order of the captions carries meaning: the first button gets the Yes role and the rest
    // the No role. The role is worked out before the button is added, so the list is still empty
    // for the first one.
    for (const QString& b : bottoni)
        premibili.push_back(scatola.addButton(b, premibili.empty() ? QMessageBox::YesRole : QMessageBox::NoRole));
    // The last button answers for Enter at the start, for Esc and for closing the box, so callers
    // put the most cautious choice last. The list of captions must not be empty, or back() has
    // nothing to return.
    scatola.setDefaultButton(static_cast<QPushButton*>(premibili.back()));
    scatola.setEscapeButton(premibili.back());
    scatola.exec();
    const auto premuto = std::find(premibili.begin(), premibili.end(), scatola.clickedButton());
    // The index follows the order of the captions, not the places the platform gives the buttons:
    // with "Sì" and "No", "Sì" gives 0 and "No" gives 1.
    return premuto == premibili.end() ? -1 : static_cast<int>(premuto - premibili.begin());
}

void DialoghiQt::Messaggio(const QString& testo)
{
    Scatola(QMessageBox::Information, QApplication::applicationName(), testo, {QStringLiteral("OK")});
}

void DialoghiQt::MessaggioErrore(const QString& testo)
{
    Scatola(QMessageBox::Critical, QApplication::applicationName(), testo, {QStringLiteral("OK")});
}

bool DialoghiQt::ConfermaUscita()
{
    const QString titolo = inglese_ ? QStringLiteral("Confirm") : TitoloConferma;
    const QStringList bottoni = inglese_ ? QStringList{QStringLiteral("Yes"), QStringLiteral("No")}
                                         : QStringList{QStringLiteral("Sì"), QStringLiteral("No")};
    return Scatola(QMessageBox::Question, titolo, TestoUscita, bottoni) == 0;
}

Risposta DialoghiQt::Domanda(const QString& testo, const QString& si, const QString& no)
{
    const QString titolo = inglese_ ? QStringLiteral("Confirm") : TitoloConferma;
    // Only the first two captions can be replaced by the caller. Cancel is added last, which makes
    // it the default and escape button in Scatola.
    const QStringList bottoni = {si.isEmpty() ? (inglese_ ? QStringLiteral("Yes") : QStringLiteral("Sì")) : si,
                                 no.isEmpty() ? QStringLiteral("No") : no,
                                 inglese_ ? QStringLiteral("Cancel") : QStringLiteral("Annulla")};
    switch (Scatola(QMessageBox::Question, titolo, testo, bottoni)) {
    case 0:
        return Risposta::Si;
    case 1:
        return Risposta::No;
    // Covers index 2, the cancel button, and also -1, so an unclear outcome counts as a cancel and
    // not as a No.
    default:
        return Risposta::Annulla;
    }
}

std::optional<std::filesystem::path> DialoghiQt::ApriFile(const DialogoFile& dialogo)
{
    return EseguiDialogoFile(finestra(), dialogo, false, inglese_);
}

std::optional<std::filesystem::path> DialoghiQt::SalvaFile(const DialogoFile& dialogo)
{
    return EseguiDialogoFile(finestra(), dialogo, true, inglese_);
}

void DialoghiQt::MostraModale(QDialog& schermata)
{
    // Sized before exec, which shows the screen and returns only when it is closed.
    Massimizza(schermata);
    schermata.exec();
}

void DialoghiQt::MostraDialogo(QDialog& dialogo)
{
    dialogo.exec();
}

void Massimizza(QWidget& finestra)
{
    // The whole work area first: without a window manager a maximise request does nothing.
    if (const QScreen* schermo = finestra.screen())
        finestra.setGeometry(schermo->availableGeometry());
    // The flag is added to the window's present state, so other state flags are kept.
    finestra.setWindowState(finestra.windowState() | Qt::WindowMaximized);
}

void DialoghiQt::Beep()
{
    QApplication::beep();
}

void DialoghiQt::CopiaNegliAppunti(const QString& testo)
{
    QApplication::clipboard()->setText(testo);
}

void DialoghiQt::LasciaCorrereEventi()
{
    // Input events are held back, not lost: they are delivered once events run normally again. A
    // click therefore cannot start a second command in the middle of a long loop, but painting and
    // timers go on.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
