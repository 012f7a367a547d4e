/*
 * Finds vehicles in a foreground mask and measures them. EstraiSegmenti cuts the mask rows into
 * runs, RaggruppaSegmenti chains runs of successive rows into blobs and reads their colours from
 * the frame, and ConvertiInMillimetri fills the real columns from the pixel ones. They must run in
 * that order, since each works on what the one before left. The run list is shared by all chains:
 * a run used by an accepted blob is marked with row -1, so no later blob can take it.
 */
#include "tracking/EstrazioneVeicoli.h"

#include "base/TestoNumeri.h"
#include "georef/Trasformazione.h"
#include "tracking/Maschera.h"

#include <cassert>
#include <cstddef>

void EstraiSegmenti(const MatriceRGB& maschera, int32_t largMin, std::vector<Segmento>& segmenti)
{
    segmenti.clear();
    const int H = maschera.altezza();
    const int W = maschera.larghezza();
    // A mask without columns has no first pixel for the scan to start from.
    if (W == 0)
        return;
    for (int y = 0; y < H; ++y) {
        const uint8_t* riga = maschera.riga(y);
        int32_t inizio = 0;
        int32_t lunghezza = 0;
        // Pixel 0 sets only the starting state. With foreground in columns 0 to 5 the run is
        // stored with inizio 0, lunghezza 5 and fine 5.
        bool precedente = riga[0] == ValorePrimoPiano;
        for (int x = 1; x < W; ++x) {
            // Only the first of the pixel's three bytes is tested, so the mask must carry the
            // foreground value there.
            const bool corrente = riga[size_t(x) * 3] == ValorePrimoPiano;
            if (corrente && !precedente) {
                inizio = x;
                lunghezza = 1;
            } else if (corrente && precedente) {
                ++lunghezza;
            } else if (!corrente && precedente && lunghezza > largMin) {
                // A run is stored at the first background pixel after it, hence x - 1. The limit
                // is exclusive: with largMin 5, a run of 5 is dropped and one of 6 is kept.
                segmenti.push_back({y, inizio, lunghezza, x - 1});
            }
            precedente = corrente;
        }
    }
}

namespace {

// Calls visita(i) for every run i of the chain that starts with run q, in chain order.
// Free runs come in nondecreasing row order, so once a free run lies below the row the
// chain looks for, no later run can continue it: stopping there gives the same chain as
// scanning every later run.
template <class Visita>
void PercorriCatena(const std::vector<Segmento>& segmenti, size_t q, Visita&& visita)
{
    // Read before visiting: the last walk marks each visited run as used.
    int32_t prossima = segmenti[q].riga + 1;
    int32_t riferimento = segmenti[q].inizio;
    visita(q);
    for (size_t r = q + 1; r < segmenti.size(); ++r) {
        const Segmento& s = segmenti[r];
        // Used runs stay in the list, so they are skipped without ending the search. The same test
        // passes over the remaining runs of a row that has already given its link.
        if (s.riga == -1 || s.riga < prossima)
            continue;
        if (s.riga > prossima)
            break;
        // The reference moves with every link, so a chain can follow a slanted side: starts 10, 12
        // and 14 join, although 14 is 4 pixels from the first.
        if (s.inizio >= riferimento - 2 && s.inizio <= riferimento + 2) {
            ++prossima;
            riferimento = s.inizio;
            visita(r);
        }
    }
}

// Walks the chain twice, because the variances need the finished means. It has to run before the
// runs are marked as used, since the walk relies on their row numbers.
void MisuraCatena(const std::vector<Segmento>& segmenti, size_t q, const MatriceRGB& fotogramma,
                  RigaTrovati& t, RigaMisure& m)
{
    using T = ColVeicoliTrovati;
    using M = ColVeicoliMisure;
    int64_t sommaX = 0, sommaY = 0, sommaLunghezze = 0;
    int32_t k = 0;
    int64_t pixel = 0;
    t[T::RM] = t[T::VM] = t[T::BM] = 0;
    // 1000 is above any byte value, so the first pixel always replaces it.
    t[T::Rm] = t[T::Vm] = t[T::Bm] = 1000;
    m[M::gR] = m[M::gV] = m[M::gB] = 0;

    PercorriCatena(segmenti, q, [&](size_t i) {
        const Segmento& s = segmenti[i];
        ++k;
        sommaLunghezze += s.lunghezza;
        // Each run's centre is made a whole number before it is summed, so Xb is the mean of
        // rounded centres.
        sommaX += static_cast<int64_t>(ArrotondaPari((s.inizio + s.fine) * 0.5));
        sommaY += s.riga;
        const uint8_t* px = fotogramma.riga(s.riga) + size_t(s.inizio) * 3;
        for (int32_t c = s.inizio; c <= s.fine; ++c, px += 3) {
            m[M::gR] += px[Canale::Rosso];
            m[M::gV] += px[Canale::Verde];
            m[M::gB] += px[Canale::Blu];
            ++pixel;
            if (px[Canale::Rosso] > t[T::RM]) t[T::RM] = px[Canale::Rosso];
            if (px[Canale::Rosso] < t[T::Rm]) t[T::Rm] = px[Canale::Rosso];
            if (px[Canale::Verde] > t[T::VM]) t[T::VM] = px[Canale::Verde];
            if (px[Canale::Verde] < t[T::Vm]) t[T::Vm] = px[Canale::Verde];
            if (px[Canale::Blu] > t[T::BM]) t[T::BM] = px[Canale::Blu];
            if (px[Canale::Blu] < t[T::Bm]) t[T::Bm] = px[Canale::Blu];
        }
    });

    t[T::Alt] = k;
    // Npix sums lunghezza, while the means below divide by pixel, the number of pixels really
    // read; the two differ by one for each run that starts in column 0.
    m[M::Npix] = static_cast<double>(sommaLunghezze);
    t[T::Lung] = static_cast<int32_t>(ArrotondaPari(static_cast<double>(sommaLunghezze) / k));
    t[T::Xb] = static_cast<int32_t>(ArrotondaPari(static_cast<double>(sommaX) / k));
    t[T::Yb] = static_cast<int32_t>(ArrotondaPari(static_cast<double>(sommaY) / k));
    m[M::gR] /= static_cast<double>(pixel);
    m[M::gV] /= static_cast<double>(pixel);
    m[M::gB] /= static_cast<double>(pixel);

    // Deviations from the mean, summed pixel by pixel in the same order as the sums, so
    // that every frame gives the same rounding.
    double vR = 0, vV = 0, vB = 0;
    PercorriCatena(segmenti, q, [&](size_t i) {
        const Segmento& s = segmenti[i];
        const uint8_t* px = fotogramma.riga(s.riga) + size_t(s.inizio) * 3;
        for (int32_t c = s.inizio; c <= s.fine; ++c, px += 3) {
            const double dR = px[Canale::Rosso] - m[M::gR];
            const double dV = px[Canale::Verde] - m[M::gV];
            const double dB = px[Canale::Blu] - m[M::gB];
            vR += dR * dR;
            vV += dV * dV;
            vB += dB * dB;
        }
    });
    // One pixel has no spread; dividing by pixel - 1 = 0 would store a NaN.
    const double divisore = static_cast<double>(pixel - 1);
    m[M::varR] = pixel > 1 ? vR / divisore : 0.0;
    m[M::varV] = pixel > 1 ? vV / divisore : 0.0;
    m[M::varB] = pixel > 1 ? vB / divisore : 0.0;
}

}  // namespace

