#pragma once

#include "imaging/MatriceRGB.h"
#include "results/TabelleRisultati.h"

#include <array>
#include <string>
#include <vector>

// How often each whole speed occurs in TabellaVeicolare: one row per speed 0..Vmax km/h.
struct ColDistribuzione {
    static constexpr int Numero = 0;       // observations whose speed rounds to this one
    static constexpr int Percentuale = 1;  // that count in percent
    static constexpr int Larghezza = 2;
};
using RigaDistribuzione = std::array<double, ColDistribuzione::Larghezza>;

struct DistribuzioneVelocita {
    std::vector<RigaDistribuzione> righe;  // row v: speed v km/h
    long long Vmin = 0;  // smallest speed with a positive count; 0 when none has one
    long long Vmax = 0;  // largest rounded speed of the table; 0 when none is positive
    double Vmed = 0;     // mean over the positive counts; 0 when none is positive
    double Cmax = 0;     // largest count
};

// Beyond this whole speed the table cannot be a measure of traffic: refused rather than
// listing millions of empty speeds.
inline constexpr long long VelocitaMassimaDistribuzione = 1000000;

// The distribution of TabellaVeicolare's Vel. The count of speed 0 loses the number M of the
// last row (one first observation per vehicle, never below 0); percentages are of the R - M
// steps of the R rows, and 0 when there is no step (R <= M).
DistribuzioneVelocita CostruisciDistribuzione(const TabellaRisultati& veicolare);

// Header, one line per speed, an empty line and the line of Vmin, Vmed and Vmax.
std::vector<std::string> TestoDistribuzione(const DistribuzioneVelocita& distribuzione);

// The chart control is 696 x 159; its picture is three times as wide, and only the left
// part the control's width is visible.
inline constexpr int LarghezzaControlloGrafico = 696;
inline constexpr int AltezzaGrafico = 159;
inline constexpr int LarghezzaGrafico = 3 * LarghezzaControlloGrafico;

// The bar chart of the distribution, LarghezzaGrafico x AltezzaGrafico. It carries no text.
MatriceRGB DisegnaGraficoVelocita(const DistribuzioneVelocita& distribuzione);

// The chart the screen shows: the distribution fitted into a picture of the given size, the
// bars inside a plot area with a km/h axis along its bottom and a count axis up its left
// side, both with tick marks at round values. The picture carries no text: the ticks say
// where the screen writes their values, below the km/h ticks and left of the count ticks.
struct TaccaAsse {
    int pixel = 0;         // the column of a km/h tick, the row of a count tick
    long long valore = 0;  // the speed or count it marks
};
struct GraficoConAssi {
    MatriceRGB immagine;
    // The plot area: columns sinistra <= x < destra, rows cima <= y < fondo; the axes run
    // along column sinistra - 1 and row fondo, the ticks outside them.
    int sinistra = 0, destra = 0, cima = 0, fondo = 0;
    std::vector<TaccaAsse> velocita, conte;
};
GraficoConAssi DisegnaGraficoVelocitaConAssi(const DistribuzioneVelocita& distribuzione, int larghezza, int altezza);

// The correction settings: L, the speed jump in km/h from which a value counts as wrong,
// and N, the largest count a speed may have to be examined.
struct LimitiCorrezione {
    int32_t L = 2;
    int32_t N = 40;
};
// Reads both texts before anything changes; refuses with the number reader's Errore.
LimitiCorrezione LeggiLimitiCorrezione(const std::string& velocitaControllo, const std::string& numeroControllo);

// Replaces isolated speeds (count 1 in the distribution, as last built) that jump away from
// the same vehicle's neighbouring observations, in column Vel of TabellaVeicolare and of the
// matching TabellaTemporale row (same number and time). Returns the number of corrections.
int CorreggiVelocita(TabellaRisultati& temporale, TabellaRisultati& veicolare,
                     const DistribuzioneVelocita& distribuzione, LimitiCorrezione limiti);
