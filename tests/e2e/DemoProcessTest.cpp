// The command line tool end to end: a synthetic survey with known vehicles is processed
// and every vehicle's measured speed is checked against its true speed.
#include "base/TestoNumeri.h"
#include "core/survey/CartellaTemporanea.h"
#include "e2e/EseguiCli.h"
#include "e2e/Tabelle.h"
#include "survey/FileRilievo.h"
#include "survey/LetturaRilievo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>


namespace fs = std::filesystem;

namespace {

struct Osservazione {
    double t, X, Y;
    bool intero = true;  // truth: the whole vehicle is in view
};

struct VeicoloVero {
    double kmh = 0, lunghezza = 0;
    std::vector<std::pair<int, Osservazione>> fotogrammi;  // frame number, true centre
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
        v.fotogrammi.push_back({LeggiIntero(c[5]), {LeggiReale(c[6]), LeggiReale(c[7]), LeggiReale(c[8]), c[9] == "1"}});
    }
    return veri;
}

class DemoElaborato : public ::testing::Test {
protected:
    CartellaTemporanea temporanea;  // unique, so parallel runs never share it
    fs::path cartella = temporanea.percorso();
};

}  // namespace

TEST_F(DemoElaborato, OgniVeicoloTracciatoConLaVelocitaVera)
{
    constexpr int kFotogrammi = 130;
    // One vehicle in view at a time, matched by shape and colour alone (a new survey's criteria).
    ASSERT_EQ(Esegui("demo \"" + cartella.string() + "\" --single --frames " + std::to_string(kFotogrammi) +
                     " --seed 3"),
              0);
    // Frames 1..16 hold no traffic (the demo keeps max(10, frames / 8) empty ones).
    ASSERT_EQ(Esegui("process \"" + (cartella / "Rilievo.vrn").string() + "\" --background 1:16 --output \"" +
                     (cartella / "Elaborato.vrn").string() + "\" --tracking criteri --criteria eLunghezza,eVarianza"),
              0);

    // The points to check, beside the survey written: a header, then frame, number and event.
    {
        std::ifstream in(cartella / "Controlli.csv", std::ios::binary);
        std::string riga;
        ASSERT_TRUE(std::getline(in, riga));
        EXPECT_EQ(riga, "fotogramma,numero,evento\r");
        const std::set<std::string> eventi = {"nuovo numero", "numero sparito", "numero doppio",
                                              "dimensione cambiata", "errore sopra la soglia"};
        while (std::getline(in, riga)) {
            const auto prima = riga.find(','), seconda = riga.find(',', prima + 1);
            ASSERT_NE(seconda, std::string::npos) << riga;
            EXPECT_GT(std::stoi(riga.substr(0, prima)), 16) << riga;
            EXPECT_EQ(eventi.count(riga.substr(seconda + 1, riga.size() - seconda - 2)), 1u) << riga;
        }
    }

    const LetturaRilievo lettura = LeggiRilievo(LeggiFileRilievo(cartella / "Elaborato.vrn"));
    std::map<int, std::vector<Osservazione>> tracce;
    using L = ColListaVeicoli;
    for (const RigaLista& r : lettura.ListaVeicoli)
        tracce[int(r[L::Numero])].push_back({r[L::Tempo], r[L::Xr], r[L::Yr]});

    const fs::path risultati = cartella / "risultati";
    fs::create_directories(risultati);
    ASSERT_EQ(Esegui("results \"" + (cartella / "Elaborato.vrn").string() + "\" --dir \"" + risultati.string() + "\""), 0);
    std::map<int, double> velocitaRiepilogo;  // vehicle number -> Vel of the summary
    const auto riepilogo = LeggiTabella(risultati / "RiepilogoVeicoli.txt", '\t');
    for (size_t i = 1; i < riepilogo.size(); ++i) {
        const std::vector<std::string>& c = riepilogo[i];
        ASSERT_GE(c.size(), 3u) << "line " << i + 1;
        velocitaRiepilogo[int(LeggiReale(c[0]))] = LeggiReale(c[2]);
    }
    for (const char* f : {"RisultatiTemporali.txt", "RisultatiVeicolari.txt", "DistribuzioneVelocita.txt", "GraficoVelocita.png"})
        EXPECT_GT(fs::file_size(risultati / f), 0u) << f;

    const auto veri = LeggiVerita(cartella / "verita.txt");
    ASSERT_GE(veri.size(), 3u);
    int verificati = 0;
    for (const auto& [numero, vero] : veri) {
        // The last frame's vehicles are not committed: judge only vehicles gone before it.
        if (vero.fotogrammi.back().first >= kFotogrammi - 1)
            continue;
        const double t0 = vero.fotogrammi.front().second.t, t1 = vero.fotogrammi.back().second.t;
        const double Y = vero.fotogrammi.front().second.Y;
        // The track that holds this vehicle: most observations within its time and lane.
        int migliore = -1;
        size_t conteggio = 0, altre = 0;
        for (const auto& [n, oss] : tracce) {
            size_t dentro = 0;
            for (const auto& o : oss)
                dentro += o.t >= t0 - 1e-6 && o.t <= t1 + 1e-6 && std::fabs(o.Y - Y) < 2500;
            if (dentro > conteggio) {
                altre += conteggio;
                conteggio = dentro;
                migliore = n;
            } else {
                altre += dentro;
            }
        }
        SCOPED_TRACE("veicolo " + std::to_string(numero));
        ASSERT_GE(migliore, 0) << "non tracciato";
        // One number for the whole passage: it holds every frame in which the whole vehicle
        // is in view (one partly in view may be missed: a run touching the right edge never
        // closes), and no other number takes more than one frame of it.
        const auto& oss = tracce[migliore];
        for (const auto& [n, o] : vero.fotogrammi) {
            bool trovato = false;
            for (const auto& m : oss)
                trovato = trovato || std::fabs(m.t - o.t) < 1e-6;
            EXPECT_TRUE(trovato || !o.intero) << "fotogramma " << n << " perso";
        }
        EXPECT_LE(altre, 1u) << "traccia spezzata";

        const double dt = oss.back().t - oss.front().t;
        ASSERT_GT(dt, 0);
        const double misurata = std::fabs(oss.back().X - oss.front().X) / dt * 3.6 / 1000;
        const double percorso = vero.kmh / 3.6 * 1000 * dt;
        // Entering and leaving, only part of the vehicle is in view, so its measured centre
        // lags by up to half its length at each end (less the smallest run that counts as a
        // blob, about half a metre); whole-pixel centres and fixed points clicked to the
        // whole pixel add well under 1 %. The demo's road is long enough for that to stay
        // within 5 %, the bound.
        const double tolleranza = (vero.lunghezza - 500) / percorso + 0.01;
        EXPECT_LE(tolleranza, 0.05);
        EXPECT_NEAR(misurata, vero.kmh, vero.kmh * tolleranza) << "tolleranza " << tolleranza;
        // The summary measures the same passage, straight from first to last position.
        ASSERT_TRUE(velocitaRiepilogo.count(migliore)) << "manca dal riepilogo";
        EXPECT_NEAR(velocitaRiepilogo[migliore], vero.kmh, vero.kmh * tolleranza);
        ++verificati;
    }
    EXPECT_GE(verificati, 2);
}

