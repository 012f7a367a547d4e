#pragma once

#include "imaging/MatriceRGB.h"
#include "imaging/SorgenteFotogrammi.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

// Frames read straight from a video file. Frame n is the n-th frame in presentation order
// (the packets' time stamps, sorted, a repeated time counted once; where packets carry none, the
// order the decoder gives them from the start, a frame interval apart), turned as the stream's
// rotation says: the frame "varnelo-cli import" writes as "<base> (n).jpg" with K = 1.
//
// The index of the frames' times costs 8 bytes a frame (24 where the packets carry no
// presentation time); nothing else grows with the length of the video.

struct MisureVideo {
    int64_t NumeroFotogrammi = 0;
    // Mean seconds between consecutive frames: (time of the last - time of the first) / (N - 1).
    double Intervallo = 0;
    // Largest distance in seconds of a frame from first time + i * Intervallo.
    double ScartoMassimo = 0;
    int Rotazione = 0;  // degrees clockwise applied: 0, 90, 180, 270
    int Larghezza = 0;  // of the frames, after the rotation
    int Altezza = 0;
    // Seconds, as the container says (the stream's duration, else the file's); 0 when it says none.
    double Durata = 0;
};

// Where the frames' times and key frames are read from on opening: the container's index where
// it holds every packet (MP4 and MOV, checked against the packets at both ends), else a scan of
// every packet; Scansione always scans.
enum class IndiceVideo { Contenitore, Scansione };

// The frames' times (pts, in order) and the key frames, as an open finds them.
struct TabellaFotogrammi {
    struct Chiave {
        int64_t pts = 0, dts = 0;
        bool aperta = false;
        friend bool operator==(const Chiave&, const Chiave&) = default;
    };
    std::vector<int64_t> Tempi;
    std::vector<Chiave> Chiavi;
    bool DallIndice = false;  // read from the container's index
};
TabellaFotogrammi TabellaVideo(const std::filesystem::path& video, IndiceVideo indice);

// A video file as a frame source. The file is opened and indexed at the first frame asked for,
// and opened again when it has changed on disk since; it closes with the source. Frames are read
// by LettoreVideo's policy, so a caller that keeps the source steps on by decoding on.
class SorgenteVideo final : public SorgenteFotogrammi {
public:
    explicit SorgenteVideo(std::filesystem::path video);
    ~SorgenteVideo() override;

    // A frame beyond the end, or one that cannot be read or decoded, refuses with an Errore
    // naming the frame and the video; so does a file that is not a video (ApriVideo).
    void Carica(long long n, MatriceRGB& destinazione) override;
    using SorgenteFotogrammi::Carica;
    FonteFotogramma Fonte(long long n) const override { return {video_, n}; }
    bool InOrdine() const override { return true; }

    // Decodes frame 1, to prove the video decodes, and the last group of pictures, to count only
    // the frames that come out whole there (a video cut short: the frames after them are then
    // beyond the end); a video without presentation times is decoded whole, at low resolution, to
    // number its frames. Refuses, naming the file, what ApriVideo refuses, a video with neither
    // presentation times nor decoding times and a frame rate, and one with fewer than two frames.
    MisureVideo Misure();

private:
    struct Aperto;
    Aperto& Apri();

    std::filesystem::path video_;
    std::mutex mutex_;
    std::unique_ptr<Aperto> aperto_;
};

// SorgenteVideo(video).Misure(), the file closed again.
MisureVideo MisuraVideo(const std::filesystem::path& video);

// When the recording began, as the container's "creation_time" says (else its video stream's):
// FFmpeg's text, ISO 8601 as "2026-05-14T07:30:00.000000Z"; empty when neither says. Refuses what
// ApriVideo refuses.
std::string DataCreazioneVideo(const std::filesystem::path& video);

// FFmpeg writes its own lines, in English, on the error stream: they would come before the
// program's message about the same fault. They stay quiet unless asked for (varnelo-cli
// --verbose), from the first video opened on.
void MessaggiFFmpeg(bool mostra);
