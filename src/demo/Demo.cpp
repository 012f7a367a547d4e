#include "Demo.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/FileTesto.h"
#include "base/TestoNumeri.h"
#include "imaging/FileImmagine.h"
#include "preparation/ImportaVideo.h"
#include "rilievo/VideoRilievo.h"
#include "rilievo/Rilievo.h"
#include "survey/FileRilievo.h"
#include "survey/Memorizza.h"
#include "survey/NomiFotogrammi.h"
#include "survey/TestoNuovoRilievo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

// The processing settings and review points both demo roads store, as a new survey's.
void ImpostaComeNuovoRilievo(Rilievo& rilievo)
{
    // Several vehicles alike in view at once need the position to keep their numbers.
    rilievo.Impostazioni.ePosizione = true;
    // A median over the frames before the traffic ignores what crosses them; grouping by
    // contact keeps a vehicle whole where parts of it match the road's colour.
    rilievo.Impostazioni.Sfondo = MetodoSfondo::Mediana;
    rilievo.Impostazioni.Gruppi = Raggruppamento::Contatto;
    // Each vehicle followed by its own motion, over a foreground tested against each pixel's noise.
    rilievo.Impostazioni.Tracciamento = std::string(ValorePredittivo);
    rilievo.Impostazioni.FotogrammiSfondo = FotogrammiSfondoNuovoRilievo;
    rilievo.Impostazioni.InseguimentoATerra = true;
    rilievo.Impostazioni.GraficiConAssi = true;
    MemorizzaParametriAggiuntivi(rilievo.Testo, rilievo.Impostazioni);
    rilievo.Controlli = PuntiDaControllareNuovoRilievo();
    MemorizzaControlli(rilievo.Testo, rilievo.Controlli);
}

// A camera looking across a straight road: world X (mm) runs along the road, Y away from
// the camera. Lines of constant Y are rows of the picture and the scale along them is
// constant, so a vehicle's measured centre moves exactly with its true centre.
struct Camera {
    double W, H;
    double s0;        // px per mm along X at the near edge (Y = 0)
    double k;         // perspective: scale at Y is s0 / (1 + k Y)
    double y0, g;     // y_up(Y) = y0 + g Y / (1 + k Y)
    double Xc = 75000;

    Camera(int larghezza, int altezza) : W(larghezza), H(altezza)
    {
        s0 = W / 150000.0;                      // 150 m across the near edge
        k = (1 / 0.6 - 1) / 16000.0;            // 16 m away the scale is 0.6 of the near one
        y0 = 0.03 * H;
        g = 0.57 * H * (1 + k * 16000) / 16000;  // Y = 16 m lies at 0.6 H above the bottom
    }
    // Seen from high up, nearly straight down: 96 m across the bottom edge, the scale at 50 m
    // away 0.9 of the near one, the bottom edge at Y = 0 and Y = 55 m at the top.
    static Camera DallAlto(int larghezza, int altezza)
    {
        Camera c(larghezza, altezza);
        c.s0 = c.W / 96000.0;
        c.k = (1 / 0.9 - 1) / 50000.0;
        c.y0 = 0;
        c.g = c.H * (1 + c.k * 55000) / 55000;
        return c;
    }
    // A pinhole camera with square pixels and the principal point at the centre, f px, h mm
    // above the ground at Y = -D, its axis across the road tilted `gradi` below the horizon:
    // on the ground it is the model above, and it sees heights.
    static Camera Pinhole(int larghezza, int altezza, double f, double h, double D, double gradi)
    {
        Camera c(larghezza, altezza);
        const double t = gradi * 3.14159265358979323846 / 180;
        const double z0 = D * std::cos(t) + h * std::sin(t);
        c.k = std::cos(t) / z0;
        c.s0 = f / z0;
        c.y0 = c.H / 2 + f * (D * std::sin(t) - h * std::cos(t)) / z0;
        c.g = f * std::sin(t) / z0 - (c.y0 - c.H / 2) * c.k;
        c.foro = {f, h, D, t};
        return c;
    }
    struct Foro {
        double f = 0, h = 0, D = 0, t = 0;
    };
    Foro foro;  // f = 0: the model above only
    // (x, y_up) of a point Z mm above the ground.
    std::array<double, 2> pixel3(double X, double Y, double Z) const
    {
        const double z = (Y + foro.D) * std::cos(foro.t) + (foro.h - Z) * std::sin(foro.t);
        const double u = (Y + foro.D) * std::sin(foro.t) + (Z - foro.h) * std::cos(foro.t);
        return {W / 2 + foro.f * (X - Xc) / z, H / 2 + foro.f * u / z};
    }
    // The ray from the camera through (x, y_up): its origin and direction in the world.
    std::array<double, 6> raggio(double x, double yUp) const
    {
        const double a = (x - W / 2) / foro.f, b = (yUp - H / 2) / foro.f;
        return {Xc, -foro.D, foro.h, a, b * std::sin(foro.t) + std::cos(foro.t), b * std::cos(foro.t) - std::sin(foro.t)};
    }
    // (x, y_up) of a world point; y_up counts from the bottom edge.
    std::array<double, 2> pixel(double X, double Y) const
    {
        const double d = 1 + k * Y;
        return {W / 2 + (X - Xc) * s0 / d, y0 + g * Y / d};
    }
    std::array<double, 2> mondo(double x, double yUp) const
    {
        const double Y = (yUp - y0) / (g - k * (yUp - y0));
        return {Xc + (x - W / 2) * (1 + k * Y) / s0, Y};
    }
};

// The camera above turned in the picture plane about the road's middle and magnified: the road
// crosses the picture diagonally, boxes are no longer aligned with the motion, and the
// magnification keeps the horizon out of the corners. Turning is a similarity, so the
// picture is still a projective view of the ground and fixed points fit it exactly.
struct Vista {
    Camera cam;
    bool ruotata = false;
    double coseno = 1, seno = 0, zoom = 1;
    double Px = 0, Py = 0;  // the pivot, in the unturned picture

    Vista(const Camera& camera, double gradi, double ingrandimento, double Ymedio)
        : cam(camera), ruotata(gradi != 0)
    {
        if (!ruotata)
            return;
        coseno = std::cos(gradi * 3.14159265358979323846 / 180);
        seno = std::sin(gradi * 3.14159265358979323846 / 180);
        zoom = ingrandimento;
        Px = cam.W / 2;
        Py = cam.pixel(cam.Xc, Ymedio)[1];
    }
    double W() const { return cam.W; }
    double H() const { return cam.H; }
    std::array<double, 2> pixel(double X, double Y) const
    {
        const auto p = cam.pixel(X, Y);
        if (!ruotata)
            return p;
        const double dx = p[0] - Px, dy = p[1] - Py;
        return {cam.W / 2 + zoom * (coseno * dx - seno * dy), cam.H / 2 + zoom * (seno * dx + coseno * dy)};
    }
    std::array<double, 2> mondo(double x, double yUp) const
    {
        if (!ruotata)
            return cam.mondo(x, yUp);
        const double dx = (x - cam.W / 2) / zoom, dy = (yUp - cam.H / 2) / zoom;
        return cam.mondo(Px + coseno * dx + seno * dy, Py - seno * dx + coseno * dy);
    }
    // The stretch [Xmin, Xmax] of the line at Y that lies in the picture shrunk by margine pixels.
    std::array<double, 2> tratto(double Y, double margine) const
    {
        // Along the line the unturned picture moves by u = (X - Xc) s0 / d in x only.
        const double d = 1 + cam.k * Y;
        const auto p = cam.pixel(cam.Xc, Y);
        const double a[2] = {cam.W / 2 + zoom * (coseno * (p[0] - Px) - seno * (p[1] - Py)),
                             cam.H / 2 + zoom * (seno * (p[0] - Px) + coseno * (p[1] - Py))};
        const double b[2] = {zoom * coseno, zoom * seno};
        const double lato[2] = {cam.W, cam.H};
        double uMin = -1e18, uMax = 1e18;
        for (int i = 0; i < 2; ++i) {
            const double lo = margine - a[i], hi = lato[i] - margine - a[i];
            if (std::fabs(b[i]) < 1e-12) {
                if (lo > 0 || hi < 0)
                    uMax = uMin - 1;
                continue;
            }
            const double u0 = lo / b[i], u1 = hi / b[i];
            uMin = std::max(uMin, std::min(u0, u1));
            uMax = std::min(uMax, std::max(u0, u1));
        }
        return {cam.Xc + uMin * d / cam.s0, cam.Xc + uMax * d / cam.s0};
    }
};

