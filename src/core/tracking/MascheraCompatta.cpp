#include "tracking/MascheraCompatta.h"

#include "tracking/EstrazioneVeicoli.h"
#include "tracking/Maschera.h"

#include <bit>
#include <cassert>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define VARNELO_SSE2 1
#endif

void MascheraCompatta::ridimensiona(int altezza, int larghezza)
{
    assert(altezza >= 0 && larghezza >= 0);
    altezza_ = altezza;
    larghezza_ = larghezza;
    parole_ = (larghezza + 63) / 64;
    dati_.assign(static_cast<size_t>(altezza) * static_cast<size_t>(parole_), 0);
}

namespace {

constexpr uint64_t Tutti = ~uint64_t{0};

// The bits of columns 0..n-1 of a word (n from 0 to 64).
constexpr uint64_t Primi(int n) { return n >= 64 ? Tutti : (uint64_t{1} << n) - 1; }

// The foreground test of ApplicaSoglia on one byte of SottraiSfondo, without the byte:
// 255 - v < S with v = f - b or b - f - 1 is f - b >= T or b - f >= T + 1, T = 256 - S.
// With saturating differences: (f -sat b) > T - 1 or (b -sat f) > T; in other words f lies
// outside [b -sat T, b +sat (T - 1)].
struct Limiti {
    uint8_t sopra;  // T - 1: f brighter than the background by more than this
    uint8_t sotto;  // T: f darker by more than this
};

inline bool ByteCambiato(uint8_t f, uint8_t b, Limiti l)
{
    const uint8_t chiaro = f > b ? uint8_t(f - b) : 0;
    const uint8_t scuro = b > f ? uint8_t(b - f) : 0;
    return chiaro > l.sopra || scuro > l.sotto;
}

#ifdef VARNELO_SSE2
// Bits 0, 3, 6, ..., 60 of x packed into bits 0..20.
inline uint64_t OgniTerzoBit(uint64_t x)
{
    x &= 0x1249249249249249ULL;
    x = (x ^ (x >> 2)) & 0x10c30c30c30c30c3ULL;
    x = (x ^ (x >> 4)) & 0x100f00f00f00f00fULL;
    x = (x ^ (x >> 8)) & 0x001f0000ff0000ffULL;
    x = (x ^ (x >> 16)) & 0x001f00000000ffffULL;
    x = (x ^ (x >> 32)) & 0x00000000001fffffULL;
    return x;
}

// One bit per byte of 64 bytes from f and b: set where the byte is within the limits of
// its background byte, b - sotto <= f <= b + sopra (saturating), that is unchanged.
inline uint64_t ByteFermi(const uint8_t* f, const uint8_t* b, __m128i sopra, __m128i sotto)
{
    uint64_t fermi = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i vf = _mm_loadu_si128(reinterpret_cast<const __m128i*>(f + 16 * k));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * k));
        const __m128i dentro = _mm_min_epu8(_mm_max_epu8(vf, _mm_subs_epu8(vb, sotto)), _mm_adds_epu8(vb, sopra));
        fermi |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(dentro, vf)))) << (16 * k);
    }
    return fermi;
}

// 64 pixels (192 bytes): bit j set when pixel j is foreground, that is when any of bytes
// 3j, 3j + 1, 3j + 2 changed. The 192 byte bits lie in three words; each word keeps the
// pixels whose first byte falls in it (22, 21 and 21 pixels, starting at bit 0, 2 and 1).
inline uint64_t SessantaquattroPixel(const uint8_t* f, const uint8_t* b, __m128i sopra, __m128i sotto)
{
    const uint64_t c0 = ~ByteFermi(f, b, sopra, sotto);
    const uint64_t c1 = ~ByteFermi(f + 64, b + 64, sopra, sotto);
    const uint64_t c2 = ~ByteFermi(f + 128, b + 128, sopra, sotto);
    const uint64_t p0 = c0 | (c0 >> 1) | (c1 << 63) | (c0 >> 2) | (c1 << 62);
    const uint64_t p1 = c1 | (c1 >> 1) | (c2 << 63) | (c1 >> 2) | (c2 << 62);
    const uint64_t p2 = c2 | (c2 >> 1) | (c2 >> 2);
    return OgniTerzoBit(p0) | (p0 >> 63) << 21 | OgniTerzoBit(p1 >> 2) << 22 | OgniTerzoBit(p2 >> 1) << 43;
}
#endif

