/*
 * Parses the text settings of a processing run into numbers in one pass and copies over those
 * already typed, so a refused field throws before the caller gets a half-filled result.
 */
#include "tracking/ParametriElaborazione.h"

#include "base/TestoNumeri.h"
#include "tracking/GruppiContatto.h"

ParametriElaborazione LeggiParametriElaborazione(const ImpostazioniElaborazione& impostazioni,
                                                const DatiGenerali& generali)
{
    // In the order the steps have always read them, so the first bad field is the one named.
    ParametriElaborazione p;
    p.Attuale = LeggiInteroCampo(impostazioni.NumeroAttuale, CampoNumeroAttuale);
    p.NumeroFotogrammi = LeggiInteroCampo(generali.NumeroFotogrammi, CampoNumeroFotogrammi);
    p.Rilevamento.Soglia = LeggiInteroCampo(impostazioni.Soglia, CampoSoglia);
    p.SogliaErrore = LeggiRealeCampo(impostazioni.SogliaErrore, CampoSogliaErrore);
    p.Rilevamento.LargMin = LeggiInteroCampo(impostazioni.LargMin, CampoLargMin);
    p.Rilevamento.AltezMin = LeggiInteroCampo(impostazioni.AltezMin, CampoAltezMin);
    p.Rilevamento.Gruppi = impostazioni.Gruppi;
    // Under the other grouping the union distance text is never parsed: a bad text there cannot
    // stop the command, and DistanzaUnione keeps its default of 2.
    if (p.Rilevamento.Gruppi == Raggruppamento::Contatto)
        p.Rilevamento.DistanzaUnione = LeggiDistanzaUnione(impostazioni.DistanzaUnione);
    // Read after the detection fields, so a bad threshold is reported before a bad start frame.
    p.Iniziale = LeggiInteroCampo(impostazioni.FotogrammaIniziale, CampoFotogrammaIniziale);
    p.Criteri = impostazioni.Criteri;
    p.ePosizione = impostazioni.ePosizione;
    p.InseguimentoATerra = impostazioni.InseguimentoATerra;
    return p;
}
