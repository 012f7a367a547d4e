/*
 * Fills and outlines rectangles directly in the pixel rows of a picture, the outline being two
 * fills laid one over the other.
 */
#include "results/Disegno.h"

#include <algorithm>

void RiempiRettangolo(MatriceRGB& immagine, long long x1, long long y1, long long x2, long long y2,
                      ColoreRGB colore)
{
    const long long c1 = std::max(x1, 0LL), c2 = std::min(x2, static_cast<long long>(immagine.larghezza()));
    const long long r1 = std::max(y1, 0LL), r2 = std::min(y2, static_cast<long long>(immagine.altezza()));
    for (long long r = r1; r < r2; ++r) {
        uint8_t* p = immagine.riga(static_cast<int>(r)) + c1 * 3;
        for (long long c = c1; c < c2; ++c, p += 3) {
            p[Canale::Rosso] = colore.r;
            p[Canale::Verde] = colore.g;
            p[Canale::Blu] = colore.b;
        }
    }
}

void DisegnaRettangolo(MatriceRGB& immagine, long long x1, long long y1, long long x2, long long y2,
                       ColoreRGB penna, ColoreRGB pennello)
{
    if (x2 <= x1 || y2 <= y1)
        return;
    // The pen covers the whole rectangle, then the brush all but its outer ring. At a width or
    // height of 1 or 2 the second fill is empty and only pen remains.
    RiempiRettangolo(immagine, x1, y1, x2, y2, penna);
    RiempiRettangolo(immagine, x1 + 1, y1 + 1, x2 - 1, y2 - 1, pennello);
}
