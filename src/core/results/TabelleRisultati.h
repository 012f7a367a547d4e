#pragma once

#include "georef/Trasformazione.h"
#include "tracking/StatoElaborazione.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// The two 21-column result tables: TabellaTemporale, one row per ListaVeicoli row in the same
// order, and TabellaVeicolare, the same rows grouped by vehicle number.
struct ColRisultati {
    static constexpr int n = 0;                          // vehicle number
    static constexpr int Xr = 1, Yr = 2;                 // centre, mm
    static constexpr int Lung = 3, Alt = 4;              // mm
    static constexpr int gR = 5, gV = 6, gB = 7;         // mean colour
    static constexpr int T = 8;                          // time of the observation, s
    static constexpr int Npix = 9;
    static constexpr int varR = 10, varV = 11, varB = 12;
    static constexpr int dT = 13;                        // s since the vehicle's previous observation
    static constexpr int Dist = 14;                      // m since the previous observation
    static constexpr int Vel = 15;                       // km/h over that step
    static constexpr int Xp = 16, Yp = 17;               // box centre, px (row from the top)
    static constexpr int Lp = 18, Ap = 19;               // box width and height, px
    static constexpr int Dcum = 20;                      // m, cumulative distance from the centres
    static constexpr int Larghezza = 21;
};
using RigaRisultati = std::array<double, ColRisultati::Larghezza>;
using TabellaRisultati = std::vector<RigaRisultati>;

// Speed of a step whose two observations share the same time.
inline constexpr double VelocitaIstantiUguali = 10000;

// The centre boxes of the results screen, in pixels of the processed frames. A centre
// counts only when both of its boxes are non-empty.
struct CentriTesto {
    std::string Xc1, Yc1, Xc2, Yc2;
};

// The given centres in millimetres.
struct CentriReali {
    std::optional<PuntoReale> c1, c2;
};

// How a pixel of the processed frames becomes millimetres: the survey's transform, or the
// rectified pixel size, with the frame height H.
struct Georiferimento {
    Coefficienti coefficienti{};
    int altezza = 0;
    bool raddrizzati = false;
    double isoPixel = 0;
};

// Reads and converts the given centres; a given centre whose box is not a whole number
// refuses with the Errore of the number reader.
CentriReali LeggiCentri(const CentriTesto& testi, const Georiferimento& geo);

TabellaRisultati CostruisciTabellaTemporale(const std::vector<RigaLista>& lista, const CentriReali& centri);

// The rows of vehicles 1..M (M the highest whole number of the table) grouped by number, in
// table order; rows with any other number are left out, and the rows they leave at the end
// stay all 0 so that the table keeps the length of TabellaTemporale.
TabellaRisultati CostruisciTabellaVeicolare(const TabellaRisultati& temporale);

// Header and one TAB-separated line per row, as both lists show them.
std::vector<std::string> TestoTabellaRisultati(const TabellaRisultati& tabella);

// The lines the per-instant list shows after the table: an empty line, then one line per
// given centre.
std::vector<std::string> RigheCentri(const CentriReali& centri);
