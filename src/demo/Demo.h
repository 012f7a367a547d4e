#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

// The scenes the generator draws. DueSensi is the survey a new user opens; the others each
// stress one thing a tracker must survive, with the same truth file.
enum class ScenarioDemo {
    DueSensi,        // a two-lane road, one lane each way
    TreCorsie,       // two lanes eastward, side by side, and one westward
    Coda,            // slow queues in both lanes, 1,5 to 3 m between bumpers
    DieciAlSecondo,  // the two-way road at 10 frames/s
    Obliqua,         // the camera turned 25 degrees off the road's axis
    Rumore,          // sensor noise on every pixel of every frame, JPEG quality 60
    IntervalloLungo, // motorway speeds 0,5 s apart: a near vehicle moves more than its length
    Foschia,         // haze thickening with distance, vehicles close to the road's grey, mild noise
    CinqueCorsie,    // seen from high up: five lanes one way, dense, 30-pixel cars 0,3 s apart
    Corpi,           // bodies with a height seen from a mast by a pinhole camera, 10 frames/s
    Incrocio,        // a junction of four arms seen from above, turning traffic, counting lines on the arms
};
inline constexpr std::array<ScenarioDemo, 6> ScenariDemo = {
    ScenarioDemo::DueSensi, ScenarioDemo::TreCorsie, ScenarioDemo::Coda,
    ScenarioDemo::DieciAlSecondo, ScenarioDemo::Obliqua, ScenarioDemo::Rumore,
};
// The scenes a tracker must not yet be held to: the suites that judge tracking on ScenariDemo
// keep their cases while these stay open.
inline constexpr std::array<ScenarioDemo, 3> ScenariDemoDifficili = {
    ScenarioDemo::IntervalloLungo, ScenarioDemo::Foschia, ScenarioDemo::CinqueCorsie,
};
// "due-sensi", "tre-corsie", "coda", "10fps", "obliqua", "rumore", "intervallo-lungo",
// "foschia", "cinque-corsie", "corpi", "incrocio".
std::string_view NomeScenario(ScenarioDemo scenario);
std::optional<ScenarioDemo> ScenarioDaNome(std::string_view nome);

// A synthetic survey that a new user can open at once: frames of a textured road seen
// obliquely, vehicles at known constant speeds, fixed points, a scan area, and a truth file.
// The survey ticks ePosizione besides the criteria of a new survey and tracks "predittivo".
struct OpzioniDemo {
    std::filesystem::path cartella;
    int fotogrammi = 200;
    uint32_t seme = 1;
    int larghezza = 640;
    int altezza = 360;
    bool unoAllaVolta = false;  // one vehicle in view at a time, else every lane busy
    ScenarioDemo scenario = ScenarioDemo::DueSensi;
    // Not empty: the frames go into this MPEG-4 video instead of pictures, and the survey is
    // made on it as `import --link` makes one (the video named relative to the folder inside it).
    std::filesystem::path video;
};

struct EsitoDemo {
    std::filesystem::path rilievo;    // the survey file written
    std::filesystem::path verita;     // the truth file written
    std::filesystem::path movimenti;  // "incrocio": each vehicle's movement and crossing times
    int veicoli = 0;
    int fotogrammiSenzaTraffico = 0;  // frames 1..this hold no vehicle
};

EsitoDemo ScriviDemo(const OpzioniDemo& opzioni, const std::function<void(int, int)>& avanzamento);
