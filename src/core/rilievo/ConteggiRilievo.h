#pragma once

#include "counts/Conteggi.h"
#include "counts/Movimenti.h"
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
    std::vector<RigaMovimento> movimenti;            // per interval and class
    std::vector<RigaPunta> punta;                    // the peak hour of lines and movements
    std::vector<RigaVelocitaSezione> velocitaSezioni;
    std::vector<std::string> testo;  // the chart is drawn where it is shown, as wide as there is room
    TabellaVelocitaVeicoli veicoli;  // what the crossings took speeds and lengths from
};

// The survey's length: its frames times the processing interval, or the last observation's
// time when that is later or the frames are not known. A negative interval refuses.
double DurataRilievo(const Rilievo& rilievo);

// Refuses bad settings with the Errore of LeggiParametriConteggio.
EsitoConteggi CalcolaConteggi(const Rilievo& rilievo, const ImpostazioniConteggio& impostazioni);

// The counts screen's steps.

// "S1", "S2", ...: the first such name no section has.
std::string NomeNuovaSezione(const ImpostazioniConteggio& impostazioni);
// The line clicked from (x1, y1) to (x2, y2), frame pixels; an empty name takes NomeNuovaSezione.
void AggiungiSezione(ImpostazioniConteggio& impostazioni, std::string nome, int x1, int y1, int x2, int y2);

// The classes as one text, "leggero 7,5; pesante": name and largest length in m, the last
// class without a bound. LeggiTestoClassi reads such a text back (a name may hold spaces:
// the bound is its last word when that is a number); it refuses an empty text.
std::string TestoClassi(const std::vector<ClasseLunghezza>& classi);
std::vector<ClasseLunghezza> LeggiTestoClassi(const std::string& testo);

// The classes' passenger car units as one text, "1; 2", in the order of the classes; empty
// when no class stores them. LeggiTestoEquivalenti puts such a text into the classes: item by
// item, an empty or missing item leaving the class its usual units (EquivalentiPredefiniti);
// it refuses more items than classes.
std::string TestoEquivalenti(const std::vector<ClasseLunghezza>& classi);
void LeggiTestoEquivalenti(const std::string& testo, std::vector<ClasseLunghezza>& classi);

// The movements' names as one text, a line each, "Nord > Est: da Nord a Est".
// LeggiTestoMovimenti reads such a text back (lines or items separated by ";"), refusing an
// item without its ">" or its ":".
std::string TestoMovimenti(const std::vector<NomeMovimento>& movimenti);
std::vector<NomeMovimento> LeggiTestoMovimenti(const std::string& testo);

// The ready sets of classes the counts screen offers; the first is a new survey's.
struct SchemaClassi {
    std::string Nome;
    std::vector<ClasseLunghezza> Classi;
};
const std::vector<SchemaClassi>& SchemiClassi();
// The scheme whose classes these are, names and bounds alike; empty for classes of one's own.
std::string SchemaDelleClassi(const std::vector<ClasseLunghezza>& classi);

// A counting line to draw: its name and its ends, for the lines whose ends are numbers.
struct SegnoSezione {
    std::string nome;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
std::vector<SegnoSezione> SegniSezioni(const ImpostazioniConteggio& impostazioni);

// "Conta": the counts on the given settings; once they are computed (bad settings refuse
// before anything changes) the settings become the survey's and are written to its text.
EsitoConteggi ContaEMemorizza(Rilievo& rilievo, const ImpostazioniConteggio& impostazioni);

// Frame 1 of the processed sequence, on which the lines are drawn.
MatriceRGB FotogrammaConteggi(const Rilievo& rilievo);

// Attraversamenti.csv, Conteggi.csv, Totali.csv (the totals, as Conteggi.csv), OD.csv,
// Intertempi.csv, Movimenti.csv, OraDiPunta.csv and VelocitaSezioni.csv in the folder.
inline constexpr const char* FileConteggi[] = {"Attraversamenti.csv", "Conteggi.csv",    "Totali.csv",
                                               "OD.csv",              "Intertempi.csv",  "Movimenti.csv",
                                               "OraDiPunta.csv",      "VelocitaSezioni.csv"};
void ScriviConteggi(const std::filesystem::path& cartella, const EsitoConteggi& esito);
