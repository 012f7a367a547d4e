/*
 * Checks the rectification of a whole survey on real files: JPEG frames are read from a temporary
 * folder, resampled onto a grid in millimetres and written as PNG. The expected pictures come from
 * a slow resampling written out pixel by pixel, applied to the same JPEG files. A run that
 * succeeds marks the survey as rectified in memory and in its text; one that fails must leave both
 * as they were, though frames already written stay on disk. The single-frame trial at the end
 * stores the pixel size but does not mark the survey.
 */
#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "core/MessaggioDi.h"
#include "core/survey/CartellaTemporanea.h"
#include "imaging/FileImmagine.h"
#include "imaging/Filtri.h"
#include "rilievo/RaddrizzamentoRilievo.h"
#include "survey/NomiFotogrammi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace {

const Coefficienti DieciMillimetri = {10, 0, 0, 0, 10, 0, 0, 0};  // 1 pixel = 10 mm
// The last two coefficients are not zero, so the scale changes across the picture and the inverse
// is a true perspective one.
const Coefficienti Obliqua = {12.5, -3.0, -400.0, 0.8, 55.0, -1500.0, 0.0002, 0.0031};

// A picture with smooth gradients and some texture, so that JPEG keeps it recognisable.
MatriceRGB Fotogramma(int altezza, int larghezza, unsigned seme)
{
    // The seed alone decides the texture, so each frame number gives its own picture and the same
    // one at each run.
    std::mt19937 gen(seme);
    MatriceRGB m(altezza, larghezza);
    for (int r = 0; r < altezza; ++r)
        for (int c = 0; c < larghezza; ++c)
            for (int k = 0; k < 3; ++k)
                m.at(r, c, k) = static_cast<uint8_t>((r * 3 + c * (k + 1) + gen() % 16) & 0xFF);
    return m;
}

// The resampling as the rule reads, one output pixel at a time.
MatriceRGB RaddrizzaLento(const MatriceRGB& f, const GrigliaRaddrizzata& g, const Coefficienti& a, bool prova)
{
    const int W = f.larghezza(), H = f.altezza();
    MatriceRGB out(g.Altezza, g.Larghezza);
    for (int r = 0; r < g.Altezza; ++r) {
        for (int c = 0; c < g.Larghezza; ++c) {
            // Rows go down while Y goes up: row 0 is sampled at Ymin + Altezza * ISOpixel and the
            // last row at Ymin + ISOpixel, so Ymin itself is never sampled.
            const PuntoPixel p = TrasformazioneInversa(a, g.Xmin + c * g.ISOpixel, g.Ymin + (g.Altezza - r) * g.ISOpixel);
            const bool nelFotogramma = p.x >= 0 && p.x <= W - 1 && p.y >= 0 && p.y <= H - 1;
            // The trial reads one row lower than the full run. With H = 100 and y = 4.7 it takes
            // row 96 instead of 95; with y = 0.3 it would take row 100, which does not exist, so
            // the pixel gets the outside colour 254.
            const int riga = !nelFotogramma ? -1 : prova ? H - static_cast<int>(p.y) : H - 1 - static_cast<int>(p.y);
            for (int k = 0; k < 3; ++k)
                out.at(r, c, k) = nelFotogramma && riga <= H - 1 ? f.at(riga, static_cast<int>(p.x), k) : prova ? 254 : 255;
        }
    }
    return out;
}

// DATI GENERALI as a new survey writes it, followed by another section.
TestoRilievo TestoNuovo()
{
    // The tests address values by position: entry 14 answers "Raddrizzati" and entry 16 holds the
    // pixel size. Adding or removing a line above them shifts both.
    return {"*****DATI GENERALI*****", "elaboratore", "Rossi", "luogo", "Varnelo", "data", "oggi",
            "Numero Fotogrammi", "3", "intervallo [sec]", "0,5", "Nome Fotogrammi", "cam",
            "Raddrizzati", "no", "ISO pixel [mm]", "0", "*****FOTOGRAMMA SFONDO*****", "no"};
}

// Gives each test a fresh folder with three JPEG frames of 160 x 100 pixels and a survey that
// points to them, with an area inside the frame. Tests break one thing at a time and then use
// FileRaddrizzati and AspettaRilievoInvariato to see what was left behind.
class RaddrizzaRilievo : public ::testing::Test {
protected:
    void SetUp() override
    {
        cartella_ = cartellaTemporanea_.percorso();
        rilievo_.Testo = TestoNuovo();
        // Joining an empty name adds the trailing separator, so the folder text ends the way a
        // prefix for file names needs.
        rilievo_.Generali.Cartella = TestoDaPercorso(cartella_ / "");
        rilievo_.Generali.NomeFotogrammi = "cam";
        rilievo_.Generali.NumeroFotogrammi = "3";
        rilievo_.Generali.ISOpixel = "0";
        rilievo_.Coeff = Obliqua;
        rilievo_.AreaScansione.Xp = {"10", "150", "140", "20"};
        rilievo_.AreaScansione.Yp = {"5", "8", "90", "85"};
        for (int n = 1; n <= 3; ++n)
            SalvaJpeg(FileFotogramma(rilievo_.Generali, n, false), Fotogramma(100, 160, n));
    }

