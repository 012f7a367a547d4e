/*
 * Forwards each video command to the function that does the work, under a name of its own and with
 * the arguments unchanged. Nothing is checked, caught or stored here, so results and exceptions
 * reach the caller exactly as the called function gives them.
 */
#include "rilievo/ImportaVideoRilievo.h"

#include "imaging/FotogrammiVideo.h"
#include "survey/NomiFotogrammi.h"

EsitoImportaVideo ImportaVideoInCartella(const OpzioniImportaVideo& opzioni, const AvanzamentoImportazione& avanzamento)
{
    return ImportaVideo(opzioni, avanzamento);
}

EsitoCollegaVideo CollegaVideoInCartella(const std::filesystem::path& video, const std::filesystem::path& cartella)
{
    return CollegaVideo(video, cartella);
}

std::string AvvisoFrequenzaVideo(const std::filesystem::path& video, double intervallo, double scartoMassimo)
{
    return AvvisoFrequenzaVariabile(video, intervallo, scartoMassimo);
}

std::string DataCreazioneDelVideo(const std::filesystem::path& video)
{
    return DataCreazioneVideo(video);
}

void MessaggiDelVideo(bool mostra)
{
    MessaggiFFmpeg(mostra);
}

std::filesystem::path VideoDelRilievo(const Rilievo& rilievo)
{
    // Only the general data are passed on, so the answer does not depend on the survey's text or
    // tracking state.
    return FileVideo(rilievo.Generali);
}
