/*
 * Tests the path from a mask to measured vehicles: black pixels become horizontal runs, runs in
 * consecutive rows whose left ends stay close are chained into blobs, and the blobs' pixel sizes
 * are turned into millimetres. Hand-worked cases fix the limits, the rounding and the treatment of
 * the picture's edges; random masks then compare the library with a plain second implementation
 * kept here. Extraction has to come before grouping, which reads the run list and marks the runs
 * it uses by setting their row to -1.
 */
#include "MaschereDiProva.h"

#include "base/TestoNumeri.h"
#include "tracking/EstrazioneVeicoli.h"
#include "tracking/Maschera.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

namespace {

using Righe = std::vector<std::string>;
using T = ColVeicoliTrovati;
using M = ColVeicoliMisure;
using Corsa = std::array<int32_t, 4>;  // row, first column, length, last column

std::vector<Corsa> Tabella(const std::vector<Segmento>& s)
{
    std::vector<Corsa> t;
    for (const auto& g : s)
        t.push_back({g.riga, g.inizio, g.lunghezza, g.fine});
    return t;
}

// For tests that hand runs straight to the grouping without drawing a mask; the braces rely on
// Segmento taking row, first column, length and last column in this order.
std::vector<Segmento> DaTabella(const std::vector<Corsa>& t)
{
    std::vector<Segmento> s;
    for (const auto& r : t)
        s.push_back({r[0], r[1], r[2], r[3]});
    return s;
}

// A mask of H x W with the given filled rectangles (first row, first column, rows, columns).
MatriceRGB Rettangoli(int H, int W, const std::vector<std::array<int, 4>>& rettangoli)
{
    Righe righe(H, std::string(W, '.'));
    // Nothing clips a rectangle: it must lie inside H x W, or the writes go outside the strings.
    for (const auto& q : rettangoli)
        for (int r = q[0]; r < q[0] + q[2]; ++r)
            for (int c = q[1]; c < q[1] + q[3]; ++c)
                righe[r][c] = '#';
    return MascheraDaTesto(righe);
}

// Entry i of trovati and entry i of misure describe the same blob, while segmenti shows the runs
// after the grouping has marked them.
struct Blob {
    std::vector<Segmento> segmenti;
    std::vector<RigaTrovati> trovati;
    std::vector<RigaMisure> misure;
};

Blob Estrai(const MatriceRGB& maschera, int32_t largMin, int32_t altezMin)
{
    Blob b;
    std::mt19937 gen(1);
    // The frame takes the mask's size because the runs' coordinates index it directly.
    const MatriceRGB fotogramma = FotogrammaCasuale(gen, maschera.altezza(), maschera.larghezza());
    EstraiSegmenti(maschera, largMin, b.segmenti);
    RaggruppaSegmenti(b.segmenti, altezMin, fotogramma, b.trovati, b.misure);
    return b;
}

// The obvious versions, written the way the rules read, as the oracle of the library's.
void EstraiOracolo(const MatriceRGB& m, int32_t largMin, std::vector<Segmento>& segmenti)
{
    segmenti.clear();
    for (int y = 0; y < m.altezza(); ++y) {
        // Both restart on each row, so a run cannot go on into the next one. The scan begins at
        // column 1: a run from column 0 is not opened below but counts up from 0, so six pixels
        // from the left edge get length 5 with last column 5.
        int32_t inizio = 0, lunghezza = 0;
        for (int x = 1; x < m.larghezza(); ++x) {
            const bool c = m.at(y, x, 0) == 0, p = m.at(y, x - 1, 0) == 0;
            if (c && !p) {
                inizio = x;
                lunghezza = 1;
            }
            if (c && p)
                lunghezza = lunghezza + 1;
            // A run is recorded at the first background pixel after it, hence one that touches the
            // last column is lost. The limit is strict: with largMin 5, length 6 passes and 5 does
            // not.
            if (!c && p && lunghezza > largMin)
                segmenti.push_back({y, inizio, lunghezza, x - 1});
        }
    }
}

void RaggruppaOracolo(std::vector<Segmento>& s, int32_t altezMin, const MatriceRGB& f,
                      std::vector<RigaTrovati>& trovati, std::vector<RigaMisure>& misure)
{
    trovati.clear();
    misure.clear();
    // The chains are greedy: each run still free heads one, in list order, and takes the first run
    // of the next row whose left end is within 2 columns of the last one taken. One forward pass
    // is enough because the runs are sorted by row.
    for (size_t q = 0; q < s.size(); ++q) {
        if (s[q].riga == -1)
            continue;
        std::vector<size_t> catena{q};
        // rif follows the chain, so the edge may drift by 2 columns a row and end far from where
        // it began. Widths and overlap play no part.
        int32_t prossima = s[q].riga + 1, rif = s[q].inizio;
        for (size_t r = q + 1; r < s.size(); ++r)
            if (s[r].riga == prossima && s[r].inizio >= rif - 2 && s[r].inizio <= rif + 2) {
                catena.push_back(r);
                prossima = prossima + 1;
                rif = s[r].inizio;
            }
        // A chain that is too short is dropped without marking its runs, so those after its head
        // can still join or head a later one.
        if (static_cast<int32_t>(catena.size()) <= altezMin)
            continue;
        RigaTrovati t{};
        RigaMisure m{};
        double sx = 0, sy = 0, sl = 0, pixel = 0;
        t[3] = static_cast<int32_t>(catena.size());
        t[4] = t[6] = t[8] = 0;
        t[5] = t[7] = t[9] = 1000;
        for (size_t i : catena) {
            sl += s[i].lunghezza;
            // The midpoint is rounded, halves to even, before it enters the mean, which is rounded
            // again at the end: columns 20 to 29 add 24, not 24.5.
            sx += ArrotondaPari((s[i].inizio + s[i].fine) * 0.5);
            sy += s[i].riga;
            for (int c = s[i].inizio; c <= s[i].fine; ++c) {
                for (int k = 0; k < 3; ++k) {
                    const int v = f.at(s[i].riga, c, k);
                    m[5 + k] += v;
                    t[4 + 2 * k] = std::max(t[4 + 2 * k], v);
                    t[5 + 2 * k] = std::min(t[5 + 2 * k], v);
                }
                pixel = pixel + 1;
            }
        }
        // The pixel count reported is the sum of the recorded lengths, one less for a run that
        // starts in column 0, whereas the colour means divide by the pixels visited.
        m[8] = sl;
        t[2] = static_cast<int32_t>(ArrotondaPari(sl / catena.size()));
        t[0] = static_cast<int32_t>(ArrotondaPari(sx / catena.size()));
        t[1] = static_cast<int32_t>(ArrotondaPari(sy / catena.size()));
        for (int k = 0; k < 3; ++k)
            m[5 + k] = m[5 + k] / pixel;
        // The variance needs a second pass, as the final mean is known only now.
        for (size_t i : catena)
            for (int c = s[i].inizio; c <= s[i].fine; ++c)
                for (int k = 0; k < 3; ++k)
                    m[9 + k] += (f.at(s[i].riga, c, k) - m[5 + k]) * (f.at(s[i].riga, c, k) - m[5 + k]);
        for (int k = 0; k < 3; ++k)
            m[9 + k] = pixel > 1 ? m[9 + k] / (pixel - 1) : 0;
        trovati.push_back(t);
        misure.push_back(m);
        // Marked last, since the loops above still read these rows. A marked run cannot be taken
        // again: the row sought is at least 1.
        for (size_t i : catena)
            s[i].riga = -1;
    }
}

}  // namespace

