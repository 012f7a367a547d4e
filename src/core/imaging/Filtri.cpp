/*
 * Smooths pictures with integer kernels and writes masks or matrices onto pictures. Both filters
 * share one template that reads from a copy and writes in place; the display functions limit
 * themselves to the area their inputs have in common.
 */
#include "imaging/Filtri.h"

#include <algorithm>
#include <cstdint>

namespace {

// K is the kernel's half-size; the array type ties the weights to 2K + 1 rows and columns at
// compile time.
template <int K>
void Filtra(MatriceImmagine& matrice, const int (&pesi)[2 * K + 1][2 * K + 1], int32_t divisore)
{
    const int altezza = matrice.altezza();
    const int larghezza = matrice.larghezza();
    if (altezza <= 2 * K || larghezza <= 2 * K)
        return;
    // Every output reads the unfiltered neighbours, so the sums come from a copy, kept per
    // thread so that filtering every frame of a sequence reuses its buffer.
    thread_local MatriceImmagine copia;
    copia = matrice;
    const MatriceImmagine& sorgente = copia;
    const size_t passo = sorgente.byteRiga();
    for (int r = K; r < altezza - K; ++r) {
        uint8_t* uscita = matrice.riga(r);
        const uint8_t* centro = sorgente.riga(r);
        // i counts bytes, not pixels, so one loop serves the three channels: with K = 1 and a
        // width of 10 it runs from 3 to 26. Neighbours of the same channel lie 3 bytes apart.
        for (size_t i = 3 * K; i < 3 * static_cast<size_t>(larghezza - K); ++i) {
            int32_t s = 0;
            for (int dr = -K; dr <= K; ++dr) {
                // The row step is made signed because dr is negative for the rows above.
                const uint8_t* p = centro + static_cast<ptrdiff_t>(dr) * static_cast<ptrdiff_t>(passo) + i;
                for (int dc = -K; dc <= K; ++dc)
                    s += pesi[dr + K][dc + K] * p[3 * dc];
            }
            // A flat area of 255 averages to 255 and is stored as 254.
            uscita[i] = static_cast<uint8_t>(std::clamp<int32_t>(s / divisore, 0, 254));
        }
    }
}

}  // namespace

void FiltroSmoothing(MatriceImmagine& matrice)
{
    static constexpr int pesi[3][3] = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
    Filtra<1>(matrice, pesi, 16);
}

void FiltroForstner(MatriceImmagine& matrice)
{
    static constexpr int pesi[5][5] = {
        {1, 1, 2, 1, 1}, {1, 2, 4, 2, 1}, {2, 4, 8, 4, 2}, {1, 2, 4, 2, 1}, {1, 1, 2, 1, 1},
    };
    Filtra<2>(matrice, pesi, 52);
}

MatriceRGB MostraImmagineDallaMatrice(const MatriceRGB& maschera, const MatriceRGB& base, int altezza,
                                      int larghezza)
{
    MatriceRGB uscita = base;
    // The smallest of the three bounds keeps the loops inside both pictures; the rest of the copy
    // still shows base.
    const int righe = std::min({altezza, base.altezza(), maschera.altezza()});
    const int colonne = std::min({larghezza, base.larghezza(), maschera.larghezza()});
    for (int r = 0; r < righe; ++r) {
        const uint8_t* m = maschera.riga(r);
        uint8_t* p = uscita.riga(r);
        for (int c = 0; c < colonne; ++c, m += 3, p += 3) {
            const uint8_t primo = m[0] != 0 ? 255 : 0;
            p[Canale::Rosso] = primo;
            p[Canale::Verde] = primo;
            p[Canale::Blu] = 255;
        }
    }
    return uscita;
}

void MostraImmagineDaMatrice(const MatriceImmagine& matrice, MatriceRGB& immagine)
{
    const int righe = std::min(matrice.altezza(), immagine.altezza());
    const size_t byte = 3 * static_cast<size_t>(std::min(matrice.larghezza(), immagine.larghezza()));
    // Copying row by row lets the two pictures have different widths.
    for (int r = 0; r < righe; ++r)
        std::copy_n(matrice.riga(r), byte, immagine.riga(r));
}
