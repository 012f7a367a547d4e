#include "tracking/PrimoPiano.h"

#include "tracking/Maschera.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>

uint8_t SogliaDaDispersione(int d)
{
    return static_cast<uint8_t>(
        std::clamp(static_cast<int>(std::lround(FattoreRumore * 1.4826 * d)), SogliaMinimaPixel, 255));
}

void SogliePerPixel(const MatriceRGB& dispersione, int altezza, int larghezza, std::vector<uint8_t>& soglie)
{
    const size_t n = static_cast<size_t>(altezza) * static_cast<size_t>(larghezza);
    soglie.resize(n);
    if (dispersione.altezza() != altezza || dispersione.larghezza() != larghezza) {
        std::fill(soglie.begin(), soglie.end(), uint8_t(SogliaSenzaDispersione));
        return;
    }
    uint8_t tabella[256];
    for (int d = 0; d < 256; ++d)
        tabella[d] = SogliaDaDispersione(d);
    for (int r = 0; r < altezza; ++r) {
        const uint8_t* d = dispersione.riga(r);
        uint8_t* s = soglie.data() + static_cast<size_t>(r) * static_cast<size_t>(larghezza);
        for (int c = 0; c < larghezza; ++c)
            s[c] = tabella[d[3 * c]];
    }
}

bool Ombra(const uint8_t* p, const uint8_t* b, int soglia)
{
    if (p[0] > b[0] || p[1] > b[1] || p[2] > b[2])
        return false;
    const double pb = double(p[0]) * b[0] + double(p[1]) * b[1] + double(p[2]) * b[2];
    const double bb = double(b[0]) * b[0] + double(b[1]) * b[1] + double(b[2]) * b[2];
    if (bb <= 0)
        return false;
    const double a = pb / bb;
    if (a < OmbraMinima || a > OmbraMassima)
        return false;
    double distorsione = 0;
    for (int k = 0; k < 3; ++k) {
        const double e = p[k] - a * b[k];
        distorsione += e * e;
    }
    // The pixel's threshold is a deviation of the largest channel; the colour left over is
    // held to a share of it so that a dark vehicle of the road's hue is not taken for shade.
    const double limite = QuotaColoreOmbra * soglia;
    return distorsione <= limite * limite;
}