TEST_F(DemoElaborato, ErroriLascianoIlRilievoComEraTranneIPassiFatti)
{
    ASSERT_EQ(Esegui("demo \"" + cartella.string() + "\" --frames 24"), 0);
    const fs::path rilievo = cartella / "Rilievo.vrn";
    const TestoRilievo prima = LeggiFileRilievo(rilievo);
    fs::remove(cartella / "cam (20).jpg");
    // The steps before the missing frame stay done: the survey is saved at frame 19.
    EXPECT_EQ(Esegui("process \"" + rilievo.string() + "\" --background 1:10"), 1);
    const LetturaRilievo fermato = LeggiRilievo(LeggiFileRilievo(rilievo));
    ASSERT_TRUE(fermato.Impostazioni);
    EXPECT_EQ(fermato.Impostazioni->NumeroAttuale, "19");
    SalvaFileRilievo(prima, rilievo);
    EXPECT_EQ(Esegui("process"), 2);
    EXPECT_EQ(Esegui("process \"" + rilievo.string() + "\" --until"), 2);
    EXPECT_EQ(Esegui("process \"" + rilievo.string() + "\" --rectify"), 2);
    EXPECT_EQ(Esegui("process \"" + rilievo.string() + "\" --criteria eLunghezza,ePosizion"), 2);
    EXPECT_EQ(Esegui("process \"" + rilievo.string() + "\" --criteria eLunghezza,,eVarianza"), 2);
    EXPECT_EQ(Esegui("process \"" + rilievo.string() + "\" --grouping contorno"), 2);
    EXPECT_EQ(Esegui("process \"" + rilievo.string() + "\" --merge-distance 101"), 2);
    EXPECT_EQ(Esegui("process \"" + rilievo.string() + "\" --background 1:5 --background-median 1:5"), 2);
    EXPECT_EQ(Esegui("process \"" + rilievo.string() + "\" --background-median 5"), 2);
    EXPECT_EQ(LeggiFileRilievo(rilievo), prima);
}
