// Frames read straight from a video: whichever way a frame is reached (in order, by a seek,
// by a step back, through the read-ahead), it is the same picture, and it is the source frame
// of the same number.
#include "imaging/FotogrammiVideo.h"

#include "base/Errore.h"
#include "imaging/FileImmagine.h"
#include "imaging/LetturaAnticipata.h"
#include "preparation/ImportaVideo.h"

#include "MessaggioDi.h"
#include "survey/CartellaTemporanea.h"
#include "VideoDiProva.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kAltezza = 64, kLarghezza = 96;

std::vector<MatriceRGB> Sequenza(int quanti, int altezza = kAltezza, int larghezza = kLarghezza)
{
    std::vector<MatriceRGB> v;
    for (int i = 0; i < quanti; ++i)
        v.push_back(FotogrammaDiProva(i, altezza, larghezza));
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

// Frame n read from the video is source frame n - 1: close to it, nearer to it than to its
// neighbours (the moving square alone puts a neighbour about 8 away).
void VerificaNumerazione(const std::vector<MatriceRGB>& letti, const std::vector<MatriceRGB>& sorgente)
{
    ASSERT_EQ(letti.size(), sorgente.size());
    for (size_t i = 0; i < letti.size(); ++i) {
        const double propria = DifferenzaMedia(letti[i], sorgente[i]);
        EXPECT_LT(propria, 3.0) << "fotogramma " << i + 1;
        for (size_t vicino : {i - 1, i + 1}) {
            if (vicino < sorgente.size()) {
                EXPECT_LT(propria * 2, DifferenzaMedia(letti[i], sorgente[vicino])) << "fotogramma " << i + 1;
            }
        }
    }
}

std::vector<MatriceRGB> InOrdine(const fs::path& video, int quanti)
{
    SorgenteVideo sorgente(video);  // decoded from the start
    std::vector<MatriceRGB> letti(static_cast<size_t>(quanti));
    for (int n = 1; n <= quanti; ++n)
        sorgente.Carica(n, letti[static_cast<size_t>(n - 1)]);
    return letti;
}

const struct CasoVideo {
    const char* nome;
    VideoDiProva video;
} kVideo[] = {
    // B-frames: the decoder returns frames in another order than the file holds them.
    {"mpeg4.mp4", {"mpeg4", {25, 1}, 2, 0}},
    {"h264.mp4", {"libx264", {25, 1}, 3, 0}},
    {"mjpeg.mkv", {"mjpeg", {30000, 1001}, 0, 0}},
    // Groups longer than the frames kept: a jump far into a group decodes past frames nobody
    // asks for, dropping those no other frame refers to, and often lands on such a frame.
    {"h264-gruppi-lunghi.mp4", {"libx264", {25, 1}, 3, 0, 30}},
    {"mpeg4-gruppi-lunghi.mkv", {"mpeg4", {25, 1}, 2, 0, 30}},
    // AVI keeps no presentation time: the B-frames' packets, or all of them when packed as a
    // CCTV recorder writes them, come without one.
    {"mpeg4-b.avi", {"mpeg4", {25, 1}, 2, 0}},
    {"mpeg4-impacchettato.avi", {"mpeg4", {25, 1}, 1, 0, 12, true}},
    {"mpeg4-impacchettato-2b.avi", {"mpeg4", {25, 1}, 2, 0, 12, true}},
};

}  // namespace

TEST(FotogrammiVideo, OgniFotogrammaUgualeInOrdineECercato)
{
    constexpr int kQuanti = 50;
    const std::vector<MatriceRGB> sorgente = Sequenza(kQuanti);
    for (const CasoVideo& c : kVideo) {
        SCOPED_TRACE(c.nome);
        CartellaTemporanea tmp;
        const fs::path video = tmp / c.nome;
        ScriviVideoDiProva(video, sorgente, c.video);
        const std::vector<MatriceRGB> inOrdine = InOrdine(video, kQuanti);
        VerificaNumerazione(inOrdine, sorgente);

        // Every frame by a jump from somewhere else: forward, backward, within and across the
        // groups of pictures, from a fresh reader and from one left anywhere.
        std::vector<int> ordine(kQuanti);
        for (int i = 0; i < kQuanti; ++i)
            ordine[static_cast<size_t>(i)] = i + 1;
        std::shuffle(ordine.begin(), ordine.end(), std::mt19937(7));
        const auto sorgente = std::make_shared<SorgenteVideo>(video);
        MatriceRGB letto;
        for (int n : ordine) {
            sorgente->Carica(n, letto);
            EXPECT_EQ(letto, inOrdine[static_cast<size_t>(n - 1)]) << "fotogramma " << n << " cercato";
        }
        // Backward one at a time, the way a viewer steps back.
        for (int n = kQuanti; n >= 1; --n) {
            sorgente->Carica(n, letto);
            EXPECT_EQ(letto, inOrdine[static_cast<size_t>(n - 1)]) << "fotogramma " << n << " all'indietro";
        }
        // Through the read-ahead, as the processing and the background read them.
        LetturaAnticipata lettura;
        for (int n = 3; n <= kQuanti; ++n) {
            if (n < kQuanti)
                lettura.Anticipa(*sorgente, n + 1);
            lettura.Carica(*sorgente, n, letto);
            EXPECT_EQ(letto, inOrdine[static_cast<size_t>(n - 1)]) << "fotogramma " << n << " anticipato";
        }
    }
}

