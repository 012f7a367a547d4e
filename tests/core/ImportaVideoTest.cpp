/*
 * Runs the video import on small videos made on the spot and checks the JPEG files it leaves
 * behind. A typical test builds a Prova, whose temporary folder holds both the source video and
 * the output folder, runs ImportaVideo, and compares file names, reported figures and pixels with
 * the frames the video was made from. Because the source frames are known by index, VerificaPixel
 * can tell which of them ended up in which file. For refused options, a damaged video or a
 * cancelled import, what remains in the output folder is checked along with the message.
 */
#include "preparation/ImportaVideo.h"

#include "base/TestoNumeri.h"
#include "imaging/FileImmagine.h"
#include "survey/NomiFotogrammi.h"

#include "MessaggioDi.h"
#include "survey/CartellaTemporanea.h"
#include "VideoDiProva.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kAltezza = 64, kLarghezza = 96;

// The position in the returned vector is the number passed to FotogrammaDiProva, so an index into
// it identifies a source frame in the checks that follow.
std::vector<MatriceRGB> Sequenza(int quanti)
{
    std::vector<MatriceRGB> v;
    for (int i = 0; i < quanti; ++i)
        v.push_back(FotogrammaDiProva(i, kAltezza, kLarghezza));
    return v;
}

double DifferenzaMedia(const MatriceRGB& a, const MatriceRGB& b)
{
    // Frames of different size cannot be compared byte by byte; the huge value makes the tolerance
    // check in VerificaPixel fail instead of reading out of range.
    if (a.altezza() != b.altezza() || a.larghezza() != b.larghezza())
        return 1e9;
    double somma = 0;
    for (size_t i = 0; i < a.size(); ++i)
        somma += std::abs(int(a.data()[i]) - int(b.data()[i]));
    return somma / static_cast<double>(a.size());
}

// After YUV 4:2:0, the video codec and JPEG at quality 90, a frame stays within this mean
// difference per byte of the picture it was made from; the next frame of the sequence is
// much further away (its moving square alone is worth about 8).
constexpr double kTolleranzaMedia = 3.0;

// The written frame n is source frame indici[n - 1]: close to it and nearer to it than to
// its neighbours in the source.
void VerificaPixel(const fs::path& cartella, const std::vector<MatriceRGB>& sorgente, const std::vector<int>& indici)
{
    // File names count from 1 and the vector from 0: "cam (1).jpg" must hold source frame
    // indici[0].
    for (size_t n = 1; n <= indici.size(); ++n) {
        const MatriceRGB letto = CaricaImmagine(cartella / ("cam (" + std::to_string(n) + ").jpg"));
        const int i = indici[n - 1];
        const double propria = DifferenzaMedia(letto, sorgente[i]);
        EXPECT_LT(propria, kTolleranzaMedia) << "fotogramma " << n << " da " << i;
        // Closeness alone could let a shift by one frame pass if neighbours looked alike, so the
        // right frame must also be more than twice as near as the one before and the one after.
        // The first and last source frames have a single neighbour.
        for (int vicino : {i - 1, i + 1}) {
            if (vicino >= 0 && vicino < int(sorgente.size())) {
                EXPECT_LT(propria * 2, DifferenzaMedia(letto, sorgente[vicino])) << "fotogramma " << n << " da " << i;
            }
        }
    }
}

// Takes in whatever the folder holds, so comparing it with NomiAttesi reveals a leftover temporary
// file as well as a missing frame.
std::set<std::string> NomiNellaCartella(const fs::path& cartella)
{
    std::set<std::string> nomi;
    for (const auto& voce : fs::directory_iterator(cartella))
        nomi.insert(voce.path().filename().string());
    return nomi;
}

// As text "cam (10).jpg" sorts before "cam (2).jpg"; this does no harm, because both sides of the
// comparison are sets with the same ordering.
std::set<std::string> NomiAttesi(int quanti)
{
    std::set<std::string> nomi;
    for (int n = 1; n <= quanti; ++n)
        nomi.insert("cam (" + std::to_string(n) + ").jpg");
    return nomi;
}

