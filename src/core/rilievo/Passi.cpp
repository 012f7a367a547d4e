#include "rilievo/Passi.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "imaging/FileImmagine.h"
#include "survey/Memorizza.h"
#include "survey/NomiFotogrammi.h"
#include "tracking/Numerazione.h"

#include <string>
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
    FotogrammiDelRilievo(rilievo).Carica(n, destinazione);
}

// The refusals of a step from frame n of numeroFotogrammi, in the order a step meets them.
std::string RifiutoDelPasso(const Rilievo& rilievo, int32_t n, int32_t numeroFotogrammi)
{
    if (!rilievo.AvvisoVideo.empty())
        return rilievo.AvvisoVideo;
    if (NumerazioneUguale(rilievo.Stato))
        return std::string(MessaggioNumerazioneUguale);
    if (n >= numeroFotogrammi)
        return std::string(MessaggioFotogrammiFiniti);
    return {};
}

}  // namespace

std::string RifiutoDelPasso(const Rilievo& rilievo)
{
    // The refusals that need no frame number come before the numbers are read (frame 0 of 1
    // is never over).
    if (std::string rifiuto = RifiutoDelPasso(rilievo, 0, 1); !rifiuto.empty())
        return rifiuto;
    return RifiutoDelPasso(rilievo, LeggiInteroCampo(rilievo.Impostazioni.NumeroAttuale, CampoNumeroAttuale),
                           LeggiInteroCampo(rilievo.Generali.NumeroFotogrammi, CampoNumeroFotogrammi));
}

EsitoPasso PassoAvanti(Rilievo& rilievo, LetturaAnticipata* lettura)
{
    if (std::string rifiuto = RifiutoDelPasso(rilievo); !rifiuto.empty())
        return Rifiutato(rifiuto);
    ParametriElaborazione parametri = LeggiParametriElaborazione(rilievo.Impostazioni, rilievo.Generali);
    return PassoAvanti(rilievo, parametri, lettura);
}

EsitoPasso PassoAvanti(Rilievo& rilievo, ParametriElaborazione& parametri, LetturaAnticipata* lettura)
{
    StatoElaborazione& stato = rilievo.Stato;
    const int32_t n = parametri.Attuale;
    const int32_t numeroFotogrammi = parametri.NumeroFotogrammi;
    if (std::string rifiuto = RifiutoDelPasso(rilievo, n, numeroFotogrammi); !rifiuto.empty())
        return Rifiutato(rifiuto);

    // Everything that can fail comes before the commit of the frame being left, so that a
    // failed step can be repeated without committing the same vehicles twice.
    MetodoTracciamento& metodo = MetodoDelRilievo(rilievo);
    const int32_t f = n < parametri.Iniziale ? parametri.Iniziale : n + 1;
    VerificaInizializzazione(stato);
    if (lettura) {
        lettura->Anticipa(FotogrammiDelRilievo(rilievo), f + 1, numeroFotogrammi);
        lettura->Carica(FotogrammiDelRilievo(rilievo), f, stato.FotogrammaCaricato);
    } else {
        CaricaFotogramma(rilievo, f, stato.FotogrammaCaricato);
    }
    if (!HaDimensione(stato.FotogrammaCaricato, stato))
        throw Errore("Il fotogramma " + NomeFonte(FonteDelFotogramma(rilievo.Generali, f)) + " misura " +
                     TestoIntero(stato.FotogrammaCaricato.larghezza()) + " x " + TestoIntero(stato.FotogrammaCaricato.altezza()) + " pixel, lo sfondo " +
                     TestoIntero(stato.LarghezzaFotogramma) + " x " + TestoIntero(stato.AltezzaFotogramma));

    std::swap(stato.Fotogramma, stato.FotogrammaCaricato);
    parametri.Attuale = f;
    // The survey's record of the frame reached, which the screen shows and the store writes.
    rilievo.Impostazioni.NumeroAttuale = TestoIntero(f);
    ContestoMetodo contesto{stato, rilievo.Generali, rilievo.Coeff, parametri};
    std::string avviso = metodo.Avanti(contesto, n, f);
    EsitoPasso esito = Riuscito(stato, f);
    esito.Messaggio = std::move(avviso);
    return esito;
}

EsitoPasso PassoIndietro(Rilievo& rilievo)
{
    StatoElaborazione& stato = rilievo.Stato;
    const int32_t n = LeggiInteroCampo(rilievo.Impostazioni.NumeroAttuale, CampoNumeroAttuale);
    if (n <= 1)
        return Rifiutato(MessaggioFotogrammiFiniti);
    const int32_t m = n - 1;
    MetodoTracciamento& metodo = MetodoDelRilievo(rilievo);
    CaricaFotogramma(rilievo, m, stato.FotogrammaCaricato);
    MatriceRGB caricato = metodo.PrimaDiIndietro(stato, n, [&rilievo](int32_t k, MatriceRGB& destinazione) {
        CaricaFotogramma(rilievo, k, destinazione);
    });

    std::swap(stato.Fotogramma, stato.FotogrammaCaricato);
    rilievo.Impostazioni.NumeroAttuale = TestoIntero(m);
    metodo.Indietro(stato, n, std::move(caricato));
    // The frames after m are to be processed again: what their steps found is no longer there.
    rilievo.Controlli.Ritaglia(m, stato.UltimoNumero);
    return Riuscito(stato, m);
}

std::string_view MemorizzaVeicoli(Rilievo& rilievo)
{
    MemorizzaVeicoli(rilievo.Testo, rilievo.Impostazioni, rilievo.Stato);
    MemorizzaControlli(rilievo.Testo, rilievo.Controlli);
    return MessaggioDatiMemorizzati;
}
