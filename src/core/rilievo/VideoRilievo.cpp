/*
 * Recognises whether a survey's video is still the file it was linked to. An identity joins cheap
 * marks, the size and a hash of the first bytes, with measures that need the video itself.
 * ConfrontaVideo tries the cheap marks first and only words a warning, while AccettaVideo records
 * the present identity in the survey text and clears the warning.
 */
#include "rilievo/VideoRilievo.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "imaging/FotogrammiVideo.h"
#include "survey/Memorizza.h"
#include "survey/NomiFotogrammi.h"

#include <cstdint>
#include <fstream>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Enough to tell two recordings apart (the container's header and first pictures) while an
// hour of footage costs no more to check than a short clip.
constexpr size_t kByteImpronta = 64 * 1024;

std::string Virgolette(const fs::path& video) { return "\"" + TestoDaPercorso(video.filename()) + "\""; }

std::string Dimensione(const fs::path& video)
{
    std::error_code ec;
    const uintmax_t byte = fs::file_size(video, ec);
    if (ec)
        throw Errore("Impossibile leggere il file \"" + TestoDaPercorso(video) + "\"");
    return TestoIntero(static_cast<long long>(byte));
}

// FNV-1a, 64 bits: no cryptography is needed to notice a replaced file.
std::string Impronta(const fs::path& video)
{
    std::ifstream in(video, std::ios::binary);
    std::vector<char> byte(kByteImpronta);
    if (in)
        in.read(byte.data(), static_cast<std::streamsize>(byte.size()));
    // A video shorter than the buffer ends the read with eof and fail set, which is no error, so
    // only a failed open or a bad stream refuses. The hash then covers just the gcount bytes read.
    if (!in.is_open() || in.bad())
        throw Errore("Impossibile leggere il file \"" + TestoDaPercorso(video) + "\"");
    uint64_t h = 14695981039346656037ull;
    for (std::streamsize i = 0; i < in.gcount(); ++i) {
        // The cast keeps a byte such as 0xFF at 255; a negative char would be sign-extended and
        // flip the upper bits of h too.
        h ^= static_cast<uint8_t>(byte[static_cast<size_t>(i)]);
        h *= 1099511628211ull;
    }
    static constexpr char cifre[] = "0123456789abcdef";
    std::string testo(16, '0');
    // Filled from the right, lowest four bits first, so leading zeros stay and the text always has
    // 16 digits: 0x1A ends in "1a" after fourteen zeros.
    for (int i = 15; i >= 0; --i, h >>= 4)
        testo[static_cast<size_t>(i)] = cifre[h & 0xF];
    return testo;
}

std::string Descrizione(const IdentitaVideo& v)
{
    return v.Fotogrammi + " fotogrammi, uno ogni " + v.Intervallo + " s, " + v.Durata + " s, " + v.Byte + " byte";
}

}  // namespace

IdentitaVideo IdentitaDelVideo(const fs::path& video)
{
    const MisureVideo m = MisuraVideo(video);
    IdentitaVideo id;
    id.Byte = Dimensione(video);
    id.Fotogrammi = TestoIntero(static_cast<long long>(m.NumeroFotogrammi));
    id.Intervallo = TestoReale(m.Intervallo);
    id.Durata = TestoReale(m.Durata);
    id.Impronta = Impronta(video);
    return id;
}

std::string ConfrontaVideo(const fs::path& video, const IdentitaVideo& registrata)
{
    // A different size settles the matter before the file is opened for its hash.
    if (Dimensione(video) == registrata.Byte && Impronta(video) == registrata.Impronta)
        return {};
    const IdentitaVideo ora = IdentitaDelVideo(video);
    if (ora == registrata)
        return {};
    std::string avviso = "Il video " + Virgolette(video) + " è cambiato da quando il rilievo vi è stato collegato: ora " +
                         Descrizione(ora) + ", allora " + Descrizione(registrata);
    // With equal measures the two descriptions can differ at most in their bytes, so the warning
    // says that the content is what changed.
    if (ora.Fotogrammi == registrata.Fotogrammi && ora.Intervallo == registrata.Intervallo &&
        ora.Durata == registrata.Durata)
        avviso += " (stessa lunghezza, altro contenuto)";
    return avviso + "; il rilievo conta ancora i fotogrammi e l'intervallo di allora";
}

void AccettaVideo(Rilievo& rilievo)
{
    if (!FotogrammiDaVideo(rilievo.Generali))
        return;
    // Taken before anything is touched, so a video that cannot be read leaves both the text and
    // the warning as they were.
    const IdentitaVideo id = IdentitaDelVideo(FileVideo(rilievo.Generali));
    MemorizzaIdentitaVideo(rilievo.Testo, id);
    rilievo.AvvisoVideo.clear();
}
