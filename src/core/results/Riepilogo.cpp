/*
 * Condenses a table of observations grouped by vehicle into one summary row per vehicle, and
 * renders that summary as text. CostruisciRiepilogo filters out rows without a usable number,
 * sizes the result from the first and last numbers left, then cuts the rows into runs of equal
 * number and hands each run to RiassumiVeicolo. The runs are pointers into the input table, which
 * must therefore stay unchanged during the call. Means and accelerations come from one pass over a
 * run, overall distance and time from its two ends.
 */
#include "results/Riepilogo.h"

#include "base/Errore.h"
#include "base/TestoNumeri.h"

#include <cassert>
#include <cmath>

namespace {

using C = ColRisultati;
using S = ColRiepilogo;

bool VeicoloNumerato(const RigaRisultati& r)
{
    const double n = r[C::n];
    return std::isfinite(n) && n >= 1 && n == std::trunc(n);
}

// The summary of one vehicle from its observations, in order.
RigaRiepilogo RiassumiVeicolo(const std::vector<const RigaRisultati*>& oss)
{
    // The run must hold at least one observation; CostruisciRiepilogo pushes a row before every
    // call.
    const RigaRisultati& primo = *oss.front();
    const RigaRisultati& ultimo = *oss.back();
    RigaRiepilogo s{};
    s[S::n] = primo[C::n];
    s[S::Ting] = primo[C::T];
    double sommaLung = 0, sommaAlt = 0, sommaVel = 0;
    double accelerazione = 0, decelerazione = 0;  // the deceleration is kept negative
    for (size_t i = 0; i < oss.size(); ++i) {
        const RigaRisultati& r = *oss[i];
        sommaLung += r[C::Lung];
        sommaAlt += r[C::Alt];
        // The first observation has no step behind it, so it counts in the size means but not in
        // the speed mean, which divides by conta - 1.
        if (i == 0)
            continue;
        sommaVel += r[C::Vel];
        // Constant acceleration over the step, from the previous step's speed; a first speed
        // of 0 is no measure, and a step without time has no acceleration.
        const double vPrima = (*oss[i - 1])[C::Vel];
        const double dT = r[C::dT];
        if (vPrima > 0 && dT != 0) {
            // Solves Dist = v * dT + a * dT² / 2 for a, with the speed in m/s. From 36 km/h (10
            // m/s), 12 m covered in 1 s give 2 * (12 - 10) = 4 m/s2.
            const double a = 2 / (dT * dT) * (r[C::Dist] - vPrima / 3.6 * dT);
            if (a >= 0 && a > accelerazione)
                accelerazione = a;
            if (a < 0 && a < decelerazione)
                decelerazione = a;
        }
    }
    const double conta = static_cast<double>(oss.size());
    s[S::Lung] = sommaLung / conta / 1000;
    s[S::Alt] = sommaAlt / conta / 1000;
    // A single observation leaves the motion columns and Verso at 0, and returning here avoids
    // dividing by conta - 1 = 0.
    if (oss.size() == 1)
        return s;

    const double temp = ultimo[C::T] - primo[C::T];
    const double D = std::hypot(ultimo[C::Xr] - primo[C::Xr], ultimo[C::Yr] - primo[C::Yr]);
    // D is in mm: 20000 mm in 2 s give 20 * 3.6 / 2 = 36 km/h.
    s[S::Vel] = temp > 0 ? D / 1000 * 3.6 / temp : 0;
    s[S::Dist] = D / 1000;
    s[S::Temp] = temp;
    s[S::Vcum] = sommaVel / (conta - 1);
    s[S::aMax] = accelerazione;
    s[S::dMax] = -decelerazione;
    s[S::Verso] = ultimo[C::Dcum] < primo[C::Dcum] ? 2 : 1;
    return s;
}

}  // namespace

TabellaRiepilogo CostruisciRiepilogo(const TabellaRisultati& veicolare)
{
    std::vector<const RigaRisultati*> righe;
    for (const RigaRisultati& r : veicolare)
        if (VeicoloNumerato(r))
            righe.push_back(&r);
    if (righe.empty())
        return {};
    const double primo = righe.front()->at(C::n), ultimo = righe.back()->at(C::n);
    assert(ultimo >= primo);
    // Checked before the table is allocated, because its size follows the span of the numbers and
    // not the count of vehicles.
    if (ultimo - primo + 1 > NumeriRiepilogoMassimi)
        throw Errore("I numeri dei veicoli vanno da " + TestoReale(primo) + " a " + TestoReale(ultimo) +
                     ": il riepilogo avrebbe più di " + TestoReale(NumeriRiepilogoMassimi) +
                     " righe. Controllare i numeri dei veicoli memorizzati");
    // Numbers 3 and 5 give three rows: vehicles 3 and 5 fill the first two, the third stays 0.
    TabellaRiepilogo riepilogo(static_cast<size_t>(ultimo - primo) + 1, RigaRiepilogo{});

    size_t k = 0;
    std::vector<const RigaRisultati*> oss;
    for (size_t i = 0; i < righe.size(); ++i) {
        oss.push_back(righe[i]);
        if (i + 1 < righe.size() && righe[i + 1]->at(C::n) == righe[i]->at(C::n))
            continue;
        // Distinct ascending whole numbers cannot outnumber their span, so k stays within the
        // table as long as the input is sorted.
        assert(k < riepilogo.size() && (i + 1 == righe.size() || righe[i + 1]->at(C::n) > righe[i]->at(C::n)));
        riepilogo[k++] = RiassumiVeicolo(oss);
        oss.clear();
    }
    return riepilogo;
}

std::vector<std::string> TestoRiepilogo(const TabellaRiepilogo& riepilogo)
{
    std::vector<std::string> righe{"n\tTing\tVel\tlung\talt\tdist\tTemp\tVcum\taMax\tdMax\tverso"};
    righe.reserve(riepilogo.size() + 1);
    for (const RigaRiepilogo& r : riepilogo) {
        std::string riga = TestoReale(r[0]);
        for (size_t c = 1; c < r.size(); ++c)
            riga += '\t' + TestoReale(r[c]);
        righe.push_back(std::move(riga));
    }
    return righe;
}
