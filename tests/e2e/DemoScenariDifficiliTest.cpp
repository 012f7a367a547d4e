// The generator's hard scenes, checked against their own frames: each vehicle of the truth is
// painted where the survey's fixed points put its footprint, and nothing is painted elsewhere;
// the long interval really carries a near vehicle clear of its last box, the haze really lowers
// the contrast and thickens with distance, and the high view really holds five lanes of small,
// close vehicles.
#include "base/TestoNumeri.h"
#include "e2e/EseguiCli.h"
#include "e2e/Tabelle.h"
#include "georef/CalcoloCoefficienti.h"
#include "georef/Trasformazione.h"
#include "imaging/FileImmagine.h"
#include "survey/FileRilievo.h"
#include "survey/LetturaRilievo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct RigaVera {
    int veicolo, fotogramma;
    double kmh, lunghezza, larghezza, X, Y;
    bool intero;
};

std::vector<RigaVera> LeggiVerita(const fs::path& file)
{
    std::vector<RigaVera> righe;
    const auto t = LeggiTabella(file, '\t');
    for (size_t i = 1; i < t.size(); ++i) {
        const auto& c = t[i];
        righe.push_back({int(LeggiIntero(c[0])), int(LeggiIntero(c[5])), LeggiReale(c[2]), LeggiReale(c[3]),
                         LeggiReale(c[4]), LeggiReale(c[7]), LeggiReale(c[8]), c[9] == "1"});
    }
    return righe;
}

// Inclusive columns and rows from the top.
struct Scatola {
    int c0, c1, r0, r1;
    bool Tocca(const Scatola& b) const { return c0 <= b.c1 && b.c0 <= c1 && r0 <= b.r1 && b.r0 <= r1; }
};

struct Demo {
    fs::path cartella;
    Coefficienti coeff{};
    int altezza = 0;
    std::vector<RigaVera> verita;

    // The footprint's corners through the inverse of the survey's own transform.
    Scatola Riquadro(const RigaVera& v) const
    {
        double x0 = 1e18, x1 = -1e18, y0 = 1e18, y1 = -1e18;
        for (double dx : {-0.5, 0.5})
            for (double dy : {-0.5, 0.5}) {
                const PuntoPixel p = TrasformazioneInversa(coeff, v.X + dx * v.lunghezza, v.Y + dy * v.larghezza);
                x0 = std::min(x0, p.x);
                x1 = std::max(x1, p.x);
                y0 = std::min(y0, p.y);
                y1 = std::max(y1, p.y);
            }
        return {int(x0), int(x1), altezza - int(y1), altezza - int(y0)};
    }
    MatriceRGB Fotogramma(int n) const { return CaricaImmagine(cartella / ("cam (" + std::to_string(n) + ").jpg")); }
};

