/*
 * Ties a folder on disk to the life of an object, so a test can write freely and leaves nothing to
 * tidy by hand. Paths taken from it are of no use once the object is gone.
 */
#pragma once

#include <filesystem>
#include <random>
#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it.
class CartellaTemporanea {
public:
    CartellaTemporanea()
    {
        std::random_device rd;
        percorso_ = std::filesystem::temp_directory_path() /
                    ("varnelo_rilievo_" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(percorso_);
    }
    ~CartellaTemporanea()
    {
        // With an error code remove_all reports a failed removal here instead of throwing
        // filesystem_error out of the destructor, which would end the program.
        std::error_code ec;
        std::filesystem::remove_all(percorso_, ec);
    }
    // Two copies would share one folder, and the first destroyed would delete it under the other.
    CartellaTemporanea(const CartellaTemporanea&) = delete;
    CartellaTemporanea& operator=(const CartellaTemporanea&) = delete;

    const std::filesystem::path& percorso() const { return percorso_; }
    std::filesystem::path operator/(const std::string& nome) const { return percorso_ / nome; }

private:
    std::filesystem::path percorso_;
};
