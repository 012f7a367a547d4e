/*
 * Stands in for the user: each call is logged before its answer is looked up, so a question with
 * no scripted answer still leaves a trace. File dialogs go to their own log and do not appear in
 * testi().
 */
#include "DialoghiCopione.h"

#include <QCoreApplication>
#include <QDialog>

std::vector<QString> DialoghiCopione::testi() const
{
    std::vector<QString> t;
    for (const Mostrato& m : mostrati)
        t.push_back(m.testo);
    return t;
}

void DialoghiCopione::Messaggio(const QString& testo)
{
    mostrati.push_back({Mostrato::Avviso, testo});
}

void DialoghiCopione::MessaggioErrore(const QString& testo)
{
    mostrati.push_back({Mostrato::Errore, testo});
}

bool DialoghiCopione::ConfermaUscita()
{
    mostrati.push_back({Mostrato::Domanda, TestoUscita});
    if (risposteUscita.empty())
        return false;
    const bool si = risposteUscita.front();
    risposteUscita.pop_front();
    return si;
}

Risposta DialoghiCopione::Domanda(const QString& testo, const QString& si, const QString& no)
{
    mostrati.push_back({Mostrato::Domanda, testo});
    // ConfermaUscita adds no captions, so positions here can differ from those of the questions in
    // mostrati.
    bottoniDomanda.push_back({si, no});
    if (risposteDomanda.empty())
        return Risposta::Annulla;
    const Risposta r = risposteDomanda.front();
    risposteDomanda.pop_front();
    return r;
}

std::optional<std::filesystem::path> DialoghiCopione::ApriFile(const DialogoFile& dialogo)
{
    dialoghiFile.push_back(dialogo);
    if (fileDaAprire.empty())
        return std::nullopt;
    // A queued entry may itself be nullopt, which cancels this one dialog and leaves the next path
    // for a later call.
    auto file = fileDaAprire.front();
    fileDaAprire.pop_front();
    return file;
}

std::optional<std::filesystem::path> DialoghiCopione::SalvaFile(const DialogoFile& dialogo)
{
    dialoghiFile.push_back(dialogo);
    if (fileDaSalvare.empty())
        return std::nullopt;
    auto file = fileDaSalvare.front();
    fileDaSalvare.pop_front();
    return file;
}

void DialoghiCopione::MostraModale(QDialog& schermata)
{
    // Keeps a bare pointer, valid only while the caller's screen lives. show() returns at once, so
    // the caller goes on with the screen still open.
    schermateModali.push_back(&schermata);
    schermata.show();
}

void DialoghiCopione::MostraDialogo(QDialog& dialogo)
{
    dialoghiModali.push_back(&dialogo);
    dialogo.show();
}

void DialoghiCopione::LasciaCorrereEventi()
{
    ++eventi;
    // Key and mouse events stay queued for a later event loop pass.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