void RaggruppaSegmenti(std::vector<Segmento>& segmenti, int32_t altezMin, const MatriceRGB& fotogramma,
                       std::vector<RigaTrovati>& trovati, std::vector<RigaMisure>& misure)
{
    trovati.clear();
    misure.clear();
    for (size_t q = 0; q < segmenti.size(); ++q) {
        if (segmenti[q].riga == -1)
            continue;
        // The chain is counted before any row is added, so one that is too short leaves the tables
        // untouched and its runs free for chains that start later. With altezMin 5, six runs are
        // needed.
        int32_t k = 0;
        PercorriCatena(segmenti, q, [&](size_t) { ++k; });
        if (k <= altezMin)
            continue;
        RigaTrovati& t = trovati.emplace_back();
        RigaMisure& m = misure.emplace_back();
        MisuraCatena(segmenti, q, fotogramma, t, m);
        // Repeats the same walk to mark exactly the measured runs. Without this, the blob's second
        // run could start another blob.
        PercorriCatena(segmenti, q, [&](size_t i) { segmenti[i].riga = -1; });
    }
}

void ConvertiInMillimetri(const std::vector<RigaTrovati>& trovati, std::vector<RigaMisure>& misure,
                          const Coefficienti& coefficienti, int32_t altezza, bool raddrizzati,
                          double isoPixel)
{
    using T = ColVeicoliTrovati;
    using M = ColVeicoliMisure;
    assert(trovati.size() == misure.size());
    for (size_t i = 0; i < trovati.size(); ++i) {
        const int32_t x = trovati[i][T::Xb];
        const int32_t y = trovati[i][T::Yb];
        const int32_t w = trovati[i][T::Lung];
        const int32_t h = trovati[i][T::Alt];
        RigaMisure& m = misure[i];
        const PuntoReale centro = ConvertiPixelInMillimetri(coefficienti, x, y, altezza, raddrizzati, isoPixel);
        m[M::Xr] = centro.X;
        m[M::Yr] = centro.Y;
        // On a rectified image one pixel size holds everywhere, so lengths are a plain product;
        // otherwise the scale depends on the place and the end points must be transformed.
        if (raddrizzati) {
            m[M::Lung] = w * isoPixel;
            m[M::Alt] = h * isoPixel;
        } else {
            // Measured across the centre only, with the halves truncated to whole pixels.
            const double su = altezza - y;
            // w / 2 and h / 2 are integer divisions: a width of 7 goes 3 pixels each way and so
            // measures a span of 6.
            m[M::Lung] = TrasformazioneProiettiva(coefficienti, x + w / 2, su).X -
                         TrasformazioneProiettiva(coefficienti, x - w / 2, su).X;
            m[M::Alt] = TrasformazioneProiettiva(coefficienti, x, su + h / 2).Y -
                        TrasformazioneProiettiva(coefficienti, x, su - h / 2).Y;
        }
        // New rows start with zeros, and ElencoVeicoli would list a 0 here as a vehicle number.
        m[M::Num] = -1;
    }
}
