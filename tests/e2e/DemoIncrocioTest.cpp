// The junction demo through the command line, against its truth: 90 minutes of turning traffic
// at 0,5 s a frame, processed and counted on the four arms' lines the survey stores. Every
// movement per interval and class equals the true one, and so do the peak hour of the
// junction and of each line; the speeds per line agree with a reference computed here from
// the crossings of Attraversamenti.csv.
#include "base/TestoNumeri.h"
#include "core/survey/CartellaTemporanea.h"
#include "e2e/EseguiCli.h"
#include "e2e/Tabelle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each literal is split before its last letter because A and B are hex digits: written in one
// piece, \x92B would be read as a single, too long escape.
const std::string AB = "A\xE2\x86\x92" "B", BA = "B\xE2\x86\x92" "A";
// Seconds in a quarter hour. With six quarters the run covers 5400 s, which the constructor below
// turns into 10800 frames at 0,5 s each.
constexpr double kQuarto = 900;
constexpr int kQuarti = 6;

// The leading space lets the result be appended straight after a command word or option. Quotes
// inside the path are not escaped.
std::string Tra(const fs::path& p)
{
    return " \"" + p.string() + "\"";
}

// Takes its text by value because it rewrites the decimal comma as a point, the only one
// from_chars accepts. The whole field must be a number: an empty one, or one with trailing
// characters, fails the expectation and yields 0.
double Numero(std::string testo)
{
    std::replace(testo.begin(), testo.end(), ',', '.');
    double v = 0;
    const auto [fine, errore] = std::from_chars(testo.data(), testo.data() + testo.size(), v);
    EXPECT_TRUE(errore == std::errc() && fine == testo.data() + testo.size()) << testo;
    return v;
}

// The rows of a CSV without quoted fields by column name; a last empty field is kept.
std::vector<std::map<std::string, std::string>> LeggiCsv(const fs::path& file)
{
    const auto tabella = LeggiTabella(file, ',');
    std::vector<std::map<std::string, std::string>> righe;
    // With an empty table the loop never runs, so the header row is not touched. A row shorter
    // than the header gets empty strings, so at() finds every column.
    for (size_t i = 1; i < tabella.size(); ++i) {
        auto& r = righe.emplace_back();
        for (size_t c = 0; c < tabella[0].size(); ++c)
            r[tabella[0][c]] = c < tabella[i].size() ? tabella[i][c] : "";
    }
    return righe;
}

struct Punta {
    double inizio = 0, fine = 0, volume = 0, fattore = 0;
};

// The four consecutive quarters with the most vehicles, the first on a tie.
Punta PuntaVera(const std::vector<int>& quarti)
{
    Punta p;
    int migliore = -1;
    // With six quarters the windows start at 0, 1 and 2. Fewer than four quarters give no window
    // and leave the result all zeros.
    for (size_t i = 0; i + 4 <= quarti.size(); ++i) {
        int somma = 0, massimo = 0;
        for (size_t k = i; k < i + 4; ++k) {
            somma += quarti[k];
            massimo = std::max(massimo, quarti[k]);
        }
        if (somma > migliore) {
            migliore = somma;
            // The factor is the hour's volume over four times its busiest quarter: 10, 20, 30, 20
            // gives 80 / (4 * 30) = 0,667, and an even flow gives 1.
            p = {double(i) * kQuarto, double(i + 4) * kQuarto, double(somma), somma / (4.0 * massimo)};
        }
    }
    return p;
}

// Interpolates linearly between the two nearest sorted values: for 10, 20, 30, 40 and p = 0,85 the
// position is 2,55, so the result is 30 + 0,55 * 10 = 35,5. The list must not be empty, since
// size() - 1 would wrap around.
double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const double posto = p * double(v.size() - 1);
    const size_t i = size_t(posto);
    return i + 1 < v.size() ? v[i] + (posto - double(i)) * (v[i + 1] - v[i]) : v[i];
}

struct Vero {
    std::string da, a, classe;
    double entrata, uscita;
};

// Quarter index of a time in seconds: 950 falls in 1. A time at or past the end, such as 5400, is
// kept in the last quarter, so the index stays inside the vectors of kQuarti counts.
int Quarto(double t)
{
    return std::min(kQuarti - 1, int(t / kQuarto));
}

