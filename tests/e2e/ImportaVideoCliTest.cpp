// The command line tool as a new user meets it with a video: the demo survey's frames are turned
// into a phone-like video, imported back, and the survey processed on the imported frames must
// find what it finds on the original ones.
#include "e2e/EseguiCli.h"
#include "core/survey/CartellaTemporanea.h"
#include "core/VideoDiProva.h"

#include "imaging/FileImmagine.h"
#include "survey/FileRilievo.h"
#include "survey/LetturaRilievo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>


namespace fs = std::filesystem;

namespace {

std::string Virgolette(const fs::path& p)
{
    std::string testo(1, '"');  // built by appending: GCC 12 warns falsely on "\"" + text + "\""
    testo += p.string();
    testo += '"';
    return testo;
}

std::vector<std::string> Righe(const fs::path& file)
{
    std::vector<std::string> righe;
    std::ifstream in(file);
    for (std::string r; std::getline(in, r);)
        righe.push_back(r);
    return righe;
}

// Speed of each numbered vehicle from its first to its last observation, km/h.
std::map<int, double> Velocita(const fs::path& rilievo)
{
    const LetturaRilievo lettura = LeggiRilievo(LeggiFileRilievo(rilievo));
    using L = ColListaVeicoli;
    std::map<int, std::pair<RigaLista, RigaLista>> estremi;
    for (const RigaLista& r : lettura.ListaVeicoli) {
        auto [it, nuovo] = estremi.try_emplace(int(r[L::Numero]), r, r);
        if (!nuovo)
            it->second.second = r;
    }
    std::map<int, double> v;
    for (const auto& [n, e] : estremi)
        if (e.second[L::Tempo] > e.first[L::Tempo])
            v[n] = std::fabs(e.second[L::Xr] - e.first[L::Xr]) / (e.second[L::Tempo] - e.first[L::Tempo]) * 3.6 / 1000;
    return v;
}

class ImportaDaVideo : public ::testing::Test {
protected:
    CartellaTemporanea temporanea;  // unique, so parallel runs never share it
    fs::path cartella = temporanea.percorso();
};

}  // namespace

TEST_F(ImportaDaVideo, StampaICampiEdEsceConLoStatoGiusto)
{
    fs::create_directories(cartella);
    std::vector<MatriceRGB> fotogrammi;
    for (int i = 0; i < 30; ++i)
        fotogrammi.push_back(FotogrammaDiProva(i, 64, 96));
    const fs::path video = cartella / "v.avi";
    ScriviVideoDiProva(video, fotogrammi, {"mpeg4", {25, 1}, 0, 0});

    const fs::path uscita = cartella / "uscita.txt";
    ASSERT_EQ(Esegui("import " + Virgolette(video) + " " + Virgolette(cartella / "f") + " --every 2 --base strada > " +
                     Virgolette(uscita)),
              0);
    const std::vector<std::string> righe = Righe(uscita);
    ASSERT_GE(righe.size(), 3u);
    EXPECT_EQ(righe[0], "Numero Fotogram.: 15");
    EXPECT_EQ(righe[1], "Intervallo [sec]: 0,08");
    EXPECT_EQ(righe[2], "Nome Fotogrammi: strada");
    EXPECT_TRUE(fs::exists(cartella / "f" / "strada (15).jpg"));

    EXPECT_EQ(Esegui("import " + Virgolette(video) + " " + Virgolette(cartella / "g") + " --every 2 --interval 0.1"), 2);
    EXPECT_EQ(Esegui("import " + Virgolette(video) + " " + Virgolette(cartella / "g") + " --every 0"), 1);
    EXPECT_EQ(Esegui("import " + Virgolette(uscita) + " " + Virgolette(cartella / "g")), 1);
    EXPECT_FALSE(fs::exists(cartella / "g" / "cam (1).jpg"));
}

