#pragma once

#include "imaging/MatriceRGB.h"

#include <cstdint>
#include <filesystem>

// Frames read straight from a video file. Frame n is the n-th frame in presentation order
// (the packets' time stamps, sorted, a repeated time counted once; where packets carry none, the
// order the decoder gives them from the start, a frame interval apart), turned as the stream's
// rotation says: the frame "varnelo-cli import" writes as "<base> (n).jpg" with K = 1.
//
// Each video stays open in a reader shared by every caller and thread (the last two videos
// used). A frame following the one read last is decoded on; any other frame seeks to the
// key frame before it and decodes forward, dropping the frames no other frame refers to
// before the last few, and stops at a closed key frame after it rather than decode that too.
// The reader keeps the last decoded frames, so a step back costs one colour conversion. Whichever way it is reached, frame n is the same
// picture. The index of the frames' times costs 8 bytes a frame (24 where the packets carry no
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

// Reads the whole file's time stamps and decodes frame 1, to prove the video decodes, and the
// last group of pictures, to count only the frames that come out whole there (a video cut short);
// a video without presentation times is decoded whole, at low resolution, to number its frames.
// Refuses, naming the file, what ApriVideo refuses, a video with neither presentation times nor
// decoding times and a frame rate, and one with fewer than two frames.
MisureVideo MisuraVideo(const std::filesystem::path& video);

// Decodes frame n (1-based) into destinazione, reusing its buffer when the size is unchanged.
// A frame beyond the end, or one that cannot be read or decoded, refuses with an Errore naming
// the frame and the video.
void CaricaFotogrammaVideo(const std::filesystem::path& video, int64_t n, MatriceRGB& destinazione);

// Closes every video reader, giving back its memory.
void ChiudiVideo();

// FFmpeg writes its own lines, in English, on the error stream: they would come before the
// program's message about the same fault. They stay quiet unless asked for (varnelo-cli
// --verbose), from the first video opened on.
void MessaggiFFmpeg(bool mostra);
