/*
 * Picks the piece of screen a zoom lens shows and places its crosshair. The source area is sized
 * from the lens and step, pushed back inside the screen, and the pointer's offset within it is
 * then scaled to lens coordinates.
 */
#include "georef/Lente.h"

#include "base/TestoNumeri.h"

#include <cassert>

namespace {

// Moves [inizio, inizio + lato) onto [0, limite) without changing its length: right or down
// first, then left or up, as the lens does at the screen edges.
int SpostaNelloSchermo(int inizio, int lato, int limite)
{
    if (inizio < 0)
        inizio = 0;
    // Requires lato <= limite; a longer span would start below 0.
    if (inizio + lato > limite)
        inizio = limite - lato;
    return inizio;
}

}  // namespace

int Ingrandimento(int passo)
{
    return 2 * passo;
}

InquadraturaLente CalcolaInquadraturaLente(int px, int py, int larghezzaLente, int altezzaLente, int passo,
                                           int larghezzaSchermo, int altezzaSchermo)
{
    assert(passo >= PassoLenteMinimo && passo <= PassoLenteMassimo);
    // Half the area's side: a lens 320 wide at passo 2 gives 320 / 8 = 40, so 80 pixels are
    // stretched 4 times.
    const int mezzaLarghezza = static_cast<int>(ArrotondaPari(larghezzaLente / (4.0 * passo)));
    const int mezzaAltezza = static_cast<int>(ArrotondaPari(altezzaLente / (4.0 * passo)));

    InquadraturaLente l;
    l.Sorgente.larghezza = 2 * mezzaLarghezza;
    l.Sorgente.altezza = 2 * mezzaAltezza;
    l.Sorgente.x = SpostaNelloSchermo(px - mezzaLarghezza, l.Sorgente.larghezza, larghezzaSchermo);
    l.Sorgente.y = SpostaNelloSchermo(py - mezzaAltezza, l.Sorgente.altezza, altezzaSchermo);

    const int m = Ingrandimento(passo);
    // Uses the shifted origin: with that lens and px = 10, the area starts at 0 instead of -30 and
    // cx is 40, not 160.
    l.cx = m * (px - l.Sorgente.x);
    l.cy = m * (py - l.Sorgente.y);
    l.Orizzontale = {l.cx - larghezzaLente / 4, l.cy, l.cx + larghezzaLente / 4, l.cy};
    l.Verticale = {l.cx, l.cy - altezzaLente / 4, l.cx, l.cy + altezzaLente / 4};
    return l;
}
