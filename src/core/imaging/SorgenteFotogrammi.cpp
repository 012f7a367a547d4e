/*
 * Returns a frame by value through the virtual overload, and loads picture files with
 * CaricaImmagine.
 */
#include "imaging/SorgenteFotogrammi.h"

#include "imaging/FileImmagine.h"

MatriceRGB SorgenteFotogrammi::Carica(long long n)
{
    MatriceRGB immagine;
    Carica(n, immagine);
    return immagine;
}

void SorgenteImmagini::Carica(long long n, MatriceRGB& destinazione) { CaricaImmagine(file_(n), destinazione); }
