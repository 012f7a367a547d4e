#include "georef/CalcoloCoefficienti.h"

#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "georef/Matrice.h"
#include "georef/Trasformazione.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int NumeroCoefficienti = 8;
constexpr double ScartoMedioMassimo = 1000.0;  // mm

void VerificaLunghezza(const std::vector<std::string>& lista, const char* nome, size_t n)
{
    if (lista.size() < n)
        throw Errore("I punti fissi sono " + TestoIntero(static_cast<long long>(n)) + " ma la colonna \"" +
                     nome + "\" ha " + TestoIntero(static_cast<long long>(lista.size())) + " righe");
}

// A power of two that brings the largest entry of every column of the design matrix into
// [0.5, 1). Scaling by powers of two is exact, so the coefficients are those of the unscaled
// elimination bit for bit; but the normal matrix of the scaled design has entries of like size,
// so that the pivot tolerance tells a singular layout from coordinates of tens of metres
// (whose unscaled normal matrix spans some sixteen orders of magnitude).
std::vector<double> ScalaColonne(const Matrice& A)
{
    std::vector<double> scala(NumeroCoefficienti, 1.0);
    for (int c = 0; c < NumeroCoefficienti; ++c) {
        double massimo = 0.0;
        for (const auto& riga : A)
            massimo = std::max(massimo, std::fabs(riga[c]));
        if (massimo > 0.0 && std::isfinite(massimo)) {
            int esponente = 0;
            std::frexp(massimo, &esponente);
            scala[c] = std::ldexp(1.0, -esponente);
        }
    }
    return scala;
}

}  // namespace

std::vector<PuntoFissoLetto> LeggiPuntiFissi(const PuntiFissi& punti)
{
    const size_t n = punti.Xr.size();
    VerificaLunghezza(punti.Xp, "x [pixel]", n);
    VerificaLunghezza(punti.Yp, "y [pixel]", n);
    VerificaLunghezza(punti.Yr, "Y [mm] nord", n);
    std::vector<PuntoFissoLetto> letti(n);
    // The observations first, then the pixels, as the fit reads them.
    for (size_t k = 0; k < n; ++k) {
        letti[k].X = LeggiReale(punti.Xr[k]);
        letti[k].Y = LeggiReale(punti.Yr[k]);
    }
    for (size_t k = 0; k < n; ++k) {
        letti[k].x = LeggiReale(punti.Xp[k]);
        letti[k].y = LeggiReale(punti.Yp[k]);
    }
    return letti;
}

EsitoCoefficienti CalcolaCoefficienti(const PuntiFissi& punti)
{
    return CalcolaCoefficienti(LeggiPuntiFissi(punti));
}

EsitoCoefficienti CalcolaCoefficienti(const std::vector<PuntoFissoLetto>& punti)
{
    EsitoCoefficienti nonInvertibile;
    nonInvertibile.Rapporto = {MessaggioMatriceNonInvertibile};
    // Eight unknowns need four points; fewer leave the normal matrix singular.
    if (punti.size() < 4)
        return nonInvertibile;

    const int righe = static_cast<int>(2 * punti.size());
    std::vector<double> L(static_cast<size_t>(righe));
    Matrice A = MatriceZero(righe, NumeroCoefficienti);
    for (size_t k = 0; k < punti.size(); ++k) {
        const auto& p = punti[k];
        L[2 * k] = p.X;
        L[2 * k + 1] = p.Y;
        // The model multiplied out by its denominator.
        A[2 * k] = {p.x, p.y, 1, 0, 0, 0, -p.x * p.X, -p.y * p.X};
        A[2 * k + 1] = {0, 0, 0, p.x, p.y, 1, -p.x * p.Y, -p.y * p.Y};
    }
    const std::vector<double> scala = ScalaColonne(A);
    for (auto& riga : A)
        for (int c = 0; c < NumeroCoefficienti; ++c)
            riga[c] *= scala[c];

    Matrice N = MatriceZero(NumeroCoefficienti, NumeroCoefficienti);
    for (int i = 0; i < NumeroCoefficienti; ++i)
        for (int j = 0; j < NumeroCoefficienti; ++j)
            for (int k = 0; k < righe; ++k)
                N[i][j] += A[k][i] * A[k][j];
    const std::optional<Matrice> inversa = InvertiMatrice(N, NumeroCoefficienti);
    if (!inversa)
        return nonInvertibile;

    // (N^-1 A') L, row by row.
    Coefficienti coeff{};
    for (int m = 0; m < NumeroCoefficienti; ++m) {
        double somma = 0.0;
        for (int j = 0; j < righe; ++j) {
            double p = 0.0;
            for (int i = 0; i < NumeroCoefficienti; ++i)
                p += (*inversa)[m][i] * A[j][i];
            somma += p * L[j];
        }
        coeff[m] = somma * scala[m];
    }
    return RapportoScarti(coeff, punti);
}

EsitoCoefficienti RapportoScarti(const Coefficienti& coeff, const std::vector<PuntoFissoLetto>& punti)
{
    EsitoCoefficienti esito;
    esito.Coeff = coeff;
    esito.Invertibile = true;

    std::vector<double> dX(punti.size()), dY(punti.size());
    double SX = 0.0, SY = 0.0;
    for (size_t k = 0; k < punti.size(); ++k) {
        const PuntoReale c = TrasformazioneProiettiva(coeff, punti[k].x, punti[k].y);
        dX[k] = std::fabs(punti[k].X - c.X);
        dY[k] = std::fabs(punti[k].Y - c.Y);
        SX += dX[k];
        SY += dY[k];
    }
    const double n = static_cast<double>(punti.size());
    const double mX = n > 0 ? SX / n : 0.0;
    const double mY = n > 0 ? SY / n : 0.0;
    esito.ScartiElevati = mX > ScartoMedioMassimo || mY > ScartoMedioMassimo;

    auto& r = esito.Rapporto;
    r.push_back("scarti in X e Y in [mm] e percentuale");
    // The three columns below, named in their own tab stops.
    r.push_back(IntestazioneScarti);
    const double totale = SX + SY;
    for (size_t k = 0; k < punti.size(); ++k) {
        // A fit without residuals has no share to give: 0, not 0/0.
        const double percentuale = totale != 0.0 ? (dX[k] + dY[k]) * 100.0 / totale : 0.0;
        r.push_back(TestoReale(dX[k]) + "\t\t" + TestoReale(dY[k]) + "\t\t" + TestoReale(percentuale));
    }
    r.push_back("");
    r.push_back("Scarto medio in X : " + TestoReale(mX) + " e in Y : " + TestoReale(mY) + " [mm]");
    r.push_back("");
    r.push_back("vettore coefficienti B");
    for (double a : coeff)
        r.push_back(TestoReale(a));
    return esito;
}
