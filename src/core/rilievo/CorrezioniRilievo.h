#pragma once

#include "corrections/Correzioni.h"
#include "rilievo/Rilievo.h"

#include <cstddef>
#include <string>
#include <string_view>

// The vehicle dialogs' corrections on the survey's current tables (row riga of them).

ColoreVeicolo ColoreDelVeicolo(const Rilievo& rilievo, size_t riga);
CampiOperazioni CampiDelVeicolo(const Rilievo& rilievo, size_t riga, std::string numero);

// The three commands the vehicle dialogs share, on the fields as typed.
enum class ComandoVeicolo { Elimina, Modifica, Unisci };
EsitoCorrezioneVeicoli CorreggiVeicolo(Rilievo& rilievo, ComandoVeicolo comando, size_t riga,
                                       const CampiOperazioni& campi);

// "Riproporziona": Lnp and Anp proposed for the typed real sizes.
void Riproporziona(const Rilievo& rilievo, size_t riga, CampiOperazioni& campi);

// "Carica" of the emergency dialog and the F9 dialog's deletion of every other number.
EsitoCarica CaricaVeicolo(const Rilievo& rilievo, std::string_view numero);
EsitoCorrezioneVeicoli EliminaTuttiTranne(Rilievo& rilievo, std::string_view numero);
