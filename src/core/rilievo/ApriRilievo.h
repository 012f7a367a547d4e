#pragma once

#include "rilievo/Rilievo.h"
#include "survey/LetturaRilievo.h"

#include <filesystem>
#include <string>
#include <vector>

inline constexpr const char* MessaggioDatiCaricati = "Dati caricati";
// After the reason a frame could not be read at the open.
inline constexpr const char* MessaggioSenzaFotogrammi =
    "Il rilievo è aperto con i suoi dati, veicoli e risultati; per elaborarlo servono i fotogrammi.";

struct EsitoApertura {
    // The fit of the fixed points, when the file has them: the lines of the report box,
    // whether "Scarti elevati" is to be shown first, and a fit that could not run (a point
    // that is not a number): the survey still opens, with the coefficients at 0.
    bool PuntiFissiLetti = false;
    std::vector<std::string> RapportoCoefficienti;
    bool ScartiElevati = false;
    std::string ErroreCoefficienti;
    // PARAMETRI was read: the processing screen shows the stored frame and its vehicles.
    bool ParametriLetti = false;
    // The one notice closing the open: with PARAMETRI it also says the data initialisation
    // ran, on a line of its own, so the operator meets one box instead of two.
    std::string Messaggio = MessaggioDatiCaricati;
    // Not empty when the stored frame or the survey's video could not be read: the survey
    // opens all the same (its data, vehicles and results need no frame), the frame stays
    // empty, and this notice says why; a step then refuses naming the frame it needs.
    std::string AvvisoFotogrammi;
    // The survey's video is no longer the one recorded when it was linked (ConfrontaVideo):
    // what changed; the survey opens, and its forward steps refuse until AccettaVideo.
    std::string AvvisoVideo;
};

// Reads a survey file and hands every section to its owner: general data, point lists,
// the fit of the transform, the background, the processing settings and frame, the data
// initialisation and the vehicle tables. Everything is read and every picture loaded
// before the survey changes, so a refused open leaves it as it was. Only the frames may be
// missing or unreadable (EsitoApertura::AvvisoFotogrammi); any other fault refuses.
EsitoApertura ApriRilievo(const std::filesystem::path& file, Rilievo& rilievo);

// Hands what was read to the survey's state: the crop, fixed-point and scan-area lists are
// emptied in any case (the open starts from empty lists; crop vertices that are all "0", as a
// new survey writes them, stay empty), then every section present is
// copied (the PARAMETRI AGGIUNTIVI settings also without PARAMETRI); ListaVeicoli is replaced when PARAMETRI was read, else the rows are appended.
// Not done here: the survey text and folder, loading pictures, fitting the transform and
// the rest of the data initialisation (a caller running it does so before this, since it
// empties ListaVeicoli and sets UltimoNumero to 0).
// A tracking method that no method of the table has is refused first, with the survey
// unchanged; what the survey's method kept is forgotten.
void ApplicaLettura(const LetturaRilievo& lettura, Rilievo& rilievo);
