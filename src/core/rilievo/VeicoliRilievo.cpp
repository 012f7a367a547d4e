/*
 * Passes the survey's processing state to the vehicle listing and boxes, and writes the points to
 * check as CSV.
 */
#include "rilievo/VeicoliRilievo.h"

#include "base/FileTesto.h"
#include "tracking/ElencoVeicoli.h"

std::vector<std::string> ElencoVeicoli(const Rilievo& rilievo)
{
    return ElencoVeicoli(rilievo.Stato);
}

std::vector<RiquadroVeicolo> RiquadriVeicoli(const Rilievo& rilievo)
{
    return RiquadriVeicoli(rilievo.Stato);
}

std::string_view NomeDelControllo(const PuntoDaControllare& punto)
{
    // Returns a view, so the text belongs to NomeControllo and not to the caller.
    return NomeControllo(punto.Tipo);
}

void ScriviPuntiDaControllare(const std::filesystem::path& file, const std::vector<PuntoDaControllare>& punti)
{
    ScriviFileTesto(file, TestoControlliCsv(punti));
}
