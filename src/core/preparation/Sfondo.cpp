/*
 * Builds a background picture from chosen frames of a survey and measures how far those frames
 * stray from it. FotogrammiDelloSfondo picks the frame numbers for both jobs, so equal arguments
 * give equal frames. CreaFotogrammaSfondo feeds them to MediaFotogrammi in one pass or to
 * MedianaFotogrammi in eight, then saves the result. CreaDispersioneSfondo takes a finished
 * background and runs one further pass through DispersioneFotogrammi. Both read through
 * LetturaAnticipata and save only after the last frame has been processed.
 */
#include "preparation/Sfondo.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "imaging/DerivaBlocchi.h"
#include "imaging/FileImmagine.h"
#include "imaging/LetturaAnticipata.h"
#include "survey/NomiFotogrammi.h"

#include <cassert>
#include <algorithm>
#include <limits>
#include <optional>
#include <string>

namespace {

// More frames than this could overflow a 32-bit sum of bytes.
constexpr int64_t kMassimoFotogrammi = std::numeric_limits<uint32_t>::max() / 255;

std::string Misure(int larghezza, int altezza)
{
    return TestoIntero(larghezza) + " x " + TestoIntero(altezza) + " pixel";
}

// The chosen frames after k that the ring has room for.
void AnticipaScelti(LetturaAnticipata& lettura, SorgenteFotogrammi& fotogrammi, const std::vector<int32_t>& scelti,
                    size_t k)
{
    // Starts at k itself, so callers pass the position after the current frame. The first refusal
    // ends the loop, which keeps the requests in reading order with no gaps.
    for (size_t j = k; j < scelti.size() && j < k + LetturaAnticipata::Posti; ++j)
        if (!lettura.Anticipa(fotogrammi, scelti[j]))
            return;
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
    // Each sum grows by at most 255 per frame, which is why the count is held to
    // kMassimoFotogrammi.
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
        // Twice the remainder is compared with k to find which side of the half it lies on. For
        // two frames, a sum of 5 gives q = 2 with an exact half and stays at the even 2, while a
        // sum of 7 gives q = 3 and goes up to 4.
        const uint32_t resto2 = 2 * (somme_[i] % k);
        const uint32_t media = q + (resto2 > k || (resto2 == k && (q & 1)) ? 1 : 0);
        uscita[i] = static_cast<uint8_t>(media);
    }
}

MedianaFotogrammi::MedianaFotogrammi(int altezza, int larghezza, uint32_t numeroFotogrammi)
    : altezza_(altezza), larghezza_(larghezza), numero_(numeroFotogrammi)
{
    assert(numeroFotogrammi > 0);
    const size_t n = static_cast<size_t>(altezza) * static_cast<size_t>(larghezza) * 3;
    prefisso_.assign(n, 0);
    // A rank counted from 0: five frames give 2, the middle one, and four give 1, the lower of the
    // two middle ones. It needs the frame count in advance, so each pass must add exactly that
    // many frames.
    rango_.assign(n, (numeroFotogrammi - 1) / 2);
    conta_.assign(n, 0);
}

void MedianaFotogrammi::Aggiungi(const MatriceRGB& fotogramma)
{
    assert(fotogramma.altezza() == altezza_ && fotogramma.larghezza() == larghezza_);
    assert(bit_ >= 0);
    const uint8_t* byte = fotogramma.data();
    const uint8_t* prefisso = prefisso_.data();
    uint32_t* conta = conta_.data();
    const size_t n = conta_.size();
    // Bits above bit_ must equal the prefix and bit_ must be 0: the value's top bits, bit_
    // included, equal the prefix's (whose bit_ is still 0).
    const uint8_t alti = static_cast<uint8_t>(0xFF << bit_);
    // With bit_ = 5 and a prefix of 64, the mask is 0xE0 and the bytes 64 to 95 are counted.
    for (size_t i = 0; i < n; ++i)
        conta[i] += ((byte[i] ^ prefisso[i]) & alti) == 0 ? 1u : 0u;
}