TEST(FotogrammiVideo, MisureComeLImportazione)
{
    const struct {
        const char* nome;
        VideoDiProva video;
        int quanti;
        double intervallo;
        int rotazione, larghezza, altezza;
    } casi[] = {
        {"diritto.mp4", {"libx264", {25, 1}, 2, 0}, 30, 0.04, 0, kLarghezza, kAltezza},
        {"girato.mp4", {"mpeg4", {30000, 1001}, 2, 90}, 30, 1001.0 / 30000, 90, kAltezza, kLarghezza},
        {"b.avi", {"mpeg4", {25, 1}, 2, 0}, 30, 0.04, 0, kLarghezza, kAltezza},
        {"impacchettato.avi", {"mpeg4", {25, 1}, 1, 0, 12, true}, 30, 0.04, 0, kLarghezza, kAltezza},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        CartellaTemporanea tmp;
        const fs::path video = tmp / c.nome;
        ScriviVideoDiProva(video, Sequenza(c.quanti), c.video);
        const MisureVideo m = MisuraVideo(video);
        EXPECT_EQ(m.NumeroFotogrammi, c.quanti);
        EXPECT_NEAR(m.Intervallo, c.intervallo, 1e-6);
        EXPECT_LT(m.ScartoMassimo, 1e-6);
        EXPECT_EQ(m.Rotazione, c.rotazione);
        EXPECT_EQ(m.Larghezza, c.larghezza);
        EXPECT_EQ(m.Altezza, c.altezza);

        // The import writes the same pictures in the same order, turned the same way, up to
        // JPEG and to the reader's faster chroma interpolation; each frame reached by a jump.
        OpzioniImportaVideo o;
        o.Video = video;
        o.Cartella = tmp / "importati";
        const EsitoImportaVideo importati = ImportaVideo(o);
        ASSERT_EQ(importati.NumeroFotogrammi, m.NumeroFotogrammi);
        EXPECT_DOUBLE_EQ(importati.Intervallo, m.Intervallo);
        std::vector<MatriceRGB> jpeg;
        for (int n = 1; n <= c.quanti; ++n)
            jpeg.push_back(CaricaImmagine(o.Cartella / ("cam (" + std::to_string(n) + ").jpg")));
        std::vector<int> ordine;
        for (int n = 1; n <= c.quanti; ++n)
            ordine.push_back(n);
        std::shuffle(ordine.begin(), ordine.end(), std::mt19937(3));
        SorgenteVideo sorgente(video);
        for (int n : ordine) {
            const MatriceRGB letto = sorgente.Carica(n);
            const double propria = DifferenzaMedia(letto, jpeg[static_cast<size_t>(n - 1)]);
            EXPECT_LT(propria, 2.5) << n;
            for (int vicino : {n - 1, n + 1})
                if (vicino >= 1 && vicino <= c.quanti) {
                    EXPECT_LT(propria * 2, DifferenzaMedia(letto, jpeg[static_cast<size_t>(vicino - 1)])) << n;
                }
        }
    }
}

TEST(FotogrammiVideo, Rifiuti)
{
    CartellaTemporanea tmp;
    const fs::path video = tmp / "corto.mp4";
    ScriviVideoDiProva(video, Sequenza(20), {"mpeg4", {25, 1}, 2, 0});
    MatriceRGB m;
    const struct {
        fs::path video;
        int64_t n;
        const char* messaggio;
    } casi[] = {
        {video, 0, "Il video \"corto.mp4\" ha 20 fotogrammi: il fotogramma 0 non c'è"},
        {video, 21, "Il video \"corto.mp4\" ha 20 fotogrammi: il fotogramma 21 non c'è"},
        {tmp / "manca.mp4", 1, "Il file \"manca.mp4\" non esiste"},
    };
    for (const auto& c : casi)
        EXPECT_EQ(MessaggioDi([&] { SorgenteVideo(c.video).Carica(c.n, m); }), c.messaggio);
}

