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
#include "tracking/Numerazione.h"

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
    CaricaImmagine(FonteDelFotogramma(dati, LeggiIntero(rilievo.Impostazioni.NumeroAttuale)), stato.Fotogramma);
    CaricaDispersione(rilievo);
}

EsitoPassoControllato PassoAvantiControllato(Rilievo& rilievo, LetturaAnticipata* lettura,
                                             const ControlliAttivi& attivi)
{
    EsitoPassoControllato esito;
    StatoElaborazione& stato = rilievo.Stato;
    if (NumerazioneUguale(stato)) {
        if (attivi[static_cast<size_t>(TipoControllo::NumeroDoppio)])
            esito.Punti = NumeriDoppi(stato, LeggiIntero(rilievo.Impostazioni.NumeroAttuale));
        esito.Passo.Messaggio = MessaggioNumerazioneUguale;
        return esito;
    }
    const VeicoliPrima prima = FotografaVeicoli(stato);
    esito.Passo = PassoAvanti(rilievo, lettura);
    if (esito.Passo.Eseguito) {
        const ImpostazioniElaborazione& imp = rilievo.Impostazioni;
        esito.Punti = ControllaPasso(prima, stato, esito.Passo.Fotogramma, LeggiReale(imp.SogliaErrore), imp.Criteri,
                                     imp.ePosizione, attivi);
    }
    return esito;
}

EsitoElaborazione ElaboraFinoA(Rilievo& rilievo, int32_t fine,
                               const std::function<void(int32_t fotogramma)>& avanzamento,
                               std::vector<PuntoDaControllare>* punti)
{
    EsitoElaborazione esito;
    LetturaAnticipata lettura;
    while (LeggiIntero(rilievo.Impostazioni.NumeroAttuale) < fine) {
        EsitoPassoControllato controllato;
        // A step that throws has changed nothing, so the steps before it are whole.
        try {
            if (punti)
                controllato = PassoAvantiControllato(rilievo, &lettura);
            else
                controllato.Passo = PassoAvanti(rilievo, &lettura);
        } catch (const Errore& e) {
            esito.Interruzione = e.what();
            return esito;
        }
        // A refused step's points say why it was refused.
        if (punti)
            punti->insert(punti->end(), controllato.Punti.begin(), controllato.Punti.end());
        const EsitoPasso& passo = controllato.Passo;
        if (!passo.Eseguito) {
            esito.Interruzione = passo.Messaggio;
            return esito;
        }
        ++esito.Passi;
        if (avanzamento)
            avanzamento(passo.Fotogramma);
    }
    return esito;
}