TEST(EstraiSegmenti, RigheDellaMaschera)
{
    // With the limit at -1 even length 0 is recorded, which is how a lone pixel in column 0 shows
    // up; a mask one column wide gives nothing, as there is no next column to close a run.
    const struct { const char* nome; Righe maschera; int32_t largMin; std::vector<Corsa> attesi; } casi[] = {
        {"sei pixel con il minimo 5", {"..######.."}, 5, {{0, 2, 6, 7}}},
        {"cinque pixel non bastano", {"..#####..."}, 5, {}},
        {"dalla colonna 0 un pixel in meno", {"######...."}, 4, {{0, 0, 5, 5}}},
        {"fino all'ultima colonna mai registrato", {"....######"}, 0, {}},
        {"un solo pixel nella colonna 0", {"#........."}, -1, {{0, 0, 0, 0}}},
        {"piu' segmenti per riga, righe dall'alto",
         {"##.###.##.", "..........", ".#.#......"},
         0,
         {{0, 0, 1, 1}, {0, 3, 3, 5}, {0, 7, 2, 8}, {2, 1, 1, 1}, {2, 3, 1, 3}}},
        {"una sola colonna", {"#", "."}, -1, {}},
    };
    for (const auto& c : casi) {
        std::vector<Segmento> s{{9, 9, 9, 9}};  // cleared first
        EstraiSegmenti(MascheraDaTesto(c.maschera), c.largMin, s);
        EXPECT_EQ(Tabella(s), c.attesi) << c.nome;
    }
}

