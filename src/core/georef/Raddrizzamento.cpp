/*
 * Resamples a perspective frame into a plan view with square pixels of constant real size. The
 * grid comes first: four area points are sent through the transform, and their real extent fixes
 * the pixel size and the output dimensions. The map then walks the output pixels, takes each back
 * through the inverse transform and records which source pixel it shows. Applying the map only
 * copies bytes, so one map serves any number of frames of the size it was built for.
 */
#include "georef/Raddrizzamento.h"

#include "base/Errore.h"
#include "base/TestoNumeri.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr int PuntiArea = 4;
constexpr const char* SenzaEstensione =
    "Con i coefficienti attuali l'area non ha un'estensione in millimetri: calcolare i coefficienti";

std::string TestoPixel(double larghezza, double altezza)
{
    return TestoReale(larghezza) + " x " + TestoReale(altezza);
}

}  // namespace

GrigliaRaddrizzata CalcolaGrigliaRaddrizzata(const Coefficienti& coeff, const std::vector<std::string>& xp,
                                             const std::vector<std::string>& yp, std::string_view scalaTesto)
{
    // Only complete x, y pairs count, and points after the fourth are ignored.
    const size_t punti = std::min(xp.size(), yp.size());
    if (punti < PuntiArea)
        throw Errore("Servono quattro punti per l'area da raddrizzare: ce ne sono " +
                     TestoIntero(static_cast<long long>(punti)));
    double x[PuntiArea], y[PuntiArea];
    for (int k = 0; k < PuntiArea; ++k) {
        x[k] = LeggiIntero(xp[k]);
        y[k] = LeggiIntero(yp[k]);
    }
    const int scala = LeggiIntero(scalaTesto);
    if (scala <= 0)
        throw Errore("La scala del raddrizzamento deve essere maggiore di 0: \"" + std::string(scalaTesto) + "\"");

    GrigliaRaddrizzata g;
    g.xmin = *std::min_element(x, x + PuntiArea);
    g.ymin = *std::min_element(y, y + PuntiArea);
    g.xmax = std::max(0.0, *std::max_element(x, x + PuntiArea));
    g.ymax = std::max(0.0, *std::max_element(y, y + PuntiArea));
    // The coordinates were read as whole numbers, so exact comparison is reliable. These two
    // checks keep the divisions for deltaXr and deltaYr from dividing by 0.
    if (g.xmax == g.xmin)
        throw Errore("I quattro punti dell'area hanno la stessa x: l'area non ha larghezza");
    if (g.ymax == g.ymin)
        throw Errore("I quattro punti dell'area hanno la stessa y: l'area non ha altezza");

    g.Xmin = g.Ymin = std::numeric_limits<double>::infinity();
    // A point on the transform's horizon has no finite real position.
    for (int k = 0; k < PuntiArea; ++k) {
        const PuntoReale r = TrasformazioneProiettiva(coeff, x[k], y[k]);
        if (!std::isfinite(r.X) || !std::isfinite(r.Y))
            throw Errore(SenzaEstensione);
        g.Xmin = std::min(g.Xmin, r.X);
        g.Ymin = std::min(g.Ymin, r.Y);
        g.Xmax = std::max(g.Xmax, r.X);
        g.Ymax = std::max(g.Ymax, r.Y);
    }
    // Average millimetres per source pixel along each axis. An area 400 x 300 pixels covering 8000
    // x 9000 mm gives deltaXr = 20 and deltaYr = 30.
    g.deltaXr = (g.Xmax - g.Xmin) / (g.xmax - g.xmin);
    g.deltaYr = (g.Ymax - g.Ymin) / (g.ymax - g.ymin);
    // The smaller step serves both axes, so the plan is not stretched and the finer axis sets the
    // detail. In that example scala 1 gives 20 mm and a 400 x 450 picture; scala 2 gives 40 mm and
    // 200 x 225.
    g.ISOpixel = scala * (g.deltaYr < g.deltaXr ? g.deltaYr : g.deltaXr);
    // Zero coefficients (no fit yet) give every point the same real position.
    if (!(g.ISOpixel > 0.0) || !std::isfinite(g.ISOpixel))
        throw Errore(SenzaEstensione);

    // Kept as doubles until both limits are checked: a huge extent would overflow int, both in the
    // product and in the casts below.
    const double larghezza = ArrotondaPari((g.Xmax - g.Xmin) / g.ISOpixel);
    const double altezza = ArrotondaPari((g.Ymax - g.Ymin) / g.ISOpixel);
    if (larghezza < 1 || altezza < 1)
        throw Errore("L'immagine raddrizzata sarebbe di " + TestoPixel(larghezza, altezza) +
                     " pixel: ridurre la scala");
    if (larghezza * altezza > MassimoPixelRaddrizzati)
        throw Errore("L'immagine raddrizzata sarebbe di " + TestoPixel(larghezza, altezza) +
                     " pixel, oltre il massimo di 100 milioni: aumentare la scala");
    g.Larghezza = static_cast<int>(larghezza);
    g.Altezza = static_cast<int>(altezza);
    return g;
}

