#pragma once

#include "imaging/MatriceRGB.h"

#include <QImage>

// The screens show the pictures the core decoded, byte for byte: what is shown is what is
// processed. Both directions copy row by row (QImage rows are padded to 4 bytes).

// A Format_RGB888 picture with the matrix's bytes; an empty matrix gives a null picture.
QImage ImmagineDaMatrice(const MatriceRGB& matrice);
// The picture's pixels as red, green, blue bytes (converted to Format_RGB888 first).
MatriceRGB MatriceDaImmagine(const QImage& immagine);
