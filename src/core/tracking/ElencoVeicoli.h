#pragma once

#include "tracking/StatoElaborazione.h"

#include <string>
#include <vector>

// The header of the vehicle listing: 22 column names joined by TABs.
const std::string& IntestazioneElenco();

// The listing line of row i of the current frame: number, the ten pixel measures, the four
// real measures and the seven colour statistics, TAB-separated.
std::string RigaVeicolo(const StatoElaborazione& stato, size_t i);

// The listing as the processing screen shows it: the header, then one line per row whose
// number is above -1, in table order.
std::vector<std::string> ElencoVeicoli(const StatoElaborazione& stato);
