// The per-vehicle speed fitted over whole views, read back from Veicoli.csv, against the demo's
// true speeds: on every scenario and several seeds it is within 0,3 km/h of the truth on
// average with a bias under 0,2 km/h, where first to last is biased low by the cut ends. The
// length and width of the body, beside it, are within 0,3 m on average and the length within
// 0,8 m of every vehicle's, so that each falls in its true default class.
#include "base/TestoNumeri.h"
#include "e2e/EseguiCli.h"
#include "e2e/Tabelle.h"
#include "survey/FileRilievo.h"
#include "survey/LetturaRilievo.h"
#include "survey/Memorizza.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Drives the command line tool through demo, process and results in a temporary folder and judges
// the files it leaves there. LeggiVerita reads the true vehicles and LeggiCsv the result table,
// but the two share no key, as the tool gives its own numbers. Two of the tests therefore go
// through the vehicle list of the processed survey: the time and position of its rows vote for
// true vehicles, and the majority ties a number to its truth. The test with turned axes needs no
// truth and compares two result tables with each other. Sizes are in mm in the truth and in metres
// in the results.
struct Passaggio {
    // Same time and ground units as the rows of the survey's vehicle list, since the tests
    // subtract one from the other directly.
    double t, X, Y;
};
struct VeicoloVero {
    double kmh = 0, lunghezza = 0, larghezza = 0;
    std::vector<Passaggio> passaggi;
};

// The table has one row per passage, so a vehicle's speed and size come again on each of its rows
// and are simply overwritten, while the passages pile up under its id. Row 0 is the header.
std::map<int, VeicoloVero> LeggiVerita(const fs::path& file)
{
    std::map<int, VeicoloVero> veri;
    const auto righe = LeggiTabella(file, '\t');
    for (size_t i = 1; i < righe.size(); ++i) {
        const std::vector<std::string>& c = righe[i];
        VeicoloVero& v = veri[LeggiIntero(c[0])];
        v.kmh = LeggiReale(c[2]);
        v.lunghezza = LeggiReale(c[3]);
        v.larghezza = LeggiReale(c[4]);
        v.passaggi.push_back({LeggiReale(c[6]), LeggiReale(c[7]), LeggiReale(c[8])});
    }
    return veri;
}

// Veicoli.csv as a spreadsheet reads it: the header names the columns, then one row each.
struct Csv {
    std::map<std::string, size_t> colonne;
    std::vector<std::vector<double>> righe;
    // Row 0 is the first row of data, not the header. An unknown column name throws from at(),
    // while the row index is not checked.
    double operator()(size_t riga, const std::string& nome) const { return righe[riga][colonne.at(nome)]; }
};

Csv LeggiCsv(const fs::path& file)
{
    Csv csv;
    const auto tabella = LeggiTabella(file, ',');
    // An empty table has no row 0 to take the names from, so the loop then runs zero times.
    for (size_t i = 0; i < (tabella.empty() ? 0 : tabella[0].size()); ++i)
        csv.colonne[tabella[0][i]] = i;
    for (size_t r = 1; r < tabella.size(); ++r) {
        const std::vector<std::string>& c = tabella[r];
        std::vector<double> valori;
        for (const std::string& v : c) {
            double x = 0;
            // from_chars ignores the locale and stops at a comma: "12,5" would give 12 with fine
            // short of the end, so the end is checked as well as the error.
            const auto [fine, errore] = std::from_chars(v.data(), v.data() + v.size(), x);
            EXPECT_TRUE(errore == std::errc() && fine == v.data() + v.size()) << v;  // point decimals only
            // Pushed even when the cell did not parse, so that the later values stay under their
            // own columns.
            valori.push_back(x);
        }
        // EXPECT and not ASSERT, which needs a function returning void. The message counts lines
        // from 1 with the header as the first, hence r + 1.
        EXPECT_EQ(valori.size(), csv.colonne.size()) << "line " << r + 1;
        csv.righe.push_back(std::move(valori));
    }
    return csv;
}