// Deterministic on every platform, unlike the standard distributions.
struct Generatore {
    uint64_t stato;
    explicit Generatore(uint64_t seme) : stato(seme * 0x9E3779B97F4A7C15ULL + 1) {}
    uint64_t prossimo()
    {
        uint64_t z = (stato += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    double reale(double da, double a) { return da + (a - da) * double(prossimo() >> 11) / double(1ULL << 53); }
    int intero(int n) { return int(prossimo() % uint64_t(n)); }
};

// Static texture: the same world cell has the same value in every frame.
int Rumore(int64_t i, int64_t j, uint32_t seme, int ampiezza)
{
    uint64_t h = uint64_t(i) * 0x9E3779B185EBCA87ULL ^ uint64_t(j) * 0xC2B2AE3D27D4EB4FULL ^ seme;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 32;
    return int(h % uint64_t(2 * ampiezza + 1)) - ampiezza;
}

uint8_t Byte(int v) { return uint8_t(std::clamp(v, 0, 255)); }

constexpr double kBordoStrada = 1000, kFineStrada = 13000;
constexpr double kCorsiaEst = 4250, kCorsiaOvest = 9750;  // lane centres, Y in mm

using PuntiSuolo = std::vector<std::array<double, 2>>;

// Ground marks that the operator would click: small white squares on the road.
const PuntiSuolo kPuntiFissi = {
    {30000, 1500}, {75000, 1500}, {120000, 1500}, {30000, 12500},
    {75000, 12500}, {120000, 12500}, {52500, 7000}, {97500, 7000},
};

struct Corsia {
    double Y;  // centre, mm
    bool est;  // driven toward growing X
};

// Speeds drawn for a new vehicle, km/h.
struct Velocita {
    double autoDa = 60, autoA = 110, autocarroDa = 55, autocarroA = 80;
};

// Every colour differs from the asphalt (100 +- 10) by more than 100 in some channel even at
// the extremes of the vehicle's texture (+- 17), so that the default threshold (a difference
// above 75) finds whole bodies through the JPEG's colour blur.
const std::vector<std::array<int, 3>> kColori = {{
    {235, 30, 35}, {30, 60, 240}, {240, 240, 235}, {235, 205, 40},
    {170, 20, 240}, {245, 125, 20}, {20, 200, 245},
}};
// Greys and dull tints 25 to 40 from the asphalt in their farthest channel: ordinary cars.
const std::vector<std::array<int, 3>> kColoriSpenti = {{
    {132, 132, 136}, {62, 64, 70}, {130, 116, 96}, {72, 90, 118},
    {140, 136, 126}, {58, 60, 62}, {124, 80, 76},
}};
// A car park's mix: white, black, silver and greys, some near the asphalt, a few bright.
const std::vector<std::array<int, 3>> kColoriComuni = {{
    {235, 235, 230}, {30, 30, 34}, {170, 172, 176}, {60, 62, 66},
    {132, 132, 136}, {200, 30, 35}, {30, 60, 200},
}};

// The road across the picture: its edges, the solid lines along its verges, and the marks of
// the fixed points.
struct Carreggiata {
    double bordo = kBordoStrada, fine = kFineStrada;
    double lineaVicina = 1500, lineaLontana = 12500;
    PuntiSuolo punti = kPuntiFissi;
};

// What tells one scenario from another.
struct Scena {
    double intervallo = 0.2;
    std::vector<Corsia> corsie = {{kCorsiaEst, true}, {kCorsiaOvest, false}};
    std::vector<double> divisorie = {7000};  // dashed lines between lanes, Y in mm
    bool coda = false;
    double gradi = 0;         // the camera turned off the road's axis
    double sigmaRumore = 0;   // sensor noise, grey levels
    int qualita = 90;         // JPEG
    Velocita velocita;
    const std::vector<std::array<int, 3>>* colori = &kColori;
    // Dense traffic: free space kept behind the vehicle ahead, mm, and the time between entries.
    double distaccoMinimo = 6000, entrataDa = 1.5, entrataA = 4.5;
    // Haze: each pixel drawn toward grigioFoschia by a share from foschiaVicina at Y = 0 up to
    // foschiaLontana at foschiaDa and beyond.
    double foschiaVicina = 0, foschiaLontana = 0, foschiaDa = 16000;
    std::array<int, 3> grigioFoschia = {188, 190, 194};
    bool dallAlto = false;
    bool corpi = false;  // bodies with a height, seen by a pinhole camera
    Carreggiata strada;
};

Scena ScenaDi(ScenarioDemo scenario)
{
    Scena s;
    switch (scenario) {
    case ScenarioDemo::DueSensi:
        break;
    case ScenarioDemo::TreCorsie:
        // Three lanes of 3,67 m between the verge lines at 1,5 and 12,5 m.
        s.corsie = {{3333.3, true}, {7000, true}, {10666.7, false}};
        s.divisorie = {5166.7, 8833.3};
        break;
    case ScenarioDemo::Coda:
        s.coda = true;
        break;
    case ScenarioDemo::DieciAlSecondo:
        s.intervallo = 0.1;
        break;
    case ScenarioDemo::Obliqua:
        s.gradi = 25;
        break;
    case ScenarioDemo::Rumore:
        s.sigmaRumore = 3;
        s.qualita = 60;
        break;
    case ScenarioDemo::IntervalloLungo:
        // 80 to 130 km/h is 11 to 18 m per frame, against 3,9 to 7 m of vehicle.
        s.intervallo = 0.5;
        s.velocita = {100, 130, 80, 95};
        break;
    case ScenarioDemo::Foschia:
        s.colori = &kColoriSpenti;
        s.foschiaVicina = 0.2;
        s.foschiaLontana = 0.5;
        s.sigmaRumore = 2;
        break;
    case ScenarioDemo::Corpi:
        // From a mast 30 m high, 25 m from the near verge: 50 m of road across the picture.
        s.corpi = true;
        s.intervallo = 0.1;
        s.strada.punti = {{60000, 1500}, {75000, 1500}, {90000, 1500}, {60000, 12500},
                          {75000, 12500}, {90000, 12500}, {67500, 7000}, {82500, 7000}};
        break;
    case ScenarioDemo::Incrocio:
        break;  // drawn by ScriviIncrocio
    case ScenarioDemo::CinqueCorsie: {
        // Five lanes of 3,6 m eastward between verge lines at 18,5 and 36,5 m, at congested
        // speeds, 1,5 m between bumpers at least: a car moves 0,6 to 1,3 of its length per frame.
        s.dallAlto = true;
        s.intervallo = 0.3;
        s.corsie.clear();
        s.divisorie.clear();
        for (int i = 0; i < 5; ++i) {
            s.corsie.push_back({20300 + 3600.0 * i, true});
            if (i > 0)
                s.divisorie.push_back(18500 + 3600.0 * i);
        }
        s.velocita = {35, 65, 30, 50};
        s.colori = &kColoriComuni;
        s.distaccoMinimo = 1500;
        s.entrataDa = 0.6;
        s.entrataA = 1.8;
        s.strada.bordo = 17000;
        s.strada.fine = 38000;
        s.strada.lineaVicina = 18500;
        s.strada.lineaLontana = 36500;
        s.strada.punti = {{30000, 18500}, {75000, 18500}, {120000, 18500}, {30000, 36500},
                          {75000, 36500}, {120000, 36500}, {52500, 27500}, {97500, 27500}};
        break;
    }
    }
    return s;
}

std::array<uint8_t, 3> ColoreSuolo(double X, double Y, uint32_t seme, const PuntiSuolo& punti,
                                   const std::vector<double>& divisorie, const Carreggiata& strada)
{
    for (const auto& p : punti)
        if (std::fabs(X - p[0]) <= 250 && std::fabs(Y - p[1]) <= 250)
            return {235, 235, 235};
    if (Y < strada.bordo || Y > strada.fine) {
        const int n = Rumore(int64_t(std::floor(X / 300)), int64_t(std::floor(Y / 300)), seme, 14);
        return {Byte(62 + n), Byte(112 + n), Byte(48 + n / 2)};
    }
    const bool lineaBordo = std::fabs(Y - strada.lineaVicina) < 75 || std::fabs(Y - strada.lineaLontana) < 75;
    bool lineaCorsia = false;
    for (double d : divisorie)
        lineaCorsia = lineaCorsia || (std::fabs(Y - d) < 75 && std::fmod(std::fabs(X), 9000) < 3000);
    if (lineaBordo || lineaCorsia)
        return {210, 210, 205};
    const int n = Rumore(int64_t(std::floor(X / 150)), int64_t(std::floor(Y / 150)), seme + 7, 10);
    return {Byte(96 + n), Byte(97 + n), Byte(100 + n)};
}

struct Veicolo {
    int numero;
    bool autocarro;
    double lunghezza, larghezza;  // mm
    double altezza;               // mm; 0: painted flat on the road
    double velocita;              // mm/s, signed along X
    double corsia;                // Y of the centre, mm
    double X0, t0;                // centre X at time t0
    double t1;                    // out of view after t1
    std::array<int, 3> colore;
    int ampiezza;                 // texture amplitude: each vehicle its own colour variance

    double X(double t) const { return X0 + velocita * (t - t0); }
};

// A vehicle of random kind, size, speed and look entering its lane at time t: its centre
// starts just outside the picture and leaves it at t1.
Veicolo NuovoVeicolo(const Vista& vista, int numero, const Corsia& corsia, double t, Generatore& gen,
                     const Velocita& vel = {}, const std::vector<std::array<int, 3>>& colori = kColori,
                     bool corpi = false)
{
    Veicolo v{};
    v.numero = numero;
    v.autocarro = gen.intero(10) < 3;
    v.lunghezza = v.autocarro ? gen.reale(6500, 7000) : gen.reale(3900, 4800);
    v.larghezza = v.autocarro ? gen.reale(2350, 2500) : gen.reale(1700, 1900);
    const double kmh = v.autocarro ? gen.reale(vel.autocarroDa, vel.autocarroA) : gen.reale(vel.autoDa, vel.autoA);
    const bool est = corsia.est;
    v.corsia = corsia.Y;
    double Xmin = 0, Xmax = 0;
    if (!vista.ruotata) {
        // The far side of the footprint sees the widest stretch of road.
        const Camera& cam = vista.cam;
        const double Ylontano = v.corsia + v.larghezza / 2;
        Xmin = cam.mondo(0, cam.pixel(0, Ylontano)[1])[0];
        Xmax = cam.mondo(cam.W, cam.pixel(0, Ylontano)[1])[0];
    } else {
        // Turned, either side may see more: the union over lines across the footprint.
        Xmin = 1e18;
        Xmax = -1e18;
        for (double f = -0.5; f <= 0.5; f += 0.25) {
            const auto tr = vista.tratto(v.corsia + f * v.larghezza, 0);
            Xmin = std::min(Xmin, tr[0]);
            Xmax = std::max(Xmax, tr[1]);
        }
    }
    const double margine = v.lunghezza / 2 + 500;
    v.velocita = (est ? 1 : -1) * kmh / 3.6 * 1000;
    v.X0 = est ? Xmin - margine : Xmax + margine;
    v.t0 = t;
    v.t1 = t + (Xmax - Xmin + 2 * margine) / std::fabs(v.velocita);
    v.colore = colori[size_t(gen.intero(int(colori.size())))];
    v.ampiezza = 6 + gen.intero(12);
    // Drawn last, so that the flat scenes keep their draws.
    v.altezza = corpi ? (v.autocarro ? gen.reale(2800, 3500) : gen.reale(1400, 1600)) : 0;
    return v;
}

// Vehicles one after another, alternating directions, so that the matching by shape and
// colour alone never has to choose between two vehicles.
std::vector<Veicolo> TrafficoUnoAllaVolta(const Vista& cam, const Scena& scena, int fotogrammi, int senzaTraffico,
                                          Generatore& gen)
{
    const double intervallo = scena.intervallo;
    std::vector<Veicolo> veicoli;
    double t = (senzaTraffico + 0.5) * intervallo;
    const double fine = fotogrammi * intervallo;
    for (int k = 0; t < fine; ++k) {
        veicoli.push_back(
            NuovoVeicolo(cam, k + 1, scena.corsie[size_t(k) % 2], t, gen, scena.velocita, *scena.colori, scena.corpi));
        t = veicoli.back().t1 + intervallo;
    }
    return veicoli;
}

// Free space between the bumpers of two vehicles of one lane, mm, at time t.
double Distacco(const Veicolo& davanti, const Veicolo& dietro, double t)
{
    const double verso = davanti.velocita > 0 ? 1 : -1;
    return verso * (davanti.X(t) - dietro.X(t)) - (davanti.lunghezza + dietro.lunghezza) / 2;
}

// Every lane busy: vehicles enter each lane every 1,5 to 4,5 s, so that several are in view
// at once and pass each other, in opposite directions and (on three lanes) side by side, with
// vehicles of the same size and colour among them. A vehicle enters no sooner than it keeps
// 6 m behind the one ahead all the way (speeds are constant, so the gap is checked where both
// are on the road): blobs of two vehicles of one lane never merge.
std::vector<Veicolo> TrafficoDenso(const Vista& cam, const Scena& scena, int fotogrammi, int senzaTraffico,
                                   Generatore& gen)
{
    const double kDistaccoMinimo = scena.distaccoMinimo;
    const double intervallo = scena.intervallo;
    const double fine = fotogrammi * intervallo;
    std::vector<Veicolo> veicoli;
    std::vector<double> prossimo(scena.corsie.size(), (senzaTraffico + 0.5) * intervallo);
    for (size_t i = 1; i < prossimo.size(); ++i)
        prossimo[i] += gen.reale(0, 2);
    std::vector<int> ultimo(scena.corsie.size(), -1);  // the last vehicle of each lane
    while (true) {
        const int corsia = int(std::min_element(prossimo.begin(), prossimo.end()) - prossimo.begin());
        if (prossimo[size_t(corsia)] >= fine)
            break;
        Veicolo v = NuovoVeicolo(cam, int(veicoli.size()) + 1, scena.corsie[size_t(corsia)], prossimo[size_t(corsia)],
                                 gen, scena.velocita, *scena.colori, scena.corpi);
        if (ultimo[size_t(corsia)] >= 0) {
            const Veicolo& davanti = veicoli[size_t(ultimo[size_t(corsia)])];
            while (Distacco(davanti, v, v.t0) < kDistaccoMinimo || Distacco(davanti, v, davanti.t1) < kDistaccoMinimo) {
                v.t0 += intervallo;
                v.t1 += intervallo;
            }
        }
        if (v.t0 >= fine)
            break;
        ultimo[size_t(corsia)] = int(veicoli.size());
        prossimo[size_t(corsia)] = v.t0 + gen.reale(scena.entrataDa, scena.entrataA);
        veicoli.push_back(v);
    }
    return veicoli;
}

// A slow queue in each lane, 14 km/h eastward and 19 km/h westward, every vehicle of a lane at
// its lane's speed with 1,5 to 3 m between bumpers all the way: the blobs nearly touch.
std::vector<Veicolo> TrafficoCoda(const Vista& cam, const Scena& scena, int fotogrammi, int senzaTraffico,
                                  Generatore& gen)
{
    const double fine = fotogrammi * scena.intervallo;
    std::vector<Veicolo> veicoli;
    for (size_t c = 0; c < scena.corsie.size(); ++c) {
        const double kmh = scena.corsie[c].est ? 14 : 19;
        const Velocita vel{kmh, kmh, kmh, kmh};
        double t = (senzaTraffico + 0.5) * scena.intervallo + gen.reale(0, 1);
        for (size_t davanti = SIZE_MAX; t < fine;) {
            Veicolo v = NuovoVeicolo(cam, 0, scena.corsie[c], t, gen, vel, *scena.colori);
            if (davanti != SIZE_MAX) {
                // Same speed: the gap at entry holds all the way.
                const double spazio = gen.reale(1500, 3000);
                const double ritardo = (spazio - Distacco(veicoli[davanti], v, v.t0)) / std::fabs(v.velocita);
                v.t0 += ritardo;
                v.t1 += ritardo;
            }
            if (v.t0 >= fine)
                break;
            davanti = veicoli.size();
            veicoli.push_back(v);
            t = v.t0;
        }
    }
    std::stable_sort(veicoli.begin(), veicoli.end(), [](const Veicolo& a, const Veicolo& b) { return a.t0 < b.t0; });
    for (size_t i = 0; i < veicoli.size(); ++i)
        veicoli[i].numero = int(i) + 1;
    return veicoli;
}

struct Riquadro {
    int c0, c1, r0, r1;  // inclusive pixel columns and rows; empty when c0 > c1
    bool intero;         // the whole footprint lies inside the picture
};

Riquadro RiquadroVeicolo(const Vista& cam, const Veicolo& v, double t)
{
    double xmin = 1e18, xmax = -1e18, ymin = 1e18, ymax = -1e18;
    for (double dx : {-0.5, 0.5})
        for (double dy : {-0.5, 0.5}) {
            for (double dz : {0.0, v.altezza}) {
                const double X = v.X(t) + dx * v.lunghezza, Y = v.corsia + dy * v.larghezza;
                const auto p = dz > 0 ? cam.cam.pixel3(X, Y, dz) : cam.pixel(X, Y);
                xmin = std::min(xmin, p[0]);
                xmax = std::max(xmax, p[0]);
                ymin = std::min(ymin, cam.H() - p[1]);
                ymax = std::max(ymax, cam.H() - p[1]);
            }
        }
    Riquadro q{int(std::floor(xmin)) - 1, int(std::ceil(xmax)) + 1, int(std::floor(ymin)) - 1, int(std::ceil(ymax)) + 1,
               xmin >= 0 && ymin >= 0 && xmax <= cam.W() && ymax <= cam.H()};
    q.c0 = std::max(q.c0, 0);
    q.r0 = std::max(q.r0, 0);
    q.c1 = std::min(q.c1, int(cam.W()) - 1);
    q.r1 = std::min(q.r1, int(cam.H()) - 1);
    return q;
}

// A body with a height: each pixel's ray against the box, the texture where it enters, the
// roof and the sides a little apart in brightness.
void DisegnaCorpo(const Vista& cam, const Veicolo& v, double t, uint32_t seme, MatriceRGB& img)
{
    const Riquadro q = RiquadroVeicolo(cam, v, t);
    const double lo[3] = {v.X(t) - v.lunghezza / 2, v.corsia - v.larghezza / 2, 0};
    const double hi[3] = {v.X(t) + v.lunghezza / 2, v.corsia + v.larghezza / 2, v.altezza};
    for (int r = q.r0; r <= q.r1; ++r)
        for (int c = q.c0; c <= q.c1; ++c) {
            const auto g = cam.cam.raggio(c + 0.5, cam.H() - (r + 0.5));
            double entra = -1e300, esce = 1e300;
            int faccia = 0;
            for (int k = 0; k < 3; ++k) {
                if (std::fabs(g[size_t(3 + k)]) < 1e-12) {
                    if (g[size_t(k)] < lo[k] || g[size_t(k)] > hi[k])
                        esce = -1e300;
                    continue;
                }
                double a = (lo[k] - g[size_t(k)]) / g[size_t(3 + k)], b = (hi[k] - g[size_t(k)]) / g[size_t(3 + k)];
                if (a > b)
                    std::swap(a, b);
                if (a > entra) {
                    entra = a;
                    faccia = k;
                }
                esce = std::min(esce, b);
            }
            if (entra > esce || esce < 0)
                continue;
            const double P[3] = {g[0] + entra * g[3], g[1] + entra * g[4], g[2] + entra * g[5]};
            const double u = P[0] - lo[0], s = faccia == 1 ? P[2] : P[1] - lo[1];
            const int n = Rumore(int64_t(u / 250), int64_t(s / 250), seme + uint32_t(v.numero) * 31, v.ampiezza) +
                          (faccia == 2 ? 12 : faccia == 1 ? -12 : 0);
            for (int ch = 0; ch < 3; ++ch)
                img.at(r, c, ch) = Byte(v.colore[size_t(ch)] + n);
        }
}

void DisegnaVeicolo(const Vista& cam, const Veicolo& v, double t, uint32_t seme, MatriceRGB& img)
{
    if (v.altezza > 0) {
        DisegnaCorpo(cam, v, t, seme, img);
        return;
    }
    const Riquadro q = RiquadroVeicolo(cam, v, t);
    const double Xc = v.X(t);
    for (int r = q.r0; r <= q.r1; ++r)
        for (int c = q.c0; c <= q.c1; ++c) {
            // Pixel centres, so that coverage does not depend on which side rounds.
            const auto w = cam.mondo(c + 0.5, cam.H() - (r + 0.5));
            const double u = w[0] - (Xc - v.lunghezza / 2), s = w[1] - (v.corsia - v.larghezza / 2);
            if (u < 0 || u >= v.lunghezza || s < 0 || s >= v.larghezza)
                continue;
            const int n = Rumore(int64_t(u / 250), int64_t(s / 250), seme + uint32_t(v.numero) * 31, v.ampiezza);
            for (int ch = 0; ch < 3; ++ch)
                img.at(r, c, ch) = Byte(v.colore[size_t(ch)] + n);
        }
}

// Per-pixel, per-frame sensor noise, close to Gaussian (the sum of four uniform draws), the
// same for a seed and frame on every platform.
void AggiungiRumore(MatriceRGB& img, double sigma, uint32_t seme, int fotogramma)
{
    Generatore gen((uint64_t(seme) << 32) ^ uint64_t(fotogramma) ^ 0x5EB5EB5EULL);
    const double scala = sigma * std::sqrt(3.0) / 65536;  // four uniforms: variance 1/3
    for (int r = 0; r < img.altezza(); ++r)
        for (int c = 0; c < img.larghezza(); ++c)
            for (int ch = 0; ch < 3; ++ch) {
                const uint64_t z = gen.prossimo();
                const double somma = double(z & 0xFFFF) + double((z >> 16) & 0xFFFF) + double((z >> 32) & 0xFFFF) +
                                     double(z >> 48) - 2 * 65536.0;
                img.at(r, c, ch) = Byte(img.at(r, c, ch) + int(std::lround(somma * scala)));
            }
}

// A veil of haze: each pixel drawn toward grigio by its share.
void Vela(MatriceRGB& img, const std::vector<double>& quota, const std::array<int, 3>& grigio)
{
    for (int r = 0; r < img.altezza(); ++r)
        for (int c = 0; c < img.larghezza(); ++c) {
            const double a = quota[size_t(r) * size_t(img.larghezza()) + size_t(c)];
            for (int ch = 0; ch < 3; ++ch)
                img.at(r, c, ch) = Byte(int(std::lround(img.at(r, c, ch) * (1 - a) + grigio[size_t(ch)] * a)));
        }
}

// The junction: four arms 8 m wide meeting at right angles, seen straight down, north up, the
// centre at (kCentroIncrocio, kCentroIncrocio) mm. Traffic keeps right, one vehicle in view
// at a time (crossing movements would merge their blobs where the paths cross), each from an
// arm to another: straight on, left or right, at a junction's speeds, 0,5 s a frame.
constexpr double kCentroIncrocio = 30000;
constexpr double kMezzaStrada = 4000, kCorsia = 1750;   // mm from the axis: the verge, the lane's centre
constexpr double kDistanzaLinee = 15000;                 // the counting lines across the arms, mm from the centre
// Wide corners, and turns slower than straight on: the heading turns by some 15 degrees a frame.
constexpr double kRaggioDestra = 6000, kRaggioSinistra = 9000, kPiazza = 11000;
constexpr double kIntervalloIncrocio = 0.5;
// Vehicles per 15 minutes, over and over: the busiest hour is the second to the fifth quarter.
constexpr int kVeicoliPerQuarto[] = {14, 26, 40, 48, 38, 16};
constexpr const char* kBracci[] = {"Nord", "Est", "Sud", "Ovest"};

struct Vettore {
    double x = 0, y = 0;
};
Vettore operator+(Vettore a, Vettore b) { return {a.x + b.x, a.y + b.y}; }
Vettore operator-(Vettore a, Vettore b) { return {a.x - b.x, a.y - b.y}; }
Vettore operator*(double k, Vettore a) { return {k * a.x, k * a.y}; }
double Scalare(Vettore a, Vettore b) { return a.x * b.x + a.y * b.y; }
// The right of a heading, on a map with north up.
Vettore Destra(Vettore d) { return {d.y, -d.x}; }

// Outward along each arm.
const Vettore kVersoBraccio[] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};

// A path from one arm to another at constant speed: in along the lane, a quarter circle,
// out along the lane (one straight segment when straight on). Junction coordinates, mm.
struct Percorso {
    int da = 0, a = 0;
    Vettore entrata, dentro, fuori;  // the entry lane's offset, the headings in and out
    double L = 0, lungo1 = 0, lungo2 = 0, lungo3 = 0, R = 0;
    Vettore centro, fineArco;
    bool dritto = true;

