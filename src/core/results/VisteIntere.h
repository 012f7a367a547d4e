#pragma once

#include "imaging/MatriceRGB.h"
#include "survey/TabelleVeicoli.h"

#include <cstdint>
#include <vector>

// Where vehicles can be seen in the processed frames: inside the frame, and not where the
// background is white. Cleaning whitens what the operator painted and rectification fills
// the outside of the scan area with white, so the background carries both.
class AreaVisibile {
public:
    // A background of another size than the frame (or none) leaves only the frame's edge.
    AreaVisibile(int larghezza, int altezza, const MatriceRGB& sfondo);

    int larghezza() const { return larghezza_; }
    int altezza() const { return altezza_; }
    // Whether the closed pixel box [c0, c1] x [r0, r1] lies inside the frame and holds no
    // pixel out of view.
    bool Libero(int c0, int r0, int c1, int r1) const;

private:
    int larghezza_ = 0, altezza_ = 0;
    std::vector<int32_t> cieche_;  // summed-area table of out-of-view pixels, (W+1) x (H+1)
};

// A background pixel this bright in every channel counts as whitened, not as road: the
// JPEG frames of a cleaning blur pure white by a few levels.
inline constexpr int SogliaBianco = 250;

// Pixels of margin around a stored box: the box is the blob's mean row length wide, so the
// rows of a slanted or tapering body reach a little beyond it, and the run scan leaves the
// frame's first and last column out.
inline constexpr int MargineVistaIntera = 3;

// Per row of ListaVeicoli: true when the vehicle's pixel box, grown by MargineVistaIntera,
// lies wholly inside the visible area, so the measured centre is the centre of the whole
// vehicle rather than of the part in view.
std::vector<bool> VisteIntere(const std::vector<RigaLista>& lista, const AreaVisibile& area);
