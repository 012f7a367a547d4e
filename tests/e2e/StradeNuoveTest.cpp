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

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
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

// Links frames 1..fotogrammi into the folder, as they are read where they lie; "" when done,
// else why they cannot be linked.
std::string CollegaFotogrammi(const fs::path& filmato, const fs::path& cartella, int fotogrammi)
{
    for (int n = 1; n <= fotogrammi; ++n) {
        const std::string nome = "cam (" + std::to_string(n) + ").jpg";
        std::error_code e;
        fs::create_symlink(filmato / nome, cartella / nome, e);
        if (e)
            return "cannot link the frames: " + e.message();
    }
    return "";
}

// A new survey cartella/"Rilievo.vrn" on those frames with the general data typed and nothing
// else chosen.
Rilievo NuovoRilievoSu(const fs::path& cartella, const std::string& luogo, int fotogrammi, const char* intervallo)
{
    Rilievo r;
    r.Generali.Luogo = luogo;
    r.Generali.NumeroFotogrammi = TestoIntero(fotogrammi);
    r.Generali.Intervallo = intervallo;
    r.Generali.NomeFotogrammi = "cam";
    NuovoRilievo(r, cartella / "Rilievo.vrn");
    return r;
}

// The fixed points stored and the survey saved, on frames of that height.
void MemorizzaPuntiESalva(Rilievo& r, const std::vector<Punto>& punti, int altezza)
{
    for (const Punto& p : punti) {
        r.Punti.Xp.push_back(TestoIntero(p.colonna));
        // The survey counts a pixel's y upward from the bottom edge.
        r.Punti.Yp.push_back(TestoIntero(altezza - p.riga));
        r.Punti.Xr.push_back(TestoIntero(p.X));
        r.Punti.Yr.push_back(TestoIntero(p.Y));
    }
    MemorizzaPuntiFissi(r.Testo, r.Punti);
    SalvaFileRilievo(r.Testo, r.File);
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
    const char* motivoRegione;  // what the region keeps and leaves out
};

// Frames exported far apart: on the jammed carriageway a car moves 31 to 37 px a frame, 3,5 to
// 4 m at the lane marks' scale, while on the free one beside it a car moves some 200 px, 28 m.
// Every tenth frame of the 10 fps camera, 1 s, makes them 13 and 100 km/h; at the SOURCE's 0,1 s
// the free carriageway would go at 1000 km/h, and at any interval under 0,5 s past 200 km/h.
constexpr const char* kIntervalloNgsim = "1";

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
    if (const std::string salto = CollegaFotogrammi(filmato, cartella.percorso(), s.fotogrammi); !salto.empty())
        GTEST_SKIP() << salto;
    Rilievo r = NuovoRilievoSu(cartella.percorso(), s.cartella, s.fotogrammi, kIntervalloNgsim);
    MemorizzaPuntiESalva(r, s.punti, 480);
    const fs::path rilievo = r.File;
    Elabora(rilievo);

    // The first step is frame 2; the last frame is the current one, never committed.
    OpzioniPunteggioCoco opzioni{2, s.fotogrammi - 1, s.filePrimo, s.regione};
    const Punteggio p = CalcolaPunteggioCoco(rilievo, filmato / "GT.json", opzioni);
    opzioni.Regione.clear();
    const Punteggio tutto = CalcolaPunteggioCoco(rilievo, filmato / "GT.json", opzioni);
    std::cout << "[ ngsim ] " << s.cartella << " sulle carreggiate: precisione "
              << TestoReale(p.Precisione) << ", richiamo " << TestoReale(p.Richiamo) << ", F1 " << TestoReale(p.F1)
              << " (" << p.Corrispondenze << " di " << p.Veicoli << " veicoli, " << p.Rilevamenti
              << " rilevamenti, divisioni " << p.Divisioni << ", unioni " << p.Unioni
              << "); fotogramma intero F1 " << TestoReale(tutto.F1) << '\n';
    // Today's figures less a few hundredths: precision, recall, F1 (on the road plane; in
    // pixels they were 0,76/0,46/0,57, 0,88/0,60/0,71 and 0,89/0,73/0,80).
    const double minimi[][3] = {{0.83, 0.71, 0.77}, {0.86, 0.85, 0.86}, {0.86, 0.85, 0.85}};
    EXPECT_GE(p.Precisione, minimi[GetParam()][0]);
    EXPECT_GE(p.Richiamo, minimi[GetParam()][1]);
    EXPECT_GE(p.F1, minimi[GetParam()][2]);
}

