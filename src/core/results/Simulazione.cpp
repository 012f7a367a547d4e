#include "results/Simulazione.h"

#include "survey/TestoNumeri.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Times read back from a survey file carry four decimals and may miss n x interval in the
// last bits; any row closer than half an interval belongs to the frame.
bool StessoIstante(double tempoRiga, double tempo, double intervallo)
{
    return tempoRiga == tempo || std::fabs(tempoRiga - tempo) < intervallo / 2;
}

uint8_t ComponenteColore(double valore)
{
    return static_cast<uint8_t>(static_cast<long long>(valore) & 0xFF);
}

}  // namespace

FotogrammaSimulazione DisegnaFotogrammaSimulazione(const MatriceRGB& fotogramma,
                                                   const std::vector<RigaLista>& lista, long long n,
                                                   double intervallo)
{
    using L = ColListaVeicoli;
    const double t = static_cast<double>(n) * intervallo;
    FotogrammaSimulazione esito{fotogramma, {}, TestoReale(t)};
    for (const RigaLista& r : lista) {
        if (!StessoIstante(r[L::Tempo], t, intervallo)) {
            if (r[L::Tempo] > t)
                break;  // a later frame: no later row belongs to this one
            continue;
        }
        const double x = r[L::Xb], y = r[L::Yb], w = r[L::LungPx], h = r[L::AltPx];
        const auto x1 = static_cast<long long>(ArrotondaPari(x - w / 2));
        const auto y1 = static_cast<long long>(ArrotondaPari(y - h / 2));
        const auto x2 = static_cast<long long>(ArrotondaPari(x + w / 2));
        const auto y2 = static_cast<long long>(ArrotondaPari(y + h / 2));
        const ColoreRGB colore{ComponenteColore(r[L::gR]), ComponenteColore(r[L::gV]), ComponenteColore(r[L::gB])};
        DisegnaRettangolo(esito.immagine, x1, y1, x2, y2, ColoreBordoSimulazione, colore);
        esito.etichette.push_back({x1 + 2, y1 + 2, TestoReale(r[L::Numero]), colore});
    }
    return esito;
}

long long PrimoFotogrammaSimulazione(const std::string& numeroAttualeElaborazione)
{
    return std::max(1LL, static_cast<long long>(LeggiIntero(numeroAttualeElaborazione)) - 1);
}