// One run of the pipeline serves the three checks: it is the costly part.
struct Incrocio {
    CartellaTemporanea cartella;
    std::vector<Vero> veri;
    // A constructor cannot use the ASSERT macros, so the outcome is kept here for the test to
    // assert before it runs the checks.
    bool pronto = false;
    Incrocio()
    {
        const fs::path rilievo = cartella / "Rilievo.vrn";
        // Each command needs the files of the one before, and && stops at the first that fails.
        pronto = Esegui("demo" + Tra(cartella.percorso()) + " --scenario incrocio --size 240x240 --frames " +
                        std::to_string(int(kQuarti * kQuarto / 0.5)) + " >/dev/null 2>&1") == 0 &&
                 Esegui("process" + Tra(rilievo) + " >/dev/null 2>&1") == 0 &&
                 Esegui("results" + Tra(rilievo) + " --dir" + Tra(cartella / "r") + " >/dev/null 2>&1") == 0;
        const auto righe = LeggiTabella(cartella / "movimenti.txt", '\t');
        for (size_t i = 1; i < righe.size(); ++i)
            veri.push_back({righe[i][2], righe[i][3], righe[i][1] == "auto" ? "leggero" : "pesante",
                            Numero(righe[i][6]), Numero(righe[i][7])});
    }
    // The results go to their own subfolder, apart from the survey and the truth table.
    fs::path File(const char* nome) const { return cartella / "r" / nome; }
};


void MovimentiPerIntervalloEClasse(const Incrocio& incrocio)
{
    std::map<std::tuple<std::string, std::string, int, std::string>, int> attesi;
    const std::vector<Vero>& veri = incrocio.veri;
    ASSERT_GT(veri.size(), 150u);
    for (const Vero& v : veri) {
        // Each vehicle counts under its own class and under "tutte", in the quarter it entered: in
        // at 890 s and out at 905 s belongs to quarter 0.
        ++attesi[{v.da, v.a, Quarto(v.entrata), v.classe}];
        ++attesi[{v.da, v.a, Quarto(v.entrata), "tutte"}];
    }
    std::map<std::tuple<std::string, std::string, int, std::string>, int> misurati;
    int nominati = 0;
    for (const auto& r : LeggiCsv(incrocio.File("Movimenti.csv"))) {
        misurati[{r.at("origine"), r.at("destinazione"), Quarto(Numero(r.at("inizio_s"))), r.at("classe")}] +=
            int(Numero(r.at("veicoli")));
        nominati += r.at("movimento") == "da " + r.at("origine") + " a " + r.at("destinazione");
    }
    for (const auto& [chiave, n] : attesi)
        EXPECT_EQ(misurati[chiave], n) << std::get<0>(chiave) << "→" << std::get<1>(chiave) << " quarto "
                                       << std::get<2>(chiave) << " " << std::get<3>(chiave);
    // The other direction of the comparison: a row for a movement no true vehicle made must count
    // 0.
    for (const auto& [chiave, n] : misurati)
        EXPECT_EQ(attesi.count(chiave) ? attesi[chiave] : 0, n)
            << std::get<0>(chiave) << "→" << std::get<1>(chiave) << " quarto " << std::get<2>(chiave);
    EXPECT_GT(nominati, 0) << "i nomi dei movimenti del rilievo non sono nella tabella";
}

void OraDiPuntaDellIncrocioEDelleSezioni(const Incrocio& incrocio)
{
    std::vector<int> tutti(kQuarti, 0);
    // Coming in a vehicle crosses its arm's line B→A, going out A→B.
    std::map<std::pair<std::string, std::string>, std::vector<int>> sezioni;
    for (const Vero& v : incrocio.veri) {
        ++tutti[size_t(Quarto(v.entrata))];
        // Both references stay good because inserting into a std::map does not move its other
        // elements.
        auto& entra = sezioni[{v.da, BA}];
        auto& esce = sezioni[{v.a, AB}];
        // Only the first resize of a vector adds zeros; later ones leave its counts alone.
        entra.resize(kQuarti, 0);
        esce.resize(kQuarti, 0);
        ++entra[size_t(Quarto(v.entrata))];
        ++esce[size_t(Quarto(v.uscita))];
    }
    const Punta vera = PuntaVera(tutti);
    // The scenario's demand peaks in the second to fifth quarters.
    EXPECT_EQ(vera.inizio, kQuarto);
    int righe = 0;
    for (const auto& r : LeggiCsv(incrocio.File("OraDiPunta.csv"))) {
        // Rows in other units have no counterpart in the truth, which counts whole vehicles.
        if (r.at("unita") != "veicoli")
            continue;
        Punta attesa;
        if (r.at("tipo") == "tutti i movimenti")
            attesa = vera;
        else if (r.at("tipo") == "sezione")
            attesa = PuntaVera(sezioni[{r.at("nome"), r.at("direzione")}]);
        else
            continue;
        ++righe;
        const std::string quale = r.at("tipo") + " " + r.at("nome") + " " + r.at("direzione");
        EXPECT_EQ(Numero(r.at("inizio_s")), attesa.inizio) << quale;
        EXPECT_EQ(Numero(r.at("fine_s")), attesa.fine) << quale;
        EXPECT_EQ(Numero(r.at("volume")), attesa.volume) << quale;
        EXPECT_NEAR(Numero(r.at("fattore_ora_di_punta")), attesa.fattore, 1e-4) << quale;
    }
    // One row for the junction and one for each direction of four lines; without this a table
    // lacking rows would pass.
    EXPECT_EQ(righe, 1 + 4 * 2);
}

