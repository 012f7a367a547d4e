#pragma once

#include "survey/Rilievo.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The processing screen's commands as operations on the survey: one frame forward, one frame
// back, and the store of the vehicles into the survey text.

inline constexpr std::string_view MessaggioFotogrammiFiniti = "Fotogrammi finiti";
inline constexpr std::string_view MessaggioDatiMemorizzati = "Dati memorizzati";
inline constexpr std::string_view MessaggioDatiNonInizializzati =
    "Dati non inizializzati: usare \"Inizializza i dati\"";

// One current vehicle as the screen draws it, in frame pixels.
struct RiquadroVeicolo {
    size_t Riga = 0;  // row of VeicoliTrovati / VeicoliMisure; the overlay's tag
    // Closed outline from (Sinistra, Alto) to (Destra, Basso).
    int32_t Sinistra = 0, Alto = 0, Destra = 0, Basso = 0;
    // The clickable overlay starts at (Sinistra, Alto) with this size.
    int32_t Larghezza = 0, Altezza = 0;
    int32_t TestoX = 0, TestoY = 0;  // top-left corner of the number text
    std::string Numero;              // real text of the number: drawn in the box, overlay hint
};

// The boxes of every row of the current frame, in table order.
std::vector<RiquadroVeicolo> RiquadriVeicoli(const StatoElaborazione& stato);

struct EsitoPasso {
    bool Eseguito = false;   // false: nothing changed and Messaggio says why
    std::string Messaggio;   // notice for a message box, empty when there is none
    int32_t Fotogramma = 0;  // the frame now current (when Eseguito)
    std::vector<RiquadroVeicolo> Riquadri;  // the current vehicles to draw (when Eseguito)
};

// Processes the frame after the current one (the start frame when the current one is below
// it): commits the frame being left, loads the next frame, detects and numbers its vehicles,
// and sets Impostazioni.NumeroAttuale. Every setting is read and the frame is loaded before
// anything changes, so a step that throws Errore or is refused leaves the survey as it was.
EsitoPasso PassoAvanti(Rilievo& rilievo);

// Goes back to the frame before the current one with the vehicles it had when it was left.
EsitoPasso PassoIndietro(Rilievo& rilievo);

// Writes the vehicle sections and the processing settings into the survey text; returns the
// notice to show.
std::string_view MemorizzaVeicoli(Rilievo& rilievo);
