// Real roads the tracking was not tuned on, surveyed as a new user would: a survey made new
// (median background over the default range, the predictive method), with only what the
// operator has to type for the footage. Each test prints its figures; the bounds are today's,
// to be raised as the tracking improves.
#include "core/survey/CartellaTemporanea.h"
#include "e2e/EseguiCli.h"
#include "e2e/Tabelle.h"
#include "Punteggio.h"

#include "base/TestoNumeri.h"
#include "imaging/FileImmagine.h"
#include "preparation/Pulizia.h"
#include "rilievo/NuovoRilievo.h"
#include "rilievo/Preparazione.h"
#include "rilievo/Rilievo.h"
#include "survey/FileRilievo.h"
#include "survey/Memorizza.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kDati = fs::path(VARNELO_SHARED_DATA);

// A fixed point as the operator clicks it: column and row from the top of the frame, and
// where it lies on the road in millimetres.
struct Punto {
    int colonna, riga;
    long long X, Y;
};

// Links the frames into the folder (they are read where they lie) and makes a new survey
// there with the general data, the fixed points and nothing else chosen.
fs::path NuovoRilievoSu(const fs::path& filmato, const fs::path& cartella, int fotogrammi, const char* intervallo,
                        int altezza, const std::vector<Punto>& punti, std::string& motivoSalto)
{
    for (int n = 1; n <= fotogrammi; ++n) {
        const std::string nome = "cam (" + std::to_string(n) + ").jpg";
        std::error_code e;
        fs::create_symlink(filmato / nome, cartella / nome, e);
        if (e) {
            motivoSalto = "cannot link the frames: " + e.message();
            return {};
        }
    }
    Rilievo r;
    r.Generali.Luogo = filmato.filename().string();
    r.Generali.NumeroFotogrammi = TestoIntero(fotogrammi);
    r.Generali.Intervallo = intervallo;
    r.Generali.NomeFotogrammi = "cam";
    const fs::path file = cartella / "Rilievo.vrn";
    NuovoRilievo(r, file);
    for (const Punto& p : punti) {
        r.Punti.Xp.push_back(TestoIntero(p.colonna));
        // The survey counts a pixel's y upward from the bottom edge.
        r.Punti.Yp.push_back(TestoIntero(altezza - p.riga));
        r.Punti.Xr.push_back(TestoIntero(p.X));
        r.Punti.Yr.push_back(TestoIntero(p.Y));
    }
    MemorizzaPuntiFissi(r.Testo, r.Punti);
    SalvaFileRilievo(r.Testo, file);
    return file;
}

// `process` with no option, as a new user runs it.
void Elabora(const fs::path& rilievo)
{
    ASSERT_EQ(Esegui("process \"" + rilievo.string() + "\" > \"" +
                     (rilievo.parent_path() / "elaborazione.txt").string() + "\" 2>&1"),
              0);
}

// ---------------------------------------------------------------------------------------------
// NGSIM US-101: three cameras looking down on five lanes each way, a COCO box per vehicle.

struct Sequenza {
    const char* cartella;
    int fotogrammi;
    long long filePrimo;  // the COCO image of frame 1 is "filePrimo.jpg"
    // Dash ends of one lane line (a dash cycle of 10 + 30 ft is 12,192 m) and the points of the
    // line three lanes over (3 x 3,66 m) square across from them in the picture.
    std::vector<Punto> punti;
    std::vector<Poligono> regione;
    const char* motivoRegione;
};

// Frames exported far apart: a car moves 31 to 37 px a frame, 3,5 to 4 m at the lane marks'
// scale. At 0,3 s that is 42 to 48 km/h, dense but moving peak traffic, and every third frame
// of the 10 fps camera; the SOURCE's 0,1 s would make it 130 km/h in a jam.
constexpr const char* kIntervalloNgsim = "0,3";

