/*
 * Checks how a frame is compared with the background and how the vehicles found are measured.
 * ImpostaDati must first load the background and the scale into the state; CalcolaMaschera then
 * writes the mask there, and MisuraVeicoli reads it to fill the segments and the two vehicle
 * tables. The expected figures are worked out by hand from one painted car, and the other tests
 * cover an empty road, a frame of the wrong size, a state never set up and an extreme threshold.
 */
#include "MaschereDiProva.h"

#include "base/Errore.h"
#include "tracking/ImpostaDati.h"
#include "tracking/Rilevamento.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using T = ColVeicoliTrovati;
using M = ColVeicoliMisure;

// A 60 x 40 grey road and a frame with one car of 10 x 8 pixels (rows 10..17, columns
// 20..29), red and dark green, whose blue equals the road's.
struct Scena : ::testing::Test {
    MatriceRGB sfondo{40, 60, 100};
    MatriceRGB fotogramma = sfondo;
    StatoElaborazione stato;

    void SetUp() override
    {
        for (int r = 10; r <= 17; ++r)
            for (int c = 20; c <= 29; ++c) {
                // Only red and green are written, so the blue channel keeps the road's 100 and
                // later gives a variance of exactly 0.
                fotogramma.at(r, c, 0) = 200;
                fotogramma.at(r, c, 1) = 50;
            }
        DatiGenerali dati;
        dati.Raddrizzati = true;
        dati.ISOpixel = "50";
        dati.Intervallo = "0,04";
        ImpostaDati(dati, sfondo, stato);
    }
};

}  // namespace

TEST_F(Scena, UnVeicoloMisuratoInMillimetri)
{
    CalcolaMaschera(fotogramma, 180, stato);
    // The clean-up grows the car by two pixels on every side: rows 8..19, columns 18..31.
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 60; ++c) {
            // In the mask 0 marks a vehicle and 255 the road.
            const bool dentro = r >= 8 && r <= 19 && c >= 18 && c <= 31;
            ASSERT_EQ(stato.MatriceDifferenza.at(r, c, 0), dentro ? 0 : 255) << r << "," << c;
        }

    MisuraVeicoli(fotogramma, ParametriRilevamento{}, Coefficienti{}, true, stato);
    ASSERT_EQ(stato.VeicoliTrovati.size(), 1u);
    ASSERT_EQ(stato.VeicoliMisure.size(), 1u);
    // The centre of columns 18..31 is 24.5 and is stored as 24, that of rows 8..19 is 13.5 and is
    // stored as 14: halves go to the even number. After the 14 x 12 size come the highest and
    // lowest value of each channel, road pixels of the grown edge included.
    EXPECT_EQ(stato.VeicoliTrovati[0], (RigaTrovati{24, 14, 14, 12, 200, 100, 100, 50, 100, 100}));
    const RigaMisure& m = stato.VeicoliMisure[0];
    EXPECT_EQ(m[M::Xr], 24 * 50);
    // Heights are measured up from the bottom of the frame, while rows count down from the top.
    EXPECT_EQ(m[M::Yr], (40 - 14) * 50);
    EXPECT_EQ(m[M::Lung], 14 * 50);
    EXPECT_EQ(m[M::Alt], 12 * 50);
    EXPECT_EQ(m[M::Num], -1);
    EXPECT_EQ(m[M::Npix], 168);
    // Of the 168 pixels in the grown mask, 80 belong to the car and 88 are road, so the mean red
    // is about 147.6 and not 200.
    const double media = (80 * 200 + 88 * 100) / 168.0;
    EXPECT_EQ(m[M::gR], media);
    EXPECT_EQ(m[M::gB], 100);
    // The variance divides by the pixel count less one, 167.
    const double varianza = (80 * (200 - media) * (200 - media) + 88 * (100 - media) * (100 - media)) / 167;
    EXPECT_NEAR(m[M::varR], varianza, 1e-9 * varianza);
    EXPECT_EQ(m[M::varB], 0);
    EXPECT_EQ(stato.Segmenti.size(), 12u);
}

TEST_F(Scena, FotogrammaSenzaTrafficoSvuotaLeTabelle)
{
    CalcolaMaschera(fotogramma, 180, stato);
    MisuraVeicoli(fotogramma, ParametriRilevamento{}, Coefficienti{}, true, stato);
    ASSERT_EQ(stato.VeicoliTrovati.size(), 1u);

    CalcolaMaschera(sfondo, 180, stato);
    MisuraVeicoli(sfondo, ParametriRilevamento{}, Coefficienti{}, true, stato);
    EXPECT_EQ(stato.MatriceDifferenza, MatriceRGB(40, 60, 255));
    EXPECT_TRUE(stato.Segmenti.empty());
    EXPECT_TRUE(stato.VeicoliTrovati.empty());
    EXPECT_TRUE(stato.VeicoliMisure.empty());
}

TEST_F(Scena, FotogrammaDiAltreDimensioniRifiutato)
{
    CalcolaMaschera(fotogramma, 180, stato);
    // Copied after a good frame, to show that the refused one leaves the last mask in place.
    const MatriceRGB maschera = stato.MatriceDifferenza;
    const MatriceRGB altro(30, 60, 100);
    try {
        CalcolaMaschera(altro, 180, stato);
        ADD_FAILURE() << "nessun errore";
    } catch (const Errore& e) {
        EXPECT_STREQ(e.what(), "Il fotogramma (60 x 30 pixel) ha dimensioni diverse dallo sfondo (60 x 40 pixel)");
    }
    EXPECT_EQ(stato.MatriceDifferenza, maschera);
    EXPECT_THROW(MisuraVeicoli(altro, ParametriRilevamento{}, Coefficienti{}, true, stato), Errore);
}

TEST(Rilevamento, SenzaInizializzazioneRifiutaIlFotogramma)
{
    StatoElaborazione stato;
    EXPECT_THROW(CalcolaMaschera(MatriceRGB(4, 4, 0), 180, stato), Errore);
}

TEST(Rilevamento, SogliaGiaApplicataAlBordo)
{
    // A frame that differs everywhere: with S = 256 every pixel is foreground, the border
    // keeps that, and the whole frame is one run per row that reaches the last column.
    StatoElaborazione stato;
    DatiGenerali dati;
    dati.Intervallo = "1";
    // Background and frame are both all 0 here, so the foreground comes from the threshold alone.
    ImpostaDati(dati, MatriceRGB(8, 8, 0), stato);
    CalcolaMaschera(MatriceRGB(8, 8, 0), 256, stato);
    EXPECT_EQ(stato.MatriceDifferenza, MatriceRGB(8, 8, 0));
    // Runs that reach the last column leave no segment, so no vehicle is found even with all three
    // parameters at 0.
    MisuraVeicoli(MatriceRGB(8, 8, 0), ParametriRilevamento{0, 0, 0}, Coefficienti{}, false, stato);
    EXPECT_TRUE(stato.Segmenti.empty());
    EXPECT_TRUE(stato.VeicoliTrovati.empty());
}
