#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

// A thread of its own that runs one task at a time, so that a loop over frames can keep the
// second core busy. Created once per loop, not per frame.
class Lavoratore {
public:
    Lavoratore();
    // Waits for the task running, then ends the thread. Declare a Lavoratore after the data
    // its tasks use, so that it is destroyed (and has stopped) before them.
    ~Lavoratore();
    Lavoratore(const Lavoratore&) = delete;
    Lavoratore& operator=(const Lavoratore&) = delete;

    // Starts compito on the worker thread. The task started before must have been waited for.
    // A task capturing at most two pointers is stored without allocating.
    void Avvia(std::function<void()> compito);
    // Waits for the task started last and rethrows what it threw; returns at once without one.
    void Attendi();
    // A task has been started and not yet waited for.
    bool Impegnato() const { return impegnato_; }

private:
    void Ciclo();

    std::mutex mutex_;
    std::condition_variable avvio_, termine_;
    std::function<void()> compito_;
    std::exception_ptr errore_;
    bool daEseguire_ = false;
    bool finito_ = false;
    bool chiudi_ = false;
    bool impegnato_ = false;  // caller's side only
    std::thread thread_;
};