// A video cut short (a copy broken off, a full card) reads up to the cut; the count is the
// frames that decode there, as many as the import writes, and a frame past it refuses naming it.
TEST(FotogrammiVideo, VideoTroncato)
{
    const struct {
        const char* nome;
        VideoDiProva video;
        double resto;  // the share of the file kept
    } casi[] = {
        {"troncato.mkv", {"mjpeg", {25, 1}, 0, 0}, 0.5},
        // The last packets of the cut stay in the file, but B-frames wait for a frame that is gone.
        {"troncato-h264.mkv", {"libx264", {25, 1}, 3, 0, 30}, 0.93},
        {"troncato-b.avi", {"mpeg4", {25, 1}, 2, 0, 30}, 0.93},
        // The index names every frame, the pictures of the last ones are gone.
        {"troncato.mp4", {"libx264", {25, 1}, 3, 0, 30, false, true}, 0.9},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        CartellaTemporanea tmp;
        const fs::path video = tmp / c.nome;
        ScriviVideoDiProva(video, Sequenza(60), c.video);
        fs::resize_file(video, static_cast<uintmax_t>(static_cast<double>(fs::file_size(video)) * c.resto));
        const MisureVideo m = MisuraVideo(video);
        EXPECT_GT(m.NumeroFotogrammi, 20);
        EXPECT_LT(m.NumeroFotogrammi, 60);

        OpzioniImportaVideo o;
        o.Video = video;
        o.Cartella = tmp / "importati";
        MessaggioDi([&] { ImportaVideo(o); });  // it may stop at the cut: what it wrote counts
        int64_t importati = 0;
        while (fs::exists(o.Cartella / ("cam (" + std::to_string(importati + 1) + ").jpg")))
            ++importati;
        EXPECT_EQ(m.NumeroFotogrammi, importati);

        SorgenteVideo sorgente(video);
        MatriceRGB letto;
        for (int64_t n = 1; n <= m.NumeroFotogrammi; ++n)
            EXPECT_NO_THROW(sorgente.Carica(n, letto)) << n;
        const std::string oltre = std::to_string(m.NumeroFotogrammi + 1);
        EXPECT_EQ(MessaggioDi([&] { sorgente.Misure(), sorgente.Carica(m.NumeroFotogrammi + 1, letto); }),
                  "Il video \"" + std::string(c.nome) + "\" ha " + std::to_string(m.NumeroFotogrammi) +
                      " fotogrammi: il fotogramma " + oltre + " non c'è");
    }
}

namespace {

std::vector<MatriceRGB> SequenzaConRumore(int quanti, int altezza, int larghezza)
{
    // Noise makes each frame several kilobytes, so that the damage lies inside a frame's data.
    std::mt19937 gen(5);
    std::vector<MatriceRGB> v = Sequenza(quanti, altezza, larghezza);
    for (MatriceRGB& m : v)
        for (size_t i = 0; i < m.size(); ++i)
            m.data()[i] = static_cast<uint8_t>(std::min<unsigned>(255, m.data()[i] + gen() % 24));
    return v;
}

// Overwrites quanti bytes in the middle of the file, each XORed with 0x5a or replaced by a
// seeded random byte.
void Guasta(const fs::path& video, size_t quanti, bool casuali)
{
    std::fstream f(video, std::ios::in | std::ios::out | std::ios::binary);
    const auto meta = static_cast<std::streamoff>(fs::file_size(video) / 2);
    std::string byte(quanti, '\0');
    f.seekg(meta);
    f.read(byte.data(), static_cast<std::streamsize>(quanti));
    std::mt19937 gen(1);
    for (char& b : byte)
        b = static_cast<char>(casuali ? gen() : b ^ 0x5a);
    f.seekp(meta);
    f.write(byte.data(), static_cast<std::streamsize>(quanti));
}

}  // namespace

