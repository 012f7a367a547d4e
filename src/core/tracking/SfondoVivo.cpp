#include "tracking/SfondoVivo.h"

#include "imaging/DerivaBlocchi.h"
#include "tracking/PrimoPiano.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdlib>

namespace {

int Scarto(const uint8_t* a, const uint8_t* b)
{
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

}  // namespace

void AvviaSfondoVivo(const MatriceRGB& sfondo, const std::vector<uint8_t>& soglie, SfondoVivo& vivo)
{
    vivo.Sfondo = sfondo;
    vivo.Soglie = soglie;
    vivo.FotogrammaRiferimento = 0;
    vivo.Fotogramma = 0;
}

void RiapprendiSfondo(const MatriceRGB& fotogramma, int32_t f, const std::vector<RiquadroProtetto>& protetti,
                      const std::vector<RiquadroProtetto>& fantasmi, SfondoVivo& vivo, std::vector<PixelRiappreso>& prima)
{
    const int H = fotogramma.altezza(), W = fotogramma.larghezza();
    assert(vivo.Sfondo.altezza() == H && vivo.Sfondo.larghezza() == W && vivo.Soglie.size() == size_t(H) * size_t(W));
    if (vivo.FotogrammaRiferimento > 0 && vivo.Riferimento.altezza() == H && vivo.Riferimento.larghezza() == W) {
        // A threshold past this was inflated by something moving through the range; in a ghost's
        // box, a background off by more than the other is a vehicle of the range that has gone.
        // Elsewhere a still pixel off the background is the exposure that drifted when it moved
        // as its block did, and a vehicle that stopped otherwise: that stays.
        const int gonfiata = 2 * SogliaMinimaPixel, scostato = SogliaMinimaPixel / 2;
        const int lato = LatoBloccoDeriva(W);
        const int blocchiX = (W + lato - 1) / lato;
        thread_local std::vector<std::array<int16_t, 3>> deriva;
        DerivaPerBlocco(fotogramma, vivo.Sfondo, lato, blocchiX, deriva);
        // A block that moved this little leaves no pixel within ToleranzaDeriva of it off.
        const auto mossa = [&](const std::array<int16_t, 3>& d) {
            return std::max({std::abs(d[0]), std::abs(d[1]), std::abs(d[2])}) > scostato - ToleranzaDeriva;
        };
        uint8_t quieta[ToleranzaFermo + 1];
        for (int d = 0; d <= ToleranzaFermo; ++d)
            quieta[d] = SogliaDaDispersione(d);
        // Per column of the row: 0 in a protected box, 2 in a ghost's box only, 1 elsewhere.
        thread_local std::vector<uint8_t> libera;
        libera.resize(size_t(W));
        const auto segna = [&](const std::vector<RiquadroProtetto>& riquadri, int r, uint8_t valore) {
            for (const RiquadroProtetto& q : riquadri)
                if (q.y0 <= r && r <= q.y1 && q.x0 < W && q.x1 >= 0)
                    std::fill(libera.begin() + std::max(q.x0, 0), libera.begin() + std::min(q.x1, W - 1) + 1, valore);
        };
        for (int r = 0; r < H; ++r) {
            uint8_t* s = vivo.Soglie.data() + size_t(r) * size_t(W);
            // Most rows have no inflated threshold, no ghost and no drift: nothing to look at.
            uint8_t piuAlta = 0;
            for (int c = 0; c < W; ++c)
                piuAlta = s[c] > piuAlta ? s[c] : piuAlta;
            const bool fantasma = std::any_of(fantasmi.begin(), fantasmi.end(),
                                              [r](const RiquadroProtetto& q) { return q.y0 <= r && r <= q.y1; });
            const auto derivaRiga = deriva.begin() + std::ptrdiff_t(r / lato) * blocchiX;
            const bool derivata = std::any_of(derivaRiga, derivaRiga + blocchiX, mossa);
            if (piuAlta <= gonfiata && !fantasma && !derivata)
                continue;
            std::fill(libera.begin(), libera.end(), uint8_t{1});
            segna(fantasmi, r, 2);
            segna(protetti, r, 0);
            const uint8_t* p = fotogramma.riga(r);
            const uint8_t* q = vivo.Riferimento.riga(r);
            uint8_t* b = vivo.Sfondo.riga(r);
            for (int c = 0; c < W; ++c) {
                // Most pixels have a threshold of their own and no ghost over them.
                const uint8_t dove = libera[size_t(c)];
                const std::array<int16_t, 3>& d = derivaRiga[c / lato];
                if (dove == 0 || (s[c] <= gonfiata && dove != 2 && !mossa(d)))
                    continue;
                const int k = 3 * c;
                const int fermo = Scarto(p + k, q + k);
                if (fermo > ToleranzaFermo || (s[c] <= gonfiata && Scarto(p + k, b + k) <= scostato))
                    continue;
                if (s[c] <= gonfiata && dove == 1) {
                    bool comeIlBlocco = true;
                    for (int j = 0; j < 3; ++j)
                        comeIlBlocco = comeIlBlocco && std::abs(p[k + j] - b[k + j] - d[size_t(j)]) <= ToleranzaDeriva;
                    if (!comeIlBlocco)
                        continue;
                }
                prima.push_back({uint32_t(size_t(r) * size_t(W) + size_t(c)), {b[k], b[k + 1], b[k + 2]}, s[c]});
                b[k] = p[k];
                b[k + 1] = p[k + 1];
                b[k + 2] = p[k + 2];
                s[c] = std::min(s[c], quieta[fermo]);
            }
        }
    }
    vivo.Riferimento = fotogramma;
    vivo.FotogrammaRiferimento = f;
}

void RipristinaSfondo(const std::vector<PixelRiappreso>& prima, SfondoVivo& vivo)
{
    const int W = vivo.Sfondo.larghezza();
    for (const PixelRiappreso& p : prima) {
        uint8_t* b = vivo.Sfondo.riga(int(p.Indice / uint32_t(W))) + 3 * (p.Indice % uint32_t(W));
        b[0] = p.Colore[0];
        b[1] = p.Colore[1];
        b[2] = p.Colore[2];
        vivo.Soglie[p.Indice] = p.Soglia;
    }
}
