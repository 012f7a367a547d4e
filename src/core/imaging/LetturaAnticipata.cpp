#include "imaging/LetturaAnticipata.h"

#include <utility>

void LetturaAnticipata::Avvia(Richiesta richiesta)
{
    tenuta_ = std::move(richiesta);
    lavoratore_.Avvia([this] { tenuta_.sorgente->Carica(tenuta_.numero, immagine_); });
}

bool LetturaAnticipata::Anticipa(SorgenteFotogrammi& sorgente, long long n)
{
    std::shared_ptr<SorgenteFotogrammi> condivisa = sorgente.weak_from_this().lock();
    if (!condivisa)
        return false;
    if (tenuta_.sorgente) {
        if (sorgente.InOrdine() && tenuta_.sorgente->InOrdine() && !tenuta_.Di(sorgente, n))
            successiva_ = {std::move(condivisa), n};
        return false;
    }
    Avvia({std::move(condivisa), n});
    return true;
}

void LetturaAnticipata::Carica(SorgenteFotogrammi& sorgente, long long n, MatriceRGB& destinazione)
{
    if (!tenuta_.sorgente || !tenuta_.Di(sorgente, n)) {
        sorgente.Carica(n, destinazione);
        return;
    }
    bool riuscito = true;
    try {
        lavoratore_.Attendi();
    } catch (...) {
        riuscito = false;
    }
    tenuta_ = {};  // only now: the task reads it
    Richiesta successiva = std::exchange(successiva_, Richiesta{});
    if (!riuscito) {
        sorgente.Carica(n, destinazione);
        return;
    }
    std::swap(destinazione, immagine_);
    if (successiva.sorgente)
        Avvia(std::move(successiva));
}
