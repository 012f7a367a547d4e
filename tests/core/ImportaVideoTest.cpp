#include "preparation/ImportaVideo.h"

#include "imaging/FileImmagine.h"
#include "survey/TestoNumeri.h"

#include "MessaggioDi.h"
#include "VideoDiProva.h"
#include "survey/CartellaTemporanea.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kAltezza = 64, kLarghezza = 96;

std::vector<MatriceRGB> Sequenza(int quanti)
{
    std::vector<MatriceRGB> v;
    for (int i = 0; i < quanti; ++i)
        v.push_back(FotogrammaDiProva(i, kAltezza, kLarghezza));
    return v;
}

double DifferenzaMedia(const MatriceRGB& a, const MatriceRGB& b)
{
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
    for (size_t n = 1; n <= indici.size(); ++n) {
        const MatriceRGB letto = CaricaImmagine(cartella / ("cam (" + std::to_string(n) + ").jpg"));
        const int i = indici[n - 1];
        const double propria = DifferenzaMedia(letto, sorgente[i]);
        EXPECT_LT(propria, kTolleranzaMedia) << "fotogramma " << n << " da " << i;
        for (int vicino : {i - 1, i + 1}) {
            if (vicino >= 0 && vicino < int(sorgente.size())) {
                EXPECT_LT(propria * 2, DifferenzaMedia(letto, sorgente[vicino])) << "fotogramma " << n << " da " << i;
            }
        }
    }
}

std::set<std::string> NomiNellaCartella(const fs::path& cartella)
{
    std::set<std::string> nomi;
    for (const auto& voce : fs::directory_iterator(cartella))
        nomi.insert(voce.path().filename().string());
    return nomi;
}

std::set<std::string> NomiAttesi(int quanti)
{
    std::set<std::string> nomi;
    for (int n = 1; n <= quanti; ++n)
        nomi.insert("cam (" + std::to_string(n) + ").jpg");
    return nomi;
}

std::vector<int> Indici(int primo, int passo, int quanti)
{
    std::vector<int> v;
    for (int i = 0; i < quanti; ++i)
        v.push_back(primo + i * passo);
    return v;
}

struct Prova {
    CartellaTemporanea tmp;
    fs::path uscita = tmp / "fotogrammi";

    fs::path Video(const std::string& nome, const std::vector<MatriceRGB>& fotogrammi, const VideoDiProva& o)
    {
        const fs::path file = tmp / nome;
        ScriviVideoDiProva(file, fotogrammi, o);
        return file;
    }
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

        const int attesi = (c.fotogrammi + 1) / 2;
        EXPECT_EQ(esito.NumeroFotogrammi, attesi);
        EXPECT_EQ(TestoReale(esito.Intervallo), c.intervallo);
        EXPECT_LT(esito.ScartoMassimo, 0.001);  // Matroska rounds times to milliseconds
        EXPECT_EQ(esito.Rotazione, 0);
        EXPECT_EQ(esito.Larghezza, kLarghezza);
        EXPECT_EQ(esito.Altezza, kAltezza);
        EXPECT_EQ(NomiNellaCartella(prova.uscita), NomiAttesi(attesi));
        VerificaPixel(prova.uscita, sorgente, Indici(0, 2, attesi));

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
        const char *ogni, *intervallo, *da, *a;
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
        o.Scelta = c.scelta;
        o.OgniQuanti = c.ogni;
        o.Intervallo = c.intervallo;
        o.Da = c.da;
        o.A = c.a;
        const EsitoImportaVideo esito = ImportaVideo(o);
        EXPECT_EQ(esito.NumeroFotogrammi, int(c.indici.size()));
        EXPECT_EQ(TestoReale(esito.Intervallo), c.intervalloReale);
        EXPECT_EQ(NomiNellaCartella(prova.uscita), NomiAttesi(int(c.indici.size())));
        VerificaPixel(prova.uscita, sorgente, c.indici);
    }
}

namespace {

// A quarter turn clockwise: the left column, read upward, becomes the top row.
MatriceRGB QuartoDiGiro(const MatriceRGB& m)
{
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
    for (int gradi : {90, 180, 270, -90}) {
        SCOPED_TRACE(gradi);
        Prova prova;
        std::vector<MatriceRGB> sorgente = Sequenza(10);
        const fs::path video = prova.Video("ruotato.mp4", sorgente, {"mpeg4", {25, 1}, 0, double(gradi)});
        OpzioniImportaVideo o = prova.Opzioni(video);
        o.OgniQuanti = std::string("3");
        const EsitoImportaVideo esito = ImportaVideo(o);

        const int orario = (gradi + 360) % 360;
        EXPECT_EQ(esito.Rotazione, orario);
        for (MatriceRGB& m : sorgente)
            for (int q = 0; q < orario / 90; ++q)
                m = QuartoDiGiro(m);
        EXPECT_EQ(esito.Larghezza, sorgente[0].larghezza());
        EXPECT_EQ(esito.Altezza, sorgente[0].altezza());
        VerificaPixel(prova.uscita, sorgente, {0, 3, 6, 9});
    }
}