// Indici(25, 2, 13) gives 25, 27, ... 49: the last argument is how many values, not where they
// end.
std::vector<int> Indici(int primo, int passo, int quanti)
{
    std::vector<int> v;
    for (int i = 0; i < quanti; ++i)
        v.push_back(primo + i * passo);
    return v;
}

// The surroundings of one import. Tests build a new one for each video they import, so numbered
// frames from one case cannot get in the way of another.
struct Prova {
    CartellaTemporanea tmp;
    // Must stay below tmp: members are initialised in the order they are declared, and this path
    // is built from tmp. It is a path only; the folder is not created here.
    fs::path uscita = tmp / "fotogrammi";

    fs::path Video(const std::string& nome, const std::vector<MatriceRGB>& fotogrammi, const VideoDiProva& o)
    {
        // The video lies beside the output folder, not inside it, so it does not turn up among the
        // imported names.
        const fs::path file = tmp / nome;
        ScriviVideoDiProva(file, fotogrammi, o);
        return file;
    }
    // Sets just the source and the destination. The other options keep their defaults, so a test
    // shows by its own assignments what it is about.
    OpzioniImportaVideo Opzioni(const fs::path& video) const
    {
        OpzioniImportaVideo o;
        o.Video = video;
        o.Cartella = uscita;
        return o;
    }
};

}  // namespace

