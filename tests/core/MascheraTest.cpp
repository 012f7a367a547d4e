/*
 * Pins down the byte version of the mask steps: background difference, threshold, single 3x3
 * passes and the six-pass clean-up. Small hand-worked cases fix the exact values and shapes, with
 * masks drawn and read back as text. PulisciOracolo then repeats the clean-up pixel by pixel, and
 * on random masks PulisciMaschera has to match it in both the mask and the work matrix. In a mask
 * 0 is foreground and 255 background, with the same value on the three channels.
 */
#include "MaschereDiProva.h"

#include "tracking/Maschera.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Righe = std::vector<std::string>;

MatriceRGB Pixel(uint8_t r, uint8_t g, uint8_t b)
{
    MatriceRGB m(1, 1);
    m.at(0, 0, 0) = r;
    m.at(0, 0, 1) = g;
    m.at(0, 0, 2) = b;
    return m;
}

// The six passes written the obvious way, pixel by pixel through at().
void PassoOracolo(const MatriceRGB& letta, MatriceRGB& scritta, bool erosione)
{
    // The outer rows and columns are skipped because they lack some of the nine neighbours. They
    // are read but not written, so scritta keeps whatever border it had, and a matrix under 3
    // pixels in either direction is left untouched.
    for (int r = 1; r < letta.altezza() - 1; ++r)
        for (int c = 1; c < letta.larghezza() - 1; ++c) {
            int conta = 0;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc)
                    conta += letta.at(r + dr, c + dc, 0) == 0;
            // conta includes the pixel itself. At the corner of a 3x3 square it is 4: not enough
            // to survive erosion, more than enough for dilation.
            const bool primoPiano = erosione ? conta == 9 : conta >= 1;
            for (int k = 0; k < 3; ++k)
                scritta.at(r, c, k) = primoPiano ? 0 : 255;
        }
}

void PulisciOracolo(MatriceRGB& d, MatriceRGB& l)
{
    // The matrices swap roles at each pass, and after six the result is in d. The side of a 3x3
    // square goes 1, 3, 5, 3, 5, 7. The first two passes drop what holds no 3x3 block, the next
    // two close narrow gaps, and the last two grow what is left by 2 pixels on each side, short of
    // the border.
    PassoOracolo(d, l, true);
    PassoOracolo(l, d, false);
    PassoOracolo(d, l, false);
    PassoOracolo(l, d, true);
    PassoOracolo(d, l, false);
    PassoOracolo(l, d, false);
}

Righe Pulita(const Righe& maschera)
{
    MatriceRGB d = MascheraDaTesto(maschera);
    // The work matrix must have the mask's size and a background border, because the passes that
    // read it also read a border that none of them writes.
    MatriceRGB l(d.altezza(), d.larghezza(), 255);
    PulisciMaschera(d, l);
    return TestoDaMaschera(d);
}

}  // namespace

TEST(SottraiSfondo, DifferenzaNegativaContaUnoInMeno)
{
    // A rise of n is stored as 255 - n, a drop of n as 255 - (n - 1). A drop of 1 therefore looks
    // the same as no change, and the results stay within a byte.
    const struct { uint8_t fotogramma, sfondo, atteso; } casi[] = {
        {100, 100, 255},  // unchanged
        {101, 100, 254},  // +1
        {99, 100, 255},   // -1 counts 0
        {90, 100, 246},   // -10 counts 9
        {255, 0, 0},      // +255
        {0, 255, 1},      // -255 counts 254
    };
    for (const auto& c : casi) {
        MatriceRGB d;
        SottraiSfondo(Pixel(c.fotogramma, 0, 7), Pixel(c.sfondo, 0, 7), d);
        ASSERT_EQ(d.altezza(), 1);
        EXPECT_EQ(d.at(0, 0, 0), c.atteso) << int(c.fotogramma) << " - " << int(c.sfondo);
        EXPECT_EQ(d.at(0, 0, 1), 255);
        EXPECT_EQ(d.at(0, 0, 2), 255);
    }
}

TEST(SottraiSfondo, OgniCanaleNelSuoCanale)
{
    // d already has the right size and is full of 9s, so a value left unwritten would show. Pixel
    // (1, 2) is the last one, where a wrong row or channel step is visible.
    MatriceRGB f(2, 3), s(2, 3, 128), d(2, 3, 9);
    f.at(1, 2, 0) = 138;  // +10 -> 245
    f.at(1, 2, 1) = 128;  // 0 -> 255
    f.at(1, 2, 2) = 118;  // -10 -> 246
    SottraiSfondo(f, s, d);
    EXPECT_EQ(d.at(1, 2, 0), 245);
    EXPECT_EQ(d.at(1, 2, 1), 255);
    EXPECT_EQ(d.at(1, 2, 2), 246);
    EXPECT_EQ(d.at(0, 0, 0), 128);  // 0 - 128: -128 counts 127
}

