#include "imaging/FotogrammiVideo.h"

#include "base/Errore.h"
#include "imaging/DecodificatoreVideo.h"
#include "imaging/LettoreVideo.h"
#include "imaging/TabellaMp4.h"
#include "imaging/VideoFFmpeg.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using namespace ffmpeg;

namespace {

struct Chiave {
    int64_t pts;  // presentation time, for choosing
    int64_t dts;  // decoding time, for seeking: never after the frame in the file
    // Frames decoded after it show before it: they may need the group before.
    bool aperta = false;
};

GuastoVideo ErroreDecodifica(int r)
{
    if (r == AVERROR(ENOMEM))
        return {"decodifica: " + DettaglioFFmpeg(r)};
    return {"", true};
}

class DecodificatoreFFmpeg final : public DecodificatoreVideo {
public:
    explicit DecodificatoreFFmpeg(const fs::path& video, IndiceVideo indice = IndiceVideo::Contenitore);
    DecodificatoreFFmpeg(const DecodificatoreFFmpeg&) = delete;
    DecodificatoreFFmpeg& operator=(const DecodificatoreFFmpeg&) = delete;
    ~DecodificatoreFFmpeg() override
    {
        for (AVFrame*& f : tenuti_)
            av_frame_free(&f);
    }

    int64_t Numero() const override { return static_cast<int64_t>(tempi_.size()); }
    void Tronca(int64_t numero) override { tempi_.resize(static_cast<size_t>(numero)); }
    const std::vector<ChiaveVideo>& Chiavi() const override { return numeriChiavi_; }
    void Cerca(int chiave) override;
    void Imposta(int64_t cercato, int64_t scartabili, bool fermaAllaChiave) override;
    bool Prossimo(FotogrammaDecodificato& uscita) override;
    void Lascia() override { av_frame_unref(fotogramma_.p); }
    void Tieni(int posto) override;
    void Converti(int posto, MatriceRGB& destinazione) override;

    // The times, rotation and duration; primo is frame 1 as decoded.
    MisureVideo Misure(const MatriceRGB& primo) const;
    TabellaFotogrammi Tabella() const;

private:
    void Indicizza(IndiceVideo indice);
    // letto: packets were read, so the file must be opened again for the scan.
    bool IndicizzaDalContenitore(bool& letto);
    // A packet of the stream in file order: its frame's time and its key frame.
    void Registra(int64_t pts, int64_t dts, bool chiave, std::vector<Chiave>& chiavi);
    void Ordina(std::vector<Chiave>& chiavi);
    void NumeraInOrdine(const std::vector<std::pair<int64_t, bool>>& pacchetti);
    void NumeraChiavi();
    int64_t NumeroDelPacchetto(int64_t dts) const;  // AV_NOPTS_VALUE: it brings no frame
    int64_t NumeroDi(int64_t pts) const;  // 0: not a frame of the index
    bool Ricevi(AVFrame* f);              // false at the end of the stream
    void Invia(const AVPacket* p);
    bool ChiaveChiusa(int64_t pts) const;

    fs::path video_;
    VideoAperto v_;
    ConversioneRGB conversione_{false};
    std::vector<int64_t> tempi_;   // pts of frame n at [n - 1]
    // The packets carry no presentation time: frame n is the n-th the decoder gives from the
    // start, its "pts" is n, and each packet's dts tells which frame it brings.
    bool senzaTempi_ = false;
    bool dalContenitore_ = false;
    std::vector<std::pair<int64_t, int64_t>> numeroDelPacchetto_;  // (dts, n) by dts
    std::vector<Chiave> chiavi_;   // key frames by pts
    std::vector<ChiaveVideo> numeriChiavi_;  // the same, by frame number
    Pacchetto pacchetto_;
    Fotogramma fotogramma_;

