/*
 * Checks the georeferencing fit from typed fixed points to eight projective coefficients, together
 * with the matrix inversion beneath it. The inversion tests cover row exchange, random matrices
 * and singular input; the fit tests then go through CalcolaCoefficienti, either from text lists or
 * from numeric points generated on a known transform. Its outcome carries the coefficients, a text
 * report and two flags. Singular layouts are reported through that outcome, while unreadable or
 * too short lists raise an error message.
 */
#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "core/MessaggioDi.h"
#include "georef/CalcoloCoefficienti.h"
#include "georef/Matrice.h"
#include "georef/Trasformazione.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// The lists of the georeferencing panel, as the operator types them.
PuntiFissi Liste(const std::vector<std::array<const char*, 4>>& righe)
{
    // Each input row is one point in the order pixel x, pixel y, real X, real Y; it is spread over
    // four parallel columns of text, which the tests can then damage one by one.
    PuntiFissi p;
    for (const auto& r : righe) {
        p.Xp.push_back(r[0]);
        p.Yp.push_back(r[1]);
        p.Xr.push_back(r[2]);
        p.Yr.push_back(r[3]);
    }
    return p;
}

// Fixed points that lie exactly on a given transform.
std::vector<PuntoFissoLetto> PuntiSu(const Coefficienti& a, const std::vector<std::array<double, 2>>& pixel)
{
    // The real coordinates are computed with the same transform the fit must recover, so the
    // residuals are zero apart from rounding.
    std::vector<PuntoFissoLetto> punti;
    for (const auto& p : pixel) {
        const PuntoReale r = TrasformazioneProiettiva(a, p[0], p[1]);
        punti.push_back({p[0], p[1], r.X, r.Y});
    }
    return punti;
}

// A singular system leaves a one-line report, zeroed coefficients and the large-residual flag off,
// so nothing from a half-finished fit is left in the outcome.
void AspettaNonInvertibile(const EsitoCoefficienti& e)
{
    EXPECT_FALSE(e.Invertibile);
    EXPECT_EQ(e.Rapporto, std::vector<std::string>{"Matrice non invertibile !"});
    EXPECT_EQ(e.Coeff, Coefficienti{});
    EXPECT_FALSE(e.ScartiElevati);
}

}  // namespace

TEST(InvertiMatrice, InversaNotaConScambioDiRighe)
{
    // A zero first pivot forces the exchange with the first non-zero row below it.
    Matrice A = {{0, 2, 0}, {0, 0, 4}, {1, 0, 0}};
    // A maps (x0, x1, x2) to (2*x1, 4*x2, x0), so undoing it needs only the factors 1, 0.5 and
    // 0.25. These are exact in binary, which permits the strict comparison.
    const Matrice attesa = {{0, 0, 1}, {0.5, 0, 0}, {0, 0.25, 0}};
    const auto inversa = InvertiMatrice(A, 3);
    ASSERT_TRUE(inversa);
    EXPECT_EQ(*inversa, attesa);

    Matrice B = {{4, 7}, {2, 6}};
    const auto invB = InvertiMatrice(B, 2);
    ASSERT_TRUE(invB);
    // The determinant is 4*6 - 7*2 = 10, which gives tenths that binary cannot hold exactly; hence
    // the tolerance.
    const double atteseB[2][2] = {{0.6, -0.7}, {-0.2, 0.4}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_NEAR((*invB)[r][c], atteseB[r][c], 1e-15);
}

TEST(InvertiMatrice, ProdottoConLaMatriceDaIdentita)
{
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> valore(-100.0, 100.0);
    for (int prova = 0; prova < 20; ++prova) {
        Matrice A = MatriceZero(8, 8);
        for (auto& riga : A)
            for (auto& v : riga)
                v = valore(gen);
        // The inversion gets a copy, so the product below is taken with the matrix as generated.
        Matrice copia = A;
        const auto inversa = InvertiMatrice(copia, 8);
        ASSERT_TRUE(inversa);
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) {
                double s = 0;
                for (int k = 0; k < 8; ++k)
                    s += A[r][k] * (*inversa)[k][c];
                EXPECT_NEAR(s, r == c ? 1.0 : 0.0, 1e-9);
            }
    }
}