struct Scenario {
    const char* nome;
    // Pasted unquoted at the end of the demo command, so several options can stand in one string.
    const char* opzioni;
    int seme;
};

class DemoVelocitaVeicoli : public ::testing::TestWithParam<Scenario> {
protected:
    // Scenario name and seed are both in the folder name, so no two instances of the suite work in
    // the same folder.
    fs::path cartella = fs::temp_directory_path() /
                        ("varnelo-e2e-velocita-" + std::string(GetParam().nome) + "-" +
                         std::to_string(GetParam().seme) + "-" +
                         std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    void SetUp() override { fs::remove_all(cartella); }
    // Runs also when an ASSERT ends the test body early.
    void TearDown() override { fs::remove_all(cartella); }
};

}  // namespace

TEST_P(DemoVelocitaVeicoli, VelocitaAdattataVicinaAlVero)
{
    const Scenario& s = GetParam();
    const fs::path rilievo = cartella / "Rilievo.vrn", elaborato = cartella / "Elaborato.vrn";
    // Each command reads what the one before wrote, so a failed one ends the test here and not
    // later on a missing file.
    ASSERT_EQ(Esegui("demo \"" + cartella.string() + "\" --seed " + std::to_string(s.seme) + " " + s.opzioni), 0);
    ASSERT_EQ(Esegui("process \"" + rilievo.string() + "\" --background-median 1:25 --output \"" +
                     elaborato.string() + "\""),
              0);
    ASSERT_EQ(Esegui("results \"" + elaborato.string() + "\""), 0);

    const Csv csv = LeggiCsv(cartella / "Veicoli.csv");
    // Checked before any value is read, as a missing column would otherwise show up only as an
    // exception from the map.
    for (const char* nome : {"numero", "osservazioni", "viste_intere", "t_inizio_s", "t_fine_s", "lunghezza_m",
                             "velocita_kmh", "velocita_primo_ultimo_kmh", "ripiego_primo_ultimo", "larghezza_m",
                             "altezza_m", "ripiego_pianta"})
        ASSERT_TRUE(csv.colonne.count(nome)) << nome;

    // Each number belongs to the true vehicle of its lane nearest to most of its rows.
    const auto veri = LeggiVerita(cartella / "verita.txt");
    const LetturaRilievo lettura = LeggiRilievo(LeggiFileRilievo(elaborato));
    using L = ColListaVeicoli;
    std::map<int, std::map<int, int>> voti;  // number -> true vehicle -> rows
    std::map<int, int> righe;
    // A row goes to the nearest true passage at the same instant, less than 2500 mm away in Y and
    // less than the vehicle's own length away in X. A row with no such passage votes for -1, so
    // unmatched rows count against the number too.
    for (const RigaLista& r : lettura.ListaVeicoli) {
        int vero = -1;
        double scarto = 0;
        for (const auto& [id, v] : veri)
            for (const Passaggio& p : v.passaggi)
                if (std::fabs(p.t - r[L::Tempo]) < 1e-6 && std::fabs(p.Y - r[L::Yr]) < 2500 &&
                    std::fabs(p.X - r[L::Xr]) < v.lunghezza && (vero < 0 || std::fabs(p.X - r[L::Xr]) < scarto)) {
                    vero = id;
                    scarto = std::fabs(p.X - r[L::Xr]);
                }
        ++voti[int(r[L::Numero])][vero];
        ++righe[int(r[L::Numero])];
    }
    // With the rising numbers and the row counts checked below, this makes the table hold each
    // number of the list exactly once.
    ASSERT_EQ(csv.righe.size(), righe.size());

    // The errors add absolute differences, the distortions signed ones: +0.2 and -0.2 km/h give a
    // mean error of 0.2 but a distortion of 0.
    double erroreAdattata = 0, distorsioneAdattata = 0, errorePrimoUltimo = 0, distorsionePrimoUltimo = 0;
    int giudicati = 0, ripieghi = 0;
    double erroreLunghezza = 0, peggioreLunghezza = 0, erroreLarghezza = 0;
    for (size_t i = 0; i < csv.righe.size(); ++i) {
        const int numero = int(csv(i, "numero"));
        if (i > 0) {
            EXPECT_GT(numero, int(csv(i - 1, "numero")));
        }
        EXPECT_EQ(csv(i, "osservazioni"), righe[numero]);
        EXPECT_LE(csv(i, "viste_intere"), csv(i, "osservazioni"));
        // With fewer than two whole views the speed is the first to last one, so both columns must
        // agree exactly. Such a row is counted apart and stays out of the averages.
        if (csv(i, "ripiego_primo_ultimo") != 0) {
            EXPECT_LT(csv(i, "viste_intere"), 2) << numero;
            EXPECT_EQ(csv(i, "velocita_kmh"), csv(i, "velocita_primo_ultimo_kmh"));
            ++ripieghi;
            continue;
        }
        // The majority wins: votes {-1: 2, 4: 9, 5: 1} give vehicle 4. On a tie the lower key
        // stays, as only a larger count replaces it, so {-1: 3, 4: 3} gives -1 and the test stops
        // at the next check.
        int vero = -1, massimo = 0;
        for (const auto& [id, n] : voti[numero])
            if (n > massimo)
                std::tie(vero, massimo) = std::make_pair(id, n);
        ASSERT_GE(vero, 0) << numero;
        const double kmh = veri.at(vero).kmh;
        // The demo's bodies are flat and its camera is no centred pinhole: a footprint, flagged.
        EXPECT_EQ(csv(i, "ripiego_pianta"), 1) << numero;
        EXPECT_EQ(csv(i, "altezza_m"), 0) << numero;
        // Truth in mm against a result in metres: 4500 becomes 4.5.
        const double dL = std::fabs(csv(i, "lunghezza_m") - veri.at(vero).lunghezza / 1000);
        erroreLunghezza += dL;
        peggioreLunghezza = std::max(peggioreLunghezza, dL);
        erroreLarghezza += std::fabs(csv(i, "larghezza_m") - veri.at(vero).larghezza / 1000);
        EXPECT_LE(csv(i, "lunghezza_m"), 7.5) << numero << ": every demo vehicle is \"leggero\"";
        erroreAdattata += std::fabs(csv(i, "velocita_kmh") - kmh);
        distorsioneAdattata += csv(i, "velocita_kmh") - kmh;
        errorePrimoUltimo += std::fabs(csv(i, "velocita_primo_ultimo_kmh") - kmh);
        distorsionePrimoUltimo += csv(i, "velocita_primo_ultimo_kmh") - kmh;
        ++giudicati;
    }
    // Keeps the averages from resting on a handful of vehicles, and the divisor below from being
    // zero.
    ASSERT_GE(giudicati, 5);
    const double n = giudicati;
    std::cout << "[ velocita ] " << s.nome << " seme " << s.seme << ": " << giudicati << " veicoli, " << ripieghi
              << " primo-ultimo; adattata errore " << erroreAdattata / n << " distorsione " << distorsioneAdattata / n
              << "; primo-ultimo errore " << errorePrimoUltimo / n << " distorsione " << distorsionePrimoUltimo / n
              << " km/h\n";
    // Goes into the test report as well, so the figures can be followed from run to run even while
    // the limits hold.
    RecordProperty("errore_adattata_kmh", TestoReale(erroreAdattata / n));
    RecordProperty("errore_primo_ultimo_kmh", TestoReale(errorePrimoUltimo / n));
    std::cout << "[ lunghezze ] " << s.nome << " seme " << s.seme << ": errore medio " << erroreLunghezza / n
              << " m, peggiore " << peggioreLunghezza << " m; larghezza errore medio " << erroreLarghezza / n << " m\n";
    // Only the fitted speed has limits; the first to last one is printed and recorded for
    // comparison.
    EXPECT_LE(erroreAdattata / n, 0.3);
    EXPECT_LE(erroreLunghezza / n, 0.3);
    EXPECT_LE(peggioreLunghezza, 0.8);
    EXPECT_LE(erroreLarghezza / n, 0.3);
    EXPECT_LT(std::fabs(distorsioneAdattata / n), 0.2);
}