    Percorso() = default;
    Percorso(int origine, int destinazione, double L_) : da(origine), a(destinazione), L(L_)
    {
        dentro = -1 * kVersoBraccio[da];
        fuori = kVersoBraccio[a];
        entrata = kCorsia * Destra(dentro);
        dritto = a == (da + 2) % 4;
        if (dritto) {
            lungo1 = 2 * L;
            return;
        }
        const Vettore uscita = kCorsia * Destra(fuori);
        R = Scalare(fuori, Destra(dentro)) > 0 ? kRaggioDestra : kRaggioSinistra;
        const double lambda = Scalare(uscita, dentro);  // where the two lanes' lines meet
        const Vettore P = entrata + lambda * dentro;
        lungo1 = lambda - R + L;
        lungo2 = R * 3.14159265358979323846 / 2;
        centro = P - R * dentro + R * fuori;
        fineArco = P + R * fuori;
        lungo3 = L - Scalare(fineArco, fuori);
    }
    double Lunghezza() const { return lungo1 + lungo2 + lungo3; }
    // Position and heading at s mm along.
    std::pair<Vettore, Vettore> In(double s) const
    {
        if (dritto || s < lungo1)
            return {entrata + (s - L) * dentro, dentro};
        if (s < lungo1 + lungo2) {
            const double f = (s - lungo1) / R;
            return {centro + std::cos(f) * (-R * fuori) + std::sin(f) * (R * dentro),
                    std::sin(f) * fuori + std::cos(f) * dentro};
        }
        return {fineArco + (s - lungo1 - lungo2) * fuori, fuori};
    }
    // Where the centre crosses the entry arm's counting line and the exit arm's, mm along.
    double SullaLineaDiEntrata() const { return L - kDistanzaLinee; }
    double SullaLineaDiUscita() const
    {
        return dritto ? L + kDistanzaLinee : lungo1 + lungo2 + kDistanzaLinee - Scalare(fineArco, fuori);
    }
};

struct VeicoloIncrocio {
    int numero;
    bool autocarro;
    double lunghezza, larghezza, kmh, t0;
    Percorso percorso;
    std::array<int, 3> colore;
    int ampiezza;
    double mms() const { return kmh / 3.6 * 1000; }
    double t1() const { return t0 + percorso.Lunghezza() / mms(); }
    std::pair<Vettore, Vettore> In(double t) const { return percorso.In((t - t0) * mms()); }
};

EsitoDemo ScriviIncrocio(const OpzioniDemo& o, const std::function<void(int, int)>& avanzamento)
{
    std::error_code ec;
    std::filesystem::create_directories(o.cartella, ec);
    if (!std::filesystem::is_directory(o.cartella))
        throw Errore("Impossibile creare la cartella \"" + TestoDaPercorso(o.cartella) + "\"");
    const int W = o.larghezza, H = o.altezza;
    // 60 m across the shorter side of the picture.
    const double scala = std::min(W, H) / 60000.0;  // px per mm
    const auto pixel = [&](Vettore p) { return Vettore{W / 2.0 + p.x * scala, H / 2.0 + p.y * scala}; };  // y up
    const auto mondo = [&](double x, double yUp) { return Vettore{(x - W / 2.0) / scala, (yUp - H / 2.0) / scala}; };
    // A vehicle starts and ends out of view.
    const double L = std::max(W, H) / 2.0 / scala + 6000;

    Generatore gen(o.seme);
    EsitoDemo esito;
    esito.fotogrammiSenzaTraffico = 10;
    const double fine = o.fotogrammi * kIntervalloIncrocio;
    std::vector<VeicoloIncrocio> veicoli;
    double libero = (esito.fotogrammiSenzaTraffico + 0.5) * kIntervalloIncrocio;
    for (int quarto = 0; quarto * 900.0 < fine; ++quarto) {
        const int n = kVeicoliPerQuarto[size_t(quarto) % std::size(kVeicoliPerQuarto)];
        for (int k = 0; k < n; ++k) {
            VeicoloIncrocio v{};
            v.numero = int(veicoli.size()) + 1;
            v.autocarro = gen.intero(100) < 15;
            v.lunghezza = v.autocarro ? gen.reale(8500, 10000) : gen.reale(3900, 4800);
            v.larghezza = v.autocarro ? gen.reale(2400, 2550) : gen.reale(1700, 1900);
            const double lento = v.autocarro ? 0.85 : 1;
            const int da = gen.intero(4), svolta = gen.intero(4);  // straight on twice as often as each turn
            const int a = svolta < 2 ? (da + 2) % 4 : svolta == 2 ? (da + 3) % 4 : (da + 1) % 4;
            v.percorso = Percorso(da, a, L);
            v.kmh = lento * (svolta < 2 ? gen.reale(18, 26) : svolta == 2 ? gen.reale(11, 15) : gen.reale(14, 18));
            v.colore = kColori[size_t(gen.intero(int(kColori.size())))];
            v.ampiezza = 6 + gen.intero(12);
            v.t0 = std::max(libero, quarto * 900.0 + (k + 0.5) * 900.0 / n - v.percorso.SullaLineaDiEntrata() / v.mms());
            // Every vehicle has left before the survey ends: its movement is whole.
            if (v.t1() > fine)
                break;
            libero = v.t1() + 1;
            veicoli.push_back(v);
        }
    }

    Rilievo rilievo;
    DatiGenerali& dati = rilievo.Generali;
    dati.Cartella = TestoDaPercorso(o.cartella / "");
    dati.Elaboratore = "varnelo-cli demo";
    dati.Luogo = "Incrocio dimostrativo";
    dati.Data = "seme " + TestoIntero(o.seme);
    dati.NumeroFotogrammi = TestoIntero(o.fotogrammi);
    dati.Intervallo = TestoReale(kIntervalloIncrocio);
    dati.NomeFotogrammi = "cam";
    dati.ISOpixel = "0";

    // Ground marks on the corners' grass, none three in a line.
    const std::vector<Vettore> punti = {{8000, 8000},   {-8000, 8000},  {8000, -8000}, {-8000, -8000},
                                        {20000, 8000},  {-20000, -8000}, {8000, -20000}, {-8000, 20000}};
    MatriceRGB suolo(H, W);
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            const Vettore w = mondo(c + 0.5, H - (r + 0.5));
            std::array<uint8_t, 3> col;
            bool segno = false;
            for (const Vettore& p : punti)
                segno = segno || (std::fabs(w.x - p.x) <= 250 && std::fabs(w.y - p.y) <= 250);
            if (segno) {
                col = {235, 235, 235};
            } else if (std::fabs(w.x) > kMezzaStrada && std::fabs(w.y) > kMezzaStrada && std::hypot(w.x, w.y) > kPiazza) {
                // Coarser than the road scenes' texture: thousands of frames stay small as JPEG.
                const int n = Rumore(int64_t(std::floor(w.x / 1200)), int64_t(std::floor(w.y / 1200)), o.seme, 8);
                col = {Byte(62 + n), Byte(112 + n), Byte(48 + n / 2)};
            } else {
                const int n = Rumore(int64_t(std::floor(w.x / 800)), int64_t(std::floor(w.y / 800)), o.seme + 7, 6);
                col = {Byte(96 + n), Byte(97 + n), Byte(100 + n)};
            }
            for (int ch = 0; ch < 3; ++ch)
                suolo.at(r, c, ch) = col[size_t(ch)];
        }

