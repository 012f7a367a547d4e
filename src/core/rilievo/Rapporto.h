#pragma once

#include "rilievo/Rilievo.h"

#include <filesystem>

// The survey's report as a PDF of A4 pages: the general data and frame 1 with the counting
// lines drawn; the counts per interval, a chart stacked by class for each line and direction;
// the totals, the origin-destination matrix, the movements per interval, the peak hour of
// lines and movements, the headways and the speeds per line; the vehicles' fitted speeds
// with V85 marked. The charts are the ones the screens and the PNGs show. The counts take the
// settings given (the survey's, or the command line's); without lines their pages say so.
// Refuses with an Errore: bad counting settings, a file that cannot be written. Returns the
// number of pages.
int ScriviRapporto(const std::filesystem::path& file, const Rilievo& rilievo, const ImpostazioniConteggio& conteggio);

// The sections' titles, in the order the pages hold them.
inline constexpr const char* TitoliRapporto[] = {
    "Dati generali", "Sezioni di conteggio", "Conteggi per intervallo", "Totali", "Matrice origine-destinazione",
    "Movimenti per intervallo", "Ora di punta", "Intertempi", "Velocità per sezione", "Distribuzione delle velocità"};
