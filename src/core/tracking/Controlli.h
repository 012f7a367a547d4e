#pragma once

#include "tracking/Numerazione.h"
#include "tracking/Riquadri.h"
#include "tracking/StatoElaborazione.h"
#include "tracking/TipiControllo.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The points of a run where tracking may have gone wrong and a person should look: found by
// comparing the current vehicles before and after a forward step.

// The current vehicles as a step finds them, taken before it runs.
struct VeicoliPrima {
    int32_t UltimoNumero = 0;
    struct Veicolo {
        int32_t Numero = 0;
        double Npix = 0;
        RiquadroVeicolo Riquadro;
    };
    std::vector<Veicolo> Veicoli;  // numbered rows only
};
VeicoliPrima FotografaVeicoli(const StatoElaborazione& stato);

// Least margin in pixels within which a box counts as touching the picture's edge (half the box
// when that is more): a vehicle entering or leaving is cut by the edge and changes number or
// size there by nature.
inline constexpr int32_t MargineBordo = 2;

// Every check of the kinds ticked in attivi between the vehicles before a step and the state
// after it (frame f), in the order of TipoControllo and then of the tables. The error check
// reads stato.VeicoliPrecedenti as the step left them, with the criteria the step used.
std::vector<PuntoDaControllare> ControllaPasso(const VeicoliPrima& prima, const StatoElaborazione& dopo, int32_t f,
                                               double sogliaErrore, const CriteriConfronto& criteri, bool posizione,
                                               const ControlliAttivi& attivi = TuttiIControlli);

// Numbers carried by two or more current vehicles, one point per row after the first that
// carries it (the step refuses to go on from such a frame).
std::vector<PuntoDaControllare> NumeriDoppi(const StatoElaborazione& stato, int32_t f);

// "fotogramma,numero,evento" and one line per point, CR LF, UTF-8: what a spreadsheet opens.
std::string TestoControlliCsv(const std::vector<PuntoDaControllare>& punti);
