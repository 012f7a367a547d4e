#pragma once

#include "imaging/MatriceRGB.h"
#include "tracking/StatoElaborazione.h"

#include <cstdint>
#include <string_view>
#include <vector>

inline constexpr int32_t MassimaDistanzaUnione = 100;

// The union distance of a settings text: an integer from 0 to MassimaDistanzaUnione, else an
// Errore (beyond that the joining would reach across lanes and cost a pass over many rows).
int32_t LeggiDistanzaUnione(std::string_view testo);

// Grouping by contact: the mask's runs are joined into groups when two of their pixels lie at
// most distanza + 1 apart along rows and along columns, so distanza 0 gives the 8-connected
// components and distanza d also bridges gaps of d background pixels.
// A group is measured as a chain is, each of its rows counting as one run from the row's
// first to its last pixel: centre (mean of the rows' middles, mean row), width (mean row
// length), height (number of rows), so the matching criteria and the boxes drawn mean the
// same in both groupings; colour extremes, means and sample variances and the pixel count
// are over the group's own pixels. Clears both tables and appends one row per group wider
// than largMin and taller than altezMin, in the order of the groups' first runs; the real
// columns Xr..Alt and Num are left for ConvertiInMillimetri. segmenti are the runs as
// EstraiSegmentiCompatta gives them with largMin 0, so the chain's border rule holds here too:
// a run reaching the last column is left out, and a vehicle cut by the right edge is not
// measured from a sliver that would take a number of its own. lavoro is scratch.
void RaggruppaPerContatto(const std::vector<Segmento>& segmenti, int32_t altezza, int32_t distanza,
                          int32_t largMin, int32_t altezMin, const MatriceRGB& fotogramma, LavoroContatto& lavoro,
                          std::vector<RigaTrovati>& trovati, std::vector<RigaMisure>& misure);
