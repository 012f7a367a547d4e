#pragma once

#include "imaging/MatriceRGB.h"
#include "survey/TabelleVeicoli.h"
#include "tracking/MascheraCompatta.h"

#include <cstdint>
#include <vector>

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

// The processing state: the survey's vehicle tables and what every method's steps keep
// between frames; what one method alone keeps is that method's own (MetodoTracciamento).
struct StatoElaborazione : TabelleVeicoli {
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
