#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The four vehicle tables of a survey, as its file stores them. The column order is the
// file's order; no column is addressed by a bare number outside this header.

// Current frame, pixel measures. Origin at the top-left pixel, rows downward.
struct ColVeicoliTrovati {
    static constexpr int Xb = 0, Yb = 1;    // centre, px
    static constexpr int Lung = 2;          // width: mean run length, px
    static constexpr int Alt = 3;           // height: number of runs, px
    static constexpr int RM = 4, Rm = 5;    // max / min red
    static constexpr int VM = 6, Vm = 7;    // max / min green
    static constexpr int BM = 8, Bm = 9;    // max / min blue
    static constexpr int Larghezza = 10;
};
using RigaTrovati = std::array<int32_t, ColVeicoliTrovati::Larghezza>;

// Current frame, real measures, same rows as VeicoliTrovati.
struct ColVeicoliMisure {
    static constexpr int Xr = 0, Yr = 1;     // centre, mm (Y grows upward)
    static constexpr int Lung = 2, Alt = 3;  // extent along real X and real Y, mm
    static constexpr int Num = 4;            // vehicle number; -1: no vehicle
    static constexpr int gR = 5, gV = 6, gB = 7;  // mean colour
    static constexpr int Npix = 8;                // pixel count
    static constexpr int varR = 9, varV = 10, varB = 11;  // sample variances
    static constexpr int Larghezza = 12;
};
using RigaMisure = std::array<double, ColVeicoliMisure::Larghezza>;

// Numbered vehicles of the frame before: columns 0..11 as VeicoliMisure, then the number
// again, kept while matching marks column Num as taken (-1).
struct ColVeicoliPrecedenti {
    static constexpr int Numero = 12;
    static constexpr int Larghezza = 13;
};
using RigaPrecedente = std::array<double, ColVeicoliPrecedenti::Larghezza>;

// Every observation of every numbered vehicle, in frame order.
struct ColListaVeicoli {
    static constexpr int Numero = 0;
    static constexpr int Xr = 1, Yr = 2;                  // centre, mm
    static constexpr int Lunghezza = 3, Altezza = 4;      // mm
    static constexpr int gR = 5, gV = 6, gB = 7;          // mean colour
    static constexpr int Tempo = 8;                       // frame number x interval, s
    static constexpr int Npix = 9;
    static constexpr int varR = 10, varV = 11, varB = 12;
    static constexpr int Xb = 13, Yb = 14;                // centre, px
    static constexpr int LungPx = 15, AltPx = 16;         // width and height, px
    static constexpr int Larghezza = 17;
};
using RigaLista = std::array<double, ColListaVeicoli::Larghezza>;

struct TabelleVeicoli {
    std::vector<RigaTrovati> VeicoliTrovati;
    std::vector<RigaMisure> VeicoliMisure;
    std::vector<RigaPrecedente> VeicoliPrecedenti;
    std::vector<RigaLista> ListaVeicoli;
};
