#include "georef/CalcoloCoefficienti.h"
#include "georef/Camera.h"
#include "georef/Matrice.h"
#include "results/CorpoVeicolo.h"
#include "results/VelocitaVeicoli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using L = ColListaVeicoli;
constexpr double kPi = 3.14159265358979323846;
constexpr int kW = 640, kH = 360;

// A pinhole camera with square pixels and the principal point at the centre, looking along the
// ground direction panned by `pan` and tilted `tilt` below the horizon, from `altezza` mm over
// the ground point (Cx, Cy).
struct CameraVera {
    double f, altezza, tilt, pan, Cx = 0, Cy = 0;

    std::array<double, 2> Pixel(double X, double Y, double Z) const  // (x, y upward)
    {
        const double t = tilt * kPi / 180, p = pan * kPi / 180;
        const double destra[3] = {std::sin(p), -std::cos(p), 0};
        const double avanti[3] = {std::cos(t) * std::cos(p), std::cos(t) * std::sin(p), -std::sin(t)};
        const double su[3] = {destra[1] * avanti[2] - destra[2] * avanti[1], destra[2] * avanti[0] - destra[0] * avanti[2],
                              destra[0] * avanti[1] - destra[1] * avanti[0]};
        const double d[3] = {X - Cx, Y - Cy, Z - altezza};
        auto punto = [&](const double* a) { return a[0] * d[0] + a[1] * d[1] + a[2] * d[2]; };
        const double z = punto(avanti);
        return {kW / 2.0 + f * punto(destra) / z, kH / 2.0 + f * punto(su) / z};
    }

    // The pixel -> ground coefficients of the road plane, from four ground points.
    Coefficienti Coeff() const
    {
        Matrice A = MatriceZero(8, 8);
        std::vector<double> b(8);
        const double terra[4][2] = {{-10000, 20000}, {10000, 20000}, {10000, 40000}, {-10000, 40000}};
        for (int i = 0; i < 4; ++i) {
            const double c = std::cos(pan * kPi / 180 - kPi / 2), s = std::sin(pan * kPi / 180 - kPi / 2);
            const double X = Cx + c * terra[i][0] - s * terra[i][1], Y = Cy + s * terra[i][0] + c * terra[i][1];
            const auto p = Pixel(X, Y, 0);
            const double riga1[8] = {p[0], p[1], 1, 0, 0, 0, -p[0] * X, -p[1] * X};
            const double riga2[8] = {0, 0, 0, p[0], p[1], 1, -p[0] * Y, -p[1] * Y};
            for (int k = 0; k < 8; ++k) {
                A[size_t(2 * i)][size_t(k)] = riga1[k];
                A[size_t(2 * i + 1)][size_t(k)] = riga2[k];
            }
            b[size_t(2 * i)] = X;
            b[size_t(2 * i + 1)] = Y;
        }
        const auto inversa = InvertiMatrice(A, 8);
        Coefficienti a{};
        for (int i = 0; i < 8; ++i)
            for (int k = 0; k < 8; ++k)
                a[size_t(i)] += (*inversa)[size_t(i)][size_t(k)] * b[size_t(k)];
        return a;
    }
};

struct Box {
    double lunghezza, larghezza, altezza;
};

