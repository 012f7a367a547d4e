/*
 * Saves the survey text and tells whether work would be lost, comparing the processing state with
 * the text and the text with its file.
 */
#include "rilievo/Salvataggio.h"

#include "base/Errore.h"
#include "survey/FileRilievo.h"
#include "survey/Memorizza.h"
#include "survey/SezioniRilievo.h"

#include <algorithm>

namespace {

// The vehicle tables stand last in the text, from LISTA VEICOLI to the end.
TestoRilievo TabelleVeicoliDi(const TestoRilievo& testo)
{
    // Without the heading find gives the end, so the result is empty and differs from any text
    // that has the tables.
    return {std::find(testo.begin(), testo.end(), IntestazioneListaVeicoli), testo.end()};
}

}  // namespace

void SalvaRilievo(Rilievo& rilievo, const std::filesystem::path& file)
{
    SalvaFileRilievo(rilievo.Testo, file);
    // Set after the write, so a save that throws keeps the old file.
    rilievo.File = file;
}

bool VeicoliNonMemorizzati(const Rilievo& rilievo)
{
    if (rilievo.Stato.ListaVeicoli.empty())
        return false;
    // Storing rewrites the text, so it is tried on a copy.
    TestoRilievo memorizzato = rilievo.Testo;
    MemorizzaVeicoli(memorizzato, rilievo.Impostazioni, rilievo.Stato);
    return TabelleVeicoliDi(memorizzato) != TabelleVeicoliDi(rilievo.Testo);
}

bool ModificheNonSalvate(const Rilievo& rilievo)
{
    if (VeicoliNonMemorizzati(rilievo))
        return true;
    if (rilievo.File.empty())
        return !rilievo.Testo.empty();
    try {
        return LeggiFileRilievo(rilievo.File) != rilievo.Testo;
    } catch (const Errore&) {
        return true;
    }
}
