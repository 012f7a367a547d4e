#pragma once

#include "georef/Coefficienti.h"
#include "imaging/MatriceRGB.h"
#include "tracking/MascheraCompatta.h"
#include "tracking/StatoElaborazione.h"

#include <cstdint>
#include <vector>

// Clears segmenti and fills it with the horizontal foreground runs of the mask, top to
// bottom and left to right, that are longer than largMin. The scan counts from column 1:
// a run starting in column 0 is recorded one pixel short, and a run reaching the last
// column is never recorded.
void EstraiSegmenti(const MatriceRGB& maschera, int32_t largMin, std::vector<Segmento>& segmenti);
// The same on a mask of one bit per pixel, found by scanning the bits: the same runs in the
// same order.
void EstraiSegmentiCompatta(const MascheraCompatta& maschera, int32_t largMin, std::vector<Segmento>& segmenti);

// Clears both tables, chains the runs into blobs and appends one measured row per blob of
// more than altezMin runs, in the order of the blobs' first runs; the runs of an accepted
// blob get row -1. A chain takes, row after row, the first free run of the next row whose
// start lies within 2 pixels of the start of the run above. The runs are in the order
// EstraiSegmenti leaves them. Colours are read from the frame, which has the size of the
// mask the runs come from. The real columns Xr..Alt and
// Num are left for ConvertiInMillimetri.
void RaggruppaSegmenti(std::vector<Segmento>& segmenti, int32_t altezMin, const MatriceRGB& fotogramma,
                       std::vector<RigaTrovati>& trovati, std::vector<RigaMisure>& misure);

// Centre, length and height of every row in millimetres (through the rectified pixel size
// or the transform; altezza is the frame height H) and the number -1.
void ConvertiInMillimetri(const std::vector<RigaTrovati>& trovati, std::vector<RigaMisure>& misure,
                          const Coefficienti& coefficienti, int32_t altezza, bool raddrizzati,
                          double isoPixel);
