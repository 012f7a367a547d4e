#pragma once

#include "survey/DatiRilievo.h"
#include "tracking/StatoElaborazione.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

// Frame-to-frame matching: committing the frame being left, numbering the vehicles of the
// new frame, and rebuilding a frame's vehicles from the history when stepping back.

using CriteriConfronto = std::array<bool, NumeroCriteri>;

inline constexpr std::string_view MessaggioNumerazioneUguale =
    "ATTENZIONE !!!!! Veicoli con  numerazione UGUALE";

// True when two rows of VeicoliMisure carry the same number above -1.
bool NumerazioneUguale(const StatoElaborazione& stato);

// The row of ListaVeicoli that records a current vehicle (its number included) at this time.
RigaLista RigaDellaLista(const RigaTrovati& t, const RigaMisure& m, double tempo);

// Commit of frame n, the frame being left: VeicoliPrecedenti is rebuilt from the numbered
// rows, which are also appended to ListaVeicoli with time n x Intervallo (only for n > 1).
void RegistraFotogramma(StatoElaborazione& stato, int32_t n);

// Dissimilarity of a previous vehicle P and a current vehicle C: the sum of the relative
// squared errors (a - b)^2 / b^2 of the ticked criteria, a from P, b from C. A term with
// b = 0 counts 0 when a is 0 too; otherwise the result is +infinity, which makes P no
// candidate for C (a uniformly coloured vehicle has variance 0 and must keep its track).
double ErroreConfronto(const RigaPrecedente& P, const RigaMisure& C, const CriteriConfronto& criteri);

// Where a previous vehicle should be in frame f: its centre moved on by its last observed
// velocity over the time since it was seen. The velocity comes from its last two observations
// in ListaVeicoli (the rows of its number, column Numero of VeicoliPrecedenti); a vehicle with
// no earlier observation is not moved.
struct CentroPrevisto {
    double X = 0, Y = 0;       // mm
    bool VelocitaNota = false;  // moved on by an observed velocity
};

// One centre per row of VeicoliPrecedenti, in its order.
std::vector<CentroPrevisto> CentriPrevisti(const StatoElaborazione& stato, int32_t f);

// The position term of the ninth criterion: (d / s)^2, d the distance between C's centre and
// the centre predicted for P, s how far off a prediction for this pair can fairly be, from
// the larger extent L (length or height, mm) of the two vehicles: L when P's velocity is not
// known (its motion over one interval is unknown; at ordinary speeds and intervals it is of
// the order of a length), L / 2 when it is (what is left is mostly the shift of the centre of
// a vehicle cut by the frame edge, at most half its length). An error of 1 is thus a pair as
// far apart as a right match can be, as a feature that differs by all of its value is in the
// other criteria, and the error threshold keeps its meaning. With s = 0 the term is 0 when d
// is 0 too, else +infinity (no candidate), as for the other criteria.
double ErrorePosizione(const RigaPrecedente& P, const CentroPrevisto& previsto, const RigaMisure& C);

// Numbers every row of VeicoliMisure of frame f. Frame 2 and an empty VeicoliPrecedenti give
// only new numbers (UltimoNumero + 1, in detection order).
// Without posizione: each row takes, in detection order, the number of the free previous
// vehicle with the smallest ErroreConfronto when that error is at most sogliaErrore, else a
// new number (greedy).
// With posizione: the error is ErroreConfronto plus ErrorePosizione, and the pairs are the
// optimal assignment: among pairs within sogliaErrore, the set that minimises the total error
// plus sogliaErrore for every current vehicle left without a match (a pair is thus worth
// taking by how much its error stays under the threshold). Left over rows get new numbers in
// detection order. Either way a previous vehicle taken has its column Num set to -1.
void NumeraVeicoli(StatoElaborazione& stato, int32_t f, double sogliaErrore, const CriteriConfronto& criteri,
                   bool posizione = false);

// Rebuilds the current vehicles of frame m from the rows of ListaVeicoli whose time lies
// within half an interval of m x Intervallo (times read back from a survey file carry four
// decimals), in reverse order, and removes those rows. VeicoliPrecedenti and Segmenti are
// cleared; colour extremes become 255, 0, 255, 0, 255, 0.
void RipristinaFotogramma(StatoElaborazione& stato, int32_t m);
