// libFuzzer target: any bytes as a video file the operator links or imports. The file is
// measured as the link measures it, a few frames are read through the frame source in order
// and out of order, and the first frames are imported. Besides crashes, hangs and runaway
// allocations it stops on the frame source's promises: frame 1 has the measured size, a
// frame past the measured count is refused, and frame n is the same picture whichever way
// it is reached. An Errore is a refusal, a fine outcome.
#include "CartellaProva.h"

#include "base/Errore.h"
#include "imaging/FotogrammiVideo.h"
#include "preparation/ImportaVideo.h"

extern "C" {
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace {

void Verifica(bool condizione, const char* cosa)
{
    if (!condizione) {
        std::fprintf(stderr, "violato: %s\n", cosa);
        std::abort();
    }
}

const std::filesystem::path& Cartella()
{
    static const CartellaProva cartella("varnelo-fuzz-video-");
    return cartella.percorso();
}

std::optional<MatriceRGB> Leggi(SorgenteVideo& video, int64_t n)
{
    MatriceRGB m;
    try {
        video.Carica(n, m);
    } catch (const Errore&) {
        return std::nullopt;
    }
    return m;
}

// The import is cut short by its progress callback, as a dialog's cancel button does:
// a few frames prove the path, and a long video must not make a slow input.
struct Annullata {};
constexpr int kFotogrammiImportati = 3;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    MessaggiFFmpeg(false);
    // A table size a damaged header claims (the STCO atom of MP4) makes the demuxer ask for up to
    // 2 GB it never touches, and then refuse the file: a bound on FFmpeg's own allocations turns
    // that into the same refusal, so that the malloc limit watches the program's.
    av_max_alloc(256u << 20);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t dimensione)
{
    const fs::path& cartella = Cartella();
    const fs::path video = cartella / "video.avi";
    {
        std::ofstream uscita(video, std::ios::binary | std::ios::trunc);
        uscita.write(reinterpret_cast<const char*>(dati), static_cast<std::streamsize>(dimensione));
        Verifica(static_cast<bool>(uscita.flush()), "video scritto");
    }

    int64_t numero = 0;
    int larghezza = 0, altezza = 0;
    try {
        const EsitoCollegaVideo collegato = CollegaVideo(video, cartella);
        numero = collegato.Misure.NumeroFotogrammi;
        larghezza = collegato.Misure.Larghezza;
        altezza = collegato.Misure.Altezza;
        Verifica(numero >= 2, "almeno due fotogrammi misurati");
    } catch (const Errore&) {
    }

    // Each input is read by a source of its own, closed before the import.
    std::optional<SorgenteVideo> sorgente(std::in_place, video);
    if (numero > 0) {
        // The count the link measured is the source's once it has measured too.
        try {
            sorgente->Misure();
        } catch (const Errore&) {
        }
        // In order, then a jump to the end, back to the start and into the middle.
        std::optional<MatriceRGB> primi[3];
        for (int64_t n = 1; n <= std::min<int64_t>(numero, 3); ++n)
            primi[n - 1] = Leggi(*sorgente, n);
        Leggi(*sorgente, numero);
        const std::optional<MatriceRGB> primo = Leggi(*sorgente, 1);
        Leggi(*sorgente, std::max<int64_t>(1, numero / 2));
        const std::optional<MatriceRGB> secondo = Leggi(*sorgente, 2);
        Verifica(!Leggi(*sorgente, numero + 1), "oltre la fine rifiutato");
        // Only frame 1 is measured: a stream may change size later (MJPEG from an IP camera),
        // which the import and the step refuse by name.
        if (primi[0])
            Verifica(primi[0]->larghezza() == larghezza && primi[0]->altezza() == altezza,
                     "fotogramma 1 della misura letta");
        if (primi[0] && primo)
            Verifica(*primi[0] == *primo, "fotogramma 1 uguale in ordine e dopo un salto");
        if (primi[1] && secondo)
            Verifica(*primi[1] == *secondo, "fotogramma 2 uguale in ordine e dopo un salto");
    } else {
        // A video the measure refuses may still reach the frame source.
        Leggi(*sorgente, 1);
        Leggi(*sorgente, 2);
    }
    sorgente.reset();

    OpzioniImportaVideo opzioni;
    opzioni.Video = video;
    opzioni.Cartella = cartella / "importati";
    try {
        ImportaVideo(opzioni, [](int fatti, int) {
            if (fatti >= kFotogrammiImportati)
                throw Annullata{};
        });
    } catch (const Errore&) {
    } catch (const Annullata&) {
    }
    std::error_code ec;
    fs::remove_all(opzioni.Cartella, ec);
    return 0;
}