// Settles one bit of the median for each byte. For the values 3, 90 and 200 the rank is 1. At bit
// 7 two values have a 0, so the bit stays 0; at bit 6 only the 3 does, so the bit becomes 1, the
// rank drops to 0 and the search goes on among 64 to 127, ending at 90.
void MedianaFotogrammi::FinePassata()
{
    assert(bit_ >= 0);
    const uint8_t uno = static_cast<uint8_t>(1u << bit_);
    for (size_t i = 0; i < conta_.size(); ++i) {
        if (rango_[i] >= conta_[i]) {
            prefisso_[i] |= uno;
            // The values with a 0 here all lie below the median and leave the search, so the rank
            // is counted again without them.
            rango_[i] -= conta_[i];
        }
        conta_[i] = 0;
    }
    // After the eighth pass bit_ is -1, the state Mediana asserts; a further Aggiungi would fail
    // its own assert.
    --bit_;
}

void MedianaFotogrammi::Mediana(MatriceRGB& destinazione) const
{
    assert(bit_ < 0);
    if (destinazione.altezza() != altezza_ || destinazione.larghezza() != larghezza_)
        destinazione.ridimensiona(altezza_, larghezza_);
    // With all eight bits decided, the prefix is the median itself.
    std::copy(prefisso_.begin(), prefisso_.end(), destinazione.data());
}

std::vector<int32_t> FotogrammiDelloSfondo(int32_t da, int32_t a, int32_t campione)
{
    std::vector<int32_t> fotogrammi;
    // Computed in 64 bits because a - da + 1 can exceed the 32-bit range; a reversed range gives
    // zero or less and so an empty list.
    const int64_t numero = int64_t{a} - da + 1;
    if (numero <= 0)
        return fotogrammi;
    if (campione <= 0 || campione >= numero) {
        // A 64-bit counter can pass a even when a is the largest 32-bit value, so the loop ends.
        for (int64_t n = da; n <= a; ++n)
            fotogrammi.push_back(static_cast<int32_t>(n));
        return fotogrammi;
    }
    // Handled apart because the spacing below divides by campione - 1.
    if (campione == 1)
        return {da};
    // Adding half the divisor rounds each position to the nearest frame. For da 1, a 11 and
    // campione 4 the offsets are 0, 3, 7 and 10, giving frames 1, 4, 8 and 11. As campione is
    // below numero here, the spacing exceeds 1 and no frame repeats.
    for (int64_t k = 0; k < campione; ++k)
        fotogrammi.push_back(static_cast<int32_t>(da + (k * (numero - 1) + (campione - 1) / 2) / (campione - 1)));
    return fotogrammi;
}

MatriceRGB CreaFotogrammaSfondo(const DatiGenerali& dati, SorgenteFotogrammi& fotogrammi, MetodoSfondo metodo,
                                std::string_view daTesto, std::string_view aTesto, int32_t campione,
                                const AvanzamentoSfondo& avanzamento)
{
    const int32_t da = LeggiIntero(daTesto);
    const int32_t a = LeggiIntero(aTesto);
    const int32_t numeroFotogrammi = LeggiInteroCampo(dati.NumeroFotogrammi, CampoNumeroFotogrammi);
    // Besides refusing bad input, this guarantees at least one chosen frame, without which the
    // accumulators below would not be created before their use. The first chosen frame is da in
    // each case, so it can serve as the size reference.
    if (da < 1 || a < da || a > numeroFotogrammi)
        throw Errore("Intervallo di fotogrammi non valido: da " + TestoIntero(da) + " a " + TestoIntero(a) +
                     ". Deve essere 1 <= da <= a <= " + TestoIntero(numeroFotogrammi) +
                     " (il numero dei fotogrammi)");
    const std::vector<int32_t> scelti = FotogrammiDelloSfondo(da, a, campione);
    if (scelti.size() > size_t{kMassimoFotogrammi})
        throw Errore("Troppi fotogrammi per lo sfondo: al massimo " + TestoIntero(kMassimoFotogrammi));
    const int totale = int(scelti.size());
    const bool mediana = metodo == MetodoSfondo::Mediana;
    const int passate = mediana ? MedianaFotogrammi::Passate : 1;

    const FonteFotogramma primo = fotogrammi.Fonte(da);
    MatriceRGB fotogramma;
    int altezza = 0, larghezza = 0;
    // Kept outside percorri so that progress runs on across the passes: 100 frames by the median
    // count up to 800.
    int fatti = 0;
    // Reads the chosen frames, checking every size against frame da, and hands each frame to
    // usa. The worker decodes ahead while this thread does the work.
    auto percorri = [&](auto&& usa) {
        LetturaAnticipata lettura;
        for (size_t k = 0; k < scelti.size(); ++k) {
            const FonteFotogramma file = fotogrammi.Fonte(scelti[k]);
            AnticipaScelti(lettura, fotogrammi, scelti, k + 1);
            lettura.Carica(fotogrammi, scelti[k], fotogramma);
            // Only the first frame of the first pass sets the size. Later passes compare their
            // first frame too, so a picture whose size changed between two reads is refused.
            if (k == 0 && altezza == 0) {
                altezza = fotogramma.altezza();
                larghezza = fotogramma.larghezza();
            } else if (fotogramma.altezza() != altezza || fotogramma.larghezza() != larghezza) {
                throw Errore("Il fotogramma " + NomeFonte(file) + " misura " +
                             Misure(fotogramma.larghezza(), fotogramma.altezza()) + ", diverso dal fotogramma " +
                             NomeFonte(primo) + " (" + Misure(larghezza, altezza) + ")");
            }
            usa(fotogramma);
            if (avanzamento)
                avanzamento(++fatti, totale * passate);
        }
    };

    MatriceRGB sfondo;
    if (mediana) {
        // Created inside the first callback, because the size is known only once a frame has been
        // read; it then lives through all eight passes.
        std::optional<MedianaFotogrammi> m;
        for (int p = 0; p < passate; ++p) {
            percorri([&](const MatriceRGB& f) {
                if (!m)
                    m.emplace(f.altezza(), f.larghezza(), static_cast<uint32_t>(totale));
                m->Aggiungi(f);
            });
            // Closes the pass once all chosen frames are in, since the next pass counts against
            // the bit decided here.
            m->FinePassata();
        }
        m->Mediana(sfondo);
    } else {
        std::optional<MediaFotogrammi> m;
        percorri([&](const MatriceRGB& f) {
            if (!m)
                m.emplace(f.altezza(), f.larghezza());
            m->Aggiungi(f);
        });
        m->Media(sfondo);
    }
    // Reached only when all reads have succeeded, so a refused frame leaves no new background
    // behind.
    SalvaPng(FileSfondo(dati), sfondo);
    return sfondo;
}

