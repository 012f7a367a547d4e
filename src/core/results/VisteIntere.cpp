/*
 * Decides for each row of ListaVeicoli whether the vehicle's box lies wholly in view. AreaVisibile
 * sums the whitened background pixels once into a table, after which Libero answers for a box of
 * any size with four lookups. VisteIntere enlarges each box by the margin and asks Libero.
 */
#include "results/VisteIntere.h"

#include <algorithm>
#include <cmath>

AreaVisibile::AreaVisibile(int larghezza, int altezza, const MatriceRGB& sfondo)
    : larghezza_(std::max(larghezza, 0)), altezza_(std::max(altezza, 0))
{
    // One extra row and column of zeros stand before the first pixel, so Libero needs no special
    // case at the edges.
    const size_t passo = size_t(larghezza_) + 1;
    cieche_.assign(passo * (size_t(altezza_) + 1), 0);
    const bool conSfondo = sfondo.larghezza() == larghezza_ && sfondo.altezza() == altezza_;
    for (int r = 0; r < altezza_; ++r) {
        const uint8_t* px = conSfondo ? sfondo.riga(r) : nullptr;
        int32_t riga = 0;
        for (int c = 0; c < larghezza_; ++c) {
            if (px && px[3 * c] >= SogliaBianco && px[3 * c + 1] >= SogliaBianco && px[3 * c + 2] >= SogliaBianco)
                ++riga;
            // Count of white pixels from the corner to here: the total above plus this row's
            // running count.
            cieche_[(size_t(r) + 1) * passo + size_t(c) + 1] = cieche_[size_t(r) * passo + size_t(c) + 1] + riga;
        }
    }
}

bool AreaVisibile::Libero(int c0, int r0, int c1, int r1) const
{
    if (c0 < 0 || r0 < 0 || c1 >= larghezza_ || r1 >= altezza_ || c0 > c1 || r0 > r1)
        return false;
    const size_t passo = size_t(larghezza_) + 1;
    auto S = [&](int r, int c) { return cieche_[size_t(r) * passo + size_t(c)]; };
    // The corner taken off twice is added back; zero means no white pixel in the box.
    return S(r1 + 1, c1 + 1) - S(r0, c1 + 1) - S(r1 + 1, c0) + S(r0, c0) == 0;
}

std::vector<bool> VisteIntere(const std::vector<RigaLista>& lista, const AreaVisibile& area)
{
    using L = ColListaVeicoli;
    std::vector<bool> intere(lista.size(), false);
    for (size_t i = 0; i < lista.size(); ++i) {
        const RigaLista& r = lista[i];
        const double x = r[L::Xb], y = r[L::Yb], w = r[L::LungPx], h = r[L::AltPx];
        // Huge values would overflow the conversion to int below; such rows stay false.
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h) ||
            std::fabs(x) > 1e7 || std::fabs(y) > 1e7 || std::fabs(w) > 1e7 || std::fabs(h) > 1e7)
            continue;
        // With x = 100 and w = 21, mezzaW is 13.5 and the box spans columns 86 to 114, rounded
        // outwards.
        const double mezzaW = std::fabs(w) / 2 + MargineVistaIntera, mezzaH = std::fabs(h) / 2 + MargineVistaIntera;
        intere[i] = area.Libero(int(std::floor(x - mezzaW)), int(std::floor(y - mezzaH)), int(std::ceil(x + mezzaW)),
                                int(std::ceil(y + mezzaH)));
    }
    return intere;
}
