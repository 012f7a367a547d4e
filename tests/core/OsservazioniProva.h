#pragma once

#include "results/TabelleRisultati.h"
#include "tracking/StatoElaborazione.h"

// Small ListaVeicoli and result rows for the results tests.

inline RigaLista Osservazione(double numero, double tempo, double X, double Y)
{
    RigaLista r{};
    r[ColListaVeicoli::Numero] = numero;
    r[ColListaVeicoli::Tempo] = tempo;
    r[ColListaVeicoli::Xr] = X;
    r[ColListaVeicoli::Yr] = Y;
    return r;
}

// A TabellaVeicolare row with only its number and step speed.
inline RigaRisultati RigaVelocita(double numero, double velocita)
{
    RigaRisultati r{};
    r[ColRisultati::n] = numero;
    r[ColRisultati::Vel] = velocita;
    return r;
}