TEST(ApplicaSoglia, BordiDellaSoglia)
{
    const int base = 100;
    // A pixel is foreground when at least one channel is stored strictly below the threshold. With
    // 180, +75 gives 180 and stays background, +76 gives 179 and passes. Drops need one level
    // more: -76 also gives 180, and -77 gives 179.
    const struct { int canale, delta, soglia; bool primoPiano; } casi[] = {
        {0, +75, 180, false}, {0, +76, 180, true},  {0, -76, 180, false}, {0, -77, 180, true},
        {1, +76, 180, true},  {2, -77, 180, true},  {2, -76, 180, false},
        {0, 0, 1, false},     {0, 0, 255, false},   // unchanged pixel: 255 is never below 255
        {0, 0, 256, true},    // S >= 256: everything foreground
        {0, +155, 0, false},  {0, -100, -5, false},  // S <= 0: everything background
    };
    for (const auto& c : casi) {
        MatriceRGB f = Pixel(base, base, base);
        f.at(0, 0, c.canale) = static_cast<uint8_t>(base + c.delta);
        MatriceRGB d;
        SottraiSfondo(f, Pixel(base, base, base), d);
        ApplicaSoglia(d, c.soglia);
        const uint8_t atteso = c.primoPiano ? 0 : 255;
        EXPECT_EQ(d.at(0, 0, 0), atteso) << "canale " << c.canale << " delta " << c.delta << " S " << c.soglia;
        EXPECT_EQ(d.at(0, 0, 1), atteso);
        EXPECT_EQ(d.at(0, 0, 2), atteso);
    }
}

TEST(ApplicaSoglia, FotogrammaUgualeAlloSfondoESempreSfondo)
{
    std::mt19937 gen(7);
    const MatriceRGB f = FotogrammaCasuale(gen, 6, 9);
    // Equal frames give 255 everywhere, which is not below any threshold up to 255; 256 would turn
    // everything to foreground, so the loop stops before it.
    for (int s = 1; s <= 255; ++s) {
        MatriceRGB d;
        SottraiSfondo(f, f, d);
        ApplicaSoglia(d, s);
        ASSERT_EQ(d, MatriceRGB(6, 9, 255)) << "S " << s;
    }
}

TEST(Passi3x3, ErosioneEDilatazione)
{
    // In a 5x5 mask the writable interior is 3x3, so the dilated square cannot show its growth to
    // 5x5. In the second case the corner pixels are read as neighbours of (1, 1) and (3, 3) but
    // come out as background, since the output border keeps its initial 255.
    const struct { const char* nome; Righe letta, erosa, dilatata; } casi[] = {
        {"quadrato 3x3",
         {".....", ".###.", ".###.", ".###.", "....."},
         {".....", ".....", "..#..", ".....", "....."},
         {".....", ".###.", ".###.", ".###.", "....."}},
        {"il bordo letto conta",
         {"#....", ".....", ".....", ".....", "....#"},
         {".....", ".....", ".....", ".....", "....."},
         {".....", ".#...", ".....", "...#.", "....."}},
        {"tutto primo piano",
         {"####", "####", "####", "####"},
         {"....", ".##.", ".##.", "...."},
         {"....", ".##.", ".##.", "...."}},
        {"troppo piccola per avere un interno", {"##", "##"}, {"..", ".."}, {"..", ".."}},
    };
    for (const auto& c : casi) {
        const MatriceRGB letta = MascheraDaTesto(c.letta);
        MatriceRGB erosa(letta.altezza(), letta.larghezza(), 255), dilatata = erosa;
        Erodi(letta, erosa);
        Dilata(letta, dilatata);
        EXPECT_EQ(TestoDaMaschera(erosa), c.erosa) << c.nome;
        EXPECT_EQ(TestoDaMaschera(dilatata), c.dilatata) << c.nome;
    }
}

TEST(Passi3x3, ContaSoloIlCanaleZeroEScriveITreCanali)
{
    MatriceRGB letta(3, 3, 255);
    letta.at(0, 0, 1) = 0;  // green and blue at 0 do not make a pixel foreground
    letta.at(0, 0, 2) = 0;
    MatriceRGB scritta(3, 3, 255);
    Dilata(letta, scritta);
    EXPECT_EQ(scritta, MatriceRGB(3, 3, 255));
    // (2, 2) touches the one interior pixel diagonally, so a single neighbour must flip it from
    // 255 to 0 on the three channels.
    letta.at(2, 2, 0) = 0;
    Dilata(letta, scritta);
    EXPECT_EQ(scritta.at(1, 1, 0), 0);
    EXPECT_EQ(scritta.at(1, 1, 1), 0);
    EXPECT_EQ(scritta.at(1, 1, 2), 0);
}

