#pragma once

#include "imaging/MatriceRGB.h"

#include <cstdint>

// The few canvas drawings the results need, on a MatriceRGB. Coordinates are (column, row)
// and may fall outside the picture: whatever lies outside is clipped.

struct ColoreRGB {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const ColoreRGB&, const ColoreRGB&) = default;
};

// Fills the pixels x1 <= x < x2, y1 <= y < y2 (right and bottom edges excluded).
void RiempiRettangolo(MatriceRGB& immagine, long long x1, long long y1, long long x2, long long y2,
                      ColoreRGB colore);

// A canvas rectangle over the same pixels: the outermost ring in the pen colour, 1 pixel
// wide, the inside in the brush colour. One pixel wide or high, it is a line of the pen.
void DisegnaRettangolo(MatriceRGB& immagine, long long x1, long long y1, long long x2, long long y2,
                       ColoreRGB penna, ColoreRGB pennello);
