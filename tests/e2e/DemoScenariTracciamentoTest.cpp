// The predictive tracking on every demo scenario, against the scenario's truth: each stored row
// belongs to the true vehicle whose footprint is nearest to the row's centre in that frame, within
// 1 m of it (a vehicle seen in part at the picture's edge is measured at the centre of the part
// seen, up to half a length from its true centre, but inside its footprint); every true vehicle
// seen whole for 5 frames or more keeps one number, and no number passes from one vehicle to
// another. Each scenario prints its figures on one line.
#include "base/TestoNumeri.h"
#include "e2e/EseguiCli.h"
#include "e2e/Tabelle.h"
#include "imaging/FileImmagine.h"
#include "survey/FileRilievo.h"
#include "survey/LetturaRilievo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Posizione {
    int veicolo;
    double X, Y, lunghezza, larghezza;
    // mm from (x, y) to the footprint, 0 inside it
    double Distanza(double x, double y) const
    {
        return std::hypot(std::max(0.0, std::fabs(x - X) - lunghezza / 2), std::max(0.0, std::fabs(y - Y) - larghezza / 2));
    }
};

struct Verita {
    std::map<long, std::vector<Posizione>> perIstante;  // by time in ms
    std::map<int, int> vistoIntero;                      // vehicle -> frames seen whole
};

long Millisecondi(double t) { return std::lround(t * 1000); }

Verita LeggiVerita(const fs::path& file)
{
    Verita v;
    const auto righe = LeggiTabella(file, '\t');
    for (size_t i = 1; i < righe.size(); ++i) {
        const std::vector<std::string>& c = righe[i];
        const int id = int(LeggiIntero(c[0]));
        v.perIstante[Millisecondi(LeggiReale(c[6]))].push_back(
            {id, LeggiReale(c[7]), LeggiReale(c[8]), LeggiReale(c[3]), LeggiReale(c[4])});
        v.vistoIntero[id] += c[9] == "1" ? 1 : 0;
    }
    return v;
}

struct Scenario {
    const char* nome;
    int fotogrammi;
    int seme;
    // The method does not hold here yet: the figures are printed and the test reports the
    // scenario as still open instead of failing; it fails once the scenario holds, so that
    // the mark goes.
    bool aperto;
};

class DemoScenariTracciamento : public ::testing::TestWithParam<Scenario> {
protected:
    fs::path cartella = fs::temp_directory_path() /
                        ("varnelo-e2e-scenari-" + std::string(GetParam().nome) + "-" + std::to_string(GetParam().seme) + "-" +
                         std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    void SetUp() override { fs::remove_all(cartella); }
    void TearDown() override { fs::remove_all(cartella); }
};

}  // namespace

TEST_P(DemoScenariTracciamento, OgniVeicoloUnNumeroEOgniNumeroUnVeicolo)
{
    const Scenario& s = GetParam();
    const fs::path rilievo = cartella / "Rilievo.vrn", elaborato = cartella / "Elaborato.vrn";
    ASSERT_EQ(Esegui("demo \"" + cartella.string() + "\" --scenario " + s.nome + " --frames " +
                     std::to_string(s.fotogrammi) + " --seed " + std::to_string(s.seme)),
              0);
    // The demo's first max(10, frames / 8) frames hold no traffic.
    const int sfondo = std::max(10, s.fotogrammi / 8);
    ASSERT_EQ(Esegui("process \"" + rilievo.string() + "\" --tracking predittivo --background-median 1:" +
                     std::to_string(sfondo) + " --output \"" + elaborato.string() + "\""),
              0);

    const Verita verita = LeggiVerita(cartella / "verita.txt");
    const LetturaRilievo lettura = LeggiRilievo(LeggiFileRilievo(elaborato));
    using L = ColListaVeicoli;
    std::map<int, std::set<int>> numeriDelVeicolo;
    // number -> vehicle -> its rows and the first time, s
    struct Tratto {
        int righe = 0;
        double da = 0;
    };
    std::map<int, std::map<int, Tratto>> veicoliDelNumero;
    int senzaVeicolo = 0;
    for (const RigaLista& r : lettura.ListaVeicoli) {
        const int numero = int(r[L::Numero]);
        veicoliDelNumero[numero];
        const auto istante = verita.perIstante.find(Millisecondi(r[L::Tempo]));
        const Posizione* vicino = nullptr;
        double distanza = 0;
        if (istante != verita.perIstante.end())
            for (const Posizione& p : istante->second) {
                const double d = p.Distanza(r[L::Xr], r[L::Yr]);
                if (!vicino || d < distanza) {
                    vicino = &p;
                    distanza = d;
                }
            }
        if (!vicino || distanza > 1000) {
            ++senzaVeicolo;
            continue;
        }
        numeriDelVeicolo[vicino->veicolo].insert(numero);
        Tratto& tratto = veicoliDelNumero[numero][vicino->veicolo];
        if (tratto.righe++ == 0)
            tratto.da = r[L::Tempo];
    }

    int giudicati = 0, senzaNumero = 0, piuNumeri = 0, piuVeicoli = 0;
    std::string dettaglio;
    for (const auto& [id, intero] : verita.vistoIntero) {
        if (intero < 5)
            continue;
        ++giudicati;
        const size_t n = numeriDelVeicolo.count(id) ? numeriDelVeicolo.at(id).size() : 0;
        if (n == 0)
            ++senzaNumero;
        if (n > 1)
            ++piuNumeri;
        if (n != 1)
            dettaglio += " veicolo " + std::to_string(id) + ": " + std::to_string(n) + " numeri;";
    }
    for (const auto& [numero, veicoli] : veicoliDelNumero)
        if (veicoli.size() > 1) {
            ++piuVeicoli;
            dettaglio += " numero " + std::to_string(numero) + ":";
            for (const auto& [id, tratto] : veicoli)
                dettaglio += " veicolo " + std::to_string(id) + " (" + std::to_string(tratto.righe) + " righe da " +
                             TestoReale(tratto.da) + " s)";
            dettaglio += ";";
        }
    std::cout << "[ scenari ] " << s.nome << " seme " << s.seme << ": veicoli " << verita.vistoIntero.size()
              << " (interi per 5+ fotogrammi " << giudicati << "), numeri " << veicoliDelNumero.size()
              << ", veicoli senza numero " << senzaNumero << ", veicoli con piu' numeri " << piuNumeri
              << ", numeri su piu' veicoli " << piuVeicoli << ", righe senza veicolo " << senzaVeicolo << " di "
              << lettura.ListaVeicoli.size() << '\n';
    RecordProperty("veicoli_con_piu_numeri", piuNumeri);
    RecordProperty("numeri_su_piu_veicoli", piuVeicoli);
    ASSERT_GE(giudicati, 5) << "lo scenario ha troppo pochi veicoli per giudicare";
    const bool regge = senzaNumero == 0 && piuNumeri == 0 && piuVeicoli == 0;
    if (s.aperto) {
        EXPECT_FALSE(regge) << s.nome << " ora regge: togliere il segno di scenario aperto";
        if (!regge)
            std::cout << "[ scenari ] " << s.nome << " aperto:" << dettaglio << '\n';
        return;
    }
    EXPECT_TRUE(regge) << dettaglio;
    // Every row on a true vehicle: no ghost, and the fixed points map the picture onto the
    // road's millimetres as the truth has them (turned camera included).
    EXPECT_EQ(senzaVeicolo, 0);
}

