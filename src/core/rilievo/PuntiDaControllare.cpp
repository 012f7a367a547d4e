#include "rilievo/PuntiDaControllare.h"

#include "survey/Memorizza.h"
#include "survey/SezioniRilievo.h"

#include <algorithm>
#include <string>

namespace {

// A number that disappears and comes back is one event: its return stops no run its
// disappearance has stopped, nor the other way round.
TipoControllo Evento(TipoControllo tipo)
{
    return tipo == TipoControllo::NumeroRipreso ? TipoControllo::NumeroSparito : tipo;
}

}  // namespace

std::vector<PuntoDaControllare> PuntiDaControllare::Registra(const std::vector<PuntoDaControllare>& punti)
{
    std::vector<PuntoDaControllare> fermate;
    for (const PuntoDaControllare& p : punti) {
        // The list is in frame order: a point already listed is among those of its frame, at the end.
        auto voce = Voci.end();
        for (auto v = Voci.rbegin(); v != Voci.rend() && v->Punto.Fotogramma >= p.Fotogramma; ++v)
            if (v->Punto == p) {
                voce = std::prev(v.base());
                break;
            }
        if (voce == Voci.end()) {
            Voci.push_back({p, false});
            voce = Voci.end() - 1;
        }
        if (!Attivi[static_cast<size_t>(p.Tipo)])
            continue;
        const auto giaFermata = [&] {
            return std::ranges::any_of(Voci, [&](const VoceControllo& v) {
                return v.Fermata && v.Punto.Numero == p.Numero && Evento(v.Punto.Tipo) == Evento(p.Tipo);
            });
        };
        if (!UnaFermataPerEvento || p.Tipo == TipoControllo::NumeroDoppio || !giaFermata()) {
            voce->Fermata = true;
            fermate.push_back(p);
        }
    }
    return fermate;
}

void PuntiDaControllare::Ritaglia(int32_t fotogramma, int32_t ultimoNumero)
{
    std::erase_if(Voci, [&](const VoceControllo& v) {
        return v.Punto.Fotogramma > fotogramma || v.Punto.Numero > ultimoNumero;
    });
}

std::vector<PuntoDaControllare> PuntiDaControllare::Punti() const
{
    std::vector<PuntoDaControllare> punti;
    punti.reserve(Voci.size());
    for (const VoceControllo& v : Voci)
        punti.push_back(v.Punto);
    return punti;
}

// Measured on the real motorway clip surveyed new (cropped, fixed points on the road marks; 43
// vehicles by eye, 374 frames), points of each kind: numero sparito 133, numero ripreso 79,
// dimensione cambiata 76, nuovo numero 44, errore sopra la soglia and numero doppio none. A
// vehicle appears and vanishes inside the picture where the road meets the horizon, and grows
// as it comes closer: those kinds fire on ordinary traffic, and even once per event they would
// stop the run about 110 times. Only two vehicles under one number keep the run from going on
// without a person; every other point is listed for the review after the run.
PuntiDaControllare PuntiDaControllareNuovoRilievo()
{
    PuntiDaControllare p;
    p.Attivi = {};
    p.Attivi[static_cast<size_t>(TipoControllo::NumeroDoppio)] = true;
    p.UnaFermataPerEvento = true;
    return p;
}

SezionePuntiDaControllare SezioneDi(const PuntiDaControllare& punti)
{
    SezionePuntiDaControllare sezione;
    for (size_t k = 0; k < punti.Attivi.size(); ++k)
        sezione.Controlli.emplace_back(NomeControllo(static_cast<TipoControllo>(k)), punti.Attivi[k]);
    sezione.UnaFermataPerEvento = punti.UnaFermataPerEvento;
    for (const VoceControllo& v : punti.Voci) {
        const PuntoDaControllare& p = v.Punto;
        sezione.Punti.push_back({p.Fotogramma, p.Numero, std::string(NomeControllo(p.Tipo)), p.Sinistra, p.Alto,
                                 p.Destra, p.Basso, v.Fermata});
    }
    return sezione;
}

PuntiDaControllare PuntiDaControllareDi(const SezionePuntiDaControllare& sezione)
{
    PuntiDaControllare punti;
    for (const auto& [nome, si] : sezione.Controlli)
        if (const auto tipo = ControlloDaNome(nome))
            punti.Attivi[static_cast<size_t>(*tipo)] = si;
    punti.UnaFermataPerEvento = sezione.UnaFermataPerEvento;
    for (const PuntoSalvato& s : sezione.Punti)
        if (const auto tipo = ControlloDaNome(s.Tipo))
            punti.Voci.push_back({{s.Fotogramma, s.Numero, *tipo, s.Sinistra, s.Alto, s.Destra, s.Basso}, s.Fermata});
    return punti;
}

void MemorizzaControlli(TestoRilievo& testo, const PuntiDaControllare& punti)
{
    if (punti == PuntiDaControllare{} && std::ranges::find(testo, IntestazionePuntiDaControllare) == testo.end())
        return;
    MemorizzaPuntiDaControllare(testo, SezioneDi(punti));
}
