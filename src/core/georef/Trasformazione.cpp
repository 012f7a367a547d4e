/*
 * Converts between pixels and millimetres with an eight-coefficient projective model. The forward
 * transform divides two linear forms by a shared denominator; the inverse solves the same
 * equations for a whole pixel.
 */
#include "georef/Trasformazione.h"

#include "base/TestoNumeri.h"

PuntoReale TrasformazioneProiettiva(const Coefficienti& a, double x, double y)
{
    const double d = a[6] * x + a[7] * y + 1.0;
    return {(a[0] * x + a[1] * y + a[2]) / d, (a[3] * x + a[4] * y + a[5]) / d};
}

PuntoPixel TrasformazioneInversa(const Coefficienti& a, double X, double Y)
{
    // The model solved for the pixel in closed form; y first, then x from the rounded y.
    const double R = a[0] - a[6] * X;
    // num / den comes from putting x = (X - a[2] + (a[7] * X - a[1]) * y) / R into the Y equation
    // and gathering the terms in y.
    const double num = Y + (a[2] - X) * a[3] / R - a[5] + (X - a[2]) * Y * a[6] / R;
    const double den = a[4] + (a[7] * X - a[1]) * a[3] / R + (a[1] - a[7] * X) * a[6] * Y / R - a[7] * Y;
    const double y = ArrotondaPari(num / den);
    const double x = ArrotondaPari((X - a[1] * y - a[2] + a[7] * y * X) / R);
    return {x, y};
}

PuntoReale ConvertiPixelInMillimetri(const Coefficienti& a, double colonna, double riga, int altezza,
                                     bool raddrizzati, double isoPixel)
{
    if (raddrizzati)
        return {colonna * isoPixel, (altezza - riga) * isoPixel};
    return TrasformazioneProiettiva(a, colonna, altezza - riga);
}
