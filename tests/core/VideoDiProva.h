#pragma once

// Writes small test videos with FFmpeg's own encoders, so that the import is tested on files
// made by an independent writer.

#include "imaging/MatriceRGB.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

struct VideoDiProva {
    const char* codec = "mpeg4";  // "mpeg4" (MPEG-4 part 2), "libx264" (H.264) or "mjpeg"
    AVRational frequenza{25, 1};  // frames per second
    int fotogrammiB = 0;          // B-frames: the decoder then returns frames out of file order
    double rotazione = 0;         // display matrix: degrees clockwise a player turns the picture
    int gruppo = 12;              // frames from one key frame to the next
    // MPEG-4 in AVI only: B-frames packed as DivX and CCTV recorders store them, each run's
    // first B-frame in the packet of the frame it follows and an empty frame in the slot left
    // over, so that the file holds one packet per frame interval and no presentation time.
    bool impacchettati = false;
    // MP4 only: the index before the pictures, as files made for the web are, so that a copy
    // cut short still opens.
    bool indiceAllInizio = false;
    // Presentation time of each frame in frame periods of frequenza (a variable frame rate);
    // empty: 0, 1, 2, ...
    std::vector<int64_t> tempi = {};
    // The container's "creation_time", as a camera writes it; empty: none.
    std::string dataCreazione = {};
};

namespace video_di_prova {

// Position of the first VOP start code in a packet, or -1.
inline long InizioVop(const AVPacket* pk)
{
    for (int i = 0; i + 4 < pk->size; ++i)
        if (pk->data[i] == 0 && pk->data[i + 1] == 0 && pk->data[i + 2] == 1 && pk->data[i + 3] == 0xB6)
            return i;
    return -1;
}

inline bool FotogrammaB(const AVPacket* pk)
{
    const long i = InizioVop(pk);
    return i >= 0 && (pk->data[i + 4] >> 6) == 2;
}

// A "not coded" P-VOP of 6 bytes: a packed stream fills with it the slot its B-frame moved out of.
inline std::vector<uint8_t> VopVuoto(int bitTempo, int tempo)
{
    std::vector<bool> bit = {false, true, false, true};  // P, modulo time base 0, marker
    for (int b = bitTempo - 1; b >= 0; --b)
        bit.push_back((tempo >> b) & 1);
    bit.push_back(true);   // marker
    bit.push_back(false);  // vop_coded
    bit.push_back(false);  // stuffing: a 0, then 1s to the byte boundary
    while (bit.size() % 8)
        bit.push_back(true);
    std::vector<uint8_t> byte = {0, 0, 1, 0xB6};
    for (size_t i = 0; i < bit.size(); i += 8) {
        uint8_t v = 0;
        for (size_t k = 0; k < 8; ++k)
            v = static_cast<uint8_t>(v << 1 | bit[i + k]);
        byte.push_back(v);
    }
    return byte;
}

}  // namespace video_di_prova

// A frame of the generated sequence: smooth gradients that JPEG and MPEG keep well, and a
// 16 x 16 square that moves 8 pixels a frame so that every frame differs from its neighbours.
inline MatriceRGB FotogrammaDiProva(int indice, int altezza, int larghezza)
{
    MatriceRGB m(altezza, larghezza);
    const int x0 = (indice * 8) % (larghezza - 16), y0 = (indice * 4) % (altezza - 16);
    for (int r = 0; r < altezza; ++r)
        for (int c = 0; c < larghezza; ++c) {
            const bool quadrato = r >= y0 && r < y0 + 16 && c >= x0 && c < x0 + 16;
            m.at(r, c, 0) = static_cast<uint8_t>(quadrato ? 230 : 30 + c * 150 / larghezza);
            m.at(r, c, 1) = static_cast<uint8_t>(quadrato ? 40 : 40 + r * 150 / altezza);
            m.at(r, c, 2) = static_cast<uint8_t>(quadrato ? 60 : 90 + (indice * 3) % 100);
        }
    return m;
}

