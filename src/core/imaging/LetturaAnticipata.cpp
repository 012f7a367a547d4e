/*
 * Moves the slots of a ring from free to awaited, in progress, then ready or failed; the state
 * changes happen under one mutex, the decoding outside it. Anticipa fills free slots and wakes the
 * worker, Ciclo decodes the awaited frame with the lowest number and signals, and Carica takes the
 * picture out and frees its slot. References to sources are moved into locals that are dropped
 * without the lock, since letting go of the last one destroys the source.
 */
#include "imaging/LetturaAnticipata.h"

#include <utility>

LetturaAnticipata::LetturaAnticipata() : thread_([this] { Ciclo(); }) {}

LetturaAnticipata::~LetturaAnticipata()
{
    {
        // Set under the mutex: otherwise the worker could test the flag, miss the notification and
        // then sleep for good.
        std::lock_guard blocco(mutex_);
        chiudi_ = true;
    }
    lavoro_.notify_one();
    thread_.join();
}

LetturaAnticipata::Posto* LetturaAnticipata::Trova(const SorgenteFotogrammi& sorgente, long long n)
{
    for (Posto& p : posti_)
        if (p.stato != Stato::Libero && !p.abbandonato && p.sorgente.get() == &sorgente && p.numero == n)
            return &p;
    return nullptr;
}

// The lowest frame number wins whatever the slot's place in the ring: with 7, 5 and 6 awaited it
// returns 5. A null source matches any.
LetturaAnticipata::Posto* LetturaAnticipata::PrimoAtteso(const SorgenteFotogrammi* sorgente)
{
    Posto* primo = nullptr;
    for (Posto& p : posti_)
        if (p.stato == Stato::Atteso && (!sorgente || p.sorgente.get() == sorgente) &&
            (!primo || p.numero < primo->numero))
            primo = &p;
    return primo;
}

// The reference goes out through daRilasciare so that the caller can drop it after unlocking. The
// picture's buffer stays in the slot for a later decode.
void LetturaAnticipata::Lascia(Posto& posto, std::shared_ptr<SorgenteFotogrammi>& daRilasciare)
{
    if (posto.stato == Stato::InCorso) {
        posto.abbandonato = true;
        return;
    }
    posto.stato = Stato::Libero;
    daRilasciare = std::move(posto.sorgente);
}

LetturaAnticipata::Stato LetturaAnticipata::Decodifica(Posto& posto)
{
    try {
        posto.sorgente->Carica(posto.numero, posto.immagine);
        return Stato::Pronto;
    } catch (...) {
        return Stato::Fallito;  // read again by the caller, who gets the error as a plain read does
    }
}

void LetturaAnticipata::Ciclo()
{
    std::unique_lock blocco(mutex_);
    for (;;) {
        Posto* posto = nullptr;
        lavoro_.wait(blocco, [&] { return chiudi_ || (posto = PrimoAtteso(nullptr)) != nullptr; });
        if (chiudi_)
            return;
        posto->stato = Stato::InCorso;
        blocco.unlock();
        const Stato esito = Decodifica(*posto);  // the slot is the worker's alone while in progress
        std::shared_ptr<SorgenteFotogrammi> rilascio;
        blocco.lock();
        posto->stato = esito;
        // Only now can a slot given up during the decoding be reused; its result is dropped, good
        // or failed.
        if (posto->abbandonato) {
            posto->abbandonato = false;
            posto->stato = Stato::Libero;
            rilascio = std::move(posto->sorgente);
        }
        fatto_.notify_all();
        if (rilascio) {
            // A source let go meanwhile may be closed here: not while holding the lock.
            blocco.unlock();
            rilascio.reset();
            blocco.lock();
        }
    }
}

bool LetturaAnticipata::Anticipa(SorgenteFotogrammi& sorgente, long long n)
{
    std::shared_ptr<SorgenteFotogrammi> condivisa = sorgente.weak_from_this().lock();
    if (!condivisa)
        return false;
    std::shared_ptr<SorgenteFotogrammi> rilascio[Posti];
    {
        std::lock_guard blocco(mutex_);
        if (Trova(sorgente, n))
            return true;
        Posto* libero = nullptr;
        for (int i = 0; i < Posti; ++i) {
            Posto& p = posti_[size_t(i)];
            // A loop over another source has ended: its frames would only hold the ring.
            if (p.stato != Stato::Libero && !p.abbandonato && p.sorgente.get() != &sorgente)
                Lascia(p, rilascio[i]);
            // A slot that Lascia has just freed counts at once; one still being decoded does not.
            if (p.stato == Stato::Libero && !libero)
                libero = &p;
        }
        if (!libero)
            return false;
        libero->sorgente = std::move(condivisa);
        libero->numero = n;
        libero->stato = Stato::Atteso;
    }
    lavoro_.notify_one();
    return true;
}

// With Posti at 4, da 5 and a 20 ask for frames 5 to 8; a below da asks for none.
void LetturaAnticipata::Anticipa(SorgenteFotogrammi& sorgente, long long da, long long a)
{
    for (long long n = da; n <= a && n < da + Posti; ++n)
        if (!Anticipa(sorgente, n))
            return;
}

void LetturaAnticipata::Carica(SorgenteFotogrammi& sorgente, long long n, MatriceRGB& destinazione)
{
    // Declared before the lock, hence destroyed after it: the sources are let go with the mutex
    // free. One entry per slot, plus one for the slot of frame n.
    std::shared_ptr<SorgenteFotogrammi> rilascio[Posti + 1];
    std::unique_lock blocco(mutex_);
    for (int i = 0; i < Posti; ++i) {
        Posto& p = posti_[size_t(i)];
        if (p.stato != Stato::Libero && !p.abbandonato && p.sorgente.get() == &sorgente && p.numero < n)
            Lascia(p, rilascio[i]);
    }
    Posto* posto = Trova(sorgente, n);
    if (!posto) {
        blocco.unlock();
        sorgente.Carica(n, destinazione);
        return;
    }
    const bool inOrdine = sorgente.InOrdine();
    if (posto->stato == Stato::Atteso && !inOrdine) {
        // Not started: quicker here than after the frames the worker is on.
        Lascia(*posto, rilascio[Posti]);
        blocco.unlock();
        sorgente.Carica(n, destinazione);
        return;
    }
    while (posto->stato == Stato::Atteso || posto->stato == Stato::InCorso) {
        // Rather than wait, decode a later frame of the ring here: both cores decode.
        Posto* altro = inOrdine ? nullptr : PrimoAtteso(&sorgente);
        if (!altro) {
            fatto_.wait(blocco);
            continue;
        }
        // Marked before unlocking, so that the worker does not pick the same slot.
        altro->stato = Stato::InCorso;
        blocco.unlock();
        const Stato esito = Decodifica(*altro);
        blocco.lock();
        altro->stato = esito;
    }
    if (posto->stato == Stato::Fallito) {
        Lascia(*posto, rilascio[Posti]);
        blocco.unlock();
        sorgente.Carica(n, destinazione);
        return;
    }
    // The caller's old buffer goes into the slot, where a later decode can reuse its memory.
    std::swap(destinazione, posto->immagine);
    Lascia(*posto, rilascio[Posti]);
}
