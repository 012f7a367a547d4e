/*
 * Builds one drawable box per detected row from its centre and size, taking the number from the
 * same row of the measures table, which must have at least as many rows.
 */
#include "tracking/Riquadri.h"

#include "base/TestoNumeri.h"

#include <utility>

std::vector<RiquadroVeicolo> RiquadriVeicoli(const StatoElaborazione& stato)
{
    using M = ColVeicoliMisure;
    using T = ColVeicoliTrovati;
    std::vector<RiquadroVeicolo> riquadri;
    riquadri.reserve(stato.VeicoliTrovati.size());
    for (size_t i = 0; i < stato.VeicoliTrovati.size(); ++i) {
        const RigaTrovati& t = stato.VeicoliTrovati[i];
        const auto mezzaLarghezza = static_cast<int32_t>(ArrotondaPari(t[T::Lung] * 0.5));
        const auto mezzaAltezza = static_cast<int32_t>(ArrotondaPari(t[T::Alt] * 0.5));
        RiquadroVeicolo r;
        r.Riga = i;
        r.Sinistra = t[T::Xb] - mezzaLarghezza;
        r.Destra = t[T::Xb] + mezzaLarghezza;
        r.Alto = t[T::Yb] - mezzaAltezza;
        r.Basso = t[T::Yb] + mezzaAltezza;
        // The full size, not Destra - Sinistra: with Lung 41 the rounded half makes the outline
        // span 40 or 42.
        r.Larghezza = t[T::Lung];
        r.Altezza = t[T::Alt];
        r.TestoX = r.Sinistra + 2;
        // In a box under 14 pixels high the text starts above Alto.
        r.TestoY = r.Basso - 14;
        r.Numero = TestoReale(stato.VeicoliMisure[i][M::Num]);
        r.Numerato = stato.VeicoliMisure[i][M::Num] > -1;
        riquadri.push_back(std::move(r));
    }
    return riquadri;
}
