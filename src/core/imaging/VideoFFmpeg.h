#pragma once

// What the video import and the video frame source share: opening a file with FFmpeg, its
// rotation, and turning a decoded frame into an RGB matrix. Both must give the same picture
// for the same frame, so there is one copy of this code.

#include "imaging/MatriceRGB.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

namespace ffmpeg {

struct Contenitore {
    AVFormatContext* p = nullptr;
    Contenitore() = default;
    Contenitore(const Contenitore&) = delete;
    Contenitore& operator=(const Contenitore&) = delete;
    ~Contenitore() { avformat_close_input(&p); }
};
struct Decodificatore {
    AVCodecContext* p = nullptr;
    Decodificatore() = default;
    Decodificatore(const Decodificatore&) = delete;
    Decodificatore& operator=(const Decodificatore&) = delete;
    ~Decodificatore() { avcodec_free_context(&p); }
};
struct Fotogramma {
    AVFrame* p = av_frame_alloc();
    Fotogramma()
    {
        if (!p)
            throw std::bad_alloc();
    }
    Fotogramma(const Fotogramma&) = delete;
    Fotogramma& operator=(const Fotogramma&) = delete;
    ~Fotogramma() { av_frame_free(&p); }
};
struct Pacchetto {
    AVPacket* p = av_packet_alloc();
    Pacchetto()
    {
        if (!p)
            throw std::bad_alloc();
    }
    Pacchetto(const Pacchetto&) = delete;
    Pacchetto& operator=(const Pacchetto&) = delete;
    ~Pacchetto() { av_packet_free(&p); }
};

// FFmpeg's own words for an error code.
std::string DettaglioFFmpeg(int codice);
// The file name in double quotes, for a message.
std::string NomeVideo(const std::filesystem::path& video);

// A video file opened on its best video stream, with a decoder ready. Other streams are
// discarded so that reading packets skips them.
struct VideoAperto {
    Contenitore contenitore;
    Decodificatore decodificatore;
    AVStream* flusso = nullptr;
    int rotazione = 0;          // degrees clockwise the pictures are turned: 0, 90, 180, 270
    double baseTempi = 0;       // seconds per time stamp tick
    double passoNominale = 0;   // seconds per frame by the frame rate, 0 if unknown
};

// Refuses with an Errore a missing file, one that is not a video, one without a video
// stream, a codec FFmpeg cannot decode and a rotation that is not a quarter turn.
// threadDecodifica as AVCodecContext::thread_count (0: as many as FFmpeg likes; more than one
// loses the mark of a damaged frame now and then).
void ApriVideo(const std::filesystem::path& video, VideoAperto& v, int threadDecodifica = 1);

// Decoded frames to RGB matrices, turned as the stream asks. Keeps its scaler and buffer
// between frames, so that a sequence allocates nothing per frame.
class ConversioneRGB {
public:
    // precisa: bicubic chroma and exact rounding, for pictures written once (the import);
    // otherwise swscale's vector path, several times faster, for frames read at every step.
    explicit ConversioneRGB(bool precisa = true) : precisa_(precisa) {}
    ConversioneRGB(const ConversioneRGB&) = delete;
    ConversioneRGB& operator=(const ConversioneRGB&) = delete;
    ~ConversioneRGB();

    // uscita takes the turned size. Throws an Errore whose text is the bare reason
    // (a pixel format that cannot be converted, a failed conversion).
    void Converti(const AVFrame* f, int rotazione, MatriceRGB& uscita);

private:
    bool precisa_;
    SwsContext* sws_ = nullptr;
    int larghezza_ = 0, altezza_ = 0, formato_ = -1;
    int passo_ = 0;
    std::vector<uint8_t> rgb_;
};

}  // namespace ffmpeg
