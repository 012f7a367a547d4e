#pragma once

#include <filesystem>

// The survey's review stops turned off, so that a run goes to the last frame.
void PreparaCorsa(const std::filesystem::path& rilievo);
// Milliseconds of the processing screen's "Elabora fino alla fine" over the survey, from
// "Inizializza i dati" to the last frame, the frame view redrawn as the screen does; passi:
// the steps it took. With foto, the frame view as it shows the last frame is saved there (PNG).
double CorsaSchermo(const std::filesystem::path& rilievo, int& passi, const std::filesystem::path& foto = {});
// The same steps as "varnelo-cli process" takes them.
double CorsaProcess(const std::filesystem::path& rilievo, int& passi);
