#pragma once

#include "imaging/MatriceRGB.h"
#include "imaging/SorgenteFotogrammi.h"
#include "survey/DatiRilievo.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* MessaggioRitaglioTerminato = "Ritaglio terminato";

// Appended to the base name by the crop: "cam" becomes "camTagliato".
inline constexpr const char* SuffissoRitaglio = "Tagliato";

// Columns xmin .. xmin + Larghezza - 1 and rows ymin .. ymin + Altezza - 1 of a frame.
struct RettangoloRitaglio {
    int Xmin = 0, Ymin = 0;
    int Larghezza = 0, Altezza = 0;
    friend bool operator==(const RettangoloRitaglio&, const RettangoloRitaglio&) = default;
};

// The box of the first four vertices (integer texts, y from the top); further lines are
// ignored. Fewer than four lines in either list, a line that is not an integer or an empty
// box refuses with an Errore.
RettangoloRitaglio CalcolaRettangoloRitaglio(const PuntiArea& vertici);

// Refuses, naming the frame, a rectangle that does not lie inside a frame of that size.
void VerificaRettangoloNelFotogramma(const RettangoloRitaglio& rettangolo, int larghezza, int altezza,
                                     std::string_view nomeFotogramma);

// The brightness L of "Luce_TXT": an integer text from 0 to 255, else an Errore.
int LeggiLuminosita(std::string_view testo);

// Every byte v becomes v + ((255 - v) * L) / 255, the division truncating: 0 leaves the picture
// as it is, 255 makes it white. L must be 0..255.
void SchiarisciImmagine(MatriceRGB& immagine, int luce);

// The pixels of the rectangle, which must lie inside the frame, into destinazione (resized).
void RitagliaImmagine(const MatriceRGB& fotogramma, const RettangoloRitaglio& rettangolo, MatriceRGB& destinazione);

// The vertices the crop screen draws back (x, y from the top): none when the lists are empty
// or the x values add up to 0 (the zero placeholders of a new survey). A line that is not an
// integer refuses with an Errore.
struct VerticeRitaglio {
    int X = 0, Y = 0;
    friend bool operator==(const VerticeRitaglio&, const VerticeRitaglio&) = default;
};
std::vector<VerticeRitaglio> VerticiDaDisegnare(const PuntiArea& vertici);

// "Anteprima luminosità": frame 2 of the survey's unrectified fotogrammi, read each time,
// brightened by the text of Luce_TXT.
MatriceRGB AnteprimaLuminosita(SorgenteFotogrammi& fotogrammi, std::string_view luce);

// Called after each frame written: frames done so far and the number of frames.
using AvanzamentoPreparazione = std::function<void(int fatti, int totale)>;

// "Taglia tutti i fotogrammi": crops every unrectified frame 1..N (read from fotogrammi) to the
// rectangle of the AREA RITAGLIO lists (clicked on frame 2), brightened by luce unless it is 0, and writes it as
// base name + "Tagliato (n).jpg"; returns that new base name. The vertices, the brightness,
// the number of frames and the rectangle against frame 2 are checked before any file is written.
// A frame that cannot be read, has another size than frame 2 or cannot be written stops the run
// with an Errore naming it: the frames written so far stay.
std::string TagliaTuttiFotogrammi(const DatiGenerali& dati, SorgenteFotogrammi& fotogrammi, const PuntiArea& area,
                                  std::string_view luce, const AvanzamentoPreparazione& avanzamento = {});