    std::string verita = "veicolo\ttipo\tvelocita [km/h]\tlunghezza [mm]\tlarghezza [mm]\tfotogramma\ttempo [s]\tX [mm]\tY [mm]\tintero\n";
    std::string movimenti = "veicolo\ttipo\tda\ta\tvelocita [km/h]\tlunghezza [mm]\tentrata [s]\tuscita [s]\n";
    for (const VeicoloIncrocio& v : veicoli) {
        const double mms = v.mms();
        movimenti += TestoIntero(v.numero) + '\t' + (v.autocarro ? "autocarro" : "auto") + '\t' +
                     kBracci[v.percorso.da] + '\t' + kBracci[v.percorso.a] + '\t' + TestoReale(v.kmh) + '\t' +
                     TestoReale(v.lunghezza) + '\t' + TestoReale(v.t0 + v.percorso.SullaLineaDiEntrata() / mms) + '\t' +
                     TestoReale(v.t0 + v.percorso.SullaLineaDiUscita() / mms) + '\n';
    }
    MatriceRGB fotogramma;
    size_t primo = 0;  // vehicles before it are gone for good
    for (int n = 1; n <= o.fotogrammi; ++n) {
        fotogramma = suolo;
        const double t = n * kIntervalloIncrocio;
        while (primo < veicoli.size() && veicoli[primo].t1() < t)
            ++primo;
        for (size_t i = primo; i < veicoli.size() && veicoli[i].t0 <= t; ++i) {
            const VeicoloIncrocio& v = veicoli[i];
            if (t > v.t1())
                continue;
            const auto [centro, verso] = v.In(t);
            const Vettore lato = {-verso.y, verso.x};
            double xmin = 1e18, xmax = -1e18, ymin = 1e18, ymax = -1e18;
            for (double a : {-0.5, 0.5})
                for (double b : {-0.5, 0.5}) {
                    const Vettore q = pixel(centro + (a * v.lunghezza) * verso + (b * v.larghezza) * lato);
                    xmin = std::min(xmin, q.x);
                    xmax = std::max(xmax, q.x);
                    ymin = std::min(ymin, H - q.y);
                    ymax = std::max(ymax, H - q.y);
                }
            const bool intero = xmin >= 0 && ymin >= 0 && xmax <= W && ymax <= H;
            const int c0 = std::max(0, int(std::floor(xmin))), c1 = std::min(W - 1, int(std::ceil(xmax)));
            const int r0 = std::max(0, int(std::floor(ymin))), r1 = std::min(H - 1, int(std::ceil(ymax)));
            if (c0 > c1 || r0 > r1)
                continue;
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c) {
                    const Vettore d = mondo(c + 0.5, H - (r + 0.5)) - centro;
                    const double u = Scalare(d, verso) + v.lunghezza / 2, s = Scalare(d, lato) + v.larghezza / 2;
                    if (u < 0 || u >= v.lunghezza || s < 0 || s >= v.larghezza)
                        continue;
                    const int k = Rumore(int64_t(u / 250), int64_t(s / 250), o.seme + uint32_t(v.numero) * 31, v.ampiezza);
                    for (int ch = 0; ch < 3; ++ch)
                        fotogramma.at(r, c, ch) = Byte(v.colore[size_t(ch)] + k);
                }
            verita += TestoIntero(v.numero) + '\t' + (v.autocarro ? "autocarro" : "auto") + '\t' + TestoReale(v.kmh) +
                      '\t' + TestoReale(v.lunghezza) + '\t' + TestoReale(v.larghezza) + '\t' + TestoIntero(n) + '\t' +
                      TestoReale(t) + '\t' + TestoReale(kCentroIncrocio + centro.x) + '\t' +
                      TestoReale(kCentroIncrocio + centro.y) + '\t' + (intero ? "1" : "0") + '\n';
        }
        SalvaJpeg(FileFotogramma(dati, n, false), fotogramma);
        if (avanzamento)
            avanzamento(n, o.fotogrammi);
    }
    esito.veicoli = int(veicoli.size());

    rilievo.Testo = TestoNuovoRilievo(dati);
    ImpostaComeNuovoRilievo(rilievo);
    for (const Vettore& p : punti) {
        const Vettore px = pixel(p);
        rilievo.Punti.Xp.push_back(TestoIntero(static_cast<long long>(std::floor(px.x))));
        rilievo.Punti.Yp.push_back(TestoIntero(H - static_cast<long long>(std::floor(H - px.y))));
        rilievo.Punti.Xr.push_back(TestoReale(kCentroIncrocio + p.x));
        rilievo.Punti.Yr.push_back(TestoReale(kCentroIncrocio + p.y));
    }
    MemorizzaPuntiFissi(rilievo.Testo, rilievo.Punti);
    rilievo.AreaScansione.Xp = {"1", TestoIntero(W - 2), TestoIntero(W - 2), "1"};
    rilievo.AreaScansione.Yp = {"1", "1", TestoIntero(H - 2), TestoIntero(H - 2)};
    MemorizzaAreaScansione(rilievo.Testo, rilievo.AreaScansione);

    // A line across each arm, drawn from the verge on the left of a vehicle coming in to the
    // one on its right: a vehicle coming in crosses it B→A, one going out A→B. Frame pixels, rows from the top.
    ImpostazioniConteggio& conteggio = rilievo.Conteggio;
    for (int b = 0; b < 4; ++b) {
        const Vettore u = kVersoBraccio[b], dentro = -1 * u;
        const Vettore sinistra = pixel(kDistanzaLinee * u - kMezzaStrada * Destra(dentro));
        const Vettore destra = pixel(kDistanzaLinee * u + kMezzaStrada * Destra(dentro));
        const auto intero = [](double v) { return TestoIntero(std::lround(v)); };
        conteggio.Sezioni.push_back({kBracci[b], intero(sinistra.x), intero(H - sinistra.y), intero(destra.x),
                                     intero(H - destra.y)});
    }
    for (int da = 0; da < 4; ++da)
        for (int a = 0; a < 4; ++a)
            if (a != da) {
                conteggio.Movimenti.push_back({kBracci[da], kBracci[a], std::string("da ") + kBracci[da] + " a " + kBracci[a]});
            }
    conteggio.LimiteVelocita = "20";
    MemorizzaSezioniConteggio(rilievo.Testo, conteggio);

    esito.rilievo = o.cartella / "Rilievo.vrn";
    SalvaFileRilievo(rilievo.Testo, esito.rilievo);
    esito.verita = o.cartella / "verita.txt";
    ScriviFileTesto(esito.verita, verita);
    esito.movimenti = o.cartella / "movimenti.txt";
    ScriviFileTesto(esito.movimenti, movimenti);
    return esito;
}

}  // namespace

