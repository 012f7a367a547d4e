#pragma once

#include "imaging/MatriceRGB.h"
#include "results/Disegno.h"
#include "results/TabelleRisultati.h"
#include "survey/DatiRilievo.h"

#include <optional>
#include <string>
#include <vector>

// A vehicle number the screen writes over a playback frame: red text whose top-left corner
// is at (x, y) frame pixels, on the box's fill colour.
struct EtichettaVeicolo {
    long long x = 0, y = 0;
    std::string testo;
    ColoreRGB sfondo;
    friend bool operator==(const EtichettaVeicolo&, const EtichettaVeicolo&) = default;
};
inline constexpr ColoreRGB ColoreBordoSimulazione{255, 0, 0};  // outline and number text

struct FotogrammaSimulazione {
    MatriceRGB immagine;  // the frame with the boxes
    std::vector<EtichettaVeicolo> etichette;
    std::string tempo;    // n x Intervallo, the text of the time label
};

// Frame n of the playback: over a copy of the frame, every observation whose time is that of
// frame n (n x intervallo, within half an interval) as a box filled with its mean colour and
// outlined in red, with its number's label. The rows are in ascending order of time, as
// ListaVeicoli keeps them.
FotogrammaSimulazione DisegnaFotogrammaSimulazione(const MatriceRGB& fotogramma,
                                                   const std::vector<RigaLista>& lista, long long n,
                                                   double intervallo);

// The same over the rows of TabellaTemporale, which the playback window reads: the table as
// the results screen last built it, whatever ListaVeicoli became since. riempi false: each box
// only outlined, so the vehicle stays in view.
FotogrammaSimulazione DisegnaFotogrammaSimulazione(const MatriceRGB& fotogramma, const TabellaRisultati& temporale,
                                                   long long n, double intervallo, bool riempi = true);

// The frame a playback step goes to from the number text of the window's field: the next one
// (passo 1) or the one before (passo -1), or nothing when it would fall outside 1 .. the
// survey's number of frames. Either text not a whole number throws Errore.
std::optional<long long> PassoSimulazione(const std::string& numeroAttuale, const DatiGenerali& dati, int passo);

// The frame the playback opens on, from the processing screen's current frame number text:
// the last frame whose vehicles are committed, but never before frame 1.
long long PrimoFotogrammaSimulazione(const std::string& numeroAttualeElaborazione);