namespace {

bool Bit(const uint64_t* riga, int c) { return (riga[c >> 6] >> (c & 63)) & 1; }

// A run of shade-coloured pixels with the vehicle on both sides of it in its row is a dark
// part of the vehicle (windows, a dark roof), not a shadow: cast shade lies beside a vehicle.
void RiempiOmbreRacchiuse(const uint64_t* ombre, uint64_t* riga, int W)
{
    for (int c = 0; c < W;) {
        if ((c & 63) == 0 && ombre[c >> 6] == 0) {  // a word with no shade
            c += 64;
            continue;
        }
        if (!Bit(ombre, c)) {
            ++c;
            continue;
        }
        int fine = c;
        while (fine + 1 < W && Bit(ombre, fine + 1))
            ++fine;
        if (c > 0 && fine + 1 < W && Bit(riga, c - 1) && Bit(riga, fine + 1))
            for (int x = c; x <= fine; ++x)
                riga[x >> 6] |= uint64_t{1} << (x & 63);
        c = fine + 1;
    }
}

struct TrattoBit {
    int32_t riga, inizio, fine;
};

int32_t RadiceDi(std::vector<int32_t>& padre, int32_t i)
{
    while (padre[size_t(i)] != i) {
        padre[size_t(i)] = padre[size_t(padre[size_t(i)])];
        i = padre[size_t(i)];
    }
    return i;
}

// The pixels of a row's bits from inizio to fine.
int64_t BitFra(const uint64_t* riga, int32_t inizio, int32_t fine)
{
    int64_t n = 0;
    for (int32_t k = inizio >> 6; k <= fine >> 6; ++k) {
        uint64_t parola = riga[k];
        if (k == inizio >> 6)
            parola &= ~uint64_t{0} << (inizio & 63);
        if (k == fine >> 6 && (fine & 63) != 63)
            parola &= (uint64_t{1} << ((fine & 63) + 1)) - 1;
        n += std::popcount(parola);
    }
    return n;
}

// Gives back to the mask the shade of every 8-connected piece of changed pixels (mask or shade)
// with less than `minimo` pixels of the mask, nor a fifth of its shade: nothing beside it cast it.
void RendiVeicoliScuri(MascheraCompatta& maschera, const MascheraCompatta& ombre, int32_t minimo)
{
    const int H = maschera.altezza(), W = maschera.larghezza();
    thread_local std::vector<TrattoBit> tratti;
    thread_local std::vector<int32_t> padre;
    thread_local std::vector<int64_t> pieni, scuri;
    tratti.clear();
    padre.clear();
    size_t sopra = 0;  // first run of the row above
    for (int r = 0; r < H; ++r) {
        const uint64_t* m = maschera.riga(r);
        const uint64_t* o = ombre.riga(r);
        const auto bits = [&](int k) { return m[k] | o[k]; };
        for (int c = 0; c < W;) {
            const int k = c >> 6;
            const uint64_t w = bits(k) >> (c & 63);
            if (w == 0) {
                c = 64 * (k + 1);
                continue;
            }
            c += std::countr_zero(w);
            int e = c;
            for (;;) {
                const int uni = std::countr_one(bits(e >> 6) >> (e & 63));
                const int resto = 64 - (e & 63);
                e += uni;
                if (uni < resto || e >= W)
                    break;
            }
            const int32_t fine = std::min(e, W) - 1;
            const int32_t i = int32_t(tratti.size());
            tratti.push_back({r, c, fine});
            padre.push_back(i);
            while (sopra < size_t(i) && tratti[sopra].riga < r - 1)
                ++sopra;
            for (size_t a = sopra; a < size_t(i) && tratti[a].riga == r - 1; ++a)
                if (tratti[a].inizio <= fine + 1 && tratti[a].fine >= c - 1) {
                    const int32_t ra = RadiceDi(padre, int32_t(a)), rb = RadiceDi(padre, i);
                    if (ra != rb)
                        padre[size_t(std::max(ra, rb))] = std::min(ra, rb);
                }
            c = e;
        }
    }
    pieni.assign(tratti.size(), 0);
    scuri.assign(tratti.size(), 0);
    for (size_t i = 0; i < tratti.size(); ++i) {
        const TrattoBit& t = tratti[i];
        const size_t radice = size_t(RadiceDi(padre, int32_t(i)));
        pieni[radice] += BitFra(maschera.riga(t.riga), t.inizio, t.fine);
        scuri[radice] += BitFra(ombre.riga(t.riga), t.inizio, t.fine);
    }
    for (size_t i = 0; i < tratti.size(); ++i) {
        const size_t radice = size_t(RadiceDi(padre, int32_t(i)));
        if (scuri[radice] == 0 || pieni[radice] >= minimo || 5 * pieni[radice] >= scuri[radice])
            continue;
        const TrattoBit& t = tratti[i];
        uint64_t* m = maschera.riga(t.riga);
        const uint64_t* o = ombre.riga(t.riga);
        for (int k = t.inizio >> 6; k <= t.fine >> 6; ++k) {
            uint64_t entro = ~uint64_t{0};
            if (k == t.inizio >> 6)
                entro &= ~uint64_t{0} << (t.inizio & 63);
            if (k == t.fine >> 6 && (t.fine & 63) != 63)
                entro &= (uint64_t{1} << ((t.fine & 63) + 1)) - 1;
            m[k] |= o[k] & entro;
        }
    }
}

}  // namespace

