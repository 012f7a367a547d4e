#pragma once

class TCreaSfondo;
class TElaborazione;
class TFotoPrecedente;
class TRegolazioneSoglia;
class TVediFotogrammi;

// The step screens the main menu opens, created once at start-up (see CreaSchermate). A
// screen not built yet is null; its launcher then only checks the picture it starts from.
struct Schermate {
    TCreaSfondo* CreaSfondo = nullptr;
    TElaborazione* Elaborazione = nullptr;
    TFotoPrecedente* FotoPrecedente = nullptr;
    TVediFotogrammi* VediFotogrammi = nullptr;
    TRegolazioneSoglia* RegolazioneSoglia = nullptr;
};
