#pragma once

#include "survey/DatiRilievo.h"
#include "tracking/TipiControllo.h"

#include <cstdint>
#include <vector>

// The review of a survey's runs to the end: the kinds of point that stop a run, whether it stops
// once per event or at every step with such points, and the list of the points of every kind
// found, each knowing whether it stopped a run. Kept with the survey in PUNTI DA CONTROLLARE.

// A survey without the section stops on the kinds it always stopped on, as it always did.
inline constexpr ControlliAttivi ControlliSenzaSezione = {true, true, true, true, true, false};

struct VoceControllo {
    PuntoDaControllare Punto;
    bool Fermata = false;  // this point stopped a run
    friend bool operator==(const VoceControllo&, const VoceControllo&) = default;
};

struct PuntiDaControllare {
    ControlliAttivi Attivi = ControlliSenzaSezione;
    // An event is a vehicle's number and a kind, a number's disappearance and its return being
    // one: once it has stopped a run, its later points are listed without stopping again.
    bool UnaFermataPerEvento = false;
    std::vector<VoceControllo> Voci;

    // A step's points go to the list, each once (a refused step repeats its points); returns
    // those that stop the run, none to go on: those of the kinds in Attivi, all of them unless
    // UnaFermataPerEvento; then only those of an event that has not stopped a run yet, and
    // "numero doppio" at every step, since the next step refuses.
    std::vector<PuntoDaControllare> Registra(const std::vector<PuntoDaControllare>& punti);

    // The processing went back to frame fotogramma with numbers up to ultimoNumero given: the
    // points after it, and those of numbers to be given again, are gone with their stops.
    void Ritaglia(int32_t fotogramma, int32_t ultimoNumero);

    std::vector<PuntoDaControllare> Punti() const;

    friend bool operator==(const PuntiDaControllare&, const PuntiDaControllare&) = default;
};

// What a survey made new checks and how it stops: see the .cpp for the measurements behind it.
PuntiDaControllare PuntiDaControllareNuovoRilievo();

// The section's texts and back: kinds and points of unknown names are skipped, a kind the
// section does not name keeps ControlliSenzaSezione.
SezionePuntiDaControllare SezioneDi(const PuntiDaControllare& punti);
PuntiDaControllare PuntiDaControllareDi(const SezionePuntiDaControllare& sezione);

// Into the survey text when it has the section already or punti are not those of a survey
// without it: a survey that never had a review is written as before.
void MemorizzaControlli(TestoRilievo& testo, const PuntiDaControllare& punti);
