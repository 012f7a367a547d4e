#pragma once

#include "imaging/LetturaAnticipata.h"
#include "rilievo/Rilievo.h"
#include "tracking/ParametriElaborazione.h"
#include "tracking/Riquadri.h"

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

struct EsitoPasso {
    bool Eseguito = false;   // false: nothing changed and Messaggio says why
    std::string Messaggio;   // notice for a message box, empty when there is none; a step done
                             // may bring one too (the predictive method without its spread)
    int32_t Fotogramma = 0;  // the frame now current (when Eseguito)
    std::vector<RiquadroVeicolo> Riquadri;  // the current vehicles to draw (when Eseguito)
};

// Processes the frame after the current one (the start frame when the current one is below
// it); refused with the survey's AvvisoVideo while its video is not the one recorded: commits the frame being left, loads the next frame, detects and numbers its vehicles,
// and sets Impostazioni.NumeroAttuale. Every setting is read and the frame is loaded before
// anything changes, so a step that throws Errore or is refused leaves the survey as it was.
// With lettura, a loop of steps decodes frames on the second core as well (LetturaAnticipata):
// each step hands the frames after its own to the worker; the results are those of steps
// without it.
EsitoPasso PassoAvanti(Rilievo& rilievo, LetturaAnticipata* lettura = nullptr);
// The same with the settings read once by the caller (LeggiParametriElaborazione): a run of
// steps parses nothing per frame. parametri.Attuale follows the current frame.
EsitoPasso PassoAvanti(Rilievo& rilievo, ParametriElaborazione& parametri, LetturaAnticipata* lettura = nullptr);

// Why the next forward step would be refused before its settings are read, "" when it would
// not: the video is not the one recorded, the current vehicles share a number, or the frames
// are over.
std::string RifiutoDelPasso(const Rilievo& rilievo);

// Goes back to the frame before the current one with the vehicles it had when it was left
// (frame 1 is the first). A frame that cannot be loaded throws Errore with nothing changed.
EsitoPasso PassoIndietro(Rilievo& rilievo);

// Writes the vehicle sections and the processing settings into the survey text; returns the
// notice to show.
std::string_view MemorizzaVeicoli(Rilievo& rilievo);