INSTANTIATE_TEST_SUITE_P(Sequenze, StradeNgsim, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return std::string(kSequenze[info.param].cartella); });

// ---------------------------------------------------------------------------------------------
// bgslib motorway: a dual carriageway seen along the road, no truth; vehicles counted by eye
// across a line on each carriageway.

const fs::path kAutostrada = kDati / "bgslib-motorway";
constexpr int kFotogrammiAutostrada = 374;
// The crop keeps rows 40 to 239: above them are the data table and clock, the camera label and
// the box at the top right.
constexpr int kPrimaRigaRitaglio = 40, kAltezzaRitagliata = 200;
// From frame 253 a label at the left edge (rows 82 to 89, columns 0 to 75 of the whole frame)
// lies on the far carriageway: cleaned away, with a pixel of margin.
constexpr int kLabelX1 = 77, kLabelY0 = 81 - kPrimaRigaRitaglio, kLabelY1 = 90 - kPrimaRigaRitaglio;

// The lines across each carriageway, in pixels of the cropped frames (row from the top).
constexpr const char* kLineaVicina = "VICINA:120,110,265,110";
constexpr const char* kLineaLontana = "LONTANA:100,8,100,64";

// A mark and its gap along the road, mm. The marks of the centre line are about 0,7 of their
// cycle, not the 2 of 9 of British lane lines: a 3 m mark with a 1,33 m gap fits them, and the
// cars' median speed across the lines comes out near 100 km/h (at 9 m it would be 215).
constexpr long long kCicloSegni = 4330;
// Vehicles counted by eye across each line (contact sheets of the frames around it, and the
// line's pixels stacked frame after frame), and as upper bounds of the numbers per vehicle:
// near, 1,1; far, today's figure with one number more.
// The frame where each one's middle crosses:
// - near: 15, 35, 41, 55, 83, 95, 133, 152, 178, 197, 211, 226 (the lorry, across it from 215 to 236),
//   231, 240, 247, 260, 262, 270, 282, 329, 344, 356 (the cyclist on the shoulder is left out);
// - far: 22, 39, 51, 87, 109, 122, 131, 142, 143, 157, 161, 174, 190, 231, 241, 295, 320, 344,
//   354, 356, 372.
constexpr long kVeicoliVicina = 22, kVeicoliLontana = 21;
constexpr double kMassimoVicina = 1.1, kMassimoLontana = 1.24;

class StradaAutostrada : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(kAutostrada / "cam (374).jpg"))
            GTEST_SKIP() << "motorway footage not found at " << kAutostrada.string()
                         << " (it lives beside the project, not in it)";
        if (const std::string salto = CollegaFotogrammi(kAutostrada, cartella_.percorso(), kFotogrammiAutostrada);
            !salto.empty())
            GTEST_SKIP() << salto;
    }

    CartellaTemporanea cartella_;
};

// Crossings per line, and the distinct numbers that cross each one, from Attraversamenti.csv.
struct Attraversamenti {
    std::map<std::string, long> righe;
    std::map<std::string, std::set<std::string>> numeri;
    double velocitaMediana = 0;  // km/h, over every crossing: a check of the fixed points
};

Attraversamenti LeggiAttraversamenti(const fs::path& file)
{
    Attraversamenti a;
    const auto righe = LeggiTabella(file, ',');
    std::vector<double> velocita;
    for (size_t i = 1; i < righe.size(); ++i) {  // sezione,numero,t_s,direzione,velocita_kmh,...
        if (righe[i].size() < 5)
            continue;
        ++a.righe[righe[i][0]];
        a.numeri[righe[i][0]].insert(righe[i][1]);
        const std::string& testo = righe[i][4];
        double v = 0;
        std::from_chars(testo.data(), testo.data() + testo.size(), v);  // point decimals, any locale
        velocita.push_back(std::fabs(v));
    }
    if (!velocita.empty()) {
        std::nth_element(velocita.begin(), velocita.begin() + velocita.size() / 2, velocita.end());
        a.velocitaMediana = velocita[velocita.size() / 2];
    }
    return a;
}

