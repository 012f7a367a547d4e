/*
 * Tests the cleaning of frames with a mask image, whose magenta pixels mark what must turn white.
 * The first tests work on matrices in memory and compare the disc painting and the whitening with
 * slow versions that spell out the rule pixel by pixel. The later ones run on a survey with three
 * JPEG frames on disk: the frames are cleaned into new files, read back and compared, and the
 * survey must take the new frame name only if the whole run succeeds.
 */
#include "preparation/Pulizia.h"

#include "base/Errore.h"
#include "imaging/FileImmagine.h"
#include "survey/SezioniRilievo.h"

#include "MessaggioDi.h"
#include "PreparazioneProva.h"
#include "rilievo/Preparazione.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace fs = std::filesystem;

namespace {

bool Magenta(const MatriceRGB& m, int r, int c)
{
    return m.at(r, c, 0) == 255 && m.at(r, c, 1) == 0 && m.at(r, c, 2) == 255;
}

// The disc as the rule reads: the pixels within raggio of the centre.
bool NelDisco(int r, int c, int x, int y, int raggio)
{
    // Squared distances keep this in integers, and the edge counts as inside: with raggio 10, an
    // offset of (6, 8) gives 36 + 64 = 100 and is painted.
    return (c - x) * (c - x) + (r - y) * (r - y) <= raggio * raggio;
}

// The expected result of PulisciImmagine. The mask is read at the coordinates of f, so it must be
// at least as large as f.
MatriceRGB PuliziaLenta(const MatriceRGB& f, const MatriceRGB& pulitore)
{
    MatriceRGB m = f;
    for (int r = 0; r < f.altezza(); ++r)
        for (int c = 0; c < f.larghezza(); ++c)
            if (Magenta(pulitore, r, c))
                for (int k = 0; k < 3; ++k)
                    m.at(r, c, k) = 255;
    return m;
}

}  // namespace

TEST(DipingiDisco, EsattamenteIPixelDelCerchio)
{
    const struct { int x, y, raggio; } casi[] = {
        {200, 150, 10},  // the brush's default size
        {200, 150, 2},   // the smallest
        {0, 0, 7},       // a quarter outside the mask
        {249, 179, 30},  // the opposite corner
        {-5, 90, 12},    // centre outside: only the part inside is painted
        {120, 90, 100},  // the largest
    };
    for (const auto& d : casi) {
        // Height comes first here, while DipingiDisco takes x, the column, before y.
        MatriceRGB pulitore = PulitoreVuoto(180, 250);
        DipingiDisco(pulitore, d.x, d.y, d.raggio);
        int dipinti = 0;
        for (int r = 0; r < 180; ++r)
            for (int c = 0; c < 250; ++c) {
                const bool atteso = NelDisco(r, c, d.x, d.y, d.raggio);
                dipinti += atteso;
                // ASSERT stops at the first wrong pixel instead of reporting up to 45000 of them.
                ASSERT_EQ(Magenta(pulitore, r, c), atteso) << d.x << "," << d.y << " r " << d.raggio << " at " << c
                                                           << "," << r;
                if (!atteso) {
                    // White and magenta differ only in channel 1, so this is the one that shows
                    // stray paint.
                    ASSERT_EQ(pulitore.at(r, c, 1), 255);  // still white
                }
            }
        if (d.raggio == 10 && d.x == 200) {
            // A fixed number also guards against a mistake in NelDisco itself; this disc lies
            // wholly inside the mask, so nothing is cut off.
            EXPECT_EQ(dipinti, 317);  // the lattice points of a circle of radius 10
        }
    }
}

TEST(PulisciImmagine, SoloIlMagentaEsattoSbianca)
{
    MatriceRGB f(1, 6, 7);
    MatriceRGB pulitore = PulitoreVuoto(1, 6);
    // One exact magenta, three colours one step away in a single channel, then white and black:
    // only the first pixel may change.
    const uint8_t colori[6][3] = {{255, 0, 255}, {254, 0, 255}, {255, 1, 255}, {255, 0, 254}, {255, 255, 255}, {0, 0, 0}};
    for (int c = 0; c < 6; ++c)
        std::copy(colori[c], colori[c] + 3, pulitore.riga(0) + 3 * c);
    PulisciImmagine(f, pulitore);
    EXPECT_EQ(std::vector<uint8_t>(f.data(), f.data() + 18),
              (std::vector<uint8_t>{255, 255, 255, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}));
}

TEST(PulisciImmagine, ComeLaRegolaSuMatriciCasuali)
{
    // The fixed seed makes a failure repeatable.
    std::mt19937 gen(17);
    std::uniform_int_distribution<int> scelta(0, 3);
    for (int prova = 0; prova < 5; ++prova) {
        const MatriceRGB f = MatriceCasuale(21, 17, gen);
        MatriceRGB pulitore = MatriceCasuale(21, 17, gen);
        // Many exact and near magentas, so that both sides of the rule occur.
        for (int r = 0; r < 21; ++r)
            for (int c = 0; c < 17; ++c) {
                // 0 gives exact magenta, 1 a near miss with 254, and 2 or 3 keep the random
                // colour.
                const int s = scelta(gen);
                if (s < 2) {
                    pulitore.at(r, c, 0) = s == 0 ? 255 : 254;
                    pulitore.at(r, c, 1) = 0;
                    pulitore.at(r, c, 2) = 255;
                }
            }
        // PulisciImmagine changes its argument in place, so f stays intact for the slow version.
        MatriceRGB pulito = f;
        PulisciImmagine(pulito, pulitore);
        EXPECT_EQ(pulito, PuliziaLenta(f, pulitore)) << prova;
    }
}

