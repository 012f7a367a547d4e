#pragma once

#include "preparation/ImportaVideo.h"
#include "rilievo/Rilievo.h"

#include <filesystem>
#include <string>

// The video commands of the import dialog and of the command line.

// "Importa": the video's frames as pictures in a folder (ImportaVideo).
EsitoImportaVideo ImportaVideoInCartella(const OpzioniImportaVideo& opzioni,
                                         const AvanzamentoImportazione& avanzamento = {});
// "Usa il video": a survey in cartella on the video as it is (CollegaVideo).
EsitoCollegaVideo CollegaVideoInCartella(const std::filesystem::path& video, const std::filesystem::path& cartella);
// The notice for a video whose frames do not come at a steady rate (AvvisoFrequenzaVariabile).
std::string AvvisoFrequenzaVideo(const std::filesystem::path& video, double intervallo, double scartoMassimo);

// The container's creation time (DataCreazioneVideo): empty when it has none.
std::string DataCreazioneDelVideo(const std::filesystem::path& video);

// FFmpeg's own lines on the error stream: shown only when asked for (MessaggiFFmpeg).
void MessaggiDelVideo(bool mostra);
// The video file of a survey on a video.
std::filesystem::path VideoDelRilievo(const Rilievo& rilievo);