// The rows of a box driven along the direction `rotta` (degrees from ground X) through the
// point (X0, Y0), as the tracker would store them: the hull of its corners in the picture,
// grown by a margin of `bordo` pixels.
std::vector<RigaLista> Viste(const CameraVera& cam, const Box& b, double X0, double Y0, double rotta, double bordo)
{
    std::vector<RigaLista> righe;
    const double ux = std::cos(rotta * kPi / 180), uy = std::sin(rotta * kPi / 180);
    for (int k = -12; k <= 12; ++k) {
        const double X = X0 + ux * 1000 * k, Y = Y0 + uy * 1000 * k;
        std::vector<std::array<double, 2>> p;
        for (double a : {-0.5, 0.5})
            for (double c : {-0.5, 0.5})
                for (double z : {0.0, b.altezza}) {
                    const auto q = cam.Pixel(X + a * b.lunghezza * ux - c * b.larghezza * uy,
                                             Y + a * b.lunghezza * uy + c * b.larghezza * ux, z);
                    p.push_back({q[0], kH - q[1]});
                }
        std::sort(p.begin(), p.end());
        std::vector<std::array<double, 2>> h;
        auto croce = [](const auto& o, const auto& a, const auto& c) {
            return (a[0] - o[0]) * (c[1] - o[1]) - (a[1] - o[1]) * (c[0] - o[0]);
        };
        for (int giro = 0; giro < 2; ++giro) {
            const size_t base = h.size();
            for (size_t i = 0; i < p.size(); ++i) {
                const auto& q = giro == 0 ? p[i] : p[p.size() - 1 - i];
                while (h.size() >= base + 2 && croce(h[h.size() - 2], h.back(), q) <= 0)
                    h.pop_back();
                h.push_back(q);
            }
            h.pop_back();
        }
        double area = 0, x0 = 1e9, x1 = -1e9, r0 = 1e9, r1 = -1e9;
        for (size_t i = 0; i < h.size(); ++i) {
            const auto& a = h[i];
            const auto& c = h[(i + 1) % h.size()];
            area += a[0] * c[1] - c[0] * a[1];
            x0 = std::min(x0, a[0]);
            x1 = std::max(x1, a[0]);
            r0 = std::min(r0, a[1]);
            r1 = std::max(r1, a[1]);
        }
        RigaLista r{};
        r[L::Numero] = 1;
        r[L::Tempo] = 0.1 * (k + 12);
        r[L::Xb] = (x0 + x1) / 2;
        r[L::Yb] = (r0 + r1) / 2;
        r[L::LungPx] = x1 - x0 + 2 * bordo;
        r[L::AltPx] = r1 - r0 + 2 * bordo;
        r[L::Npix] = std::fabs(area) / 2 + 2 * (x1 - x0 + r1 - r0) * bordo;
        righe.push_back(r);
    }
    return righe;
}

std::vector<const RigaLista*> Puntatori(const std::vector<RigaLista>& righe)
{
    std::vector<const RigaLista*> p;
    for (const RigaLista& r : righe)
        p.push_back(&r);
    return p;
}

Ripresa RipresaDiCamera(const Coefficienti& a)
{
    return RipresaDi(Georiferimento{a, kH, false, 0}, kW, true);
}

// The same ground turned by 90 degrees: X' = -Y, Y' = X.
Coefficienti Ruotati(const Coefficienti& a)
{
    return {-a[3], -a[4], -a[5], a[0], a[1], a[2], a[6], a[7]};
}

}  // namespace

TEST(CameraDaCoefficienti, RitrovaLaCameraDellaTrasformazione)
{
    const CameraVera casi[] = {
        {800, 8000, 20, 90},      // over a verge, across the road
        {1200, 12000, 35, 60},    // panned: the road crosses the picture
        {500, 6000, 12, 135},     // wide angle, low
        {2500, 30000, 60, 10},    // telephoto from a mast
        {900, 45000, 85, 90},     // nearly straight down, from a drone
    };
    for (const CameraVera& vera : casi) {
        SCOPED_TRACE("focale " + std::to_string(vera.f) + ", inclinazione " + std::to_string(vera.tilt));
        const CameraStimata c = CameraDaCoefficienti(vera.Coeff(), kW, kH);
        ASSERT_TRUE(c.Valida) << c.Motivo;
        EXPECT_NEAR(c.Focale, vera.f, vera.f * 1e-4);
        EXPECT_NEAR(c.Altezza, vera.altezza, vera.altezza * 1e-4);
        EXPECT_NEAR(c.Inclinazione, vera.tilt, 1e-3);
        // Off the road plane P sees what the camera sees.
        for (const auto& [X, Y, Z] : {std::array<double, 3>{1500, 25000, 1500}, std::array<double, 3>{-4000, 18000, 3500}}) {
            const auto atteso = vera.Pixel(X, Y, Z);
            double p[3];
            for (int i = 0; i < 3; ++i)
                p[i] = c.P[size_t(i)][0] * X + c.P[size_t(i)][1] * Y + c.P[size_t(i)][2] * Z + c.P[size_t(i)][3];
            EXPECT_NEAR(p[0] / p[2], atteso[0], 1e-3);
            EXPECT_NEAR(p[1] / p[2], atteso[1], 1e-3);
        }
        // Axes laid otherwise do not move the camera.
        const CameraStimata r = CameraDaCoefficienti(Ruotati(vera.Coeff()), kW, kH);
        ASSERT_TRUE(r.Valida);
        EXPECT_NEAR(r.Altezza, c.Altezza, c.Altezza * 1e-6);
    }
}

