#include "tracking/Maschera.h"

#include <cassert>
#include <cstddef>

void SottraiSfondo(const MatriceRGB& fotogramma, const MatriceRGB& sfondo, MatriceRGB& differenza)
{
    assert(fotogramma.altezza() == sfondo.altezza() && fotogramma.larghezza() == sfondo.larghezza());
    if (differenza.altezza() != fotogramma.altezza() || differenza.larghezza() != fotogramma.larghezza())
        differenza.ridimensiona(fotogramma.altezza(), fotogramma.larghezza());

    // The buffers are contiguous and equally laid out, so one flat loop covers every
    // row, column and channel.
    const uint8_t* f = fotogramma.data();
    const uint8_t* b = sfondo.data();
    uint8_t* d = differenza.data();
    const size_t n = fotogramma.size();
    for (size_t i = 0; i < n; ++i) {
        const int diff = int(f[i]) - int(b[i]);
        const int v = diff >= 0 ? diff : -diff - 1;
        d[i] = static_cast<uint8_t>(255 - v);
    }
}

void ApplicaSoglia(MatriceRGB& differenza, int32_t soglia)
{
    uint8_t* p = differenza.data();
    const size_t n = differenza.size();
    for (size_t i = 0; i < n; i += 3) {
        const bool primoPiano = p[i] < soglia || p[i + 1] < soglia || p[i + 2] < soglia;
        const uint8_t v = primoPiano ? ValorePrimoPiano : ValoreSfondo;
        p[i] = p[i + 1] = p[i + 2] = v;
    }
}

namespace {

// Counts the foreground pixels of the 3 x 3 block around every interior pixel; the pixel
// becomes foreground when the count is at least `minimo` (9: erosion, 1: dilation). The
// count is the sum of three column counts, which slide along the row so that each pixel
// of the three rows read is looked at once.
void Passo3x3(const MatriceRGB& letta, MatriceRGB& scritta, int minimo)
{
    assert(letta.altezza() == scritta.altezza() && letta.larghezza() == scritta.larghezza());
    const int H = letta.altezza();
    const int W = letta.larghezza();
    for (int r = 1; r < H - 1; ++r) {
        const uint8_t* sopra = letta.riga(r - 1);
        const uint8_t* qui = letta.riga(r);
        const uint8_t* sotto = letta.riga(r + 1);
        uint8_t* out = scritta.riga(r);
        auto colonna = [&](int c) {
            const size_t k = size_t(c) * 3;
            return (sopra[k] == ValorePrimoPiano) + (qui[k] == ValorePrimoPiano) + (sotto[k] == ValorePrimoPiano);
        };
        int sinistra = colonna(0);
        int centro = W > 1 ? colonna(1) : 0;
        for (int c = 1; c < W - 1; ++c) {
            const int destra = colonna(c + 1);
            const uint8_t v = sinistra + centro + destra >= minimo ? ValorePrimoPiano : ValoreSfondo;
            uint8_t* px = out + size_t(c) * 3;
            px[0] = px[1] = px[2] = v;
            sinistra = centro;
            centro = destra;
        }
    }
}

}  // namespace

void Erodi(const MatriceRGB& letta, MatriceRGB& scritta) { Passo3x3(letta, scritta, 9); }

void Dilata(const MatriceRGB& letta, MatriceRGB& scritta) { Passo3x3(letta, scritta, 1); }

void PulisciMaschera(MatriceRGB& differenza, MatriceRGB& lavoro)
{
    Erodi(differenza, lavoro);
    Dilata(lavoro, differenza);
    Dilata(differenza, lavoro);
    Erodi(lavoro, differenza);
    Dilata(differenza, lavoro);
    Dilata(lavoro, differenza);
}
