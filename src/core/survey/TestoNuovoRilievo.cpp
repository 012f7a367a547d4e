/*
 * Builds the text of a survey not yet processed as a flat list of lines in which each label comes
 * just before its value or values. The general data come first, then the two areas with zeroed
 * vertices, the background frame and the starting parameters; nothing but position ties a value to
 * its label.
 */
#include "survey/TestoNuovoRilievo.h"

#include "survey/FileRilievo.h"
#include "survey/SezioniRilievo.h"

#include <string>

namespace {

void AggiungiArea(TestoRilievo& testo, std::string_view intestazione)
{
    testo.emplace_back(intestazione);
    testo.emplace_back(EtichettaXPixel);
    // Adds OffArea::Vertici separate lines of "0", one for each vertex.
    testo.insert(testo.end(), OffArea::Vertici, "0");
    testo.emplace_back(EtichettaYPixel);
    testo.insert(testo.end(), OffArea::Vertici, "0");
}

}  // namespace

TestoRilievo TestoNuovoRilievo(const DatiGenerali& dati)
{
    TestoRilievo testo = {
        std::string(IntestazioneDatiGenerali),
        "elaboratore", dati.Elaboratore,
        "luogo", dati.Luogo,
        "data", dati.Data,
        "Numero Fotogrammi", dati.NumeroFotogrammi,
        "intervallo [sec]", dati.Intervallo,
        "Nome Fotogrammi", dati.NomeFotogrammi,
        "Raddrizzati", "no",
        "ISO pixel [mm]", "0",
    };
    AggiungiArea(testo, IntestazioneAreaRitaglio);
    AggiungiArea(testo, IntestazioneAreaScansione);
    testo.insert(testo.end(), {std::string(IntestazioneFotogrammaSfondo), "no"});
    testo.insert(testo.end(), {
        std::string(IntestazioneParametri),
        "Fotogramma", "1",
        "inizio", "1",
        "Soglia", "180",
        "Altezza minima", "5",
        "Larghezza minima", "5",
        "Soglia Errore", "5",
        "Errori",
        "1", "0", "0", "0", "0", "1", "0", "0",  // eLunghezza .. eDevSuMedia
    });
    // With four vertices an area takes 11 lines, so the total is 17 + 2 x 11 + 2 + 22 = 63.
    return testo;
}