    // After a seek, the key frame decoding starts from: the packets before it are dropped.
    bool attesaChiave_ = false;
    Chiave chiaveAttesa_{};
    // Frames up to this number are neither asked for nor kept: the decoder may drop those
    // that no other frame refers to.
    int64_t scartabili_ = 0;
    int64_t tempoCercato_ = 0;  // pts of the frame being decoded to
    // On a jump, a closed key frame met after the frame asked for is held back while the
    // decoder gives out the frames before it.
    bool svuotaAllaChiave_ = false;
    Pacchetto sospeso_;
    bool svuotando_ = false;
    std::vector<AVFrame*> tenuti_;  // by place
};

DecodificatoreFFmpeg::DecodificatoreFFmpeg(const fs::path& video, IndiceVideo indice) : video_(video)
{
    ApriVideo(video, v_);
    Indicizza(indice);
}

void DecodificatoreFFmpeg::Registra(int64_t pts, int64_t dts, bool chiave, std::vector<Chiave>& chiavi)
{
    tempi_.push_back(pts);
    if (chiave)
        chiavi.push_back({pts, dts == AV_NOPTS_VALUE ? pts : dts});
    else if (!chiavi.empty() && pts < chiavi.back().pts)
        chiavi.back().aperta = true;
}

void DecodificatoreFFmpeg::Ordina(std::vector<Chiave>& chiavi)
{
    std::sort(tempi_.begin(), tempi_.end());
    tempi_.erase(std::unique(tempi_.begin(), tempi_.end()), tempi_.end());
    tempi_.shrink_to_fit();
    std::sort(chiavi.begin(), chiavi.end(), [](const Chiave& a, const Chiave& b) { return a.pts < b.pts; });
    chiavi_ = std::move(chiavi);
    NumeraChiavi();
}

bool DecodificatoreFFmpeg::IndicizzaDalContenitore(bool& letto)
{
    // Only MP4 and MOV index every packet with its key flag; their offsets of presentation
    // come from the sample table. Every other container (Matroska's cues hold key frames
    // alone, AVI and MPEG-TS hold no times to trust) is scanned.
    AVFormatContext* c = v_.contenitore.p;
    AVStream* s = v_.flusso;
    if (!std::string_view(c->iformat->name).starts_with("mov,"))
        return false;
    const int voci = avformat_index_get_entries_count(s);
    if (voci < 2)
        return false;
    const std::optional<ComposizioneMp4> composizione = LeggiComposizioneMp4(video_, s->id);
    if (!composizione || composizione->Campioni != voci ||
        (!composizione->Spostamenti.empty() && composizione->Spostamenti.size() != static_cast<size_t>(voci)))
        return false;
    const int64_t lunghezza = avio_size(c->pb);
    struct Voce {
        int64_t pts, dts;
        bool chiave;
        bool scartata;  // out of the edit list: the demuxer flags it, the scan leaves it out
    };
    std::vector<Voce> indice(static_cast<size_t>(voci));
    for (int i = 0; i < voci; ++i) {
        const AVIndexEntry* e = avformat_index_get_entry(s, i);
        // A packet past the end of a copy cut short: the scan says where the readable frames end.
        if (!e || lunghezza < 0 || e->pos + e->size > lunghezza || (i > 0 && e->timestamp <= indice[size_t(i) - 1].dts))
            return false;
        const int64_t spostamento = composizione->Spostamenti.empty()
                                        ? 0
                                        : composizione->Spostamenti[size_t(i)] + composizione->SpostamentoDts;
        indice[size_t(i)] = {e->timestamp + spostamento, e->timestamp, (e->flags & AVINDEX_KEYFRAME) != 0,
                             (e->flags & AVINDEX_DISCARD_FRAME) != 0};
    }
    // The packets at both ends, read, must be those of the index: any edit the demuxer makes
    // to the times shows there.
    letto = true;
    const auto verifica = [&](int da, int quanti) {
        int i = da;
        for (; i < voci && i < da + quanti; ++i) {
            if (av_read_frame(c, pacchetto_.p) < 0)
                return false;
            const AVPacket* p = pacchetto_.p;
            const Voce& v = indice[size_t(i)];
            const bool uguale = p->stream_index == s->index && p->pts == v.pts && p->dts == v.dts &&
                                ((p->flags & AV_PKT_FLAG_KEY) != 0) == v.chiave &&
                                ((p->flags & AV_PKT_FLAG_DISCARD) != 0) == v.scartata;
            av_packet_unref(pacchetto_.p);
            if (!uguale)
                return false;
        }
        return i == std::min(voci, da + quanti);
    };
    int ultimaChiave = voci - 1;
    while (ultimaChiave > 0 && !indice[size_t(ultimaChiave)].chiave)
        --ultimaChiave;
    if (!verifica(0, 64) ||
        av_seek_frame(c, s->index, indice[size_t(ultimaChiave)].dts, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    // The seek may land on an earlier key frame: read on to the last one.
    int da = ultimaChiave;
    for (;;) {
        if (av_read_frame(c, pacchetto_.p) < 0)
            return false;
        const int64_t dts = pacchetto_.p->dts;
        av_packet_unref(pacchetto_.p);
        const auto k = std::lower_bound(indice.begin(), indice.end(), dts,
                                        [](const Voce& v, int64_t x) { return v.dts < x; });
        if (k == indice.end() || k->dts != dts)
            return false;
        if (k - indice.begin() == ultimaChiave) {
            da = ultimaChiave + 1;
            break;
        }
        if (k - indice.begin() > ultimaChiave)
            return false;
    }
    if (!verifica(da, voci - da) || av_read_frame(c, pacchetto_.p) != AVERROR_EOF) {
        av_packet_unref(pacchetto_.p);
        return false;
    }
    std::vector<Chiave> chiavi;
    tempi_.reserve(indice.size());
    for (const Voce& v : indice)
        if (!v.scartata)
            Registra(v.pts, v.dts, v.chiave, chiavi);
    Ordina(chiavi);
    return true;
}

void DecodificatoreFFmpeg::Indicizza(IndiceVideo indice)
{
    if (indice == IndiceVideo::Contenitore) {
        bool letto = false;
        if (IndicizzaDalContenitore(letto)) {
            dalContenitore_ = true;
            return;
        }
        tempi_.clear();
        if (letto) {
            // The scan starts from a file just opened, as it does without the index.
            avformat_close_input(&v_.contenitore.p);
            avcodec_free_context(&v_.decodificatore.p);
            v_.flusso = nullptr;
            v_.rotazione = 0;
            v_.baseTempi = v_.passoNominale = 0;
            ApriVideo(video_, v_);
        }
    }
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
            Registra(p->pts, p->dts, (p->flags & AV_PKT_FLAG_KEY) != 0, chiavi);
        }
        av_packet_unref(pacchetto_.p);
    }
    if (senzaTempi_) {
        NumeraInOrdine(pacchetti);
        NumeraChiavi();
        return;
    }
    Ordina(chiavi);
}

TabellaFotogrammi DecodificatoreFFmpeg::Tabella() const
{
    TabellaFotogrammi t;
    t.Tempi = tempi_;
    for (const Chiave& c : chiavi_)
        t.Chiavi.push_back({c.pts, c.dts, c.aperta});
    t.DallIndice = dalContenitore_;
    return t;
}

void DecodificatoreFFmpeg::NumeraInOrdine(const std::vector<std::pair<int64_t, bool>>& pacchetti)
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
}

