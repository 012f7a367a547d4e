/*
 * Checks that grouping mask pixels by contact gives the same tables as a slow rendering of the
 * same rule. Raggruppa takes a mask through compaction, run extraction and RaggruppaPerContatto,
 * while RaggruppaLento reaches its tables by a flood fill over single pixels. The random test
 * compares the two in full; the remaining tests hold the joining distance, the order of the
 * groups, the size limits and the reading of the distance from text against values worked out by
 * hand.
 */
#include "MaschereDiProva.h"
#include "MessaggioDi.h"

#include "base/TestoNumeri.h"
#include "tracking/EstrazioneVeicoli.h"
#include "tracking/GruppiContatto.h"
#include "tracking/MascheraCompatta.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

namespace {

using T = ColVeicoliTrovati;
using M = ColVeicoliMisure;

// Row i of trovati and row i of misure describe the same group, so the two must grow together and
// in the same order.
struct Tabelle {
    std::vector<RigaTrovati> trovati;
    std::vector<RigaMisure> misure;
};

Tabelle Raggruppa(const MatriceRGB& maschera, const MatriceRGB& fotogramma, int32_t distanza, int32_t largMin = 0,
                  int32_t altezMin = 0)
{
    // The compact mask, the runs and the work area are built anew on each call, so no result can
    // depend on an earlier grouping.
    MascheraCompatta bit;
    CompattaMaschera(maschera, bit);
    std::vector<Segmento> segmenti;
    EstraiSegmentiCompatta(bit, 0, segmenti);
    LavoroContatto lavoro;
    Tabelle t;
    RaggruppaPerContatto(segmenti, maschera.altezza(), distanza, largMin, altezMin, fotogramma, lavoro, t.trovati,
                         t.misure);
    return t;
}

// The rule as it reads, pixel by pixel: groups of foreground pixels reaching each other within
// distanza + 1 rows and columns, numbered by their first pixel in reading order; each row of a
// group from its first to its last pixel counts as one run of a chain. As for chains, a run
// reaching the last column is left out, and so is a single pixel in column 0 (its run is
// recorded one pixel short).
Tabelle RaggruppaLento(const MatriceRGB& maschera, const MatriceRGB& f, int32_t distanza, int32_t largMin,
                       int32_t altezMin)
{
    // A gap of distanza empty pixels puts the next pixel distanza + 1 columns away. With distanza
    // 0, p is 1 and the eight neighbours join; with distanza 1, columns 2 and 4 join across the
    // empty column 3.
    const int H = maschera.altezza(), W = maschera.larghezza(), p = distanza + 1;
    std::vector<char> tenuto(size_t(H) * W, 0);
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            if (maschera.at(r, c, 0) != ValorePrimoPiano)
                continue;
            int fine = c;
            while (fine + 1 < W && maschera.at(r, fine + 1, 0) == ValorePrimoPiano)
                ++fine;
            // Runs are kept or dropped whole, before any grouping. With W = 8 a run over columns 6
            // and 7 has fine = 7 and goes, while one over columns 5 and 6 stays.
            if (fine < W - 1 && !(c == 0 && fine == 0))
                for (int k = c; k <= fine; ++k)
                    tenuto[size_t(r) * W + k] = 1;
            // The loop's own ++c then steps past the run, so its remaining pixels are not taken
            // for a shorter run.
            c = fine;
        }
    // Reads tenuto and not the mask, so a dropped run cannot act as a bridge between two groups.
    auto primo = [&](int r, int c) { return tenuto[size_t(r) * W + c] != 0; };
    std::vector<int> gruppo(size_t(H) * W, -1);
    int gruppi = 0;
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            if (!primo(r, c) || gruppo[size_t(r) * W + c] >= 0)
                continue;
            std::deque<std::pair<int, int>> coda{{r, c}};
            // Pixels get their number when they enter the queue, not when they leave it; one
            // within reach of several others is therefore queued once.
            gruppo[size_t(r) * W + c] = gruppi;
            while (!coda.empty()) {
                const auto [y, x] = coda.front();
                coda.pop_front();
                for (int yy = std::max(0, y - p); yy <= std::min(H - 1, y + p); ++yy)
                    for (int xx = std::max(0, x - p); xx <= std::min(W - 1, x + p); ++xx)
                        if (primo(yy, xx) && gruppo[size_t(yy) * W + xx] < 0) {
                            gruppo[size_t(yy) * W + xx] = gruppi;
                            coda.push_back({yy, xx});
                        }
            }
            ++gruppi;
        }
    Tabelle t;
    for (int g = 0; g < gruppi; ++g) {
        int64_t righe = 0, sommaX = 0, sommaY = 0, sommaL = 0, pixel = 0;
        double R = 0, V = 0, B = 0;
        // The minimums start above the byte range, so the first pixel replaces them; a maximum of
        // 0 is already right for a channel that is zero throughout.
        int32_t RM = 0, Rm = 1000, VM = 0, Vm = 1000, BM = 0, Bm = 1000;
        for (int r = 0; r < H; ++r) {
            // inizio stays -1 on rows the group does not touch. Holes between inizio and fine
            // count in the row's length but not in pixel or the colours: pixels at columns 2 and 7
            // alone add 6 to sommaL and 2 to pixel.
            int inizio = -1, fine = -1;
            for (int c = 0; c < W; ++c)
                if (gruppo[size_t(r) * W + c] == g) {
                    if (inizio < 0)
                        inizio = c;
                    fine = c;
                    ++pixel;
                    R += f.at(r, c, 0);
                    V += f.at(r, c, 1);
                    B += f.at(r, c, 2);
                    RM = std::max<int32_t>(RM, f.at(r, c, 0));
                    Rm = std::min<int32_t>(Rm, f.at(r, c, 0));
                    VM = std::max<int32_t>(VM, f.at(r, c, 1));
                    Vm = std::min<int32_t>(Vm, f.at(r, c, 1));
                    BM = std::max<int32_t>(BM, f.at(r, c, 2));
                    Bm = std::min<int32_t>(Bm, f.at(r, c, 2));
                }
            if (inizio < 0)
                continue;
            ++righe;
            sommaX += int64_t(ArrotondaPari((inizio + fine) * 0.5));
            sommaY += r;
            sommaL += fine - inizio + 1;
        }
        // righe is at least 1 here, because a group exists only from a kept pixel.
        const auto larghezza = int32_t(ArrotondaPari(double(sommaL) / double(righe)));
        // A group exactly as wide or as tall as the minimum is dropped too. Minimums of 0 filter
        // nothing, since both measures are at least 1.
        if (larghezza <= largMin || righe <= altezMin)
            continue;
        R /= double(pixel);
        V /= double(pixel);
        B /= double(pixel);
        // The variances need the finished means, hence a second pass. They divide by pixel - 1:
        // values 10 and 14 have mean 12 and variance (4 + 4) / 1 = 8. A single pixel gets 0 in
        // place of 0 / 0.
        double vR = 0, vV = 0, vB = 0;
        for (int r = 0; r < H; ++r)
            for (int c = 0; c < W; ++c)
                if (gruppo[size_t(r) * W + c] == g) {
                    vR += (f.at(r, c, 0) - R) * (f.at(r, c, 0) - R);
                    vV += (f.at(r, c, 1) - V) * (f.at(r, c, 1) - V);
                    vB += (f.at(r, c, 2) - B) * (f.at(r, c, 2) - B);
                }
        RigaTrovati& tr = t.trovati.emplace_back();
        RigaMisure& m = t.misure.emplace_back();
        tr[T::Xb] = int32_t(ArrotondaPari(double(sommaX) / double(righe)));
        tr[T::Yb] = int32_t(ArrotondaPari(double(sommaY) / double(righe)));
        tr[T::Lung] = larghezza;
        tr[T::Alt] = int32_t(righe);
        tr[T::RM] = RM, tr[T::Rm] = Rm, tr[T::VM] = VM, tr[T::Vm] = Vm, tr[T::BM] = BM, tr[T::Bm] = Bm;
        m[M::gR] = R, m[M::gV] = V, m[M::gB] = B;
        m[M::Npix] = double(pixel);
        m[M::varR] = pixel > 1 ? vR / double(pixel - 1) : 0.0;
        m[M::varV] = pixel > 1 ? vV / double(pixel - 1) : 0.0;
        m[M::varB] = pixel > 1 ? vB / double(pixel - 1) : 0.0;
    }
    return t;
}

