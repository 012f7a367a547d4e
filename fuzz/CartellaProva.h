#pragma once

// A scratch folder for one fuzzing process, removed when the process ends normally. Several
// processes (-jobs, -fork) each get their own.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

class CartellaProva {
public:
    explicit CartellaProva(const char* prefisso)
    {
        std::random_device caso;
        std::error_code ec;
        for (int tentativo = 0; tentativo < 100; ++tentativo) {
            percorso_ = std::filesystem::temp_directory_path() / (prefisso + std::to_string(caso()));
            if (std::filesystem::create_directory(percorso_, ec))
                return;
        }
        std::fprintf(stderr, "impossibile creare una cartella temporanea\n");
        std::abort();
    }
    CartellaProva(const CartellaProva&) = delete;
    CartellaProva& operator=(const CartellaProva&) = delete;
    ~CartellaProva()
    {
        std::error_code ec;
        std::filesystem::remove_all(percorso_, ec);
    }
    const std::filesystem::path& percorso() const { return percorso_; }

private:
    std::filesystem::path percorso_;
};
