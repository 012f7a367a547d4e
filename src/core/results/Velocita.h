#pragma once

#include "imaging/MatriceRGB.h"
#include "results/Grafici.h"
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

// The chart with axes, units and a legend: the screens, and the stored picture of a survey
// with "Grafici con assi". The km/h axis ends at a round value above the 99th percentile of
// the positive speeds, so that a few wild values do not squeeze the traffic into a corner:
// those beyond are counted and listed in the legend. The samples at 0 km/h (each vehicle's
// first observation, in the per-step curve) are only counted there, off the bars.
struct ScalaGraficoVelocita {
    long long limite = 0;  // km/h, the end of the axis
    double V85 = 0;        // km/h, of the positive speeds; 0 without any
    double zeri = 0;       // samples at 0 km/h
    double oltre = 0;      // samples beyond limite
    std::vector<long long> velocitaOltre;  // their speeds, fastest first, at most 6
    double massimo = 0, passo = 0;         // the count axis
};
ScalaGraficoVelocita ScalaVelocita(const DistribuzioneVelocita& distribuzione);
// The whole speed below which the share quota (0..1) of the positive speeds lies (nearest
// rank); 0 without positive speeds.
double PercentileVelocita(const DistribuzioneVelocita& distribuzione, double quota);

// The chart inside area; unita names what the bars count ("osservazioni", "veicoli").
void DisegnaGraficoVelocita(cairo_t* cr, const Riquadro& area, const DistribuzioneVelocita& distribuzione,
                            const std::string& unita, double corpo);
inline constexpr int LarghezzaGraficoAssi = 760;
inline constexpr int AltezzaGraficoAssi = 260;
MatriceRGB GraficoVelocitaConAssi(const DistribuzioneVelocita& distribuzione, const std::string& unita,
                                  int larghezza = LarghezzaGraficoAssi, int altezza = AltezzaGraficoAssi);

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
