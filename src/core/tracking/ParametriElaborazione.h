#pragma once

#include "survey/DatiRilievo.h"
#include "tracking/Numerazione.h"
#include "tracking/Rilevamento.h"

#include <cstdint>

// The processing settings as the steps take them: the texts of ImpostazioniElaborazione read
// once, where a command starts, so that a run of steps parses nothing per frame.
struct ParametriElaborazione {
    int32_t Attuale = 0;   // the current frame
    int32_t Iniziale = 1;  // the start frame
    int32_t NumeroFotogrammi = 0;  // of the survey (DATI GENERALI)
    ParametriRilevamento Rilevamento;
    double SogliaErrore = 5;
    CriteriConfronto Criteri{};
    bool ePosizione = false;
    bool InseguimentoATerra = false;
};

// Every text of impostazioni, each refused with an Errore naming its field; the union distance
// only under the grouping by contact, where it is read.
ParametriElaborazione LeggiParametriElaborazione(const ImpostazioniElaborazione& impostazioni,
                                                const DatiGenerali& generali);
