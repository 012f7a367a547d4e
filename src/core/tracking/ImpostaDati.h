#pragma once

#include "imaging/MatriceRGB.h"
#include "survey/DatiRilievo.h"
#include "tracking/StatoElaborazione.h"

#include <string_view>

inline constexpr std::string_view MsgInizializzazioneRiuscita = "Inizializzazione dati riuscita";

// The data initialisation of the processing state: the background and its size W x H, the
// pixel size (0 unless the frames are rectified) and the interval from their texts, both
// work matrices H x W filled with 255, ListaVeicoli cleared and UltimoNumero 0. The current
// and previous vehicles are left alone. A text that is not a number refuses with the state
// unchanged. Returns the message the user reads.
std::string_view ImpostaDati(const DatiGenerali& dati, const MatriceRGB& sfondo, StatoElaborazione& stato);
