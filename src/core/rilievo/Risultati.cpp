/*
 * Turns a processed survey into the tables, lines of text and charts of the results screen. The
 * steps share one Risultati, where each rebuilds its own part from what an earlier one left: the
 * vehicle list gives the per-instant table, that gives the per-vehicle table, and that gives the
 * speed distribution and the summary. A step run out of order therefore works on stale or empty
 * tables. CalcolaRisultati runs the whole chain on a fresh Risultati, while the fitted vehicle
 * speeds come straight from the survey.
 */
#include "rilievo/Risultati.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/FileTesto.h"
#include "imaging/FileImmagine.h"
#include "results/VisteIntere.h"
#include "survey/SezioniRilievo.h"
#include "survey/NomiFotogrammi.h"


Georiferimento GeoriferimentoDi(const Rilievo& rilievo)
{
    // The values are matched by position, so their order must follow the fields of Georiferimento.
    return {rilievo.Coeff, rilievo.Stato.AltezzaFotogramma, rilievo.Generali.Raddrizzati, rilievo.Stato.ISOpixel};
}

std::vector<std::string> RisultatiTemporali(Risultati& risultati, const Rilievo& rilievo,
                                            const ImpostazioniRisultati& impostazioni)
{
    // Read before the first assignment, so that a refused centre leaves the previous tables in
    // place.
    const CentriReali centri = LeggiCentri(impostazioni.Centri, GeoriferimentoDi(rilievo));
    risultati.Centri = centri;
    risultati.TabellaTemporale = CostruisciTabellaTemporale(rilievo.Stato.ListaVeicoli, centri);
    std::vector<std::string> testo = TestoTabellaRisultati(risultati.TabellaTemporale);
    // The centre lines go only into the returned text, not into the stored table, so a list made
    // again from the table lacks them.
    for (std::string& riga : RigheCentri(centri))
        testo.push_back(std::move(riga));
    return testo;
}

std::vector<std::string> RisultatiVeicolari(Risultati& risultati)
{
    risultati.TabellaVeicolare = CostruisciTabellaVeicolare(risultati.TabellaTemporale);
    return TestoTabellaRisultati(risultati.TabellaVeicolare);
}

EsitoVelocita RisultatiVelocita(Risultati& risultati)
{
    risultati.Distribuzione = CostruisciDistribuzione(risultati.TabellaVeicolare);
    // The label tells what the chart counts: observations here, vehicles in
    // RisultatiVelocitaUnaPerVeicolo.
    return {TestoDistribuzione(risultati.Distribuzione), DisegnaGraficoVelocita(risultati.Distribuzione),
            GraficoVelocitaConAssi(risultati.Distribuzione, "osservazioni")};
}

EsitoCorrezioneVelocita CorrezioneVelocita(Risultati& risultati, const ImpostazioniRisultati& impostazioni)
{
    // The limits are read first because CorreggiVelocita changes the tables in place.
    const LimitiCorrezione limiti = LeggiLimitiCorrezione(impostazioni.VelocitaControllo, impostazioni.NumeroControllo);
    EsitoCorrezioneVelocita esito;
    // Works against the distribution left by the last RisultatiVelocita, which must have run on
    // these same tables.
    esito.correzioni =
        CorreggiVelocita(risultati.TabellaTemporale, risultati.TabellaVeicolare, risultati.Distribuzione, limiti);
    if (esito.correzioni > 0)
        esito.temporale = TestoTabellaRisultati(risultati.TabellaTemporale);
    // The order matters: the distribution is built from the per-vehicle table, which must first be
    // rebuilt from the corrected per-instant one.
    esito.veicolare = RisultatiVeicolari(risultati);
    esito.velocita = RisultatiVelocita(risultati);
    return esito;
}

std::vector<std::string> RiepilogoVeicoli(Risultati& risultati)
{
    risultati.Riepilogo = CostruisciRiepilogo(risultati.TabellaVeicolare);
    return TestoRiepilogo(risultati.Riepilogo);
}

