#pragma once

#include "georef/PuntiCliccati.h"

// The zoom lens: which part of the screen it magnifies and where its crosshair goes. Screen
// coordinates count from the top-left corner of the screen the pointer is on.

inline constexpr int PassoLenteMinimo = 1, PassoLenteMassimo = 4;

// The magnification of slider position passo (1..4): 2, 4, 6 or 8 times.
int Ingrandimento(int passo);

struct RettangoloSchermo {
    int x = 0, y = 0, larghezza = 0, altezza = 0;
    friend bool operator==(const RettangoloSchermo&, const RettangoloSchermo&) = default;
};

struct InquadraturaLente {
    RettangoloSchermo Sorgente;  // the screen area stretched onto the whole lens picture
    int cx = 0, cy = 0;          // the pointer's place on the lens picture
    Tratto Orizzontale, Verticale;  // the crosshair
};

// The area centred on the pointer (px, py), with half-sizes lens width / (4 passo) and lens
// height / (4 passo) rounded to the nearest whole number, so that it fills the lens magnified
// about 2 passo times; shifted, keeping its size, so that it lies on the screen. The crosshair
// stands at 2 passo times the pointer's offset in the area, so near a screen edge it stays on
// the pointer; its strokes reach a quarter of the lens size (whole-number division) each side.
InquadraturaLente CalcolaInquadraturaLente(int px, int py, int larghezzaLente, int altezzaLente, int passo,
                                           int larghezzaSchermo, int altezzaSchermo);
