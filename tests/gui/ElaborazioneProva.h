#pragma once

#include "base/Codifica.h"
#include "imaging/FileImmagine.h"
#include "rilievo/Passi.h"
#include "rilievo/Rilievo.h"
#include "survey/NomiFotogrammi.h"
#include "tracking/ImpostaDati.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// A processed survey without the processing screen: rectified frames of two vehicles crossing
// a textured road in opposite directions, the background, the data initialisation and some
// forward steps, so that ListaVeicoli holds what a processing run commits.
namespace elaborazione_prova {

constexpr int Larghezza = 64, Altezza = 48, Fotogrammi = 8;
// 500 mm per pixel and 0.5 s per frame: 5 pixels a step are 18 km/h, 4 pixels 14.4 km/h.
constexpr double ISOpixel = 500, Intervallo = 0.5;

struct Mezzo {
    int x1, passo, riga, larghezza, altezza;
    uint8_t r, g, b;
};
// Odd widths keep the blob centre on a whole pixel, so each step is exactly the same.
constexpr Mezzo Mezzi[] = {{4, 5, 6, 15, 7, 230, 40, 40}, {50, -4, 28, 9, 7, 30, 30, 220}};

inline MatriceRGB Strada()
{
    MatriceRGB m(Altezza, Larghezza);
    for (int r = 0; r < Altezza; ++r)
        for (int c = 0; c < Larghezza; ++c) {
            m.at(r, c, 0) = static_cast<uint8_t>(70 + (c * 7 + r * 3) % 40);
            m.at(r, c, 1) = static_cast<uint8_t>(70 + (c * 5 + r * 11) % 40);
            m.at(r, c, 2) = static_cast<uint8_t>(70 + (c * 3 + r * 2) % 40);
        }
    return m;
}

inline MatriceRGB Fotogramma(int n)
{
    MatriceRGB m = Strada();
    for (const Mezzo& v : Mezzi) {
        const int x = v.x1 + v.passo * (n - 1);
        for (int r = v.riga; r < v.riga + v.altezza; ++r)
            for (int c = x; c < x + v.larghezza; ++c) {
                m.at(r, c, 0) = v.r;
                m.at(r, c, 1) = v.g;
                m.at(r, c, 2) = v.b;
            }
    }
    return m;
}

// Writes the frames "cam (n).png" and the background into the folder, sets the survey's
// general data, initialises the processing data and steps forward `passi` times from frame 1.
inline void ElaboraRilievo(Rilievo& rilievo, const std::filesystem::path& cartella, int passi)
{
    DatiGenerali& g = rilievo.Generali;
    g.Cartella = TestoDaPercorso(cartella / "");
    g.NomeFotogrammi = "cam";
    g.NumeroFotogrammi = std::to_string(Fotogrammi);
    g.Intervallo = "0,5";
    g.Raddrizzati = true;
    g.ISOpixel = "500";
    g.FotogrammaSfondo = "si";
    for (int n = 1; n <= Fotogrammi; ++n)
        SalvaPng(FileFotogramma(g, n), Fotogramma(n));
    SalvaPng(FileSfondo(g), Strada());
    ASSERT_EQ(ImpostaDati(g, CaricaImmagine(FileSfondo(g)), rilievo.Stato), MsgInizializzazioneRiuscita);
    rilievo.Impostazioni.NumeroAttuale = rilievo.Impostazioni.FotogrammaIniziale;
    for (int i = 0; i < passi; ++i)
        ASSERT_TRUE(PassoAvanti(rilievo).Eseguito) << "passo " << i + 1;
}

}  // namespace elaborazione_prova