TEST(RaggruppaSegmenti, DimensioniMinime)
{
    const struct { int righe, colonne; size_t veicoli; } casi[] = {
        {6, 6, 1},  // a 6 x 6 square is a vehicle with the defaults
        {6, 5, 0},  // runs of 5 are not recorded
        {5, 6, 0},  // 5 rows are not enough
        {7, 9, 1},
    };
    for (const auto& c : casi) {
        const Blob b = Estrai(Rettangoli(12, 14, {{2, 3, c.righe, c.colonne}}), 5, 5);
        ASSERT_EQ(b.trovati.size(), c.veicoli) << c.righe << "x" << c.colonne;
        ASSERT_EQ(b.misure.size(), c.veicoli);
        if (c.veicoli) {
            EXPECT_EQ(b.trovati[0][T::Alt], c.righe);
            EXPECT_EQ(b.trovati[0][T::Lung], c.colonne);
        }
    }
}

TEST(RaggruppaSegmenti, OrdineDeiPrimiSegmenti)
{
    // A and B side by side on the same rows, one background column apart; C lower, on the left.
    const Blob b = Estrai(Rettangoli(10, 26, {{1, 12, 6, 6}, {1, 19, 6, 6}, {3, 1, 6, 6}}), 5, 5);
    // The order follows the first run of each blob, by row and then by column, so C comes last
    // though it lies leftmost. A and B start 7 columns apart, too far to be chained together.
    ASSERT_EQ(b.trovati.size(), 3u);
    EXPECT_EQ(b.trovati[0][T::Xb], 14);  // round(14.5)
    EXPECT_EQ(b.trovati[1][T::Xb], 22);  // round(21.5)
    EXPECT_EQ(b.trovati[2][T::Xb], 4);   // round(3.5)
    EXPECT_EQ(b.trovati[0][T::Yb], 4);   // rows 1..6: round(3.5)
    EXPECT_EQ(b.trovati[2][T::Yb], 6);   // rows 3..8: round(5.5)
    for (const auto& s : b.segmenti)
        EXPECT_EQ(s.riga, -1);
}

TEST(RaggruppaSegmenti, SaltoDelBordoSinistro)
{
    // Rows 0..5 start in column 5, rows 6..11 in column 5 + salto.
    const struct { int salto; std::vector<int32_t> altezze; } casi[] = {
        {2, {12}}, {-2, {12}}, {3, {6, 6}}, {-3, {6, 6}}, {0, {12}},
    };
    for (const auto& c : casi) {
        // At a jump of 3 the two halves still share 5 columns, 8 to 12, yet they split into two
        // vehicles: the left ends alone decide.
        const Blob b = Estrai(Rettangoli(13, 24, {{0, 5, 6, 8}, {6, 5 + c.salto, 6, 8}}), 5, 5);
        std::vector<int32_t> altezze;
        for (const auto& t : b.trovati)
            altezze.push_back(t[T::Alt]);
        EXPECT_EQ(altezze, c.altezze) << "salto " << c.salto;
    }
}