std::string_view NomeScenario(ScenarioDemo scenario)
{
    switch (scenario) {
    case ScenarioDemo::DueSensi:
        return "due-sensi";
    case ScenarioDemo::TreCorsie:
        return "tre-corsie";
    case ScenarioDemo::Coda:
        return "coda";
    case ScenarioDemo::DieciAlSecondo:
        return "10fps";
    case ScenarioDemo::Obliqua:
        return "obliqua";
    case ScenarioDemo::Rumore:
        return "rumore";
    case ScenarioDemo::IntervalloLungo:
        return "intervallo-lungo";
    case ScenarioDemo::Foschia:
        return "foschia";
    case ScenarioDemo::CinqueCorsie:
        return "cinque-corsie";
    case ScenarioDemo::Corpi:
        return "corpi";
    case ScenarioDemo::Incrocio:
        return "incrocio";
    }
    return {};
}

std::optional<ScenarioDemo> ScenarioDaNome(std::string_view nome)
{
    for (ScenarioDemo s : ScenariDemo)
        if (NomeScenario(s) == nome)
            return s;
    for (ScenarioDemo s : ScenariDemoDifficili)
        if (NomeScenario(s) == nome)
            return s;
    if (NomeScenario(ScenarioDemo::Corpi) == nome)
        return ScenarioDemo::Corpi;
    if (NomeScenario(ScenarioDemo::Incrocio) == nome)
        return ScenarioDemo::Incrocio;
    return std::nullopt;
}

