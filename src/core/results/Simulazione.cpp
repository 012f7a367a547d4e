/*
 * Draws the boxes of one playback frame and works out which frame a playback step leads to. Both
 * overloads of DisegnaFotogrammaSimulazione turn their own row type into an Osservazione through a
 * small lambda, so that the template Disegna holds the one drawing loop. The loop picks rows by
 * time and relies on their ascending order to stop early. Boxes go into a copy of the frame, while
 * the numbers are returned as labels for the caller to write. The frame number functions work from
 * text and keep no state.
 */
#include "results/Simulazione.h"

#include "base/TestoNumeri.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Times read back from a survey file carry four decimals and may miss n x interval in the
// last bits; any row closer than half an interval belongs to the frame.
bool StessoIstante(double tempoRiga, double tempo, double intervallo)
{
    // The equality test still matches when intervallo is 0, where the second test cannot. With an
    // interval of 0.04, frame 3 is at 0.12: a row at 0.1201 matches, one at 0.16 does not.
    return tempoRiga == tempo || std::fabs(tempoRiga - tempo) < intervallo / 2;
}

uint8_t ComponenteColore(double valore)
{
    // Drops the fraction and keeps the low 8 bits, so values wrap instead of saturating: 255.9
    // gives 255, 256 gives 0.
    return static_cast<uint8_t>(static_cast<long long>(valore) & 0xFF);
}

// What the playback reads of one observation, whichever table holds it.
struct Osservazione {
    double numero, tempo, x, y, w, h, r, g, b;
};

// The outermost ring of the rectangle in the colour, the inside left as it is.
void DisegnaContorno(MatriceRGB& immagine, long long x1, long long y1, long long x2, long long y2, ColoreRGB colore)
{
    // Clips pixel by pixel, so a box partly outside the frame still shows its inner part. The test
    // runs on long long, before the narrowing to int.
    const auto punto = [&](long long r, long long c) {
        if (r < 0 || c < 0 || r >= immagine.altezza() || c >= immagine.larghezza())
            return;
        immagine.at(static_cast<int>(r), static_cast<int>(c), 0) = colore.r;
        immagine.at(static_cast<int>(r), static_cast<int>(c), 1) = colore.g;
        immagine.at(static_cast<int>(r), static_cast<int>(c), 2) = colore.b;
    };
    // x2 and y2 are exclusive, hence the - 1 on the far sides.
    for (long long c = x1; c < x2; ++c) {
        punto(y1, c);
        punto(y2 - 1, c);
    }
    for (long long r = y1; r < y2; ++r) {
        punto(r, x1);
        punto(r, x2 - 1);
    }
}

template <class Righe, class Leggi>
FotogrammaSimulazione Disegna(const MatriceRGB& fotogramma, const Righe& righe, Leggi leggi, long long n,
                              double intervallo, bool riempi = true)
{
    const double t = static_cast<double>(n) * intervallo;
    FotogrammaSimulazione esito{fotogramma, {}, TestoReale(t)};
    for (const auto& riga : righe) {
        const Osservazione o = leggi(riga);
        if (!StessoIstante(o.tempo, t, intervallo)) {
            // This early exit is what needs the rows sorted by time; an out-of-order later row
            // would hide the ones after it.
            if (o.tempo > t)
                break;  // a later frame: no later row belongs to this one
            continue;
        }
        // The box is stored as centre and size: x 100 with width 20 gives edges 90 and 110.
        const auto x1 = static_cast<long long>(ArrotondaPari(o.x - o.w / 2));
        const auto y1 = static_cast<long long>(ArrotondaPari(o.y - o.h / 2));
        const auto x2 = static_cast<long long>(ArrotondaPari(o.x + o.w / 2));
        const auto y2 = static_cast<long long>(ArrotondaPari(o.y + o.h / 2));
        const ColoreRGB colore{ComponenteColore(o.r), ComponenteColore(o.g), ComponenteColore(o.b)};
        if (riempi)
            DisegnaRettangolo(esito.immagine, x1, y1, x2, y2, ColoreBordoSimulazione, colore);
        else
            DisegnaContorno(esito.immagine, x1, y1, x2, y2, ColoreBordoSimulazione);
        // The label sits 2 px inside the box corner and keeps the mean colour even when the box is
        // only outlined. Its position is not clipped to the frame.
        esito.etichette.push_back({x1 + 2, y1 + 2, TestoReale(o.numero), colore});
    }
    return esito;
}

}  // namespace

FotogrammaSimulazione DisegnaFotogrammaSimulazione(const MatriceRGB& fotogramma,
                                                   const std::vector<RigaLista>& lista, long long n,
                                                   double intervallo)
{
    using L = ColListaVeicoli;
    return Disegna(
        fotogramma, lista,
        [](const RigaLista& r) {
            // Osservazione is filled by position, so this order must follow its field order.
            return Osservazione{r[L::Numero], r[L::Tempo], r[L::Xb],  r[L::Yb], r[L::LungPx],
                                r[L::AltPx],  r[L::gR],    r[L::gV],  r[L::gB]};
        },
        n, intervallo);
}

FotogrammaSimulazione DisegnaFotogrammaSimulazione(const MatriceRGB& fotogramma, const TabellaRisultati& temporale,
                                                   long long n, double intervallo, bool riempi)
{
    using C = ColRisultati;
    return Disegna(
        fotogramma, temporale,
        [](const RigaRisultati& r) {
            return Osservazione{r[C::n], r[C::T], r[C::Xp], r[C::Yp], r[C::Lp], r[C::Ap], r[C::gR], r[C::gV], r[C::gB]};
        },
        n, intervallo, riempi);
}

std::optional<long long> PassoSimulazione(const std::string& numeroAttuale, const DatiGenerali& dati, int passo)
{
    const long long n = static_cast<long long>(LeggiIntero(numeroAttuale)) + passo;
    const long long ultimo = LeggiInteroCampo(dati.NumeroFotogrammi, CampoNumeroFotogrammi);
    // With 10 frames, a step of 1 from "10" gives 11 and so no frame.
    if (n < 1 || n > ultimo)
        return std::nullopt;
    return n;
}

long long PrimoFotogrammaSimulazione(const std::string& numeroAttualeElaborazione)
{
    // Text "5" opens on frame 4; "1" would give 0 and is raised to 1.
    return std::max(1LL, static_cast<long long>(LeggiIntero(numeroAttualeElaborazione)) - 1);
}