TEST(VerificaPulitore, MisureDiverseRifiutateColNome)
{
    EXPECT_EQ(MessaggioDi([&] { VerificaPulitore(PulitoreVuoto(30, 40), "\"p.bmp\"", 40, 30, "\"cam (2).jpg\""); }),
              "(nessun errore)");
    // One row too many is enough to be refused; the message gives width before height.
    EXPECT_EQ(MessaggioDi([&] { VerificaPulitore(PulitoreVuoto(31, 40), "\"p.bmp\"", 40, 30, "\"cam (2).jpg\""); }),
              "Il fotogramma pulitore \"p.bmp\" misura 40 x 31 pixel, diverso dal fotogramma \"cam (2).jpg\" (40 x 30 "
              "pixel)");
}

// ---- On a survey

class PulisciTutti : public RilievoDaPreparare {
protected:
    void SetUp() override { Prepara(250, 180); }
};

TEST_F(PulisciTutti, IlDiscoSbiancaOgniFotogrammaENomeMemorizzato)
{
    MatriceRGB pulitore = PulitoreVuoto(180, 250);
    DipingiDisco(pulitore, 200, 150, 10);
    std::vector<std::pair<int, int>> avanzamento;
    PulisciTuttiFotogrammi(rilievo, pulitore, [&](int fatti, int totale) { avanzamento.emplace_back(fatti, totale); });

    EXPECT_EQ(avanzamento, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    for (int n = 1; n <= N; ++n) {
        const MatriceRGB pulito = CaricaImmagine(File("camPulito", n));
        // JPEG loses detail, so the expected picture must go through the same write and read
        // before an exact comparison.
        EXPECT_EQ(pulito, DopoJpeg(PuliziaLenta(CaricaImmagine(File("cam", n)), pulitore), cartella.percorso())) << n;
        // The disc is white in the file, up to JPEG's rounding at its edge.
        EXPECT_GE(pulito.at(150, 200, 0), 250);
        // Before cleaning this channel holds 90, 140 or 190 depending on the frame, so 250 can
        // only come from the whitening.
        EXPECT_GE(pulito.at(150, 200, 2), 250);
    }
    EXPECT_EQ(rilievo.Generali.NomeFotogrammi, "camPulito");
    const auto h = std::find(rilievo.Testo.begin(), rilievo.Testo.end(), IntestazioneDatiGenerali);
    // The name is held both in Generali and in the survey's text, and both must change together.
    EXPECT_EQ(*(h + OffDatiGenerali::NomeFotogrammi), "camPulito");
}

TEST_F(PulisciTutti, SenzaNullaDipintoSoloRicodificatiEDopoIlRitaglioTagliatoPulito)
{
    // Columns 10 to 210 and rows 20 to 170 give frames of 200 x 150, the size of the mask below.
    rilievo.AreaRitaglio = {{"10", "210", "210", "10"}, {"20", "20", "170", "170"}};
    // The crop must run first: it switches the survey to the cropped frames, which the cleaning
    // then reads.
    TagliaTuttiFotogrammi(rilievo, "0");
    PulisciTuttiFotogrammi(rilievo, PulitoreVuoto(150, 200));
    EXPECT_EQ(rilievo.Generali.NomeFotogrammi, "camTagliatoPulito");
    for (int n = 1; n <= N; ++n)
        EXPECT_EQ(CaricaImmagine(File("camTagliatoPulito", n)),
                  DopoJpeg(CaricaImmagine(File("camTagliato", n)), cartella.percorso()));
}

TEST_F(PulisciTutti, PulitoreDiAltreMisureRifiutatoPrimaDiScrivere)
{
    const Rilievo prima = rilievo;
    EXPECT_EQ(MessaggioDi([&] { PulisciTuttiFotogrammi(rilievo, PulitoreVuoto(180, 251)); }),
              "Il fotogramma pulitore misura 251 x 180 pixel, diverso dal fotogramma \"cam (2).jpg\" (250 x 180 pixel)");
    EXPECT_EQ(Contati("camPulito"), 0);
    EXPECT_EQ(rilievo.Testo, prima.Testo);
    EXPECT_EQ(rilievo.Generali.NomeFotogrammi, "cam");
}

TEST_F(PulisciTutti, UnFotogrammaDiAltreMisureFermaIlCicloELoNomina)
{
    SalvaJpeg(File("cam", 3), FotogrammaLiscio(3, 200, 250));
    const Rilievo prima = rilievo;
    // The mask fits frame 2, so the run starts and stops only on reaching frame 3.
    EXPECT_EQ(MessaggioDi([&] { PulisciTuttiFotogrammi(rilievo, PulitoreVuoto(180, 250)); }),
              "Il fotogramma \"cam (3).jpg\" misura 250 x 200 pixel, diverso dal fotogramma \"cam (2).jpg\" (250 x "
              "180 pixel)");
    // No frame is cleaned with a partial mask; the two before it are complete.
    EXPECT_EQ(Contati("camPulito"), 2);
    EXPECT_FALSE(fs::exists(File("camPulito", 3)));
    // The survey still names the original frames, since the cleaned set lacks its third file.
    EXPECT_EQ(rilievo.Testo, prima.Testo);
    EXPECT_EQ(rilievo.Generali.NomeFotogrammi, "cam");
}
