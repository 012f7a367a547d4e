/*
 * Adapts the vehicle corrections to an open survey: each function takes the conversion and
 * tracking state out of the Rilievo and calls the overload of the same name that works on those
 * parts.
 */
#include "rilievo/NuovoVeicolo.h"

#include <utility>

namespace {

ConversioneReale ConversioneDi(const Rilievo& rilievo)
{
    return {rilievo.Coeff, rilievo.Generali.Raddrizzati};
}

}  // namespace

CampiNuovoVeicolo NuovoVeicoloDaDuePunti(const Rilievo& rilievo, std::string x1, std::string y1, std::string x2,
                                         std::string y2)
{
    return NuovoVeicoloDaDuePunti(ConversioneDi(rilievo), rilievo.Stato, std::move(x1), std::move(y1), std::move(x2),
                                  std::move(y2));
}

EsitoCorrezioneVeicoli GiaPresente(Rilievo& rilievo, CampiNuovoVeicolo& campi)
{
    // The ConversioneReale argument selects the other overload, so this is no recursion.
    return GiaPresente(ConversioneDi(rilievo), rilievo.Stato, campi);
}

EsitoCorrezioneVeicoli NuovoVeicolo(Rilievo& rilievo, const CampiNuovoVeicolo& campi)
{
    return NuovoVeicolo(ConversioneDi(rilievo), rilievo.Stato, campi);
}
