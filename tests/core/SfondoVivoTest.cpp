#include "tracking/SfondoVivo.h"

#include "tracking/PrimoPiano.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One block of road: whatever a row of cases holds, the block's median has not drifted.
constexpr int W = 16, H = 8;

void Colora(MatriceRGB& m, int r, int c, uint8_t v)
{
    m.at(r, c, 0) = v;
    m.at(r, c, 1) = 50;
    m.at(r, c, 2) = 50;
}

}  // namespace

// A pixel per case along row 0: what a check takes from the frame and what it leaves.
TEST(SfondoVivo, DiventaStradaIlFantasmaFermoOLaSogliaGonfiataNonIlVeicoloFermo)
{
    struct Caso {
        const char* nome;
        uint8_t sfondo, soglia, riferimento, fotogramma;
        bool preso;
        uint8_t sogliaDopo;
    };
    const Caso casi[] = {
        {"strada come lo sfondo", 100, 25, 100, 101, false, 25},
        {"un veicolo fermo fuori dai riquadri", 180, 30, 100, 100, false, 30},
        {"fantasma fermo", 180, 30, 100, 100, true, 25},
        {"fantasma fermo entro la tolleranza", 180, 40, 100, 100 + ToleranzaFermo, true, 36},
        {"fantasma in moto", 180, 30, 100, 100 + ToleranzaFermo + 1, false, 30},
        {"soglia gonfiata, sfondo giusto", 100, 237, 100, 102, true, 25},
        {"soglia appena sotto il gonfiato", 100, 2 * SogliaMinimaPixel, 100, 100, false, 2 * SogliaMinimaPixel},
        {"fantasma scostato di meta' soglia minima", 100 + SogliaMinimaPixel / 2, 30, 100, 100, false, 30},
        {"fantasma sotto un veicolo", 180, 30, 100, 100, false, 30},
    };
    constexpr int n = int(std::size(casi));
    MatriceRGB sfondo(H, W), riferimento(H, W), fotogramma(H, W);
    std::vector<uint8_t> soglie(size_t(H) * W, 30);
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            const bool caso = r == 0 && c < n;
            Colora(sfondo, r, c, caso ? casi[c].sfondo : 100);
            Colora(riferimento, r, c, caso ? casi[c].riferimento : 100);
            Colora(fotogramma, r, c, caso ? casi[c].fotogramma : 100);
            if (caso)
                soglie[size_t(c)] = casi[c].soglia;
        }
    SfondoVivo vivo;
    AvviaSfondoVivo(sfondo, soglie, vivo);

    // The first check has nothing to compare with: it only keeps the frame.
    std::vector<PixelRiappreso> prima;
    RiapprendiSfondo(riferimento, 5, {}, {}, vivo, prima);
    EXPECT_TRUE(prima.empty());
    EXPECT_EQ(vivo.Sfondo, sfondo);
    EXPECT_EQ(vivo.FotogrammaRiferimento, 5);

    // Ghosts over columns 2 to 4 and 7 to 8; a vehicle's box over column 8 wins.
    RiapprendiSfondo(fotogramma, 10, {{8, -3, 12, 0}}, {{2, 0, 4, 0}, {7, 0, 8, 0}}, vivo, prima);
    EXPECT_EQ(vivo.FotogrammaRiferimento, 10);
    EXPECT_EQ(vivo.Riferimento, fotogramma);
    size_t presi = 0;
    for (int c = 0; c < n; ++c) {
        SCOPED_TRACE(casi[c].nome);
        EXPECT_EQ(vivo.Sfondo.at(0, c, 0), casi[c].preso ? casi[c].fotogramma : casi[c].sfondo);
        EXPECT_EQ(vivo.Soglie[size_t(c)], casi[c].sogliaDopo);
        presi += casi[c].preso;
    }
    ASSERT_EQ(prima.size(), presi);

    // What the check changed goes back exactly.
    RipristinaSfondo(prima, vivo);
    EXPECT_EQ(vivo.Sfondo, sfondo);
    EXPECT_EQ(vivo.Soglie, soglie);
}

// The picture brightened by 20 levels while a vehicle stood in it, outside every box: the road
// follows the exposure, the vehicle stays off the background.
TEST(SfondoVivo, LaStradaSegueLEsposizioneIlVeicoloFermoResta)
{
    constexpr int lato = 32;
    MatriceRGB sfondo(lato, lato, 100), fotogramma(lato, lato, 120);
    for (int r = 10; r < 16; ++r)
        for (int c = 10; c < 20; ++c)
            for (int k = 0; k < 3; ++k)
                fotogramma.at(r, c, k) = 200;
    SfondoVivo vivo;
    AvviaSfondoVivo(sfondo, std::vector<uint8_t>(size_t(lato) * lato, 30), vivo);
    std::vector<PixelRiappreso> prima;
    RiapprendiSfondo(fotogramma, 5, {}, {}, vivo, prima);
    RiapprendiSfondo(fotogramma, 10, {}, {}, vivo, prima);
    EXPECT_EQ(prima.size(), size_t(lato * lato - 6 * 10));
    EXPECT_EQ(vivo.Sfondo.at(0, 0, 0), 120);
    EXPECT_EQ(vivo.Sfondo.at(31, 31, 2), 120);
    EXPECT_EQ(vivo.Sfondo.at(12, 15, 0), 100);
}
