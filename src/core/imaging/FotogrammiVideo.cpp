#include "imaging/FotogrammiVideo.h"

#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "imaging/VideoFFmpeg.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using namespace ffmpeg;

namespace {

// Decoded frames kept for steps back: at 1920 x 1080 a frame in 4:2:0 is 3 MB.
constexpr size_t kFotogrammiTenuti = 12;
// Videos kept open: the survey's and one more (a preview of another file, a test).
constexpr size_t kVideoAperti = 2;

struct Chiave {
    int64_t pts;  // presentation time, for choosing
    int64_t dts;  // decoding time, for seeking: never after the frame in the file
    // Frames decoded after it show before it: they may need the group before.
    bool aperta = false;
};

// A fault that stops the reading of frame n; the caller names the frame.
struct Guasto {
    std::string motivo;
    bool danneggiato = false;  // the decoder found the frame's data broken
};

Guasto ErroreDecodifica(int r)
{
    if (r == AVERROR(ENOMEM))
        return {"decodifica: " + DettaglioFFmpeg(r)};
    return {"", true};
}

class LettoreVideo {
public:
    explicit LettoreVideo(const fs::path& video);
    LettoreVideo(const LettoreVideo&) = delete;
    LettoreVideo& operator=(const LettoreVideo&) = delete;
    ~LettoreVideo()
    {
        for (auto& [n, f] : tenuti_)
            av_frame_free(&f);
    }

    const fs::path& Video() const { return video_; }
    bool Cambiato() const;
    int64_t Numero() const { return static_cast<int64_t>(tempi_.size()); }
    MisureVideo Misure();
    void Carica(int64_t n, MatriceRGB& destinazione);

private:
    enum class Esito { Trovato, Oltre, Danneggiato, Fine };

    void Indicizza();
    void NumeraInOrdine(const std::vector<std::pair<int64_t, bool>>& pacchetti);
    int64_t NumeroDelPacchetto(int64_t dts) const;  // AV_NOPTS_VALUE: it brings no frame
    int64_t NumeroDi(int64_t pts) const;  // 0: not a frame of the index
    void Cerca(int chiave);               // -1: the start of the file
    bool Prossimo(AVFrame* f);            // false at the end of the stream
    void Invia(const AVPacket* p);
    bool ChiaveChiusa(int64_t pts) const;
    void TagliaCoda();
    Esito DecodificaFinoA(int64_t n, MatriceRGB& destinazione);
    void Tieni(int64_t n, const AVFrame* f);
    [[noreturn]] void Rifiuta(int64_t n, const std::string& motivo) const;
    [[noreturn]] void RifiutaDanneggiato(int64_t n) const;

    std::mutex mutex_;
    fs::path video_;
    fs::file_time_type data_{};
    uintmax_t dimensione_ = 0;

    VideoAperto v_;
    ConversioneRGB conversione_{false};
    std::vector<int64_t> tempi_;   // pts of frame n at [n - 1]
    // The packets carry no presentation time: frame n is the n-th the decoder gives from the
    // start, its "pts" is n, and each packet's dts tells which frame it brings.
    bool senzaTempi_ = false;
    std::vector<std::pair<int64_t, int64_t>> numeroDelPacchetto_;  // (dts, n) by dts
    std::vector<Chiave> chiavi_;   // key frames by pts
    Pacchetto pacchetto_;
    Fotogramma fotogramma_;

