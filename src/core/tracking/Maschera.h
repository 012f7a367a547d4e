#pragma once

#include "imaging/MatriceRGB.h"
#include "tracking/MascheraCompatta.h"

#include <cstdint>

// The mask of what moves in a frame. It lives in a MatriceRGB whose three channels of a
// pixel always hold the same value; only channel 0 is read back.
inline constexpr uint8_t ValorePrimoPiano = 0;  // foreground
inline constexpr uint8_t ValoreSfondo = 255;    // background

// Per byte: 255 - v with v = d for d = frame - background >= 0 and v = -d - 1 for d < 0, so
// 255 means unchanged. Frame and background have the same size; differenza is resized to
// it when it differs.
void SottraiSfondo(const MatriceRGB& fotogramma, const MatriceRGB& sfondo, MatriceRGB& differenza);

// In place: a pixel with any of its three values below soglia becomes foreground,
// every other pixel background.
void ApplicaSoglia(MatriceRGB& differenza, int32_t soglia);

// One 3 x 3 pass over the interior pixels of letta (rows 1..H-2, columns 1..W-2), written
// into the same pixels of scritta; the border of scritta is never written, while the border
// of letta takes part in every count. Both matrices have the same size.
// Erodi: foreground where all nine are foreground. Dilata: where at least one is.
void Erodi(const MatriceRGB& letta, MatriceRGB& scritta);
void Dilata(const MatriceRGB& letta, MatriceRGB& scritta);

// Opening, closing, then growth by two pixels: six passes alternating between the two
// matrices (erode, dilate, dilate, erode, dilate, dilate). The final mask ends in
// differenza, whose border keeps its thresholded values.
void PulisciMaschera(MatriceRGB& differenza, MatriceRGB& lavoro);

// The same steps on a mask of one bit per pixel (MascheraCompatta.h).

// SottraiSfondo followed by ApplicaSoglia in one pass, straight into bits; maschera takes the
// frame's size. Frame and background have the same size.
void SogliaCompatta(const MatriceRGB& fotogramma, const MatriceRGB& sfondo, int32_t soglia, MascheraCompatta& maschera);

// Erodi / Dilata: the interior of scritta from the 3 x 3 blocks of letta; the border of
// scritta is never written. Both have the same size.
void ErodiCompatta(const MascheraCompatta& letta, MascheraCompatta& scritta);
void DilataCompatta(const MascheraCompatta& letta, MascheraCompatta& scritta);

// PulisciMaschera: the six passes, the final mask in maschera. lavoro has maschera's size and
// a background border, as the byte work matrix has after the data initialisation.
void PulisciMascheraCompatta(MascheraCompatta& maschera, MascheraCompatta& lavoro);
