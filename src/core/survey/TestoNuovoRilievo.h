#pragma once

#include "survey/DatiRilievo.h"

// The 63 lines of a new survey, with the general data's texts as typed.
TestoRilievo TestoNuovoRilievo(const DatiGenerali& dati);
