/*
 * Runs the vehicle dialogs' corrections on a survey by handing its Stato to the overloads that
 * work on the tables alone. Row index and number pass through as given, with no check of their own
 * here. CorreggiVeicolo picks the correction from the dialog's command.
 */
#include "rilievo/CorrezioniRilievo.h"

#include <utility>

ColoreVeicolo ColoreDelVeicolo(const Rilievo& rilievo, size_t riga)
{
    return ColoreDelVeicolo(rilievo.Stato, riga);
}

CampiOperazioni CampiDelVeicolo(const Rilievo& rilievo, size_t riga, std::string numero)
{
    return CampiDelVeicolo(rilievo.Stato, riga, std::move(numero));
}

EsitoCorrezioneVeicoli CorreggiVeicolo(Rilievo& rilievo, ComandoVeicolo comando, size_t riga,
                                       const CampiOperazioni& campi)
{
    switch (comando) {
    case ComandoVeicolo::Elimina:
        return EliminaVeicolo(rilievo.Stato, riga);
    case ComandoVeicolo::Modifica:
        return ModificaVeicolo(rilievo.Stato, riga, campi);
    case ComandoVeicolo::Unisci:
        // Leaves the switch for the merge below it, so the function ends in a return whatever
        // value comando holds.
        break;
    }
    return UnisciVeicoli(rilievo.Stato, riga, campi);
}

void Riproporziona(const Rilievo& rilievo, size_t riga, CampiOperazioni& campi)
{
    Riproporziona(rilievo.Stato, riga, campi);
}

EsitoCarica CaricaVeicolo(const Rilievo& rilievo, std::string_view numero)
{
    return CaricaVeicolo(rilievo.Stato, numero);
}

EsitoCorrezioneVeicoli EliminaTuttiTranne(Rilievo& rilievo, std::string_view numero)
{
    return EliminaTuttiTranne(rilievo.Stato, numero);
}