// A video damaged half-way reads up to the damage; the damaged frame refuses naming itself,
// however it is reached and on every run, the import stops at the same frame, and the frames
// before it stay readable. Decoded on several threads, FFmpeg seldom flags the damaged H.264 frame.
TEST(FotogrammiVideo, GuastoAMetaVideo)
{
    const struct {
        const char* nome;
        VideoDiProva video;
        int altezza, larghezza;
        size_t byte;
        bool casuali;  // and frames with noise
        double tolleranza;  // mean difference from the source frame, which x264 keeps less of the noise
    } casi[] = {
        {"rotto.avi", {"mpeg4", {25, 1}, 0, 0}, kAltezza, kLarghezza, 400, false, 3.0},
        {"rotto.mp4", {"libx264", {25, 1}, 3, 0, 50}, 360, 640, 4096, true, 8.0},
    };
    constexpr int kQuanti = 100, kVolte = 10;
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        CartellaTemporanea tmp;
        const std::vector<MatriceRGB> sorgente =
            c.casuali ? SequenzaConRumore(kQuanti, c.altezza, c.larghezza) : Sequenza(kQuanti, c.altezza, c.larghezza);
        const fs::path video = tmp / c.nome;
        ScriviVideoDiProva(video, sorgente, c.video);
        Guasta(video, c.byte, c.casuali);

        // In order, as a processing run reads them.
        auto fotogrammi = std::make_unique<SorgenteVideo>(video);
        MatriceRGB letto;
        int64_t guasto = 0;
        std::string messaggio;
        for (int64_t n = 1; n <= kQuanti && messaggio.empty(); ++n) {
            messaggio = MessaggioDi([&] { fotogrammi->Carica(n, letto); });
            if (messaggio == "(nessun errore)") {
                messaggio.clear();
                EXPECT_LT(DifferenzaMedia(letto, sorgente[static_cast<size_t>(n - 1)]), c.tolleranza) << n;
            } else {
                guasto = n;
            }
        }
        ASSERT_GT(guasto, 2);
        ASSERT_LT(guasto, kQuanti);
        const std::string atteso =
            "Il fotogramma " + std::to_string(guasto) + " del video \"" + c.nome + "\" è danneggiato";
        EXPECT_EQ(messaggio, atteso);

        for (int volta = 0; volta < kVolte; ++volta) {
            fotogrammi = std::make_unique<SorgenteVideo>(video);
            int64_t n = 1;
            for (; n < guasto; ++n)
                ASSERT_NO_THROW(fotogrammi->Carica(n, letto)) << "volta " << volta << ", fotogramma " << n;
            EXPECT_EQ(MessaggioDi([&] { fotogrammi->Carica(n, letto); }), atteso) << "volta " << volta;
            // Reached by a jump from a reader just opened.
            fotogrammi = std::make_unique<SorgenteVideo>(video);
            EXPECT_EQ(MessaggioDi([&] { fotogrammi->Carica(guasto, letto); }), atteso) << "volta " << volta;

            OpzioniImportaVideo o;
            o.Video = video;
            o.Cartella = tmp / ("importati" + std::to_string(volta));
            const std::string importato = MessaggioDi([&] { ImportaVideo(o); });
            const std::string motivo = "(il fotogramma " + std::to_string(guasto) + " è danneggiato): importati " +
                                       std::to_string(guasto - 1) + " fotogrammi";
            EXPECT_NE(importato.find(motivo), std::string::npos) << "volta " << volta << ": " << importato;
        }
        fotogrammi->Carica(1, letto);
        EXPECT_LT(DifferenzaMedia(letto, sorgente[0]), c.tolleranza);
    }
}

namespace {

// One group of pictures encoded once and written again and again with its times moved on, as
// a long recording made cheaply: the muxer's edit list then leaves out the last frame, which
// the demuxer flags as dropped.
void ScriviGruppiRipetuti(const fs::path& file, int gruppi)
{
    constexpr int G = 25;
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    ASSERT_NE(codec, nullptr);
    AVCodecContext* c = avcodec_alloc_context3(codec);
    c->width = kLarghezza;
    c->height = kAltezza;
    c->time_base = {1, 25};
    c->framerate = {25, 1};
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->gop_size = c->keyint_min = G;
    c->max_b_frames = 3;
    c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(c->priv_data, "x264-params", "scenecut=0:open-gop=0:b-adapt=0", 0);
    ASSERT_GE(avcodec_open2(c, codec, nullptr), 0);
    std::vector<AVPacket*> gruppo;
    AVFrame* f = av_frame_alloc();
    f->format = c->pix_fmt;
    f->width = c->width;
    f->height = c->height;
    av_frame_get_buffer(f, 0);
    AVPacket* p = av_packet_alloc();
    const auto ricevi = [&] {
        while (avcodec_receive_packet(c, p) >= 0)
            gruppo.push_back(av_packet_clone(p)), av_packet_unref(p);
    };
    for (int i = 0; i < G; ++i) {
        av_frame_make_writable(f);
        for (int k = 0; k < 3; ++k)
            for (int y = 0; y < (k ? kAltezza / 2 : kAltezza); ++y)
                for (int x = 0; x < (k ? kLarghezza / 2 : kLarghezza); ++x)
                    f->data[k][y * f->linesize[k] + x] = static_cast<uint8_t>(k ? 128 + x : x + y + i * 9);
        f->pts = i;
        avcodec_send_frame(c, f);
        ricevi();
    }
    avcodec_send_frame(c, nullptr);
    ricevi();
    AVFormatContext* o = nullptr;
    avformat_alloc_output_context2(&o, nullptr, nullptr, file.string().c_str());
    AVStream* s = avformat_new_stream(o, nullptr);
    avcodec_parameters_from_context(s->codecpar, c);
    s->time_base = {1, 12800};
    avio_open(&o->pb, file.string().c_str(), AVIO_FLAG_WRITE);
    ASSERT_GE(avformat_write_header(o, nullptr), 0);
    for (int g = 0; g < gruppi; ++g)
        for (const AVPacket* q : gruppo) {
            AVPacket* k = av_packet_clone(q);
            k->pts += int64_t{g} * G;
            k->dts += int64_t{g} * G;
            av_packet_rescale_ts(k, c->time_base, s->time_base);
            k->stream_index = 0;
            av_interleaved_write_frame(o, k);
            av_packet_free(&k);
        }
    av_write_trailer(o);
    avio_closep(&o->pb);
    avformat_free_context(o);
    for (AVPacket*& q : gruppo)
        av_packet_free(&q);
    av_packet_free(&p);
    av_frame_free(&f);
    avcodec_free_context(&c);
}

}  // namespace

