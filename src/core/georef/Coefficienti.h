#pragma once

#include <array>

// a0..a7 of the pixel -> millimetre model
//   X = (a0 x + a1 y + a2) / (a6 x + a7 y + 1),  Y = (a3 x + a4 y + a5) / (a6 x + a7 y + 1)
// with x the column and y counted upward from the bottom edge. All 0 until the first fit.
using Coefficienti = std::array<double, 8>;
