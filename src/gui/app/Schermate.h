#pragma once

class TCreaSfondo;
class TRisultati;
class TSimulazione;

// The step screens the main menu opens, created once at start-up (see CreaSchermate). A
// screen not built yet is null; its launcher then only checks the picture it starts from.
struct Schermate {
    TCreaSfondo* CreaSfondo = nullptr;
    TRisultati* Risultati = nullptr;
    TSimulazione* Simulazione = nullptr;
};
