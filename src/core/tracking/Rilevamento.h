#pragma once

#include "georef/Coefficienti.h"
#include "survey/DatiRilievo.h"
#include "tracking/StatoElaborazione.h"

#include <cstdint>

struct ParametriRilevamento {
    int32_t Soglia = 180;  // S
    int32_t AltezMin = 5;  // a blob must have more rows than this
    int32_t LargMin = 5;   // px: a run, or a group by contact's width, must be longer than this
    Raggruppamento Gruppi = Raggruppamento::Catena;
    int32_t DistanzaUnione = 2;  // px, grouping by contact only
};

// Difference against stato.Sfondo, threshold S and the six clean-up passes: the final
// mask ends in stato.MatriceDifferenza (0 foreground, 255 background) and, as bits, in
// stato.Maschera. Worked on bits; only the bytes that change are rewritten.
void CalcolaMaschera(const MatriceRGB& fotogramma, int32_t soglia, StatoElaborazione& stato);

// Runs, blobs and measures of the mask in stato.MatriceDifferenza (read from its bits in
// stato.Maschera) over the frame's colours, the blobs chained or grouped by contact as
// parametri say: rebuilds stato.Segmenti, VeicoliTrovati and VeicoliMisure (every number -1),
// in millimetres through the rectified pixel size or the transform.
void MisuraVeicoli(const MatriceRGB& fotogramma, const ParametriRilevamento& parametri,
                   const Coefficienti& coefficienti, bool raddrizzati, StatoElaborazione& stato);