namespace {

// The demo's frames as an MPEG-4 video, one frame every interval, at a quality that keeps the
// road's texture: FFmpeg's own encoder, present in every build of it.
class VideoDemo {
public:
    VideoDemo(const std::filesystem::path& file, int larghezza, int altezza, double intervallo)
        : nome_(TestoDaPercorso(file))
    {
        Verifica(avformat_alloc_output_context2(&uscita_, nullptr, "mp4", nome_.c_str()));
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
        if (!codec)
            throw Errore("Il video dimostrativo \"" + nome_ + "\" non si può scrivere: FFmpeg non ha il codificatore MPEG-4");
        flusso_ = avformat_new_stream(uscita_, nullptr);
        c_ = avcodec_alloc_context3(codec);
        if (!flusso_ || !c_)
            throw std::bad_alloc();
        const AVRational frequenza = av_d2q(1 / intervallo, 100000);
        c_->width = larghezza;
        c_->height = altezza;
        c_->time_base = av_inv_q(frequenza);
        c_->framerate = frequenza;
        c_->pix_fmt = AV_PIX_FMT_YUV420P;
        c_->gop_size = 25;
        c_->flags |= AV_CODEC_FLAG_QSCALE;
        c_->global_quality = FF_QP2LAMBDA * 3;
        if (uscita_->oformat->flags & AVFMT_GLOBALHEADER)
            c_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        Verifica(avcodec_open2(c_, codec, nullptr));
        Verifica(avcodec_parameters_from_context(flusso_->codecpar, c_));
        flusso_->time_base = c_->time_base;
        flusso_->avg_frame_rate = frequenza;
        Verifica(avio_open(&uscita_->pb, nome_.c_str(), AVIO_FLAG_WRITE));
        Verifica(avformat_write_header(uscita_, nullptr));
        sws_ = sws_getContext(larghezza, altezza, AV_PIX_FMT_RGB24, larghezza, altezza, c_->pix_fmt, SWS_BICUBIC,
                              nullptr, nullptr, nullptr);
        f_ = av_frame_alloc();
        pk_ = av_packet_alloc();
        if (!sws_ || !f_ || !pk_)
            throw std::bad_alloc();
        f_->format = c_->pix_fmt;
        f_->width = larghezza;
        f_->height = altezza;
        Verifica(av_frame_get_buffer(f_, 0));
    }
    VideoDemo(const VideoDemo&) = delete;
    VideoDemo& operator=(const VideoDemo&) = delete;
    ~VideoDemo()
    {
        av_packet_free(&pk_);
        av_frame_free(&f_);
        sws_freeContext(sws_);
        avcodec_free_context(&c_);
        if (uscita_ && uscita_->pb)
            avio_closep(&uscita_->pb);
        avformat_free_context(uscita_);
    }

