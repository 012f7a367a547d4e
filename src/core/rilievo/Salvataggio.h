#pragma once

#include "rilievo/Rilievo.h"

#include <filesystem>

inline constexpr const char* DomandaVeicoliNonMemorizzati =
    "Ci sono veicoli non memorizzati: memorizzarli prima di salvare?";
inline constexpr const char* DomandaUscitaNonSalvata = "Ci sono modifiche non salvate. Uscire da Varnelo ?";
inline constexpr const char* DomandaAperturaNonSalvata = "Ci sono modifiche non salvate. Aprire un altro rilievo ?";
inline constexpr const char* DomandaNuovoNonSalvato =
    "Ci sono modifiche non salvate. Inizializzare un nuovo rilievo ?";

// "Memorizza veicoli" puts the processing state into the survey text; saving writes the text
// to its file. Work lives only in memory until both have run.

// Writes the survey text to file, which becomes the survey's file.
void SalvaRilievo(Rilievo& rilievo, const std::filesystem::path& file);

// The processing state holds vehicles that the text's vehicle tables lack, so that a save
// now would leave them out.
bool VeicoliNonMemorizzati(const Rilievo& rilievo);

// Closing now would lose work: vehicles not stored, or a text other than its file's (a
// survey never saved, or whose file cannot be read, counts as other). An empty survey never
// saved has nothing to lose.
bool ModificheNonSalvate(const Rilievo& rilievo);
