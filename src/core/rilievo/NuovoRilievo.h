#pragma once

#include "preparation/ImportaVideo.h"
#include "rilievo/Rilievo.h"

#include <filesystem>

inline constexpr const char* MessaggioDatiGeneraliMancanti =
    "Inserisci i dati generali prima di creare un nuovo rilievo";
// The refusal for an empty place names the field the operator has to fill.
inline constexpr const char* MessaggioLuogoMancante =
    "Inserisci i dati generali prima di creare un nuovo rilievo: manca il \"Luogo\"";
inline constexpr const char* MessaggioCartellaInizializzata =
    "Cartella inizializzata, prosegui con il ritaglio dei fotogrammi";

// Creates the survey text from the general data, with the settings of a new survey
// (ImpostazioniNuovoRilievo) in PARAMETRI AGGIUNTIVI, the review of a new survey
// (PuntiDaControllareNuovoRilievo) in PUNTI DA CONTROLLARE, and for a survey on a video what
// identifies the video (IdentitaDelVideo, which refuses a video it cannot read), and writes it to file; then the processing
// settings are those, the background flag is "no", the frames unrectified and the survey folder the file's.
// An empty place refuses with MessaggioLuogoMancante; a failed write refuses
// with the save error. Either way nothing has changed. On success the screen shows
// MessaggioCartellaInizializzata.
void NuovoRilievo(Rilievo& rilievo, const std::filesystem::path& file);

// A new survey cartella/"Rilievo.vrn" on a video used as it is (CollegaVideo): the number of
// frames, the interval and the video's name filled in, the place named after the video. Creates
// the folder when missing and refuses one that already holds "Rilievo.vrn".
EsitoCollegaVideo NuovoRilievoDaVideo(const std::filesystem::path& video, const std::filesystem::path& cartella);

// The two checks of a survey made in a folder of its own: refuses a folder that already holds
// "Rilievo.vrn"; creates the folder when missing, refusing with the system's reason.
void RifiutaCartellaConRilievo(const std::filesystem::path& cartella);
void CreaCartellaRilievo(const std::filesystem::path& cartella);
