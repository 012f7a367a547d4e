/*
 * Runs tasks one at a time on one long-lived thread and carries their exceptions back to the
 * caller. Avvia publishes a task under the mutex and wakes Ciclo; Attendi blocks until Ciclo marks
 * it finished. An Attendi must come between two Avvia calls.
 */
#include "imaging/Lavoratore.h"

#include <cassert>
#include <utility>

Lavoratore::Lavoratore() : thread_([this] { Ciclo(); }) {}

Lavoratore::~Lavoratore()
{
    {
        std::unique_lock blocco(mutex_);
        // Ciclo tests chiudi_ before it runs a task, so setting it while one is pending would skip
        // that task.
        termine_.wait(blocco, [this] { return !daEseguire_; });
        chiudi_ = true;
    }
    avvio_.notify_one();
    thread_.join();
}

void Lavoratore::Avvia(std::function<void()> compito)
{
    assert(!impegnato_);
    {
        std::lock_guard blocco(mutex_);
        compito_ = std::move(compito);
        errore_ = nullptr;
        finito_ = false;
        daEseguire_ = true;
    }
    impegnato_ = true;
    avvio_.notify_one();
}

void Lavoratore::Attendi()
{
    if (!impegnato_)
        return;
    // Cleared before the rethrow, so a task that threw still leaves the worker ready for another.
    impegnato_ = false;
    std::exception_ptr errore;
    {
        std::unique_lock blocco(mutex_);
        termine_.wait(blocco, [this] { return finito_; });
        errore = std::exchange(errore_, nullptr);
    }
    if (errore)
        std::rethrow_exception(errore);
}

void Lavoratore::Ciclo()
{
    std::unique_lock blocco(mutex_);
    for (;;) {
        avvio_.wait(blocco, [this] { return daEseguire_ || chiudi_; });
        if (chiudi_)
            return;
        blocco.unlock();
        std::exception_ptr errore;
        try {
            compito_();
        } catch (...) {
            errore = std::current_exception();
        }
        blocco.lock();
        errore_ = errore;
        daEseguire_ = false;
        finito_ = true;
        termine_.notify_all();
    }
}
