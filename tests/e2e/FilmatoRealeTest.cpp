// The detection on real footage with per-pixel ground truth: each setting alone and both
// together, scored per vehicle box.
#include "core/VideoDiProva.h"
#include "core/survey/CartellaTemporanea.h"
#include "e2e/EseguiCli.h"
#include "e2e/Tabelle.h"
#include "Punteggio.h"

#include "base/Codifica.h"
#include "base/TestoNumeri.h"
#include "imaging/FileImmagine.h"
#include "rilievo/NuovoRilievo.h"
#include "rilievo/Rilievo.h"
#include "survey/FileRilievo.h"
#include "survey/Memorizza.h"
#include "survey/TestoNuovoRilievo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kFilmato = fs::path(VARNELO_SHARED_DATA) / "cdnet-highway";
constexpr int kFotogrammi = 400;

class FilmatoReale : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(kFilmato / "groundtruth" / "frames.csv"))
            GTEST_SKIP() << "footage with ground truth not found at " << kFilmato.string()
                         << " (it lives beside the project, not in it)";
        // The survey folder holds links to the frames, which are read where they lie.
        for (int n = 1; n <= kFotogrammi; ++n) {
            const std::string nome = "cam (" + std::to_string(n) + ").jpg";
            std::error_code e;
            fs::create_symlink(kFilmato / nome, cartella_.percorso() / nome, e);
            if (e)
                GTEST_SKIP() << "cannot link the frames: " << e.message();
        }
        Rilievo r;
        r.Generali.Luogo = "cdnet highway";
        r.Generali.NumeroFotogrammi = TestoIntero(kFotogrammi);
        r.Generali.Intervallo = "0,0333";  // not published; a placeholder
        r.Generali.NomeFotogrammi = "cam";
        r.Testo = TestoNuovoRilievo(r.Generali);
        // No geometry is known: a plain scale of 100 mm per pixel.
        r.Punti = {{"0", "319", "319", "0"}, {"0", "0", "239", "239"},
                   {"0", "31900", "31900", "0"}, {"0", "0", "23900", "23900"}};
        MemorizzaPuntiFissi(r.Testo, r.Punti);
        // Grey cars on grey asphalt: the operator raises the threshold from 180 to 200.
        r.Impostazioni.NumeroAttuale = "1";
        r.Impostazioni.Soglia = "200";
        MemorizzaVeicoli(r.Testo, r.Impostazioni, r.Stato);
        rilievo_ = cartella_.percorso() / "Rilievo.vrn";
        SalvaFileRilievo(r.Testo, rilievo_);
    }

    // Processes frames 2..400 (so 2..399 are committed) with these options and scores 2..399.
    Punteggio Elabora(const std::string& opzioni, const OpzioniPunteggio& punteggio = {2, 399, {}, {}})
    {
        return Elabora(rilievo_, opzioni, punteggio);
    }
    Punteggio Elabora(const fs::path& rilievo, const std::string& opzioni, const OpzioniPunteggio& punteggio)
    {
        const fs::path uscita = rilievo.parent_path() / "Elaborato.vrn";
        EXPECT_EQ(Esegui("process \"" + rilievo.string() + "\" " + opzioni + " --output \"" + uscita.string() +
                         "\" > \"" + (rilievo.parent_path() / "uscita.txt").string() + "\" 2>&1"),
                  0);
        const Punteggio p = CalcolaPunteggio(uscita, kFilmato, punteggio);
        std::cout << opzioni << ": rilevamenti " << p.Rilevamenti << ", veicoli " << p.Veicoli << ", precisione "
                  << TestoReale(p.Precisione) << ", richiamo " << TestoReale(p.Richiamo) << ", divisioni "
                  << p.Divisioni << ", unioni " << p.Unioni << '\n';
        return p;
    }

    CartellaTemporanea cartella_;
    fs::path rilievo_;
};

TEST_F(FilmatoReale, MedianaEContattoTrovanoOgniVeicoloUnaVolta)
{
    const Punteggio parte = Elabora("--background 1:30");
    const Punteggio mediana = Elabora("--background-median 1:30");
    const Punteggio contatto = Elabora("--background 1:30 --grouping contatto");
    const Punteggio entrambi = Elabora("--background-median 1:30 --grouping contatto");

    // Run chaining cuts the vehicles into pieces: far more boxes than vehicles.
    EXPECT_LT(parte.Precisione, 0.5);
    EXPECT_GT(parte.Divisioni, parte.Veicoli / 2);
    // Together: at least 0.8 each.
    EXPECT_GE(entrambi.Precisione, 0.8);
    EXPECT_GE(entrambi.Richiamo, 0.8);
    EXPECT_LT(entrambi.Divisioni, parte.Divisioni / 5);
    // Each alone helps less than both.
    EXPECT_GT(entrambi.Precisione, mediana.Precisione);
    EXPECT_GT(entrambi.Precisione, contatto.Precisione);
}

