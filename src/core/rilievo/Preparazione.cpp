/*
 * Runs each preparation step through the overload that takes the general data, then records its
 * outcome in the open survey. The recording lines come after the work, so an exception from a step
 * skips them all.
 */
#include "rilievo/Preparazione.h"

#include "survey/Memorizza.h"
#include "survey/NomiFotogrammi.h"
#include "tracking/PrimoPiano.h"

#include <filesystem>
#include <iterator>
#include <system_error>

MatriceRGB AnteprimaLuminosita(const Rilievo& rilievo, std::string_view luce)
{
    return AnteprimaLuminosita(rilievo.Generali, luce);
}

void TagliaTuttiFotogrammi(Rilievo& rilievo, std::string_view luce, const AvanzamentoPreparazione& avanzamento)
{
    // The new base name is kept apart until the run ends, because the run reads the frames under
    // the name still in rilievo.Generali. Afterwards the name goes to both the general data and
    // the text, which must agree.
    const std::string nuovoNome = TagliaTuttiFotogrammi(rilievo.Generali, rilievo.AreaRitaglio, luce, avanzamento);
    rilievo.Generali.NomeFotogrammi = nuovoNome;
    MemorizzaNomeBase(rilievo.Testo, nuovoNome);
    MemorizzaAreaRitaglio(rilievo.Testo, rilievo.AreaRitaglio);
}

void PulisciTuttiFotogrammi(Rilievo& rilievo, const MatriceRGB& pulitore, const AvanzamentoPreparazione& avanzamento)
{
    const std::string nuovoNome = PulisciTuttiFotogrammi(rilievo.Generali, pulitore, avanzamento);
    rilievo.Generali.NomeFotogrammi = nuovoNome;
    MemorizzaNomeBase(rilievo.Testo, nuovoNome);
}

MatriceRGB CreaFotogrammaSfondo(Rilievo& rilievo, std::string_view da, std::string_view a,
                                const AvanzamentoSfondo& avanzamento)
{
    MatriceRGB sfondo = CreaFotogrammaSfondo(rilievo.Generali, rilievo.Impostazioni.Sfondo, da, a,
                                             rilievo.Impostazioni.FotogrammiSfondo, avanzamento);
    // Only a method that tests each pixel against the noise it shows over the same range needs
    // it: the other surveys pay no second pass, and keep no spread that this background would
    // make stale.
    if (MetodoDelRilievo(rilievo).MisuraDispersione()) {
        // This runs before anything is recorded: if it throws, the text and the background flag
        // keep their earlier values. It takes the background just made and the same da and a.
        CreaDispersioneSfondo(rilievo.Generali, sfondo, da, a, rilievo.Impostazioni.FotogrammiSfondo, LivelliDispersione,
                              int(std::size(LivelliDispersione)), avanzamento);
    } else {
        std::error_code e;
        // The error_code overload does not throw, so a missing spread file, or one that cannot be
        // removed, does not stop the step.
        std::filesystem::remove(FileDispersioneSfondo(rilievo.Generali), e);
    }
    MemorizzaSfondo(rilievo.Testo);
    MemorizzaParametriAggiuntivi(rilievo.Testo, rilievo.Impostazioni);
    rilievo.Generali.FotogrammaSfondo = "si";
    return sfondo;
}