    int FileRaddrizzati() const
    {
        int quanti = 0;
        for (const auto& voce : fs::directory_iterator(cartella_))
            quanti += voce.path().extension() == ".png";
        return quanti;
    }

    // Compares the text as well as the fields, since a run that fails halfway must change neither.
    void AspettaRilievoInvariato() const
    {
        EXPECT_EQ(rilievo_.Testo, TestoNuovo());
        EXPECT_FALSE(rilievo_.Generali.Raddrizzati);
        EXPECT_EQ(rilievo_.Generali.ISOpixel, "0");
        EXPECT_EQ(rilievo_.Generali.FotogrammaSfondo, "no");
    }

    CartellaTemporanea cartellaTemporanea_;  // unique, so parallel runs never share it
    fs::path cartella_;
    Rilievo rilievo_;
};

}  // namespace

TEST_F(RaddrizzaRilievo, OgniFotogrammaInPngERilievoSegnatoRaddrizzato)
{
    std::vector<std::pair<int, int>> avanzamento;
    RaddrizzaTuttiFotogrammi(rilievo_, "2", {}, [&](int fatti, int totale) { avanzamento.emplace_back(fatti, totale); });

    const GrigliaRaddrizzata g = CalcolaGrigliaRaddrizzata(Obliqua, rilievo_.AreaScansione.Xp, rilievo_.AreaScansione.Yp, "2");
    for (int n = 1; n <= 3; ++n) {
        // JPEG loses detail, so the source is read back from disk; the picture made in memory
        // would not match what the run saw.
        const MatriceRGB sorgente = CaricaImmagine(FileFotogramma(rilievo_.Generali, n, false));
        EXPECT_EQ(CaricaImmagine(FileFotogramma(rilievo_.Generali, n, true)), RaddrizzaLento(sorgente, g, Obliqua, false))
            << "fotogramma " << n;
    }
    // Progress is reported once per frame and in order, even though frames are written by more
    // than one thread.
    EXPECT_EQ(avanzamento, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));

    const std::string iso = TestoReale(g.ISOpixel);
    EXPECT_TRUE(rilievo_.Generali.Raddrizzati);
    EXPECT_EQ(rilievo_.Generali.ISOpixel, iso);
    EXPECT_EQ(rilievo_.Generali.FotogrammaSfondo, "si");
    // Two entries change in the text. The background field becomes "si" in memory, while the entry
    // of its own section keeps "no".
    TestoRilievo atteso = TestoNuovo();
    atteso[14] = "si";
    atteso[16] = iso;
    EXPECT_EQ(rilievo_.Testo, atteso);
}

TEST_F(RaddrizzaRilievo, FiltriDopoIlRicampionamentoPrimaSmoothing)
{
    RaddrizzaTuttiFotogrammi(rilievo_, "1", {.Smoothing = true, .Forstner = true});
    const GrigliaRaddrizzata g = CalcolaGrigliaRaddrizzata(Obliqua, rilievo_.AreaScansione.Xp, rilievo_.AreaScansione.Yp, "1");
    MatriceRGB atteso = RaddrizzaLento(CaricaImmagine(FileFotogramma(rilievo_.Generali, 2, false)), g, Obliqua, false);
    // The filters work on the resampled picture, not on the source, with smoothing first.
    FiltroSmoothing(atteso);
    FiltroForstner(atteso);
    EXPECT_EQ(CaricaImmagine(FileFotogramma(rilievo_.Generali, 2, true)), atteso);
}

TEST_F(RaddrizzaRilievo, RifiutoDellaGrigliaPrimaDiScrivere)
{
    // Four x and three y make three points: the shorter list counts.
    rilievo_.AreaScansione.Yp.pop_back();
    EXPECT_EQ(MessaggioDi([&] { RaddrizzaTuttiFotogrammi(rilievo_, "2", {}); }),
              "Servono quattro punti per l'area da raddrizzare: ce ne sono 3");
    rilievo_.AreaScansione.Yp.push_back("85");
    EXPECT_EQ(MessaggioDi([&] { RaddrizzaTuttiFotogrammi(rilievo_, "0", {}); }),
              "La scala del raddrizzamento deve essere maggiore di 0: \"0\"");
    rilievo_.Generali.NumeroFotogrammi = "0";
    EXPECT_EQ(MessaggioDi([&] { RaddrizzaTuttiFotogrammi(rilievo_, "2", {}); }),
              "Il rilievo non ha fotogrammi da raddrizzare (numero di fotogrammi: \"0\")");
    EXPECT_EQ(FileRaddrizzati(), 0);
    rilievo_.Generali.NumeroFotogrammi = "3";
    AspettaRilievoInvariato();
}