void SogliaRiga(const uint8_t* f, const uint8_t* b, int W, Limiti l, uint64_t* uscita)
{
    int x = 0;
#ifdef VARNELO_SSE2
    const __m128i sopra = _mm_set1_epi8(static_cast<char>(l.sopra));
    const __m128i sotto = _mm_set1_epi8(static_cast<char>(l.sotto));
    for (; x + 64 <= W; x += 64) {
        const size_t i = size_t(x) * 3;
        uscita[x >> 6] = SessantaquattroPixel(f + i, b + i, sopra, sotto);
    }
#endif
    // The rest of the row (all of it without SSE2), pixel by pixel.
    for (int k = x >> 6; k < (W + 63) >> 6; ++k) {
        uint64_t parola = 0;
        const int fine = W - 64 * k < 64 ? W - 64 * k : 64;
        for (int c = 0; c < fine; ++c) {
            const size_t i = (size_t(64) * k + c) * 3;
            const bool cambiato =
                ByteCambiato(f[i], b[i], l) || ByteCambiato(f[i + 1], b[i + 1], l) || ByteCambiato(f[i + 2], b[i + 2], l);
            parola |= uint64_t(cambiato) << c;
        }
        uscita[k] = parola;
    }
}

// One 3 x 3 pass. Per word: the three rows combined first (AND for erosion, OR for
// dilation), then each bit with its left and right neighbours, which for the end bits lie
// in the neighbouring words. Only interior columns are written: every bit of the middle
// words is interior, so only the first and the last word of a row are masked.
template <bool Erosione>
void Passo3x3Compatto(const MascheraCompatta& letta, MascheraCompatta& scritta)
{
    assert(letta.altezza() == scritta.altezza() && letta.larghezza() == scritta.larghezza());
    const int H = letta.altezza();
    const int W = letta.larghezza();
    const int P = letta.paroleRiga();
    if (H < 3 || W < 3)
        return;
    auto unisci = [](uint64_t a, uint64_t b) { return Erosione ? a & b : a | b; };
    auto orizzontale = [&](uint64_t prima, uint64_t centro, uint64_t dopo) {
        const uint64_t sinistra = (centro << 1) | (prima >> 63);  // bit c: column c - 1
        const uint64_t destra = (centro >> 1) | (dopo << 63);     // bit c: column c + 1
        return unisci(unisci(sinistra, centro), destra);
    };
    const uint64_t internoUltima = Primi(W - 1 - 64 * (P - 1));  // columns up to W - 2
    for (int r = 1; r < H - 1; ++r) {
        const uint64_t* sopra = letta.riga(r - 1);
        const uint64_t* qui = letta.riga(r);
        const uint64_t* sotto = letta.riga(r + 1);
        uint64_t* out = scritta.riga(r);
        const uint64_t colonna0 = out[0] & 1;
        const uint64_t ultimaPrima = out[P - 1];
        uint64_t prima = 0;
        uint64_t centro = unisci(unisci(sopra[0], qui[0]), sotto[0]);
        for (int k = 0; k + 1 < P; ++k) {
            const uint64_t dopo = unisci(unisci(sopra[k + 1], qui[k + 1]), sotto[k + 1]);
            out[k] = orizzontale(prima, centro, dopo);
            prima = centro;
            centro = dopo;
        }
        const uint64_t ultima = orizzontale(prima, centro, 0);
        out[P - 1] = (ultima & internoUltima) | (ultimaPrima & ~internoUltima);
        out[0] = (out[0] & ~uint64_t{1}) | colonna0;
    }
}

// The first set bit at or after column da, or W when there is none. Bits past W are 0.
int PrimoUno(const uint64_t* riga, int P, int W, int da)
{
    if (da >= W)
        return W;
    int k = da >> 6;
    uint64_t parola = riga[k] & (Tutti << (da & 63));
    while (parola == 0) {
        if (++k >= P)
            return W;
        parola = riga[k];
    }
    return 64 * k + std::countr_zero(parola);
}

// The first clear bit at or after column da (a padding bit when the run reaches column W - 1).
int PrimoZero(const uint64_t* riga, int P, int da)
{
    int k = da >> 6;
    if (k >= P)
        return da;
    uint64_t parola = ~riga[k] & (Tutti << (da & 63));
    while (parola == 0) {
        if (++k >= P)
            return 64 * P;
        parola = ~riga[k];
    }
    return 64 * k + std::countr_zero(parola);
}

}  // namespace

void SogliaCompatta(const MatriceRGB& fotogramma, const MatriceRGB& sfondo, int32_t soglia, MascheraCompatta& maschera)
{
    assert(fotogramma.altezza() == sfondo.altezza() && fotogramma.larghezza() == sfondo.larghezza());
    const int H = fotogramma.altezza();
    const int W = fotogramma.larghezza();
    if (maschera.altezza() != H || maschera.larghezza() != W)
        maschera.ridimensiona(H, W);
    const int P = maschera.paroleRiga();
    // Outside 1..255 the test no longer depends on the bytes.
    if (soglia <= 0 || soglia >= 256) {
        for (int r = 0; r < H; ++r) {
            uint64_t* out = maschera.riga(r);
            for (int k = 0; k < P; ++k)
                out[k] = soglia <= 0 ? 0 : Primi(W - 64 * k);
        }
        return;
    }
    const int T = 256 - soglia;
    const Limiti l{static_cast<uint8_t>(T - 1), static_cast<uint8_t>(T)};
    for (int r = 0; r < H; ++r)
        SogliaRiga(fotogramma.riga(r), sfondo.riga(r), W, l, maschera.riga(r));
}