inline void ScriviVideoDiProva(const std::filesystem::path& file, const std::vector<MatriceRGB>& fotogrammi,
                               const VideoDiProva& o)
{
    const auto verifica = [](int r, const char* cosa) {
        if (r < 0)
            throw std::runtime_error(std::string("video di prova: ") + cosa + " " + std::to_string(r));
    };
    const std::string nome = file.string();
    AVFormatContext* uscita = nullptr;
    verifica(avformat_alloc_output_context2(&uscita, nullptr, nullptr, nome.c_str()), "formato");
    const AVCodec* codec = avcodec_find_encoder_by_name(o.codec);
    if (!codec)
        throw std::runtime_error(std::string("video di prova: manca il codificatore ") + o.codec);
    AVStream* flusso = avformat_new_stream(uscita, nullptr);
    AVCodecContext* c = avcodec_alloc_context3(codec);
    const int altezza = fotogrammi.front().altezza(), larghezza = fotogrammi.front().larghezza();
    const bool mjpeg = std::strcmp(o.codec, "mjpeg") == 0;
    c->width = larghezza;
    c->height = altezza;
    c->time_base = av_inv_q(o.frequenza);
    c->framerate = o.frequenza;
    c->pix_fmt = mjpeg ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
    c->color_range = mjpeg ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
    c->gop_size = o.gruppo;
    c->max_b_frames = o.fotogrammiB;
    c->flags |= AV_CODEC_FLAG_QSCALE;
    c->global_quality = FF_QP2LAMBDA * 2;
    if (uscita->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    verifica(avcodec_open2(c, codec, nullptr), "codificatore");
    verifica(avcodec_parameters_from_context(flusso->codecpar, c), "parametri");
    flusso->time_base = c->time_base;
    flusso->avg_frame_rate = o.frequenza;
    if (o.rotazione != 0) {
        int32_t matrice[9];
        // Takes the angle clockwise: set(90) gives the matrix (0 1 / -1 0) of a phone held upright.
        av_display_rotation_set(matrice, o.rotazione);
#if LIBAVFORMAT_VERSION_MAJOR >= 61
        AVPacketSideData* dati = av_packet_side_data_new(&flusso->codecpar->coded_side_data,
                                                         &flusso->codecpar->nb_coded_side_data,
                                                         AV_PKT_DATA_DISPLAYMATRIX, sizeof matrice, 0);
        std::memcpy(dati->data, matrice, sizeof matrice);
#else
        uint8_t* dati = av_stream_new_side_data(flusso, AV_PKT_DATA_DISPLAYMATRIX, sizeof matrice);
        std::memcpy(dati, matrice, sizeof matrice);
#endif
    }
    verifica(avio_open(&uscita->pb, nome.c_str(), AVIO_FLAG_WRITE), "apertura");
    if (!o.dataCreazione.empty())
        av_dict_set(&uscita->metadata, "creation_time", o.dataCreazione.c_str(), 0);
    AVDictionary* opzioni = nullptr;
    if (o.indiceAllInizio)
        av_dict_set(&opzioni, "movflags", "+faststart", 0);
    const int intestazione = avformat_write_header(uscita, &opzioni);
    av_dict_free(&opzioni);
    verifica(intestazione, "intestazione");

    SwsContext* sws = sws_getContext(larghezza, altezza, AV_PIX_FMT_RGB24, larghezza, altezza, c->pix_fmt,
                                     SWS_BICUBIC | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr);
    AVFrame* f = av_frame_alloc();
    f->format = c->pix_fmt;
    f->width = larghezza;
    f->height = altezza;
    f->color_range = c->color_range;
    verifica(av_frame_get_buffer(f, 0), "fotogramma");
    AVPacket* pk = av_packet_alloc();
    struct Pezzo {
        std::vector<uint8_t> byte;
        bool chiave;
    };
    std::vector<Pezzo> pezzi;  // packed: the slots of the file
    bool precedenteB = false;
    const int bitTempo = av_log2(static_cast<unsigned>(o.frequenza.num - 1)) + 1;
    const auto vuoto = [&] { pezzi.push_back({video_di_prova::VopVuoto(bitTempo, int(pezzi.size()) % o.frequenza.num), false}); };
    const auto scarica = [&] {
        int r;
        while ((r = avcodec_receive_packet(c, pk)) >= 0) {
            if (o.impacchettati) {
                const bool b = video_di_prova::FotogrammaB(pk);
                if (b && !precedenteB && !pezzi.empty()) {
                    pezzi.back().byte.insert(pezzi.back().byte.end(), pk->data, pk->data + pk->size);
                } else {
                    if (!b && precedenteB)
                        vuoto();
                    Pezzo pezzo{{pk->data, pk->data + pk->size}, (pk->flags & AV_PKT_FLAG_KEY) != 0};
                    // The user data by which decoders know a packed stream, before the picture.
                    const long vop = video_di_prova::InizioVop(pk);
                    if (pezzo.chiave && vop >= 0) {
                        const char divx[] = "\0\0\1\xB2" "DivX503b1393p";
                        pezzo.byte.insert(pezzo.byte.begin() + vop, divx, divx + sizeof divx - 1);
                    }
                    pezzi.push_back(std::move(pezzo));
                }
                precedenteB = b;
                av_packet_unref(pk);
                continue;
            }
            av_packet_rescale_ts(pk, c->time_base, flusso->time_base);
            pk->stream_index = flusso->index;
            verifica(av_interleaved_write_frame(uscita, pk), "pacchetto");
        }
    };
    for (size_t i = 0; i < fotogrammi.size(); ++i) {
        verifica(av_frame_make_writable(f), "scrivibile");
        const uint8_t* sorgente[1] = {fotogrammi[i].data()};
        const int passo[1] = {static_cast<int>(fotogrammi[i].byteRiga())};
        sws_scale(sws, sorgente, passo, 0, altezza, f->data, f->linesize);
        f->pts = o.tempi.empty() ? static_cast<int64_t>(i) : o.tempi[i];
        verifica(avcodec_send_frame(c, f), "invio");
        scarica();
    }
    verifica(avcodec_send_frame(c, nullptr), "fine");
    scarica();
    if (precedenteB)
        vuoto();
    for (size_t i = 0; i < pezzi.size(); ++i) {
        verifica(av_new_packet(pk, static_cast<int>(pezzi[i].byte.size())), "pacchetto");
        std::memcpy(pk->data, pezzi[i].byte.data(), pezzi[i].byte.size());
        pk->pts = pk->dts = static_cast<int64_t>(i);
        pk->duration = 1;
        pk->flags = pezzi[i].chiave ? AV_PKT_FLAG_KEY : 0;
        av_packet_rescale_ts(pk, c->time_base, flusso->time_base);
        pk->stream_index = flusso->index;
        verifica(av_write_frame(uscita, pk), "pacchetto");
        av_packet_unref(pk);
    }
    verifica(av_write_trailer(uscita), "chiusura");
    av_packet_free(&pk);
    av_frame_free(&f);
    sws_freeContext(sws);
    avcodec_free_context(&c);
    avio_closep(&uscita->pb);
    avformat_free_context(uscita);
}