TEST(InvertiMatrice, SingolareRifiutata)
{
    // In the second case 0.1 * 2.1 and 0.3 * 0.7 are equal on paper, but elimination in floating
    // point can leave a tiny non-zero pivot. A test for exact zero would accept it.
    const struct { const char* caso; Matrice A; } casi[] = {
        {"colonna nulla, nulla da scambiare", {{0, 1}, {0, 2}}},
        {"righe proporzionali: resta un residuo di arrotondamento", {{0.1, 0.3}, {0.7, 2.1}}},
        {"tutta zero", {{0, 0}, {0, 0}}},
    };
    // The loop variable is a copy because casi is const and the inversion is handed a modifiable
    // matrix.
    for (auto c : casi)
        EXPECT_FALSE(InvertiMatrice(c.A, 2)) << c.caso;
}

TEST(CercaPivotScambiaRighe, PrimaRigaNonNullaSottoLaDiagonale)
{
    Matrice A = {{0, 1, 2}, {0, 3, 4}, {5, 0, 6}};
    // In column 0, row 1 holds 0 and row 2 holds 5, so the answer is row 2.
    EXPECT_EQ(CercaPivot(A, 0, 3), 2);
    // Row 1 has a 3 in its own column, but the only row below it has 0: the size, 3, is returned
    // to mean that no row was found.
    EXPECT_EQ(CercaPivot(A, 1, 3), 3);  // only rows below i count
    ScambiaRighe(A, 0, 2, 3);
    EXPECT_EQ(A, (Matrice{{5, 0, 6}, {0, 3, 4}, {0, 1, 2}}));
}

TEST(CalcolaCoefficienti, QuadratoDiCentoPixelSuMilleMillimetri)
{
    const auto e = CalcolaCoefficienti(Liste({
        {"0", "0", "0", "0"}, {"100", "0", "1000", "0"}, {"0", "100", "0", "1000"}, {"100", "100", "1000", "1000"}}));
    ASSERT_TRUE(e.Invertibile);
    const Coefficienti atteso = {10, 0, 0, 0, 10, 0, 0, 0};
    for (int m = 0; m < 8; ++m)
        EXPECT_NEAR(e.Coeff[m], atteso[m], 1e-9) << "a" << m;
    EXPECT_FALSE(e.ScartiElevati);
    // The report has 2 heading lines, 4 points, 3 lines for the mean and its blanks, 1 heading and
    // 8 coefficients. Points therefore start at index 2, the mean is at 7, and a0 and a4 are at 10
    // and 14.
    ASSERT_EQ(e.Rapporto.size(), 2 + 4 + 3 + 1 + 8u);
    // The first six characters hold the two residuals; the percentage after them is not checked.
    for (int k = 2; k <= 5; ++k)
        EXPECT_EQ(e.Rapporto[k].substr(0, 6), "0\t\t0\t\t") << k;
    EXPECT_EQ(e.Rapporto[7], "Scarto medio in X : 0 e in Y : 0 [mm]");
    EXPECT_EQ(e.Rapporto[10], "10");
    EXPECT_EQ(e.Rapporto[14], "10");
}

