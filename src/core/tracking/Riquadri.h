#pragma once

#include "tracking/StatoElaborazione.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One current vehicle as the screen draws it, in frame pixels.
struct RiquadroVeicolo {
    size_t Riga = 0;  // row of VeicoliTrovati / VeicoliMisure; the overlay's tag
    // Closed outline from (Sinistra, Alto) to (Destra, Basso).
    int32_t Sinistra = 0, Alto = 0, Destra = 0, Basso = 0;
    // The clickable overlay starts at (Sinistra, Alto) with this size.
    int32_t Larghezza = 0, Altezza = 0;
    int32_t TestoX = 0, TestoY = 0;  // top-left corner of the number text
    std::string Numero;              // real text of the number: drawn in the box, overlay hint
    // The row holds a vehicle (number above -1): its box is drawn and its overlay shown.
    // A row deleted by a correction keeps its place, and its overlay, hidden.
    bool Numerato = true;
};

// The boxes of every row of the current frame, in table order.
std::vector<RiquadroVeicolo> RiquadriVeicoli(const StatoElaborazione& stato);