TEST(CameraDaCoefficienti, PuntiCliccatiAlPixelIntero)
{
    // Eight marks over 40 m of road, each clicked at the whole pixel that holds it.
    const CameraVera vera{1100, 9000, 15, 80};
    std::vector<PuntoFissoLetto> punti;
    for (double X : {-3500.0, 3500.0})
        for (double Y : {25000.0, 35000.0, 48000.0, 65000.0}) {
            const auto p = vera.Pixel(X, Y, 0);
            punti.push_back({std::floor(p[0]), std::floor(p[1]), X, Y});
        }
    const EsitoCoefficienti fit = CalcolaCoefficienti(punti);
    ASSERT_TRUE(fit.Invertibile);
    const CameraStimata c = CameraDaCoefficienti(fit.Coeff, kW, kH);
    ASSERT_TRUE(c.Valida) << c.Motivo;
    EXPECT_NEAR(c.Focale, vera.f, vera.f * 0.1);
    EXPECT_NEAR(c.Altezza, vera.altezza, vera.altezza * 0.1);
    EXPECT_NEAR(c.Inclinazione, vera.tilt, 1.5);
}

TEST(CameraDaCoefficienti, UnaTrasformazioneSenzaCameraPlausibileLoDice)
{
    // A uniform scale (rectified frames, placeholder points): no perspective.
    const CameraStimata scala = CameraDaCoefficienti({100, 0, 0, 0, 100, 0, 0, 0}, 320, 240);
    EXPECT_FALSE(scala.Valida);
    EXPECT_NE(scala.Motivo.find("senza prospettiva"), std::string::npos);
    // Perspective that no centred camera gives: the horizon tilted one way, the scale the other.
    const CameraStimata storta = CameraDaCoefficienti({100, 30, 0, 0, 100, 0, 0, 0.01}, 320, 240);
    EXPECT_FALSE(storta.Valida);
    EXPECT_FALSE(CameraDaCoefficienti({}, 320, 240).Valida);
    EXPECT_FALSE(CameraDaCoefficienti(CameraVera{800, 8000, 20, 90}.Coeff(), 0, 0).Valida);

    const std::vector<std::string> righe = RapportoCamera(CameraDaCoefficienti(CameraVera{800, 8000, 20, 90}.Coeff(), kW, kH));
    EXPECT_EQ(righe, (std::vector<std::string>{"focale\t800 pixel", "altezza della camera\t8 m", "inclinazione\t20 gradi"}));
    ASSERT_FALSE(RapportoCamera(scala).empty());
    EXPECT_EQ(RapportoCamera(scala).back().rfind("camera non plausibile: ", 0), 0u);
}