    void Aggiungi(const MatriceRGB& fotogramma)
    {
        Verifica(av_frame_make_writable(f_));
        const uint8_t* sorgente[1] = {fotogramma.data()};
        const int passo[1] = {static_cast<int>(fotogramma.byteRiga())};
        sws_scale(sws_, sorgente, passo, 0, fotogramma.altezza(), f_->data, f_->linesize);
        f_->pts = pts_++;
        Verifica(avcodec_send_frame(c_, f_));
        Scarica();
    }

    void Chiudi()
    {
        Verifica(avcodec_send_frame(c_, nullptr));
        Scarica();
        Verifica(av_write_trailer(uscita_));
        Verifica(avio_closep(&uscita_->pb));
    }

private:
    void Verifica(int r) const
    {
        if (r < 0) {
            char testo[AV_ERROR_MAX_STRING_SIZE] = {};
            av_strerror(r, testo, sizeof testo);
            throw Errore("Il video dimostrativo \"" + nome_ + "\" non si può scrivere (" + testo + ")");
        }
    }
    void Scarica()
    {
        int r;
        while ((r = avcodec_receive_packet(c_, pk_)) >= 0) {
            av_packet_rescale_ts(pk_, c_->time_base, flusso_->time_base);
            pk_->stream_index = flusso_->index;
            Verifica(av_interleaved_write_frame(uscita_, pk_));
        }
        if (r != AVERROR(EAGAIN) && r != AVERROR_EOF)
            Verifica(r);
    }

    std::string nome_;
    AVFormatContext* uscita_ = nullptr;
    AVStream* flusso_ = nullptr;
    AVCodecContext* c_ = nullptr;
    SwsContext* sws_ = nullptr;
    AVFrame* f_ = nullptr;
    AVPacket* pk_ = nullptr;
    int64_t pts_ = 0;
};

}  // namespace