// Copies the levels but keeps a reference to sfondo, which must therefore outlive this object.
DispersioneFotogrammi::DispersioneFotogrammi(const MatriceRGB& sfondo, const uint8_t* livelli, int numeroLivelli,
                                             bool compensaDeriva)
    : sfondo_(sfondo), livelli_(livelli, livelli + numeroLivelli), compensaDeriva_(compensaDeriva)
{
    assert(numeroLivelli > 0 && numeroLivelli <= 16);
    conta_.assign(static_cast<size_t>(sfondo.altezza()) * static_cast<size_t>(sfondo.larghezza()) * livelli_.size(),
                  0);
}

void DispersioneFotogrammi::Aggiungi(const MatriceRGB& fotogramma)
{
    assert(fotogramma.altezza() == sfondo_.altezza() && fotogramma.larghezza() == sfondo_.larghezza());
    // The counts are 16 bits: further frames would add nothing to a median of so many.
    if (numero_ == std::numeric_limits<uint16_t>::max())
        return;
    ++numero_;
    const size_t L = livelli_.size();
    // Level index of every deviation 0..255: the first level at or above it.
    uint8_t indice[256];
    // Both indices only move forward, which requires ascending levels. With levels 4, 8 and 16,
    // deviations 0 to 4 map to 0, 5 to 8 map to 1, 9 to 16 map to 2, and larger ones to 3, past
    // the last level, so they raise no count.
    for (int d = 0, k = 0; d < 256; ++d) {
        while (k < int(L) && livelli_[size_t(k)] < d)
            ++k;
        indice[d] = static_cast<uint8_t>(k);
    }
    const int W = sfondo_.larghezza();
    const int lato = LatoBloccoDeriva(W);
    // Rounded up so that a narrower last block still has an entry: a width of 100 with blocks of
    // 32 gives 4.
    const int blocchiX = (W + lato - 1) / lato;
    if (compensaDeriva_)
        DerivaPerBlocco(fotogramma, sfondo_, lato, blocchiX, deriva_);
    for (int r = 0; r < sfondo_.altezza(); ++r) {
        const uint8_t* f = fotogramma.riga(r);
        const uint8_t* b = sfondo_.riga(r);
        uint16_t* conta = conta_.data() + static_cast<size_t>(r) * static_cast<size_t>(W) * L;
        if (!compensaDeriva_) {
            for (int c = 0; c < W; ++c, f += 3, b += 3, conta += L) {
                const int d = std::max({std::abs(f[0] - b[0]), std::abs(f[1] - b[1]), std::abs(f[2] - b[2])});
                // Raising this level and those above it makes the counts cumulative, as
                // Dispersione expects.
                for (size_t k = indice[d]; k < L; ++k)
                    ++conta[k];
            }
            continue;
        }
        // Rows of one block share a line of deriva_, which is laid out with blocchiX entries per
        // line.
        const auto derivaRiga = deriva_.begin() + std::ptrdiff_t(r / lato) * blocchiX;
        for (int c = 0; c < W; ++c, f += 3, b += 3, conta += L) {
            const std::array<int16_t, 3>& m = derivaRiga[c / lato];
            // Taking off the drift can push a deviation past 255, as with a difference of 250 and
            // a drift of -10; the limit keeps d inside the table of 256 entries.
            const int d = std::min(255, std::max({std::abs(f[0] - b[0] - m[0]), std::abs(f[1] - b[1] - m[1]),
                                                  std::abs(f[2] - b[2] - m[2])}));
            for (size_t k = indice[d]; k < L; ++k)
                ++conta[k];
        }
    }
}

