// Counting lines on the demo surveys against the truth: per line and direction the counts of
// Conteggi.csv's totals equal the true vehicles whose centre crossed the line, for a line
// across the middle of the picture and one near its left edge, and two lines give the true
// origin-destination matrix of a two-way road.
#include "base/TestoNumeri.h"
#include "e2e/EseguiCli.h"
#include "e2e/Tabelle.h"
#include "e2e/VeriAttraversamenti.h"
#include "georef/Trasformazione.h"
#include "rilievo/ApriRilievo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Rows of a CSV file without quoted fields, the header first, by column name.
std::vector<std::map<std::string, std::string>> LeggiCsv(const fs::path& file)
{
    const auto tabella = LeggiTabella(file, ',');
    std::vector<std::map<std::string, std::string>> righe;
    if (tabella.empty())
        return righe;
    const std::vector<std::string>& intestazione = tabella[0];
    for (size_t i = 1; i < tabella.size(); ++i) {
        const std::vector<std::string>& c = tabella[i];
        EXPECT_EQ(c.size(), intestazione.size()) << file.filename().string() << " line " << i + 1;
        auto& r = righe.emplace_back();
        for (size_t i = 0; i < c.size() && i < intestazione.size(); ++i)
            r[intestazione[i]] = c[i];
    }
    return righe;
}

double Reale(const std::string& testo)
{
    double v = 0;
    const auto [fine, errore] = std::from_chars(testo.data(), testo.data() + testo.size(), v);
    EXPECT_TRUE(errore == std::errc() && fine == testo.data() + testo.size()) << testo;
    return v;
}

struct Scenario {
    const char* nome;
    const char* opzioni;
    int seme;
};

class DemoConteggi : public ::testing::TestWithParam<Scenario> {
protected:
    fs::path cartella = fs::temp_directory_path() /
                        ("varnelo-e2e-conteggi-" + std::string(GetParam().nome) + "-" +
                         std::to_string(GetParam().seme) + "-" +
                         std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    void SetUp() override { fs::remove_all(cartella); }
    void TearDown() override { fs::remove_all(cartella); }
};

}  // namespace