TEST(RaggruppaSegmenti, BordoDestroPerdeLeRigheFinoAllUltimaColonna)
{
    // Rows 1..3 reach the last column and are not recorded; rows 4..9 make the vehicle.
    const Blob b = Estrai(Rettangoli(11, 10, {{1, 3, 3, 7}, {4, 3, 6, 6}}), 5, 5);
    ASSERT_EQ(b.trovati.size(), 1u);
    // The left edge stays in column 3 throughout, so the height would be 9 if the three upper rows
    // had been recorded.
    EXPECT_EQ(b.trovati[0][T::Alt], 6);
    EXPECT_EQ(b.trovati[0][T::Yb], 6);  // round(6.5)
}

TEST(RaggruppaSegmenti, PrimoSegmentoLiberoEUsatoUnaVolta)
{
    // A and A2 head two chains; B1 is the first match below both. A takes it, so A2 goes on
    // through B2 and C. When A's chain is too short, B1 stays free for A2 instead.
    const std::vector<Corsa> runs = {
        {0, 10, 1, 10}, {0, 12, 1, 12}, {1, 10, 1, 10}, {1, 12, 1, 12}, {2, 14, 1, 14},
    };
    // At 0 and 1, A with B1 has height 2 and centre 10; A2, B2 and C have height 3 and centre
    // round(38 / 3) = 13. At 2 the rows come back unchanged, because nothing is marked.
    const struct { int32_t altezMin; std::vector<std::array<int32_t, 2>> altezzaEX; std::vector<int32_t> righe; } casi[] = {
        {0, {{2, 10}, {3, 13}}, {-1, -1, -1, -1, -1}},
        {2, {}, {0, 0, 1, 1, 2}},  // A2 takes B1 and stops: no chain reaches 3 runs
        {1, {{2, 10}, {3, 13}}, {-1, -1, -1, -1, -1}},
    };
    std::mt19937 gen(3);
    const MatriceRGB f = FotogrammaCasuale(gen, 4, 20);
    for (const auto& c : casi) {
        std::vector<Segmento> s = DaTabella(runs);
        std::vector<RigaTrovati> trovati;
        std::vector<RigaMisure> misure;
        RaggruppaSegmenti(s, c.altezMin, f, trovati, misure);
        std::vector<std::array<int32_t, 2>> altezzaEX;
        for (const auto& t : trovati)
            altezzaEX.push_back({t[T::Alt], t[T::Xb]});
        EXPECT_EQ(altezzaEX, c.altezzaEX) << "AltezMin " << c.altezMin;
        std::vector<int32_t> righe;
        for (const auto& g : s)
            righe.push_back(g.riga);
        EXPECT_EQ(righe, c.righe) << "AltezMin " << c.altezMin;
    }
}

TEST(RaggruppaSegmenti, ArrotondamentiAlPari)
{
    // Halves go to the even neighbour: 25.5 gives 26, 3.5 gives 4 and 10.5 gives 10. In the third
    // case the midpoints 24.5 and 27 enter as 24 and 27, hence the mean 25.5.
    const struct { const char* nome; std::vector<Corsa> runs; int32_t xb, yb, lung, alt; } casi[] = {
        {"punto medio 24,5 -> 24", {{3, 20, 10, 29}}, 24, 3, 10, 1},
        {"punto medio 25,5 -> 26", {{3, 21, 10, 30}}, 26, 3, 10, 1},
        {"medie 25,5 / 3,5 / 10,5", {{3, 20, 10, 29}, {4, 22, 11, 32}}, 26, 4, 10, 2},
        {"medie 23,5 / 4,5 / 7,5", {{4, 20, 7, 26}, {5, 21, 8, 28}}, 24, 4, 8, 2},
        {"11 righe dalla colonna 20 alla 29",
         {{2, 20, 10, 29}, {3, 20, 10, 29}, {4, 20, 10, 29}, {5, 20, 10, 29}, {6, 20, 10, 29}, {7, 20, 10, 29},
          {8, 20, 10, 29}, {9, 20, 10, 29}, {10, 20, 10, 29}, {11, 20, 10, 29}, {12, 20, 10, 29}},
         24, 7, 10, 11},
    };
    std::mt19937 gen(5);
    const MatriceRGB f = FotogrammaCasuale(gen, 14, 40);
    for (const auto& c : casi) {
        std::vector<Segmento> s = DaTabella(c.runs);
        std::vector<RigaTrovati> trovati;
        std::vector<RigaMisure> misure;
        RaggruppaSegmenti(s, 0, f, trovati, misure);
        ASSERT_EQ(trovati.size(), 1u) << c.nome;
        EXPECT_EQ(trovati[0][T::Xb], c.xb) << c.nome;
        EXPECT_EQ(trovati[0][T::Yb], c.yb) << c.nome;
        EXPECT_EQ(trovati[0][T::Lung], c.lung) << c.nome;
        EXPECT_EQ(trovati[0][T::Alt], c.alt) << c.nome;
    }
}

