#pragma once

#include "georef/Coefficienti.h"
#include "survey/DatiRilievo.h"

#include <string>
#include <vector>

inline constexpr const char* MessaggioMatriceNonInvertibile = "Matrice non invertibile !";
inline constexpr const char* MessaggioScartiElevati = "Scarti elevati";

// One fixed point as numbers: pixel x, pixel y counted upward from the bottom edge, real X, Y in mm.
struct PuntoFissoLetto {
    double x = 0, y = 0, X = 0, Y = 0;
};

// The outcome of the fit, for the georeferencing panel and the survey opening.
struct EsitoCoefficienti {
    Coefficienti Coeff{};  // all 0 when the normal matrix is not invertible
    bool Invertibile = false;
    // Invertibile: the lines that replace the report box (residuals, means, coefficients).
    // Otherwise the one line "Matrice non invertibile !" to append to the report box.
    std::vector<std::string> Rapporto;
    // "Scarti elevati" must be shown (and dismissed) before the report: a mean residual in X
    // or in Y strictly above 1000 mm.
    bool ScartiElevati = false;
};

// The four lists as numbers. Their number of points is the number of lines of Xr; a shorter
// list, or a line that is not a real number, is refused with an Errore naming it.
std::vector<PuntoFissoLetto> LeggiPuntiFissi(const PuntiFissi& punti);

// Least-squares fit of the projective transform to the fixed points ("Calcola Coefficienti"),
// with its residual report. Throws Errore only for the lists, before computing anything.
EsitoCoefficienti CalcolaCoefficienti(const PuntiFissi& punti);
EsitoCoefficienti CalcolaCoefficienti(const std::vector<PuntoFissoLetto>& punti);

// Heads the three residual columns of the report, on the line after its title.
inline constexpr const char* IntestazioneScarti = "scarto X\t\tscarto Y\t\t%";

// The residual report of given coefficients on the points: residuals, their percentages,
// the means (and whether they are high) and the coefficients.
EsitoCoefficienti RapportoScarti(const Coefficienti& coeff, const std::vector<PuntoFissoLetto>& punti);
