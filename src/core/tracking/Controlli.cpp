/*
 * Compares the numbered vehicles before a tracking step with those after it and lists the places
 * that look doubtful. FotografaVeicoli has to run before the step, because ControllaPasso needs
 * the old numbers, pixel counts and boxes. ControllaPasso then runs one block for each kind of
 * check that is switched on; all but the one for repeated numbers pass over vehicles near the
 * picture's edge. Box i is taken to belong to row i of VeicoliMisure throughout. TestoControlliCsv
 * writes the resulting points as text.
 */
#include "tracking/Controlli.h"

#include "base/TestoNumeri.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using M = ColVeicoliMisure;

// The box's width is the mean run length, narrower than a slanted vehicle's extent: half the
// box again on each side keeps a vehicle cut by the edge from counting as away from it.
bool LontanoDaiBordi(const RiquadroVeicolo& r, const StatoElaborazione& stato)
{
    // A box 40 px wide gets a side margin of 20 and so needs Sinistra of at least 21; one 3 px
    // wide falls back to MargineBordo.
    const int32_t mx = std::max(MargineBordo, r.Larghezza / 2);
    const int32_t my = std::max(MargineBordo, r.Altezza / 2);
    return r.Sinistra - mx > 0 && r.Alto - my > 0 && r.Destra + mx < stato.LarghezzaFotogramma - 1 &&
           r.Basso + my < stato.AltezzaFotogramma - 1;
}

PuntoDaControllare Punto(int32_t f, int32_t numero, TipoControllo tipo, const RiquadroVeicolo& r)
{
    return {f, numero, tipo, r.Sinistra, r.Alto, r.Destra, r.Basso};
}

bool Attivo(const ControlliAttivi& attivi, TipoControllo tipo)
{
    // The enumerator's value is the index, so TipoControllo and ControlliAttivi must keep the same
    // order.
    return attivi[static_cast<size_t>(tipo)];
}

int32_t Numero(const RigaMisure& m)
{
    // The table holds numbers as doubles; converting them here lets the checks compare plain
    // integers.
    return static_cast<int32_t>(m[M::Num]);
}

}  // namespace

VeicoliPrima FotografaVeicoli(const StatoElaborazione& stato)
{
    VeicoliPrima prima;
    // Kept because the step may hand out new numbers; this value later separates them from the old
    // ones.
    prima.UltimoNumero = stato.UltimoNumero;
    const std::vector<RiquadroVeicolo> riquadri = RiquadriVeicoli(stato);
    for (size_t i = 0; i < riquadri.size(); ++i)
        if (riquadri[i].Numerato)
            prima.Veicoli.push_back({Numero(stato.VeicoliMisure[i]), stato.VeicoliMisure[i][M::Npix], riquadri[i]});
    return prima;
}

