#include "georef/Camera.h"

#include "base/TestoNumeri.h"

#include <algorithm>
#include <cmath>

namespace {

using M3 = std::array<std::array<double, 3>, 3>;

constexpr double kPi = 3.14159265358979323846;

// Bounds of a camera that films a road: focal lengths from a fisheye's to a long telephoto's
// (in frame sizes), heights from a car's roof to a tall mast or a drone.
constexpr double kFocaleMinima = 0.2, kFocaleMassima = 30;
constexpr double kAltezzaMinima = 1000, kAltezzaMassima = 500000;  // mm
// The two conditions of a rotation must agree this closely: clicked points a pixel off move
// each by some per cent.
constexpr double kDisaccordoMassimo = 0.2;

bool Inverti(const M3& a, M3& b)
{
    const double c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    const double c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    const double c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    const double det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    if (!std::isfinite(det) || det == 0)
        return false;
    b[0] = {c00 / det, (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det, (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det};
    b[1] = {c01 / det, (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det, (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det};
    b[2] = {c02 / det, (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det, (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det};
    return true;
}

CameraStimata NonValida(std::string motivo)
{
    CameraStimata c;
    c.Motivo = std::move(motivo);
    return c;
}

}  // namespace

bool TrasformazioneVersoPixel(const Coefficienti& a, std::array<std::array<double, 3>, 3>& inversa)
{
    const M3 G{{{a[0], a[1], a[2]}, {a[3], a[4], a[5]}, {a[6], a[7], 1}}};
    return Inverti(G, inversa);
}

CameraStimata CameraDaCoefficienti(const Coefficienti& a, int larghezza, int altezza)
{
    if (larghezza <= 0 || altezza <= 0)
        return NonValida("dimensioni del fotogramma sconosciute");
    M3 Hm{};
    if (!TrasformazioneVersoPixel(a, Hm))
        return NonValida("trasformazione non invertibile");
    // Ground -> pixel about the picture's centre, scaled to frame sizes and metres so that
    // the two conditions below are of like size.
    const double cx = larghezza / 2.0, cy = altezza / 2.0, s = std::max(larghezza, altezza);
    M3 Hc{};
    for (int j = 0; j < 3; ++j) {
        const double m = j < 2 ? 1000 : 1;  // per metre
        Hc[0][j] = (Hm[0][j] - cx * Hm[2][j]) / s * m;
        Hc[1][j] = (Hm[1][j] - cy * Hm[2][j]) / s * m;
        Hc[2][j] = Hm[2][j] * m;
    }
    // K^-1 h1 and K^-1 h2 are two columns of a rotation up to one factor: orthogonal and of
    // equal length. Each is linear in w = 1 / f^2 (f in frame sizes).
    const auto& h = Hc;
    double eq[2][2] = {
        {h[0][0] * h[0][1] + h[1][0] * h[1][1], h[2][0] * h[2][1]},
        {h[0][0] * h[0][0] + h[1][0] * h[1][0] - h[0][1] * h[0][1] - h[1][1] * h[1][1],
         h[2][0] * h[2][0] - h[2][1] * h[2][1]},
    };
    const double prospettiva = std::hypot(h[2][0], h[2][1]);
    if (prospettiva < 1e-9)
        return NonValida("trasformazione senza prospettiva (scala uniforme)");
    double num = 0, den = 0, scala = 0;
    for (auto& e : eq)
        scala = std::max({scala, std::hypot(e[0], e[1])});
    if (!(scala > 0))
        return NonValida("trasformazione degenere");
    for (auto& e : eq) {
        e[0] /= scala;
        e[1] /= scala;
        num -= e[0] * e[1];
        den += e[0] * e[0];
    }
    if (den < 1e-18)
        return NonValida("trasformazione degenere");
    const double w = num / den;
    if (!(w > 0))
        return NonValida("nessuna camera con il punto principale al centro del fotogramma dà questa trasformazione");
    // Each condition's misfit against the larger of the two: a camera square to the road makes
    // one of them vanish, and then its rounding says nothing.
    double misura = 0;
    for (const auto& e : eq)
        misura = std::max(misura, std::hypot(e[0] * w, e[1]));
    for (const auto& e : eq)
        if (std::fabs(e[0] * w + e[1]) > kDisaccordoMassimo * misura)
            return NonValida("nessuna camera con il punto principale al centro del fotogramma dà questa trasformazione");
    const double f = 1 / std::sqrt(w);

    // The rotation's columns and the translation, in camera units (frame sizes, metres).
    double q[3][3];
    for (int j = 0; j < 3; ++j) {
        q[j][0] = h[0][j] / f;
        q[j][1] = h[1][j] / f;
        q[j][2] = h[2][j];
    }
    const double n1 = std::sqrt(q[0][0] * q[0][0] + q[0][1] * q[0][1] + q[0][2] * q[0][2]);
    const double n2 = std::sqrt(q[1][0] * q[1][0] + q[1][1] * q[1][1] + q[1][2] * q[1][2]);
    double lambda = 2 / (n1 + n2);
    if (q[2][2] * lambda < 0)  // the road in front of the camera
        lambda = -lambda;
    double r1[3], r2[3], r3[3], t[3];
    for (int i = 0; i < 3; ++i) {
        r1[i] = q[0][i] * lambda;
        r2[i] = q[1][i] * lambda;
        t[i] = q[2][i] * lambda;
    }
    r3[0] = r1[1] * r2[2] - r1[2] * r2[1];
    r3[1] = r1[2] * r2[0] - r1[0] * r2[2];
    r3[2] = r1[0] * r2[1] - r1[1] * r2[0];
    const double n3 = std::sqrt(r3[0] * r3[0] + r3[1] * r3[1] + r3[2] * r3[2]);
    for (double& v : r3)
        v /= n3;
    // The camera's height over the plane: -r3 . t (the centre is -R^T t). A mirrored layout of
    // the axes puts it on the negative side; heights then grow toward that side.
    const double Cz = -(r3[0] * t[0] + r3[1] * t[1] + r3[2] * t[2]);
    const double su = Cz >= 0 ? 1 : -1;
    // The optical axis in the world is the third row of R.
    const double asseZ = r3[2] * su;  // toward "up"
    const double fPixel = f * s;

    CameraStimata c;
    c.Focale = fPixel;
    c.Altezza = std::fabs(Cz) * 1000;
    c.Inclinazione = std::asin(std::clamp(-asseZ, -1.0, 1.0)) * 180 / kPi;
    // The z column in pixels: (1/lambda) K r3, back to the raw pixel frame, per mm.
    const double kz[3] = {fPixel * r3[0] / lambda * su / 1000, fPixel * r3[1] / lambda * su / 1000,
                          r3[2] / lambda * su / 1000};
    for (int i = 0; i < 3; ++i) {
        c.P[i][0] = Hm[i][0];
        c.P[i][1] = Hm[i][1];
        c.P[i][3] = Hm[i][2];
    }
    // kz is about the centre and per frame size: undo both.
    const double z0 = kz[0], z1 = kz[1], z2 = kz[2];
    c.P[2][2] = z2;
    c.P[0][2] = z0 + cx * z2;
    c.P[1][2] = z1 + cy * z2;

    if (f < kFocaleMinima || f > kFocaleMassima)
        c.Motivo = "focale di " + TestoIntero(std::llround(fPixel)) + " pixel, fuori da ogni obiettivo";
    else if (c.Altezza < kAltezzaMinima || c.Altezza > kAltezzaMassima)
        c.Motivo = "camera a " + TestoReale(c.Altezza / 1000) + " m dalla strada";
    else if (c.Inclinazione <= 0)
        c.Motivo = "camera che guarda sopra l'orizzonte";
    c.Valida = c.Motivo.empty();
    return c;
}

std::vector<std::string> RapportoCamera(const CameraStimata& camera)
{
    std::vector<std::string> righe;
    if (camera.Focale > 0) {
        righe.push_back("focale\t" + TestoIntero(std::llround(camera.Focale)) + " pixel");
        righe.push_back("altezza della camera\t" + TestoReale(std::round(camera.Altezza / 10) / 100) + " m");
        righe.push_back("inclinazione\t" + TestoReale(std::round(camera.Inclinazione * 10) / 10) + " gradi");
    }
    if (!camera.Valida)
        righe.push_back("camera non plausibile: " + camera.Motivo +
                        "; le dimensioni dei veicoli sono misurate sulla pianta");
    return righe;
}
