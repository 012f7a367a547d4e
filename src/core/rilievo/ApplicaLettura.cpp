#include "rilievo/ApriRilievo.h"

#include <algorithm>

namespace {

// A new survey writes "0" for every crop vertex: that is no box yet, and the operator's
// clicks must start the list, not follow four points at the corner.
PuntiArea VerticiRitaglio(const std::optional<PuntiArea>& letti)
{
    if (!letti)
        return {};
    const auto zero = [](const std::vector<std::string>& v) {
        return std::ranges::all_of(v, [](const std::string& t) { return t == "0"; });
    };
    if (zero(letti->Xp) && zero(letti->Yp))
        return {};
    return *letti;
}

}  // namespace

void ApplicaLettura(const LetturaRilievo& lettura, Rilievo& rilievo)
{
    // A method no longer known is refused, never read as another one.
    if (lettura.Aggiuntivi)
        VerificaMetodo(lettura.Aggiuntivi->Tracciamento);
    if (lettura.Impostazioni)
        VerificaMetodo(lettura.Impostazioni->Tracciamento);
    // What the method kept belongs to the survey left.
    rilievo.Metodo = {};
    rilievo.AreaRitaglio = VerticiRitaglio(lettura.AreaRitaglio);
    rilievo.Punti = lettura.Punti.value_or(PuntiFissi{});
    rilievo.AreaScansione = lettura.AreaScansione.value_or(PuntiArea{});

    DatiGenerali& g = rilievo.Generali;
    if (lettura.Generali) {
        const auto& l = *lettura.Generali;
        g.Elaboratore = l.Elaboratore;
        g.Luogo = l.Luogo;
        g.Data = l.Data;
        g.NumeroFotogrammi = l.NumeroFotogrammi;
        g.Intervallo = l.Intervallo;
        g.NomeFotogrammi = l.NomeFotogrammi;
        g.ISOpixel = l.ISOpixel;
    }
    if (lettura.Raddrizzati)
        g.Raddrizzati = *lettura.Raddrizzati;
    if (lettura.FotogrammaSfondo)
        g.FotogrammaSfondo = *lettura.FotogrammaSfondo;
    if (lettura.Impostazioni)
        rilievo.Impostazioni = *lettura.Impostazioni;
    else if (lettura.Aggiuntivi)
        lettura.Aggiuntivi->Applica(rilievo.Impostazioni);

    StatoElaborazione& s = rilievo.Stato;
    if (lettura.AzzeraListaVeicoli)
        s.ListaVeicoli.clear();
    s.ListaVeicoli.insert(s.ListaVeicoli.end(), lettura.ListaVeicoli.begin(), lettura.ListaVeicoli.end());
    if (lettura.VeicoliMisure)
        s.VeicoliMisure = *lettura.VeicoliMisure;
    if (lettura.VeicoliTrovati)
        s.VeicoliTrovati = *lettura.VeicoliTrovati;
    if (lettura.VeicoliPrecedenti)
        s.VeicoliPrecedenti = *lettura.VeicoliPrecedenti;
    rilievo.Conteggio = lettura.Conteggio.value_or(ImpostazioniConteggio{});
    rilievo.Controlli = lettura.PuntiDaControllare ? PuntiDaControllareDi(*lettura.PuntiDaControllare)
                                                   : PuntiDaControllare{};
    if (lettura.UltimoNumero)
        s.UltimoNumero = *lettura.UltimoNumero;
}