int64_t DecodificatoreFFmpeg::NumeroDelPacchetto(int64_t dts) const
{
    const auto i = std::lower_bound(numeroDelPacchetto_.begin(), numeroDelPacchetto_.end(), dts,
                                    [](const std::pair<int64_t, int64_t>& e, int64_t x) { return e.first < x; });
    return dts != AV_NOPTS_VALUE && i != numeroDelPacchetto_.end() && i->first == dts ? i->second : AV_NOPTS_VALUE;
}

bool DecodificatoreFFmpeg::ChiaveChiusa(int64_t pts) const
{
    const auto i = std::lower_bound(chiavi_.begin(), chiavi_.end(), pts,
                                    [](const Chiave& c, int64_t x) { return c.pts < x; });
    return i != chiavi_.end() && i->pts == pts && !i->aperta;
}

int64_t DecodificatoreFFmpeg::NumeroDi(int64_t pts) const
{
    const auto i = std::lower_bound(tempi_.begin(), tempi_.end(), pts);
    return i != tempi_.end() && *i == pts ? (i - tempi_.begin()) + 1 : 0;
}

void DecodificatoreFFmpeg::Cerca(int chiave)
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
        throw GuastoVideo{"ricerca nel video: " + DettaglioFFmpeg(r)};
    avcodec_flush_buffers(v_.decodificatore.p);
    av_packet_unref(sospeso_.p);
    svuotando_ = false;
    // A demuxer may land a whole group early (MP4 seeks on times shifted by the B-frame delay):
    // decoding that group would only be thrown away.
    attesaChiave_ = chiave >= 0;
    if (attesaChiave_)
        chiaveAttesa_ = chiavi_[static_cast<size_t>(chiave)];
}

void DecodificatoreFFmpeg::Invia(const AVPacket* p)
{
    // Set per packet: a frame threaded decoder takes the setting with each packet. Dropping
    // only frames that nothing refers to leaves every other picture unchanged.
    const int64_t m = p->pts == AV_NOPTS_VALUE ? 0 : NumeroDi(p->pts);
    v_.decodificatore.p->skip_frame = m >= 1 && m <= scartabili_ ? AVDISCARD_NONREF : AVDISCARD_DEFAULT;
    const int r = avcodec_send_packet(v_.decodificatore.p, p);
    if (r < 0 && r != AVERROR(EAGAIN))
        throw ErroreDecodifica(r);
}

bool DecodificatoreFFmpeg::Ricevi(AVFrame* f)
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
            throw GuastoVideo{"lettura: " + DettaglioFFmpeg(r)};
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


