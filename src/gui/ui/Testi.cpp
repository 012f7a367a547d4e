/*
 * Converts text between UTF-8 strings and QString, and sends paths through the same two functions,
 * so that each conversion uses one encoding.
 */
#include "gui/ui/Testi.h"

#include "base/Codifica.h"

QString QTesto(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string TestoUtf8(const QString& testo)
{
    return testo.toUtf8().toStdString();
}

QString QPercorso(const std::filesystem::path& percorso)
{
    return QTesto(TestoDaPercorso(percorso));
}

std::filesystem::path PercorsoDaQ(const QString& testo)
{
    return PercorsoDaTesto(TestoUtf8(testo));
}