void CalcolaPrimoPiano(const MatriceRGB& fotogramma, const MatriceRGB& sfondo, const std::vector<uint8_t>& soglie,
                       MascheraCompatta& maschera, MascheraCompatta& lavoro, int32_t veicoliScuri)
{
    const int H = fotogramma.altezza(), W = fotogramma.larghezza();
    assert(sfondo.altezza() == H && sfondo.larghezza() == W && soglie.size() == size_t(H) * size_t(W));
    if (maschera.altezza() != H || maschera.larghezza() != W)
        maschera.ridimensiona(H, W);
    if (lavoro.altezza() != H || lavoro.larghezza() != W)
        lavoro.ridimensiona(H, W);
    const int P = maschera.paroleRiga();
    // A word of 64 pixels at a time, in passes over contiguous bytes that the compiler
    // vectorises: the difference of every channel, the largest of each three bytes (the
    // pixel's own at every third), then the bits, with the shadow test only past the threshold.
    uint8_t differenza[3 * 64 + 2], massimo[3 * 64];
    const bool bordo = H >= 5 && W >= 5;
    for (int r = 0; r < H; ++r) {
        uint64_t* out = maschera.riga(r);
        uint64_t* ombre = lavoro.riga(r);
        std::fill(out, out + P, uint64_t{0});
        std::fill(ombre, ombre + P, uint64_t{0});
        // The clean-up passes never write the border: it is given back after them.
        if (!bordo && (r == 0 || r == H - 1))
            continue;
        const uint8_t* f = fotogramma.riga(r);
        const uint8_t* b = sfondo.riga(r);
        const uint8_t* s = soglie.data() + static_cast<size_t>(r) * static_cast<size_t>(W);
        for (int k = 0; k < P; ++k) {
            const int inizio = 64 * k, n = std::min(64, W - inizio), byte = 3 * n;
            const uint8_t* fk = f + 3 * inizio;
            const uint8_t* bk = b + 3 * inizio;
            for (int i = 0; i < byte; ++i)
                differenza[i] = fk[i] > bk[i] ? uint8_t(fk[i] - bk[i]) : uint8_t(bk[i] - fk[i]);
            differenza[byte] = differenza[byte + 1] = 0;
            for (int i = 0; i < byte; ++i) {
                const uint8_t x = differenza[i], y = differenza[i + 1], z = differenza[i + 2];
                const uint8_t xy = x > y ? x : y;
                massimo[i] = xy > z ? xy : z;
            }
            // Most words are road: nothing passes even the lowest threshold among them.
            uint8_t piuAlta = 0, piuBassa = 255;
            for (int i = 0; i < byte; ++i)
                piuAlta = massimo[i] > piuAlta ? massimo[i] : piuAlta;
            for (int c = 0; c < n; ++c)
                piuBassa = s[inizio + c] < piuBassa ? s[inizio + c] : piuBassa;
            uint64_t parola = 0, ombra = 0;
            for (int c = 0; c < n && piuAlta > piuBassa; ++c) {
                const int colonna = inizio + c;
                if (massimo[3 * c] > s[colonna] && colonna > 0 && colonna < W - 1) {
                    if (Ombra(fk + 3 * c, bk + 3 * c, s[colonna]))
                        ombra |= uint64_t{1} << c;
                    else
                        parola |= uint64_t{1} << c;
                }
            }
            out[k] = parola;
            ombre[k] = ombra;
        }
        RiempiOmbreRacchiuse(ombre, out, W);
    }
    if (veicoliScuri > 0)
        RendiVeicoliScuri(maschera, lavoro, veicoliScuri);
    // The clean-up's 3 x 3 passes clear the two outer rows and columns. What passed its
    // threshold there is given back where the cleaned mask holds the pixel next to it inward,
    // so that a vehicle coming in reaches the picture's edge (but for the first and the last
    // column, which the runs are not read from whole).
    thread_local std::vector<uint64_t> grezze, nuova;  // reused from frame to frame
    thread_local std::vector<uint8_t> sinistra, destra;
    if (bordo) {
        grezze.clear();
        for (int r : {0, 1, H - 2, H - 1})
            grezze.insert(grezze.end(), maschera.riga(r), maschera.riga(r) + P);
        sinistra.resize(size_t(H));
        destra.resize(size_t(H));
        for (int r = 0; r < H; ++r) {
            sinistra[size_t(r)] = uint8_t(maschera.primoPiano(r, 1));
            destra[size_t(r)] = uint8_t(maschera.primoPiano(r, W - 2));
        }
        for (MascheraCompatta* m : {&maschera, &lavoro})
            for (int r : {0, H - 1})
                std::fill(m->riga(r), m->riga(r) + P, uint64_t{0});
    }
    // Opening drops specks of noise; closing fills the gaps a vehicle's own texture leaves.
    ErodiCompatta(maschera, lavoro);
    DilataCompatta(lavoro, maschera);
    DilataCompatta(maschera, lavoro);
    ErodiCompatta(lavoro, maschera);
    if (!bordo)
        return;
    const auto imposta = [&](int r, int c) { maschera.riga(r)[c >> 6] |= uint64_t{1} << (c & 63); };
    const auto accanto = [&](int r, int c) {
        return maschera.primoPiano(r - 1, c) || maschera.primoPiano(r, c) || maschera.primoPiano(r + 1, c);
    };
    for (int r = 1; r < H - 1; ++r) {
        if (sinistra[size_t(r)] && accanto(r, 2))
            imposta(r, 1);
        if (destra[size_t(r)] && accanto(r, W - 3))
            imposta(r, W - 2);
    }
    // Row 1 from row 2, then row 0 from row 1; the same at the bottom.
    const auto allargata = [&](const uint64_t* riga, int k) {
        const uint64_t prima = k > 0 ? riga[k - 1] : 0, dopo = k + 1 < P ? riga[k + 1] : 0;
        return riga[k] | (riga[k] << 1) | (prima >> 63) | (riga[k] >> 1) | (dopo << 63);
    };
    const int ultime = W - 1 - 64 * (P - 1);  // bits of the last word up to column W - 2
    const uint64_t internoUltima = ultime >= 64 ? ~uint64_t{0} : (uint64_t{1} << ultime) - 1;
    nuova.resize(size_t(P));
    const int righe[4][3] = {{1, 2, 1}, {0, 1, 0}, {H - 2, H - 3, 2}, {H - 1, H - 2, 3}};  // row, inward, saved
    for (const auto& [r, dentro, g] : righe) {
        for (int k = 0; k < P; ++k)
            nuova[size_t(k)] = grezze[size_t(g * P + k)] & allargata(maschera.riga(dentro), k);
        nuova[0] &= ~uint64_t{1};
        nuova[size_t(P - 1)] &= internoUltima;
        for (int k = 0; k < P; ++k)
            maschera.riga(r)[k] |= nuova[size_t(k)];
    }
}
