#pragma once

#include "corrections/Correzioni.h"
#include "rilievo/Rilievo.h"

#include <string>

// The new-vehicle corrections on an open survey, through its transform or rectified pixel size.

CampiNuovoVeicolo NuovoVeicoloDaDuePunti(const Rilievo& rilievo, std::string x1, std::string y1, std::string x2,
                                         std::string y2);
EsitoCorrezioneVeicoli GiaPresente(Rilievo& rilievo, CampiNuovoVeicolo& campi);
EsitoCorrezioneVeicoli NuovoVeicolo(Rilievo& rilievo, const CampiNuovoVeicolo& campi);
