/*
 * Builds the masks and frames that the mask tests share, either drawn as text or random. The
 * random builders take the generator by reference and advance it, so with a fixed seed the inputs
 * depend on the order of the calls; one more draw changes the inputs that follow.
 */
#pragma once

#include "imaging/MatriceRGB.h"
#include "tracking/Maschera.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

// Masks drawn as text, one string per row: '#' foreground, anything else background.
inline MatriceRGB MascheraDaTesto(const std::vector<std::string>& righe)
{
    const int H = static_cast<int>(righe.size());
    // The first row sets the width: the others must be at least as long, since they are indexed up
    // to W without a check. No rows give a 0x0 matrix.
    const int W = H ? static_cast<int>(righe[0].size()) : 0;
    MatriceRGB m(H, W, ValoreSfondo);
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c)
            if (righe[r][c] == '#')
                for (int k = 0; k < 3; ++k)
                    m.at(r, c, k) = ValorePrimoPiano;
    return m;
}

// Channel 0 of a mask as text: '#' where 0, '.' where 255, '?' elsewhere.
inline std::vector<std::string> TestoDaMaschera(const MatriceRGB& m)
{
    std::vector<std::string> righe;
    for (int r = 0; r < m.altezza(); ++r) {
        std::string s;
        for (int c = 0; c < m.larghezza(); ++c) {
            const uint8_t v = m.at(r, c, 0);
            s += v == ValorePrimoPiano ? '#' : v == ValoreSfondo ? '.' : '?';
        }
        righe.push_back(s);
    }
    return righe;
}

// A seeded random mask: foreground with the given probability, plus a few filled
// rectangles so that blobs survive the clean-up.
inline MatriceRGB MascheraCasuale(std::mt19937& gen, int H, int W, double densita, int rettangoli)
{
    MatriceRGB m(H, W, ValoreSfondo);
    std::bernoulli_distribution punto(densita);
    auto metti = [&](int r, int c) {
        for (int k = 0; k < 3; ++k)
            m.at(r, c, k) = ValorePrimoPiano;
    };
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c)
            if (punto(gen))
                metti(r, c);
    // An empty matrix is excluded because the distributions below would get the range 0 to -1,
    // which the standard library does not allow. Rectangles are cut at the edge: in 9 rows, r0 = 5
    // with h = 16 fills rows 5 to 8.
    for (int i = 0; i < rettangoli && H > 0 && W > 0; ++i) {
        std::uniform_int_distribution<int> riga(0, H - 1), colonna(0, W - 1), lato(1, 16);
        const int r0 = riga(gen), c0 = colonna(gen), h = lato(gen), w = lato(gen);
        for (int r = r0; r < std::min(H, r0 + h); ++r)
            for (int c = c0; c < std::min(W, c0 + w); ++c)
                metti(r, c);
    }
    return m;
}

inline MatriceRGB FotogrammaCasuale(std::mt19937& gen, int H, int W)
{
    MatriceRGB f(H, W);
    // Draws int because uint8_t is not among the types the standard allows for this distribution.
    std::uniform_int_distribution<int> byte(0, 255);
    for (size_t i = 0; i < f.size(); ++i)
        f.data()[i] = static_cast<uint8_t>(byte(gen));
    return f;
}