EsitoDemo ScriviDemo(const OpzioniDemo& o, const std::function<void(int, int)>& avanzamento)
{
    if (o.fotogrammi < 2)
        throw Errore("Il rilievo dimostrativo richiede almeno 2 fotogrammi");
    if (o.larghezza < 160 || o.altezza < 90 || o.larghezza > 8192 || o.altezza > 8192)
        throw Errore("Dimensioni dei fotogrammi non valide: da 160x90 a 8192x8192");
    if (o.scenario == ScenarioDemo::Incrocio)
        return ScriviIncrocio(o, avanzamento);
    const Scena scena = ScenaDi(o.scenario);
    if (o.unoAllaVolta && (scena.coda || scena.corsie.size() != 2))
        throw Errore("Lo scenario \"" + std::string(NomeScenario(o.scenario)) + "\" non ha un veicolo alla volta");
    std::error_code ec;
    std::filesystem::create_directories(o.cartella, ec);
    if (!std::filesystem::is_directory(o.cartella))
        throw Errore("Impossibile creare la cartella \"" + TestoDaPercorso(o.cartella) + "\"");

    // Turned, the picture is magnified by 1,3 about the road's middle.
    // The pinhole's focal length gives 60 degrees across the picture at any size.
    const Vista cam(scena.dallAlto ? Camera::DallAlto(o.larghezza, o.altezza)
                    : scena.corpi  ? Camera::Pinhole(o.larghezza, o.altezza, o.larghezza / 2 / std::tan(0.5236), 30000,
                                                     25000, 43)
                                   : Camera(o.larghezza, o.altezza),
                    scena.gradi, 1.3, (kBordoStrada + kFineStrada) / 2);
    const double intervallo = scena.intervallo;
    Generatore gen(o.seme);
    EsitoDemo esito;
    esito.fotogrammiSenzaTraffico = std::max(10, o.fotogrammi / 8);
    const std::vector<Veicolo> veicoli =
        o.unoAllaVolta ? TrafficoUnoAllaVolta(cam, scena, o.fotogrammi, esito.fotogrammiSenzaTraffico, gen)
        : scena.coda   ? TrafficoCoda(cam, scena, o.fotogrammi, esito.fotogrammiSenzaTraffico, gen)
                       : TrafficoDenso(cam, scena, o.fotogrammi, esito.fotogrammiSenzaTraffico, gen);

    // Turned, the marks of the fixed points lie where the picture shows them: on the verge
    // lines at a sixth, half and five sixths of their stretch in view, and on the centre line
    // at a third and two thirds.
    PuntiSuolo punti = scena.strada.punti;
    if (cam.ruotata) {
        punti.clear();
        const double margine = 0.06 * std::min(o.larghezza, o.altezza);
        for (const auto& [Y, quote] : {std::pair{1500.0, std::array{1 / 6.0, 0.5, 5 / 6.0}},
                                       std::pair{12500.0, std::array{1 / 6.0, 0.5, 5 / 6.0}}})
            for (double f : quote) {
                const auto tr = cam.tratto(Y, margine);
                punti.push_back({500 * std::round((tr[0] + f * (tr[1] - tr[0])) / 500), Y});
            }
        const auto tr = cam.tratto(7000, margine);
        for (double f : {1 / 3.0, 2 / 3.0})
            punti.push_back({500 * std::round((tr[0] + f * (tr[1] - tr[0])) / 500), 7000});
    }

    Rilievo rilievo;
    DatiGenerali& dati = rilievo.Generali;
    dati.Cartella = TestoDaPercorso(o.cartella / "");
    dati.Elaboratore = "varnelo-cli demo";
    dati.Luogo = "Strada dimostrativa";
    if (o.scenario != ScenarioDemo::DueSensi)
        dati.Luogo += " (" + std::string(NomeScenario(o.scenario)) + ")";
    dati.Data = "seme " + TestoIntero(o.seme);
    dati.NumeroFotogrammi = TestoIntero(o.fotogrammi);
    dati.Intervallo = TestoReale(intervallo);
    dati.NomeFotogrammi = "cam";
    dati.ISOpixel = "0";

    MatriceRGB suolo(o.altezza, o.larghezza);
    for (int r = 0; r < o.altezza; ++r)
        for (int c = 0; c < o.larghezza; ++c) {
            const auto w = cam.mondo(c + 0.5, o.altezza - (r + 0.5));
            const auto col = ColoreSuolo(w[0], w[1], o.seme, punti, scena.divisorie, scena.strada);
            for (int ch = 0; ch < 3; ++ch)
                suolo.at(r, c, ch) = col[size_t(ch)];
        }
    // The haze's share at each pixel, by the distance of the ground it shows.
    std::vector<double> foschia;
    if (scena.foschiaLontana > 0) {
        foschia.resize(size_t(o.altezza) * size_t(o.larghezza));
        for (int r = 0; r < o.altezza; ++r)
            for (int c = 0; c < o.larghezza; ++c) {
                const double Y = std::max(0.0, cam.mondo(c + 0.5, o.altezza - (r + 0.5))[1]);
                foschia[size_t(r) * size_t(o.larghezza) + size_t(c)] =
                    scena.foschiaVicina +
                    (scena.foschiaLontana - scena.foschiaVicina) * std::min(1.0, Y / scena.foschiaDa);
            }
    }

    std::string verita = "veicolo\ttipo\tvelocita [km/h]\tlunghezza [mm]\tlarghezza [mm]\tfotogramma\ttempo [s]\tX [mm]\tY [mm]\tintero";
    verita += scena.corpi ? "\taltezza [mm]\n" : "\n";
    // Bodies hide what lies behind them: the far lane first.
    std::vector<size_t> ordine(veicoli.size());
    for (size_t i = 0; i < ordine.size(); ++i)
        ordine[i] = i;
    if (scena.corpi)
        std::stable_sort(ordine.begin(), ordine.end(),
                         [&](size_t a, size_t b) { return veicoli[a].corsia > veicoli[b].corsia; });
    MatriceRGB fotogramma;
    std::optional<VideoDemo> video;
    if (!o.video.empty())
        video.emplace(o.video, o.larghezza, o.altezza, intervallo);
    for (int n = 1; n <= o.fotogrammi; ++n) {
        fotogramma = suolo;
        const double t = n * intervallo;
        for (size_t i : ordine) {
            const Veicolo& v = veicoli[i];
            const Riquadro q = RiquadroVeicolo(cam, v, t);
            if (t < v.t0 || t > v.t1 || q.c0 > q.c1 || q.r0 > q.r1)
                continue;
            DisegnaVeicolo(cam, v, t, o.seme, fotogramma);
            verita += TestoIntero(v.numero) + '\t' + (v.autocarro ? "autocarro" : "auto") + '\t' +
                      TestoReale(std::fabs(v.velocita) * 3.6 / 1000) + '\t' + TestoReale(v.lunghezza) + '\t' +
                      TestoReale(v.larghezza) + '\t' + TestoIntero(n) + '\t' + TestoReale(t) + '\t' +
                      TestoReale(v.X(t)) + '\t' + TestoReale(v.corsia) + '\t' + (q.intero ? "1" : "0") +
                      (scena.corpi ? '\t' + TestoReale(v.altezza) : std::string()) + '\n';
        }
        if (!foschia.empty())
            Vela(fotogramma, foschia, scena.grigioFoschia);
        if (scena.sigmaRumore > 0)
            AggiungiRumore(fotogramma, scena.sigmaRumore, o.seme, n);
        if (video)
            video->Aggiungi(fotogramma);
        else if (scena.qualita != 90)
            SalvaJpeg(FileFotogramma(dati, n, false), fotogramma, scena.qualita);
        else
            SalvaJpeg(FileFotogramma(dati, n, false), fotogramma);
        if (avanzamento)
            avanzamento(n, o.fotogrammi);
    }
    esito.veicoli = int(veicoli.size());
    if (video) {
        video->Chiudi();
        video.reset();
        const EsitoCollegaVideo collegato = CollegaVideo(o.video, o.cartella);
        dati.NumeroFotogrammi = TestoIntero(collegato.Misure.NumeroFotogrammi);
        dati.Intervallo = TestoReale(collegato.Misure.Intervallo);
        dati.NomeFotogrammi = collegato.NomeFotogrammi;
    }

    rilievo.Testo = TestoNuovoRilievo(dati);
    ImpostaComeNuovoRilievo(rilievo);
    for (const auto& p : punti) {
        const auto px = cam.pixel(p[0], p[1]);
        // The operator clicks the pixel that holds the mark's centre; the survey names a pixel by
        // its column and by the frame height less its row.
        rilievo.Punti.Xp.push_back(TestoIntero(static_cast<long long>(std::floor(px[0]))));
        rilievo.Punti.Yp.push_back(TestoIntero(o.altezza - static_cast<long long>(std::floor(o.altezza - px[1]))));
        rilievo.Punti.Xr.push_back(TestoReale(p[0]));
        rilievo.Punti.Yr.push_back(TestoReale(p[1]));
    }
    MemorizzaPuntiFissi(rilievo.Testo, rilievo.Punti);
    auto intero = [](double v) { return TestoIntero(std::lround(v)); };
    if (!cam.ruotata) {
        // The scan area: the road between its two verges, over the stretch seen whole at the
        // near verge, so that its rectangle in millimetres lies inside the picture.
        const Camera& c = cam.cam;
        const double yVicino = c.pixel(0, scena.strada.bordo)[1];
        const double Xa = c.mondo(0, yVicino)[0], Xb = c.mondo(o.larghezza - 1, yVicino)[0];
        const auto lontanoA = c.pixel(Xa, scena.strada.fine), lontanoB = c.pixel(Xb, scena.strada.fine);
        rilievo.AreaScansione.Xp = {"0", TestoIntero(o.larghezza - 1), intero(lontanoB[0]), intero(lontanoA[0])};
        rilievo.AreaScansione.Yp = {intero(yVicino), intero(yVicino), intero(lontanoB[1]), intero(lontanoA[1])};
    } else {
        // Turned, the stretch where both verges are in view: its rectangle in millimetres has
        // the four corners inside the picture.
        const auto vicino = cam.tratto(kBordoStrada, 1), lontano = cam.tratto(kFineStrada, 1);
        const double Xa = std::max(vicino[0], lontano[0]), Xb = std::min(vicino[1], lontano[1]);
        if (Xa >= Xb)
            throw Errore("Dimensioni dei fotogrammi non valide: la strada non attraversa il fotogramma");
        for (const auto& [X, Y] : {std::pair{Xa, kBordoStrada}, std::pair{Xb, kBordoStrada},
                                   std::pair{Xb, kFineStrada}, std::pair{Xa, kFineStrada}}) {
            const auto p = cam.pixel(X, Y);
            rilievo.AreaScansione.Xp.push_back(intero(p[0]));
            rilievo.AreaScansione.Yp.push_back(intero(p[1]));
        }
    }
    MemorizzaAreaScansione(rilievo.Testo, rilievo.AreaScansione);
    if (!o.video.empty())
        MemorizzaIdentitaVideo(rilievo.Testo, IdentitaDelVideo(FileVideo(dati)));

    esito.rilievo = o.cartella / "Rilievo.vrn";
    SalvaFileRilievo(rilievo.Testo, esito.rilievo);
    esito.verita = o.cartella / "verita.txt";
    ScriviFileTesto(esito.verita, verita);
    return esito;
}
