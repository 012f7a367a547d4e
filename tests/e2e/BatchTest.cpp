// The batch workflow end to end through scripts/batch: two cameras, each with a template made
// from a demo survey and three short demo videos, merged into study tables that are held to
// the demo's truth on the clock; a second run does nothing, a touched template redoes only its
// camera, and a run killed in the middle of a job resumes to the same tables.
#include "e2e/EseguiCli.h"
#include "e2e/Tabelle.h"
#include "e2e/VeriAttraversamenti.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

const fs::path kBatch = fs::path(VARNELO_SORGENTI).parent_path() / "scripts" / "batch";

std::string LeggiTutto(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream testo;
    testo << in.rdbuf();
    return testo.str();
}

// Runs a shell command, its output (both streams) into uscita; the exit status.
int Shell(const std::string& comando, const fs::path& uscita)
{
    const std::string tutto = comando + " > \"" + uscita.string() + "\" 2>&1";
    const int stato = std::system(tutto.c_str());
    return WIFEXITED(stato) ? WEXITSTATUS(stato) : -1;
}

struct Camera {
    std::string nome;
    std::string scenario;
    std::vector<Linea> linee;
    // Seeds of its videos and their start times: HHMMSS on 2026-05-14.
    std::vector<std::pair<int, std::string>> video;
};

// The 320 x 180 demo road lies between rows 60 and 179. camB's videos start half a minute off the
// clock's minutes, so each study interval takes crossings of two consecutive videos.
const std::vector<Camera> kCamere = {
    {"camA", "due-sensi", {{"Ovest", 100, 179, 100, 60}, {"Est", 220, 60, 220, 179}},
     {{2, "070000"}, {3, "070100"}, {4, "070200"}}},
    {"camB", "tre-corsie", {{"Centro", 160, 60, 160, 179}}, {{12, "070030"}, {13, "070130"}, {14, "070230"}}},
};
constexpr int kFotogrammi = 300;  // 60 s at 0,2 s

int Secondi(const std::string& hhmmss)
{
    return std::stoi(hhmmss.substr(0, 2)) * 3600 + std::stoi(hhmmss.substr(2, 2)) * 60 + std::stoi(hhmmss.substr(4, 2));
}

std::string Ora(int secondi)
{
    char testo[32];
    std::snprintf(testo, sizeof testo, "2026-05-14 %02d:%02d:%02d", secondi / 3600, secondi / 60 % 60, secondi % 60);
    return testo;
}

std::vector<std::map<std::string, std::string>> Righe(const fs::path& file)
{
    const auto tabella = LeggiTabella(file, ',');
    std::vector<std::map<std::string, std::string>> righe;
    for (size_t i = 1; i < tabella.size(); ++i) {
        EXPECT_EQ(tabella[i].size(), tabella[0].size()) << file << " line " << i + 1;
        auto& r = righe.emplace_back();
        for (size_t k = 0; k < tabella[i].size() && k < tabella[0].size(); ++k)
            r[tabella[0][k]] = tabella[i][k];
    }
    return righe;
}

class Batch : public ::testing::Test {
protected:
    fs::path cartella = fs::temp_directory_path() /
                        ("varnelo-e2e-batch-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    void SetUp() override { fs::remove_all(cartella); }
    void TearDown() override { fs::remove_all(cartella); }

    fs::path Modello(const Camera& c) const { return cartella / "modelli" / c.nome / "Rilievo.vrn"; }
    fs::path Demo(const Camera& c, int seme) const { return cartella / "demo" / (c.nome + "-" + std::to_string(seme)); }
    int Batch_(const std::string& opzioni, const fs::path& uscita) const
    {
        return Shell("VARNELO_CLI=\"" + std::string(VARNELO_CLI) + "\" \"" + kBatch.string() + "\" \"" +
                         (cartella / "config.yaml").string() + "\" " + opzioni,
                     uscita);
    }
    std::map<std::string, std::string> Tabelle() const
    {
        std::map<std::string, std::string> t;
        for (const auto& d : {cartella / "risultati" / "studio", cartella / "risultati" / "camA" / "studio",
                              cartella / "risultati" / "camB" / "studio"})
            for (const char* nome : {"Conteggi.csv", "Velocita.csv", "OD.csv"})
                t[(d / nome).string()] = LeggiTutto(d / nome);
        return t;
    }
};

}  // namespace

