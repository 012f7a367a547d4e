#pragma once

#include "imaging/MatriceRGB.h"

#include <cstdint>
#include <vector>

// The predictive method's background, learnt again while the frames are processed. The
// background range can hold a vehicle, or one that moved slowly through it; there the median
// is the vehicle and the spread is so large that later vehicles pass under the threshold, and
// a vehicle of the range that has left stays behind as a ghost; the camera's exposure drifts.
// Every few frames, a pixel that stood still since the last check, outside the box of every
// track but a ghost (a track that never moved), is taken as the road where its threshold is
// inflated, where the background is off in a ghost's box, or where it is off by as much as its
// block of the picture drifted. A vehicle that stopped keeps its place.

// Frames between two checks; a pixel is still when no channel moved more than ToleranzaFermo.
inline constexpr int32_t PassoRiapprendimento = 5;
inline constexpr int ToleranzaFermo = 6;
// A track observed in ControlliFantasma x PassoRiapprendimento frames (as many checks) that has
// not moved from where it was first seen is taken for a ghost.
inline constexpr int32_t ControlliFantasma = 10;
// The drift is measured per block (DerivaBlocchi.h); a pixel drifted with its block when every
// channel changed within ToleranzaDeriva of it.
inline constexpr int ToleranzaDeriva = 8;

struct SfondoVivo {
    MatriceRGB Sfondo;              // what the foreground is taken against
    std::vector<uint8_t> Soglie;    // and its per-pixel thresholds
    MatriceRGB Riferimento;         // the frame of the last check
    int32_t FotogrammaRiferimento = 0;  // its number; 0: none yet
    int32_t Fotogramma = 0;         // the frame the state stands at; 0: taken from the range
};

// A pixel's background and threshold before a check changed them, for a backward step.
struct PixelRiappreso {
    uint32_t Indice = 0;  // row x width + column
    uint8_t Colore[3] = {};
    uint8_t Soglia = 0;
};

// A box, inclusive, in pixels, whose pixels a check leaves alone.
struct RiquadroProtetto {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Starts the live background from the range's background and thresholds.
void AvviaSfondoVivo(const MatriceRGB& sfondo, const std::vector<uint8_t>& soglie, SfondoVivo& vivo);

// Whether frame f is a check: every PassoRiapprendimento-th frame.
inline bool FotogrammaDiControllo(int32_t f) { return f % PassoRiapprendimento == 0; }

// The check at frame f (FotogrammaDiControllo(f)) on the frame just loaded: against the
// reference, when there is one, every still pixel outside the protected boxes whose threshold
// is past twice SogliaMinimaPixel, or whose background is off by more than half
// SogliaMinimaPixel while it lies in a ghost's box or changed as its block's median did, takes
// the frame's colour and the threshold of its stillness when lower. The pixels changed go into
// prima, in order; the frame becomes the reference.
void RiapprendiSfondo(const MatriceRGB& fotogramma, int32_t f, const std::vector<RiquadroProtetto>& protetti,
                      const std::vector<RiquadroProtetto>& fantasmi, SfondoVivo& vivo,
                      std::vector<PixelRiappreso>& prima);

// Puts back what a check changed (prima as RiapprendiSfondo wrote it).
void RipristinaSfondo(const std::vector<PixelRiappreso>& prima, SfondoVivo& vivo);
