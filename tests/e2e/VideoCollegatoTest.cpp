// A survey read straight from a video: the demo survey made into an H.264 file with B-frames
// gives the vehicles and speeds its pictures give, and the command line links a video as a new
// survey without writing a picture.
#include "base/Codifica.h"
#include "base/TestoNumeri.h"
#include "core/VideoDiProva.h"
#include "core/survey/CartellaTemporanea.h"
#include "e2e/EseguiCli.h"
#include "e2e/Tabelle.h"
#include "imaging/FileImmagine.h"
#include "survey/FileRilievo.h"
#include "survey/LetturaRilievo.h"
#include "survey/Memorizza.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kFotogrammi = 120;

// Vehicle number -> speed of the vehicle summary.
std::map<int, double> VelocitaDelRiepilogo(const fs::path& cartella)
{
    std::map<int, double> velocita;
    const auto righe = LeggiTabella(cartella / "RiepilogoVeicoli.txt", '\t');
    for (size_t i = 1; i < righe.size(); ++i) {
        const std::vector<std::string>& c = righe[i];
        if (c.size() >= 3)
            velocita[int(LeggiReale(c[0]))] = LeggiReale(c[2]);
    }
    return velocita;
}

std::map<int, double> ElaboraEMisura(const fs::path& rilievo, const fs::path& risultati)
{
    EXPECT_EQ(Esegui("process \"" + rilievo.string() + "\" --background-median 1:15"), 0);
    fs::create_directories(risultati);
    EXPECT_EQ(Esegui("results \"" + rilievo.string() + "\" --dir \"" + risultati.string() + "\""), 0);
    return VelocitaDelRiepilogo(risultati);
}

// Frame pictures "<base> (n).jpg/png"; the background picture is not a frame.
size_t Fotogrammi(const fs::path& cartella)
{
    size_t n = 0;
    for (const auto& voce : fs::directory_iterator(cartella)) {
        const std::string s = voce.path().extension().string();
        n += (s == ".jpg" || s == ".png") && voce.path().stem().string().back() == ')';
    }
    return n;
}