TEST_F(RaddrizzaRilievo, FotogrammaMancanteODiAltraMisuraFerma)
{
    fs::remove(FileFotogramma(rilievo_.Generali, 3, false));
    // Frames 1 and 2 are done before the missing one is reached. The survey is marked after the
    // last frame, so it still counts as not rectified.
    const std::string mancante = MessaggioDi([&] { RaddrizzaTuttiFotogrammi(rilievo_, "2", {}); });
    EXPECT_NE(mancante.find("cam (3).jpg"), std::string::npos) << mancante;
    EXPECT_EQ(FileRaddrizzati(), 2);  // those written before stay
    AspettaRilievoInvariato();

    // The sizes must agree because one grid and one source size serve all frames; a single extra
    // column is enough to refuse.
    SalvaJpeg(FileFotogramma(rilievo_.Generali, 3, false), Fotogramma(100, 161, 3));
    EXPECT_EQ(MessaggioDi([&] { RaddrizzaTuttiFotogrammi(rilievo_, "2", {}); }),
              "Il fotogramma \"cam (3).jpg\" è di 161 x 100 pixel, il primo di 160 x 100");
    AspettaRilievoInvariato();
}

TEST_F(RaddrizzaRilievo, FotogrammaPariMancanteDopoIlDispariInScrittura)
{
    // Odd frames are written by a second thread: frame 1 is still being written when frame 2
    // turns out to be missing, and the run stops exactly as a sequential one would.
    fs::remove(FileFotogramma(rilievo_.Generali, 2, false));
    std::vector<std::pair<int, int>> avanzamento;
    const std::string mancante = MessaggioDi(
        [&] { RaddrizzaTuttiFotogrammi(rilievo_, "2", {}, [&](int n, int tot) { avanzamento.emplace_back(n, tot); }); });
    EXPECT_NE(mancante.find("cam (2).jpg"), std::string::npos) << mancante;
    // The error must not leave the run until the writer has finished: the PNG of frame 1 has to be
    // there, reported and complete, when it is compared below.
    EXPECT_EQ(FileRaddrizzati(), 1);
    EXPECT_EQ(avanzamento, (std::vector<std::pair<int, int>>{{1, 3}}));
    const GrigliaRaddrizzata g = CalcolaGrigliaRaddrizzata(Obliqua, rilievo_.AreaScansione.Xp, rilievo_.AreaScansione.Yp, "2");
    EXPECT_EQ(CaricaImmagine(FileFotogramma(rilievo_.Generali, 1, true)),
              RaddrizzaLento(CaricaImmagine(FileFotogramma(rilievo_.Generali, 1, false)), g, Obliqua, false));
    AspettaRilievoInvariato();
}

TEST(ProvaRaddrizzamento, FotogrammaMostratoSuiPrimiQuattroPuntiFissi)
{
    Rilievo rilievo;
    rilievo.Testo = TestoNuovo();
    rilievo.Coeff = DieciMillimetri;
    // The fifth point lies inside the others and must not count. The first four span 100 x 50
    // pixels, that is 1000 x 500 mm, and scale 4 on steps of 10 mm gives pixels of 40 mm.
    rilievo.Punti.Xp = {"0", "100", "100", "0", "55"};
    rilievo.Punti.Yp = {"0", "0", "50", "50", "7"};
    const MatriceRGB f = Fotogramma(60, 120, 9);

    const EsitoProvaRaddrizzamento e = ProvaRaddrizzamento(rilievo, "4", f);
    EXPECT_EQ(e.Rapporto, (std::vector<std::string>{
                              "", "Xmin : 0 Ymin : 0 Xmax : 1000 Ymax : 500", "ISOpixel : 40deltaXr : 10 deltaYr : 10"}));
    EXPECT_EQ(e.Immagine, RaddrizzaLento(f, e.Griglia, DieciMillimetri, true));
    EXPECT_EQ(rilievo.Generali.ISOpixel, "40");
    EXPECT_FALSE(rilievo.Generali.Raddrizzati);
    TestoRilievo atteso = TestoNuovo();
    atteso[16] = "40";
    EXPECT_EQ(rilievo.Testo, atteso);

    // The refusal must come before the pixel size is stored, so the text still holds the "40" of
    // the successful trial.
    rilievo.Punti.Xp = {"5", "5", "5", "5"};
    EXPECT_EQ(MessaggioDi([&] { ProvaRaddrizzamento(rilievo, "4", f); }),
              "I quattro punti dell'area hanno la stessa x: l'area non ha larghezza");
    EXPECT_EQ(rilievo.Testo, atteso);
}
