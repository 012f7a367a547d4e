#pragma once

#include "imaging/FotogrammiVideo.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

// Turns a video file into the frame sequence a survey works on: "<base> (1).jpg",
// "<base> (2).jpg", ... in a folder, JPEG quality 90, with the true interval between them.

enum class SceltaFotogrammi {
    OgniK,       // every K-th decoded frame of the range, starting with its first
    Intervallo,  // the frame nearest to each multiple of an interval after the start time
};

// What a dialog or the command line gathers; the numbers stay texts (decimal comma) until
// ImportaVideo reads them, so a field that is not a number refuses with the usual message.
struct OpzioniImportaVideo {
    std::filesystem::path Video;
    std::filesystem::path Cartella;  // created when missing
    std::string NomeBase = "cam";
    SceltaFotogrammi Scelta = SceltaFotogrammi::OgniK;
    std::string OgniQuanti = "1";  // K, integer text >= 1 (OgniK)
    std::string Intervallo;        // real text, s > 0 (Intervallo)
    std::string Da = "0";          // real text, s from the first frame of the video
    std::string A;                 // real text, s; empty: to the end of the video
};

struct EsitoImportaVideo {
    int32_t NumeroFotogrammi = 0;  // frames written, numbered 1..NumeroFotogrammi
    // Mean seconds between consecutive frames written, from the stream's time stamps:
    // (time of the last - time of the first) / (NumeroFotogrammi - 1).
    double Intervallo = 0;
    // Largest distance in seconds of a written frame from first time + i * Intervallo: 0 for a
    // constant frame rate and K, more for a variable frame rate or an interval between frames.
    double ScartoMassimo = 0;
    int Rotazione = 0;  // degrees clockwise applied from the stream's display matrix: 0, 90, 180, 270
    int Larghezza = 0;  // of the frames written, after the rotation
    int Altezza = 0;
};

// Called after each frame written: frames written so far and an estimate of the total
// (from the stream's duration; never less than fatti). A dialog's cancel button may throw from
// it: the import then removes the frames it has written and lets the exception through.
using AvanzamentoImportazione = std::function<void(int fatti, int totale)>;

// Reads the video and writes the frames chosen between Da and A, rotated as the stream's display
// matrix says. Time 0 is the first decoded frame. Refuses with an Errore, before writing
// anything, a file that is not a video, one without a video stream or with a codec FFmpeg cannot
// decode, a rotation that is not a quarter turn, invalid options, a base name that is not a plain
// file name, a folder that cannot be written and a folder that already holds "<base> (n).jpg"
// files (a longer old sequence would otherwise stay behind the new one). Each frame is written
// under a temporary name and renamed once complete, so no truncated picture carries a frame name.
// A read or decode fault, a change of frame size or a failed write in the middle stops the import:
// the frames already written (all decoded without error) stay as a complete shorter sequence and
// the Errore says how many and at which interval. Fewer than two frames in the range refuses and
// leaves no frame behind.
EsitoImportaVideo ImportaVideo(const OpzioniImportaVideo& opzioni, const AvanzamentoImportazione& avanzamento = {});

// A video used as it is, with no picture written: its frames as a survey in cartella reads them.
struct EsitoCollegaVideo {
    MisureVideo Misure;
    // "Nome Fotogrammi": the video relative to cartella when it lies inside it, its whole path
    // otherwise.
    std::string NomeFotogrammi;
};

// Counts the frames from the time stamps (MisuraVideo) and names the video for a survey in
// cartella. Refuses a file whose suffix is not a video's (the survey tells a video from a base
// name by it) and whatever MisuraVideo refuses. Writes nothing.
EsitoCollegaVideo CollegaVideo(const std::filesystem::path& video, const std::filesystem::path& cartella);

// Empty for a video whose frames stand one interval apart; for a variable frame rate (a frame
// farther than half an interval from where one constant interval puts it) the warning that
// says what it does to speeds: the survey knows one interval, so a speed measured where the
// frames come closer or farther apart is wrong by as much.
std::string AvvisoFrequenzaVariabile(const std::filesystem::path& video, double intervallo, double scartoMassimo);
