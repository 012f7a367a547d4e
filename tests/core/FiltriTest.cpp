/*
 * Checks the smoothing and Förstner filters and the two routines that paint one matrix onto
 * another. The filters work in place, so each test keeps the input and compares the result with a
 * slow reference, or with values worked out by hand. Random matrices come from a seeded generator,
 * and no expected value is tied to the numbers it draws. The painting tests use matrices of
 * different sizes to pin down which pixels are written and which keep their old value.
 */
#include "imaging/Filtri.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// The same seed gives the same matrix on every run of one build, so a failure can be repeated.
// Height or width may be zero: the loop then writes nothing.
MatriceRGB Casuale(int altezza, int larghezza, unsigned seme)
{
    std::mt19937 gen(seme);
    // Drawn as int and narrowed afterwards, because the standard does not allow this distribution
    // for 8-bit types.
    std::uniform_int_distribution<int> byte(0, 255);
    MatriceRGB m(altezza, larghezza);
    for (size_t i = 0; i < m.size(); ++i)
        m.data()[i] = static_cast<uint8_t>(byte(gen));
    return m;
}

// The filter written out as the rule reads, one pixel and channel at a time.
MatriceRGB FiltroLento(const MatriceRGB& m, const std::vector<std::vector<int>>& pesi, int divisore)
{
    // The half-width of the kernel: 3 / 2 = 1 for a 3 x 3 one, 5 / 2 = 2 for a 5 x 5 one.
    const int k = static_cast<int>(pesi.size()) / 2;
    // Starting from a copy keeps the border of k pixels as it was. Sums are read from m, so no
    // pixel already filtered enters its neighbour's sum.
    MatriceRGB uscita = m;
    for (int r = k; r < m.altezza() - k; ++r)
        for (int c = k; c < m.larghezza() - k; ++c)
            for (int ch = 0; ch < 3; ++ch) {
                int s = 0;
                for (int dr = -k; dr <= k; ++dr)
                    for (int dc = -k; dc <= k; ++dc)
                        s += pesi[dr + k][dc + k] * m.at(r + dr, c + dc, ch);
                // Integer division drops the fraction, and the result stops at 254, not 255.
                int v = s / divisore;
                uscita.at(r, c, ch) = static_cast<uint8_t>(v < 0 ? 0 : v > 254 ? 254 : v);
            }
    return uscita;
}

// The divisors passed with these kernels are the sums of their weights: 4 + 8 + 4 = 16 here, 6 +
// 10 + 20 + 10 + 6 = 52 for the larger one.
const std::vector<std::vector<int>> kSmoothing = {{1, 2, 1}, {2, 4, 2}, {1, 2, 1}};
const std::vector<std::vector<int>> kForstner = {
    {1, 1, 2, 1, 1}, {1, 2, 4, 2, 1}, {2, 4, 8, 4, 2}, {1, 2, 4, 2, 1}, {1, 1, 2, 1, 1}};

TEST(Filtri, ComeLaVersioneLentaSuMatriciCasuali)
{
    // 3 x 3 leaves one pixel for the small kernel and none for the large one; 5 x 5 leaves the
    // large one a single pixel. The unequal sides would show rows and columns exchanged.
    const struct { int altezza, larghezza; } misure[] = {{3, 3}, {5, 5}, {6, 9}, {17, 31}, {40, 7}};
    unsigned seme = 1;
    for (const auto& d : misure) {
        const MatriceRGB m = Casuale(d.altezza, d.larghezza, seme++);
        MatriceRGB s = m, f = m;
        FiltroSmoothing(s);
        FiltroForstner(f);
        EXPECT_EQ(s, FiltroLento(m, kSmoothing, 16)) << d.altezza << "x" << d.larghezza;
        EXPECT_EQ(f, FiltroLento(m, kForstner, 52)) << d.altezza << "x" << d.larghezza;
        // A second pass filters the filtered matrix.
        FiltroSmoothing(s);
        EXPECT_EQ(s, FiltroLento(FiltroLento(m, kSmoothing, 16), kSmoothing, 16));
    }
}

TEST(Filtri, PuntoLuminosoSmoothing)
{
    MatriceRGB m(5, 5);
    m.at(2, 2, Canale::Verde) = 255;
    FiltroSmoothing(m);
    // 255 times the weight, over 16, fraction dropped: 255 / 16 = 15, 510 / 16 = 31, 1020 / 16 =
    // 63.
    const int atteso[5][5] = {
        {0, 0, 0, 0, 0}, {0, 15, 31, 15, 0}, {0, 31, 63, 31, 0}, {0, 15, 31, 15, 0}, {0, 0, 0, 0, 0}};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            EXPECT_EQ(m.at(r, c, Canale::Verde), atteso[r][c]) << r << "," << c;
            EXPECT_EQ(m.at(r, c, Canale::Rosso), 0);
            EXPECT_EQ(m.at(r, c, Canale::Blu), 0);
        }
}

