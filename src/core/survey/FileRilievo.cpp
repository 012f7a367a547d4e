#include "survey/FileRilievo.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/FileTesto.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace {

std::string NomeFile(const std::filesystem::path& file)
{
    return "\"" + TestoDaPercorso(file.filename()) + "\"";
}

[[noreturn]] void ErroreLettura(const std::filesystem::path& file, const std::string& motivo)
{
    throw Errore("Impossibile leggere il rilievo " + NomeFile(file) + (motivo.empty() ? "" : ": " + motivo));
}

[[noreturn]] void ErroreSalvataggio(const std::filesystem::path& file, const std::string& motivo)
{
    throw Errore("Impossibile salvare il rilievo " + NomeFile(file) + (motivo.empty() ? "" : ": " + motivo));
}

}  // namespace

TestoRilievo TestoRilievoDaByte(std::string_view byte)
{
    TestoRilievo righe;
    size_t inizio = 0;
    size_t i = 0;
    while (i < byte.size()) {
        const char c = byte[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        righe.push_back(Utf8DaWindows1252(byte.substr(inizio, i - inizio)));
        i += (c == '\r' && i + 1 < byte.size() && byte[i + 1] == '\n') ? 2 : 1;
        inizio = i;
    }
    if (inizio < byte.size())
        righe.push_back(Utf8DaWindows1252(byte.substr(inizio)));
    return righe;
}

std::string ByteDaTestoRilievo(const TestoRilievo& testo)
{
    std::string byte;
    for (const auto& riga : testo) {
        byte += Windows1252DaUtf8(riga);
        byte += "\r\n";
    }
    return byte;
}

TestoRilievo LeggiFileRilievo(const std::filesystem::path& file)
{
    std::error_code ec;
    const auto stato = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(stato))
        ErroreLettura(file, "il file non esiste");
    if (std::filesystem::is_directory(stato))
        ErroreLettura(file, "è una cartella");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        ErroreLettura(file, "");
    std::string byte((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        ErroreLettura(file, "");
    return TestoRilievoDaByte(byte);
}

void SalvaFileRilievo(const TestoRilievo& testo, const std::filesystem::path& file)
{
    std::error_code ec;
    const auto cartella = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    if (!std::filesystem::is_directory(cartella, ec))
        ErroreSalvataggio(file, "la cartella non esiste");
    if (std::filesystem::is_directory(file, ec))
        ErroreSalvataggio(file, "esiste una cartella con questo nome");

    if (const std::error_code causa = ScriviFileIntero(file, ByteDaTestoRilievo(testo)))
        ErroreSalvataggio(file, CausaScrittura(causa));
}

std::string CartellaDelRilievo(const std::filesystem::path& file)
{
    std::error_code ec;
    auto assoluto = std::filesystem::absolute(file, ec);
    if (ec)
        assoluto = file;
    std::string cartella = TestoDaPercorso(assoluto.parent_path());
    const char separatore = static_cast<char>(std::filesystem::path::preferred_separator);
    if (cartella.empty() || (cartella.back() != separatore && cartella.back() != '/'))
        cartella += separatore;
    return cartella;
}
