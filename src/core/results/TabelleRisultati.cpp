/*
 * Builds the per-instant and per-vehicle result tables and their text. CostruisciTabellaTemporale
 * copies the raw observations and adds each step's time, distance and speed plus the cumulative
 * distance from the centres, which LeggiCentri must have converted to millimetres first.
 * CostruisciTabellaVeicolare then regroups those finished rows by vehicle without recomputing
 * anything, so the step values always refer to the order of the original list. Both tables have
 * the length of that list.
 */
#include "results/TabelleRisultati.h"

#include "base/TestoNumeri.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

std::optional<PuntoReale> LeggiCentro(const std::string& x, const std::string& y, const Georiferimento& geo)
{
    // Tested before either text is read, so a half-filled centre counts as absent and its other
    // box is not checked as a number.
    if (x.empty() || y.empty())
        return std::nullopt;
    const int32_t colonna = LeggiIntero(x);
    const int32_t riga = LeggiIntero(y);
    return ConvertiPixelInMillimetri(geo.coefficienti, colonna, riga, geo.altezza, geo.raddrizzati, geo.isoPixel);
}

double DistanzaMetri(PuntoReale a, double X, double Y)
{
    return std::hypot(X - a.X, Y - a.Y) / 1000.0;
}

// Dcum: the distance from centre 1; beyond centre 2 (towards growing X), the distance
// between the centres plus the distance from centre 2.
double DistanzaCumulata(const CentriReali& centri, double X, double Y)
{
    // With centres at X 0 and X 10000 on the same Y, a point at X 15000 on that Y gives 10 + 5 =
    // 15 m.
    double d = centri.c1 ? DistanzaMetri(*centri.c1, X, Y) : 0.0;
    if (centri.c2 && centri.c2->X < X) {
        const double d12 = DistanzaMetri(centri.c1.value_or(PuntoReale{}), centri.c2->X, centri.c2->Y);
        d = d12 + DistanzaMetri(*centri.c2, X, Y);
    }
    return d;
}

}  // namespace

CentriReali LeggiCentri(const CentriTesto& testi, const Georiferimento& geo)
{
    return {LeggiCentro(testi.Xc1, testi.Yc1, geo), LeggiCentro(testi.Xc2, testi.Yc2, geo)};
}

TabellaRisultati CostruisciTabellaTemporale(const std::vector<RigaLista>& lista, const CentriReali& centri)
{
    using L = ColListaVeicoli;
    using C = ColRisultati;
    // Rows start at 0, so a vehicle's first observation keeps dT, Dist and Vel at 0; the summary
    // and the speed correction read that 0 as no measure.
    TabellaRisultati tabella(lista.size(), RigaRisultati{});
    std::unordered_map<double, size_t> ultimaRiga;  // vehicle number -> its latest row so far
    for (size_t i = 0; i < lista.size(); ++i) {
        const RigaLista& o = lista[i];
        RigaRisultati& r = tabella[i];
        // One index serves both sides: the columns from Numero to varB must hold the same
        // positions in both layouts.
        for (int c = L::Numero; c <= L::varB; ++c)
            r[c] = o[c];
        r[C::Xp] = o[L::Xb];
        r[C::Yp] = o[L::Yb];
        r[C::Lp] = o[L::LungPx];
        r[C::Ap] = o[L::AltPx];

        // The step is measured from the nearest earlier row with exactly the same number.
        const double numero = o[L::Numero];
        // NaN equals nothing, itself included, so such a row can have no earlier observation.
        if (!std::isnan(numero)) {
            // try_emplace stores i only for a number not seen before; otherwise posto still names
            // the previous row, and is moved on to i once the step is computed.
            const auto [posto, nuovo] = ultimaRiga.try_emplace(numero, i);
            if (!nuovo) {
                const RigaLista& p = lista[posto->second];
                r[C::dT] = std::fabs(o[L::Tempo] - p[L::Tempo]);
                r[C::Dist] = std::hypot(o[L::Xr] - p[L::Xr], o[L::Yr] - p[L::Yr]) / 1000.0;
                // 2 m in 0.2 s give 2 * 3.6 / 0.2 = 36 km/h. Equal times take the fixed value,
                // which avoids a division by zero.
                r[C::Vel] = r[C::dT] == 0 ? VelocitaIstantiUguali : r[C::Dist] * 3.6 / r[C::dT];
                posto->second = i;
            }
        }
        r[C::Dcum] = DistanzaCumulata(centri, o[L::Xr], o[L::Yr]);
    }
    return tabella;
}

TabellaRisultati CostruisciTabellaVeicolare(const TabellaRisultati& temporale)
{
    // Every whole number from 1 up to the highest is a vehicle 1..M; a stable sort by number
    // keeps each vehicle's rows in table order.
    std::vector<size_t> righe;
    // Leaving NaN out here also matters to the sort below, whose comparison needs a consistent
    // order.
    for (size_t i = 0; i < temporale.size(); ++i) {
        const double n = temporale[i][ColRisultati::n];
        if (std::isfinite(n) && n >= 1 && n == std::trunc(n))
            righe.push_back(i);
    }
    std::stable_sort(righe.begin(), righe.end(), [&](size_t a, size_t b) {
        return temporale[a][ColRisultati::n] < temporale[b][ColRisultati::n];
    });
    // Full length from the start: the rows not overwritten below form the zero tail.
    TabellaRisultati veicolare(temporale.size(), RigaRisultati{});
    for (size_t k = 0; k < righe.size(); ++k)
        veicolare[k] = temporale[righe[k]];
    return veicolare;
}

std::vector<std::string> TestoTabellaRisultati(const TabellaRisultati& tabella)
{
    // The titles must follow the column order of ColRisultati, since the cells below are written
    // by index.
    std::vector<std::string> righe{
        "n\tXr\tYr\tlung\talt\tgR\tgV\tgB\tT\tNpix\tvarR\tvarV\tvarB\tdT\tdist\tVel\tXp\tYp\tLp\tAp\tDcum"};
    righe.reserve(tabella.size() + 1);
    for (const RigaRisultati& r : tabella) {
        std::string riga;
        riga.reserve(r.size() * 8);
        AggiungiReale(riga, r[0]);
        for (size_t c = 1; c < r.size(); ++c) {
            riga += '\t';
            AggiungiReale(riga, r[c]);
        }
        righe.push_back(std::move(riga));
    }
    return righe;
}

std::vector<std::string> RigheCentri(const CentriReali& centri)
{
    std::vector<std::string> righe{""};
    if (centri.c1)
        righe.push_back("Centro X1\t" + TestoReale(centri.c1->X) + "\tCentro Y1\t" + TestoReale(centri.c1->Y));
    if (centri.c2)
        righe.push_back("Centro X2\t" + TestoReale(centri.c2->X) + "\tCentro Y2\t" + TestoReale(centri.c2->Y));
    return righe;
}