TEST(Filtri, Uniforme255Diventa254DentroEIlBordoResta)
{
    const struct { void (*filtro)(MatriceImmagine&); int k; } casi[] = {
        {FiltroSmoothing, 1}, {FiltroForstner, 2}};
    for (const auto& c : casi) {
        MatriceRGB m(9, 11, 255);
        c.filtro(m);
        for (int r = 0; r < 9; ++r)
            for (int col = 0; col < 11; ++col) {
                // The weighted mean of a uniform 255 is 255, which the limit turns into 254; the
                // ring k pixels wide is not filtered and keeps 255.
                const bool interno = r >= c.k && r < 9 - c.k && col >= c.k && col < 11 - c.k;
                for (int ch = 0; ch < 3; ++ch)
                    ASSERT_EQ(m.at(r, col, ch), interno ? 254 : 255) << c.k << ": " << r << "," << col;
            }
    }
}

TEST(Filtri, ImmaginiPiccoleRestanoUguali)
{
    // Each size has a side of at most 2k, so no pixel has a whole kernel around it: with k = 2 and
    // 4 rows, the rows to filter would run from 2 up to, but not including, 2.
    const struct { void (*filtro)(MatriceImmagine&); int altezza, larghezza; } casi[] = {
        {FiltroSmoothing, 2, 10}, {FiltroSmoothing, 10, 2}, {FiltroSmoothing, 1, 1},
        {FiltroForstner, 4, 10},  {FiltroForstner, 10, 4},  {FiltroForstner, 4, 4},
        {FiltroSmoothing, 0, 0},  {FiltroForstner, 0, 0},
    };
    unsigned seme = 50;
    for (const auto& c : casi) {
        const MatriceRGB m = Casuale(c.altezza, c.larghezza, seme++);
        MatriceRGB f = m;
        c.filtro(f);
        EXPECT_EQ(f, m) << c.altezza << "x" << c.larghezza;
    }
}

TEST(MostraImmagineDallaMatrice, BiancoDoveIlCanaleZeroNonEZeroBluAltrove)
{
    const MatriceRGB base = Casuale(4, 5, 7);
    MatriceRGB maschera(4, 5);
    maschera.at(0, 0, 0) = 1;
    maschera.at(1, 2, 0) = 255;
    maschera.at(2, 3, 1) = 255;  // channels 1 and 2 are not read
    maschera.at(2, 3, 2) = 255;
    maschera.at(3, 4, 0) = 255;  // outside the 3 x 4 area shown: stays as in base

    const MatriceRGB uscita = MostraImmagineDallaMatrice(maschera, base, 3, 4);
    ASSERT_EQ(uscita.altezza(), 4);
    ASSERT_EQ(uscita.larghezza(), 5);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) {
            const bool dentro = r < 3 && c < 4;
            const bool bianco = maschera.at(r, c, 0) != 0;
            for (int ch = 0; ch < 3; ++ch) {
                // Inside the area base is replaced altogether: pixel (0, 0), with 1 in channel 0,
                // turns white, while (2, 3), set in the other two channels alone, turns blue.
                const int atteso = !dentro ? base.at(r, c, ch) : bianco ? 255 : (ch == Canale::Blu ? 255 : 0);
                EXPECT_EQ(uscita.at(r, c, ch), atteso) << r << "," << c << "," << ch;
            }
        }
}

TEST(MostraImmagineDallaMatrice, AreaPiuGrandeDelleImmaginiNonEsce)
{
    // The area asked for exceeds both matrices. The 2 x 2 mask sets the limit: (1, 1) turns white,
    // while (2, 2) and (0, 2) lie beyond it and keep the values of base.
    const MatriceRGB base = Casuale(3, 3, 8);
    const MatriceRGB maschera(2, 2, 1);
    const MatriceRGB uscita = MostraImmagineDallaMatrice(maschera, base, 100, 100);
    EXPECT_EQ(uscita.at(1, 1, 0), 255);
    EXPECT_EQ(uscita.at(2, 2, 0), base.at(2, 2, 0));
    EXPECT_EQ(uscita.at(0, 2, 1), base.at(0, 2, 1));
}

}  // namespace

TEST(Filtri, MostraImmagineDaMatriceScriveSoloDoveSiSovrappongono)
{
    // With equal sizes every pixel is replaced. In the second half the overlap is 3 x 6, so
    // columns 6 and 7 keep their fill value of 7.
    const MatriceRGB matrice = Casuale(4, 6, 11);
    MatriceRGB uguale(4, 6, 9);
    MostraImmagineDaMatrice(matrice, uguale);
    EXPECT_EQ(uguale, matrice);

    MatriceRGB larga(3, 8, 7);  // fewer rows, more columns than the matrix
    MostraImmagineDaMatrice(matrice, larga);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 8; ++c)
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(larga.at(r, c, k), c < 6 ? matrice.at(r, c, k) : 7) << r << "," << c;
}
