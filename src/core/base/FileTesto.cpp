#include "base/FileTesto.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/TestoNumeri.h"

#include <zlib.h>

#include <cerrno>
#include <fstream>
#include <string>

#if defined(_WIN32)
#define NOMINMAX  // keeps std::min and std::max usable after the header
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace {

// The cause a failed stream left in errno, where the library sets it (it does on the
// platforms we build for); io_error when it left nothing.
std::error_code CausaFlusso()
{
    const int e = errno;
    return e != 0 ? std::error_code(e, std::generic_category()) : std::make_error_code(std::errc::io_error);
}

// A short write may come back without errno saying why: a folder with no room left says it.
std::error_code ConSpazio(std::error_code causa, const std::filesystem::path& cartella, size_t necessari)
{
    if (causa != std::errc::io_error)
        return causa;
    std::error_code ec;
    const auto spazio = std::filesystem::space(cartella, ec);
    if (!ec && spazio.available < necessari)
        return std::make_error_code(std::errc::no_space_on_device);
    return causa;
}

}  // namespace

std::error_code SostituisciFile(const std::filesystem::path& da, const std::filesystem::path& a)
{
#if defined(_WIN32)
    // MoveFileEx replaces an existing file in one step; MOVEFILE_WRITE_THROUGH returns only
    // once the move is on disk.
    if (MoveFileExW(da.c_str(), a.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return {};
    return std::error_code(static_cast<int>(GetLastError()), std::system_category());
#else
    std::error_code ec;
    std::filesystem::rename(da, a, ec);
    return ec;
#endif
}

std::error_code ScriviFileIntero(const std::filesystem::path& file, std::string_view byte)
{
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec))
        return std::make_error_code(std::errc::is_a_directory);
    auto temporaneo = file;
    temporaneo += ".salvataggio.tmp";
    const auto cartella = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    std::error_code causa;
    {
        errno = 0;
        std::ofstream out(temporaneo, std::ios::binary | std::ios::trunc);
        if (!out) {
            // Nothing was created: whatever holds the name is not ours. A folder there is in
            // the way of the temporary, not of the file the user named.
            const std::error_code c = CausaFlusso();
            return c == std::errc::is_a_directory ? std::make_error_code(std::errc::io_error) : c;
        }
        errno = 0;
        out.write(byte.data(), static_cast<std::streamsize>(byte.size()));
        if (out)
            out.close();  // the last bytes reach the disk here, and a full disk may refuse them
        if (!out)
            causa = ConSpazio(CausaFlusso(), cartella, byte.size());
    }
    if (!causa)
        causa = SostituisciFile(temporaneo, file);
    if (causa) {
        std::error_code ignorato;
        std::filesystem::remove(temporaneo, ignorato);
    }
    return causa;
}

std::string CausaScrittura(std::error_code causa)
{
    if (causa == std::errc::no_space_on_device)
        return "spazio su disco esaurito";
    if (causa == std::errc::permission_denied || causa == std::errc::operation_not_permitted)
        return "permesso negato";
    if (causa == std::errc::read_only_file_system)
        return "il disco è in sola lettura";
    if (causa == std::errc::is_a_directory)
        return "esiste una cartella con questo nome";
    return {};
}

void ScriviFileTesto(const std::filesystem::path& file, std::string_view testo)
{
    const std::error_code causa = ScriviFileIntero(file, testo);
    if (!causa)
        return;
    const std::string nome = "\"" + TestoDaPercorso(file) + "\"";
    std::string messaggio = CausaScrittura(causa);
    if (messaggio.empty())
        throw Errore("Impossibile scrivere il file " + nome);
    messaggio[0] = static_cast<char>(messaggio[0] - 'a' + 'A');  // every cause starts with a plain letter
    messaggio += ": impossibile scrivere ";
    messaggio += nome;
    throw Errore(messaggio);
}

std::string ElencoFile(const std::vector<std::filesystem::path>& file)
{
    std::string csv = "file,byte,crc32\r\n";
    std::vector<char> blocco(1 << 16);
    for (const auto& f : file) {
        std::ifstream in(f, std::ios::binary);
        if (!in)
            throw Errore("Impossibile leggere il file \"" + TestoDaPercorso(f) + "\"");
        uLong crc = crc32(0L, Z_NULL, 0);
        unsigned long long byte = 0;
        while (in.read(blocco.data(), static_cast<std::streamsize>(blocco.size())) || in.gcount() > 0) {
            crc = crc32(crc, reinterpret_cast<const Bytef*>(blocco.data()), static_cast<uInt>(in.gcount()));
            byte += static_cast<unsigned long long>(in.gcount());
        }
        if (in.bad())
            throw Errore("Impossibile leggere il file \"" + TestoDaPercorso(f) + "\"");
        char esadecimale[9];
        const char* cifre = "0123456789abcdef";
        for (int i = 0; i < 8; ++i)
            esadecimale[i] = cifre[(crc >> (28 - 4 * i)) & 0xF];
        esadecimale[8] = '\0';
        // The names are the program's own, without commas or quotes.
        csv += TestoDaPercorso(f.filename()) + ',' + TestoIntero(static_cast<long long>(byte)) + ',' + esadecimale + "\r\n";
    }
    return csv;
}
