#pragma once

#include "rilievo/Rilievo.h"
#include "tracking/Controlli.h"
#include "tracking/Riquadri.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// What the processing screen draws and lists of the survey's current vehicles, and the points
// to check a run found, as the file the screen and the command line write.

// The listing, its heading first, one line per current vehicle.
std::vector<std::string> ElencoVeicoli(const Rilievo& rilievo);
// The boxes of the current vehicles, for the drawing layer and the overlays.
std::vector<RiquadroVeicolo> RiquadriVeicoli(const Rilievo& rilievo);
// How the lists name a point's kind of event: "nuovo numero", ...
std::string_view NomeDelControllo(const PuntoDaControllare& punto);
// The points as CSV (TestoControlliCsv); a file that cannot be written throws Errore naming it.
void ScriviPuntiDaControllare(const std::filesystem::path& file, const std::vector<PuntoDaControllare>& punti);
