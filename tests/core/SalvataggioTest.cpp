/*
 * Checks when a survey counts as having something to lose. An observed vehicle goes from the
 * processing state to the survey text with MemorizzaVeicoli, and from the text to disk with
 * SalvaRilievo. VeicoliNonMemorizzati watches the first step, while ModificheNonSalvate reacts to
 * both and also to a file that changed or vanished. The fixture starts from a survey just saved,
 * so each test begins with nothing pending.
 */
#include "rilievo/Salvataggio.h"

#include "imaging/FileImmagine.h"
#include "rilievo/ApriRilievo.h"
#include "rilievo/Passi.h"
#include "survey/CartellaTemporanea.h"
#include "survey/FileRilievo.h"
#include "survey/TestoNuovoRilievo.h"

#include <gtest/gtest.h>

namespace {

// A new survey saved to its file, with one vehicle observed in the processing state only.
class SalvataggioRilievo : public testing::Test {
protected:
    SalvataggioRilievo()
    {
        rilievo.Generali.Luogo = "Varnelo";
        rilievo.Generali.NumeroFotogrammi = "3";
        rilievo.Generali.NomeFotogrammi = "cam";
        rilievo.Generali.Intervallo = "0,5";
        rilievo.Generali.ISOpixel = "10";
        rilievo.Impostazioni.NumeroAttuale = "1";
        for (int k = 1; k <= 3; ++k)  // opening loads the frame reached
            SalvaJpeg(cartella / ("cam (" + std::to_string(k) + ").jpg"), MatriceRGB(8, 8));
        // The text is built from Generali, so those fields must be filled in first. Saving also
        // records the path in rilievo.File, which a test below checks.
        rilievo.Testo = TestoNuovoRilievo(rilievo.Generali);
        SalvaRilievo(rilievo, file);
    }

    // Adds a row to the processing state and leaves the text alone. The columns not set here are
    // zero.
    void Osserva(double numero)
    {
        RigaLista riga{};
        riga[ColListaVeicoli::Numero] = numero;
        riga[ColListaVeicoli::Lunghezza] = 4200.5;
        riga[ColListaVeicoli::Tempo] = 0.5;
        rilievo.Stato.ListaVeicoli.push_back(riga);
    }

    CartellaTemporanea cartella;
    // Initialised from cartella, which must therefore stay declared before it.
    const std::filesystem::path file = cartella / "Rilievo.vrn";
    Rilievo rilievo;
};

TEST_F(SalvataggioRilievo, VeicoliNonMemorizzatiFinoAMemorizzaVeicoli)
{
    EXPECT_FALSE(VeicoliNonMemorizzati(rilievo)) << "no vehicle observed";
    Osserva(1);
    EXPECT_TRUE(VeicoliNonMemorizzati(rilievo));
    MemorizzaVeicoli(rilievo);
    EXPECT_FALSE(VeicoliNonMemorizzati(rilievo));
    Osserva(2);
    EXPECT_TRUE(VeicoliNonMemorizzati(rilievo)) << "a vehicle observed after storing";
}

TEST_F(SalvataggioRilievo, ModificheNonSalvateFinoAlSalvataggio)
{
    EXPECT_FALSE(ModificheNonSalvate(rilievo)) << "just saved";
    EXPECT_EQ(rilievo.File, file);

    Osserva(1);
    EXPECT_TRUE(ModificheNonSalvate(rilievo)) << "vehicles not stored";
    MemorizzaVeicoli(rilievo);
    EXPECT_TRUE(ModificheNonSalvate(rilievo)) << "stored but not saved";
    SalvaRilievo(rilievo, file);
    EXPECT_FALSE(ModificheNonSalvate(rilievo));

    // One more character on the last line is enough, with no vehicle pending: the text itself is
    // compared.
    rilievo.Testo.back() += "1";
    EXPECT_TRUE(ModificheNonSalvate(rilievo)) << "text edited by hand";
}

TEST_F(SalvataggioRilievo, UnRilievoApertoNonHaModifiche)
{
    Osserva(1);
    MemorizzaVeicoli(rilievo);
    SalvaRilievo(rilievo, file);

    Rilievo aperto;
    // A round trip through the file: if a vehicle's values came back altered, the opened survey
    // would look modified at once.
    ApriRilievo(file, aperto);
    EXPECT_EQ(aperto.File, file);
    EXPECT_FALSE(VeicoliNonMemorizzati(aperto)) << "the vehicles read back are the stored ones";
    EXPECT_FALSE(ModificheNonSalvate(aperto));
}

TEST_F(SalvataggioRilievo, UnFileCambiatoOSparitoContaComeModifica)
{
    // The extra line goes into a copy saved straight to the path, so the survey in memory stays as
    // it was and the difference lies on disk alone.
    TestoRilievo altro = rilievo.Testo;
    altro.push_back("riga aggiunta da un altro programma");
    SalvaFileRilievo(altro, file);
    EXPECT_TRUE(ModificheNonSalvate(rilievo));

    std::filesystem::remove(file);
    EXPECT_TRUE(ModificheNonSalvate(rilievo));
}

TEST(SalvataggioRilievoVuoto, NienteDaPerdereSenzaTestoNeFile)
{
    Rilievo vuoto;
    EXPECT_FALSE(ModificheNonSalvate(vuoto));
    vuoto.Testo = {"*****DATI GENERALI*****"};
    EXPECT_TRUE(ModificheNonSalvate(vuoto)) << "a text never saved";
}

}  // namespace
