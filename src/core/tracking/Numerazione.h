#pragma once

#include "survey/Rilievo.h"
#include "tracking/TabelleVeicoli.h"

#include <array>
#include <cstdint>
#include <string_view>

// Frame-to-frame matching: committing the frame being left, numbering the vehicles of the
// new frame, and rebuilding a frame's vehicles from the history when stepping back.

using CriteriConfronto = std::array<bool, NumeroCriteri>;

inline constexpr std::string_view MessaggioNumerazioneUguale =
    "ATTENZIONE !!!!! Veicoli con  numerazione UGUALE";

// True when two rows of VeicoliMisure carry the same number above -1.
bool NumerazioneUguale(const StatoElaborazione& stato);

// Commit of frame n, the frame being left: VeicoliPrecedenti is rebuilt from the numbered
// rows, which are also appended to ListaVeicoli with time n x Intervallo (only for n > 1).
void RegistraFotogramma(StatoElaborazione& stato, int32_t n);

// Dissimilarity of a previous vehicle P and a current vehicle C: the sum of the relative
// squared errors (a - b)^2 / b^2 of the ticked criteria, a from P, b from C. A term with
// b = 0 counts 0 when a is 0 too; otherwise the result is +infinity, which makes P no
// candidate for C (a uniformly coloured vehicle has variance 0 and must keep its track).
double ErroreConfronto(const RigaPrecedente& P, const RigaMisure& C, const CriteriConfronto& criteri);

// Numbers every row of VeicoliMisure of frame f: each takes, in detection order, the number
// of the free previous vehicle with the smallest error when that error is at most sogliaErrore,
// else UltimoNumero + 1. Frame 2 and an empty VeicoliPrecedenti give only new numbers.
void NumeraVeicoli(StatoElaborazione& stato, int32_t f, double sogliaErrore, const CriteriConfronto& criteri);

// Rebuilds the current vehicles of frame m from the rows of ListaVeicoli whose time lies
// within half an interval of m x Intervallo (times read back from a survey file carry four
// decimals), in reverse order, and removes those rows. VeicoliPrecedenti and Segmenti are
// cleared; colour extremes become 255, 0, 255, 0, 255, 0.
void RipristinaFotogramma(StatoElaborazione& stato, int32_t m);
