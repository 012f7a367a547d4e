/*
 * Turns the current frame's vehicle tables into TAB-separated text. ElencoVeicoli puts the header
 * first and picks the numbered rows, and RigaVeicolo formats each by reading the same index in
 * both tables.
 */
#include "tracking/ElencoVeicoli.h"

#include "base/TestoNumeri.h"

#include <cassert>

const std::string& IntestazioneElenco()
{
    static const std::string intestazione =
        "Num\tXb\tYb\tlung\talt\tRM\tRm\tVM\tVm\tBM\tBm\tXr\tYr\tlung\talt\tgR\tgV\tgB\tNpix\tvarR\tvarV\tvarB";
    return intestazione;
}

std::string RigaVeicolo(const StatoElaborazione& stato, size_t i)
{
    assert(i < stato.VeicoliTrovati.size() && i < stato.VeicoliMisure.size());
    using M = ColVeicoliMisure;
    const RigaTrovati& t = stato.VeicoliTrovati[i];
    const RigaMisure& m = stato.VeicoliMisure[i];
    std::string riga = TestoReale(m[M::Num]);
    for (int32_t v : t)
        riga += '\t' + TestoIntero(v);
    // Num is left out because it already opens the line. The 1 + 10 + 11 fields match the header's
    // 22 names, so any change of order must be made in both places.
    for (int c : {M::Xr, M::Yr, M::Lung, M::Alt, M::gR, M::gV, M::gB, M::Npix, M::varR, M::varV, M::varB})
        riga += '\t' + TestoReale(m[c]);
    return riga;
}

std::vector<std::string> ElencoVeicoli(const StatoElaborazione& stato)
{
    std::vector<std::string> righe{IntestazioneElenco()};
    for (size_t i = 0; i < stato.VeicoliMisure.size(); ++i)
        if (stato.VeicoliMisure[i][ColVeicoliMisure::Num] > -1)
            righe.push_back(RigaVeicolo(stato, i));
    return righe;
}
