#pragma once

#include "imaging/MatriceRGB.h"
#include "tracking/MascheraCompatta.h"

#include <array>
#include <cstdint>
#include <vector>

// The four vehicle tables of the processing state. The column order is the survey file's
// order; no column is addressed by a bare number outside this header.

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

// A horizontal run of foreground pixels.
struct Segmento {
    int32_t riga = 0;    // -1: already used by a blob
    int32_t inizio = 0;  // first column
    int32_t lunghezza = 0;
    int32_t fine = 0;    // last column
};

// Scratch of the grouping by contact, kept between frames so that a step allocates nothing
// once the vectors have grown.
struct LavoroContatto {
    std::vector<int32_t> Padre;        // per run: union-find parent
    std::vector<uint32_t> InizioRiga;  // per row + 1: index of the row's first run
    std::vector<int32_t> Gruppo;       // per run root: group index, or -1
    struct Somme {
        int64_t pixel;
        double R, V, B;             // sums, then means
        double vR, vV, vB;          // sums of squared deviations
        int32_t RM, Rm, VM, Vm, BM, Bm;
        // The row being met and its extent; the sums of the rows already closed.
        int32_t riga, inizio, fine;
        int64_t righe, sommaX, sommaY, sommaLunghezze;
    };
    std::vector<Somme> Gruppi;
};

struct StatoElaborazione {
    std::vector<RigaTrovati> VeicoliTrovati;
    std::vector<RigaMisure> VeicoliMisure;
    std::vector<RigaPrecedente> VeicoliPrecedenti;
    std::vector<RigaLista> ListaVeicoli;

    int32_t LarghezzaFotogramma = 0;
    int32_t AltezzaFotogramma = 0;
    int32_t UltimoNumero = 0;   // highest number given so far
    double ISOpixel = 0;        // mm per pixel of rectified frames; 0 when unrectified
    double Intervallo = 0;      // s between frames

    std::vector<Segmento> Segmenti;
    LavoroContatto Contatto;
    MatriceRGB MatriceDifferenza;
    MatriceRGB MatriceLavoro;
    // Detection works on masks of one bit per pixel. Maschera is the mask MatriceDifferenza
    // holds as bytes whenever both have the same size, so that a step rewrites only the bytes
    // that change; only the data initialisation and the detection write either of them.
    // MascheraNuova and MascheraLavoro are the step's scratch; MatriceLavoro, needed by the
    // byte passes only, is no longer written by a step.
    MascheraCompatta Maschera;
    MascheraCompatta MascheraNuova;
    MascheraCompatta MascheraLavoro;

    MatriceRGB Sfondo;      // the background the frames are differenced against
    MatriceRGB Fotogramma;  // the current frame as loaded
    // The steps decode the next frame here and swap it with Fotogramma only once it has
    // loaded, so a failed load leaves the current frame as it was; reused, never reallocated.
    MatriceRGB FotogrammaCaricato;
};
