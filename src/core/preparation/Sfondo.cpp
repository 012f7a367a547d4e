#include "preparation/Sfondo.h"

#include "imaging/FileImmagine.h"
#include "imaging/LetturaAnticipata.h"
#include "survey/Codifica.h"
#include "survey/Errore.h"
#include "survey/Memorizza.h"
#include "survey/NomiFotogrammi.h"
#include "survey/TestoNumeri.h"

#include <cassert>
#include <limits>
#include <string>

namespace {

// More frames than this could overflow a 32-bit sum of bytes.
constexpr int64_t kMassimoFotogrammi = std::numeric_limits<uint32_t>::max() / 255;

std::string Misure(int larghezza, int altezza)
{
    return TestoIntero(larghezza) + " x " + TestoIntero(altezza) + " pixel";
}

std::string Nome(const std::filesystem::path& file)
{
    return "\"" + TestoDaPercorso(file.filename()) + "\"";
}

}  // namespace

MediaFotogrammi::MediaFotogrammi(int altezza, int larghezza)
    : altezza_(altezza),
      larghezza_(larghezza),
      somme_(static_cast<size_t>(altezza) * static_cast<size_t>(larghezza) * 3, 0)
{
}

void MediaFotogrammi::Aggiungi(const MatriceRGB& fotogramma)
{
    assert(fotogramma.altezza() == altezza_ && fotogramma.larghezza() == larghezza_);
    assert(numero_ < kMassimoFotogrammi);
    const uint8_t* byte = fotogramma.data();
    uint32_t* somma = somme_.data();
    const size_t n = somme_.size();
    for (size_t i = 0; i < n; ++i)
        somma[i] += byte[i];
    ++numero_;
}

void MediaFotogrammi::Media(MatriceRGB& destinazione) const
{
    assert(numero_ > 0);
    if (destinazione.altezza() != altezza_ || destinazione.larghezza() != larghezza_)
        destinazione.ridimensiona(altezza_, larghezza_);
    const uint32_t k = numero_;
    uint8_t* uscita = destinazione.data();
    for (size_t i = 0; i < somme_.size(); ++i) {
        // Integer rounding of somma / k, halves to even: exact where a real division is not.
        const uint32_t q = somme_[i] / k;
        const uint32_t resto2 = 2 * (somme_[i] % k);
        const uint32_t media = q + (resto2 > k || (resto2 == k && (q & 1)) ? 1 : 0);
        uscita[i] = static_cast<uint8_t>(media);
    }
}

MatriceRGB CreaFotogrammaSfondo(Rilievo& rilievo, std::string_view daTesto, std::string_view aTesto,
                                const AvanzamentoSfondo& avanzamento)
{
    const DatiGenerali& dati = rilievo.Generali;
    const int32_t da = LeggiIntero(daTesto);
    const int32_t a = LeggiIntero(aTesto);
    const int32_t numeroFotogrammi = LeggiIntero(dati.NumeroFotogrammi);
    if (da < 1 || a < da || a > numeroFotogrammi)
        throw Errore("Intervallo di fotogrammi non valido: da " + TestoIntero(da) + " a " + TestoIntero(a) +
                     ". Deve essere 1 <= da <= a <= " + TestoIntero(numeroFotogrammi) +
                     " (il numero dei fotogrammi)");
    if (int64_t{a} - da + 1 > kMassimoFotogrammi)
        throw Errore("Troppi fotogrammi per lo sfondo: al massimo " + TestoIntero(kMassimoFotogrammi));
    const int totale = a - da + 1;

    // Both cores decode, every other frame each, while this thread also sums.
    LetturaAnticipata lettura;
    auto carica = [&](int64_t n, MatriceRGB& fotogramma) {
        if (n < a)
            lettura.Anticipa(FileFotogramma(dati, n + 1));
        lettura.Carica(FileFotogramma(dati, n), fotogramma);
    };
    const std::filesystem::path primo = FileFotogramma(dati, da);
    MatriceRGB fotogramma;
    carica(da, fotogramma);
    MediaFotogrammi media(fotogramma.altezza(), fotogramma.larghezza());
    for (int64_t n = da; n <= a; ++n) {
        if (n > da) {
            const std::filesystem::path file = FileFotogramma(dati, n);
            carica(n, fotogramma);
            if (fotogramma.altezza() != media.altezza() || fotogramma.larghezza() != media.larghezza())
                throw Errore("Il fotogramma " + Nome(file) + " misura " +
                             Misure(fotogramma.larghezza(), fotogramma.altezza()) +
                             ", diverso dal fotogramma " + Nome(primo) + " (" +
                             Misure(media.larghezza(), media.altezza()) + ")");
        }
        media.Aggiungi(fotogramma);
        if (avanzamento)
            avanzamento(static_cast<int>(n - da + 1), totale);
    }

    MatriceRGB sfondo;
    media.Media(sfondo);
    SalvaPng(FileSfondo(dati), sfondo);
    MemorizzaSfondo(rilievo.Testo);
    rilievo.Generali.FotogrammaSfondo = "si";
    return sfondo;
}