TEST(CalcolaCoefficienti, EsattoAScalaReale)
{
    // Full-HD pixels and tens of metres: the normal matrix spans about sixteen orders of
    // magnitude, which must not be taken for a singular one.
    const Coefficienti vera = {61.3, -22.4, -9500.0, 3.1, 180.2, -35000.0, 0.00041, 0.0023};
    // Four points give eight equations, just enough for the eight coefficients; the six-point
    // layout is overdetermined but still consistent.
    const std::vector<std::vector<std::array<double, 2>>> disposizioni = {
        {{200, 100}, {1700, 120}, {1500, 900}, {400, 880}},
        {{12, 7}, {1907, 33}, {1880, 1071}, {35, 1050}, {960, 540}, {700, 300}},
    };
    for (const auto& pixel : disposizioni) {
        const auto punti = PuntiSu(vera, pixel);
        const auto e = CalcolaCoefficienti(punti);
        ASSERT_TRUE(e.Invertibile) << pixel.size() << " punti";
        for (const auto& p : punti) {
            // The fit is judged by where it sends the points, within a thousandth of a millimetre,
            // rather than by comparing coefficients.
            const PuntoReale c = TrasformazioneProiettiva(e.Coeff, p.x, p.y);
            EXPECT_NEAR(c.X, p.X, 1e-3);
            EXPECT_NEAR(c.Y, p.Y, 1e-3);
        }
        // Two headings, the points and a blank line come before the mean, hence index n + 3.
        EXPECT_EQ(e.Rapporto[pixel.size() + 3], "Scarto medio in X : 0 e in Y : 0 [mm]");
    }
}

TEST(CalcolaCoefficienti, RapportoDiCinquePuntiParolaPerParola)
{
    // Expected lines from the exact rational least-squares solution, rounded independently.
    const auto e = CalcolaCoefficienti(Liste({{"0", "0", "0", "0"},
                                              {"100", "0", "1000", "0"},
                                              {"0", "100", "0", "1000"},
                                              {"100", "100", "1000", "1000"},
                                              {"50", "50", "520", "490"}}));
    // The percentage is a point's share of the summed absolute residuals in X and Y: the last
    // point has 13.4448 + 6.5552 = 20 out of about 46.22, or 43.27 %. The means divide by the
    // number of points, so X is 26.89 / 5 = 5.378. Pixel (0, 0) maps to the third and sixth
    // coefficients, which is why their magnitudes repeat in the first residual line. Numbers use a
    // decimal comma and drop trailing zeros.
    const std::vector<std::string> atteso = {
        "scarti in X e Y in [mm] e percentuale",
        "scarto X\t\tscarto Y\t\t%",
        "5,1816\t\t4,8462\t\t21,6952",
        "1,5398\t\t1,5398\t\t6,6626",
        "1,5709\t\t1,5709\t\t6,7972",
        "5,1529\t\t4,8194\t\t21,5751",
        "13,4448\t\t6,5552\t\t43,2699",
        "",
        "Scarto medio in X : 5,378 e in Y : 3,8663 [mm]",
        "",
        "vettore coefficienti B",
        "10,0919", "-0,0362", "5,1816", "0,0641", "9,9916", "-4,8462", "0,0001", "-0,0001",
    };
    EXPECT_TRUE(e.Invertibile);
    EXPECT_EQ(e.Rapporto, atteso);
    EXPECT_FALSE(e.ScartiElevati);
}

TEST(CalcolaCoefficienti, DisposizioniSingolariDannoMatriceNonInvertibile)
{
    // All x = 0: the first column of the design is zero, nothing to exchange.
    AspettaNonInvertibile(CalcolaCoefficienti(Liste({
        {"0", "0", "0", "0"}, {"0", "50", "0", "500"}, {"0", "100", "0", "1000"}, {"0", "150", "30", "1500"}})));
    // Fewer than four points cannot fix eight coefficients.
    AspettaNonInvertibile(CalcolaCoefficienti(Liste({{"0", "0", "0", "0"}, {"100", "0", "1000", "0"}, {"0", "100", "0", "1000"}})));
    // An empty list takes the same route as too few points: an outcome to inspect, not an
    // exception.
    AspettaNonInvertibile(CalcolaCoefficienti(PuntiFissi{}));
    // Four collinear points: only rounding residues are left as pivots.
    AspettaNonInvertibile(CalcolaCoefficienti(Liste({
        {"10", "10", "100", "100"}, {"20", "20", "200", "200"}, {"30", "30", "300", "300"}, {"40", "40", "400", "400"}})));
    // The same point four times.
    AspettaNonInvertibile(CalcolaCoefficienti(Liste({
        {"7", "9", "70", "90"}, {"7", "9", "70", "90"}, {"7", "9", "70", "90"}, {"7", "9", "70", "90"}})));
}

