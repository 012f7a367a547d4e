/*
 * Lets the playback step through a whole survey by handing the overloads just the fields they
 * need.
 */
#include "rilievo/Risultati.h"

std::optional<long long> PassoSimulazione(const Rilievo& rilievo, const std::string& numeroAttuale, int passo)
{
    return PassoSimulazione(numeroAttuale, rilievo.Generali, passo);
}

long long PrimoFotogrammaSimulazione(const Rilievo& rilievo)
{
    return PrimoFotogrammaSimulazione(rilievo.Impostazioni.NumeroAttuale);
}
