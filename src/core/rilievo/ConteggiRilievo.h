#pragma once

#include "counts/Conteggi.h"
#include "rilievo/Rilievo.h"

#include <filesystem>
#include <string>
#include <vector>

// The counts of a survey on the given counting settings (the stored ones, or the command
// line's), with everything the screen and the files show.
struct EsitoConteggi {
    ParametriConteggio parametri;
    double durata = 0;  // s
    std::vector<Attraversamento> attraversamenti;
    std::vector<RigaConteggio> conteggi, totali;
    MatriceOD od;
    std::vector<RigaIntertempi> intertempi;
    std::vector<std::string> testo;
    MatriceRGB grafico;
};

// The survey's length: its frames times the processing interval, or the last observation's
// time when that is later or the frames are not known.
double DurataRilievo(const Rilievo& rilievo);

// Refuses bad settings with the Errore of LeggiParametriConteggio.
EsitoConteggi CalcolaConteggi(const Rilievo& rilievo, const ImpostazioniConteggio& impostazioni);

// Attraversamenti.csv, Conteggi.csv, OD.csv and Intertempi.csv in the folder.
inline constexpr const char* FileConteggi[] = {"Attraversamenti.csv", "Conteggi.csv", "OD.csv", "Intertempi.csv"};
void ScriviConteggi(const std::filesystem::path& cartella, const EsitoConteggi& esito);