std::vector<std::vector<int32_t>> Riquadri(const Tabelle& t)
{
    std::vector<std::vector<int32_t>> v;
    for (const RigaTrovati& r : t.trovati)
        v.push_back({r[T::Xb], r[T::Yb], r[T::Lung], r[T::Alt]});
    return v;
}

TEST(GruppiContatto, ComeIlRaggruppamentoPixelPerPixelSuMaschereCasuali)
{
    // The fixed seed makes a failing prova come back on the next run.
    std::mt19937 gen(22);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int prova = 0; prova < 24; ++prova) {
        const int H = 6 + prova % 5 * 7, W = 5 + prova * 7 % 70;
        const MatriceRGB m = MascheraCasuale(gen, H, W, prova % 3 == 0 ? 0.5 : 0.1, 4);
        MatriceRGB f(H, W);
        for (size_t i = 0; i < f.size(); ++i)
            f.data()[i] = uint8_t(byte(gen));
        // The distance cycles through 0 to 3 while the size limits apply on different rounds:
        // width alone at prova 5, height alone at prova 7, both at prova 0.
        const int32_t distanza = prova % 4, largMin = prova % 5 == 0 ? 3 : 0, altezMin = prova % 7 == 0 ? 2 : 0;
        const Tabelle veloce = Raggruppa(m, f, distanza, largMin, altezMin);
        const Tabelle lento = RaggruppaLento(m, f, distanza, largMin, altezMin);
        EXPECT_EQ(veloce.trovati, lento.trovati) << "prova " << prova;
        // Means and variances are compared without a tolerance, so both ways must arrive at the
        // very same values.
        EXPECT_EQ(veloce.misure, lento.misure) << "prova " << prova;
    }
}

