#pragma once

#include "imaging/MatriceRGB.h"
#include "results/Grafici.h"
#include "results/VelocitaVeicoli.h"
#include "survey/DatiRilievo.h"
#include "survey/TabelleVeicoli.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

// Traffic counts on counting lines drawn over the processed frames: which vehicle crossed
// which line, when, in which direction, at what speed and of which class; the counts per
// interval, the totals, the origin-destination matrix and the headways.

// A counting line in frame pixels (row from the top). A is the side on the left of the line
// as drawn, from (x1, y1) towards (x2, y2), as seen on the screen.
struct LineaConteggio {
    std::string Nome;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
struct ClasseConteggio {
    std::string Nome;
    double LunghezzaMassima = 0;  // m; infinity for the last class without a bound
    double Equivalenti = 1;       // passenger car units per vehicle
};
// A movement the user named: from the first line crossed to the last, indices into Linee.
struct MovimentoConteggio {
    size_t Origine = 0, Destinazione = 0;
    std::string Nome;
};
struct ParametriConteggio {
    std::vector<LineaConteggio> Linee;
    std::vector<ClasseConteggio> Classi;
    int IntervalloMinuti = 15;
    std::vector<MovimentoConteggio> Movimenti;
    int MinutiPunta = 60;  // a whole number of intervals
    double LimiteVelocita = 0;  // km/h; 0: none
};

// The passenger car units of a class stored without them, by its name: 1 for a light vehicle
// or a car, 2 for a heavy one (the heavy vehicle equivalent of the Highway Capacity Manual at
// signalised junctions, HCM 2000 chapter 16: E_T = 2,0), 0,5 for a motorcycle (the round
// value of European practice; TRL RR67 measured 0,4 at signals), 2,3 for an articulated
// lorry (TRL RR67's heavy goods vehicle with three axles or more); 1 for any other name.
double EquivalentiPredefiniti(const std::string& nomeClasse);

// Reads the stored texts. Refuses with an Errore: a coordinate or bound that is not a number,
// a line whose two ends coincide, two lines of the same name, an interval other than 1, 5, 15
// or 60 minutes, no class, a class without a name, bounds not growing class after class,
// passenger car units that are not a positive number, a named movement from or to a line that
// is not there or named twice, a peak period that is not a whole number of intervals up to a
// day, a speed limit that is not a positive number.
ParametriConteggio LeggiParametriConteggio(const ImpostazioniConteggio& impostazioni);
// The name of the movement from line o to line d: the user's, else "O→D".
std::string NomeDelMovimento(const ParametriConteggio& parametri, size_t o, size_t d);

enum class Verso { AB, BA };
// "A→B" and "B→A", as the tables write them.
const char* TestoVerso(Verso verso);

struct Attraversamento {
    size_t Sezione = 0;     // index into Linee
    double Numero = 0;      // vehicle number
    double T = 0;           // s, interpolated between the two observations around the line
    Verso Direzione = Verso::AB;
    double Velocita = 0;    // km/h, the vehicle's fitted speed
    double Lunghezza = 0;   // m, the vehicle's length along its travel (Veicoli.csv)
    size_t Classe = 0;      // index into Classi
};

// The crossings of every vehicle of lista (whole numbers from 1), ordered by time, then line,
// then number. A vehicle crosses when the segment between two consecutive box centres of its
// track (rows in time order) passes the line within its two ends. Rows whose centre lies on
// the line are skipped: the crossing is where the track leaves one side for the other, at the
// first row on the line if there is one. Going back and forth counts the net crossings only,
// at the last crossing of the net direction. Speed and length come from veicoli (by number).
std::vector<Attraversamento> TrovaAttraversamenti(const std::vector<RigaLista>& lista,
                                                   const TabellaVelocitaVeicoli& veicoli,
                                                   const ParametriConteggio& parametri);

// One row of the counts: a line, a direction, an interval and a class (TutteLeClassi: all).
inline constexpr size_t TutteLeClassi = static_cast<size_t>(-1);
struct RigaConteggio {
    size_t Sezione = 0;
    Verso Direzione = Verso::AB;
    double Inizio = 0, Fine = 0;  // s
    size_t Classe = 0;
    int Veicoli = 0;
    double Flusso = 0;          // vehicles per hour over the interval
    double VelocitaMedia = 0;   // km/h; 0 without vehicles
    double V85 = 0;             // km/h, 85th percentile (linear between ranks); 0 without vehicles
};

// A line, a direction and an interval make one bar of the chart and one row per class of the
// counts: beyond this many bars (a line counted in 1-minute intervals for 3.5 days, in
// 15-minute ones for 52 days) the survey's length is a typing slip, not a survey.
inline constexpr long long BarreConteggioMassime = 10000;

// The number of intervals of the counts for a survey of durata s. Refuses with an Errore
// naming the length and what to change: a length that is negative or not a finite number,
// or one that would make more than BarreConteggioMassime bars over the lines.
size_t IntervalliConteggio(const ParametriConteggio& parametri, double durata);

// Every line x direction x interval x class, in that order, rows of 0 included. The intervals
// are IntervalloMinuti long from time 0, the last one ending at durata; a survey shorter than
// one interval is one interval from 0 to durata. Refuses as IntervalliConteggio does.
std::vector<RigaConteggio> CostruisciConteggi(const std::vector<Attraversamento>& attraversamenti,
                                              const ParametriConteggio& parametri, double durata);
// Per line and direction over the whole survey: each class, then all classes together.
// Refuses a length that is negative or not a finite number.
std::vector<RigaConteggio> CostruisciTotali(const std::vector<Attraversamento>& attraversamenti,
                                            const ParametriConteggio& parametri, double durata);

// Vehicles by their first line crossed (row) and last line crossed (column).
using MatriceOD = std::vector<std::vector<int>>;
MatriceOD CostruisciOD(const std::vector<Attraversamento>& attraversamenti, size_t linee);

// The gaps between successive crossings of a line in one direction.
inline constexpr std::array<double, 8> LimitiIntertempi = {0, 1, 2, 3, 5, 10, 30, 60};  // s, lower bounds
struct RigaIntertempi {
    size_t Sezione = 0;
    Verso Direzione = Verso::AB;
    int Numero = 0;      // gaps
    double Medio = 0;    // s; 0 without gaps
    std::array<int, LimitiIntertempi.size()> Distribuzione{};  // gaps from each bound to the next
};
std::vector<RigaIntertempi> CostruisciIntertempi(const std::vector<Attraversamento>& attraversamenti, size_t linee);

// A number with four decimals and a point; a text quoted when it holds a comma, a quote or a
// line end; a class's name, "tutte" for TutteLeClassi: the fields of the files below.
std::string NumeroCsvConteggi(double valore);
std::string TestoCsvConteggi(const std::string& testo);
std::string NomeClasseConteggio(const ParametriConteggio& parametri, size_t classe);

// The files: UTF-8, comma-separated, point decimals, one header line, CR LF line ends.
std::string CsvAttraversamenti(const std::vector<Attraversamento>& attraversamenti, const ParametriConteggio& parametri);
std::string CsvConteggi(const std::vector<RigaConteggio>& righe, const ParametriConteggio& parametri);
std::string CsvOD(const MatriceOD& od, const ParametriConteggio& parametri);
std::string CsvIntertempi(const std::vector<RigaIntertempi>& righe, const ParametriConteggio& parametri);

// The list the results screen shows: counts, totals, the OD matrix and the headways, TAB-separated.
std::vector<std::string> TestoConteggi(const std::vector<RigaConteggio>& conteggi, const std::vector<RigaConteggio>& totali,
                                       const MatriceOD& od, const std::vector<RigaIntertempi>& intertempi,
                                       const ParametriConteggio& parametri);

// The counts chart: a panel per line and direction (in the order of the lines, A→B first),
// the vehicles of each interval in a bar stacked by class, on one count axis for every panel
// ("veicoli per intervallo"), the intervals' starts as hh:mm from the survey's start, a
// legend of the classes. Without lines it is one empty panel with its axes.
struct ScalaConteggi {
    size_t intervalli = 0;
    double massimo = 0, passo = 0;  // the count axis
};
ScalaConteggi ScalaGraficoConteggi(const std::vector<RigaConteggio>& conteggi);
std::vector<VoceLegenda> LegendaConteggi(const ParametriConteggio& parametri);
// "hh:mm" of a time in s from the survey's start; hours go on past 24.
std::string TestoOra(double secondi);
// One panel inside area.
void DisegnaPannelloConteggi(cairo_t* cr, const Riquadro& area, const std::vector<RigaConteggio>& conteggi,
                             const ParametriConteggio& parametri, size_t sezione, Verso verso, double corpo);
// The panels one above the other, AltezzaPannelloConteggi each, at least larghezza (and
// LarghezzaMinimaGraficoConteggi) wide and wider when the intervals need room.
inline constexpr int AltezzaPannelloConteggi = 300;
inline constexpr int LarghezzaMinimaGraficoConteggi = 900;
MatriceRGB DisegnaGraficoConteggi(const std::vector<RigaConteggio>& conteggi, const ParametriConteggio& parametri,
                                  int larghezza = LarghezzaMinimaGraficoConteggi);
