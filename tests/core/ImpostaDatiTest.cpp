/*
 * Checks how ImpostaDati prepares the processing state from the general data and a background
 * frame. The tests start from a state filled with old values, so a field that was not reset stands
 * out, and so does one that should have been left alone. The last test requires that a text that
 * is not a number leaves the whole state as it was.
 */
#include "MaschereDiProva.h"

#include "base/Errore.h"
#include "tracking/ImpostaDati.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// A state left behind by earlier work: every field differs from what initialisation sets.
StatoElaborazione StatoUsato()
{
    StatoElaborazione s;
    s.VeicoliTrovati = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};
    s.VeicoliMisure = {RigaMisure{1, 2, 3, 4, 7}};
    s.VeicoliPrecedenti = {RigaPrecedente{1, 2, 3, 4, 7}};
    s.ListaVeicoli = {RigaLista{7, 1, 2}, RigaLista{8, 3, 4}};
    s.LarghezzaFotogramma = 2;
    s.AltezzaFotogramma = 1;
    s.UltimoNumero = 8;
    s.ISOpixel = 3;
    s.Intervallo = 9;
    s.Segmenti = {{0, 1, 2, 3}};
    // Filled with 0 because initialisation fills with 255, and sized 1 by 2 to agree with the old
    // frame height and width.
    s.MatriceDifferenza = MatriceRGB(1, 2, 0);
    s.MatriceLavoro = MatriceRGB(1, 2, 0);
    s.Sfondo = MatriceRGB(1, 2, 5);
    return s;
}

void ControllaUguali(const StatoElaborazione& a, const StatoElaborazione& b)
{
    EXPECT_EQ(a.VeicoliTrovati, b.VeicoliTrovati);
    EXPECT_EQ(a.VeicoliMisure, b.VeicoliMisure);
    EXPECT_EQ(a.VeicoliPrecedenti, b.VeicoliPrecedenti);
    EXPECT_EQ(a.ListaVeicoli, b.ListaVeicoli);
    EXPECT_EQ(a.LarghezzaFotogramma, b.LarghezzaFotogramma);
    EXPECT_EQ(a.AltezzaFotogramma, b.AltezzaFotogramma);
    EXPECT_EQ(a.UltimoNumero, b.UltimoNumero);
    EXPECT_EQ(a.ISOpixel, b.ISOpixel);
    EXPECT_EQ(a.Intervallo, b.Intervallo);
    // For the segments only the count is compared.
    EXPECT_EQ(a.Segmenti.size(), b.Segmenti.size());
    EXPECT_EQ(a.MatriceDifferenza, b.MatriceDifferenza);
    EXPECT_EQ(a.MatriceLavoro, b.MatriceLavoro);
    EXPECT_EQ(a.Sfondo, b.Sfondo);
}

DatiGenerali Dati(bool raddrizzati, const char* isoPixel, const char* intervallo)
{
    DatiGenerali d;
    d.Raddrizzati = raddrizzati;
    d.ISOpixel = isoPixel;
    d.Intervallo = intervallo;
    d.FotogrammaSfondo = "si";
    return d;
}

}  // namespace

TEST(ImpostaDati, FotogrammiRaddrizzati)
{
    std::mt19937 gen(4);
    // Rows and columns differ, so swapping width and height would show below.
    const MatriceRGB sfondo = FotogrammaCasuale(gen, 4, 6);
    StatoElaborazione stato = StatoUsato();
    // A copy taken before the call, for comparing the tables that must survive it.
    const StatoElaborazione prima = stato;

    EXPECT_EQ(ImpostaDati(Dati(true, "12,5", "0,04"), sfondo, stato), "Inizializzazione dati riuscita");

    EXPECT_EQ(stato.Sfondo, sfondo);
    EXPECT_EQ(stato.LarghezzaFotogramma, 6);
    EXPECT_EQ(stato.AltezzaFotogramma, 4);
    EXPECT_EQ(stato.ISOpixel, 12.5);
    EXPECT_EQ(stato.Intervallo, 0.04);
    // Both working matrices are made again at the size of the background.
    EXPECT_EQ(stato.MatriceDifferenza, MatriceRGB(4, 6, 255));
    EXPECT_EQ(stato.MatriceLavoro, MatriceRGB(4, 6, 255));
    EXPECT_TRUE(stato.ListaVeicoli.empty());
    EXPECT_EQ(stato.UltimoNumero, 0);
    // The current and previous vehicles are not touched.
    EXPECT_EQ(stato.VeicoliTrovati, prima.VeicoliTrovati);
    EXPECT_EQ(stato.VeicoliMisure, prima.VeicoliMisure);
    EXPECT_EQ(stato.VeicoliPrecedenti, prima.VeicoliPrecedenti);
}

TEST(ImpostaDati, NonRaddrizzatiIgnoranoLaDimensioneDelPixel)
{
    StatoElaborazione stato = StatoUsato();
    // The pixel size text is not a number, yet the call must succeed: without rectified frames it
    // is not read and the old 3 becomes 0.
    ImpostaDati(Dati(false, "non un numero", "1"), MatriceRGB(3, 2, 9), stato);
    EXPECT_EQ(stato.ISOpixel, 0);
    EXPECT_EQ(stato.Intervallo, 1);
    EXPECT_EQ(stato.LarghezzaFotogramma, 2);
    EXPECT_EQ(stato.AltezzaFotogramma, 3);
}

TEST(ImpostaDati, TestoNonNumericoNonCambiaNulla)
{
    // In the second case the pixel size is valid and only the interval fails, so nothing may be
    // stored until both have been read.
    const struct { bool raddrizzati; const char *isoPixel, *intervallo, *messaggio; } casi[] = {
        {true, "12,5x", "0,04", "ISO pixel [mm] (DATI GENERALI): \"12,5x\" non è un numero reale valido"},
        {true, "12,5", "0.04s", "Intervallo [sec] (DATI GENERALI): \"0.04s\" non è un numero reale valido"},
        {false, "", "", "Intervallo [sec] (DATI GENERALI): \"\" non è un numero reale valido"},
    };
    for (const auto& c : casi) {
        StatoElaborazione stato = StatoUsato();
        try {
            ImpostaDati(Dati(c.raddrizzati, c.isoPixel, c.intervallo), MatriceRGB(4, 6, 1), stato);
            // Without this line a call that raised no error would go unnoticed.
            ADD_FAILURE() << "nessun errore per " << c.messaggio;
        } catch (const Errore& e) {
            EXPECT_STREQ(e.what(), c.messaggio);
        }
        // StatoUsato gives the same values each time, so a new one serves as the picture of the
        // state before the call.
        ControllaUguali(stato, StatoUsato());
    }
}
