#pragma once

#include "counts/Conteggi.h"

#include <cstddef>
#include <string>
#include <vector>

// What a junction survey hands on beside the counts: the movements per interval, the peak
// hour of each line and movement, and the speeds of each line per interval.

// A vehicle's movement is from the first line it crossed to the last (the same line when it
// crossed one only), counted in the interval of its first crossing: where it entered.
struct RigaMovimento {
    size_t Origine = 0, Destinazione = 0;
    double Inizio = 0, Fine = 0;  // s
    size_t Classe = 0;            // TutteLeClassi: all
    int Veicoli = 0;
    double Equivalenti = 0;       // passenger car units
};

// The movements that some vehicle made or the user named, by origin then destination line;
// for each, every interval as CostruisciConteggi makes them, each class then all together.
// Refuses as IntervalliConteggio does.
std::vector<RigaMovimento> CostruisciMovimenti(const std::vector<Attraversamento>& attraversamenti,
                                               const ParametriConteggio& parametri, double durata);

// The busiest run of consecutive intervals that make MinutiPunta (all of them in a shorter
// survey; the first such run on a tie): its volume, its flow per hour, its busiest interval
// and the peak hour factor, the volume over the intervals of the run times the busiest one.
enum class TipoPunta { Sezione, Movimento, Totale };
struct RigaPunta {
    TipoPunta Tipo = TipoPunta::Sezione;
    size_t Sezione = 0;                      // Tipo Sezione
    Verso Direzione = Verso::AB;             // Tipo Sezione
    size_t Origine = 0, Destinazione = 0;    // Tipo Movimento
    bool Equivalenti = false;                // passenger car units, else vehicles
    double Inizio = 0, Fine = 0;             // s
    double Volume = 0;
    double FlussoOrario = 0;                 // per hour
    double Massimo = 0;                      // the busiest interval's volume
    double Fattore = 0;                      // NaN without vehicles
};

// Per line and direction (from the counts), per movement and for all movements together (from
// the movements' rows of all classes), each in vehicles then in passenger car units.
std::vector<RigaPunta> CostruisciPunta(const std::vector<RigaConteggio>& conteggi,
                                       const std::vector<RigaMovimento>& movimenti, const ParametriConteggio& parametri);

// Speeds of the vehicles that crossed a line in one direction, from their fitted speeds: per
// interval, then over the whole survey. Percentiles are linear between ranks; the standard
// deviation is the sample's (0 for one vehicle); OltreLimite is the share of the vehicles
// faster than the limit, in percent. Without vehicles every figure is NaN; so is OltreLimite
// without a limit. Vehicles without a fitted speed (not a positive number) are left out.
struct RigaVelocitaSezione {
    size_t Sezione = 0;
    Verso Direzione = Verso::AB;
    double Inizio = 0, Fine = 0;  // s
    int Veicoli = 0;
    double V15 = 0, V50 = 0, V85 = 0, Media = 0, Deviazione = 0;  // km/h
    double OltreLimite = 0;       // %
};
std::vector<RigaVelocitaSezione> CostruisciVelocitaSezioni(const std::vector<Attraversamento>& attraversamenti,
                                                           const ParametriConteggio& parametri, double durata);

// The p-th fraction (0..1) of values, linear between ranks; NaN for none.
double Percentile(std::vector<double> valori, double p);

// "sezione", "movimento" or "tutti i movimenti", and the unit, as the tables write them.
const char* TestoTipoPunta(TipoPunta tipo);
const char* TestoUnitaPunta(bool equivalenti);
// The name of the row's line or movement; empty for all movements.
std::string NomePunta(const RigaPunta& riga, const ParametriConteggio& parametri);

// Movimenti.csv, OraDiPunta.csv, VelocitaSezioni.csv: as the other counts files; a figure that
// is NaN is an empty field.
std::string CsvMovimenti(const std::vector<RigaMovimento>& righe, const ParametriConteggio& parametri);
std::string CsvPunta(const std::vector<RigaPunta>& righe, const ParametriConteggio& parametri);
std::string CsvVelocitaSezioni(const std::vector<RigaVelocitaSezione>& righe, const ParametriConteggio& parametri);