INSTANTIATE_TEST_SUITE_P(Scenari, DemoVelocitaVeicoli,
                         ::testing::Values(Scenario{"densa", "", 1}, Scenario{"densa", "", 2},
                                           Scenario{"densa", "", 3}, Scenario{"singola", "--single --frames 400", 1},
                                           Scenario{"singola", "--single --frames 400", 2}, Scenario{"singola", "--single --frames 400", 3}),
                         [](const auto& info) {
                             // Names repeat across seeds and test names must be unique, so the
                             // seed is added: densa_1, densa_2.
                             return std::string(info.param.nome) + "_" + std::to_string(info.param.seme);
                         });

// The fixed points' ground turned by 90 degrees (X across the road, Y along it): every vehicle
// keeps its length and width, which follow its travel, not the axes.
TEST(DemoLunghezze, GliAssiGiratiNonCambianoLeMisure)
{
    const fs::path cartella = fs::temp_directory_path() /
                              ("varnelo-e2e-assi-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // An ASSERT that fails skips the removal at the end, so what an earlier run left is cleared
    // first.
    fs::remove_all(cartella);
    const fs::path rilievo = cartella / "Rilievo.vrn", girato = cartella / "Girato.vrn";
    ASSERT_EQ(Esegui("demo \"" + cartella.string() + "\" --seed 2 --frames 120"), 0);
    TestoRilievo testo = LeggiFileRilievo(rilievo);
    PuntiFissi punti = *LeggiRilievo(testo).Punti;
    // (X, Y) becomes (-Y, X): (1000, 200) turns into (-200, 1000). make_pair copies both old
    // values before tie assigns, so Yr still receives the old X. The coordinates are text, hence
    // the trip through a number to change the sign.
    for (size_t i = 0; i < punti.Xr.size(); ++i)
        std::tie(punti.Xr[i], punti.Yr[i]) = std::make_pair(TestoReale(-LeggiReale(punti.Yr[i])), punti.Xr[i]);
    MemorizzaPuntiFissi(testo, punti);
    // Saved under another name in the same folder, so the first survey stays unturned beside the
    // same frames.
    SalvaFileRilievo(testo, girato);

    std::vector<Csv> tabelle;
    for (const auto& [nome, file] : {std::pair{"diritto", rilievo}, std::pair{"girato", girato}}) {
        // Both runs write a Veicoli.csv, so each gets its own results folder.
        const fs::path elaborato = cartella / (std::string(nome) + ".vrn"), risultati = cartella / nome;
        ASSERT_EQ(Esegui("process \"" + file.string() + "\" --output \"" + elaborato.string() + "\""), 0);
        ASSERT_EQ(Esegui("results \"" + elaborato.string() + "\" --dir \"" + risultati.string() + "\""), 0);
        tabelle.push_back(LeggiCsv(risultati / "Veicoli.csv"));
    }
    const Csv &a = tabelle[0], &b = tabelle[1];
    ASSERT_EQ(a.righe.size(), b.righe.size());
    ASSERT_GE(a.righe.size(), 5u);
    for (size_t i = 0; i < a.righe.size(); ++i) {
        // Row i is taken as the same vehicle in both tables, so differing tracks would make the
        // size comparison meaningless; the test ends there.
        ASSERT_EQ(a(i, "osservazioni"), b(i, "osservazioni")) << "the same tracks on both";
        EXPECT_NEAR(a(i, "lunghezza_m"), b(i, "lunghezza_m"), 0.005) << a(i, "numero");
        EXPECT_NEAR(a(i, "larghezza_m"), b(i, "larghezza_m"), 0.005) << a(i, "numero");
        // Equal tables alone would not show a length and width swapped in both runs.
        EXPECT_GT(a(i, "lunghezza_m"), a(i, "larghezza_m")) << a(i, "numero");
    }
    fs::remove_all(cartella);
}

// Bodies with a height seen by a centred pinhole camera: the fixed points give the camera, and
// each vehicle's box along its travel has its true length; height and width share what the
// silhouette's height tells, so they are held more loosely.
TEST(DemoLunghezze, ICorpiVistiDallaCameraHannoLaLoroLunghezza)
{
    const fs::path cartella = fs::temp_directory_path() /
                              ("varnelo-e2e-corpi-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(cartella);
    const fs::path rilievo = cartella / "Rilievo.vrn", elaborato = cartella / "Elaborato.vrn";
    ASSERT_EQ(Esegui("demo \"" + cartella.string() + "\" --seed 1 --scenario corpi"), 0);
    ASSERT_EQ(Esegui("process \"" + rilievo.string() + "\" --output \"" + elaborato.string() + "\""), 0);
    ASSERT_EQ(Esegui("results \"" + elaborato.string() + "\""), 0);
    const Csv csv = LeggiCsv(cartella / "Veicoli.csv");

    // The truth by vehicle; each number to the true vehicle nearest its rows.
    std::map<int, std::array<double, 3>> misure;  // length, width, height, mm
    // Read a second time because LeggiVerita does not keep the height.
    const auto righe = LeggiTabella(cartella / "verita.txt", '\t');
    // The height is taken by position below, so its column is confirmed by name first.
    ASSERT_EQ(righe[0].back(), "altezza [mm]");
    for (size_t i = 1; i < righe.size(); ++i)
        misure[LeggiIntero(righe[i][0])] = {LeggiReale(righe[i][3]), LeggiReale(righe[i][4]), LeggiReale(righe[i][10])};
    const auto veri = LeggiVerita(cartella / "verita.txt");
    std::map<int, std::map<int, int>> voti;
    // Here a row votes for each true passage within reach, not just the nearest, and a row that
    // matches none casts no vote. A number can thus end up without votes.
    for (const RigaLista& r : LeggiRilievo(LeggiFileRilievo(elaborato)).ListaVeicoli)
        for (const auto& [id, v] : veri)
            for (const Passaggio& p : v.passaggi)
                if (std::fabs(p.t - r[ColListaVeicoli::Tempo]) < 1e-6 && std::fabs(p.Y - r[ColListaVeicoli::Yr]) < 2500 &&
                    std::fabs(p.X - r[ColListaVeicoli::Xr]) < v.lunghezza)
                    ++voti[int(r[ColListaVeicoli::Numero])][id];

    double lunghezza = 0, peggiore = 0, altezza = 0;
    int giudicati = 0;
    for (size_t i = 0; i < csv.righe.size(); ++i) {
        const int numero = int(csv(i, "numero"));
        // Vehicles with few whole views, or tied to no true one, are left out; the minimum of
        // eight judged below keeps this from emptying the test.
        if (csv(i, "viste_intere") < 5 || voti[numero].empty())
            continue;
        int vero = -1, massimo = 0;
        for (const auto& [id, n] : voti[numero])
            if (n > massimo)
                std::tie(vero, massimo) = std::make_pair(id, n);
        EXPECT_EQ(csv(i, "ripiego_pianta"), 0) << numero << ": the camera sees its height";
        const double dL = std::fabs(csv(i, "lunghezza_m") - misure[vero][0] / 1000);
        lunghezza += dL;
        peggiore = std::max(peggiore, dL);
        altezza += std::fabs(csv(i, "altezza_m") - misure[vero][2] / 1000);
        ++giudicati;
    }
    ASSERT_GE(giudicati, 8);
    std::cout << "[ corpi ] " << giudicati << " veicoli: lunghezza errore medio " << lunghezza / giudicati
              << " m, peggiore " << peggiore << " m; altezza errore medio " << altezza / giudicati << " m\n";
    EXPECT_LE(lunghezza / giudicati, 0.3);
    EXPECT_LE(peggiore, 0.8);
    // Twice the limit on the mean length error, as the height is the less certain measure.
    EXPECT_LE(altezza / giudicati, 0.6);
    fs::remove_all(cartella);
}