TEST_F(Batch, StudioComeIlVeroUnaVoltaSolaERipresoDopoUnaInterruzione)
{
    if (std::system("snakemake --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "snakemake non c'è (scripts/setup lo installa): il flusso di lavoro non si prova";

    std::string config = "risultati: risultati\nriprove: 1\ncameras:\n";
    for (const Camera& c : kCamere) {
        // The template: a demo survey of the scene with the camera's counting lines.
        const fs::path modello = Modello(c);
        ASSERT_EQ(Esegui("demo \"" + modello.parent_path().string() + "\" --size 320x180 --frames 40 --scenario " +
                         c.scenario + " > /dev/null 2>&1"),
                  0);
        std::ofstream(modello, std::ios::binary | std::ios::app) << "*****SEZIONI DI CONTEGGIO*****\r\n";
        for (const Linea& l : c.linee)
            std::ofstream(modello, std::ios::binary | std::ios::app)
                << "Sezione\t" << l.nome << '\t' << l.x1 << '\t' << l.y1 << '\t' << l.x2 << '\t' << l.y2 << "\r\n";
        std::ofstream(modello, std::ios::binary | std::ios::app) << "Intervallo\t1\r\n";
        for (const auto& [seme, ora] : c.video) {
            const fs::path video = cartella / "video" / c.nome / (c.nome + "_20260514_" + ora + ".mp4");
            fs::create_directories(video.parent_path());
            ASSERT_EQ(Esegui("demo \"" + Demo(c, seme).string() + "\" --size 320x180 --frames " +
                             std::to_string(kFotogrammi) + " --seed " + std::to_string(seme) + " --scenario " +
                             c.scenario + " --video \"" + video.string() + "\" > /dev/null 2>&1"),
                      0);
        }
        config += "  " + c.nome + ":\n    template: modelli/" + c.nome + "/Rilievo.vrn\n    folder: video/" + c.nome +
                  "\n    glob: \"*.mp4\"\n    start_time: '" + c.nome + "_(?P<data>\\d{8})_(?P<ora>\\d{6})'\n";
    }
    std::ofstream(cartella / "config.yaml") << config;

    const fs::path uscita = cartella / "batch.txt";
#ifndef _WIN32
    // Killed while a video is processed, with all its jobs, then started again: it resumes.
    const fs::path interrotta = cartella / "interrotta.txt";
    const pid_t figlio = fork();
    ASSERT_GE(figlio, 0);
    if (figlio == 0) {
        setpgid(0, 0);
        _exit(Batch_("", interrotta));
    }
    setpgid(figlio, figlio);
    bool inCorso = false;
    for (int i = 0; i < 6000 && !inCorso; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        inCorso = LeggiTutto(interrotta).find("rule elabora:") != std::string::npos;
    }
    EXPECT_TRUE(inCorso) << LeggiTutto(interrotta);
    kill(-figlio, SIGKILL);
    int stato = 0;
    waitpid(figlio, &stato, 0);
    // Snakemake runs each job in a session of its own: a job killed with it runs to its end, and
    // holds the folder's lock until then.
    const int serratura = open((cartella / ".batch.lock").c_str(), O_RDWR);
    ASSERT_GE(serratura, 0);
    flock(serratura, LOCK_EX);
    close(serratura);
    EXPECT_FALSE(fs::exists(cartella / "risultati" / "studio" / "Prodotto.json"));
#endif
    ASSERT_EQ(Batch_("", uscita), 0) << LeggiTutto(uscita);

    // Counts per clock minute, line and direction against the true crossings of the videos
    // covering it. A vehicle that crosses as its video ends is seen only in part, and one that
    // crosses within half a second of a minute may be timed into the next: each such crossing
    // allows one vehicle more or less. Beyond those, 1 in 20 may be lost where two vehicles
    // side by side in three lanes hide each other.
    for (const Camera& c : kCamere) {
        std::map<std::tuple<std::string, std::string, std::string>, int> veri, misurati, margine;
        for (const auto& [seme, ora] : c.video) {
            const int inizio = Secondi(ora);
            for (const VeroAttraversamento& v : VeriAttraversamenti(Demo(c, seme), c.linee, 180)) {
                const double t = inizio + v.t;
                const int minuto = int(std::floor(t / 60)) * 60;
                const auto chiave = std::make_tuple(Ora(minuto), c.linee[v.linea].nome, v.verso);
                ++veri[chiave];
                if (v.t > kFotogrammi * 0.2 - 1.0)
                    ++margine[chiave];
                if (t - minuto < 0.5)
                    ++margine[std::make_tuple(Ora(minuto - 60), c.linee[v.linea].nome, v.verso)], ++margine[chiave];
                if (minuto + 60 - t < 0.5)
                    ++margine[std::make_tuple(Ora(minuto + 60), c.linee[v.linea].nome, v.verso)], ++margine[chiave];
            }
        }
        double veicoli = 0, conVelocita = 0;
        for (const auto& r : Righe(cartella / "risultati" / c.nome / "studio" / "Conteggi.csv")) {
            EXPECT_EQ(r.at("camera"), c.nome);
            misurati[{r.at("inizio"), r.at("sezione"), r.at("direzione")}] += std::stoi(r.at("veicoli"));
            veicoli += std::stoi(r.at("veicoli"));
        }
        // camA covers 07:00-07:03 in three whole minutes; camB four minutes, the outer two in half.
        std::set<std::string> minuti;
        for (const auto& [k, n] : misurati)
            minuti.insert(std::get<0>(k));
        EXPECT_EQ(minuti.size(), c.nome == "camA" ? 3u : 4u) << c.nome;
        EXPECT_EQ(misurati.size(), minuti.size() * c.linee.size() * 2) << c.nome;
        for (const auto& [k, n] : veri)
            EXPECT_TRUE(misurati.count(k)) << c.nome << " " << std::get<0>(k);
        for (const auto& [k, n] : misurati) {
            const int vero = veri.count(k) ? veri.at(k) : 0;
            const int m = (margine.count(k) ? margine.at(k) : 0) + (vero + 19) / 20;
            EXPECT_LE(std::abs(n - vero), m) << c.nome << " " << std::get<0>(k) << " " << std::get<1>(k) << " "
                                             << std::get<2>(k) << ": " << n << " contati, " << vero << " veri";
        }
        // Speeds per line, direction and minute count the same vehicles.
        for (const auto& r : Righe(cartella / "risultati" / c.nome / "studio" / "Velocita.csv")) {
            conVelocita += std::stoi(r.at("veicoli"));
            if (std::stoi(r.at("veicoli")) > 2) {
                const double v15 = std::stod(r.at("v15_kmh")), v50 = std::stod(r.at("v50_kmh")),
                             v85 = std::stod(r.at("v85_kmh"));
                EXPECT_TRUE(v15 <= v50 && v50 <= v85 && v15 > 20 && v85 < 200) << r.at("inizio");
            }
        }
        EXPECT_EQ(conVelocita, veicoli) << c.nome;
        EXPECT_GT(veicoli, 20) << c.nome;
    }
    // The study holds both cameras' rows, each camera's table as its own folder has it.
    const auto studio = Righe(cartella / "risultati" / "studio" / "Conteggi.csv");
    EXPECT_EQ(studio.size(), Righe(cartella / "risultati" / "camA" / "studio" / "Conteggi.csv").size() +
                                 Righe(cartella / "risultati" / "camB" / "studio" / "Conteggi.csv").size());
    EXPECT_EQ(LeggiTutto(cartella / "risultati" / "studio" / "Studio.xlsx").substr(0, 2), "PK");
    // What made the outputs: the program's version beside each video's and in the study.
    ASSERT_EQ(Shell("\"" + std::string(VARNELO_CLI) + "\" --version", cartella / "versione.txt"), 0);
    std::string versione = LeggiTutto(cartella / "versione.txt");
    versione.pop_back();
    EXPECT_NE(LeggiTutto(cartella / "risultati" / "studio" / "Prodotto.json").find("\"" + versione + "\""),
              std::string::npos);
    EXPECT_NE(LeggiTutto(cartella / "risultati" / "camB" / "camB_20260514_070130" / "Prodotto.json")
                  .find("\"" + versione + "\""),
              std::string::npos);
    EXPECT_NE(LeggiTutto(cartella / "risultati" / "camA" / "camA_20260514_070100" / "log" / "elabora.log")
                  .find("fotogramma 300/300"),
              std::string::npos);
    const auto tabelle = Tabelle();

    // Again: nothing to do.
    ASSERT_EQ(Batch_("", uscita), 0) << LeggiTutto(uscita);
    EXPECT_NE(LeggiTutto(uscita).find("Nothing to be done"), std::string::npos) << LeggiTutto(uscita);

    // A template touched, its text the same: still nothing.
    fs::last_write_time(Modello(kCamere[1]), fs::file_time_type::clock::now() + std::chrono::seconds(2));
    ASSERT_EQ(Batch_("-n", uscita), 0) << LeggiTutto(uscita);
    EXPECT_NE(LeggiTutto(uscita).find("Nothing to be done"), std::string::npos) << LeggiTutto(uscita);

    // A counting line moved in one template: only its camera's jobs, and the study's merge.
    const fs::path modello = Modello(kCamere[0]);
    const std::string prima = LeggiTutto(modello);
    std::string dopo = prima;
    dopo.replace(dopo.find("Est\t220\t60\t220"), 17, "Est\t230\t60\t230");
    std::ofstream(modello, std::ios::binary) << dopo;
    ASSERT_EQ(Batch_("-n", uscita), 0) << LeggiTutto(uscita);
    const std::string prova = LeggiTutto(uscita);
    EXPECT_NE(prova.find("camera=camA"), std::string::npos) << prova;
    EXPECT_EQ(prova.find("camera=camB"), std::string::npos) << prova;
    EXPECT_NE(prova.find("rule elabora"), std::string::npos) << prova;

    // The template as it was, and the study made again from nothing: the same tables as the
    // run that was killed and resumed.
    std::ofstream(modello, std::ios::binary) << prima;
    fs::remove_all(cartella / "risultati");
    fs::remove_all(cartella / ".snakemake");
    ASSERT_EQ(Batch_("", uscita), 0) << LeggiTutto(uscita);
    EXPECT_EQ(Tabelle(), tabelle);
}
