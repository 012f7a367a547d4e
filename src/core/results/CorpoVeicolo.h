#pragma once

#include "georef/Camera.h"
#include "results/TabelleRisultati.h"
#include "survey/TabelleVeicoli.h"

#include <vector>

// How the frames were taken: what a vehicle's body is measured through.
struct Ripresa {
    Georiferimento geo;          // pixel -> mm, and the frame height
    int larghezza = 0;           // frame width, px
    CameraStimata camera;        // used only when Valida and the frames are not rectified
    // The stored boxes bound the vehicle's pixels (the predictive tracking); otherwise their
    // width is the mean run length.
    bool riquadriPieni = false;
};

// The camera of the survey's transform; none for rectified frames.
Ripresa RipresaDi(const Georiferimento& geo, int larghezza, bool riquadriPieni);

struct CorpoVeicolo {
    double Lunghezza = 0, Larghezza = 0, Altezza = 0;  // mm
    bool Ripiego = true;  // measured as a flat footprint: no camera to see heights by
};

// The box on the road, along the direction of travel (dx, dy), whose picture best matches
// the views (rows of ListaVeicoli where the vehicle is seen whole): their rows, their pixel
// count and, for bounding boxes, their width. With a valid camera the box has a height;
// without one it is a flat footprint.
CorpoVeicolo MisuraCorpo(const std::vector<const RigaLista*>& viste, double dx, double dy, const Ripresa& ripresa);
