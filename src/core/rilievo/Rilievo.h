#pragma once

#include "georef/Coefficienti.h"
#include "survey/DatiRilievo.h"
#include "tracking/StatoElaborazione.h"

// A whole open survey: its text, the texts of the screens' fields, the fit of the transform
// and the processing state. The use cases in this folder compose the subsystems on it.
struct Rilievo {
    TestoRilievo Testo;
    DatiGenerali Generali;
    PuntiArea AreaRitaglio;
    PuntiFissi Punti;
    PuntiArea AreaScansione;
    ImpostazioniElaborazione Impostazioni;
    Coefficienti Coeff{};
    StatoElaborazione Stato;
    ImpostazioniConteggio Conteggio;
};