// "under 1 s of N" for the line's busier direction, from Intertempi.csv (sezione, direzione,
// intertempi, intertempo_medio_s, da_0_a_1_s, ...).
std::string IntertempiSottoUnSecondo(const fs::path& cartella, const std::string& linea)
{
    std::string testo = "?";
    long piu = -1;
    for (const auto& riga : LeggiTabella(cartella / "Intertempi.csv", ','))
        if (riga.size() >= 5 && riga[0] == linea && std::stol(riga[2]) > piu) {
            piu = std::stol(riga[2]);
            testo = riga[4] + " di " + riga[2];
        }
    return testo;
}

TEST_F(StradaAutostrada, NumeriAttraversoLeLineeDelleDueCarreggiate)
{
    // Every second frame of 25 fps, as SOURCE.md says.
    Rilievo r = NuovoRilievoSu(cartella_.percorso(), "bgslib motorway", kFotogrammiAutostrada, "0,08");
    const fs::path file = r.File;
    // The box of the vertices ends before its last column and row.
    r.AreaRitaglio = {{"0", "320", "320", "0"},
                      {TestoIntero(kPrimaRigaRitaglio), TestoIntero(kPrimaRigaRitaglio), "240", "240"}};
    TagliaTuttiFotogrammi(r, "0");
    MatriceRGB pulitore = PulitoreVuoto(kAltezzaRitagliata, 320);
    for (int riga = kLabelY0; riga <= kLabelY1; ++riga)
        for (int colonna = 0; colonna <= kLabelX1; ++colonna) {
            pulitore.at(riga, colonna, Canale::Rosso) = 255;
            pulitore.at(riga, colonna, Canale::Verde) = 0;
            pulitore.at(riga, colonna, Canale::Blu) = 255;
        }
    PulisciTuttiFotogrammi(r, pulitore);

    // On the near carriageway, clicked on the cropped frame: the near ends of the centre line's
    // marks 0, 4 and 7 cycles up the road, and the edge lines level with them, 3,65 m either side.
    const long long ciclo = kCicloSegni;
    MemorizzaPuntiESalva(r,
                         {{40, 180, 0, 7300}, {139, 180, 0, 3650}, {234, 180, 0, 0},
                          {122, 113, 4 * ciclo, 7300}, {194, 113, 4 * ciclo, 3650}, {264, 113, 4 * ciclo, 0},
                          {160, 83, 7 * ciclo, 7300}, {219, 83, 7 * ciclo, 3650}, {277, 83, 7 * ciclo, 0}},
                         kAltezzaRitagliata);
    Elabora(file);

    ASSERT_EQ(Esegui("results \"" + file.string() + "\" --line " + kLineaVicina + " --line " + kLineaLontana +
                     " > \"" + (cartella_.percorso() / "risultati.txt").string() + "\" 2>&1"),
              0);
    const Attraversamenti a = LeggiAttraversamenti(cartella_.percorso() / "Attraversamenti.csv");
    const auto vicina = a.numeri.find("VICINA"), lontana = a.numeri.find("LONTANA");
    ASSERT_NE(vicina, a.numeri.end());
    ASSERT_NE(lontana, a.numeri.end());
    // A line that merged vehicles would lower the figure as well: at most one may go unnumbered.
    EXPECT_GE(long(vicina->second.size()), kVeicoliVicina - 1);
    EXPECT_GE(long(lontana->second.size()), kVeicoliLontana - 1);
    const double perVicina = double(vicina->second.size()) / kVeicoliVicina;
    const double perLontana = double(lontana->second.size()) / kVeicoliLontana;
    std::cout << "[ autostrada ] carreggiata vicina: " << vicina->second.size() << " numeri ("
              << a.righe.at("VICINA") << " attraversamenti) per " << kVeicoliVicina << " veicoli contati a occhio, "
              << TestoReale(perVicina) << " per veicolo; lontana: " << lontana->second.size() << " numeri ("
              << a.righe.at("LONTANA") << ") per " << kVeicoliLontana << ", " << TestoReale(perLontana)
              << "; intertempi sotto 1 s sulla vicina " << IntertempiSottoUnSecondo(cartella_.percorso(), "VICINA")
              << "; velocità mediana " << TestoReale(a.velocitaMediana) << " km/h; punti da controllare "
              << LeggiTabella(cartella_.percorso() / "Controlli.csv", ',').size() - 1 << '\n';
    EXPECT_LE(perVicina, kMassimoVicina);
    EXPECT_LE(perLontana, kMassimoLontana);
}

}  // namespace