TEST_F(ImportaDaVideo, IlRilievoDelVideoTrovaIVeicoliDeiFotogrammi)
{
    constexpr int kFotogrammi = 130, kRipetizioni = 5;  // demo 0.2 s; video 25 fps
    const fs::path demo = cartella / "demo";
    ASSERT_EQ(Esegui("demo " + Virgolette(demo) + " --frames " + std::to_string(kFotogrammi) + " --seed 3"), 0);

    // As a phone held upright stores it: turned counterclockwise, with a display matrix that
    // asks for a quarter turn clockwise.
    std::vector<MatriceRGB> video;
    for (int n = 1; n <= kFotogrammi; ++n) {
        const MatriceRGB m = CaricaImmagine(demo / ("cam (" + std::to_string(n) + ").jpg"));
        MatriceRGB girato(m.larghezza(), m.altezza());
        for (int r = 0; r < m.altezza(); ++r)
            for (int c = 0; c < m.larghezza(); ++c)
                for (int k = 0; k < 3; ++k)
                    girato.at(m.larghezza() - 1 - c, r, k) = m.at(r, c, k);
        for (int i = 0; i < kRipetizioni; ++i)
            video.push_back(girato);
    }
    ScriviVideoDiProva(cartella / "strada.mp4", video, {"mpeg4", {25, 1}, 2, 90});

    const fs::path importato = cartella / "importato";
    const fs::path uscita = cartella / "uscita.txt";
    ASSERT_EQ(Esegui("import " + Virgolette(cartella / "strada.mp4") + " " + Virgolette(importato) + " --every " +
                     std::to_string(kRipetizioni) + " > " + Virgolette(uscita)),
              0);
    const std::vector<std::string> righe = Righe(uscita);
    ASSERT_GE(righe.size(), 2u);
    EXPECT_EQ(righe[0], "Numero Fotogram.: " + std::to_string(kFotogrammi));
    EXPECT_EQ(righe[1], "Intervallo [sec]: 0,2");

    // The demo survey's general data are the ones printed, so its file serves the imported frames.
    fs::copy_file(demo / "Rilievo.vrn", importato / "Rilievo.vrn");
    for (const fs::path& c : {demo, importato})
        ASSERT_EQ(Esegui("process " + Virgolette(c / "Rilievo.vrn") + " --background 1:16"), 0) << c;

    const std::map<int, double> originali = Velocita(demo / "Rilievo.vrn");
    const std::map<int, double> dalVideo = Velocita(importato / "Rilievo.vrn");
    ASSERT_GE(originali.size(), 3u);
    ASSERT_EQ(dalVideo.size(), originali.size());
    // MPEG-4 and a second JPEG move a blob's edge by a pixel at most: well under 2 % of a passage.
    for (const auto& [n, kmh] : originali) {
        ASSERT_TRUE(dalVideo.count(n)) << "veicolo " << n;
        EXPECT_NEAR(dalVideo.at(n), kmh, kmh * 0.02) << "veicolo " << n;
    }
}

// FFmpeg's own lines (in English, "[mpeg4 @ 0x...] ...") come only when asked for: a packed AVI
// makes its decoder talk on every open.
TEST_F(ImportaDaVideo, FFmpegTaceSenzaVerbose)
{
    fs::create_directories(cartella);
    std::vector<MatriceRGB> fotogrammi;
    for (int i = 0; i < 20; ++i)
        fotogrammi.push_back(FotogrammaDiProva(i, 64, 96));
    const fs::path video = cartella / "cctv.avi";
    ScriviVideoDiProva(video, fotogrammi, {"mpeg4", {25, 1}, 1, 0, 12, true});
    const struct {
        const char* caso;
        std::string opzioni;
        bool parla;
    } casi[] = {
        {"immagini", "", false},
        {"collegato", " --link", false},
        {"immagini, verbose", " --verbose", true},
        {"collegato, verbose", " --link --verbose", true},
    };
    int i = 0;
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        const fs::path errori = cartella / "errori.txt";
        ASSERT_EQ(Esegui("import " + Virgolette(video) + " " + Virgolette(cartella / std::to_string(i++)) + c.opzioni +
                         " > " + Virgolette(cartella / "uscita.txt") + " 2> " + Virgolette(errori)),
                  0);
        std::ifstream in(errori);
        const std::string testo{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(testo.find("[mpeg4 @ ") != std::string::npos, c.parla) << testo;
    }
}
