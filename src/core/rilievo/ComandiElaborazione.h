#pragma once

#include "imaging/MatriceRGB.h"
#include "rilievo/Rilievo.h"
#include "tracking/GruppiContatto.h"

#include <cstdint>
#include <string>
#include <string_view>

// Commands of the processing screen that are not frame steps.

// The largest union distance of the settings, for a front end that checks its own option.
inline constexpr int32_t DistanzaUnioneMassima = MassimaDistanzaUnione;

struct EsitoInizializzazione {
    std::string Messaggio;
    int32_t NumeroFotogrammi = 0;  // the maximum of the progress bar
};

// "Inizializza i dati": the survey's background file, when FotogrammaSfondo is "si", becomes
// the screen's background media (otherwise media keeps what it holds); ImpostaDati runs on
// it, and the start frame becomes the current frame. Everything is read first: a text that
// is not a number or an unreadable background refuses with the survey and media unchanged.
// For the predictive method the message adds CaricaDispersione's notice, if any.
EsitoInizializzazione InizializzaDati(Rilievo& rilievo, MatriceRGB& media);

// For the predictive method: the spread of the background range beside the survey's background
// (FileDispersioneSfondo) and the per-pixel thresholds made of it. A missing or unreadable
// file, or one of another size than the background, leaves no spread: every pixel then has
// the fixed threshold SogliaSenzaDispersione, and the returned notice says so and that
// building the background again measures the spread. For "criteri" both are emptied and
// nothing is read. Returns an empty text when there is nothing to say.
std::string CaricaDispersione(Rilievo& rilievo);
// The spread file as CaricaDispersione reads it, without changing the survey; empty when it
// is missing, unreadable or of another size than the background.
MatriceRGB LeggiDispersione(const Rilievo& rilievo);

// What the survey's tracking method still lacks, said plainly for the operator who has just
// chosen it: with "predittivo" and a background but no spread that fits it, that the background
// is to be built again; empty when nothing is missing (no background yet: its build measures it).
std::string DaRicostruirePerIlMetodo(const Rilievo& rilievo);

// The box a new vehicle gets from two clicked corners (frame pixels, rows from the top), in
// either order: its centre in pixels and its extent in millimetres, as the new-vehicle
// dialog receives them.
struct RiquadroDuePunti {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // the two corners as clicked
    int32_t X = 0, Y = 0;                    // centre, px: round(|x1 + x2| / 2), halves to even
    double Lunghezza = 0, Altezza = 0;       // |X2 - X1| and |Y2 - Y1| of the corners in mm
};

// altezza: the height of the frame on show.
RiquadroDuePunti RiquadroDaDuePunti(const Rilievo& rilievo, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                    int altezza);