void VelocitaDelleSezioniDagliAttraversamenti(const Incrocio& incrocio)
{
    // The survey's speed limit: 20 km/h.
    std::map<std::tuple<std::string, std::string, int>, std::vector<double>> velocita;
    for (const auto& r : LeggiCsv(incrocio.File("Attraversamenti.csv"))) {
        const double v = Numero(r.at("velocita_kmh"));
        if (v > 0) {
            // Each speed is filed under its quarter and under -1, the key for the whole survey.
            velocita[{r.at("sezione"), r.at("direzione"), Quarto(Numero(r.at("t_s")))}].push_back(v);
            velocita[{r.at("sezione"), r.at("direzione"), -1}].push_back(v);
        }
    }
    size_t confrontate = 0;
    for (const auto& r : LeggiCsv(incrocio.File("VelocitaSezioni.csv"))) {
        // Only the row spanning 0 to 5400 s is the whole survey; the one from 0 to 900 s starts
        // alike but is quarter 0.
        const bool tutto = Numero(r.at("inizio_s")) == 0 && Numero(r.at("fine_s")) == kQuarti * kQuarto;
        const auto x = velocita[{r.at("sezione"), r.at("direzione"), tutto ? -1 : Quarto(Numero(r.at("inizio_s")))}];
        const std::string quale = r.at("sezione") + " " + r.at("direzione") + " da " + r.at("inizio_s");
        ASSERT_EQ(Numero(r.at("veicoli")), double(x.size())) << quale;
        // Without speeds the mean and percentiles are undefined, so the field must be blank and
        // the row is not compared further.
        if (x.empty()) {
            EXPECT_EQ(r.at("v85_kmh"), "") << quale;
            continue;
        }
        double somma = 0, quadrati = 0;
        int oltre = 0;
        for (double v : x) {
            somma += v;
            // Strictly above the limit: exactly 20 km/h does not count.
            oltre += v > 20;
        }
        const double media = somma / double(x.size());
        for (double v : x)
            quadrati += (v - media) * (v - media);
        // Sample deviation, dividing by n - 1: 18 and 22 give the root of 8, about 2,83. A single
        // vehicle gives 0.
        const double scarto = x.size() > 1 ? std::sqrt(quadrati / double(x.size() - 1)) : 0;
        EXPECT_NEAR(Numero(r.at("v15_kmh")), Percentile(x, 0.15), 1e-3) << quale;
        EXPECT_NEAR(Numero(r.at("v50_kmh")), Percentile(x, 0.50), 1e-3) << quale;
        EXPECT_NEAR(Numero(r.at("v85_kmh")), Percentile(x, 0.85), 1e-3) << quale;
        EXPECT_NEAR(Numero(r.at("velocita_media_kmh")), media, 1e-3) << quale;
        EXPECT_NEAR(Numero(r.at("deviazione_standard_kmh")), scarto, 1e-3) << quale;
        EXPECT_NEAR(Numero(r.at("oltre_20_kmh_percento")), 100.0 * oltre / double(x.size()), 1e-3) << quale;
        ++confrontate;
    }
    // Four lines, two directions, six quarters and the whole survey, nearly all with vehicles.
    EXPECT_GT(confrontate, 4u * 2 * 7 - 6);
}

}  // namespace

TEST(DemoIncrocio, MovimentiOraDiPuntaEVelocitaComeIlVero)
{
    const Incrocio incrocio;
    ASSERT_TRUE(incrocio.pronto);
    {
        // The label is added to failures inside the helper and ends with the block. A fatal
        // failure there returns from the helper only, so the following checks still run.
        SCOPED_TRACE("movimenti per intervallo e classe");
        MovimentiPerIntervalloEClasse(incrocio);
    }
    {
        SCOPED_TRACE("ora di punta");
        OraDiPuntaDellIncrocioEDelleSezioni(incrocio);
    }
    {
        SCOPED_TRACE("velocità delle sezioni");
        VelocitaDelleSezioniDagliAttraversamenti(incrocio);
    }
}
