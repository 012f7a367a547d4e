#pragma once

#include "georef/Coefficienti.h"

#include <array>
#include <string>
#include <vector>

// The camera that a pixel -> ground transform implies, with square pixels and the principal
// point at the picture's centre. Ground X, Y in mm on the road plane, heights in mm above it.
struct CameraStimata {
    bool Valida = false;
    std::string Motivo;          // why not, when not Valida
    double Focale = 0;           // px
    double Altezza = 0;          // of the camera above the road, mm
    double Inclinazione = 0;     // of the optical axis below the horizon, degrees (90: straight down)
    // Ground point (X, Y, height) -> homogeneous pixel (x, y counted upward from the bottom
    // edge); on the road plane it is the inverse of the fitted transform exactly.
    std::array<std::array<double, 4>, 3> P{};
};

// Ground (X, Y) in mm -> homogeneous pixel (x, y upward): the inverse of the transform.
// False when it has none.
bool TrasformazioneVersoPixel(const Coefficienti& a, std::array<std::array<double, 3>, 3>& inversa);

// The camera from the coefficients and the frame size. Not Valida for a transform without
// perspective (a uniform scale, rectified frames), one that no such camera gives, or one whose
// camera makes no physical sense (below the road, a focal length far from any lens).
CameraStimata CameraDaCoefficienti(const Coefficienti& a, int larghezza, int altezza);

// The fit report's lines about the camera.
std::vector<std::string> RapportoCamera(const CameraStimata& camera);
