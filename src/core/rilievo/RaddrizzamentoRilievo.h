#pragma once

#include "georef/Raddrizzamento.h"
#include "imaging/MatriceRGB.h"
#include "rilievo/Rilievo.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The two rectification commands on a survey.

struct EsitoProvaRaddrizzamento {
    GrigliaRaddrizzata Griglia;
    std::vector<std::string> Rapporto;  // lines to append to the georeferencing report box
    MatriceRGB Immagine;                // for the rectified-image viewer
};

// "ProvaRaddriz.": rectifies the frame shown (fotogramma) over the box of the first four fixed
// points, then writes the pixel size into the general data and DATI GENERALI. No file is written.
// A refusal (see CalcolaGrigliaRaddrizzata) changes nothing.
EsitoProvaRaddrizzamento ProvaRaddrizzamento(Rilievo& rilievo, std::string_view scala, const MatriceRGB& fotogramma);

struct OpzioniRaddrizzamento {
    bool Smoothing = false;  // "Applica Smoothing", applied first
    bool Forstner = false;   // "Applica Forstner"
};

// "Raddrizza tutti fotogrammi": every ".jpg" frame 1..N over the scan area, written as the ".png"
// of the same number; then the survey is marked rectified with the new pixel size. The grid and
// the frame size (that of frame 1) are checked before any file is written. A frame that cannot
// be read or differs in size stops the run with an Errore naming it: the ".png" frames already
// written stay and the survey is left as it was. avanzamento(n, N) follows every frame written.
void RaddrizzaTuttiFotogrammi(Rilievo& rilievo, std::string_view scala, const OpzioniRaddrizzamento& opzioni,
                              const std::function<void(int fatti, int totale)>& avanzamento = {});
