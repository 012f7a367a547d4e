#pragma once

#include "imaging/MatriceRGB.h"
#include "tracking/MascheraCompatta.h"

#include <cstdint>
#include <vector>

// The foreground of the predictive method: every pixel is tested against its own background
// noise, measured over the background range, so no threshold is chosen per footage; cast
// shadows (darker than the background with about its chromaticity) stay background.

// The spread of a pixel is the median over the background range of the largest channel
// deviation from the background, rounded up to one of these levels (the first at least).
inline constexpr uint8_t LivelliDispersione[] = {1, 2, 3, 4, 5, 6, 8, 10, 12, 15, 19, 24, 30, 40};

// The foreground threshold of a pixel from its spread d (grey levels): K x 1.4826 x d (the
// spread of normal noise), at least SogliaMinimaPixel, at most 255.
inline constexpr double FattoreRumore = 4.0;
inline constexpr int SogliaMinimaPixel = 25;
// The threshold of a pixel whose spread is d grey levels.
uint8_t SogliaDaDispersione(int d);

// The threshold of every pixel when the survey has no spread measured (a survey whose
// background was built before the method existed).
inline constexpr int SogliaSenzaDispersione = 30;

// One threshold per pixel, row by row, from the spread (a grey picture, channel 0 read) or,
// when dispersione is empty or of another size, SogliaSenzaDispersione everywhere.
void SogliePerPixel(const MatriceRGB& dispersione, int altezza, int larghezza, std::vector<uint8_t>& soglie);

// The foreground of fotogramma against sfondo with the per-pixel thresholds, shadows removed
// (a shade-coloured run with foreground on both sides in its row is kept: a dark part of a
// vehicle), cleaned by an opening and a closing (lavoro is scratch), which clear the two
// outer rows and columns: there a pixel past its threshold is given back when the cleaned
// mask holds the one next to it inward (the first and the last column stay background).
// maschera gets the frame's size. With veicoliScuri > 0, a piece of changed pixels that is
// shade-coloured but for fewer than that many pixels (and a fifth of its shade) is a dark vehicle
// of the road's hue, kept whole: cast shade lies beside the vehicle that casts it.
void CalcolaPrimoPiano(const MatriceRGB& fotogramma, const MatriceRGB& sfondo, const std::vector<uint8_t>& soglie,
                       MascheraCompatta& maschera, MascheraCompatta& lavoro, int32_t veicoliScuri = 0);

// The factor by which a cast shadow darkens the background: nearer 1 is a grey vehicle just
// darker than the road, below the least a dark vehicle.
inline constexpr double OmbraMinima = 0.5, OmbraMassima = 0.8;
// The share of a pixel's threshold that the colour left after that factor may differ by: a
// shadow keeps the road's hue.
inline constexpr double QuotaColoreOmbra = 0.25;

// Whether a pixel that differs from the background beyond its threshold is a cast shadow:
// brighter in no channel, darker by a common factor from OmbraMinima to OmbraMassima, with the
// colour left after that factor within QuotaColoreOmbra of the pixel's threshold of the
// background's.
bool Ombra(const uint8_t* pixel, const uint8_t* sfondo, int soglia);