INSTANTIATE_TEST_SUITE_P(Scenari, DemoScenariTracciamento,
                         ::testing::Values(Scenario{"due-sensi", 200, 1, false}, Scenario{"due-sensi", 200, 2, false},
                                           Scenario{"tre-corsie", 200, 1, false}, Scenario{"tre-corsie", 200, 2, false},
                                           // Queues enter touching and stay one box per lane.
                                           Scenario{"coda", 200, 1, true}, Scenario{"coda", 200, 2, true},
                                           Scenario{"10fps", 300, 1, false}, Scenario{"10fps", 300, 2, false},
                                           Scenario{"obliqua", 200, 1, false}, Scenario{"obliqua", 200, 2, false},
                                           Scenario{"rumore", 200, 1, false}, Scenario{"rumore", 200, 2, false},
                                           Scenario{"intervallo-lungo", 200, 1, false},
                                           Scenario{"intervallo-lungo", 200, 2, false},
                                           // Most hazy vehicles stay under the least threshold of a pixel.
                                           Scenario{"foschia", 200, 1, true},
                                           // Bumpers 1,5 m apart: some queues stay one piece.
                                           Scenario{"cinque-corsie", 200, 1, true}),
                         [](const auto& info) {
                             std::string nome = info.param.nome;
                             std::replace(nome.begin(), nome.end(), '-', '_');
                             return (nome == "10fps" ? std::string("dieci_fps") : nome) + "_" +
                                    std::to_string(info.param.seme);
                         });

TEST(DemoScenari, NomeSconosciutoOUnoAllaVoltaSenzaSensoRifiutati)
{
    const fs::path cartella = fs::temp_directory_path() /
                              ("varnelo-e2e-scenari-rifiuti-" +
                               std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(cartella);
    EXPECT_EQ(Esegui("demo \"" + cartella.string() + "\" --scenario autostrada 2>/dev/null"), 2);
    // One vehicle at a time has no meaning for a queue or for three lanes.
    for (const char* scenario : {"coda", "tre-corsie"})
        EXPECT_EQ(Esegui("demo \"" + cartella.string() + "\" --single --frames 20 --scenario " + scenario + " 2>/dev/null"), 1);
    EXPECT_FALSE(fs::exists(cartella / "Rilievo.vrn"));
    fs::remove_all(cartella);
}

// Sensor noise changes every pixel from frame to frame, as a camera's does, and is the same for
// a seed, as the truth is; the usual scene's empty frames are alike.
TEST(DemoScenari, RumoreNuovoInOgniFotogrammaEUgualePerLoStessoSeme)
{
    const fs::path base = fs::temp_directory_path() /
                          ("varnelo-e2e-scenari-rumore-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(base);
    for (const char* nome : {"a", "b", "c"})
        ASSERT_EQ(Esegui("demo \"" + (base / nome).string() + "\" --frames 12 --seed 4" +
                         (std::string(nome) == "c" ? "" : " --scenario rumore") + " >/dev/null"),
                  0);
    auto differenza = [&](const char* cartella, int n1, const char* altra, int n2) {
        const MatriceRGB f1 = CaricaImmagine(base / cartella / ("cam (" + std::to_string(n1) + ").jpg"));
        const MatriceRGB f2 = CaricaImmagine(base / altra / ("cam (" + std::to_string(n2) + ").jpg"));
        double somma = 0;
        for (size_t i = 0; i < f1.size(); ++i)
            somma += std::abs(int(f1.data()[i]) - int(f2.data()[i]));
        return somma / double(f1.size());
    };
    EXPECT_EQ(differenza("c", 1, "c", 2), 0);
    // Two draws of 3 grey levels differ by about 3.4 on average; JPEG at quality 60 smooths some.
    const double rumore = differenza("a", 1, "a", 2);
    EXPECT_GT(rumore, 1.0);
    EXPECT_LT(rumore, 5.0);
    EXPECT_EQ(differenza("a", 7, "b", 7), 0);
    fs::remove_all(base);
}
