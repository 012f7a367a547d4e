#pragma once

#include "georef/Coefficienti.h"
#include "survey/DatiRilievo.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// What the georeferencing and scan-area screens compute from clicks and point lists: the
// stored coordinates of a clicked pixel, the marks drawn on the drawing layer, the distance
// check and the frame stepping. Pixels of the drawing layer are (column, row from the top);
// stored points have y counted upward from the bottom edge (y = H - row).

inline constexpr const char* MessaggioMemorizzazioneCompletata = "Memorizzazione completata";
inline constexpr const char* MessaggioRaddrizzamentoTerminato = "Raddrizzamento terminato";

// A line on the drawing layer, both end pixels drawn.
struct Tratto {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    friend bool operator==(const Tratto&, const Tratto&) = default;
};

// The red cross at a point: a horizontal and a vertical stroke from 8 pixels before the point
// to 7 after it (the stroke's end pixel is left out, as the system draws it).
std::array<Tratto, 2> CroceDi(int colonna, int riga);

// The marks of a list of points: red crosses at the vertices and, for an area, blue sides
// between consecutive vertices and from the last back to the first.
struct Segni {
    std::vector<Tratto> Rossi, Blu;
};

// The drawing row of a stored y on a frame altezza rows high: H - y.
int RigaDaY(int y, int altezza);

// A click on pixel (colonna, riga) appends colonna to Xp and altezza - riga to Yp.
void AggiungiPuntoFisso(PuntiFissi& punti, int colonna, int riga, int altezza);
// The same for a scan-area vertex. Returns the side to draw from the previous vertex, when
// there is one; a previous vertex that is not a whole number refuses the click with an Errore
// and leaves the lists as they were.
std::optional<Tratto> AggiungiVerticeArea(PuntiArea& area, int colonna, int riga, int altezza);

// The crosses of the fixed points at (x, H - y). Pixel texts may have decimals (the fit
// accepts them); a cross goes to the nearest whole pixel. A text that is not a number
// refuses with an Errore.
Segni SegniPuntiFissi(const PuntiFissi& punti, int altezza);
// The scan-area polygon at (x, H - y), whole-number texts. Nothing when the list is empty or
// its x values add up to 0 (the zero placeholders of a new survey).
Segni SegniAreaScansione(const PuntiArea& area, int altezza);

// "Distanza fra 2 Punti": the first two pixel points through the transform, and the lines to
// append to the report: an empty line, "X1: ..\tY1: ..\tX2: ..\tY2: ..", "distanza: D m".
// Fewer than two points, or a text that is not a number, refuse with an Errore.
std::vector<std::string> DistanzaFra2Punti(const Coefficienti& coeff, const PuntiFissi& punti);
// The same between points a and b (from 0), in that order.
std::vector<std::string> DistanzaFra2Punti(const Coefficienti& coeff, const PuntiFissi& punti, size_t a, size_t b);

// Frame stepping on the georeferencing and scan-area screens: the number after one step
// (passo +1 or -1), unchanged at frame 1 and at the survey's last frame. The number of frames
// is read from the general data (an Errore when it is not a whole number).
int FotogrammaDopoPasso(int attuale, int passo, const DatiGenerali& dati);