TEST(RaggruppaSegmenti, ColoriDelFotogramma)
{
    // The 99 around the four pixels would show in the results if a column outside the runs were
    // read: it exceeds the largest red, 40, and differs from the green 7.
    MatriceRGB f(2, 4, 99);
    const int rossi[4] = {10, 20, 30, 40}, blu[4] = {0, 255, 0, 255};
    for (int i = 0; i < 4; ++i) {
        f.at(i / 2, 1 + i % 2, 0) = static_cast<uint8_t>(rossi[i]);
        f.at(i / 2, 1 + i % 2, 1) = 7;
        f.at(i / 2, 1 + i % 2, 2) = static_cast<uint8_t>(blu[i]);
    }
    std::vector<Segmento> s = DaTabella({{0, 1, 2, 2}, {1, 1, 2, 2}});
    std::vector<RigaTrovati> trovati;
    std::vector<RigaMisure> misure;
    RaggruppaSegmenti(s, 1, f, trovati, misure);
    ASSERT_EQ(trovati.size(), 1u);
    const RigaTrovati& t = trovati[0];
    EXPECT_EQ((std::array{t[T::RM], t[T::Rm], t[T::VM], t[T::Vm], t[T::BM], t[T::Bm]}),
              (std::array<int32_t, 6>{40, 10, 7, 7, 255, 0}));
    const RigaMisure& m = misure[0];
    EXPECT_EQ(m[M::gR], 25);
    EXPECT_EQ(m[M::gV], 7);
    EXPECT_EQ(m[M::gB], 127.5);
    EXPECT_EQ(m[M::Npix], 4);
    // Red deviates from 25 by -15, -5, 5 and 15, and the squares add up to 500. Blue is 127.5 away
    // from its mean four times, which makes 65025.
    EXPECT_EQ(m[M::varR], 500.0 / 3);  // sample variance: divisor n - 1
    EXPECT_EQ(m[M::varV], 0);
    EXPECT_EQ(m[M::varB], 65025.0 / 3);
}

TEST(RaggruppaSegmenti, SegmentoDallaColonnaZero)
{
    // Five pixels from column 0 make a run of recorded length 4; the colours count all five.
    MatriceRGB f(1, 10, 200);
    for (int c = 0; c < 5; ++c)
        f.at(0, c, 0) = static_cast<uint8_t>(10 * c);
    std::vector<Segmento> s;
    EstraiSegmenti(MascheraDaTesto({"#####....."}), 3, s);
    ASSERT_EQ(Tabella(s), (std::vector<Corsa>{{0, 0, 4, 4}}));
    std::vector<RigaTrovati> trovati;
    std::vector<RigaMisure> misure;
    RaggruppaSegmenti(s, 0, f, trovati, misure);
    ASSERT_EQ(misure.size(), 1u);
    EXPECT_EQ(misure[0][M::Npix], 4);
    EXPECT_EQ(trovati[0][T::Lung], 4);
    EXPECT_EQ(trovati[0][T::Xb], 2);
    // (0 + 10 + 20 + 30 + 40) / 5; dividing by the recorded length 4 would give 25.
    EXPECT_EQ(misure[0][M::gR], 20);
    EXPECT_EQ(misure[0][M::varR], 250);  // (400 + 100 + 0 + 100 + 400) / 4
}