TEST_P(DemoConteggi, ConteggiEOrigineDestinazioneComeIlVero)
{
    const Scenario& s = GetParam();
    const fs::path rilievo = cartella / "Rilievo.vrn";
    ASSERT_EQ(Esegui("demo \"" + cartella.string() + "\" --seed " + std::to_string(s.seme) + " " + s.opzioni), 0);
    ASSERT_EQ(Esegui("process \"" + rilievo.string() + "\" --background-median 1:25"), 0);
    // The road lies between rows 120 and 359 of the 640 x 360 frames. "Ovest" is drawn upward,
    // so its side A is on the left of the picture, unlike the others.
    const std::vector<Linea> linee = {
        {"Centro", 320, 120, 320, 359}, {"Bordo", 40, 120, 40, 359}, {"Ovest", 200, 359, 200, 120},
        {"Est", 440, 120, 440, 359}};
    std::string opzioni;
    for (const Linea& l : linee)
        opzioni += " --line \"" + l.nome + ":" + std::to_string(l.x1) + "," + std::to_string(l.y1) + "," +
                   std::to_string(l.x2) + "," + std::to_string(l.y2) + "\"";
    ASSERT_EQ(Esegui("results \"" + rilievo.string() + "\"" + opzioni), 0);

    const auto attraversamenti = LeggiCsv(cartella / "Attraversamenti.csv");
    const auto conteggi = LeggiCsv(cartella / "Conteggi.csv");
    ASSERT_FALSE(attraversamenti.empty());

    // The whole survey is one interval: per line and direction, its class rows add up to the
    // crossings of the file.
    std::map<std::pair<std::string, std::string>, int> misurati, contati;
    for (const auto& a : attraversamenti)
        ++misurati[{a.at("sezione"), a.at("direzione")}];
    for (const auto& c : conteggi) {
        EXPECT_EQ(c.at("inizio_s"), "0");
        contati[{c.at("sezione"), c.at("direzione")}] += LeggiIntero(c.at("veicoli"));
    }
    EXPECT_EQ(contati.size(), 2 * linee.size());
    for (const auto& [chiave, n] : contati)
        EXPECT_EQ(n, misurati[chiave]) << chiave.first << " " << chiave.second;
    // Totali.csv: each class, then all of them, per line and direction.
    const auto totali = LeggiCsv(cartella / "Totali.csv");
    ASSERT_EQ(totali.size(), 2 * linee.size() * 3);
    for (const auto& t : totali)
        if (t.at("classe") == "tutte")
            EXPECT_EQ(LeggiIntero(t.at("veicoli")), (misurati[{t.at("sezione"), t.at("direzione")}]));

    // Against the truth, up to a time that no true crossing comes near: the observations of
    // a vehicle cut by the frame's edge lag its true centre by a fraction of a second.
    double ultimo = 0;
    for (const auto& a : attraversamenti)
        ultimo = std::max(ultimo, Reale(a.at("t_s")));
    const auto veri = VeriAttraversamenti(cartella, linee);
    double fine = ultimo;
    auto vicino = [&](double t) {
        for (const auto& v : veri)
            if (std::fabs(v.t - t) < 0.6)
                return true;
        return false;
    };
    while (vicino(fine))
        fine -= 0.1;
    std::map<std::pair<std::string, std::string>, int> veriContati, misuratiEntro;
    for (const auto& v : veri)
        if (v.t <= fine)
            ++veriContati[{linee[v.linea].nome, v.verso}];
    for (const auto& a : attraversamenti)
        if (Reale(a.at("t_s")) <= fine)
            ++misuratiEntro[{a.at("sezione"), a.at("direzione")}];
    for (const Linea& l : linee)
        for (const std::string& verso : {AB, BA}) {
            const auto chiave = std::make_pair(l.nome, verso);
            EXPECT_EQ(misuratiEntro[chiave], veriContati[chiave]) << l.nome << " " << verso;
            EXPECT_GT(veriContati[chiave], 0) << l.nome << " " << verso;
        }

    // Origin and destination between Ovest and Est: first and last of the two crossed.
    using OD = std::map<std::pair<std::string, std::string>, int>;
    auto matrice = [](const std::vector<std::pair<int, std::string>>& ordinati) {
        std::map<int, std::pair<std::string, std::string>> pu;
        for (const auto& [veicolo, linea] : ordinati) {
            auto [voce, nuova] = pu.try_emplace(veicolo, linea, linea);
            if (!nuova)
                voce->second.second = linea;
        }
        OD od;
        for (const auto& [v, p] : pu)
            ++od[p];
        return od;
    };
    std::vector<std::pair<double, std::pair<int, std::string>>> veriOrdinati;
    for (const auto& v : veri)
        if (v.t <= fine && (linee[v.linea].nome == "Ovest" || linee[v.linea].nome == "Est"))
            veriOrdinati.push_back({v.t, {v.veicolo, linee[v.linea].nome}});
    std::sort(veriOrdinati.begin(), veriOrdinati.end());
    std::vector<std::pair<int, std::string>> v2, m2, tutti;
    for (const auto& [t, p] : veriOrdinati)
        v2.push_back(p);
    for (const auto& a : attraversamenti) {
        tutti.push_back({LeggiIntero(a.at("numero")), a.at("sezione")});
        if (Reale(a.at("t_s")) <= fine && (a.at("sezione") == "Ovest" || a.at("sezione") == "Est"))
            m2.push_back({LeggiIntero(a.at("numero")), a.at("sezione")});
    }
    const OD odVero = matrice(v2);
    EXPECT_EQ(matrice(m2), odVero);
    EXPECT_GT((odVero.count({"Ovest", "Est"}) ? odVero.at({"Ovest", "Est"}) : 0), 0);
    EXPECT_GT((odVero.count({"Est", "Ovest"}) ? odVero.at({"Est", "Ovest"}) : 0), 0);

    // OD.csv is the matrix of every crossing of the file, origins down, destinations across.
    const OD odTutti = matrice(tutti);
    const auto od = LeggiCsv(cartella / "OD.csv");
    ASSERT_EQ(od.size(), linee.size());
    for (const auto& riga : od)
        for (const Linea& d : linee) {
            const auto k = std::make_pair(riga.at("origine"), d.nome);
            EXPECT_EQ(LeggiIntero(riga.at(d.nome)), odTutti.count(k) ? odTutti.at(k) : 0) << k.first << " " << k.second;
        }
    RecordProperty("fine_confronto_s", TestoReale(fine));
    EXPECT_GT(fine, ultimo - 6);

    // A line without its four numbers is a usage error; a bad interval refuses, writing nothing new.
    fs::remove(cartella / "OD.csv");
    EXPECT_EQ(Esegui("results \"" + rilievo.string() + "\" --line Centro:320,120,320"), 2);
    EXPECT_EQ(Esegui("results \"" + rilievo.string() + "\"" + opzioni + " --interval-min 10"), 1);
    EXPECT_FALSE(fs::exists(cartella / "OD.csv"));
}

INSTANTIATE_TEST_SUITE_P(Scenari, DemoConteggi,
                         ::testing::Values(Scenario{"densa", "", 1}, Scenario{"densa", "", 4},
                                           Scenario{"singola", "--single --frames 400", 2}),
                         [](const auto& info) {
                             return std::string(info.param.nome) + "_" + std::to_string(info.param.seme);
                         });