TEST(FotogrammiVideo, TabellaDallIndiceComeDallaScansione)
{
    // The frame table an open reads from the container's index is the one the packet scan
    // finds, frame for frame, key frame for key frame; where the index cannot be trusted the
    // scan is used.
    const struct {
        const char* nome;
        VideoDiProva video;
        bool dallIndice;
        double resto = 1;  // the share of the file kept
    } casi[] = {
        {"h264-b.mp4", {"libx264", {25, 1}, 3, 0, 50}, true},
        {"mpeg4-b.mp4", {"mpeg4", {30000, 1001}, 2, 90, 12}, true},
        {"inizio.mp4", {"libx264", {25, 1}, 2, 0, 12, false, true}, true},
        {"variabile.mp4", {"libx264", {25, 1}, 0, 0, 10, false, false, {0, 1, 3, 4, 5, 8, 9, 10, 12, 13, 14, 15, 17, 18}}, true},
        {"h264-b.mov", {"libx264", {25, 1}, 3, 0, 25}, true},
        {"h264-b.mkv", {"libx264", {25, 1}, 3, 0, 25}, false},
        {"mpeg4-b.avi", {"mpeg4", {25, 1}, 2, 0, 12}, false},
        // The index names frames whose pictures are gone.
        {"troncato.mp4", {"libx264", {25, 1}, 3, 0, 30, false, true}, false, 0.9},
    };
    {
        SCOPED_TRACE("ripetuto.mp4");
        CartellaTemporanea tmp;
        const fs::path video = tmp / "ripetuto.mp4";
        ScriviGruppiRipetuti(video, 6);
        const TabellaFotogrammi indice = TabellaVideo(video, IndiceVideo::Contenitore);
        const TabellaFotogrammi scansione = TabellaVideo(video, IndiceVideo::Scansione);
        EXPECT_TRUE(indice.DallIndice);
        EXPECT_EQ(scansione.Tempi.size(), 6u * 25 - 1);  // the last one dropped by the edit list
        EXPECT_EQ(indice.Tempi, scansione.Tempi);
        EXPECT_EQ(indice.Chiavi, scansione.Chiavi);
    }
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        CartellaTemporanea tmp;
        const fs::path video = tmp / c.nome;
        const int quanti = c.video.tempi.empty() ? 150 : static_cast<int>(c.video.tempi.size());
        ScriviVideoDiProva(video, Sequenza(quanti), c.video);
        if (c.resto < 1)
            fs::resize_file(video, static_cast<uintmax_t>(static_cast<double>(fs::file_size(video)) * c.resto));
        const TabellaFotogrammi indice = TabellaVideo(video, IndiceVideo::Contenitore);
        const TabellaFotogrammi scansione = TabellaVideo(video, IndiceVideo::Scansione);
        EXPECT_EQ(indice.DallIndice, c.dallIndice);
        EXPECT_FALSE(scansione.DallIndice);
        ASSERT_FALSE(scansione.Tempi.empty());
        EXPECT_EQ(indice.Tempi, scansione.Tempi);
        EXPECT_EQ(indice.Chiavi, scansione.Chiavi);
        if (c.resto == 1)
            EXPECT_EQ(scansione.Tempi.size(), static_cast<size_t>(quanti));
    }
}