TEST(RaggruppaSegmenti, BlobDiUnPixelHaVarianzaZero)
{
    MatriceRGB f(1, 6, 0);
    f.at(0, 3, 0) = 17;
    f.at(0, 3, 1) = 18;
    f.at(0, 3, 2) = 19;
    std::vector<Segmento> s = DaTabella({{0, 3, 1, 3}});
    std::vector<RigaTrovati> trovati;
    std::vector<RigaMisure> misure;
    RaggruppaSegmenti(s, 0, f, trovati, misure);
    ASSERT_EQ(misure.size(), 1u);
    EXPECT_EQ((std::array{misure[0][M::gR], misure[0][M::gV], misure[0][M::gB]}), (std::array{17.0, 18.0, 19.0}));
    // With one pixel both the sum of squares and the divisor n - 1 are 0; the expected result is
    // 0, not the NaN of that division.
    EXPECT_EQ((std::array{misure[0][M::varR], misure[0][M::varV], misure[0][M::varB]}), (std::array{0.0, 0.0, 0.0}));
    EXPECT_EQ(trovati[0][T::RM], 17);
    EXPECT_EQ(trovati[0][T::Rm], 17);
}

TEST(RaggruppaSegmenti, UgualeAllaVersioneOvviaSuMaschereCasuali)
{
    std::mt19937 gen(99);
    const struct { int32_t largMin, altezMin; } parametri[] = {{-1, -1}, {0, 0}, {1, 2}, {5, 5}, {3, 0}, {0, 4}};
    // The 1 x 1 mask has no second column and so no runs; in the 9 x 2 one a run can come only
    // from a lone pixel in column 0, with length 0, and so only at largMin -1.
    const struct { int H, W; double densita; int rettangoli; bool pulisci; } forme[] = {
        {1, 1, 0.5, 0, false}, {9, 2, 0.6, 0, false},  {30, 40, 0.5, 0, false}, {30, 40, 0.8, 3, false},
        {48, 64, 0.02, 8, true}, {40, 31, 0.2, 5, true}, {64, 64, 0.05, 12, false},
    };
    for (const auto& forma : forme)
        for (const auto& p : parametri)
            for (int prova = 0; prova < 3; ++prova) {
                MatriceRGB maschera = MascheraCasuale(gen, forma.H, forma.W, forma.densita, forma.rettangoli);
                if (forma.pulisci) {
                    MatriceRGB lavoro(forma.H, forma.W, 255);
                    // Cleaning comes before either version runs, so both work on the same mask.
                    PulisciMaschera(maschera, lavoro);
                }
                const MatriceRGB f = FotogrammaCasuale(gen, forma.H, forma.W);
                Blob atteso, ottenuto;
                EstraiOracolo(maschera, p.largMin, atteso.segmenti);
                EstraiSegmenti(maschera, p.largMin, ottenuto.segmenti);
                ASSERT_EQ(Tabella(ottenuto.segmenti), Tabella(atteso.segmenti));
                RaggruppaOracolo(atteso.segmenti, p.altezMin, f, atteso.trovati, atteso.misure);
                RaggruppaSegmenti(ottenuto.segmenti, p.altezMin, f, ottenuto.trovati, ottenuto.misure);
                const std::string caso = std::to_string(forma.H) + "x" + std::to_string(forma.W) + " LargMin " +
                                         std::to_string(p.largMin) + " AltezMin " + std::to_string(p.altezMin);
                // Compared a second time for the marks: the same runs must have had their row set
                // to -1.
                ASSERT_EQ(Tabella(ottenuto.segmenti), Tabella(atteso.segmenti)) << caso;
                ASSERT_EQ(ottenuto.trovati, atteso.trovati) << caso;
                // Exact equality of doubles: the library has to add the squares in an order that
                // rounds like the oracle's.
                ASSERT_EQ(ottenuto.misure, atteso.misure) << caso;
            }
}

TEST(ConvertiInMillimetri, FotogrammiRaddrizzati)
{
    // The blob of 11 rows from column 20 to 29 centred on row 7, frame height 40, 50 mm/px.
    std::vector<RigaTrovati> trovati{{24, 7, 10, 11, 1, 2, 3, 4, 5, 6}};
    RigaMisure riga{};
    riga[M::Num] = 8;
    riga[M::gR] = 33;
    std::vector<RigaMisure> misure{riga};
    // With the flag true the figures come from the scale: 24 x 50, 10 x 50 and 11 x 50. The
    // measures already have a row for the blob, which is filled in place.
    ConvertiInMillimetri(trovati, misure, Coefficienti{}, 40, true, 50);
    EXPECT_EQ(misure[0][M::Xr], 1200);
    EXPECT_EQ(misure[0][M::Yr], 1650);  // (40 - 7) x 50: real Y grows upward
    EXPECT_EQ(misure[0][M::Lung], 500);
    EXPECT_EQ(misure[0][M::Alt], 550);
    EXPECT_EQ(misure[0][M::Num], -1);
    EXPECT_EQ(misure[0][M::gR], 33);  // colours untouched
}

