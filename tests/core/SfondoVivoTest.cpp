#include "tracking/SfondoVivo.h"

#include "tracking/PrimoPiano.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int W = 9, H = 1;

void Colora(MatriceRGB& m, int c, uint8_t r, uint8_t g, uint8_t b)
{
    m.at(0, c, 0) = r;
    m.at(0, c, 1) = g;
    m.at(0, c, 2) = b;
}

}  // namespace

// One row, a pixel per case: what a check takes from the frame and what it leaves.
TEST(SfondoVivo, DiventaStradaIlFantasmaFermoOLaSogliaGonfiataNonIlVeicoloFermo)
{
    struct Caso {
        const char* nome;
        uint8_t sfondo, soglia, riferimento, fotogramma;
        bool preso;
        uint8_t sogliaDopo;
    };
    const Caso casi[W] = {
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
    SfondoVivo vivo;
    MatriceRGB sfondo(H, W), riferimento(H, W), fotogramma(H, W);
    std::vector<uint8_t> soglie(W);
    for (int c = 0; c < W; ++c) {
        Colora(sfondo, c, casi[c].sfondo, 50, 50);
        Colora(riferimento, c, casi[c].riferimento, 50, 50);
        Colora(fotogramma, c, casi[c].fotogramma, 50, 50);
        soglie[size_t(c)] = casi[c].soglia;
    }
    AvviaSfondoVivo(sfondo, soglie, vivo);

    // The first check has nothing to compare with: it only keeps the frame.
    std::vector<PixelRiappreso> prima;
    RiapprendiSfondo(riferimento, 5, {}, {}, vivo, prima);
    EXPECT_TRUE(prima.empty());
    EXPECT_EQ(vivo.Sfondo, sfondo);
    EXPECT_EQ(vivo.FotogrammaRiferimento, 5);

    // Ghosts over columns 2 to 4 and 7 to 8; a vehicle's box over column 8 wins.
    RiapprendiSfondo(fotogramma, 10, {{W - 1, 0, W + 3, 4}}, {{2, 0, 4, 0}, {7, 0, 8, 0}}, vivo, prima);
    EXPECT_EQ(vivo.FotogrammaRiferimento, 10);
    EXPECT_EQ(vivo.Riferimento, fotogramma);
    size_t presi = 0;
    for (int c = 0; c < W; ++c) {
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