void DecodificatoreFFmpeg::NumeraChiavi()
{
    numeriChiavi_.clear();
    for (const Chiave& c : chiavi_)
        numeriChiavi_.push_back({senzaTempi_ ? c.pts : NumeroDi(c.pts), c.aperta});
}

void DecodificatoreFFmpeg::Imposta(int64_t cercato, int64_t scartabili, bool fermaAllaChiave)
{
    scartabili_ = scartabili;
    svuotaAllaChiave_ = fermaAllaChiave;
    if (cercato >= 1)
        tempoCercato_ = tempi_[static_cast<size_t>(cercato - 1)];
}

bool DecodificatoreFFmpeg::Prossimo(FotogrammaDecodificato& uscita)
{
    AVFrame* f = fotogramma_.p;
    if (!Ricevi(f))
        return false;
    const int64_t pts = senzaTempi_ ? f->pts : f->best_effort_timestamp;
    uscita.numero = pts == AV_NOPTS_VALUE ? 0 : NumeroDi(pts);
    uscita.guasto = (f->flags & AV_FRAME_FLAG_CORRUPT) || f->decode_error_flags;
    return true;
}

void DecodificatoreFFmpeg::Tieni(int posto)
{
    if (tenuti_.size() <= static_cast<size_t>(posto))
        tenuti_.resize(static_cast<size_t>(posto) + 1, nullptr);
    AVFrame*& copia = tenuti_[static_cast<size_t>(posto)];
    if (copia)
        av_frame_unref(copia);
    else if (!(copia = av_frame_alloc()))
        throw std::bad_alloc();
    // A reference, not a copy: the decoder hands out a new buffer for its next frame.
    if (av_frame_ref(copia, fotogramma_.p) < 0) {
        av_frame_free(&copia);
        throw std::bad_alloc();
    }
}

void DecodificatoreFFmpeg::Converti(int posto, MatriceRGB& destinazione)
{
    conversione_.Converti(posto < 0 ? fotogramma_.p : tenuti_[static_cast<size_t>(posto)], v_.rotazione,
                          destinazione);
}

MisureVideo DecodificatoreFFmpeg::Misure(const MatriceRGB& primo) const
{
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

}  // namespace

struct SorgenteVideo::Aperto {
    explicit Aperto(const fs::path& video)
    {
        std::error_code ec;
        data = fs::last_write_time(video, ec);
        dimensione = fs::file_size(video, ec);
        decodificatore = std::make_unique<DecodificatoreFFmpeg>(video);
        lettore = std::make_unique<LettoreVideo>(*decodificatore, NomeVideo(video));
    }
    bool Cambiato(const fs::path& video) const
    {
        std::error_code ec1, ec2;
        return fs::last_write_time(video, ec1) != data || fs::file_size(video, ec2) != dimensione || ec1 || ec2;
    }

    fs::file_time_type data{};
    uintmax_t dimensione = 0;
    std::unique_ptr<DecodificatoreFFmpeg> decodificatore;
    std::unique_ptr<LettoreVideo> lettore;  // after the decoder it reads from
};

SorgenteVideo::SorgenteVideo(fs::path video) : video_(std::move(video)) {}

SorgenteVideo::~SorgenteVideo() = default;

SorgenteVideo::Aperto& SorgenteVideo::Apri()
{
    if (aperto_ && aperto_->Cambiato(video_))
        aperto_.reset();
    if (!aperto_)
        aperto_ = std::make_unique<Aperto>(video_);
    return *aperto_;
}

void SorgenteVideo::Carica(long long n, MatriceRGB& destinazione)
{
    std::lock_guard blocco(mutex_);
    Apri().lettore->Carica(n, destinazione);
}

MisureVideo SorgenteVideo::Misure()
{
    std::lock_guard blocco(mutex_);
    Aperto& a = Apri();
    a.lettore->TagliaCoda();
    if (a.lettore->Numero() < 2)
        throw Errore("Il video " + NomeVideo(video_) + " ha meno di due fotogrammi");
    MatriceRGB primo;
    a.lettore->Carica(1, primo);
    return a.decodificatore->Misure(primo);
}

MisureVideo MisuraVideo(const fs::path& video) { return SorgenteVideo(video).Misure(); }

TabellaFotogrammi TabellaVideo(const fs::path& video, IndiceVideo indice)
{
    return DecodificatoreFFmpeg(video, indice).Tabella();
}

std::string DataCreazioneVideo(const fs::path& video)
{
    VideoAperto v;
    ApriVideo(video, v, 1);
    for (const AVDictionary* metadati : {v.contenitore.p->metadata, v.flusso->metadata})
        if (const AVDictionaryEntry* voce = av_dict_get(metadati, "creation_time", nullptr, 0); voce && *voce->value)
            return voce->value;
    return {};
}
