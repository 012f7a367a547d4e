#pragma once

#include "imaging/MatriceRGB.h"
#include "rilievo/Rilievo.h"
#include "tracking/GruppiContatto.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Commands of the processing screen that are not frame steps.

// The largest union distance of the settings, for a front end that checks its own option.
inline constexpr int32_t DistanzaUnioneMassima = MassimaDistanzaUnione;

struct EsitoInizializzazione {
    std::string Messaggio;
    int32_t NumeroFotogrammi = 0;  // the maximum of the progress bar
};

// "Inizializza i dati": the survey's background file, when FotogrammaSfondo is "si", becomes
// the screen's background media (otherwise media keeps what it holds); ImpostaDati runs on
// it, and the start frame becomes the current frame; the review list loses the points of the
// numbering left. Everything is read first: a text that
// is not a number or an unreadable background refuses with the survey and media unchanged.
// The message adds the tracking method's notice (AvviaMetodo), if any.
EsitoInizializzazione InizializzaDati(Rilievo& rilievo, MatriceRGB& media);

// The survey's tracking method starts afresh on the background in the state (see
// MetodoTracciamento::Avvia); returns its notice, or "".
std::string AvviaMetodo(Rilievo& rilievo);

// The tracking methods' names, in the order the screens list them (the first: a survey
// without the label).
std::vector<std::string_view> NomiMetodiTracciamento();

// Whether the survey's method reads "Soglia", "Raggruppamento" and "Distanza di unione".
bool MetodoLeggeSogliaERaggruppamento(Rilievo& rilievo);

// What the survey's tracking method still lacks, said plainly for the operator who has just
// chosen it (MetodoTracciamento::DaRicostruire); empty when nothing is missing.
std::string DaRicostruirePerIlMetodo(Rilievo& rilievo);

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
