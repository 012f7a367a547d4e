/*
 * Groups foreground runs that touch or lie within a chosen gap, and measures each group as one
 * vehicle. RaggruppaPerContatto indexes the runs by row, joins near ones in a union-find forest
 * through Unisci and Radice, then goes over all runs twice, for sums and for deviations, before
 * dropping small groups. Its working vectors live in lavoro and are refilled at each call, so
 * nothing carries over from the frame before. The runs must be ordered by row and, within a row,
 * by column.
 */
#include "tracking/GruppiContatto.h"

#include "base/Errore.h"
#include "base/TestoNumeri.h"

#include <algorithm>
#include <cassert>

namespace {

int32_t Radice(std::vector<int32_t>& padre, int32_t i)
{
    while (padre[size_t(i)] != i) {
        // Points the run at its grandparent on the way up, which shortens later searches without
        // changing any root.
        padre[size_t(i)] = padre[size_t(padre[size_t(i)])];
        i = padre[size_t(i)];
    }
    return i;
}

void Unisci(std::vector<int32_t>& padre, int32_t a, int32_t b)
{
    a = Radice(padre, a);
    b = Radice(padre, b);
    // The lower index stays root, so a group's root is its first run.
    if (a < b)
        padre[size_t(b)] = a;
    else if (b < a)
        padre[size_t(a)] = b;
}

// A group's row counts as one run of a chain, from its first to its last pixel.
void ChiudiRiga(LavoroContatto::Somme& q)
{
    ++q.righe;
    q.sommaX += static_cast<int64_t>(ArrotondaPari((q.inizio + q.fine) * 0.5));
    q.sommaY += q.riga;
    // Gaps between the row's runs count as width: runs 10..14 and 18..20 give 11, though only 8 of
    // those pixels are foreground.
    q.sommaLunghezze += q.fine - q.inizio + 1;
}

}  // namespace

int32_t LeggiDistanzaUnione(std::string_view testo)
{
    const int32_t d = LeggiIntero(testo);
    // 0 is accepted and joins only runs that touch.
    if (d < 0 || d > MassimaDistanzaUnione)
        throw Errore("La distanza di unione deve essere fra 0 e " + TestoIntero(MassimaDistanzaUnione) +
                     " pixel, non " + TestoIntero(d));
    return d;
}

