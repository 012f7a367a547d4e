#include "tracking/Riquadri.h"

#include <gtest/gtest.h>

TEST(RiquadriVeicoli, MetaArrotondatePariETestoNelRiquadro)
{
    const struct {
        RigaTrovati trovato;
        double numero;
        RiquadroVeicolo atteso;  // Riga, Sinistra, Alto, Destra, Basso, Larghezza, Altezza, TestoX, TestoY, Numero
    } casi[] = {
        // Width 10 at x 24: outline from 19 to 29, overlay of 10 pixels from 19; height 11 -> half 6.
        {{24, 40, 10, 11, 1, 2, 3, 4, 5, 6}, 7, {0, 19, 34, 29, 46, 10, 11, 21, 32, "7"}},
        // Width 5 -> half round(2,5) = 2; height 7 -> half round(3,5) = 4.
        {{10, 20, 5, 7, 255, 0, 255, 0, 255, 0}, 12, {0, 8, 16, 12, 24, 5, 7, 10, 10, "12"}},
        // A row deleted by a correction: drawn nowhere, its overlay hidden.
        {{3, 3, 6, 6, 0, 0, 0, 0, 0, 0}, -1, {0, 0, 0, 6, 6, 6, 6, 2, -8, "-1", false}},
        {{3, 3, 6, 6, 0, 0, 0, 0, 0, 0}, 0, {0, 0, 0, 6, 6, 6, 6, 2, -8, "0", true}},
    };
    for (const auto& c : casi) {
        StatoElaborazione stato;
        stato.VeicoliTrovati = {{}, c.trovato};
        RigaMisure m{};
        m[ColVeicoliMisure::Num] = c.numero;
        stato.VeicoliMisure = {RigaMisure{}, m};
        const auto riquadri = RiquadriVeicoli(stato);
        ASSERT_EQ(riquadri.size(), 2u);
        const RiquadroVeicolo& r = riquadri[1];
        const RiquadroVeicolo& a = c.atteso;
        EXPECT_EQ(r.Riga, 1u);
        EXPECT_EQ((std::array{r.Sinistra, r.Alto, r.Destra, r.Basso}), (std::array{a.Sinistra, a.Alto, a.Destra, a.Basso}))
            << a.Numero;
        EXPECT_EQ(r.Larghezza, a.Larghezza) << a.Numero;
        EXPECT_EQ(r.Altezza, a.Altezza) << a.Numero;
        EXPECT_EQ(r.TestoX, a.TestoX) << a.Numero;
        EXPECT_EQ(r.TestoY, a.TestoY) << a.Numero;
        EXPECT_EQ(r.Numero, a.Numero);
        EXPECT_EQ(r.Numerato, a.Numerato) << a.Numero;
    }
}
