/*
 * Finds the median colour shift of each block by counting signed differences in histograms, so no
 * samples are stored or sorted. One pass over a row of blocks fills the histograms of its block
 * columns, which are then walked up to their medians.
 */
#include "imaging/DerivaBlocchi.h"

#include <algorithm>

void DerivaPerBlocco(const MatriceRGB& fotogramma, const MatriceRGB& sfondo, int lato, int blocchiX,
                     std::vector<std::array<int16_t, 3>>& deriva)
{
    const int H = fotogramma.altezza(), W = fotogramma.larghezza();
    const int blocchiY = (H + lato - 1) / lato;
    deriva.assign(size_t(blocchiX) * size_t(blocchiY), {});
    thread_local std::vector<uint32_t> conta;  // per block column, channel and difference + 255
    for (int by = 0; by < blocchiY; ++by) {
        conta.assign(size_t(blocchiX) * 3 * 511, 0);
        for (int r = by * lato; r < std::min(H, (by + 1) * lato); r += 2) {
            const uint8_t* p = fotogramma.riga(r);
            const uint8_t* b = sfondo.riga(r);
            for (int c = 0; c < W; c += 2) {
                // c / lato picks the histogram directly, so blocchiX must cover the whole width, a
                // partial last block included.
                uint32_t* h = conta.data() + size_t(c / lato) * 3 * 511;
                for (int k = 0; k < 3; ++k)
                    ++h[size_t(k) * 511 + size_t(p[3 * c + k] - b[3 * c + k] + 255)];
            }
        }
        for (int bx = 0; bx < blocchiX; ++bx) {
            const uint32_t* primo = conta.data() + size_t(bx) * 3 * 511;
            uint32_t campioni = 0;
            // Channel 0 alone gives the sample count, since each sampled pixel adds one to every
            // channel.
            for (int d = 0; d < 511; ++d)
                campioni += primo[d];
            for (int k = 0; k < 3; ++k) {
                const uint32_t* h = primo + size_t(k) * 511;
                uint32_t somma = 0;
                int d = 0;
                // Stops at the first bin where the running count reaches half: with 64 samples,
                // the 32nd smallest difference.
                while (d < 510 && (somma += h[d]) * 2 < campioni)
                    ++d;
                deriva[size_t(by) * size_t(blocchiX) + size_t(bx)][size_t(k)] = int16_t(d - 255);
            }
        }
    }
}