std::vector<std::string> RapportoGriglia(const GrigliaRaddrizzata& g)
{
    return {
        "",
        "Xmin : " + TestoReale(g.Xmin) + " Ymin : " + TestoReale(g.Ymin) + " Xmax : " + TestoReale(g.Xmax) +
            " Ymax : " + TestoReale(g.Ymax),
        "ISOpixel : " + TestoReale(g.ISOpixel) + "deltaXr : " + TestoReale(g.deltaXr) +
            " deltaYr : " + TestoReale(g.deltaYr),
    };
}

MappaRaddrizzamento CostruisciMappaRaddrizzamento(const GrigliaRaddrizzata& griglia, const Coefficienti& coeff,
                                                  int larghezzaSorgente, int altezzaSorgente,
                                                  VarianteRaddrizzamento variante)
{
    // A map entry is row * width + column in an int32_t, so the frame's pixel count must fit that
    // type.
    if (static_cast<double>(larghezzaSorgente) * altezzaSorgente > std::numeric_limits<int32_t>::max())
        throw Errore("Il fotogramma di " + TestoPixel(larghezzaSorgente, altezzaSorgente) +
                     " pixel è troppo grande da raddrizzare");
    MappaRaddrizzamento m;
    m.Larghezza = griglia.Larghezza;
    m.Altezza = griglia.Altezza;
    m.LarghezzaSorgente = larghezzaSorgente;
    m.AltezzaSorgente = altezzaSorgente;
    const bool prova = variante == VarianteRaddrizzamento::Prova;
    m.Esterno = prova ? 254 : 255;
    // The row of y counted upward: the test command's H - y is one below the true H - 1 - y.
    const double primaRiga = prova ? altezzaSorgente : altezzaSorgente - 1;

    // -1 marks an output pixel with no source. The loop writes only the hits, so a skipped pixel
    // keeps this mark.
    m.Sorgente.assign(static_cast<size_t>(m.Larghezza) * static_cast<size_t>(m.Altezza), -1);
    int32_t* uscita = m.Sorgente.data();
    for (int r = 0; r < m.Altezza; ++r) {
        // uscita advances in the loop header so that each continue below still moves on to the
        // next entry.
        for (int c = 0; c < m.Larghezza; ++c, ++uscita) {
            // Going from output to source gives every output pixel exactly one answer; mapping
            // source pixels forward could leave holes.
            const PuntoReale reale = griglia.PuntoDi(c, r);
            const PuntoPixel p = TrasformazioneInversa(coeff, reale.X, reale.Y);
            // Compared as doubles, so that NaN or huge values are simply outside.
            if (!(p.x >= 0 && p.x <= larghezzaSorgente - 1 && p.y >= 0 && p.y <= altezzaSorgente - 1))
                continue;
            // The row is truncated, not interpolated. In a frame 1080 high, y = 0 gives row 1079,
            // or 1080 for Prova.
            const double riga = primaRiga - p.y;
            // Takes effect only for Prova, where y below 1 falls past the last row; without it the
            // index would point beyond the frame.
            if (riga > altezzaSorgente - 1)
                continue;
            *uscita = static_cast<int32_t>(riga) * larghezzaSorgente + static_cast<int32_t>(p.x);
        }
    }
    return m;
}

// The two images must be separate objects, since pixels are written while others are still to be
// read from the source.
void RaddrizzaFotogramma(const MatriceRGB& sorgente, const MappaRaddrizzamento& mappa, MatriceRGB& raddrizzato)
{
    assert(sorgente.larghezza() == mappa.LarghezzaSorgente && sorgente.altezza() == mappa.AltezzaSorgente);
    // An output already of the right size is reused, which spares a resize on each frame. The
    // pointers are taken afterwards because resizing may move the data.
    if (raddrizzato.larghezza() != mappa.Larghezza || raddrizzato.altezza() != mappa.Altezza)
        raddrizzato.ridimensiona(mappa.Altezza, mappa.Larghezza);
    const uint8_t* origine = sorgente.data();
    uint8_t* uscita = raddrizzato.data();
    for (const int32_t s : mappa.Sorgente) {
        if (s < 0) {
            uscita[0] = uscita[1] = uscita[2] = mappa.Esterno;
        } else {
            // Entries count pixels of 3 bytes; widening to size_t before multiplying keeps the
            // byte offset from overflowing int32_t.
            std::memcpy(uscita, origine + static_cast<size_t>(s) * 3, 3);
        }
        uscita += 3;
    }
}
