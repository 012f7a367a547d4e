#pragma once

#include "imaging/MatriceRGB.h"
#include "preparation/Pulizia.h"
#include "preparation/Ritaglio.h"
#include "preparation/Sfondo.h"
#include "rilievo/Rilievo.h"

#include <string_view>
#include <vector>

// The preparation steps on an open survey: each runs its step on the survey's frames, then
// records what changed in the general data and in the survey text.

// The crop screen's vertices of the survey's AREA RITAGLIO, as VerticiDaDisegnare draws them.
std::vector<VerticeRitaglio> VerticiRitaglio(const Rilievo& rilievo);

// "Anteprima luminosità" on the survey's unrectified frame 2.
MatriceRGB AnteprimaLuminosita(const Rilievo& rilievo, std::string_view luce);

// "Taglia tutti i fotogrammi" over the survey's AREA RITAGLIO lists; then the base name gains
// "Tagliato" in the general data and in DATI GENERALI, and the first four vertices go to AREA
// RITAGLIO. A refused or broken run leaves the survey unchanged.
void TagliaTuttiFotogrammi(Rilievo& rilievo, std::string_view luce, const AvanzamentoPreparazione& avanzamento = {});

// "Togli ciò che non serve"; then the base name gains "Pulito" in the general data and in
// DATI GENERALI. A refused or broken run leaves the survey unchanged.
void PulisciTuttiFotogrammi(Rilievo& rilievo, const MatriceRGB& pulitore,
                            const AvanzamentoPreparazione& avanzamento = {});

// The background by the method of rilievo.Impostazioni.Sfondo; then "si" is stored at every
// FOTOGRAMMA SFONDO header of the survey text, the method in PARAMETRI AGGIUNTIVI (with the
// other settings there), and the background flag of the general data is set. When the survey's
// tracking method measures the noise (MisuraDispersione) the frames are read once more for the spread of the range
// (CreaDispersioneSfondo, avanzamento runs again from 0); otherwise an earlier spread file is
// removed, as it no longer matches. A refused run leaves the survey unchanged.
MatriceRGB CreaFotogrammaSfondo(Rilievo& rilievo, std::string_view da, std::string_view a,
                                const AvanzamentoSfondo& avanzamento = {});