// The predictive method with its own defaults: the threshold the operator chose is not used.
TEST_F(FilmatoReale, IlMetodoPredittivoSegueIVeicoliSenzaSceltePerIlFilmato)
{
    const Punteggio p = Elabora("--background-median 1:30 --tracking predittivo", {2, 399, {}, 120});
    std::cout << "predittivo: IDF1 " << TestoReale(p.IDF1) << ", numeri " << p.Numeri << " per " << p.TracceVerita
              << " tracce, cambi " << p.CambiIdentita << ", attraverso la riga 120 " << p.NumeriAttraverso << " numeri per "
              << p.TracceAttraverso << " tracce\n";
    EXPECT_GE(p.Precisione, 0.93);
    // Below 0.9: a car stands in the background range at the top, and the far queues stay
    // joined in the mask. Where a car that moved slowly there inflated the spread, the
    // background learnt again while processing gives the later cars back.
    EXPECT_GE(p.Richiamo, 0.88);
    EXPECT_GE(p.IDF1, 0.85);
    EXPECT_EQ(p.NumeriSingoli, 0);
    EXPECT_EQ(p.NumeriAttraverso, p.TracceAttraverso);
    EXPECT_LE(p.NumeriPerTracciaAttraverso, 1.2);

    // A counting line on that row counts what the truth tracks give.
    const fs::path uscita = cartella_.percorso() / "Elaborato.vrn";
    ASSERT_EQ(Esegui("results \"" + uscita.string() + "\" --line Y120:0,120,319,120 > \"" +
                     (cartella_.percorso() / "risultati.txt").string() + "\" 2>&1"),
              0);
    // sezione,direzione,inizio_s,fine_s,classe,veicoli,...
    const auto conteggi = LeggiTabella(cartella_.percorso() / "Conteggi.csv", ',');
    long veicoli = 0;
    for (size_t i = 1; i < conteggi.size(); ++i) {
        ASSERT_GE(conteggi[i].size(), 6u) << "line " << i + 1;
        veicoli += std::stol(conteggi[i][5]);
    }
    EXPECT_EQ(veicoli, p.TracceAttraverso);
}

// The vehicles crossing a counting line on row y, as `results` counts them.
long ContaAttraversoLaRiga(const fs::path& elaborato, int y)
{
    const fs::path cartella = elaborato.parent_path();
    const std::string riga = std::to_string(y);
    EXPECT_EQ(Esegui("results \"" + elaborato.string() + "\" --line Y:0," + riga + ",319," + riga + " > \"" +
                     (cartella / "risultati.txt").string() + "\" 2>&1"),
              0);
    const auto conteggi = LeggiTabella(cartella / "Conteggi.csv", ',');
    long veicoli = 0;
    for (size_t i = 1; i < conteggi.size(); ++i)
        veicoli += std::stol(conteggi.at(i).at(5));
    return veicoli;
}

// What a new user gets: a survey made new, placeholder fixed points, `process` with no option.
// The same on a video made from the frames and used as it is.
TEST_F(FilmatoReale, UnRilievoNuovoSegueIVeicoliConIValoriPredefiniti)
{
    const PuntiFissi segnaposto = {{"0", "319", "319", "0"}, {"0", "0", "239", "239"},
                                   {"0", "31900", "31900", "0"}, {"0", "0", "23900", "23900"}};
    const auto nuovo = [&](Rilievo& r, const fs::path& file) {
        r.Punti = segnaposto;
        MemorizzaPuntiFissi(r.Testo, r.Punti);
        SalvaFileRilievo(r.Testo, file);
    };
    Rilievo immagini;
    immagini.Generali.Luogo = "cdnet highway";
    immagini.Generali.NumeroFotogrammi = TestoIntero(kFotogrammi);
    immagini.Generali.Intervallo = "0,0333";
    immagini.Generali.NomeFotogrammi = "cam";
    const fs::path primo = cartella_.percorso() / "Nuovo.vrn";
    NuovoRilievo(immagini, primo);
    nuovo(immagini, primo);

    std::vector<MatriceRGB> fotogrammi;
    for (int n = 1; n <= kFotogrammi; ++n)
        fotogrammi.push_back(CaricaImmagine(kFilmato / ("cam (" + std::to_string(n) + ").jpg")));
    const fs::path cartellaVideo = cartella_.percorso() / "video";
    fs::create_directories(cartellaVideo);
    VideoDiProva formato;
    formato.frequenza = {30, 1};
    ScriviVideoDiProva(cartellaVideo / "highway.mp4", fotogrammi, formato);
    NuovoRilievoDaVideo(cartellaVideo / "highway.mp4", cartellaVideo);
    const fs::path secondo = cartellaVideo / "Rilievo.vrn";
    Rilievo video;
    video.Testo = LeggiFileRilievo(secondo);
    nuovo(video, secondo);

    for (const fs::path& rilievo : {primo, secondo}) {
        SCOPED_TRACE(rilievo.string());
        const Punteggio p = Elabora(rilievo, "", {2, 399, {}, 120});
        std::cout << "nuovo rilievo " << rilievo.filename().string() << ": precisione " << TestoReale(p.Precisione)
                  << ", richiamo " << TestoReale(p.Richiamo) << ", IDF1 " << TestoReale(p.IDF1) << ", numeri "
                  << p.Numeri << " per " << p.TracceVerita << " tracce, attraverso la riga 120 " << p.NumeriAttraverso
                  << " numeri per " << p.TracceAttraverso << " tracce\n";
        EXPECT_GE(p.Precisione, 0.9);
        EXPECT_GE(p.Richiamo, 0.9);
        // Re-encoded, the far queue at the top swaps numbers more often (IDF1 0.81): the near
        // lanes score alike on both (0.98).
        EXPECT_GE(p.IDF1, rilievo == primo ? 0.85 : 0.8);
        EXPECT_LE(std::labs(ContaAttraversoLaRiga(rilievo.parent_path() / "Elaborato.vrn", 120) - p.TracceAttraverso),
                  1);
    }
}

}  // namespace

