#include "survey/FileRilievo.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/FileTesto.h"
#include "base/TestoNumeri.h"

#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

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

// What no survey needs, so that a damaged or hostile file is refused before it takes memory:
// a vehicle row holds at most 17 numbers (a few hundred bytes), and the longest free text is a
// name or a place. A gigabyte is millions of vehicle rows.
constexpr size_t kMassimoByteRiga = 1u << 20;
constexpr uintmax_t kMassimoByteRilievo = 1ull << 30;
constexpr size_t kMassimoRighe = 10'000'000;

// Rounded up, so that a file just over the bound does not read as the bound.
std::string Megabyte(uintmax_t byte)
{
    return TestoIntero(static_cast<long long>((byte + (1u << 20) - 1) >> 20));
}

// Bytes into lines as TestoRilievoDaByte says, a block at a time. With a file it refuses,
// naming the line, one longer than kMassimoByteRiga or more lines than kMassimoRighe.
class Righe {
public:
    explicit Righe(const std::filesystem::path* file) : file_(file) {}

    void Aggiungi(std::string_view byte)
    {
        size_t i = 0;
        if (dopoCR_ && !byte.empty()) {
            dopoCR_ = false;
            if (byte.front() == '\n')
                i = 1;  // the LF of a CR LF split between two blocks
        }
        while (i < byte.size()) {
            // A scan by hand: find_first_of looks up the two ends at every byte.
            size_t fine = i;
            while (fine < byte.size() && byte[fine] != '\r' && byte[fine] != '\n')
                ++fine;
            if (fine == byte.size())
                fine = std::string_view::npos;
            corrente_.append(byte.substr(i, fine == std::string_view::npos ? std::string_view::npos : fine - i));
            if (file_ && corrente_.size() > kMassimoByteRiga)
                ErroreLettura(*file_, "la riga " + TestoIntero(static_cast<long long>(righe_.size() + 1)) +
                                          " è più lunga di " + Megabyte(kMassimoByteRiga) +
                                          " MB (nessuna riga di un rilievo lo è)");
            if (fine == std::string_view::npos)
                return;
            Chiudi();
            i = fine + 1;
            if (byte[fine] == '\r') {
                if (i == byte.size())
                    dopoCR_ = true;
                else if (byte[i] == '\n')
                    ++i;
            }
        }
    }

    TestoRilievo Fine()
    {
        if (!corrente_.empty())
            Chiudi();
        return std::move(righe_);
    }

private:
    void Chiudi()
    {
        if (file_ && righe_.size() == kMassimoRighe)
            ErroreLettura(*file_,
                          "il file ha più di " + TestoIntero(static_cast<long long>(kMassimoRighe)) + " righe");
        righe_.push_back(Utf8DaWindows1252(corrente_));
        corrente_.clear();
    }

    const std::filesystem::path* file_;
    TestoRilievo righe_;
    std::string corrente_;
    bool dopoCR_ = false;  // the last block ended with CR
};

}  // namespace

TestoRilievo TestoRilievoDaByte(std::string_view byte)
{
    Righe righe(nullptr);
    righe.Aggiungi(byte);
    return righe.Fine();
}

std::string ByteDaTestoRilievo(const TestoRilievo& testo)
{
    size_t totale = 0;
    for (const auto& riga : testo)
        totale += riga.size() + 2;
    std::string byte;
    byte.reserve(totale);
    for (const auto& riga : testo) {
        AggiungiWindows1252DaUtf8(byte, riga);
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
    // A pipe or a device would block the open for ever, or never end.
    if (!std::filesystem::is_regular_file(stato))
        ErroreLettura(file, "non è un file normale");
    const uintmax_t dimensione = std::filesystem::file_size(file, ec);
    if (!ec && dimensione > kMassimoByteRilievo)
        ErroreLettura(file, "il file è troppo grande (" + Megabyte(dimensione) + " MB): al massimo " +
                                Megabyte(kMassimoByteRilievo) + " MB");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        ErroreLettura(file, "");
    Righe righe(&file);
    std::vector<char> blocco(1 << 16);
    uintmax_t letti = 0;
    while (in.read(blocco.data(), static_cast<std::streamsize>(blocco.size())) || in.gcount() > 0) {
        const auto n = static_cast<size_t>(in.gcount());
        // A file growing while it is read is held to the same bound.
        letti += n;
        if (letti > kMassimoByteRilievo)
            ErroreLettura(file, "il file è troppo grande: al massimo " + Megabyte(kMassimoByteRilievo) + " MB");
        righe.Aggiungi(std::string_view(blocco.data(), n));
    }
    if (in.bad())
        ErroreLettura(file, "");
    return righe.Fine();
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
