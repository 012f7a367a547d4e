#pragma once

// A new survey in a fresh folder over generated ".jpg" frames, for the crop and the cleaning.

#include "base/TestoNumeri.h"
#include "imaging/FileImmagine.h"
#include "rilievo/Rilievo.h"
#include "survey/TestoNuovoRilievo.h"

#include "rilievo/NuovoRilievo.h"
#include "survey/CartellaTemporanea.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

inline MatriceRGB MatriceCasuale(int altezza, int larghezza, std::mt19937& gen)
{
    std::uniform_int_distribution<int> byte(0, 255);
    MatriceRGB m(altezza, larghezza);
    for (size_t i = 0; i < m.size(); ++i)
        m.data()[i] = static_cast<uint8_t>(byte(gen));
    return m;
}

// A smooth picture (JPEG keeps it well) that differs from frame to frame.
inline MatriceRGB FotogrammaLiscio(int n, int altezza, int larghezza)
{
    MatriceRGB f(altezza, larghezza);
    for (int r = 0; r < altezza; ++r)
        for (int c = 0; c < larghezza; ++c) {
            f.at(r, c, 0) = static_cast<uint8_t>((r * 255) / altezza);
            f.at(r, c, 1) = static_cast<uint8_t>((c * 255) / larghezza);
            f.at(r, c, 2) = static_cast<uint8_t>(40 + 50 * n);
        }
    return f;
}

// What a picture becomes once written as JPEG and read back, by the program's own codec.
inline MatriceRGB DopoJpeg(const MatriceRGB& immagine, const std::filesystem::path& cartella)
{
    const auto file = cartella / "dopo jpeg.jpg";
    SalvaJpeg(file, immagine);
    MatriceRGB letta = CaricaImmagine(file);
    std::filesystem::remove(file);
    return letta;
}

class RilievoDaPreparare : public testing::Test {
protected:
    static constexpr int N = 3;

    // Frames "cam (1).jpg" .. "cam (N).jpg" of larghezza x altezza and a new survey over them.
    void Prepara(int larghezza, int altezza)
    {
        rilievo.Generali.Luogo = "Ponte";
        rilievo.Generali.Intervallo = "0,04";
        rilievo.Generali.NomeFotogrammi = "cam";
        rilievo.Generali.NumeroFotogrammi = TestoIntero(N);
        NuovoRilievo(rilievo, cartella.percorso() / "Rilievo.vrn");
        for (int n = 1; n <= N; ++n)
            SalvaJpeg(File("cam", n), FotogrammaLiscio(n, altezza, larghezza));
    }

    std::filesystem::path File(const std::string& base, int n) const
    {
        return cartella / (base + " (" + TestoIntero(n) + ").jpg");
    }
    // The frames of the folder whose name starts with base + " (".
    int Contati(const std::string& base) const
    {
        int n = 0;
        for (const auto& f : std::filesystem::directory_iterator(cartella.percorso()))
            if (f.path().filename().string().rfind(base + " (", 0) == 0)
                ++n;
        return n;
    }

    CartellaTemporanea cartella;
    Rilievo rilievo;
};
