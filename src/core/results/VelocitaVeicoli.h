#pragma once

#include "results/CorpoVeicolo.h"
#include "results/Velocita.h"
#include "survey/TabelleVeicoli.h"

#include <array>
#include <string>
#include <vector>

// One row per vehicle number of ListaVeicoli (whole numbers from 1), ascending: its speed
// fitted over the rows where it is seen whole, beside the first-to-last speed.
struct ColVelocitaVeicoli {
    static constexpr int Numero = 0;
    static constexpr int Osservazioni = 1;     // rows of ListaVeicoli
    static constexpr int VisteIntere = 2;      // of which whole views
    static constexpr int TInizio = 3, TFine = 4;  // time of the first and last row, s
    static constexpr int Lunghezza = 5;        // m, along the direction of travel (CorpoVeicolo)
    static constexpr int Velocita = 6;         // km/h, fitted; first to last when Ripiego
    static constexpr int VelocitaPrimoUltimo = 7;  // km/h, first to last position over the time between them
    static constexpr int Ripiego = 8;          // 1: fewer than two whole views at distinct times
    static constexpr int LarghezzaVeicolo = 9, AltezzaVeicolo = 10;  // m; the height 0 without a camera
    // 1: no camera, the length and width of a flat footprint; no whole view, the body fitted to
    // the parts in view; without a direction or a transform, the median of the rows' extent
    // along real X
    static constexpr int RipiegoPianta = 11;
    static constexpr int Larghezza = 12;
};
using RigaVelocitaVeicoli = std::array<double, ColVelocitaVeicoli::Larghezza>;
using TabellaVelocitaVeicoli = std::vector<RigaVelocitaVeicoli>;

// The slope of y against t that is the median of the slopes of all pairs with distinct t
// (Theil-Sen): a stray point moves it little. 0 without such a pair. Long series take the
// pairs half a series apart, which keeps the cost linear.
double PendenzaRobusta(const std::vector<double>& t, const std::vector<double>& y);

// intere has one entry per row of lista (VisteIntere). Each vehicle's whole views are
// projected on its direction of travel on the ground (from the robust slopes of X and Y
// against time) and the speed is the robust slope of that position against time.
// The body of each vehicle is measured through ripresa; without one its length is the median
// of the rows' Lunghezza.
TabellaVelocitaVeicoli CostruisciVelocitaVeicoli(const std::vector<RigaLista>& lista, const std::vector<bool>& intere);
TabellaVelocitaVeicoli CostruisciVelocitaVeicoli(const std::vector<RigaLista>& lista, const std::vector<bool>& intere,
                                                 const Ripresa& ripresa);

// The speed distribution counting each vehicle once, at its Velocita: the same layout as the
// per-step one, with percentages of the vehicles.
DistribuzioneVelocita CostruisciDistribuzioneVeicoli(const TabellaVelocitaVeicoli& veicoli);

// What the results screen lists beside the summary: number, the two speeds, whole views and
// the fallback mark, then length, width and height in metres and how they were measured,
// TAB-separated.
std::vector<std::string> TestoVelocitaVeicoli(const TabellaVelocitaVeicoli& veicoli);

// The marks of the fallback, on the screen and in the file.
inline constexpr const char* TestoRipiego = "primo-ultimo";
inline constexpr const char* TestoRipiegoPianta = "pianta";

// Veicoli.csv: UTF-8, comma-separated, point decimals, one header line.
std::string CsvVelocitaVeicoli(const TabellaVelocitaVeicoli& veicoli);