Demo FaiDemo(const std::string& nome, const std::string& scenario, int fotogrammi, int seme)
{
    Demo d;
    d.cartella = fs::temp_directory_path() / ("varnelo-e2e-difficili-" + nome + "-" +
                                              std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(d.cartella);
    EXPECT_EQ(Esegui("demo \"" + d.cartella.string() + "\" --scenario " + scenario + " --frames " +
                     std::to_string(fotogrammi) + " --seed " + std::to_string(seme) + " >/dev/null"),
              0);
    const LetturaRilievo lettura = LeggiRilievo(LeggiFileRilievo(d.cartella / "Rilievo.vrn"));
    const EsitoCoefficienti esito = CalcolaCoefficienti(*lettura.Punti);
    EXPECT_TRUE(esito.Invertibile);
    d.coeff = esito.Coeff;
    d.altezza = d.Fotogramma(1).altezza();
    d.verita = LeggiVerita(d.cartella / "verita.txt");
    return d;
}

// Mean absolute difference over the channels of two frames in a box (clipped to the picture).
double Differenza(const MatriceRGB& a, const MatriceRGB& b, Scatola s)
{
    s.c0 = std::max(s.c0, 0);
    s.r0 = std::max(s.r0, 0);
    s.c1 = std::min(s.c1, a.larghezza() - 1);
    s.r1 = std::min(s.r1, a.altezza() - 1);
    double somma = 0;
    int n = 0;
    for (int r = s.r0; r <= s.r1; ++r)
        for (int c = s.c0; c <= s.c1; ++c, ++n)
            for (int ch = 0; ch < 3; ++ch)
                somma += std::abs(int(a.at(r, c, ch)) - int(b.at(r, c, ch)));
    return n ? somma / (3.0 * n) : 0;
}

struct Contrasto {
    double veicoli = 0;  // mean over whole vehicles of the difference from the empty frame in their boxes' middle
    double minimo = 1e9;  // the least of them
    double fuori = 0;    // the mean difference where no box lies
    int giudicati = 0;
};

// Every whole vehicle against the empty first frame, and what lies outside every box.
Contrasto Misura(const Demo& d, int daFotogramma, int aFotogramma)
{
    const MatriceRGB vuoto = d.Fotogramma(1);
    Contrasto esito;
    double fuori = 0;
    int fuoriN = 0;
    for (int n = daFotogramma; n <= aFotogramma; ++n) {
        const MatriceRGB f = d.Fotogramma(n);
        std::vector<uint8_t> coperto(size_t(f.altezza()) * size_t(f.larghezza()), 0);
        for (const RigaVera& v : d.verita) {
            if (v.fotogramma != n)
                continue;
            const Scatola s = d.Riquadro(v);
            for (int r = std::max(s.r0 - 3, 0); r <= std::min(s.r1 + 3, f.altezza() - 1); ++r)
                for (int c = std::max(s.c0 - 3, 0); c <= std::min(s.c1 + 3, f.larghezza() - 1); ++c)
                    coperto[size_t(r) * size_t(f.larghezza()) + size_t(c)] = 1;
            if (!v.intero)
                continue;
            // The middle half of the box lies on the body whatever the box's rounding.
            const int dc = (s.c1 - s.c0) / 4, dr = (s.r1 - s.r0) / 4;
            const double diff = Differenza(f, vuoto, {s.c0 + dc, s.c1 - dc, s.r0 + dr, s.r1 - dr});
            esito.veicoli += diff;
            esito.minimo = std::min(esito.minimo, diff);
            ++esito.giudicati;
        }
        for (int r = 0; r < f.altezza(); ++r)
            for (int c = 0; c < f.larghezza(); ++c)
                if (!coperto[size_t(r) * size_t(f.larghezza()) + size_t(c)]) {
                    fuori += Differenza(f, vuoto, {c, c, r, r});
                    ++fuoriN;
                }
    }
    esito.veicoli /= std::max(esito.giudicati, 1);
    esito.fuori = fuori / std::max(fuoriN, 1);
    return esito;
}

struct Caso {
    const char* scenario;
    int fotogrammi;
};

class DemoScenarioDifficile : public ::testing::TestWithParam<Caso> {};

}  // namespace

// A truth row off its painted vehicle, or a vehicle painted without its row, shows here.
TEST_P(DemoScenarioDifficile, OgniVeicoloDipintoDoveLaVeritaLoMette)
{
    const Caso& caso = GetParam();
    const Demo d = FaiDemo(std::string(caso.scenario) + "-posto", caso.scenario, caso.fotogrammi, 2);
    const int vuoti = std::max(10, caso.fotogrammi / 8);
    for (const RigaVera& v : d.verita)
        ASSERT_GT(v.fotogramma, vuoti);
    const Contrasto c = Misura(d, vuoti + 1, caso.fotogrammi);
    ASSERT_GE(c.giudicati, 20);
    // The empty frames' own noise and JPEG differences stay below a couple of grey levels.
    EXPECT_LT(c.fuori, 2.5) << "colore fuori dai riquadri della verità";
    EXPECT_GT(c.minimo, 2.5 * std::max(c.fuori, 1.0)) << "un veicolo vero non è dipinto nel suo riquadro";
    fs::remove_all(d.cartella);
}

INSTANTIATE_TEST_SUITE_P(Scenari, DemoScenarioDifficile,
                         ::testing::Values(Caso{"intervallo-lungo", 60}, Caso{"foschia", 60}, Caso{"cinque-corsie", 50}),
                         [](const auto& info) {
                             std::string nome = info.param.scenario;
                             std::replace(nome.begin(), nome.end(), '-', '_');
                             return nome;
                         });

// Every vehicle moves more than its length per frame at motorway speeds, so a near car's boxes
// in consecutive frames never touch (a lorry's box, widened by the view's shear at the picture's
// sides, may still touch its last one).
TEST(DemoScenariDifficili, IntervalloLungoPortaIVeicoliViciniFuoriDalRiquadroDiPrima)
{
    const Demo d = FaiDemo("lungo", "intervallo-lungo", 120, 1);
    std::map<int, std::vector<const RigaVera*>> perVeicolo;
    for (const RigaVera& v : d.verita)
        perVeicolo[v.veicolo].push_back(&v);
    ASSERT_GE(perVeicolo.size(), 15u);
    const double Yvicina = std::min_element(d.verita.begin(), d.verita.end(), [](const auto& a, const auto& b) {
                               return a.Y < b.Y;
                           })->Y;
    int coppieVicine = 0;
    for (const auto& [id, righe] : perVeicolo) {
        EXPECT_GE(righe[0]->kmh, 80) << "veicolo " << id;
        EXPECT_LE(righe[0]->kmh, 130) << "veicolo " << id;
        for (size_t i = 1; i < righe.size(); ++i) {
            ASSERT_EQ(righe[i]->fotogramma, righe[i - 1]->fotogramma + 1);
            EXPECT_GT(std::fabs(righe[i]->X - righe[i - 1]->X), righe[i]->lunghezza) << "veicolo " << id;
            if (righe[i]->Y == Yvicina && righe[i]->lunghezza < 5000 && righe[i]->intero && righe[i - 1]->intero) {
                ++coppieVicine;
                EXPECT_FALSE(d.Riquadro(*righe[i]).Tocca(d.Riquadro(*righe[i - 1])))
                    << "veicolo " << id << " al fotogramma " << righe[i]->fotogramma;
            }
        }
    }
    EXPECT_GE(coppieVicine, 10);
    fs::remove_all(d.cartella);
}

