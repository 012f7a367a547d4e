#pragma once

#include "imaging/MatriceRGB.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

// Scores a processed survey's vehicle observations against ground truth: the boxes of
// ListaVeicoli (as the processing screen draws them) against the boxes of the moving objects of
// per-pixel masks, or against the boxes of a COCO file.

struct Punteggio {
    long Rilevamenti = 0;     // detections scored
    long Veicoli = 0;         // ground-truth vehicles scored
    long Corrispondenze = 0;  // one-to-one matches, IoU >= 0.3
    long Divisioni = 0;       // vehicles whose box holds the centres of two or more detections
    long Unioni = 0;          // detections whose box holds the centres of two or more vehicles
    double Precisione = 0;    // Corrispondenze / Rilevamenti, 0 without detections
    double Richiamo = 0;      // Corrispondenze / Veicoli, 0 without vehicles
    double F1 = 0;            // 2 Corrispondenze / (Rilevamenti + Veicoli), 0 without either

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

// A polygon in frame pixels (column, row from the top), its vertices in order.
using Poligono = std::vector<std::array<int64_t, 2>>;

struct OpzioniPunteggioCoco {
    int Da = 1, A = 1;          // survey frames, inclusive
    long long FilePrimo = 1;    // survey frame n is the COCO image "(n - 1 + FilePrimo).jpg"
    // Only what has its box centre inside one of these polygons counts; none: the whole frame.
    std::vector<Poligono> Regione;
};

// Minimum intersection over union of a match against COCO boxes, as the fraction 1/2.
inline constexpr int64_t SogliaCocoNumeratore = 1, SogliaCocoDenominatore = 2;

// Whether pixel (x, y) lies inside the polygon (even-odd rule, exact in integers); a point on
// an edge may fall either way.
bool DentroPoligono(const Poligono& poligono, int64_t x, int64_t y);

// The survey's boxes of frames da..a matched one to one with IoU >= 1/2 against the COCO file's
// "bbox" ([x, y, width, height], top-left origin) of the image of each frame; a COCO box holds
// the pixels whose centre it covers. Fills the box figures (detections, vehicles, matches,
// splits, merges, precision, recall, F1): COCO boxes have no identities. Errore naming the file:
// an unreadable survey or one without a positive interval, a file that is not COCO JSON, a
// frame whose image is not in it, an empty frame range or a polygon of fewer than 3 vertices.
Punteggio CalcolaPunteggioCoco(const std::filesystem::path& rilievo, const std::filesystem::path& coco,
                               const OpzioniPunteggioCoco& opzioni);
