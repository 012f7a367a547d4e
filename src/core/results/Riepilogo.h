#pragma once

#include "results/TabelleRisultati.h"

#include <array>
#include <string>
#include <vector>

// One row per vehicle of TabellaVeicolare.
struct ColRiepilogo {
    static constexpr int n = 0;
    static constexpr int Ting = 1;   // time of the first observation, s
    static constexpr int Vel = 2;    // first to last position over the time between them, km/h
    static constexpr int Lung = 3;   // mean length, m
    static constexpr int Alt = 4;    // mean height, m
    static constexpr int Dist = 5;   // straight distance first to last position, m
    static constexpr int Temp = 6;   // time from the first to the last observation, s
    static constexpr int Vcum = 7;   // mean step speed after the first observation, km/h
    static constexpr int aMax = 8;   // largest acceleration, m/s2
    static constexpr int dMax = 9;   // largest deceleration, positive, m/s2
    static constexpr int Verso = 10; // 2: Dcum shrank from first to last; 1: it did not; 0: seen once
    static constexpr int Larghezza = 11;
};
using RigaRiepilogo = std::array<double, ColRiepilogo::Larghezza>;
using TabellaRiepilogo = std::vector<RigaRiepilogo>;

// Rows of TabellaVeicolare whose number is not a whole number 1..M (the trailing rows of 0)
// are skipped. The table has (last number - first number + 1) rows; vehicles fill it from
// the top, and the rows that numbers missing in between leave over stay all 0. The table
// must hold each vehicle's rows together, in ascending number, as TabellaVeicolare does.
// Numbers spanning more than NumeriRiepilogoMassimi refuse: a slip in a stored number, which
// would otherwise fill the table with millions of empty rows.
inline constexpr double NumeriRiepilogoMassimi = 1000000;
TabellaRiepilogo CostruisciRiepilogo(const TabellaRisultati& veicolare);

// Header and one TAB-separated line per row.
std::vector<std::string> TestoRiepilogo(const TabellaRiepilogo& riepilogo);
