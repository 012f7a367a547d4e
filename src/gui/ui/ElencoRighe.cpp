#include "gui/ui/ElencoRighe.h"

#include "gui/ui/Testi.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QSignalBlocker>

std::vector<std::string> RigheDaTesto(const QString& testo)
{
    std::vector<std::string> righe;
    if (testo.isEmpty())
        return righe;
    QStringList parti = testo.split(QLatin1Char('\n'));
    if (parti.size() > 1 && parti.back().isEmpty())
        parti.removeLast();
    for (const QString& r : parti)
        righe.push_back(TestoUtf8(r));
    return righe;
}

QString TestoDaRighe(const std::vector<std::string>& righe)
{
    QStringList parti;
    for (const std::string& r : righe)
        parti << QTesto(r);
    return parti.join(QLatin1Char('\n'));
}

void CollegaElenco(QPlainTextEdit* casella, std::vector<std::string>& elenco)
{
    QObject::connect(casella, &QPlainTextEdit::textChanged, casella,
                     [casella, &elenco] { elenco = RigheDaTesto(casella->toPlainText()); });
}

void MostraElenco(QPlainTextEdit* casella, const std::vector<std::string>& elenco)
{
    const QSignalBlocker blocco(casella);
    casella->setPlainText(TestoDaRighe(elenco));
}

void AggiungiRighe(QPlainTextEdit* casella, const std::vector<std::string>& righe)
{
    // Into an empty box the lines go as they are, so a leading empty line is kept.
    const QString testo = TestoDaRighe(righe);
    if (casella->document()->isEmpty())
        casella->setPlainText(testo);
    else
        casella->appendPlainText(testo);
    // The new lines are what the operator asked for: bring them into view.
    casella->moveCursor(QTextCursor::End);
    casella->ensureCursorVisible();
}
