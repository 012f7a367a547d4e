#pragma once

#include "georef/Coefficienti.h"

// Pixel (x, y upward from the bottom edge) -> millimetres.
struct PuntoReale {
    double X = 0, Y = 0;
};
struct PuntoPixel {
    double x = 0, y = 0;
};

PuntoReale TrasformazioneProiettiva(const Coefficienti& a, double x, double y);
// The whole pixel (x, y) that maps onto (X, Y), rounded halves to even.
PuntoPixel TrasformazioneInversa(const Coefficienti& a, double X, double Y);
// A pixel of a processed frame (row from the top, frame height H) in millimetres: through
// the rectified pixel size when the frames are rectified, else through the transform.
PuntoReale ConvertiPixelInMillimetri(const Coefficienti& a, double colonna, double riga, int altezza,
                                     bool raddrizzati, double isoPixel);