TabellaVelocitaVeicoli VelocitaVeicoliDi(const Rilievo& rilievo)
{
    const StatoElaborazione& s = rilievo.Stato;
    // Both sizes come from the same place: a state of 1920 x 0 takes width and height from the
    // background, not 1920 with the background's height.
    const bool dimensioni = s.LarghezzaFotogramma > 0 && s.AltezzaFotogramma > 0;
    const AreaVisibile area(dimensioni ? s.LarghezzaFotogramma : s.Sfondo.larghezza(),
                            dimensioni ? s.AltezzaFotogramma : s.Sfondo.altezza(), s.Sfondo);
    const Ripresa ripresa = RipresaDi(GeoriferimentoDi(rilievo), area.larghezza(),
                                      rilievo.Impostazioni.Tracciamento == ValorePredittivo);
    return CostruisciVelocitaVeicoli(s.ListaVeicoli, VisteIntere(s.ListaVeicoli, area), ripresa);
}

std::vector<std::string> RisultatiVelocitaVeicoli(Risultati& risultati, const Rilievo& rilievo)
{
    risultati.VelocitaVeicoli = VelocitaVeicoliDi(rilievo);
    return TestoVelocitaVeicoli(risultati.VelocitaVeicoli);
}

EsitoVelocita RisultatiVelocitaUnaPerVeicolo(Risultati& risultati, const Rilievo& rilievo)
{
    // Computed into a local and stored only at the end, so that a failure on the way does not
    // replace the speeds already held.
    TabellaVelocitaVeicoli veicoli = VelocitaVeicoliDi(rilievo);
    const DistribuzioneVelocita unaPerVeicolo = CostruisciDistribuzioneVeicoli(veicoli);
    // Called only to refresh risultati.Distribuzione, which CorrezioneVelocita reads; its texts
    // and charts are dropped. The distribution counting each vehicle once is never stored there.
    RisultatiVelocita(risultati);
    risultati.VelocitaVeicoli = std::move(veicoli);
    return {TestoDistribuzione(unaPerVeicolo), DisegnaGraficoVelocita(unaPerVeicolo),
            GraficoVelocitaConAssi(unaPerVeicolo, "veicoli")};
}

void ScriviVelocitaVeicoli(const std::filesystem::path& file, const TabellaVelocitaVeicoli& veicoli)
{
    ScriviFileTesto(file, CsvVelocitaVeicoli(veicoli));
}

TestiRisultati CalcolaRisultati(const Rilievo& rilievo, const ImpostazioniRisultati& impostazioni, bool correggi,
                                const TabellaVelocitaVeicoli* veicoli)
{
    if (correggi)  // refuse bad settings before any work
        LeggiLimitiCorrezione(impostazioni.VelocitaControllo, impostazioni.NumeroControllo);
    Risultati r;
    TestiRisultati testi;
    testi.temporale = RisultatiTemporali(r, rilievo, impostazioni);
    testi.veicolare = RisultatiVeicolari(r);
    EsitoVelocita velocita = RisultatiVelocita(r);
    if (correggi) {
        EsitoCorrezioneVelocita corretto = CorrezioneVelocita(r, impostazioni);
        testi.correzioni = corretto.correzioni;
        // An empty list means that no speed was corrected, so the list made above stays, centre
        // lines included.
        if (!corretto.temporale.empty())
            testi.temporale = std::move(corretto.temporale);
        testi.veicolare = std::move(corretto.veicolare);
        velocita = std::move(corretto.velocita);
    }
    testi.distribuzione = std::move(velocita.testo);
    // The plain picture stays for a survey that never asked for the charts with axes.
    testi.grafico = rilievo.Impostazioni.GraficiConAssi ? std::move(velocita.assi) : std::move(velocita.grafico);
    testi.riepilogo = RiepilogoVeicoli(r);
    // A table passed in is copied and the caller keeps its own; the fit is run only without one.
    testi.veicoli = veicoli ? *veicoli : VelocitaVeicoliDi(rilievo);
    return testi;
}

FotogrammaSimulazione FotogrammaSimulazioneDi(const Rilievo& rilievo, const TabellaRisultati& temporale, long long n,
                                              bool riempi)
{
    // The same n picks the picture and the observations, which keeps the two on one instant.
    return DisegnaFotogrammaSimulazione(FotogrammiDelRilievo(rilievo).Carica(n), temporale, n,
                                        rilievo.Stato.Intervallo, riempi);
}
