#pragma once

#include "imaging/MatriceRGB.h"

#include <cstdint>
#include <string>
#include <vector>

// What the video reader (LettoreVideo) needs from a decoder: an index of the frames in
// presentation order, seeking to a key frame and decoding on from there. FFmpeg is behind it
// in FotogrammiVideo.cpp; the tests put a scripted decoder behind it to check the reader's seeks.

// A fault that stops the reading of a frame; the reader names the frame.
struct GuastoVideo {
    std::string motivo;
    bool danneggiato = false;  // the decoder found the frame's data broken
};

struct ChiaveVideo {
    int64_t numero = 0;  // the key frame's number in presentation order
    // Frames decoded after it show before it: they may need the group before.
    bool aperta = false;
};

// A frame the decoder gave out.
struct FotogrammaDecodificato {
    int64_t numero = 0;   // 0: not a frame of the index
    bool guasto = false;  // patched over damaged data, or over a reference never seen after a seek
};

class DecodificatoreVideo {
public:
    virtual ~DecodificatoreVideo() = default;

    // Frames 1..Numero() of the index.
    virtual int64_t Numero() const = 0;
    // The index ends at frame numero (a video cut short ends before its last packets).
    virtual void Tronca(int64_t numero) = 0;
    // The key frames, by number; a key frame after a Tronca may lie beyond the end.
    virtual const std::vector<ChiaveVideo>& Chiavi() const = 0;

    // Positions the decoder so that it decodes from key frame Chiavi()[chiave] on (-1: from
    // the start of the file), forgetting what it holds. Throws GuastoVideo.
    virtual void Cerca(int chiave) = 0;
    // For the frames decoded from now on: those numbered up to scartabili may be dropped when
    // no other frame refers to them; with fermaAllaChiave, a closed key frame after frame
    // cercato is held back while the decoder gives out the frames before it.
    virtual void Imposta(int64_t cercato, int64_t scartabili, bool fermaAllaChiave) = 0;
    // The next frame in presentation order; false at the end of the stream. Throws GuastoVideo.
    virtual bool Prossimo(FotogrammaDecodificato& uscita) = 0;
    // Lets the frame Prossimo gave go.
    virtual void Lascia() = 0;
    // Keeps the frame Prossimo gave in place posto, letting go what the place held.
    virtual void Tieni(int posto) = 0;
    // The frame of place posto, or the one Prossimo gave for -1, as RGB. Throws an Errore whose
    // text is the bare reason.
    virtual void Converti(int posto, MatriceRGB& destinazione) = 0;
};