void DispersioneFotogrammi::Dispersione(MatriceRGB& destinazione) const
{
    destinazione.ridimensiona(sfondo_.altezza(), sfondo_.larghezza());
    const size_t L = livelli_.size();
    // The number of frames a level must hold, rounded up. Five frames with deviations 2, 3, 7, 9
    // and 30 on levels 4, 8 and 16 give counts 2, 3 and 4: the median needs 3 and picks 8, the
    // quartile needs 2 and picks 4.
    const uint32_t meta = compensaDeriva_ ? std::max<uint32_t>(1, (numero_ + 3) / 4) : (numero_ + 1) / 2;
    const uint16_t* conta = conta_.data();
    for (int r = 0; r < sfondo_.altezza(); ++r) {
        uint8_t* d = destinazione.riga(r);
        for (int c = 0; c < sfondo_.larghezza(); ++c, conta += L, d += 3) {
            // conta[k] counts the deviations up to level k: the median is the first level
            // that holds half the frames; a deviation of 0 is within every level.
            size_t k = 0;
            // Stopping at the last level keeps k valid when even that one holds too few frames.
            while (k + 1 < L && conta[k] < meta)
                ++k;
            d[0] = d[1] = d[2] = livelli_[k];
        }
    }
}

MatriceRGB CreaDispersioneSfondo(const DatiGenerali& dati, SorgenteFotogrammi& fotogrammi, const MatriceRGB& sfondo,
                                 std::string_view daTesto, std::string_view aTesto, int32_t campione,
                                 const uint8_t* livelli, int numeroLivelli, const AvanzamentoSfondo& avanzamento)
{
    const int32_t da = LeggiIntero(daTesto), a = LeggiIntero(aTesto);
    const std::vector<int32_t> scelti = FotogrammiDelloSfondo(da, a, campione);
    // Consecutive frames share their light; frames spread over the survey do not.
    const bool sparsi = scelti.size() < size_t(int64_t{a} - da + 1);
    // The correction is switched on only when frames were skipped, and it also changes the
    // statistic from the median to the lower quartile.
    DispersioneFotogrammi dispersione(sfondo, livelli, numeroLivelli, sparsi);
    MatriceRGB fotogramma;
    LetturaAnticipata lettura;
    for (size_t k = 0; k < scelti.size(); ++k) {
        const FonteFotogramma file = fotogrammi.Fonte(scelti[k]);
        AnticipaScelti(lettura, fotogrammi, scelti, k + 1);
        lettura.Carica(fotogrammi, scelti[k], fotogramma);
        // The size is compared with the background here because Aggiungi only asserts it.
        if (fotogramma.altezza() != sfondo.altezza() || fotogramma.larghezza() != sfondo.larghezza())
            throw Errore("Il fotogramma " + NomeFonte(file) + " misura " +
                         Misure(fotogramma.larghezza(), fotogramma.altezza()) + ", diverso dallo sfondo (" +
                         Misure(sfondo.larghezza(), sfondo.altezza()) + ")");
        dispersione.Aggiungi(fotogramma);
        if (avanzamento)
            avanzamento(int(k + 1), int(scelti.size()));
    }
    MatriceRGB risultato;
    dispersione.Dispersione(risultato);
    SalvaPng(FileDispersioneSfondo(dati), risultato);
    return risultato;
}
