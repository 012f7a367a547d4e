#include "rilievo/Passi.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "imaging/FileImmagine.h"
#include "survey/Memorizza.h"
#include "survey/NomiFotogrammi.h"
#include "tracking/GruppiContatto.h"
#include "tracking/Numerazione.h"
#include "tracking/Rilevamento.h"

#include <utility>

namespace {

EsitoPasso Rifiutato(std::string_view messaggio)
{
    EsitoPasso esito;
    esito.Messaggio = messaggio;
    return esito;
}

EsitoPasso Riuscito(const StatoElaborazione& stato, int32_t fotogramma)
{
    EsitoPasso esito;
    esito.Eseguito = true;
    esito.Fotogramma = fotogramma;
    esito.Riquadri = RiquadriVeicoli(stato);
    return esito;
}

bool HaDimensione(const MatriceRGB& matrice, const StatoElaborazione& stato)
{
    return matrice.larghezza() == stato.LarghezzaFotogramma && matrice.altezza() == stato.AltezzaFotogramma;
}

// Detection works in place on the work matrices, sized to the background by the data
// initialisation: without it a frame would be differenced against buffers of another size.
void VerificaInizializzazione(const StatoElaborazione& stato)
{
    if (stato.Sfondo.vuota() || !HaDimensione(stato.Sfondo, stato) || !HaDimensione(stato.MatriceDifferenza, stato) ||
        !HaDimensione(stato.MatriceLavoro, stato))
        throw Errore(std::string(MessaggioDatiNonInizializzati));
}

// Decodes frame n into the spare buffer; the current frame stays untouched until the caller
// swaps them.
void CaricaFotogramma(const Rilievo& rilievo, int32_t n, MatriceRGB& destinazione)
{
    CaricaImmagine(FonteDelFotogramma(rilievo.Generali, n), destinazione);
}

}  // namespace

EsitoPasso PassoAvanti(Rilievo& rilievo, LetturaAnticipata* lettura)
{
    StatoElaborazione& stato = rilievo.Stato;
    ImpostazioniElaborazione& impostazioni = rilievo.Impostazioni;

    if (NumerazioneUguale(stato))
        return Rifiutato(MessaggioNumerazioneUguale);
    const int32_t n = LeggiIntero(impostazioni.NumeroAttuale);
    const int32_t numeroFotogrammi = LeggiIntero(rilievo.Generali.NumeroFotogrammi);
    if (n >= numeroFotogrammi)
        return Rifiutato(MessaggioFotogrammiFiniti);

    // Everything that can fail comes before the commit of the frame being left, so that a
    // failed step can be repeated without committing the same vehicles twice.
    ParametriRilevamento parametri;
    parametri.Soglia = LeggiIntero(impostazioni.Soglia);
    const double sogliaErrore = LeggiReale(impostazioni.SogliaErrore);
    parametri.LargMin = LeggiIntero(impostazioni.LargMin);
    parametri.AltezMin = LeggiIntero(impostazioni.AltezMin);
    parametri.Gruppi = impostazioni.Gruppi;
    if (parametri.Gruppi == Raggruppamento::Contatto)
        parametri.DistanzaUnione = LeggiDistanzaUnione(impostazioni.DistanzaUnione);
    const int32_t iniziale = LeggiIntero(impostazioni.FotogrammaIniziale);
    const int32_t f = n < iniziale ? iniziale : n + 1;
    VerificaInizializzazione(stato);
    if (lettura) {
        if (f < numeroFotogrammi)
            lettura->Anticipa(FonteDelFotogramma(rilievo.Generali, f + 1));
        lettura->Carica(FonteDelFotogramma(rilievo.Generali, f), stato.FotogrammaCaricato);
    } else {
        CaricaFotogramma(rilievo, f, stato.FotogrammaCaricato);
    }
    if (!HaDimensione(stato.FotogrammaCaricato, stato))
        throw Errore("Il fotogramma " + NomeFonte(FonteDelFotogramma(rilievo.Generali, f)) + " misura " +
                     TestoIntero(stato.FotogrammaCaricato.larghezza()) + " x " + TestoIntero(stato.FotogrammaCaricato.altezza()) + " pixel, lo sfondo " +
                     TestoIntero(stato.LarghezzaFotogramma) + " x " + TestoIntero(stato.AltezzaFotogramma));

    std::swap(stato.Fotogramma, stato.FotogrammaCaricato);
    RegistraFotogramma(stato, n);
    impostazioni.NumeroAttuale = TestoIntero(f);
    CalcolaMaschera(stato.Fotogramma, parametri.Soglia, stato);
    MisuraVeicoli(stato.Fotogramma, parametri, rilievo.Coeff, rilievo.Generali.Raddrizzati, stato);
    NumeraVeicoli(stato, f, sogliaErrore, impostazioni.Criteri, impostazioni.ePosizione);
    return Riuscito(stato, f);
}

EsitoPasso PassoIndietro(Rilievo& rilievo)
{
    StatoElaborazione& stato = rilievo.Stato;
    const int32_t n = LeggiIntero(rilievo.Impostazioni.NumeroAttuale);
    if (n <= 1)
        return Rifiutato(MessaggioFotogrammiFiniti);
    const int32_t m = n - 1;
    CaricaFotogramma(rilievo, m, stato.FotogrammaCaricato);

    std::swap(stato.Fotogramma, stato.FotogrammaCaricato);
    rilievo.Impostazioni.NumeroAttuale = TestoIntero(m);
    RipristinaFotogramma(stato, m);
    return Riuscito(stato, m);
}

std::string_view MemorizzaVeicoli(Rilievo& rilievo)
{
    MemorizzaVeicoli(rilievo.Testo, rilievo.Impostazioni, rilievo.Stato);
    return MessaggioDatiMemorizzati;
}
