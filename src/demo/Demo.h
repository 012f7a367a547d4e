#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

// A synthetic survey that a new user can open at once: frames of a textured road seen
// obliquely, vehicles at known constant speeds, fixed points, a scan area, and a truth file.
// The survey ticks ePosizione besides the criteria of a new survey.
struct OpzioniDemo {
    std::filesystem::path cartella;
    int fotogrammi = 200;
    uint32_t seme = 1;
    int larghezza = 640;
    int altezza = 360;
    bool unoAllaVolta = false;  // one vehicle in view at a time, else both lanes busy
};

struct EsitoDemo {
    std::filesystem::path rilievo;    // the survey file written
    std::filesystem::path verita;     // the truth file written
    int veicoli = 0;
    int fotogrammiSenzaTraffico = 0;  // frames 1..this hold no vehicle
};

EsitoDemo ScriviDemo(const OpzioniDemo& opzioni, const std::function<void(int, int)>& avanzamento);
