#pragma once

#include "rilievo/ConteggiRilievo.h"
#include "rilievo/Rilievo.h"

#include <filesystem>
#include <string>

// The workbook a client is handed: one .xlsx with a sheet per table (the survey's data, the
// counts per interval, the totals, the origin-destination matrix, the movements, the peak
// hour, the speeds per line, the headways and the vehicles of Veicoli.csv). Figures are
// stored as numbers, units stand in the headers, the header row is frozen. The tables are
// the counts files' own, so the workbook and the CSVs agree; a survey without counting
// lines has the counts' sheets with their headers only.
inline constexpr const char* FogliCartellaDiLavoro[] = {
    "Rilievo", "Conteggi", "Totali", "Matrice OD", "Movimenti", "Ora di punta", "Velocità sezioni", "Intertempi",
    "Veicoli",
};

// Refuses with an Errore naming the file when it cannot be written.
void ScriviCartellaDiLavoro(const std::filesystem::path& file, const Rilievo& rilievo, const EsitoConteggi& conteggi,
                            const TabellaVelocitaVeicoli& veicoli);

// A header of the counts files as the workbook shows it: "velocita_media_kmh" is
// "velocita media [km/h]".
std::string IntestazioneFoglio(const std::string& colonna);