void ErodiCompatta(const MascheraCompatta& letta, MascheraCompatta& scritta) { Passo3x3Compatto<true>(letta, scritta); }

void DilataCompatta(const MascheraCompatta& letta, MascheraCompatta& scritta) { Passo3x3Compatto<false>(letta, scritta); }

void PulisciMascheraCompatta(MascheraCompatta& maschera, MascheraCompatta& lavoro)
{
    ErodiCompatta(maschera, lavoro);
    DilataCompatta(lavoro, maschera);
    DilataCompatta(maschera, lavoro);
    ErodiCompatta(lavoro, maschera);
    DilataCompatta(maschera, lavoro);
    DilataCompatta(lavoro, maschera);
}

void EstraiSegmentiCompatta(const MascheraCompatta& maschera, int32_t largMin, std::vector<Segmento>& segmenti)
{
    segmenti.clear();
    const int W = maschera.larghezza();
    const int P = maschera.paroleRiga();
    for (int y = 0; y < maschera.altezza(); ++y) {
        const uint64_t* riga = maschera.riga(y);
        for (int inizio = PrimoUno(riga, P, W, 0); inizio < W;) {
            const int dopo = PrimoZero(riga, P, inizio);
            // Only a background pixel closes a run: one reaching the last column is dropped.
            if (dopo >= W)
                break;
            const int fine = dopo - 1;
            // The byte scan counts from column 1, so a run from column 0 is one pixel short.
            const int32_t lunghezza = inizio == 0 ? fine : fine - inizio + 1;
            if (lunghezza > largMin)
                segmenti.push_back({y, inizio, lunghezza, fine});
            inizio = PrimoUno(riga, P, W, dopo);
        }
    }
}

void CompattaMaschera(const MatriceRGB& matrice, MascheraCompatta& maschera)
{
    const int H = matrice.altezza();
    const int W = matrice.larghezza();
    maschera.ridimensiona(H, W);
    for (int r = 0; r < H; ++r) {
        const uint8_t* in = matrice.riga(r);
        uint64_t* out = maschera.riga(r);
        for (int c = 0; c < W; ++c)
            out[c >> 6] |= uint64_t(in[size_t(c) * 3] == ValorePrimoPiano) << (c & 63);
    }
}

namespace {

// Writes the 3 bytes of every pixel of word k of a row whose bit is set in quali.
void ScriviPixel(uint64_t parola, uint64_t quali, int k, uint8_t* riga)
{
    while (quali) {
        const int c = std::countr_zero(quali);
        quali &= quali - 1;
        const uint8_t v = (parola >> c) & 1 ? ValorePrimoPiano : ValoreSfondo;
        uint8_t* px = riga + (size_t(64) * k + c) * 3;
        px[0] = px[1] = px[2] = v;
    }
}

}  // namespace

void EspandiMaschera(const MascheraCompatta& maschera, MatriceRGB& matrice)
{
    const int H = maschera.altezza();
    const int W = maschera.larghezza();
    if (matrice.altezza() != H || matrice.larghezza() != W)
        matrice.ridimensiona(H, W);
    for (int r = 0; r < H; ++r) {
        const uint64_t* in = maschera.riga(r);
        uint8_t* out = matrice.riga(r);
        for (int c = 0; c < W; ++c) {
            const uint8_t v = (in[c >> 6] >> (c & 63)) & 1 ? ValorePrimoPiano : ValoreSfondo;
            out[size_t(c) * 3] = out[size_t(c) * 3 + 1] = out[size_t(c) * 3 + 2] = v;
        }
    }
}

void AggiornaMatriceMaschera(const MascheraCompatta& nuova, const MascheraCompatta& vecchia, MatriceRGB& matrice)
{
    assert(nuova.altezza() == vecchia.altezza() && nuova.larghezza() == vecchia.larghezza());
    assert(nuova.stessaMisura(matrice));
    // From one frame to the next only the edges of the moving blobs change, so the byte
    // mask costs what changed rather than a sweep over every pixel.
    for (int r = 0; r < nuova.altezza(); ++r) {
        const uint64_t* n = nuova.riga(r);
        const uint64_t* v = vecchia.riga(r);
        uint8_t* riga = matrice.riga(r);
        for (int k = 0; k < nuova.paroleRiga(); ++k)
            if (const uint64_t cambiati = n[k] ^ v[k])
                ScriviPixel(n[k], cambiati, k, riga);
    }
}