TEST(CalcolaCoefficienti, ScartiElevatiSoloOltreMilleMillimetriDiMedia)
{
    const Coefficienti identita = {1, 0, 0, 0, 1, 0, 0, 0};
    // With the identity transform a residual is simply real minus pixel. In the second case Y
    // gives 999 and -996 - 5 = -1001; absolute values average exactly 1000, which is still
    // accepted, whereas signed ones would nearly cancel. The last two cases average 1000.00005 on
    // one axis alone, and that is enough to set the flag.
    const struct { const char* caso; std::vector<PuntoFissoLetto> punti; bool elevati; } casi[] = {
        {"1000 esatti in X", {{0, 0, 1000, 0}, {5, 5, 1005, 5}}, false},
        {"999 e 1001 in Y: media 1000", {{0, 0, 0, 999}, {5, 5, 5, -996}}, false},
        {"appena sopra in X", {{0, 0, 1000.0001, 0}, {5, 5, 1005, 5}}, true},
        {"appena sopra in Y", {{0, 0, 0, -1000.0001}, {5, 5, 5, 1005}}, true},
    };
    for (const auto& c : casi) {
        const auto e = RapportoScarti(identita, c.punti);
        EXPECT_EQ(e.ScartiElevati, c.elevati) << c.caso;
    }
    // With two points the mean line sits at index 5.
    EXPECT_EQ(RapportoScarti(identita, casi[0].punti).Rapporto[5], "Scarto medio in X : 1000 e in Y : 0 [mm]");

    // Through the fit: one point typed a kilometre off.
    const auto e = CalcolaCoefficienti(Liste({{"0", "0", "0", "0"},
                                              {"100", "0", "1000", "0"},
                                              {"0", "100", "0", "1000"},
                                              {"100", "100", "1000", "1000"},
                                              {"50", "50", "1000000", "500"}}));
    // A gross typing error does not make the system singular, so the coefficients are delivered
    // and the flag carries the warning.
    EXPECT_TRUE(e.Invertibile);
    EXPECT_TRUE(e.ScartiElevati);
}

TEST(CalcolaCoefficienti, ListeIllegibiliRifiutate)
{
    const PuntiFissi buoni = Liste({{"0", "0", "0", "0"}, {"100", "0", "1000", "0"}, {"0", "100", "0", "1000"}, {"100", "100", "1000", "1000"}});
    PuntiFissi lettera = buoni;
    lettera.Yp[2] = "12a";
    PuntiFissi vuota = buoni;
    vuota.Xr[3] = "";
    PuntiFissi corta = buoni;
    corta.Yr.pop_back();
    PuntiFissi cortaPixel = buoni;
    cortaPixel.Xp.resize(1);

    // The number of points is taken from the real X column, and a shorter column is reported by
    // its heading with the rows it has. An empty cell counts as an unreadable number, not as zero.
    const struct { const char* caso; PuntiFissi punti; const char* messaggio; } casi[] = {
        {"lettera", lettera, "\"12a\" non è un numero reale valido"},
        {"riga vuota", vuota, "\"\" non è un numero reale valido"},
        {"Y reali corta", corta, "I punti fissi sono 4 ma la colonna \"Y [mm] nord\" ha 3 righe"},
        {"x pixel corta", cortaPixel, "I punti fissi sono 4 ma la colonna \"x [pixel]\" ha 1 righe"},
    };
    for (const auto& c : casi)
        EXPECT_EQ(MessaggioDi([&] { CalcolaCoefficienti(c.punti); }), c.messaggio) << c.caso;

    // Longer pixel lists are fine: the number of points is that of the X list.
    PuntiFissi lunga = buoni;
    // The fifth entries lie beyond the four points, so even the unreadable "zz" does no harm.
    lunga.Xp.push_back("5");
    lunga.Yp.push_back("zz");
    EXPECT_TRUE(CalcolaCoefficienti(lunga).Invertibile);
}