    int64_t posizione_ = 0;      // frame the decoder gave last; 0 when it must seek first
    bool fineLettura_ = false;   // the demuxer is at the end, the decoder drained
    // After a seek, the key frame decoding starts from: the packets before it are dropped.
    bool attesaChiave_ = false;
    Chiave chiaveAttesa_{};
    // Frames up to this number are neither asked for nor kept: the decoder may drop those
    // that no other frame refers to.
    int64_t scartabili_ = 0;
    bool scarta_ = true;
    int64_t tempoCercato_ = 0;  // pts of the frame being decoded to
    // On a jump, a closed key frame met after the frame asked for is held back while the
    // decoder gives out the frames before it.
    bool svuotaAllaChiave_ = false;
    Pacchetto sospeso_;
    bool svuotando_ = false;
    std::deque<std::pair<int64_t, AVFrame*>> tenuti_;
};

LettoreVideo::LettoreVideo(const fs::path& video) : video_(video)
{
    std::error_code ec;
    data_ = fs::last_write_time(video, ec);
    dimensione_ = fs::file_size(video, ec);
    ApriVideo(video, v_);
    Indicizza();
}

bool LettoreVideo::Cambiato() const
{
    std::error_code ec1, ec2;
    return fs::last_write_time(video_, ec1) != data_ || fs::file_size(video_, ec2) != dimensione_ || ec1 || ec2;
}

void LettoreVideo::Indicizza()
{
    const int flusso = v_.flusso->index;
    std::vector<Chiave> chiavi;
    std::vector<std::pair<int64_t, bool>> pacchetti;  // (dts, key) in file order
    for (;;) {
        const int r = av_read_frame(v_.contenitore.p, pacchetto_.p);
        if (r == AVERROR_EOF)
            break;
        if (r < 0)  // the frames before the damage stay readable
            break;
        const AVPacket* p = pacchetto_.p;
        if (p->stream_index == flusso && !(p->flags & AV_PKT_FLAG_DISCARD)) {
            // AVI gives only the decoding slot of each packet: the frames' order comes from
            // decoding them, and their times from the frame rate.
            if (p->pts == AV_NOPTS_VALUE && v_.passoNominale > 0 && p->dts != AV_NOPTS_VALUE)
                senzaTempi_ = true;
            else if (p->pts == AV_NOPTS_VALUE) {
                av_packet_unref(pacchetto_.p);
                throw Errore("Il video " + NomeVideo(video_) +
                             " non dà il tempo di ogni fotogramma: va importato come immagini");
            }
            pacchetti.emplace_back(p->dts, (p->flags & AV_PKT_FLAG_KEY) != 0);
            tempi_.push_back(p->pts);
            if (p->flags & AV_PKT_FLAG_KEY)
                chiavi.push_back({p->pts, p->dts == AV_NOPTS_VALUE ? p->pts : p->dts});
            else if (!chiavi.empty() && p->pts < chiavi.back().pts)
                chiavi.back().aperta = true;
        }
        av_packet_unref(pacchetto_.p);
    }
    if (senzaTempi_) {
        NumeraInOrdine(pacchetti);
        return;
    }
    std::sort(tempi_.begin(), tempi_.end());
    tempi_.erase(std::unique(tempi_.begin(), tempi_.end()), tempi_.end());
    tempi_.shrink_to_fit();
    std::sort(chiavi.begin(), chiavi.end(), [](const Chiave& a, const Chiave& b) { return a.pts < b.pts; });
    chiavi_ = std::move(chiavi);
    posizione_ = 0;
}

void LettoreVideo::NumeraInOrdine(const std::vector<std::pair<int64_t, bool>>& pacchetti)
{
    // A decoder of its own, at the lowest resolution the codec offers: only the order of the
    // frames matters here. A frame comes out with the pts of the packet it was decoded from,
    // whichever packet sent it out and however many threads decode.
    Decodificatore d;
    d.p = avcodec_alloc_context3(v_.decodificatore.p->codec);
    if (!d.p)
        throw std::bad_alloc();
    int r = avcodec_parameters_to_context(d.p, v_.flusso->codecpar);
    if (r >= 0) {
        d.p->lowres = v_.decodificatore.p->codec->max_lowres;
        r = avcodec_open2(d.p, v_.decodificatore.p->codec, nullptr);
    }
    // AVI refuses a seek to before its first time stamp.
    if (r >= 0 && av_seek_frame(v_.contenitore.p, v_.flusso->index, pacchetti.empty() ? 0 : pacchetti.front().first,
                                AVSEEK_FLAG_BACKWARD) < 0)
        r = avformat_seek_file(v_.contenitore.p, -1, INT64_MIN, 0, 0, AVSEEK_FLAG_BYTE);
    if (r < 0)
        throw Errore("Il video " + NomeVideo(video_) + " non si può decodificare (" + DettaglioFFmpeg(r) + ")");
    numeroDelPacchetto_.clear();
    const auto ricevi = [&] {
        while (avcodec_receive_frame(d.p, fotogramma_.p) >= 0) {
            if (fotogramma_.p->pts != AV_NOPTS_VALUE)
                numeroDelPacchetto_.emplace_back(fotogramma_.p->pts, static_cast<int64_t>(numeroDelPacchetto_.size()) + 1);
            av_frame_unref(fotogramma_.p);
        }
    };
    for (;;) {
        r = av_read_frame(v_.contenitore.p, pacchetto_.p);
        if (r < 0)  // the end, or damage: the frames before it stay readable
            break;
        AVPacket* p = pacchetto_.p;
        if (p->stream_index == v_.flusso->index && !(p->flags & AV_PKT_FLAG_DISCARD)) {
            p->pts = p->dts;
            avcodec_send_packet(d.p, p);  // a packet that does not decode brings no frame
            ricevi();
        }
        av_packet_unref(p);
    }
    avcodec_send_packet(d.p, nullptr);
    ricevi();
    const int64_t quanti = static_cast<int64_t>(numeroDelPacchetto_.size());
    std::sort(numeroDelPacchetto_.begin(), numeroDelPacchetto_.end());
    tempi_.resize(static_cast<size_t>(quanti));
    for (int64_t n = 1; n <= quanti; ++n)
        tempi_[static_cast<size_t>(n - 1)] = n;
    tempi_.shrink_to_fit();
    v_.baseTempi = v_.passoNominale;

    std::vector<Chiave> chiavi;
    for (const auto& [dts, chiave] : pacchetti) {
        const int64_t n = NumeroDelPacchetto(dts);
        if (n == AV_NOPTS_VALUE)
            continue;
        if (chiave)
            chiavi.push_back({n, dts});
        else if (!chiavi.empty() && n < chiavi.back().pts)
            chiavi.back().aperta = true;
    }
    std::sort(chiavi.begin(), chiavi.end(), [](const Chiave& a, const Chiave& b) { return a.pts < b.pts; });
    chiavi_ = std::move(chiavi);
    posizione_ = 0;
}

int64_t LettoreVideo::NumeroDelPacchetto(int64_t dts) const
{
    const auto i = std::lower_bound(numeroDelPacchetto_.begin(), numeroDelPacchetto_.end(), dts,
                                    [](const std::pair<int64_t, int64_t>& e, int64_t x) { return e.first < x; });
    return dts != AV_NOPTS_VALUE && i != numeroDelPacchetto_.end() && i->first == dts ? i->second : AV_NOPTS_VALUE;
}

bool LettoreVideo::ChiaveChiusa(int64_t pts) const
{
    const auto i = std::lower_bound(chiavi_.begin(), chiavi_.end(), pts,
                                    [](const Chiave& c, int64_t x) { return c.pts < x; });
    return i != chiavi_.end() && i->pts == pts && !i->aperta;
}

int64_t LettoreVideo::NumeroDi(int64_t pts) const
{
    const auto i = std::lower_bound(tempi_.begin(), tempi_.end(), pts);
    return i != tempi_.end() && *i == pts ? (i - tempi_.begin()) + 1 : 0;
}

// A video cut short keeps packets, or parts of them, that give no picture or a patched one: the
// last group is decoded to the end, and the count stops before the first of its frames that does
// not come out whole, where the import stops too.
void LettoreVideo::TagliaCoda()
{
    if (chiavi_.empty())
        return;
    size_t k = chiavi_.size() - 1;
    if (chiavi_[k].aperta && k > 0)
        --k;  // its first frames need the group before
    const int64_t primo = NumeroDi(chiavi_[k].pts);
    if (primo == 0)
        return;
    std::vector<bool> uscito(static_cast<size_t>(Numero() - primo + 1), false);
    scarta_ = false;
    scartabili_ = 0;
    svuotaAllaChiave_ = false;
    AVFrame* f = fotogramma_.p;
    try {
        Cerca(static_cast<int>(k));
        while (Prossimo(f)) {
            const int64_t pts = senzaTempi_ ? f->pts : f->best_effort_timestamp;
            const int64_t m = pts == AV_NOPTS_VALUE ? 0 : NumeroDi(pts);
            const bool guasto = (f->flags & AV_FRAME_FLAG_CORRUPT) || f->decode_error_flags;
            if (m >= primo && !guasto)
                uscito[static_cast<size_t>(m - primo)] = true;
            av_frame_unref(f);
        }
    } catch (const Guasto&) {
        av_frame_unref(f);  // what came out before the fault counts
    }
    posizione_ = 0;
    const auto fine = std::find(uscito.begin(), uscito.end(), false);
    tempi_.resize(static_cast<size_t>(primo - 1 + (fine - uscito.begin())));
}

MisureVideo LettoreVideo::Misure()
{
    {
        std::lock_guard blocco(mutex_);
        TagliaCoda();
    }
    if (tempi_.size() < 2)
        throw Errore("Il video " + NomeVideo(video_) + " ha meno di due fotogrammi");
    MatriceRGB primo;
    Carica(1, primo);
    std::lock_guard blocco(mutex_);
    MisureVideo m;
    m.NumeroFotogrammi = Numero();
    const double base = v_.baseTempi;
    const double t0 = static_cast<double>(tempi_.front()) * base;
    m.Intervallo = (static_cast<double>(tempi_.back()) * base - t0) / static_cast<double>(tempi_.size() - 1);
    for (size_t i = 0; i < tempi_.size(); ++i)
        m.ScartoMassimo = std::max(m.ScartoMassimo, std::abs(static_cast<double>(tempi_[i]) * base - t0 -
                                                             static_cast<double>(i) * m.Intervallo));
    m.Rotazione = v_.rotazione;
    if (v_.flusso->duration != AV_NOPTS_VALUE && v_.flusso->duration > 0)
        m.Durata = static_cast<double>(v_.flusso->duration) * base;
    else if (v_.contenitore.p->duration != AV_NOPTS_VALUE && v_.contenitore.p->duration > 0)
        m.Durata = static_cast<double>(v_.contenitore.p->duration) / AV_TIME_BASE;
    m.Larghezza = primo.larghezza();
    m.Altezza = primo.altezza();
    return m;
}

void LettoreVideo::Rifiuta(int64_t n, const std::string& motivo) const
{
    throw Errore("Il fotogramma " + TestoIntero(n) + " del video " + NomeVideo(video_) + " non si può leggere (" +
                 motivo + ")");
}

void LettoreVideo::RifiutaDanneggiato(int64_t n) const
{
    throw Errore("Il fotogramma " + TestoIntero(n) + " del video " + NomeVideo(video_) + " è danneggiato");
}

void LettoreVideo::Cerca(int chiave)
{
    // Seeking by decoding time backward lands on that key frame or an earlier one: both
    // decode forward to the frame asked for.
    const int64_t bersaglio = chiave >= 0 ? chiavi_[static_cast<size_t>(chiave)].dts : INT64_MIN;
    int r = av_seek_frame(v_.contenitore.p, v_.flusso->index, bersaglio, AVSEEK_FLAG_BACKWARD);
    if (r < 0 && chiave >= 0)
        r = av_seek_frame(v_.contenitore.p, v_.flusso->index, INT64_MIN, AVSEEK_FLAG_BACKWARD);
    if (r < 0)
        r = avformat_seek_file(v_.contenitore.p, -1, INT64_MIN, 0, 0, AVSEEK_FLAG_BYTE);
    if (r < 0)
        throw Guasto{"ricerca nel video: " + DettaglioFFmpeg(r)};
    avcodec_flush_buffers(v_.decodificatore.p);
    av_packet_unref(sospeso_.p);
    svuotando_ = false;
    posizione_ = 0;
    fineLettura_ = false;
    // A demuxer may land a whole group early (MP4 seeks on times shifted by the B-frame delay):
    // decoding that group would only be thrown away.
    attesaChiave_ = chiave >= 0;
    if (attesaChiave_)
        chiaveAttesa_ = chiavi_[static_cast<size_t>(chiave)];
}

void LettoreVideo::Invia(const AVPacket* p)
{
    // Set per packet: a frame threaded decoder takes the setting with each packet. Dropping
    // only frames that nothing refers to leaves every other picture unchanged.
    const int64_t m = p->pts == AV_NOPTS_VALUE ? 0 : NumeroDi(p->pts);
    v_.decodificatore.p->skip_frame = scarta_ && m >= 1 && m <= scartabili_ ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
    const int r = avcodec_send_packet(v_.decodificatore.p, p);
    if (r < 0 && r != AVERROR(EAGAIN))
        throw ErroreDecodifica(r);
}

bool LettoreVideo::Prossimo(AVFrame* f)
{
    for (;;) {
        int r = avcodec_receive_frame(v_.decodificatore.p, f);
        if (r >= 0)
            return true;
        if (r == AVERROR_EOF && svuotando_) {
            // Decoding starts afresh from the key frame held back, exactly as after a seek to it.
            avcodec_flush_buffers(v_.decodificatore.p);
            svuotando_ = false;
            Invia(sospeso_.p);
            av_packet_unref(sospeso_.p);
            continue;
        }
        if (r == AVERROR_EOF) {
            fineLettura_ = true;
            return false;
        }
        if (r != AVERROR(EAGAIN))
            throw ErroreDecodifica(r);
        r = av_read_frame(v_.contenitore.p, pacchetto_.p);
        if (r == AVERROR_EOF) {
            r = avcodec_send_packet(v_.decodificatore.p, nullptr);  // the frames the decoder still holds
            if (r < 0 && r != AVERROR_EOF)
                throw ErroreDecodifica(r);
            continue;
        }
        if (r < 0)
            throw Guasto{"lettura: " + DettaglioFFmpeg(r)};
        AVPacket* p = pacchetto_.p;
        if (p->stream_index != v_.flusso->index) {
            av_packet_unref(p);
            continue;
        }
        if (senzaTempi_)
            p->pts = NumeroDelPacchetto(p->dts);
        if (attesaChiave_) {
            // Every packet of the groups before shows and decodes before the key frame: one
            // that comes later means the key frame was passed (Matroska gives no dts), and
            // decoding goes on from there as it would without the wait.
            const bool chiave = (p->flags & AV_PKT_FLAG_KEY) && p->pts == chiaveAttesa_.pts;
            const bool passata = (p->pts != AV_NOPTS_VALUE && p->pts > chiaveAttesa_.pts) ||
                                 (p->dts != AV_NOPTS_VALUE && p->dts > chiaveAttesa_.dts);
            if (!chiave && !passata) {
                av_packet_unref(p);
                continue;
            }
            attesaChiave_ = false;
        }
        // The frame asked for is in a group that a closed key frame ends: nothing after that key
        // frame refers to the group, so the decoder can give out the group's last frames at once
        // instead of holding them until it has decoded the key frame and more. Reading in order
        // decodes that key frame next anyway and keeps the decoder's threads busy through it.
        if (svuotaAllaChiave_ && (p->flags & AV_PKT_FLAG_KEY) && p->pts > tempoCercato_ && ChiaveChiusa(p->pts)) {
            av_packet_move_ref(sospeso_.p, p);
            svuotando_ = true;
            r = avcodec_send_packet(v_.decodificatore.p, nullptr);
            if (r < 0 && r != AVERROR_EOF)
                throw ErroreDecodifica(r);
            continue;
        }
        try {
            Invia(p);
        } catch (...) {
            av_packet_unref(p);
            throw;
        }
        av_packet_unref(p);
    }
}

void LettoreVideo::Tieni(int64_t n, const AVFrame* f)
{
    for (const auto& [m, g] : tenuti_)
        if (m == n)
            return;
    AVFrame* copia = nullptr;
    if (tenuti_.size() == kFotogrammiTenuti) {
        copia = tenuti_.front().second;
        av_frame_unref(copia);
        tenuti_.pop_front();
    } else {
        copia = av_frame_alloc();
        if (!copia)
            throw std::bad_alloc();
    }
    // A reference, not a copy: the decoder hands out a new buffer for its next frame.
    if (av_frame_ref(copia, f) < 0) {
        av_frame_free(&copia);
        throw std::bad_alloc();
    }
    tenuti_.emplace_back(n, copia);
}

LettoreVideo::Esito LettoreVideo::DecodificaFinoA(int64_t n, MatriceRGB& destinazione)
{
    AVFrame* f = fotogramma_.p;
    scartabili_ = n - static_cast<int64_t>(kFotogrammiTenuti);
    tempoCercato_ = tempi_[static_cast<size_t>(n - 1)];
    for (;;) {
        if (fineLettura_ || !Prossimo(f))
            return Esito::Fine;
        const int64_t pts = senzaTempi_ ? f->pts : f->best_effort_timestamp;
        const int64_t m = pts == AV_NOPTS_VALUE ? 0 : NumeroDi(pts);
        // A frame the decoder patched over a damaged packet, or over a reference it never saw
        // after a seek, is not what the camera saw.
        const bool guasto = (f->flags & AV_FRAME_FLAG_CORRUPT) || f->decode_error_flags;
        if (m == 0 || (guasto && m < n)) {
            av_frame_unref(f);
            continue;
        }
        posizione_ = m;
        if (guasto) {
            av_frame_unref(f);
            return m == n ? Esito::Danneggiato : Esito::Oltre;
        }
        if (m + static_cast<int64_t>(kFotogrammiTenuti) > n)
            Tieni(m, f);
        if (m < n) {
            av_frame_unref(f);
            continue;
        }
        if (m > n) {
            av_frame_unref(f);
            return Esito::Oltre;
        }
        try {
            conversione_.Converti(f, v_.rotazione, destinazione);
        } catch (const Errore& e) {
            av_frame_unref(f);
            throw Guasto{e.what()};
        }
        av_frame_unref(f);
        return Esito::Trovato;
    }
}

void LettoreVideo::Carica(int64_t n, MatriceRGB& destinazione)
{
    std::lock_guard blocco(mutex_);
    if (n < 1 || n > Numero())
        throw Errore("Il video " + NomeVideo(video_) + " ha " + TestoIntero(Numero()) + " fotogrammi: il fotogramma " +
                     TestoIntero(n) + " non c'è");
    for (const auto& [m, f] : tenuti_)
        if (m == n) {
            try {
                conversione_.Converti(f, v_.rotazione, destinazione);
            } catch (const Errore& e) {
                Rifiuta(n, e.what());
            }
            return;
        }

    const int64_t t = tempi_[static_cast<size_t>(n - 1)];
    const auto dopo = std::upper_bound(chiavi_.begin(), chiavi_.end(), t,
                                       [](int64_t x, const Chiave& c) { return x < c.pts; });
    const int chiave = static_cast<int>(dopo - chiavi_.begin()) - 1;  // -1: before every key frame
    const int64_t numeroChiave = chiave >= 0 ? NumeroDi(chiavi_[static_cast<size_t>(chiave)].pts) : 1;
    // Decoding on costs no more than seeking once the decoder has reached the key frame.
    const bool avanti = posizione_ >= 1 && !fineLettura_ && posizione_ < n && posizione_ + 1 >= numeroChiave;
    svuotaAllaChiave_ = !avanti || n != posizione_ + 1;
    const auto dallaChiave = [&] {
        Cerca(chiave);
        Esito e = DecodificaFinoA(n, destinazione);
        // An open group of pictures needs the key frame before for its first frames.
        if ((e == Esito::Oltre || e == Esito::Danneggiato) && chiave >= 0) {
            Cerca(chiave - 1);
            e = DecodificaFinoA(n, destinazione);
        }
        return e;
    };
    Esito esito = Esito::Fine;
    scarta_ = true;
    try {
        if (avanti)
            esito = DecodificaFinoA(n, destinazione);
        if (esito != Esito::Trovato)
            esito = dallaChiave();
        // A frame that never came out may have gone with a dropped one it shares a packet with
        // (old AVI writers pack a B-frame with the frame before it): once more, dropping none.
        if (esito == Esito::Oltre || esito == Esito::Fine) {
            scarta_ = false;
            esito = dallaChiave();
        }
    } catch (const Guasto& g) {
        posizione_ = 0;
        if (g.danneggiato)
            RifiutaDanneggiato(n);
        Rifiuta(n, g.motivo);
    }
    if (esito == Esito::Trovato)
        return;
    posizione_ = 0;
    if (esito == Esito::Danneggiato)
        RifiutaDanneggiato(n);
    Rifiuta(n, esito == Esito::Fine ? "il video finisce prima" : "fotogramma mancante");
}

// ---- the open videos ----------------------------------------------------------------------

std::mutex& MutexAperti()
{
    static std::mutex m;
    return m;
}

std::deque<std::shared_ptr<LettoreVideo>>& Aperti()
{
    static std::deque<std::shared_ptr<LettoreVideo>> aperti;
    return aperti;
}

std::shared_ptr<LettoreVideo> Lettore(const fs::path& video)
{
    std::lock_guard blocco(MutexAperti());
    auto& aperti = Aperti();
    for (auto i = aperti.begin(); i != aperti.end(); ++i) {
        if ((*i)->Video() != video)
            continue;
        if ((*i)->Cambiato()) {
            aperti.erase(i);
            break;
        }
        std::shared_ptr<LettoreVideo> l = *i;
        aperti.erase(i);
        aperti.push_front(l);
        return l;
    }
    // Opened under the lock: two threads asking for a new video open it once.
    auto l = std::make_shared<LettoreVideo>(video);
    aperti.push_front(l);
    if (aperti.size() > kVideoAperti)
        aperti.pop_back();
    return l;
}

}  // namespace

MisureVideo MisuraVideo(const fs::path& video)
{
    return Lettore(video)->Misure();
}

void CaricaFotogrammaVideo(const fs::path& video, int64_t n, MatriceRGB& destinazione)
{
    Lettore(video)->Carica(n, destinazione);
}

void ChiudiVideo()
{
    std::lock_guard blocco(MutexAperti());
    Aperti().clear();
}