const Sequenza kSequenze[] = {
    {"sequenza2", 156, 0,
     {{210, 210, 0, 10980}, {223, 286, 0, 0}, {381, 181, 24384, 10980}, {395, 264, 24384, 0},
      {582, 147, 48768, 10980}, {597, 238, 48768, 0}},
     {{{0, 212}, {640, 100}, {640, 278}, {0, 342}}, {{0, 402}, {640, 362}, {640, 480}, {0, 480}}},
     "both carriageways between their edge lines; leaves out the ramp at the top and the median"},
    {"sequenza3", 150, 1,
     {{92, 272, 0, 0}, {90, 217, 0, 10980}, {253, 266, 24384, 0}, {251, 206, 24384, 10980},
      {550, 254, 60960, 0}, {547, 186, 60960, 10980}},
     {{{0, 152}, {640, 122}, {640, 283}, {0, 300}}, {{0, 350}, {640, 345}, {640, 480}, {0, 480}}},
     "both carriageways, the merging lane at the top included; leaves out the trees and their cars"},
    {"sequenza4", 152, 1,
     {{62, 319, 0, 0}, {62, 254, 0, 10980}, {284, 318, 24384, 0}, {284, 252, 24384, 10980},
      {517, 317, 48768, 0}, {517, 250, 48768, 10980}},
     {{{0, 185}, {640, 185}, {640, 346}, {0, 346}}, {{0, 408}, {640, 408}, {640, 480}, {0, 480}}},
     "both carriageways; leaves out the car park and the ramp at the top and the car parked in the median"},
};

class StradeNgsim : public ::testing::TestWithParam<int> {};

TEST_P(StradeNgsim, RiquadriSulleCarreggiate)
{
    const Sequenza& s = kSequenze[GetParam()];
    const fs::path filmato = kDati / "ngsim-us101" / s.cartella;
    if (!fs::exists(filmato / "GT.json"))
        GTEST_SKIP() << "footage with COCO truth not found at " << filmato.string()
                     << " (it lives beside the project, not in it)";
    CartellaTemporanea cartella;
    std::string salto;
    const fs::path rilievo =
        NuovoRilievoSu(filmato, cartella.percorso(), s.fotogrammi, kIntervalloNgsim, 480, s.punti, salto);
    if (rilievo.empty())
        GTEST_SKIP() << salto;
    Elabora(rilievo);

    // The first step is frame 2; the last frame is the current one, never committed.
    OpzioniPunteggioCoco opzioni{2, s.fotogrammi - 1, s.filePrimo, s.regione};
    const Punteggio p = CalcolaPunteggioCoco(rilievo, filmato / "GT.json", opzioni);
    opzioni.Regione.clear();
    const Punteggio tutto = CalcolaPunteggioCoco(rilievo, filmato / "GT.json", opzioni);
    std::cout << "[ ngsim ] " << s.cartella << " (" << s.motivoRegione << "): precisione "
              << TestoReale(p.Precisione) << ", richiamo " << TestoReale(p.Richiamo) << ", F1 " << TestoReale(p.F1)
              << " (" << p.Corrispondenze << " di " << p.Veicoli << " veicoli, " << p.Rilevamenti
              << " rilevamenti, divisioni " << p.Divisioni << ", unioni " << p.Unioni
              << "); fotogramma intero F1 " << TestoReale(tutto.F1) << '\n';
    // Today's figures less a few hundredths: precision, recall, F1.
    const double minimi[][3] = {{0.72, 0.43, 0.54}, {0.84, 0.56, 0.68}, {0.86, 0.69, 0.77}};
    EXPECT_GE(p.Precisione, minimi[GetParam()][0]);
    EXPECT_GE(p.Richiamo, minimi[GetParam()][1]);
    EXPECT_GE(p.F1, minimi[GetParam()][2]);
}

INSTANTIATE_TEST_SUITE_P(Sequenze, StradeNgsim, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return std::string(kSequenze[info.param].cartella); });

}  // namespace