// The same traffic and ground as the usual scene, drawn toward a light grey: vehicles stand out
// far less, and the road grows paler with distance where the usual one is even.
TEST(DemoScenariDifficili, FoschiaAbbassaIlContrastoEDiPiuLontano)
{
    const Demo foschia = FaiDemo("foschia", "foschia", 60, 3), chiara = FaiDemo("chiara", "due-sensi", 60, 3);
    const Contrasto cf = Misura(foschia, 11, 60), cc = Misura(chiara, 11, 60);
    ASSERT_GE(cf.giudicati, 20);
    EXPECT_LT(cf.veicoli, cc.veicoli / 3);
    EXPECT_LT(cf.veicoli, 25);

    // Mean grey of the road's rows at 2 m and at 12 m from the camera, over a stretch with no
    // fixed point.
    auto grigio = [](const Demo& d, double Y) {
        const MatriceRGB f = d.Fotogramma(1);
        const PuntoPixel a = TrasformazioneInversa(d.coeff, 40000, Y), b = TrasformazioneInversa(d.coeff, 110000, Y);
        const int r = d.altezza - int(a.y);
        double somma = 0;
        int n = 0;
        for (int c = int(a.x); c <= int(b.x); ++c, ++n)
            for (int ch = 0; ch < 3; ++ch)
                somma += f.at(r, c, ch);
        return somma / (3.0 * n);
    };
    EXPECT_LT(std::fabs(grigio(chiara, 12000) - grigio(chiara, 2000)), 3);
    EXPECT_GT(grigio(foschia, 2000), grigio(chiara, 2000) + 15);
    EXPECT_GT(grigio(foschia, 12000), grigio(foschia, 2000) + 12);
    fs::remove_all(foschia.cartella);
    fs::remove_all(chiara.cartella);
}

// Five lanes one way, all used; cars of about 30 pixels; many in view at once and close behind
// one another, yet never touching within a lane.
TEST(DemoScenariDifficili, CinqueCorsieFitteDiVeicoliPiccoli)
{
    const Demo d = FaiDemo("cinque", "cinque-corsie", 100, 1);
    std::set<double> corsie;
    std::map<int, int> inVista;
    std::map<std::pair<int, double>, std::vector<const RigaVera*>> perCorsia;  // (frame, lane) -> rows
    double lunghezzaAuto = 0;
    int auto_ = 0;
    for (const RigaVera& v : d.verita) {
        corsie.insert(v.Y);
        ++inVista[v.fotogramma];
        perCorsia[{v.fotogramma, v.Y}].push_back(&v);
        if (v.intero && v.lunghezza < 5000) {
            const Scatola s = d.Riquadro(v);
            lunghezzaAuto += s.c1 - s.c0 + 1;
            ++auto_;
        }
    }
    EXPECT_EQ(corsie.size(), 5u);
    ASSERT_GT(auto_, 50);
    lunghezzaAuto /= auto_;
    EXPECT_GT(lunghezzaAuto, 24);
    EXPECT_LT(lunghezzaAuto, 36);
    int massimo = 0;
    for (const auto& [n, quanti] : inVista)
        massimo = std::max(massimo, quanti);
    EXPECT_GE(massimo, 15);
    double distaccoMinimo = 1e18;
    int vicini = 0;  // pairs less than 6 m apart
    for (auto& [chiave, righe] : perCorsia) {
        std::sort(righe.begin(), righe.end(), [](const auto* a, const auto* b) { return a->X < b->X; });
        for (size_t i = 1; i < righe.size(); ++i) {
            const double spazio = righe[i]->X - righe[i - 1]->X - (righe[i]->lunghezza + righe[i - 1]->lunghezza) / 2;
            distaccoMinimo = std::min(distaccoMinimo, spazio);
            vicini += spazio < 6000;
        }
    }
    EXPECT_GE(distaccoMinimo, 1400);
    EXPECT_GE(vicini, 20);
    fs::remove_all(d.cartella);
}
