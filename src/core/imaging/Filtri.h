#pragma once

#include "imaging/MatriceRGB.h"

// Smoothing filters applied in place. Only the inner pixels change: a border as wide as the
// kernel's half-size keeps its values, and a picture too small to have inner pixels is left
// as it is. Each sum is divided by the kernel's weight total, truncating, and clamped to 254.

// 3 x 3 kernel 1 2 1 / 2 4 2 / 1 2 1, divisor 16.
void FiltroSmoothing(MatriceImmagine& matrice);
// 5 x 5 kernel 1 1 2 1 1 / 1 2 4 2 1 / 2 4 8 4 2 / 1 2 4 2 1 / 1 1 2 1 1, divisor 52.
void FiltroForstner(MatriceImmagine& matrice);

// A threshold mask shown over a base picture: a copy of base in which every pixel (r, c) with
// r < altezza and c < larghezza (and inside both pictures) is white where channel 0 of the
// mask is not 0 and pure blue (0, 0, 255) where it is 0.
MatriceRGB MostraImmagineDallaMatrice(const MatriceRGB& maschera, const MatriceRGB& base, int altezza,
                                      int larghezza);

// The matrix written back into a picture, only where the picture has that row and column:
// a picture that changed size since the matrix was loaded keeps its other pixels.
void MostraImmagineDaMatrice(const MatriceImmagine& matrice, MatriceRGB& immagine);