void RaggruppaPerContatto(const std::vector<Segmento>& segmenti, int32_t altezza, int32_t distanza,
                          int32_t largMin, int32_t altezMin, const MatriceRGB& fotogramma, LavoroContatto& lavoro,
                          std::vector<RigaTrovati>& trovati, std::vector<RigaMisure>& misure)
{
    assert(distanza >= 0);
    trovati.clear();
    misure.clear();
    const auto n = static_cast<int32_t>(segmenti.size());
    // Distance 0 gives 1, so runs in adjacent rows join even corner to corner; distance 2 gives 3
    // and bridges up to two empty pixels.
    const int32_t passo = distanza + 1;  // farthest row and column offset still joined

    // Runs by row: the runs of row r are InizioRiga[r] .. InizioRiga[r + 1] - 1.
    lavoro.InizioRiga.assign(size_t(altezza) + 1, 0);
    // Counts go one slot late so that the running sum turns them into starts: rows with 2, 0 and 3
    // runs give 0, 2, 2, 5. Every run needs a row from 0 to altezza - 1, so runs marked -1 by
    // RaggruppaSegmenti cannot be passed here.
    for (const Segmento& s : segmenti)
        ++lavoro.InizioRiga[size_t(s.riga) + 1];
    for (int32_t r = 0; r < altezza; ++r)
        lavoro.InizioRiga[size_t(r) + 1] += lavoro.InizioRiga[size_t(r)];

    lavoro.Padre.resize(size_t(n));
    for (int32_t i = 0; i < n; ++i)
        lavoro.Padre[size_t(i)] = i;
    for (int32_t i = 0; i < n; ++i) {
        const Segmento& s = segmenti[size_t(i)];
        // Looking only at earlier runs is enough: nearness works both ways, so each pair is met
        // once, from its later run.
        for (int32_t r = std::max(0, s.riga - passo); r <= s.riga; ++r) {
            // The row's runs are ordered by column: skip those ending too far left, stop at
            // the first starting too far right (or at run i itself).
            const auto primo = segmenti.begin() + lavoro.InizioRiga[size_t(r)];
            const auto ultimo = segmenti.begin() + std::min<int64_t>(lavoro.InizioRiga[size_t(r) + 1], i);
            // The binary search needs fine to rise along the row, which holds for separate runs in
            // column order.
            auto j = std::partition_point(primo, ultimo, [&](const Segmento& t) { return t.fine < s.inizio - passo; });
            for (; j < ultimo && j->inizio <= s.fine + passo; ++j)
                Unisci(lavoro.Padre, static_cast<int32_t>(j - segmenti.begin()), i);
        }
    }

    // Groups numbered in the order of their first runs; sums over each group's runs in run
    // order, so a frame always gives the same rounding.
    using Somme = LavoroContatto::Somme;
    lavoro.Gruppo.assign(size_t(n), -1);
    lavoro.Gruppi.clear();
    for (int32_t i = 0; i < n; ++i) {
        const Segmento& s = segmenti[size_t(i)];
        const int32_t radice = Radice(lavoro.Padre, i);
        // The group's number is stored at its root, so every run of the group finds it through
        // Radice.
        int32_t& g = lavoro.Gruppo[size_t(radice)];
        if (g < 0) {
            g = static_cast<int32_t>(lavoro.Gruppi.size());
            // The row fields start from this run, so the test below does not close a row that has
            // only just opened. The minima start at 1000, above any byte value.
            lavoro.Gruppi.push_back({0, 0, 0, 0, 0, 0, 0, 0, 1000, 0, 1000, 0, 1000, s.riga, s.inizio, s.fine, 0, 0, 0, 0});
        }
        Somme& q = lavoro.Gruppi[size_t(g)];
        if (s.riga != q.riga) {
            ChiudiRiga(q);
            q.riga = s.riga;
            q.inizio = s.inizio;
        }
        // Within a row each further run moves the right end, so the span reaches from the first
        // run to the last.
        q.fine = s.fine;
        const uint8_t* px = fotogramma.riga(s.riga) + size_t(s.inizio) * 3;
        for (int32_t c = s.inizio; c <= s.fine; ++c, px += 3) {
            q.R += px[Canale::Rosso];
            q.V += px[Canale::Verde];
            q.B += px[Canale::Blu];
            q.RM = std::max<int32_t>(q.RM, px[Canale::Rosso]);
            q.Rm = std::min<int32_t>(q.Rm, px[Canale::Rosso]);
            q.VM = std::max<int32_t>(q.VM, px[Canale::Verde]);
            q.Vm = std::min<int32_t>(q.Vm, px[Canale::Verde]);
            q.BM = std::max<int32_t>(q.BM, px[Canale::Blu]);
            q.Bm = std::min<int32_t>(q.Bm, px[Canale::Blu]);
        }
        q.pixel += s.fine - s.inizio + 1;  // not lunghezza: one short for a run from column 0
    }
    for (Somme& q : lavoro.Gruppi) {
        // No later run closes a group's last row, so it is closed here; without this, righe and
        // the sums would miss one row.
        ChiudiRiga(q);
        q.R /= static_cast<double>(q.pixel);
        q.V /= static_cast<double>(q.pixel);
        q.B /= static_cast<double>(q.pixel);
    }
    for (int32_t i = 0; i < n; ++i) {
        const Segmento& s = segmenti[size_t(i)];
        // No joins happen after the first pass, so the roots, and with them the group numbers, are
        // still the same.
        Somme& q = lavoro.Gruppi[size_t(lavoro.Gruppo[size_t(Radice(lavoro.Padre, i))])];
        const uint8_t* px = fotogramma.riga(s.riga) + size_t(s.inizio) * 3;
        for (int32_t c = s.inizio; c <= s.fine; ++c, px += 3) {
            const double dR = px[Canale::Rosso] - q.R;
            const double dV = px[Canale::Verde] - q.V;
            const double dB = px[Canale::Blu] - q.B;
            q.vR += dR * dR;
            q.vV += dV * dV;
            q.vB += dB * dB;
        }
    }

    using T = ColVeicoliTrovati;
    using M = ColVeicoliMisure;
    for (const Somme& q : lavoro.Gruppi) {
        // righe counts only rows that hold runs: a group on rows 4, 5 and 7 has 3, not 4.
        const double k = static_cast<double>(q.righe);
        const auto larghezza = static_cast<int32_t>(ArrotondaPari(static_cast<double>(q.sommaLunghezze) / k));
        // Both limits are exclusive, and largMin is applied to the group's mean row width, not to
        // single runs. The rounded width is tested, the same value that is stored.
        if (larghezza <= largMin || q.righe <= altezMin)
            continue;
        RigaTrovati& t = trovati.emplace_back();
        // The real columns and Num stay at zero here, as after RaggruppaSegmenti, until
        // ConvertiInMillimetri fills them.
        RigaMisure& m = misure.emplace_back();
        t[T::Xb] = static_cast<int32_t>(ArrotondaPari(static_cast<double>(q.sommaX) / k));
        t[T::Yb] = static_cast<int32_t>(ArrotondaPari(static_cast<double>(q.sommaY) / k));
        t[T::Lung] = larghezza;
        t[T::Alt] = static_cast<int32_t>(q.righe);
        t[T::RM] = q.RM;
        t[T::Rm] = q.Rm;
        t[T::VM] = q.VM;
        t[T::Vm] = q.Vm;
        t[T::BM] = q.BM;
        t[T::Bm] = q.Bm;
        m[M::gR] = q.R;
        m[M::gV] = q.V;
        m[M::gB] = q.B;
        // Counts foreground pixels only, so it can be less than Lung x Alt where the group has
        // gaps.
        m[M::Npix] = static_cast<double>(q.pixel);
        // One pixel has no spread.
        const double divisore = static_cast<double>(q.pixel - 1);
        m[M::varR] = q.pixel > 1 ? q.vR / divisore : 0.0;
        m[M::varV] = q.pixel > 1 ? q.vV / divisore : 0.0;
        m[M::varB] = q.pixel > 1 ? q.vB / divisore : 0.0;
    }
}
