#include "imaging/VideoFFmpeg.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "imaging/FotogrammiVideo.h"

extern "C" {
#include <libavutil/display.h>
#include <libavutil/pixdesc.h>
}

#include <atomic>
#include <cassert>
#include <cmath>
#include <cstring>

namespace fs = std::filesystem;

namespace {

std::atomic<bool> messaggiFFmpeg{false};

void ImpostaMessaggiFFmpeg() { av_log_set_level(messaggiFFmpeg ? AV_LOG_INFO : AV_LOG_QUIET); }

}  // namespace

void MessaggiFFmpeg(bool mostra)
{
    messaggiFFmpeg = mostra;
    ImpostaMessaggiFFmpeg();
}

namespace ffmpeg {

namespace {

// The display matrix moved from the stream to its codec parameters in FFmpeg 6.1 and the old
// accessor is gone from 7.0.
const int32_t* MatriceVisualizzazione(const AVStream* flusso)
{
#if LIBAVFORMAT_VERSION_MAJOR >= 61
    const AVPacketSideData* dati = av_packet_side_data_get(flusso->codecpar->coded_side_data,
                                                           flusso->codecpar->nb_coded_side_data,
                                                           AV_PKT_DATA_DISPLAYMATRIX);
    return dati && dati->size >= 9 * sizeof(int32_t) ? reinterpret_cast<const int32_t*>(dati->data) : nullptr;
#else
    size_t dimensione = 0;
    const uint8_t* dati = av_stream_get_side_data(flusso, AV_PKT_DATA_DISPLAYMATRIX, &dimensione);
    return dati && dimensione >= 9 * sizeof(int32_t) ? reinterpret_cast<const int32_t*>(dati) : nullptr;
#endif
}

// Degrees clockwise the picture must be turned to stand as it was filmed. The rotation read from
// the display matrix is counterclockwise: a phone video filmed upright reads -90 and players turn
// it 90 degrees clockwise.
int RotazioneOraria(const AVStream* flusso, const fs::path& video)
{
    const int32_t* matrice = MatriceVisualizzazione(flusso);
    if (!matrice)
        return 0;
    double gradi = -av_display_rotation_get(matrice);
    if (std::isnan(gradi))
        return 0;
    gradi -= 360 * std::floor(gradi / 360);
    const double quarti = std::round(gradi / 90);
    if (std::abs(gradi - quarti * 90) > 1)
        throw Errore("Il video " + NomeVideo(video) + " chiede una rotazione di " + TestoReale(gradi) +
                     " gradi: si sanno applicare solo rotazioni di 90, 180 e 270 gradi");
    return static_cast<int>(quarti) % 4 * 90;
}

// Copies the converted picture (larghezza x altezza, rows of passo bytes) into uscita turned
// clockwise by rotazione degrees. uscita already has the turned size.
void Orienta(const uint8_t* sorgente, int passo, int larghezza, int altezza, int rotazione, MatriceRGB& uscita)
{
    const auto pixel = [&](int r, int c) { return sorgente + static_cast<size_t>(r) * passo + static_cast<size_t>(c) * 3; };
    switch (rotazione) {
    case 0:
        for (int r = 0; r < altezza; ++r)
            std::memcpy(uscita.riga(r), pixel(r, 0), uscita.byteRiga());
        break;
    case 180:
        for (int r = 0; r < altezza; ++r) {
            uint8_t* d = uscita.riga(r);
            for (int c = 0; c < larghezza; ++c, d += 3)
                std::memcpy(d, pixel(altezza - 1 - r, larghezza - 1 - c), 3);
        }
        break;
    case 90:  // the left column becomes the top row
        for (int r = 0; r < larghezza; ++r) {
            uint8_t* d = uscita.riga(r);
            for (int c = 0; c < altezza; ++c, d += 3)
                std::memcpy(d, pixel(altezza - 1 - c, r), 3);
        }
        break;
    case 270:  // the right column becomes the top row
        for (int r = 0; r < larghezza; ++r) {
            uint8_t* d = uscita.riga(r);
            for (int c = 0; c < altezza; ++c, d += 3)
                std::memcpy(d, pixel(c, larghezza - 1 - r), 3);
        }
        break;
    default:
        assert(false);
    }
}

// The deprecated "yuvj" formats carry full range in their name rather than in color_range;
// swscale wants the plain format and the range given apart.
AVPixelFormat FormatoSenzaJ(int formato)
{
    switch (formato) {
    case AV_PIX_FMT_YUVJ420P: return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P: return AV_PIX_FMT_YUV411P;
    default: return static_cast<AVPixelFormat>(formato);
    }
}

bool GammaCompleta(const AVFrame* f)
{
    return f->color_range == AVCOL_RANGE_JPEG || FormatoSenzaJ(f->format) != f->format;
}

}  // namespace

std::string DettaglioFFmpeg(int codice)
{
    char testo[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(codice, testo, sizeof testo);
    return testo;
}

std::string NomeVideo(const fs::path& video)
{
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "\"" + text + "\"".
    std::string risultato(1, '"');
    risultato += TestoDaPercorso(video.filename());
    risultato += '"';
    return risultato;
}

void ApriVideo(const fs::path& video, VideoAperto& v, int threadDecodifica)
{
    ImpostaMessaggiFFmpeg();
    std::error_code ec;
    if (!fs::is_regular_file(video, ec))
        throw Errore("Il file " + NomeVideo(video) + " non esiste");
    // FFmpeg takes a UTF-8 file name on every platform.
    const std::string nome = TestoDaPercorso(video);
    int r = avformat_open_input(&v.contenitore.p, nome.c_str(), nullptr, nullptr);
    if (r >= 0)
        r = avformat_find_stream_info(v.contenitore.p, nullptr);
    if (r < 0)
        throw Errore("Il file " + NomeVideo(video) + " non è un video (" + DettaglioFFmpeg(r) + ")");
    const int indice = av_find_best_stream(v.contenitore.p, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // A cover picture in a sound file is a one-picture "video" stream.
    if (indice < 0 || (v.contenitore.p->streams[indice]->disposition & AV_DISPOSITION_ATTACHED_PIC))
        throw Errore("Il file " + NomeVideo(video) + " non contiene un flusso video");
    v.flusso = v.contenitore.p->streams[indice];
    for (unsigned i = 0; i < v.contenitore.p->nb_streams; ++i)
        if (static_cast<int>(i) != indice)
            v.contenitore.p->streams[i]->discard = AVDISCARD_ALL;

    const AVCodec* codec = avcodec_find_decoder(v.flusso->codecpar->codec_id);
    if (!codec)
        throw Errore("Il video " + NomeVideo(video) + " è codificato in " +
                     avcodec_get_name(v.flusso->codecpar->codec_id) + ", che FFmpeg non sa decodificare");
    v.decodificatore.p = avcodec_alloc_context3(codec);
    if (!v.decodificatore.p)
        throw std::bad_alloc();
    r = avcodec_parameters_to_context(v.decodificatore.p, v.flusso->codecpar);
    if (r >= 0) {
        v.decodificatore.p->pkt_timebase = v.flusso->time_base;
        // One thread by default: FFmpeg 5.1 flags a frame it patched over damaged data
        // (decode_error_flags) reliably only then. With two frame threads the flag of a damaged
        // H.264 frame was missing in 11 runs of 12, so a video would pass on one run and stop on
        // the next. Reading in order still decodes beside the processing, on the read-ahead's thread.
        v.decodificatore.p->thread_count = threadDecodifica;
        r = avcodec_open2(v.decodificatore.p, codec, nullptr);
    }
    if (r < 0)
        throw Errore("Il video " + NomeVideo(video) + " non si può decodificare (" + DettaglioFFmpeg(r) + ")");

    v.rotazione = RotazioneOraria(v.flusso, video);
    v.baseTempi = av_q2d(v.flusso->time_base);
    const AVRational frequenza = av_guess_frame_rate(v.contenitore.p, v.flusso, nullptr);
    v.passoNominale = frequenza.num > 0 && frequenza.den > 0 ? av_q2d(av_inv_q(frequenza)) : 0;
}

ConversioneRGB::~ConversioneRGB() { sws_freeContext(sws_); }

void ConversioneRGB::Converti(const AVFrame* f, int rotazione, MatriceRGB& uscita)
{
    if (f->width != larghezza_ || f->height != altezza_) {
        larghezza_ = f->width;
        altezza_ = f->height;
        // Rows padded beyond what RGB24 needs: swscale may store whole vector blocks.
        passo_ = (larghezza_ * 3 + 63) / 64 * 64;
        rgb_.clear();  // allocated when a frame needs it
        formato_ = -1;
    }
    if (f->format != formato_) {
        const AVPixelFormat formato = FormatoSenzaJ(f->format);
        sws_ = sws_getCachedContext(sws_, larghezza_, altezza_, formato, larghezza_, altezza_, AV_PIX_FMT_RGB24,
                                    precisa_ ? SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT | SWS_FULL_CHR_H_INP
                                             : SWS_BILINEAR,
                                    nullptr, nullptr, nullptr);
        if (!sws_) {
            const char* nome = av_get_pix_fmt_name(formato);
            throw Errore(std::string("formato dei pixel ") + (nome ? nome : "sconosciuto") + " non convertibile in RGB");
        }
        // swscale assumes BT.601 limited range unless told: HD cameras write BT.709.
        const int spazio = f->colorspace == AVCOL_SPC_UNSPECIFIED || f->colorspace == AVCOL_SPC_RGB
                               ? SWS_CS_DEFAULT
                               : static_cast<int>(f->colorspace);
        sws_setColorspaceDetails(sws_, sws_getCoefficients(spazio), GammaCompleta(f) ? 1 : 0,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
        formato_ = f->format;
    }
    const bool girata = rotazione == 90 || rotazione == 270;
    const int righe = girata ? larghezza_ : altezza_, colonne = girata ? altezza_ : larghezza_;
    if (uscita.altezza() != righe || uscita.larghezza() != colonne)
        uscita.ridimensiona(righe, colonne);
    // An upright frame whose rows are whole vector blocks goes straight into the matrix: the
    // vector path stores nothing past such a row, and a 1080p frame is 6 MB not copied again.
    const bool diretta = !precisa_ && rotazione == 0 && larghezza_ % 16 == 0;
    if (!diretta && rgb_.empty())
        rgb_.assign(static_cast<size_t>(passo_) * static_cast<size_t>(altezza_) + 64, 0);
    uint8_t* destinazione[4] = {diretta ? uscita.data() : rgb_.data(), nullptr, nullptr, nullptr};
    const int passi[4] = {diretta ? static_cast<int>(uscita.byteRiga()) : passo_, 0, 0, 0};
    if (sws_scale(sws_, f->data, f->linesize, 0, altezza_, destinazione, passi) != altezza_)
        throw Errore("conversione in RGB non riuscita");
    if (!diretta)
        Orienta(rgb_.data(), passo_, larghezza_, altezza_, rotazione, uscita);
}

}  // namespace ffmpeg
