#pragma once

#include "results/Riepilogo.h"
#include "results/Simulazione.h"
#include "results/TabelleRisultati.h"
#include "results/Velocita.h"
#include "results/VelocitaVeicoli.h"
#include "rilievo/Rilievo.h"

#include <filesystem>
#include <optional>

#include <string>
#include <vector>

// The results screen's boxes, as texts; the operations read them when they need them.
struct ImpostazioniRisultati {
    CentriTesto Centri;                   // frame pixels; empty: centre not given
    std::string VelocitaControllo = "2";  // L, km/h
    std::string NumeroControllo = "40";   // N
};

// What the results screen holds for the whole run.
struct Risultati {
    TabellaRisultati TabellaTemporale;
    TabellaRisultati TabellaVeicolare;
    CentriReali Centri;
    DistribuzioneVelocita Distribuzione;
    TabellaRiepilogo Riepilogo;
    TabellaVelocitaVeicoli VelocitaVeicoli;
};

// The centres' conversion of the survey: its transform or rectified pixel size, and the
// height of the processed frames.
Georiferimento GeoriferimentoDi(const Rilievo& rilievo);

// One operation per command of the results screen; each returns the lines its list shows.

// "Risultati per istanti temp.": rebuilds TabellaTemporale from ListaVeicoli and the centres.
// A given centre that is not a whole number refuses before anything changes.
std::vector<std::string> RisultatiTemporali(Risultati& risultati, const Rilievo& rilievo,
                                            const ImpostazioniRisultati& impostazioni);
// "Risultati per veicolo": rebuilds TabellaVeicolare from TabellaTemporale.
std::vector<std::string> RisultatiVeicolari(Risultati& risultati);

struct EsitoVelocita {
    std::vector<std::string> testo;  // the distribution's list
    MatriceRGB grafico;              // the plain 2088 x 159 picture, stored without "Grafici con assi"
    MatriceRGB assi;                 // the chart with axes and text the screen shows
};
// "Curva delle velocità": rebuilds the distribution from TabellaVeicolare.
EsitoVelocita RisultatiVelocita(Risultati& risultati);

struct EsitoCorrezioneVelocita {
    int correzioni = 0;                 // "Errori risolti"
    std::vector<std::string> temporale; // the per-instant list without centre lines; empty when nothing changed
    std::vector<std::string> veicolare;
    EsitoVelocita velocita;
};
// "Correzione velocità": corrects Vel in both tables against the last distribution, then
// rebuilds TabellaVeicolare and the distribution. Bad settings refuse before anything changes.
EsitoCorrezioneVelocita CorrezioneVelocita(Risultati& risultati, const ImpostazioniRisultati& impostazioni);

// "Riepilogo dati dei veicoli": rebuilds TabellaRiepilogo from TabellaVeicolare.
std::vector<std::string> RiepilogoVeicoli(Risultati& risultati);

// Each vehicle's speed fitted over its whole views (judged against the survey's frame size
// and background), beside the first-to-last one.
TabellaVelocitaVeicoli VelocitaVeicoliDi(const Rilievo& rilievo);
// Rebuilds the per-vehicle speeds; returns the lines listed beside the summary.
std::vector<std::string> RisultatiVelocitaVeicoli(Risultati& risultati, const Rilievo& rilievo);
// "Curva delle velocità" counting each vehicle once, at its fitted speed. The per-step
// distribution the correction works on is rebuilt too, as the per-step curve does.
EsitoVelocita RisultatiVelocitaUnaPerVeicolo(Risultati& risultati, const Rilievo& rilievo);
// Writes Veicoli.csv (or any name) with the per-vehicle speeds.
void ScriviVelocitaVeicoli(const std::filesystem::path& file, const TabellaVelocitaVeicoli& veicoli);
inline constexpr const char* NomeFileVeicoli = "Veicoli.csv";

// Every text of the results at once, as the screen shows them after pressing its commands in
// order (the correction once, when asked for, before the summary).
struct TestiRisultati {
    std::vector<std::string> temporale, veicolare, distribuzione, riepilogo;
    MatriceRGB grafico;
    int correzioni = 0;  // 0 when not corrected
    TabellaVelocitaVeicoli veicoli;
};
// veicoli: the survey's table of vehicles when already made (by the counts), not made again.
TestiRisultati CalcolaRisultati(const Rilievo& rilievo, const ImpostazioniRisultati& impostazioni, bool correggi,
                                const TabellaVelocitaVeicoli* veicoli = nullptr);

// Frame n of the survey's playback: the frame file (rectified or not, by the survey's flag)
// with the observations of TabellaTemporale at its time, n x the processing interval. A
// frame file that cannot be read throws Errore.
FotogrammaSimulazione FotogrammaSimulazioneDi(const Rilievo& rilievo, const TabellaRisultati& temporale,
                                              long long n, bool riempi = true);

// The playback window's steps on the survey: the frame a step from the number shown goes to
// (PassoSimulazione), and the frame it opens on, from the processing screen's current frame.
std::optional<long long> PassoSimulazione(const Rilievo& rilievo, const std::string& numeroAttuale, int passo);
long long PrimoFotogrammaSimulazione(const Rilievo& rilievo);