TEST(ImportaVideo, OgniDueFotogrammiConIlVeroIntervallo)
{
    const struct {
        const char* nome;
        VideoDiProva video;
        int fotogrammi;
        // The expected text has a decimal comma and is the real spacing of the written frames: 2 /
        // 25 = 0.08 s, and 2 * 1001 / 30000 = 0.06673 s, shown as 0,0667.
        const char* intervallo;
    } casi[] = {
        {"mpeg4.avi", {"mpeg4", {25, 1}, 0, 0}, 75, "0,08"},
        // B-frames: the decoder returns frames in another order than the file holds them.
        {"mpeg4.mp4", {"mpeg4", {30000, 1001}, 2, 0}, 90, "0,0667"},
        // Full-range YUV and millisecond time stamps.
        {"mjpeg.mkv", {"mjpeg", {30000, 1001}, 0, 0}, 90, "0,0667"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        Prova prova;
        const std::vector<MatriceRGB> sorgente = Sequenza(c.fotogrammi);
        OpzioniImportaVideo o = prova.Opzioni(prova.Video(c.nome, sorgente, c.video));
        o.OgniQuanti = std::string("2");
        std::vector<std::pair<int, int>> chiamate;
        const EsitoImportaVideo esito = ImportaVideo(o, [&](int fatti, int totale) { chiamate.emplace_back(fatti, totale); });

        // Frame 0 is taken, so the half is rounded up: 75 frames give 38, from 0 to 74, and 90
        // give 45, from 0 to 88.
        const int attesi = (c.fotogrammi + 1) / 2;
        EXPECT_EQ(esito.NumeroFotogrammi, attesi);
        EXPECT_EQ(TestoReale(esito.Intervallo), c.intervallo);
        EXPECT_LT(esito.ScartoMassimo, 0.001);  // Matroska rounds times to milliseconds
        EXPECT_EQ(esito.Rotazione, 0);
        EXPECT_EQ(esito.Larghezza, kLarghezza);
        EXPECT_EQ(esito.Altezza, kAltezza);
        EXPECT_EQ(NomiNellaCartella(prova.uscita), NomiAttesi(attesi));
        // Checking the pixels against the source order is what shows that B-frames were put back
        // in display order before frames were skipped.
        VerificaPixel(prova.uscita, sorgente, Indici(0, 2, attesi));

        // The progress function must be called once per written frame, counting from 1. The loop
        // below indexes chiamate, so a wrong number of calls stops the case here. The total need
        // not be exact, only no smaller than the count so far.
        ASSERT_EQ(chiamate.size(), size_t(attesi));
        for (size_t i = 0; i < chiamate.size(); ++i) {
            EXPECT_EQ(chiamate[i].first, int(i) + 1);
            EXPECT_GE(chiamate[i].second, chiamate[i].first);
        }
    }
}

TEST(ImportaVideo, TempiEIntervalloScelti)
{
    const struct {
        const char* caso;
        AVRational frequenza;
        int fotogrammi;
        SceltaFotogrammi scelta;
        // The options as text, the way ImportaVideo takes them. An empty a means up to the end of
        // the video.
        const char *ogni, *intervallo, *da, *a;
        // Steps count from the first frame in the range, not from frame 0: from 1 s with step 2
        // the frames are 25, 27, ... 49. Frame 50 lies in the range but is not on a step.
        std::vector<int> indici;  // source frames written, in order
        const char* intervalloReale;
    } casi[] = {
        // 1.00 s is frame 25, 2.00 s frame 50: both ends belong to the range.
        {"da 1 a 2, ogni 2", {25, 1}, 75, SceltaFotogrammi::OgniK, "2", "", "1", "2", Indici(25, 2, 13), "0,08"},
        {"ogni 5 intero", {25, 1}, 75, SceltaFotogrammi::OgniK, "5", "", "0", "", Indici(0, 5, 15), "0,2"},
        {"0,2 s a 25 fps", {25, 1}, 75, SceltaFotogrammi::Intervallo, "", "0,2", "0", "", Indici(0, 5, 15), "0,2"},
        // At 29.97 fps the frame nearest to each tenth of a second is every third one, 0.1001 s apart.
        {"0,1 s a 29,97 fps", {30000, 1001}, 90, SceltaFotogrammi::Intervallo, "", "0,1", "0", "", Indici(0, 3, 30), "0,1001"},
        // Targets between 0.5 and 1.5 with a step shorter than the frames: each frame once, never twice.
        {"intervallo sotto il passo", {25, 1}, 75, SceltaFotogrammi::Intervallo, "", "0,01", "0,5", "1,5", Indici(13, 1, 25), "0,04"},
        // Targets 0.11, 0.41, ... 2.81 s; frames every 0.04 s up to 2.96 s, none after 3 s.
        {"da 0,11 ogni 0,3 s", {25, 1}, 75, SceltaFotogrammi::Intervallo, "", "0,3", "0,11", "", {3, 10, 18, 25, 33, 40, 48, 55, 63, 70}, "0,2978"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        Prova prova;
        const std::vector<MatriceRGB> sorgente = Sequenza(c.fotogrammi);
        OpzioniImportaVideo o = prova.Opzioni(prova.Video("video.mp4", sorgente, {"mpeg4", c.frequenza, 0, 0}));
        // Each case leaves the text of the way not chosen empty, so the import must not try to
        // read it.
        o.Scelta = c.scelta;
        o.OgniQuanti = c.ogni;
        o.Intervallo = c.intervallo;
        o.Da = c.da;
        o.A = c.a;
        const EsitoImportaVideo esito = ImportaVideo(o);
        EXPECT_EQ(esito.NumeroFotogrammi, int(c.indici.size()));
        // The reported interval is the mean over the written frames, not the requested one. In the
        // last case the frames go from 3 to 70 in 9 steps: 67 * 0.04 / 9 = 0.2978 s, although 0.3
        // was asked for.
        EXPECT_EQ(TestoReale(esito.Intervallo), c.intervalloReale);
        EXPECT_EQ(NomiNellaCartella(prova.uscita), NomiAttesi(int(c.indici.size())));
        VerificaPixel(prova.uscita, sorgente, c.indici);
    }
}

namespace {

// A quarter turn clockwise: the left column, read upward, becomes the top row.
MatriceRGB QuartoDiGiro(const MatriceRGB& m)
{
    // Height and width change places, and row r becomes column altezza - 1 - r. In a picture 64
    // rows high the bottom left pixel (63, 0) lands at (0, 0) and the top left one at (0, 63).
    MatriceRGB g(m.larghezza(), m.altezza());
    for (int r = 0; r < m.altezza(); ++r)
        for (int c = 0; c < m.larghezza(); ++c)
            for (int k = 0; k < 3; ++k)
                g.at(c, m.altezza() - 1 - r, k) = m.at(r, c, k);
    return g;
}

}  // namespace

TEST(ImportaVideo, RuotaComeDiceLaMatriceDiVisualizzazione)
{
    // 270 and -90 describe the same turn and must give the same result.
    for (int gradi : {90, 180, 270, -90}) {
        SCOPED_TRACE(gradi);
        Prova prova;
        std::vector<MatriceRGB> sorgente = Sequenza(10);
        const fs::path video = prova.Video("ruotato.mp4", sorgente, {"mpeg4", {25, 1}, 0, double(gradi)});
        OpzioniImportaVideo o = prova.Opzioni(video);
        o.OgniQuanti = std::string("3");
        const EsitoImportaVideo esito = ImportaVideo(o);

        // Brings the angle into 0 to 359: -90 becomes 270, that is three quarter turns in the loop
        // below.
        const int orario = (gradi + 360) % 360;
        EXPECT_EQ(esito.Rotazione, orario);
        // The source is turned in place, after the video was written from it, so the size and
        // pixel checks below compare with the upright pictures.
        for (MatriceRGB& m : sorgente)
            for (int q = 0; q < orario / 90; ++q)
                m = QuartoDiGiro(m);
        EXPECT_EQ(esito.Larghezza, sorgente[0].larghezza());
        EXPECT_EQ(esito.Altezza, sorgente[0].altezza());
        VerificaPixel(prova.uscita, sorgente, {0, 3, 6, 9});
    }
}

namespace {

// A WAV file of silence: a container FFmpeg reads, without a video stream.
void ScriviSuono(const fs::path& file)
{
    // One second of mono sound at 8000 samples per second, 2 bytes each: 16000 bytes of data.
    const uint32_t campioni = 8000, byteDati = campioni * 2;
    std::ofstream out(file, std::ios::binary);
    // Writes the low byte first, as RIFF requires, whatever the byte order of the machine.
    const auto u32 = [&](uint32_t v) { out.put(char(v)).put(char(v >> 8)).put(char(v >> 16)).put(char(v >> 24)); };
    const auto u16 = [&](uint16_t v) { out.put(char(v)).put(char(v >> 8)); };
    out << "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus the samples.
    u32(36 + byteDati);
    out << "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(8000), u32(16000), u16(2), u16(16);
    out << "data";
    u32(byteDati);
    out << std::string(byteDati, '\0');
}

}  // namespace

TEST(ImportaVideo, RifiutaPrimaDiScrivere)
{
    Prova prova;
    const fs::path video = prova.Video("v.avi", Sequenza(75), {"mpeg4", {25, 1}, 0, 0});
    const fs::path ruotato = prova.Video("r.mp4", Sequenza(4), {"mpeg4", {25, 1}, 0, 45});
    ScriviSuono(prova.tmp / "suono.wav");
    // The name ends in .mp4 but the content is not a video, so the refusal has to come from
    // reading the file.
    std::ofstream(prova.tmp / "rumore.mp4", std::ios::binary) << std::string(5000, 'x');
    std::ofstream(prova.tmp / "file") << "non una cartella";

    const struct {
        const char* caso;
        // Receives options that are valid for v.avi and spoils them for one case, so the message
        // can be traced to that change.
        std::function<void(OpzioniImportaVideo&)> cambia;
        std::string messaggio;  // exact, or the start when it ends with FFmpeg's words
        bool soloInizio = false;
    } casi[] = {
        {"video mancante", [&](auto& o) { o.Video = prova.tmp / "nessuno.avi"; }, "Il file \"nessuno.avi\" non esiste"},
        {"non un video", [&](auto& o) { o.Video = prova.tmp / "rumore.mp4"; }, "Il file \"rumore.mp4\" non è un video (", true},
        {"senza video", [&](auto& o) { o.Video = prova.tmp / "suono.wav"; }, "Il file \"suono.wav\" non contiene un flusso video"},
        {"rotazione storta", [&](auto& o) { o.Video = ruotato; },
         "Il video \"r.mp4\" chiede una rotazione di 45 gradi: si sanno applicare solo rotazioni di 90, 180 e 270 gradi"},
        {"nome con cartella", [](auto& o) { o.NomeBase = "../cam"; }, MessaggioDi([] { VerificaNomeBase("../cam"); })},
        {"K zero", [](auto& o) { o.OgniQuanti = "0"; }, "Ogni quanti fotogrammi: \"0\" non è valido, serve un intero da 1 in su"},
        {"K non numero", [](auto& o) { o.OgniQuanti = "2a"; }, MessaggioDi([] { LeggiIntero("2a"); })},
        {"intervallo zero", [](auto& o) { o.Scelta = SceltaFotogrammi::Intervallo, o.Intervallo = "0"; },
         "L'intervallo fra i fotogrammi deve essere maggiore di zero"},
        {"inizio negativo", [](auto& o) { o.Da = "-1"; }, "Il tempo iniziale non può essere negativo"},
        {"fine prima dell'inizio", [](auto& o) { o.Da = "1", o.A = "1"; }, "Il tempo finale deve essere maggiore del tempo iniziale"},
        {"cartella che è un file", [&](auto& o) { o.Cartella = prova.tmp / "file" / "sotto"; },
         "La cartella \"" + (prova.tmp / "file" / "sotto").string() + "\" non si può creare (", true},
        // One frame at 2.92 s: no survey can be made of it, and it is not left behind.
        {"un fotogramma solo", [](auto& o) { o.Da = "2,9", o.A = "2,95"; },
         "Il video \"v.avi\" ha meno di due fotogrammi da importare fra 2,9 s e 2,95 s"},
        {"nessun fotogramma dopo la fine", [](auto& o) { o.Da = "10"; },
         "Il video \"v.avi\" ha meno di due fotogrammi da importare fra 10 s e la fine"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        OpzioniImportaVideo o = prova.Opzioni(video);
        c.cambia(o);
        const std::string messaggio = MessaggioDi([&] { ImportaVideo(o); });
        // Where the message goes on with words from FFmpeg or the system, only the part before
        // them is fixed.
        if (c.soloInizio)
            EXPECT_EQ(messaggio.substr(0, c.messaggio.size()), c.messaggio) << messaggio;
        else
            EXPECT_EQ(messaggio, c.messaggio);
        // A refusal may come before or after the output folder is made; if it is there it must be
        // empty. It is removed so that the next case starts without it.
        if (fs::exists(prova.uscita)) {
            EXPECT_TRUE(fs::is_empty(prova.uscita));
            fs::remove(prova.uscita);
        }
    }
}

// A linked video's name goes into a Windows-1252 file: a name it cannot hold is refused
// before any survey is written, naming the characters; one it holds links.
TEST(ImportaVideo, CollegaSoloNomiCheIlRilievoPuoContenere)
{
    Prova prova;
    const fs::path cinese = prova.Video("vidéo 北京北.mp4", Sequenza(4), {"mpeg4", {25, 1}, 0, 0});
    const fs::path latino = prova.Video("vidéo città.mp4", Sequenza(4), {"mpeg4", {25, 1}, 0, 0});
    // The message names each unsuitable character once, although 北 occurs twice, and leaves out é,
    // which Windows-1252 has.
    EXPECT_EQ(MessaggioDi([&] { CollegaVideo(cinese, prova.tmp.percorso()); }),
              "Il nome del video \"vidéo 北京北.mp4\" ha caratteri che il file del rilievo (Windows-1252) non può "
              "contenere: \"北京\". Rinominare il video, o la cartella che lo contiene, senza questi caratteri");
    EXPECT_EQ(CollegaVideo(latino, prova.tmp.percorso()).NomeFotogrammi, "vidéo città.mp4");
}

TEST(ImportaVideo, NonScriveSopraUnaSequenzaEsistente)
{
    Prova prova;
    OpzioniImportaVideo o = prova.Opzioni(prova.Video("v.avi", Sequenza(10), {"mpeg4", {25, 1}, 0, 0}));
    fs::create_directories(prova.uscita);
    // Number 12 would not be overwritten by an import of 10 frames. It is refused all the same,
    // since two sequences would then be mixed under one name.
    std::ofstream(prova.uscita / "cam (12).jpg") << "vecchio";
    EXPECT_EQ(MessaggioDi([&] { ImportaVideo(o); }),
              "Nella cartella \"" + prova.uscita.string() +
                  "\" ci sono già fotogrammi \"cam (n).jpg\": scegli un altro nome dei fotogrammi o un'altra cartella");
    EXPECT_EQ(NomiNellaCartella(prova.uscita), std::set<std::string>{"cam (12).jpg"});
    // Another base name, or names that only look alike, are no obstacle.
    std::ofstream(prova.uscita / "cam (1).png") << "x";
    std::ofstream(prova.uscita / "cam (x).jpg") << "x";
    o.NomeBase = "strada";
    EXPECT_EQ(ImportaVideo(o).NumeroFotogrammi, 10);
}

TEST(ImportaVideo, CartellaNonScrivibile)
{
    // Not even the superuser may create a file in /proc.
    if (!fs::is_directory("/proc"))
        GTEST_SKIP() << "manca /proc";
    Prova prova;
    OpzioniImportaVideo o = prova.Opzioni(prova.Video("v.avi", Sequenza(10), {"mpeg4", {25, 1}, 0, 0}));
    // This folder exists already, so the error must come from trying to write in it, not from
    // creating it.
    o.Cartella = "/proc";
    EXPECT_EQ(MessaggioDi([&] { ImportaVideo(o); }), "La cartella \"/proc\" non si può scrivere");
}

TEST(ImportaVideo, GuastoAMetaVideoTieneIFotogrammiDecodificati)
{
    Prova prova;
    const std::vector<MatriceRGB> sorgente = Sequenza(75);
    const fs::path video = prova.Video("rotto.avi", sorgente, {"mpeg4", {25, 1}, 0, 0});
    {
        // Scramble 400 bytes in the middle: a P-frame there decodes with errors.
        std::fstream f(video, std::ios::in | std::ios::out | std::ios::binary);
        // The damage starts halfway through the file, which leaves intact frames ahead of it to be
        // imported.
        const auto meta = static_cast<std::streamoff>(fs::file_size(video) / 2);
        std::string byte(400, '\0');
        f.seekg(meta);
        f.read(byte.data(), 400);
        // XOR with a nonzero value changes all 400 bytes and keeps the length of the file. The
        // seekp that follows is also needed because a file stream must be repositioned between
        // reading and writing.
        for (char& b : byte)
            b = static_cast<char>(b ^ 0x5a);
        f.seekp(meta);
        f.write(byte.data(), 400);
    }
    const std::string messaggio = MessaggioDi([&] { ImportaVideo(prova.Opzioni(video)); });
    // How many frames come before the damage depends on the encoder, so the number is read from
    // the folder and then used for the names, the message and the pixels.
    const int scritti = int(NomiNellaCartella(prova.uscita).size());
    ASSERT_GE(scritti, 2);
    ASSERT_LT(scritti, 75);
    EXPECT_EQ(NomiNellaCartella(prova.uscita), NomiAttesi(scritti));  // no temporary file, no gap
    const std::string inizio = "Il video \"rotto.avi\" si interrompe dopo ";
    EXPECT_EQ(messaggio.substr(0, inizio.size()), inizio);
    const std::string coda = "importati " + std::to_string(scritti) + " fotogrammi, da \"cam (1).jpg\" a \"cam (" +
                             std::to_string(scritti) + ").jpg\", intervallo 0,04 s";
    // The min keeps the start position within the text: a message shorter than coda is compared
    // whole and fails, where substr would otherwise throw.
    EXPECT_EQ(messaggio.substr(messaggio.size() - std::min(messaggio.size(), coda.size())), coda) << messaggio;
    // The frames kept must be the true first ones of the source, not pictures decoded from damaged
    // data.
    VerificaPixel(prova.uscita, sorgente, Indici(0, 1, scritti));
}

TEST(ImportaVideo, AnnullatoDalloAvanzamentoNonLasciaNulla)
{
    Prova prova;
    const OpzioniImportaVideo o = prova.Opzioni(prova.Video("v.avi", Sequenza(20), {"mpeg4", {25, 1}, 0, 0}));
    EXPECT_EQ(MessaggioDi([&] {
                  ImportaVideo(o, [](int fatti, int) {
                      // Throwing from the progress function is how a caller cancels. It happens at
                      // the third frame, when there is already something to clear away, and the
                      // exception must reach the caller unchanged.
                      if (fatti == 3)
                          throw Errore("Annullato");
                  });
              }),
              "Annullato");
    // Unlike a damaged video, a cancelled import keeps no frames. The folder itself remains, as
    // is_empty throws for a path that does not exist.
    EXPECT_TRUE(fs::is_empty(prova.uscita));
}
