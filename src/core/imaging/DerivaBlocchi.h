#pragma once

#include "imaging/MatriceRGB.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

// How far a frame's light moved from a background, block by block: a camera's exposure drifts
// over minutes, unevenly across the picture.

// The blocks are square, so many across the picture (16 pixels at least).
inline constexpr int BlocchiDeriva = 10;
inline int LatoBloccoDeriva(int larghezza)
{
    return std::max(16, (larghezza + BlocchiDeriva - 1) / BlocchiDeriva);
}

// Per block of lato pixels (blocchiX across, row by row) and channel, the median of frame minus
// background over every other pixel of every other row. A vehicle over less than half of the
// block does not move it. The two pictures have one size.
void DerivaPerBlocco(const MatriceRGB& fotogramma, const MatriceRGB& sfondo, int lato, int blocchiX,
                     std::vector<std::array<int16_t, 3>>& deriva);
