#pragma once

#include "georef/Coefficienti.h"
#include "rilievo/PuntiDaControllare.h"
#include "rilievo/SorgentiRilievo.h"
#include "survey/DatiRilievo.h"
#include "tracking/MetodoTracciamento.h"
#include "tracking/StatoElaborazione.h"

#include <filesystem>
#include <string>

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
    // The method Impostazioni.Tracciamento names, with what it keeps between frames.
    MetodoScelto Metodo;
    std::filesystem::path File;  // the file the text was last read from or written to; empty: none
    ImpostazioniConteggio Conteggio;
    PuntiDaControllare Controlli;  // the review of the runs to the end
    // Set by the open when the survey's video is no longer the one it was linked to: while it
    // is not empty, the forward steps refuse with it (AccettaVideo clears it).
    std::string AvvisoVideo;
    SorgentiRilievo Sorgenti;  // its frames, kept open
};

// The survey's tracking method, made anew when the survey names another one.
inline MetodoTracciamento& MetodoDelRilievo(Rilievo& rilievo)
{
    return rilievo.Metodo.Per(rilievo.Impostazioni.Tracciamento);
}
