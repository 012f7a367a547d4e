#pragma once

class TCreaSfondo;
class TEliminaTuttiTranne;
class TNuovoVeicolo;
class TOperazioniEmergenza;
class TOperazioniVeicoli;

// The step screens the main menu opens, created once at start-up (see CreaSchermate). A
// screen not built yet is null; its launcher then only checks the picture it starts from.
struct Schermate {
    TCreaSfondo* CreaSfondo = nullptr;
    TOperazioniVeicoli* OperazioniVeicoli = nullptr;
    TNuovoVeicolo* NuovoVeicolo = nullptr;
    TOperazioniEmergenza* OperazioniEmergenza = nullptr;
    TEliminaTuttiTranne* EliminaTuttiTranne = nullptr;
};