TEST(PulisciMaschera, CasiNoti)
{
    // In the first case no shape contains a 3x3 block, so pass 1 erases them. In the third the 5x5
    // squares shrink to 3x3, return to 5x5, and in pass 3 reach 7x7 and meet over the empty
    // column; the erosion of pass 4 does not reopen it, and two more dilations fill the interior.
    const struct { const char* nome; Righe maschera, attesa; } casi[] = {
        {"pixel isolato e linee spesse uno e due spariscono",
         {"..........", ".#........", "..........", "...######.", "..........", "..#...##..",
          "..#...##..", "..#...##..", "......##..", ".........."},
         {"..........", "..........", "..........", "..........", "..........", "..........",
          "..........", "..........", "..........", ".........."}},
        {"quadrato 3x3 diventa 7x7",
         {".........", ".........", ".........", "...###...", "...###...", "...###...", ".........",
          ".........", "........."},
         {".........", ".#######.", ".#######.", ".#######.", ".#######.", ".#######.", ".#######.",
          ".#######.", "........."}},
        {"una colonna vuota tra due quadrati si chiude",
         {".................", ".................", ".................", "...#####.#####...",
          "...#####.#####...", "...#####.#####...", "...#####.#####...", "...#####.#####...",
          ".................", ".................", "................."},
         {".................", ".###############.", ".###############.", ".###############.",
          ".###############.", ".###############.", ".###############.", ".###############.",
          ".###############.", ".###############.", "................."}},
        // The border of the mask keeps its thresholded values; the work matrix's border is
        // background, so the erosion of pass 4 cuts the interior next to it.
        {"primo piano sul bordo",
         {"###.......", "###.......", "###.......", "###.......", "###.......", "###.......",
          "###.......", "###.......", "###.......", "###......."},
         {"###.......", "#####.....", "#####.....", "#####.....", "#####.....", "#####.....",
          "#####.....", "#####.....", "#####.....", "###......."}},
    };
    for (const auto& c : casi)
        EXPECT_EQ(Pulita(c.maschera), c.attesa) << c.nome;
}

TEST(PulisciMaschera, BucoDiUnPixelRiempito)
{
    // Pass 1 widens the hole to 3x3, pass 2 brings it back to one pixel and pass 3 covers it. The
    // square, rows and columns 5 to 15, ends 2 pixels larger on each side, 3 to 17.
    Righe maschera(21, std::string(21, '.'));
    for (int r = 5; r <= 15; ++r)
        for (int c = 5; c <= 15; ++c)
            maschera[r][c] = '#';
    maschera[10][10] = '.';
    Righe attesa(21, std::string(21, '.'));
    for (int r = 3; r <= 17; ++r)
        for (int c = 3; c <= 17; ++c)
            attesa[r][c] = '#';
    EXPECT_EQ(Pulita(maschera), attesa);
}

TEST(PulisciMaschera, BordiMaiScrittiNellaMatriceDiLavoro)
{
    std::mt19937 gen(11);
    MatriceRGB d = MascheraCasuale(gen, 9, 12, 0.6, 2);
    const MatriceRGB prima = d;
    MatriceRGB l(9, 12, 255);
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 12; ++c)
            if (r == 0 || r == 8 || c == 0 || c == 11)
                l.at(r, c, 0) = l.at(r, c, 1) = l.at(r, c, 2) = 7;  // counts as background
    MatriceRGB lOracolo = l, dOracolo = d;
    PulisciMaschera(d, l);
    PulisciOracolo(dOracolo, lOracolo);
    EXPECT_EQ(d, dOracolo);
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 12; ++c)
            if (r == 0 || r == 8 || c == 0 || c == 11)
                for (int k = 0; k < 3; ++k) {
                    EXPECT_EQ(l.at(r, c, k), 7) << r << "," << c;
                    EXPECT_EQ(d.at(r, c, k), prima.at(r, c, k)) << r << "," << c;
                }
}

TEST(PulisciMaschera, UgualeAllaVersioneOvviaSuMaschereCasuali)
{
    std::mt19937 gen(2024);
    const struct { int H, W; double densita; int rettangoli; } forme[] = {
        {1, 1, 0.5, 0}, {2, 7, 0.5, 1}, {3, 3, 0.9, 0}, {17, 23, 0.3, 3}, {40, 64, 0.05, 6},
        {31, 65, 0.7, 2}, {64, 33, 0.5, 4},
    };
    for (const auto& f : forme)
        for (int prova = 0; prova < 5; ++prova) {
            MatriceRGB d = MascheraCasuale(gen, f.H, f.W, f.densita, f.rettangoli);
            MatriceRGB l(f.H, f.W, 255);
            MatriceRGB dOracolo = d, lOracolo = l;
            PulisciMaschera(d, l);
            PulisciOracolo(dOracolo, lOracolo);
            ASSERT_EQ(d, dOracolo) << f.H << "x" << f.W << " prova " << prova;
            // Comparing l as well requires the work matrix to hold what pass 5 left in it, not
            // just the right final mask.
            ASSERT_EQ(l, lOracolo) << f.H << "x" << f.W << " prova " << prova;
        }
}
