#pragma once

#include "georef/Coefficienti.h"
#include "survey/DatiRilievo.h"
#include "tracking/Riquadri.h"
#include "tracking/StatoElaborazione.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The hand corrections of the current frame's vehicles: add a missed vehicle, delete, modify,
// re-proportion and merge a detection, load one by number, delete all but one number. Each
// operation reads and checks every field text it needs before it changes anything; a text
// that is not a number throws Errore naming the field, with the tables as they were. What
// the processing screen must then do on its drawing layer and overlays is returned.

inline constexpr std::string_view MessaggioNonTrovatoPrecedenti = "Veicolo NON TROVATO fra quelli PRECEDENTI";
inline constexpr std::string_view MessaggioVeicoloNonTrovato = "Veicolo NON trovato";
inline constexpr std::string_view MessaggioUnioneConSeStesso =
    "Il veicolo non può essere unito a se stesso: scrivere in \"Unisci con\" il numero di un altro veicolo";
inline constexpr std::string_view MessaggioCaricareVeicolo =
    "Caricare prima un veicolo: scrivere il suo numero e premere \"Carica\"";
inline constexpr std::string_view MessaggioLunghezzaNulla =
    "Il veicolo ha lunghezza nulla: impossibile riproporzionare la lunghezza in pixel";
inline constexpr std::string_view MessaggioAltezzaNulla =
    "Il veicolo ha altezza nulla: impossibile riproporzionare l'altezza in pixel";

// A rectangle of the drawing layer to fill with white, columns Sinistra..Destra and rows
// Alto..Basso included: it covers a box's outline and the number written inside it.
struct AreaDaCancellare {
    int32_t Sinistra = 0, Alto = 0, Destra = 0, Basso = 0;
    friend bool operator==(const AreaDaCancellare&, const AreaDaCancellare&) = default;
};

// A change to the clickable overlay of a row (its tag).
struct CambioSovrapposizione {
    enum Tipo { Aggiungi, Sposta, Nascondi };
    Tipo Azione = Aggiungi;
    size_t Riga = 0;
    // Aggiungi, Sposta: where it lies in frame pixels and its hint (the vehicle's number).
    int32_t Sinistra = 0, Alto = 0, Larghezza = 0, Altezza = 0;
    std::string Suggerimento;
    friend bool operator==(const CambioSovrapposizione&, const CambioSovrapposizione&) = default;
};

// The outcome of a correction. When Eseguita is false nothing changed; Messaggio, when not
// empty, is the notice to show and the dialog stays open. When it is true the screen erases
// the areas, then draws the boxes (red outline and number text), applies the overlay
// changes, refreshes the vehicle listing and empties its box-corner edits.
struct EsitoCorrezioneVeicoli {
    bool Eseguita = false;
    std::string Messaggio;
    std::vector<AreaDaCancellare> Cancella;
    std::vector<RiquadroVeicolo> Disegna;
    std::vector<CambioSovrapposizione> Sovrapposizioni;
};

// ---- New vehicle from two clicks

// The texts of the new-vehicle dialog and the box corners it was opened for.
struct CampiNuovoVeicolo {
    std::string x1, y1, x2, y2;        // box corners, frame pixels (y downward)
    std::string x = "000", y = "000";  // box centre
    std::string NumeroVeicolo = "000";
    std::string Lunghezza = "000,000", Altezza = "000,000";  // real size, mm
};

// The survey's conversion of frame pixels to millimetres: its transform, or the rectified pixel
// size (stato.ISOpixel) when the frames are rectified, over stato's frame height.
struct ConversioneReale {
    const Coefficienti& Coeff;
    bool Raddrizzati = false;
};

// What the processing screen prepares after the second click: the centre, the real size of
// the box through the frame height and the rectified pixel size or the transform, and an
// empty number.
CampiNuovoVeicolo NuovoVeicoloDaDuePunti(ConversioneReale conversione, const StatoElaborazione& stato, std::string x1,
                                         std::string y1, std::string x2, std::string y2);

// "Già presente": the box continues the first previous vehicle with the typed number, whose
// real size and colour statistics it takes; the size fields then show that size. Refused
// with MessaggioNonTrovatoPrecedenti when no previous vehicle has the number.
EsitoCorrezioneVeicoli GiaPresente(ConversioneReale conversione, StatoElaborazione& stato, CampiNuovoVeicolo& campi);

// "Nuovo": the box is a vehicle not seen before, with the typed number and size and fixed
// colour statistics. UltimoNumero rises by one when it is below the number.
EsitoCorrezioneVeicoli NuovoVeicolo(ConversioneReale conversione, StatoElaborazione& stato,
                                    const CampiNuovoVeicolo& campi);

// ---- Operations on one detection

// The texts of the vehicle operations and emergency dialogs.
struct CampiOperazioni {
    std::string NuovoNumero = "000";
    std::string Lunghezza = "000,000", Altezza = "000,000";  // real size, mm
    std::string Lnp = "0", Anp = "0";                        // pixel width and height
    std::string VeicoloUnito;                                // number to merge with
};

// The colour shown for a vehicle: its mean red, green and blue, rounded.
struct ColoreVeicolo {
    int Rosso = 0, Verde = 0, Blu = 0;
    friend bool operator==(const ColoreVeicolo&, const ColoreVeicolo&) = default;
};
ColoreVeicolo ColoreDelVeicolo(const StatoElaborazione& stato, size_t riga);

// The fields as the dialog opens on a row: the number text given, the stored real and pixel
// sizes, nothing to merge with.
CampiOperazioni CampiDelVeicolo(const StatoElaborazione& stato, size_t riga, std::string numero);

// The row stops being a vehicle (number -1); it keeps its place, its overlay is hidden.
EsitoCorrezioneVeicoli EliminaVeicolo(StatoElaborazione& stato, size_t riga);

// Number, real length and height, pixel width and height from the fields; the centre, the
// real position and the colours stay.
EsitoCorrezioneVeicoli ModificaVeicolo(StatoElaborazione& stato, size_t riga, const CampiOperazioni& campi);

// Proposes in Lnp and Anp the stored pixel sizes scaled by the typed real sizes over the
// stored ones. Nothing else changes.
void Riproporziona(const StatoElaborazione& stato, size_t riga, CampiOperazioni& campi);

// Row riga absorbs the first row numbered as VeicoloUnito (read as a decimal number): the two
// boxes become one, the row takes NuovoNumero, the other row gets -1 and its overlay hidden.
// Nothing happens when VeicoloUnito is empty; refused when no row carries the number or when
// the first that does is riga itself.
EsitoCorrezioneVeicoli UnisciVeicoli(StatoElaborazione& stato, size_t riga, const CampiOperazioni& campi);

// "Carica": the first row with the typed number, and the fields shown for it (NuovoNumero
// is the typed text). Messaggio is MessaggioVeicoloNonTrovato when no row carries it.
struct EsitoCarica {
    std::optional<size_t> Riga;
    std::string Messaggio;
    CampiOperazioni Campi;
    ColoreVeicolo Colore;
};
EsitoCarica CaricaVeicolo(const StatoElaborazione& stato, std::string_view numero);

// Deletes every detection whose number is not the typed one; rows carrying it stay as they
// are. Eseguita is true even when nothing had to be deleted.
EsitoCorrezioneVeicoli EliminaTuttiTranne(StatoElaborazione& stato, std::string_view numero);
