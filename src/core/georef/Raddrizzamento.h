#pragma once

#include "georef/Coefficienti.h"
#include "georef/Trasformazione.h"
#include "imaging/MatriceRGB.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The metric grid of a rectified frame: the bounding box, in millimetres, of four pixel points
// (x, y counted upward from the bottom edge), sampled with square pixels of ISOpixel mm.
struct GrigliaRaddrizzata {
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;  // pixels; the maxima are at least 0
    double Xmin = 0, Ymin = 0, Xmax = 0, Ymax = 0;  // mm; the maxima are at least 0
    double deltaXr = 0, deltaYr = 0;                // mm per source pixel across the area
    double ISOpixel = 0;                            // mm per output pixel
    int Larghezza = 0, Altezza = 0;                 // output size in pixels

    // The real point of output pixel (colonna, riga), riga counted from the top.
    PuntoReale PuntoDi(int colonna, int riga) const
    {
        return {Xmin + colonna * ISOpixel, Ymin + (Altezza - riga) * ISOpixel};
    }
};

inline constexpr double MassimoPixelRaddrizzati = 100'000'000.0;

// The grid from the first four lines of the x and y lists (whole numbers) and the whole-number
// scale text. Refuses with an Errore, before anything is drawn or written: fewer than four
// points, a line or a scale that is not a whole number, a scale of 0 or below, four equal x or
// four equal y, coefficients that give the area no extent in millimetres, and an output
// without pixels or with more than 100 million.
GrigliaRaddrizzata CalcolaGrigliaRaddrizzata(const Coefficienti& coeff, const std::vector<std::string>& xp,
                                             const std::vector<std::string>& yp, std::string_view scala);

// The lines the test rectification appends to the report box.
std::vector<std::string> RapportoGriglia(const GrigliaRaddrizzata& griglia);

// The two commands read the source row differently and paint the outside differently.
enum class VarianteRaddrizzamento {
    Prova,           // source row H - y (so y = 0 falls outside), outside 254, 254, 254
    TuttiFotogrammi  // source row H - 1 - y, outside 255, 255, 255
};

// Where every output pixel takes its colour from. The inverse transform of an output pixel
// is the same for every frame, so it is evaluated once per run and each frame is a gather.
struct MappaRaddrizzamento {
    int Larghezza = 0, Altezza = 0;                  // output
    int LarghezzaSorgente = 0, AltezzaSorgente = 0;  // source frames
    uint8_t Esterno = 255;                           // grey level of pixels outside the frame
    std::vector<int32_t> Sorgente;  // per output pixel, row-major: source row * W + column, or -1
};

MappaRaddrizzamento CostruisciMappaRaddrizzamento(const GrigliaRaddrizzata& griglia, const Coefficienti& coeff,
                                                  int larghezzaSorgente, int altezzaSorgente,
                                                  VarianteRaddrizzamento variante);

// Resamples one frame of the map's source size into raddrizzato (resized only when its size
// differs, so a loop over frames allocates nothing).
void RaddrizzaFotogramma(const MatriceRGB& sorgente, const MappaRaddrizzamento& mappa, MatriceRGB& raddrizzato);
