#include "rilievo/ElaboraRilievo.h"

#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "imaging/FileImmagine.h"
#include "imaging/LetturaAnticipata.h"
#include "rilievo/ComandiElaborazione.h"
#include "rilievo/Passi.h"
#include "rilievo/Preparazione.h"
#include "survey/NomiFotogrammi.h"
#include "tracking/ImpostaDati.h"

#include <utility>
#include <vector>

void RicostruisciSfondo(Rilievo& rilievo, const std::string& da, const std::string& a, bool geometriaCambiata,
                        const AvanzamentoSfondo& avanzamento)
{
    DatiGenerali& dati = rilievo.Generali;
    StatoElaborazione& stato = rilievo.Stato;
    stato.Sfondo = CreaFotogrammaSfondo(rilievo, da, a, avanzamento);
    std::vector<RigaLista> lista = std::move(stato.ListaVeicoli);
    const int32_t ultimo = stato.UltimoNumero;
    ImpostaDati(dati, stato.Sfondo, stato);
    if (geometriaCambiata) {
        stato.VeicoliTrovati.clear();
        stato.VeicoliMisure.clear();
        stato.VeicoliPrecedenti.clear();
    } else {
        stato.ListaVeicoli = std::move(lista);
        stato.UltimoNumero = ultimo;
    }
    CaricaImmagine(FileFotogramma(dati, LeggiIntero(rilievo.Impostazioni.NumeroAttuale)), stato.Fotogramma);
    CaricaDispersione(rilievo);
}

int32_t ElaboraFinoA(Rilievo& rilievo, int32_t fine, const std::function<void(int32_t fotogramma)>& avanzamento)
{
    int32_t passi = 0;
    LetturaAnticipata lettura;
    while (LeggiIntero(rilievo.Impostazioni.NumeroAttuale) < fine) {
        const EsitoPasso passo = PassoAvanti(rilievo, &lettura);
        if (!passo.Eseguito)
            throw Errore(passo.Messaggio);
        ++passi;
        if (avanzamento)
            avanzamento(passo.Fotogramma);
    }
    return passi;
}
