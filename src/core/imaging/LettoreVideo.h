#pragma once

#include "imaging/DecodificatoreVideo.h"
#include "imaging/MatriceRGB.h"

#include <cstdint>
#include <deque>
#include <string>
#include <utility>

// Frame n of a video from a decoder, by the fewest frames decoded. A frame following the one
// read last is decoded on; any other frame seeks to the key frame before it and decodes
// forward, letting the decoder drop the frames no other frame refers to before the last few,
// and stops at a closed key frame after it rather than decode that too. The last decoded frames
// are kept, so a step back costs one colour conversion. Whichever way it is reached, frame n is
// the same picture. Not safe for two threads at once: its owner locks.
class LettoreVideo {
public:
    // Decoded frames kept for steps back: at 1920 x 1080 a frame in 4:2:0 is 3 MB.
    static constexpr int FotogrammiTenuti = 12;

    // nome: the video's name in double quotes, for the messages.
    LettoreVideo(DecodificatoreVideo& decodificatore, std::string nome);

    int64_t Numero() const { return decodificatore_.Numero(); }

    // Decodes frame n (1-based) into destinazione. A frame beyond the end, or one that cannot
    // be read or decoded, refuses with an Errore naming the frame and the video.
    void Carica(int64_t n, MatriceRGB& destinazione);

    // A video cut short keeps packets, or parts of them, that give no picture or a patched one:
    // the last group is decoded to the end, and the count stops before the first of its frames
    // that does not come out whole.
    void TagliaCoda();

private:
    enum class Esito { Trovato, Oltre, Danneggiato, Fine };

    void Cerca(int chiave);
    Esito DecodificaFinoA(int64_t n, bool scarta, MatriceRGB& destinazione);
    void Tieni(int64_t n);
    [[noreturn]] void Rifiuta(int64_t n, const std::string& motivo) const;
    [[noreturn]] void RifiutaDanneggiato(int64_t n) const;

    DecodificatoreVideo& decodificatore_;
    std::string nome_;
    int64_t posizione_ = 0;     // frame the decoder gave last; 0 when it must seek first
    bool fineLettura_ = false;  // the decoder is at the end of the stream
    bool fermaAllaChiave_ = false;
    std::deque<std::pair<int64_t, int>> tenuti_;  // (frame, place in the decoder), oldest first
};
