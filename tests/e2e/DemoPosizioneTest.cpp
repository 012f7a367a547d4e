// Several vehicles in view at once, numbered with the position criterion that the demo survey
// ticks: every true vehicle keeps one number, and its speed from first to last observation
// is close to the truth.
#include "base/TestoNumeri.h"
#include "e2e/EseguiCli.h"
#include "e2e/Tabelle.h"
#include "survey/FileRilievo.h"
#include "survey/LetturaRilievo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>


namespace fs = std::filesystem;

namespace {

struct Passaggio {
    int fotogramma;
    double t, X, Y;
    bool intero;  // the whole vehicle is in view
};

struct VeicoloVero {
    double kmh = 0, lunghezza = 0;
    std::vector<Passaggio> passaggi;
};

std::map<int, VeicoloVero> LeggiVerita(const fs::path& file)
{
    std::map<int, VeicoloVero> veri;
    const auto righe = LeggiTabella(file, '\t');
    for (size_t i = 1; i < righe.size(); ++i) {
        const std::vector<std::string>& c = righe[i];
        VeicoloVero& v = veri[LeggiIntero(c[0])];
        v.kmh = LeggiReale(c[2]);
        v.lunghezza = LeggiReale(c[3]);
        v.passaggi.push_back({LeggiIntero(c[5]), LeggiReale(c[6]), LeggiReale(c[7]), LeggiReale(c[8]), c[9] == "1"});
    }
    return veri;
}

class DemoConPosizione : public ::testing::TestWithParam<int> {
protected:
    fs::path cartella = fs::temp_directory_path() /
                        ("varnelo-e2e-posizione-" + std::to_string(GetParam()) + "-" +
                         std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    void SetUp() override { fs::remove_all(cartella); }
    void TearDown() override { fs::remove_all(cartella); }
};

}  // namespace

TEST_P(DemoConPosizione, UnNumeroPerVeicoloEVelocitaVera)
{
    constexpr int kFotogrammi = 200;
    const fs::path rilievo = cartella / "Rilievo.vrn", elaborato = cartella / "Elaborato.vrn";
    ASSERT_EQ(Esegui("demo \"" + cartella.string() + "\" --seed " + std::to_string(GetParam())), 0);
    const auto impostazioni = LeggiRilievo(LeggiFileRilievo(rilievo)).Impostazioni;
    ASSERT_TRUE(impostazioni);
    EXPECT_TRUE(impostazioni->ePosizione);
    // Frames 1..25 hold no traffic (max(10, frames / 8)). The position criterion is the numbering
    // by criteria's: the demo's own predictive method is checked on every scenario elsewhere.
    ASSERT_EQ(Esegui("process \"" + rilievo.string() + "\" --background 1:25 --tracking criteri --output \"" +
                     elaborato.string() + "\""),
              0);

    const auto veri = LeggiVerita(cartella / "verita.txt");
    std::map<int, int> inVista;  // frame -> vehicles in view
    for (const auto& [id, v] : veri)
        for (const Passaggio& p : v.passaggi)
            ++inVista[p.fotogramma];
    int massimo = 0;
    for (const auto& [f, n] : inVista)
        massimo = std::max(massimo, n);
    ASSERT_GE(massimo, 4) << "the demo must hold several vehicles in view at once";

    // Each observation belongs to the true vehicle of its frame and lane nearest to it; a
    // vehicle cut by the frame edge shows a centre up to half its length off.
    const LetturaRilievo lettura = LeggiRilievo(LeggiFileRilievo(elaborato));
    using L = ColListaVeicoli;
    std::map<int, std::set<int>> numeriDi, veicoliDi;  // true vehicle <-> numbers
    std::map<int, std::vector<std::pair<double, double>>> tracce;  // number -> (t, X)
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
        const int numero = int(r[L::Numero]);
        ASSERT_GE(vero, 0) << "numero " << numero << " al tempo " << r[L::Tempo] << ": nessun veicolo vero";
        numeriDi[vero].insert(numero);
        veicoliDi[numero].insert(vero);
        tracce[numero].push_back({r[L::Tempo], r[L::Xr]});
    }
    for (const auto& [numero, ids] : veicoliDi)
        EXPECT_EQ(ids.size(), 1u) << "il numero " << numero << " copre più veicoli";

    double sommaErrori = 0;
    int giudicati = 0;
    for (const auto& [id, v] : veri) {
        SCOPED_TRACE("veicolo " + std::to_string(id));
        // The last frame is never committed: a vehicle needs a whole view before it.
        bool visto = false;
        for (const Passaggio& p : v.passaggi)
            visto = visto || (p.intero && p.fotogramma < kFotogrammi);
        if (!visto)
            continue;
        ASSERT_EQ(numeriDi[id].size(), 1u) << "numeri diversi per lo stesso veicolo";
        if (v.passaggi.back().fotogramma >= kFotogrammi - 1)
            continue;  // still in view at the end: its passage is not complete
        const auto& traccia = tracce[*numeriDi[id].begin()];
        const double dt = traccia.back().first - traccia.front().first;
        ASSERT_GT(dt, 0);
        const double kmh = std::fabs(traccia.back().second - traccia.front().second) / dt * 3.6 / 1000;
        sommaErrori += std::fabs(kmh - v.kmh);
        ++giudicati;
    }
    ASSERT_GE(giudicati, 10);
    // Vehicles cut by the frame edge at their first or last observation are measured short
    // of their true passage by up to half their length at each end: on these surveys the mean
    // error is about 0,4 km/h, half of it from the cut ends, well inside the 2 km/h asked for.
    const double media = sommaErrori / giudicati;
    RecordProperty("errore_medio_kmh", TestoReale(media));
    EXPECT_LE(media, 2.0);
}

INSTANTIATE_TEST_SUITE_P(Semi, DemoConPosizione, ::testing::Values(1, 2, 3));