TEST(ConvertiInMillimetri, TrasformazioneAffineMetaTroncate)
{
    // X = 2x + 100, Y = 3y - 50 with y counted upward from the bottom edge (H = 40).
    const Coefficienti a{2, 0, 100, 0, 3, -50, 0, 0};
    // First case: y upward is 40 - 15 = 25, so X = 2 x 24 + 100 = 148 and Y = 3 x 25 - 50 = 25.
    // The width is X at 29 minus X at 19, so 20; the height is Y at 28 minus Y at 22, so 18. A
    // side of 1 pixel has half 0, hence size 0.
    const struct { int32_t x, y, w, h; double X, Y, lung, alt; } casi[] = {
        {24, 15, 10, 6, 148, 25, 20, 18},
        {24, 15, 11, 7, 148, 25, 20, 18},  // 11 / 2 and 7 / 2 truncate to 5 and 3
        {0, 40, 1, 1, 100, -50, 0, 0},
    };
    for (const auto& c : casi) {
        std::vector<RigaTrovati> trovati{{c.x, c.y, c.w, c.h, 0, 0, 0, 0, 0, 0}};
        std::vector<RigaMisure> misure(1);
        ConvertiInMillimetri(trovati, misure, a, 40, false, 0);
        EXPECT_EQ(misure[0][M::Xr], c.X) << c.w << "x" << c.h;
        EXPECT_EQ(misure[0][M::Yr], c.Y);
        EXPECT_EQ(misure[0][M::Lung], c.lung) << c.w << "x" << c.h;
        EXPECT_EQ(misure[0][M::Alt], c.alt) << c.w << "x" << c.h;
        EXPECT_EQ(misure[0][M::Num], -1);
    }
}

TEST(ConvertiInMillimetri, TrasformazioneProiettivaAttraversoIlCentro)
{
    const Coefficienti a{12.5, -1.5, 300, 0.75, 20, -900, 0.0004, -0.0011};
    auto XY = [&](double x, double y) {
        // The divisor changes across the picture, about 0.952 at the first blob's centre and 0.991
        // at the second's, so no single scale gives the sizes; both ends have to be transformed.
        const double d = a[6] * x + a[7] * y + 1;
        return std::array{(a[0] * x + a[1] * y + a[2]) / d, (a[3] * x + a[4] * y + a[5]) / d};
    };
    const int H = 360;
    std::vector<RigaTrovati> trovati{{320, 200, 41, 23, 0, 0, 0, 0, 0, 0}, {5, 350, 8, 9, 0, 0, 0, 0, 0, 0}};
    std::vector<RigaMisure> misure(2);
    ConvertiInMillimetri(trovati, misure, a, H, false, 0);
    for (size_t i = 0; i < 2; ++i) {
        const double x = trovati[i][T::Xb], su = H - trovati[i][T::Yb];
        const int mw = trovati[i][T::Lung] / 2, mh = trovati[i][T::Alt] / 2;
        EXPECT_DOUBLE_EQ(misure[i][M::Xr], XY(x, su)[0]);
        EXPECT_DOUBLE_EQ(misure[i][M::Yr], XY(x, su)[1]);
        // The width is taken along the row through the centre, the height along the column through
        // it.
        EXPECT_DOUBLE_EQ(misure[i][M::Lung], XY(x + mw, su)[0] - XY(x - mw, su)[0]);
        EXPECT_DOUBLE_EQ(misure[i][M::Alt], XY(x, su + mh)[1] - XY(x, su - mh)[1]);
        EXPECT_EQ(misure[i][M::Num], -1);
    }
}