TEST(MisuraCorpo, UnaScatolaVistaDallaCameraRitrovaLeSueMisure)
{
    struct Caso {
        CameraVera camera;
        Box box;
        double X0, Y0, rotta;
    };
    const Caso casi[] = {
        {{800, 8000, 20, 90}, {4500, 1800, 1500}, 0, 25000, 0},       // a car across the picture
        {{800, 8000, 20, 90}, {12000, 2500, 3800}, 0, 30000, 180},    // a lorry the other way
        {{1200, 12000, 35, 60}, {4200, 1750, 1450}, 9000, 20000, 10}, // the road at a slant
        {{900, 20000, 45, 90}, {6800, 2300, 2600}, 0, 22000, 80},     // coming toward the camera
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE("scatola " + std::to_string(c.box.lunghezza) + " x " + std::to_string(c.box.larghezza));
        const std::vector<RigaLista> righe = Viste(c.camera, c.box, c.X0, c.Y0, c.rotta, 0.6);
        const double ux = std::cos(c.rotta * kPi / 180), uy = std::sin(c.rotta * kPi / 180);
        const Coefficienti a = c.camera.Coeff();
        const CorpoVeicolo corpo = MisuraCorpo(Puntatori(righe), ux, uy, RipresaDiCamera(a));
        EXPECT_FALSE(corpo.Ripiego);
        EXPECT_NEAR(corpo.Lunghezza, c.box.lunghezza, 100);
        EXPECT_NEAR(corpo.Larghezza, c.box.larghezza, 100);
        EXPECT_NEAR(corpo.Altezza, c.box.altezza, 150);
        // The picture's extent along ground X, which the length used to be, is far off.
        // The same views with the ground's axes turned: the same body.
        const CorpoVeicolo ruotato = MisuraCorpo(Puntatori(righe), -uy, ux, RipresaDiCamera(Ruotati(a)));
        EXPECT_NEAR(ruotato.Lunghezza, corpo.Lunghezza, 20);
        EXPECT_NEAR(ruotato.Larghezza, corpo.Larghezza, 20);
        EXPECT_NEAR(ruotato.Altezza, corpo.Altezza, 20);
    }
}

TEST(MisuraCorpo, SenzaCameraLaPiantaLungoIlMotoEIlRipiego)
{
    // Rectified frames at 50 mm per pixel: a flat footprint of 4,5 x 1,8 m driven along Y.
    std::vector<RigaLista> righe;
    for (int k = 0; k < 10; ++k) {
        RigaLista r{};
        r[L::Numero] = 1;
        r[L::Tempo] = 0.1 * k;
        r[L::Xb] = 100;
        r[L::Yb] = 300 - 10.0 * k;
        r[L::LungPx] = 1800 / 50.0 + 1.2;
        r[L::AltPx] = 4500 / 50.0 + 1.2;
        r[L::Npix] = (1800 / 50.0) * (4500 / 50.0) + 2 * (36 + 90) * 0.6;
        righe.push_back(r);
    }
    const Ripresa raddrizzata = RipresaDi(Georiferimento{{}, 400, true, 50}, 200, true);
    EXPECT_FALSE(raddrizzata.camera.Valida);
    const CorpoVeicolo corpo = MisuraCorpo(Puntatori(righe), 0, 1, raddrizzata);
    EXPECT_TRUE(corpo.Ripiego);
    EXPECT_NEAR(corpo.Lunghezza, 4500, 60);
    EXPECT_NEAR(corpo.Larghezza, 1800, 60);
    EXPECT_EQ(corpo.Altezza, 0);

    // A tall body seen by a camera whose fit makes no sense as one: flat, and flagged.
    const std::vector<RigaLista> viste = Viste({800, 8000, 20, 90}, {4500, 1800, 1500}, 0, 25000, 0, 0.6);
    Ripresa senza = RipresaDiCamera(CameraVera{800, 8000, 20, 90}.Coeff());
    senza.camera.Valida = false;
    const CorpoVeicolo piatto = MisuraCorpo(Puntatori(viste), 1, 0, senza);
    EXPECT_TRUE(piatto.Ripiego);
    EXPECT_EQ(piatto.Altezza, 0);
    EXPECT_GT(piatto.Lunghezza, 0);

    // Nothing to measure by: no views, no direction.
    EXPECT_EQ(MisuraCorpo({}, 1, 0, raddrizzata).Lunghezza, 0);
    EXPECT_EQ(MisuraCorpo(Puntatori(righe), 0, 0, raddrizzata).Lunghezza, 0);
}