TEST(GruppiContatto, DistanzaDiUnione)
{
    // Only the number of groups is checked, so a frame of one colour will do; its 6 rows and 12
    // columns cover the largest mask.
    const MatriceRGB f(6, 12, 9);
    const struct { const char* caso; std::vector<std::string> maschera; int32_t distanza; size_t gruppi; } casi[] = {
        {"diagonal pixels touch", {"##......", "..##....", "....##.."}, 0, 1},
        {"one pixel between: apart at 0", {"###.###."}, 0, 2},
        {"one pixel between: joined at 1", {"###.###."}, 1, 1},
        {"two pixels between: apart at 1", {"##..##.."}, 1, 2},
        {"two pixels between: joined at 2", {"##..##.."}, 2, 1},
        {"an empty row between: apart at 0", {"###.....", "........", "###....."}, 0, 2},
        {"an empty row between: joined at 1", {"###.....", "........", "###....."}, 1, 1},
        {"diagonal gap of one: joined at 1", {"##......", "........", "...##..."}, 1, 1},
        {"first column counts", {"##......#."}, 6, 1},
        {"first column counts, too far", {"##......#."}, 5, 2},
        {"a run reaching the last column is left out", {"......##", "###...##"}, 5, 1},
        {"so is a single pixel in column 0", {"#....###."}, 3, 1},
        {"two pixels from column 0 stay", {"##...###."}, 2, 2},
    };
    // In "##......#." the facing pixels are at columns 1 and 8, 7 apart: distance 6 reaches them,
    // distance 5 stops at 6. In "#....###." a kept column 0 would show as a second group, being 5
    // columns from the next run with a reach of 4.
    for (const auto& c : casi)
        EXPECT_EQ(Raggruppa(MascheraDaTesto(c.maschera), f, c.distanza).trovati.size(), c.gruppi) << c.caso;
}

TEST(GruppiContatto, MisuraComeUnaCatenaEOrdinePerPrimoSegmento)
{
    // A ring with a hole joins as one and measures as the chain of its rows' extents would:
    // rows of 2, 4, 6, 4 and 2 pixels, all with their middle at 4.5 (4, halves to even).
    const MatriceRGB m = MascheraDaTesto({
        "....##.....",
        "...####..#.",
        "..#....#.#.",
        "...####..#.",
        "....##.....",
    });
    // At distance 0 the ring's column 7 and the bar's column 9 are 2 apart and stay separate. The
    // ring comes first because it starts in row 0, the bar in row 1.
    const Tabelle t = Raggruppa(m, MatriceRGB(5, 11, 50), 0);
    EXPECT_EQ(Riquadri(t), (std::vector<std::vector<int32_t>>{
                               {4, 2, 4, 5},  // width 18 / 5 = 3.6
                               {9, 2, 1, 3},
                           }));
    // The minimum width and height apply to the measured row length and row count.
    EXPECT_EQ(Raggruppa(m, MatriceRGB(5, 11, 50), 0, 1, 0).trovati.size(), 1u);
    // The bar has exactly 3 rows and is dropped; the ring has 5 and stays.
    EXPECT_EQ(Raggruppa(m, MatriceRGB(5, 11, 50), 0, 0, 3).trovati.size(), 1u);
    // The ring's 3.6 was rounded to 4 before the comparison, so a minimum of 4 drops it as well.
    EXPECT_EQ(Raggruppa(m, MatriceRGB(5, 11, 50), 0, 4, 0).trovati.size(), 0u);
}

TEST(GruppiContatto, DistanzaDelTestoFraZeroECento)
{
    // Both ends of the range are accepted; the first values outside it are refused with the value
    // in the message.
    EXPECT_EQ(LeggiDistanzaUnione("0"), 0);
    EXPECT_EQ(LeggiDistanzaUnione("100"), 100);
    EXPECT_EQ(MessaggioDi([] { LeggiDistanzaUnione("-1"); }), "La distanza di unione deve essere fra 0 e 100 pixel, non -1");
    EXPECT_EQ(MessaggioDi([] { LeggiDistanzaUnione("101"); }), "La distanza di unione deve essere fra 0 e 100 pixel, non 101");
    EXPECT_NE(MessaggioDi([] { LeggiDistanzaUnione("due"); }).find("\"due\""), std::string::npos);
}

}  // namespace