std::string LeggiTesto(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(VideoCollegato, StessiVeicoliEVelocitaDelleImmagini)
{
    CartellaTemporanea tmp;
    const fs::path immagini = tmp / "immagini", video = tmp / "video";
    ASSERT_EQ(Esegui("demo \"" + immagini.string() + "\" --frames " + std::to_string(kFotogrammi)), 0);

    // The demo's frames as a 25 frames/s H.264 file with B-frames.
    fs::create_directories(video);
    std::vector<MatriceRGB> fotogrammi;
    for (int n = 1; n <= kFotogrammi; ++n)
        fotogrammi.push_back(CaricaImmagine(immagini / ("cam (" + std::to_string(n) + ").jpg")));
    ScriviVideoDiProva(video / "demo.mp4", fotogrammi, {"libx264", {25, 1}, 3, 0});
    fotogrammi.clear();

    // Linked: the survey names the video, with its frame count and interval.
    ASSERT_EQ(Esegui("import \"" + (video / "demo.mp4").string() + "\" \"" + video.string() + "\" --link"), 0);
    const LetturaRilievo collegato = LeggiRilievo(LeggiFileRilievo(video / "Rilievo.vrn"));
    ASSERT_TRUE(collegato.Generali);
    EXPECT_EQ(collegato.Generali->NomeFotogrammi, "demo.mp4");
    EXPECT_EQ(collegato.Generali->NumeroFotogrammi, std::to_string(kFotogrammi));
    EXPECT_EQ(collegato.Generali->Intervallo, "0,04");
    EXPECT_EQ(Esegui("import \"" + (video / "demo.mp4").string() + "\" \"" + video.string() + "\" --link"), 1)
        << "un rilievo esistente non si sovrascrive";

    // The demo's survey (fixed points, scan area, its true interval between frames) on the video.
    TestoRilievo testo = LeggiFileRilievo(immagini / "Rilievo.vrn");
    MemorizzaNomeBase(testo, "demo.mp4");
    SalvaFileRilievo(testo, video / "Rilievo.vrn");

    const std::map<int, double> daImmagini = ElaboraEMisura(immagini / "Rilievo.vrn", tmp / "r-immagini");
    const std::map<int, double> daVideo = ElaboraEMisura(video / "Rilievo.vrn", tmp / "r-video");
    EXPECT_EQ(Fotogrammi(video), 0u) << "l'elaborazione sul video non scrive fotogrammi";

    ASSERT_GE(daImmagini.size(), 5u);
    EXPECT_EQ(daVideo.size(), daImmagini.size());
    double scartoMassimo = 0;
    for (const auto& [numero, kmh] : daImmagini) {
        const auto v = daVideo.find(numero);
        ASSERT_NE(v, daVideo.end()) << "veicolo " << numero;
        // H.264 and JPEG lose different details: a blob edge moves by a pixel here and there.
        EXPECT_NEAR(v->second, kmh, kmh * 0.02) << "veicolo " << numero;
        if (kmh > 0)
            scartoMassimo = std::max(scartoMassimo, std::fabs(v->second - kmh) / kmh);
        std::cout << "veicolo " << numero << ": " << kmh << " km/h dalle immagini, " << v->second
                  << " km/h dal video\n";
    }
    std::cout << daImmagini.size() << " veicoli dalle immagini, " << daVideo.size()
              << " dal video; scarto massimo di velocità " << scartoMassimo * 100 << " %\n";
}

TEST(VideoCollegato, VideoMancanteAllApertura)
{
    CartellaTemporanea tmp;
    const fs::path video = tmp / "v.mp4";
    std::vector<MatriceRGB> f;
    for (int i = 0; i < 10; ++i)
        f.push_back(FotogrammaDiProva(i, 64, 96));
    ScriviVideoDiProva(video, f, {"mpeg4", {25, 1}, 2, 0});
    ASSERT_EQ(Esegui("import \"" + video.string() + "\" \"" + (tmp / "rilievo").string() + "\" --link"), 0);
    const LetturaRilievo l = LeggiRilievo(LeggiFileRilievo(tmp / "rilievo" / "Rilievo.vrn"));
    // Outside the survey folder: the whole path.
    EXPECT_EQ(l.Generali->NomeFotogrammi, TestoDaPercorso(fs::weakly_canonical(video)));
    EXPECT_EQ(Esegui("import \"" + video.string() + "\" \"" + (tmp / "altro").string() + "\" --link --every 2"), 2);
    fs::remove(video);
    EXPECT_EQ(Esegui("process \"" + (tmp / "rilievo" / "Rilievo.vrn").string() + "\""), 1);
}

// A video cut short after the survey was made: the run stops at the first frame that does not
// come out, and what it found up to the frame before is saved as a run stopped there would save it.
TEST(VideoCollegato, VideoTroncatoTieneIlLavoroFinoAlFotogrammaPrima)
{
    CartellaTemporanea tmp;
    const fs::path immagini = tmp / "immagini", video = tmp / "video";
    constexpr int kQuanti = 80;
    ASSERT_EQ(Esegui("demo \"" + immagini.string() + "\" --frames " + std::to_string(kQuanti)), 0);
    fs::create_directories(video);
    std::vector<MatriceRGB> fotogrammi;
    for (int n = 1; n <= kQuanti; ++n)
        fotogrammi.push_back(CaricaImmagine(immagini / ("cam (" + std::to_string(n) + ").jpg")));
    ScriviVideoDiProva(video / "demo.avi", fotogrammi, {"mpeg4", {25, 1}, 0, 0});
    fotogrammi.clear();
    TestoRilievo testo = LeggiFileRilievo(immagini / "Rilievo.vrn");
    MemorizzaNomeBase(testo, "demo.avi");
    SalvaFileRilievo(testo, video / "Rilievo.vrn");
    const fs::path intero = tmp / "intero";
    fs::copy(video, intero);
    fs::resize_file(video / "demo.avi", fs::file_size(video / "demo.avi") * 3 / 4);

    const fs::path errori = tmp / "errori.txt";
    EXPECT_EQ(Esegui("process \"" + (video / "Rilievo.vrn").string() + "\" --background-median 1:15 2>\"" +
                     errori.string() + "\""),
              1);
    const LetturaRilievo salvato = LeggiRilievo(LeggiFileRilievo(video / "Rilievo.vrn"));
    ASSERT_TRUE(salvato.Impostazioni);
    const int ultimo = int(LeggiReale(salvato.Impostazioni->NumeroAttuale));
    ASSERT_GT(ultimo, 20);
    ASSERT_LT(ultimo, kQuanti);
    const std::string stderr_ = LeggiTesto(errori);
    EXPECT_NE(stderr_.find("Il fotogramma " + std::to_string(ultimo + 1) + " del video \"demo.avi\""), std::string::npos)
        << stderr_;
    EXPECT_NE(stderr_.find("fermata al fotogramma " + std::to_string(ultimo) + ", salvata fino a lì"), std::string::npos)
        << stderr_;

    // The whole video run up to the same frame: the same survey and points to check.
    ASSERT_EQ(Esegui("process \"" + (intero / "Rilievo.vrn").string() + "\" --background-median 1:15 --until " +
                     std::to_string(ultimo)),
              0);
    EXPECT_EQ(LeggiTesto(video / "Rilievo.vrn"), LeggiTesto(intero / "Rilievo.vrn"));
    EXPECT_EQ(LeggiTesto(video / "Controlli.csv"), LeggiTesto(intero / "Controlli.csv"));
    EXPECT_FALSE(salvato.ListaVeicoli.empty()) << "i veicoli trovati prima del taglio sono salvati";
}

// process --output into another folder: the survey written there finds its background, its
// noise picture and its video, so results runs on it; a survey on pictures would not find its
// frames there and is refused before anything is done.
TEST(VideoCollegato, ProcessInUnAltraCartellaPortaQuelloCheServe)
{
    CartellaTemporanea tmp;
    const fs::path immagini = tmp / "immagini", video = tmp / "video", altra = tmp / "altra";
    constexpr int kQuanti = 60;
    ASSERT_EQ(Esegui("demo \"" + immagini.string() + "\" --frames " + std::to_string(kQuanti)), 0);
    fs::create_directories(video);
    fs::create_directories(altra);
    std::vector<MatriceRGB> fotogrammi;
    for (int n = 1; n <= kQuanti; ++n)
        fotogrammi.push_back(CaricaImmagine(immagini / ("cam (" + std::to_string(n) + ").jpg")));
    ScriviVideoDiProva(video / "demo.avi", fotogrammi, {"mpeg4", {25, 1}, 0, 0});
    fotogrammi.clear();
    TestoRilievo testo = LeggiFileRilievo(immagini / "Rilievo.vrn");
    MemorizzaNomeBase(testo, "demo.avi");  // inside the survey's folder: a relative name
    SalvaFileRilievo(testo, video / "Rilievo.vrn");
    const std::string prima = LeggiTesto(video / "Rilievo.vrn");

    const fs::path uscita = altra / "f.vrn";
    ASSERT_EQ(Esegui("process \"" + (video / "Rilievo.vrn").string() + "\" --background-median 1:12 --output \"" +
                     uscita.string() + "\""),
              0);
    EXPECT_EQ(LeggiTesto(video / "Rilievo.vrn"), prima);
    for (const char* nome : {"FotogrammaSfondoO.png", "DispersioneSfondoO.png"}) {
        ASSERT_TRUE(fs::exists(video / nome)) << nome;
        EXPECT_EQ(LeggiTesto(altra / nome), LeggiTesto(video / nome)) << nome;
    }
    const LetturaRilievo letto = LeggiRilievo(LeggiFileRilievo(uscita));
    ASSERT_TRUE(letto.Generali);
    EXPECT_EQ(letto.Generali->NomeFotogrammi, TestoDaPercorso(fs::weakly_canonical(video / "demo.avi")));
    EXPECT_EQ(Esegui("results \"" + uscita.string() + "\""), 0);
    EXPECT_TRUE(fs::exists(altra / "Veicoli.csv"));

    const fs::path errori = tmp / "errori.txt", altraImmagini = tmp / "altra-immagini";
    fs::create_directories(altraImmagini);
    EXPECT_EQ(Esegui("process \"" + (immagini / "Rilievo.vrn").string() + "\" --output \"" +
                     (altraImmagini / "f.vrn").string() + "\" 2>\"" + errori.string() + "\""),
              1);
    EXPECT_NE(LeggiTesto(errori).find("varnelo-cli: Il rilievo \"f.vrn\" non troverebbe i suoi fotogrammi: \"cam (1).jpg\" "
                                      "non è nella cartella"),
              std::string::npos)
        << LeggiTesto(errori);
    EXPECT_TRUE(fs::is_empty(altraImmagini));
}

// The linked video replaced by one of another frame rate and length: process says what changed
// and refuses, leaving the survey as it was, until --accept-video records the new video.
// A variable frame rate is told at the link.
TEST(VideoCollegato, VideoSostituitoSiElaboraSoloConAcceptVideo)
{
    CartellaTemporanea tmp;
    const fs::path cartella = tmp / "rilievo", video = cartella / "v.avi", rilievo = cartella / "Rilievo.vrn";
    const fs::path errori = tmp / "errori.txt";
    fs::create_directories(cartella);
    std::vector<MatriceRGB> f;
    for (int i = 0; i < 40; ++i)
        f.push_back(FotogrammaDiProva(i, 64, 96));
    ScriviVideoDiProva(video, f, {"mpeg4", {25, 1}, 0, 0});
    ASSERT_EQ(Esegui("import \"" + video.string() + "\" \"" + cartella.string() + "\" --link 2>\"" +
                     errori.string() + "\""),
              0);
    EXPECT_EQ(LeggiTesto(errori), "") << "un video a frequenza costante non ha avvisi";
    const std::string processo = "process \"" + rilievo.string() + "\" --background 1:5 --until 10";
    ASSERT_EQ(Esegui(processo + " 2>\"" + errori.string() + "\""), 0);
    EXPECT_EQ(LeggiTesto(errori).find("cambiato"), std::string::npos) << LeggiTesto(errori);

    f.resize(30);
    ScriviVideoDiProva(video, f, {"mpeg4", {25, 2}, 0, 0});
    const std::string prima = LeggiTesto(rilievo);
    EXPECT_EQ(Esegui(processo + " 2>\"" + errori.string() + "\""), 1);
    const std::string detto = LeggiTesto(errori);
    EXPECT_NE(detto.find("Il video \"v.avi\" è cambiato da quando il rilievo vi è stato collegato: ora 30 fotogrammi, "
                         "uno ogni 0,08 s"),
              std::string::npos)
        << detto;
    EXPECT_NE(detto.find("varnelo-cli: Il rilievo non si elabora sul video \"v.avi\" cambiato"), std::string::npos)
        << detto;
    EXPECT_EQ(LeggiTesto(rilievo), prima);
    EXPECT_EQ(Esegui("results \"" + rilievo.string() + "\" 2>\"" + errori.string() + "\""), 0);
    EXPECT_NE(LeggiTesto(errori).find("è cambiato"), std::string::npos) << "results lo dice e prosegue";

    ASSERT_EQ(Esegui(processo + " --accept-video"), 0);
    const LetturaRilievo accettato = LeggiRilievo(LeggiFileRilievo(rilievo));
    ASSERT_TRUE(accettato.Video);
    EXPECT_EQ(accettato.Video->Fotogrammi, "30");
    EXPECT_EQ(accettato.Video->Intervallo, "0,08");
    ASSERT_EQ(Esegui(processo + " 2>\"" + errori.string() + "\""), 0);
    EXPECT_EQ(LeggiTesto(errori).find("cambiato"), std::string::npos) << LeggiTesto(errori);

    // A camera that drops to a third of its frame rate half-way.
    VideoDiProva variabile{"mpeg4", {25, 1}, 0, 0};
    for (int64_t i = 0; i < 40; ++i)
        variabile.tempi.push_back(i < 20 ? i : 20 + (i - 20) * 3);
    f.resize(40, f.back());
    ScriviVideoDiProva(tmp / "variabile.mkv", f, variabile);
    for (const std::string opzioni : {"--link", "--base var"}) {
        EXPECT_EQ(Esegui("import \"" + (tmp / "variabile.mkv").string() + "\" \"" + (tmp / "var").string() + "\" " +
                         opzioni + " 2>\"" + errori.string() + "\""),
                  0)
            << opzioni;
        EXPECT_NE(LeggiTesto(errori).find("Il video \"variabile.mkv\" ha una frequenza dei fotogrammi variabile"),
                  std::string::npos)
            << opzioni << ": " << LeggiTesto(errori);
    }
}
