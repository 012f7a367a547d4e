#pragma once

#include "imaging/MatriceRGB.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

// Scores a processed survey's vehicle observations against per-pixel ground truth masks:
// the boxes of ListaVeicoli (as the processing screen draws them) against the boxes of the
// moving objects of each mask.

struct Punteggio {
    long Rilevamenti = 0;     // detections scored
    long Veicoli = 0;         // ground-truth vehicles scored
    long Corrispondenze = 0;  // one-to-one matches, IoU >= 0.3
    long Divisioni = 0;       // vehicles whose box holds the centres of two or more detections
    long Unioni = 0;          // detections whose box holds the centres of two or more vehicles
    double Precisione = 0;    // Corrispondenze / Rilevamenti, 0 without detections
    double Richiamo = 0;      // Corrispondenze / Veicoli, 0 without vehicles

    // Tracking. Truth tracks link each frame's vehicles to the next frame's by the largest
    // box overlap, one to one; a number's observations are its track.
    long TracceVerita = 0;
    long Numeri = 0;             // vehicle numbers with an observation in the frames
    long NumeriSingoli = 0;      // numbers with one observation only
    long CambiIdentita = 0;      // a truth track matched to another number than at its last match
    double NumeriPerTraccia = 0; // distinct numbers matched per truth track matched at all
    double IDF1 = 0;             // 2 IDTP / (detections + vehicles), numbers and tracks paired optimally
    // With a line: truth tracks and numbers whose box centre crosses the row.
    long TracceAttraverso = 0, NumeriAttraverso = 0;
    double NumeriPerTracciaAttraverso = 0;  // distinct numbers matched per crossing truth track
};

struct OpzioniPunteggio {
    int Da = 1, A = 1;  // survey frames, inclusive
    // x0, y0, x1, y1, inclusive pixels: what has its box centre inside is left out of every count.
    std::optional<std::array<int, 4>> Ignora;
    std::optional<int> Linea;  // pixel row of the crossing counts
};

// Pixel box with inclusive bounds.
struct RiquadroPixel {
    int64_t Sinistra = 0, Alto = 0, Destra = 0, Basso = 0;
    friend bool operator==(const RiquadroPixel&, const RiquadroPixel&) = default;
};

// Ground truth: a mask pixel whose channel 0 is this label belongs to a moving object.
inline constexpr int EtichettaMovimento = 255;
// Groups of moving pixels smaller than this are noise, not vehicles.
inline constexpr int PixelMinimiVeicolo = 30;

// The vehicles of a mask: the boxes of its 8-connected groups of moving pixels with at least
// PixelMinimiVeicolo pixels, in the order of each group's first pixel (rows top to bottom,
// then columns). Keeps its work buffers from one mask to the next.
class VeicoliVerita {
public:
    const std::vector<RiquadroPixel>& Trova(const MatriceRGB& maschera);

private:
    std::vector<uint8_t> visitati_;
    std::vector<int32_t> pila_;
    std::vector<RiquadroPixel> riquadri_;
};

// Errore naming the file: an unreadable survey or one without a positive interval, a
// missing or unreadable "groundtruth/frames.csv" or mask, a frame not listed there, a
// frame range or ignored rectangle that is empty.
Punteggio CalcolaPunteggio(const std::filesystem::path& rilievo, const std::filesystem::path& cartellaVerita,
                           const OpzioniPunteggio& opzioni);