std::vector<PuntoDaControllare> ControllaPasso(const VeicoliPrima& prima, const StatoElaborazione& dopo, int32_t f,
                                               double sogliaErrore, const CriteriConfronto& criteri, bool posizione,
                                               const ControlliAttivi& attivi)
{
    std::vector<PuntoDaControllare> punti;
    const std::vector<RiquadroVeicolo> riquadri = RiquadriVeicoli(dopo);
    // Returns the first vehicle with this number in the earlier snapshot, or null if none carried
    // it. The pointer refers into prima, which stays unchanged here.
    const auto primaDi = [&prima](int32_t numero) -> const VeicoliPrima::Veicolo* {
        for (const auto& v : prima.Veicoli)
            if (v.Numero == numero)
                return &v;
        return nullptr;
    };
    // With UltimoNumero 12 before the step, number 13 is new, while 7 is not, even if it was
    // absent just before.
    const auto nuovo = [&](size_t i) { return riquadri[i].Numerato && Numero(dopo.VeicoliMisure[i]) > prima.UltimoNumero; };

    if (Attivo(attivi, TipoControllo::NuovoNumero))
        for (size_t i = 0; i < riquadri.size(); ++i)
            if (nuovo(i) && LontanoDaiBordi(riquadri[i], dopo))
                punti.push_back(Punto(f, Numero(dopo.VeicoliMisure[i]), TipoControllo::NuovoNumero, riquadri[i]));

    if (Attivo(attivi, TipoControllo::NumeroSparito))
        for (const auto& v : prima.Veicoli) {
            // A number still carried by any row counts as present, wherever the vehicle now is.
            const bool resta = std::any_of(riquadri.begin(), riquadri.end(), [&](const RiquadroVeicolo& r) {
                return r.Numerato && Numero(dopo.VeicoliMisure[r.Riga]) == v.Numero;
            });
            // The vehicle has no box after the step, so its old one is tested and reported.
            if (!resta && LontanoDaiBordi(v.Riquadro, dopo))
                punti.push_back(Punto(f, v.Numero, TipoControllo::NumeroSparito, v.Riquadro));
        }

    if (Attivo(attivi, TipoControllo::NumeroDoppio))
        for (const PuntoDaControllare& p : NumeriDoppi(dopo, f))
            punti.push_back(p);

    if (Attivo(attivi, TipoControllo::DimensioneCambiata))
        for (size_t i = 0; i < riquadri.size(); ++i) {
            if (!riquadri[i].Numerato || !LontanoDaiBordi(riquadri[i], dopo))
                continue;
            const VeicoliPrima::Veicolo* v = primaDi(Numero(dopo.VeicoliMisure[i]));
            // A vehicle without an earlier match has no size to compare, and both boxes must be
            // clear of the edge for the pixel counts to be comparable.
            if (!v || !LontanoDaiBordi(v->Riquadro, dopo))
                continue;
            // The limit is half the old count, exclusive: from 400 pixels, 200 and 600 pass, while
            // 199 and 601 are reported.
            if (std::fabs(dopo.VeicoliMisure[i][M::Npix] - v->Npix) > 0.5 * v->Npix)
                punti.push_back(Punto(f, v->Numero, TipoControllo::DimensioneCambiata, riquadri[i]));
        }

    if (Attivo(attivi, TipoControllo::ErroreAlto) && !dopo.VeicoliPrecedenti.empty()) {
        // Predicted centres are computed only when position counts in the error; previsti[k] then
        // goes with VeicoliPrecedenti[k].
        const std::vector<CentroPrevisto> previsti =
            posizione ? CentriPrevisti(dopo, f) : std::vector<CentroPrevisto>{};
        for (size_t i = 0; i < riquadri.size(); ++i) {
            if (!nuovo(i) || !LontanoDaiBordi(riquadri[i], dopo))
                continue;
            double migliore = std::numeric_limits<double>::infinity();
            for (size_t k = 0; k < dopo.VeicoliPrecedenti.size(); ++k) {
                const RigaPrecedente& p = dopo.VeicoliPrecedenti[k];
                double e = ErroreConfronto(p, dopo.VeicoliMisure[i], criteri);
                if (posizione)
                    e += ErrorePosizione(p, previsti[k], dopo.VeicoliMisure[i]);
                migliore = std::min(migliore, e);
            }
            // migliore is the lowest error against any previous vehicle, so a report means that
            // even the closest candidate was over the threshold. If every comparison came out
            // infinite there was no usable candidate, and nothing is reported.
            if (std::isfinite(migliore) && migliore > sogliaErrore)
                punti.push_back(Punto(f, Numero(dopo.VeicoliMisure[i]), TipoControllo::ErroreAlto, riquadri[i]));
        }
    }

    // A vehicle found again, or a later track given the number of the one it continues.
    if (Attivo(attivi, TipoControllo::NumeroRipreso))
        for (size_t i = 0; i < riquadri.size(); ++i) {
            if (!riquadri[i].Numerato || nuovo(i) || !LontanoDaiBordi(riquadri[i], dopo))
                continue;
            const int32_t numero = Numero(dopo.VeicoliMisure[i]);
            const bool giaVisto = std::any_of(riquadri.begin(), riquadri.begin() + static_cast<std::ptrdiff_t>(i),
                                              [&](const RiquadroVeicolo& r) {
                                                  return r.Numerato && Numero(dopo.VeicoliMisure[r.Riga]) == numero;
                                              });
            // giaVisto looks only at the rows above, so a number carried by several rows gives at
            // most one point here.
            if (!giaVisto && !primaDi(numero))
                punti.push_back(Punto(f, numero, TipoControllo::NumeroRipreso, riquadri[i]));
        }
    return punti;
}

std::vector<PuntoDaControllare> NumeriDoppi(const StatoElaborazione& stato, int32_t f)
{
    std::vector<PuntoDaControllare> punti;
    const std::vector<RiquadroVeicolo> riquadri = RiquadriVeicoli(stato);
    for (size_t j = 0; j < riquadri.size(); ++j) {
        if (!riquadri[j].Numerato)
            continue;
        const int32_t numero = Numero(stato.VeicoliMisure[j]);
        // Each row is compared with the rows above it: for numbers 4, 7, 4, 4 the third and fourth
        // rows are reported and the first is not.
        const bool ripetuto = std::any_of(riquadri.begin(), riquadri.begin() + static_cast<std::ptrdiff_t>(j),
                                          [&](const RiquadroVeicolo& r) {
                                              return r.Numerato && Numero(stato.VeicoliMisure[r.Riga]) == numero;
                                          });
        if (ripetuto)
            punti.push_back(Punto(f, numero, TipoControllo::NumeroDoppio, riquadri[j]));
    }
    return punti;
}

std::string TestoControlliCsv(const std::vector<PuntoDaControllare>& punti)
{
    // Fields are joined without quoting, so the names from NomeControllo must hold no comma, quote
    // or line break. An empty list gives the header line alone.
    std::string testo = "fotogramma,numero,evento\r\n";
    for (const PuntoDaControllare& p : punti)
        testo += TestoIntero(p.Fotogramma) + ',' + TestoIntero(p.Numero) + ',' + std::string(NomeControllo(p.Tipo)) + "\r\n";
    return testo;
}
