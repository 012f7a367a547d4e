/*
 * Checks the text list made from a processing state: a header line, then a tab-separated line for
 * a vehicle whose number is not -1, with a comma before the decimals.
 */
#include "tracking/ElencoVeicoli.h"

#include <gtest/gtest.h>

TEST(ElencoVeicoli, IntestazioneERigheNumerate)
{
    StatoElaborazione stato;
    using M = ColVeicoliMisure;
    RigaMisure numerata{};
    numerata[M::Xr] = 1250.5;
    numerata[M::Yr] = -3.25;
    numerata[M::Lung] = 4000;
    numerata[M::Alt] = 1800;
    numerata[M::Num] = 7;
    numerata[M::gR] = 100.123456;
    numerata[M::Npix] = 42;
    numerata[M::varB] = 0.5;
    RigaMisure cancellata = numerata;
    // The copy differs in its number alone, so -1 is what drops it from the list.
    cancellata[M::Num] = -1;
    stato.VeicoliTrovati = {{10, 20, 30, 40, 255, 0, 255, 0, 255, 0}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};
    stato.VeicoliMisure = {numerata, cancellata};

    const auto righe = ElencoVeicoli(stato);
    ASSERT_EQ(righe.size(), 2u);  // the deleted vehicle is not listed
    EXPECT_EQ(righe[0],
              "Num\tXb\tYb\tlung\talt\tRM\tRm\tVM\tVm\tBM\tBm\tXr\tYr\tlung\talt\tgR\tgV\tgB\tNpix\tvarR\tvarV\tvarB");
    // The number comes first, then the ten pixel columns and the other measures; 100.123456 is
    // rounded to 100,1235.
    EXPECT_EQ(righe[1], "7\t10\t20\t30\t40\t255\t0\t255\t0\t255\t0\t1250,5\t-3,25\t4000\t1800\t100,1235\t0\t0\t42\t0\t0\t0,5");
}

TEST(ElencoVeicoli, FotogrammaSenzaVeicoliHaSoloIntestazione)
{
    EXPECT_EQ(ElencoVeicoli(StatoElaborazione{}), std::vector<std::string>{IntestazioneElenco()});
}
