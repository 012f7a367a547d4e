#pragma once

#include "rilievo/Rilievo.h"

#include <filesystem>

inline constexpr const char* MessaggioDatiGeneraliMancanti =
    "Inserisci i dati generali prima di creare un nuovo rilievo";
inline constexpr const char* MessaggioCartellaInizializzata =
    "Cartella inizializzata, prosegui con il ritaglio dei fotogrammi";

// Creates the survey text from the general data and writes it to file; then the
// background flag is "no", the frames unrectified and the survey folder the file's.
// An empty place refuses with MessaggioDatiGeneraliMancanti; a failed write refuses
// with the save error. Either way nothing has changed. On success the screen shows
// MessaggioCartellaInizializzata.
void NuovoRilievo(Rilievo& rilievo, const std::filesystem::path& file);
