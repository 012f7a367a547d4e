#pragma once

#include "survey/Rilievo.h"

// The stores by which each step writes its own section of the survey text. A store whose
// section is missing writes nothing.

// PARAMETRI offsets 2, 4, 6, 8, 10, 12 and 14..21 in place, then the four vehicle sections
// as the new tail from the "*****LISTA VEICOLI*****" line on.
void MemorizzaVeicoli(TestoRilievo& testo, const ImpostazioniElaborazione& impostazioni,
                      const StatoElaborazione& stato);
