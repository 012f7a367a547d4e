/*
 * Checks the creation of a new survey from its general data: the text generated, the file written
 * with the fields set in memory, and the refusals. The tests share one set of sample data and
 * alter single fields of it. On success the text, settings and general data in memory must agree
 * with the file; on refusal the survey must stay as it was and no file may appear.
 */
#include "base/Codifica.h"
#include "base/Errore.h"
#include "rilievo/NuovoRilievo.h"
#include "survey/CartellaTemporanea.h"
#include "survey/FileRilievo.h"
#include "survey/TestoNuovoRilievo.h"

#include <gtest/gtest.h>

namespace {

// The name keeps its outer spaces and the count its leading zero through to the text. The last
// three flags and sizes do not carry over: true, "12,5" and "si" become "no", "0" and "no" in a
// new survey.
DatiGenerali DatiDiProva()
{
    DatiGenerali d;
    d.Elaboratore = " Anna Rossi ";
    d.Luogo = "Ponte di Città";
    d.Data = "3 maggio";
    d.NumeroFotogrammi = "0120";  // typed texts are not reformatted
    d.Intervallo = "0.04";
    d.NomeFotogrammi = "cam";
    d.Raddrizzati = true;
    d.ISOpixel = "12,5";
    d.FotogrammaSfondo = "si";
    return d;
}

}  // namespace

TEST(NuovoRilievo, SessantatreRigheConTestiComeDigitati)
{
    const TestoRilievo atteso = {
        "*****DATI GENERALI*****", "elaboratore", " Anna Rossi ", "luogo", "Ponte di Città", "data", "3 maggio",
        "Numero Fotogrammi", "0120", "intervallo [sec]", "0.04", "Nome Fotogrammi", "cam", "Raddrizzati", "no",
        "ISO pixel [mm]", "0",
        "*****AREA RITAGLIO*****", "X [pixel]", "0", "0", "0", "0", "Y [pixel]", "0", "0", "0", "0",
        "*****AREA SCANSIONE*****", "X [pixel]", "0", "0", "0", "0", "Y [pixel]", "0", "0", "0", "0",
        "*****FOTOGRAMMA SFONDO*****", "no",
        "*****PARAMETRI*****", "Fotogramma", "1", "inizio", "1", "Soglia", "180", "Altezza minima", "5",
        "Larghezza minima", "5", "Soglia Errore", "5", "Errori", "1", "0", "0", "0", "0", "1", "0", "0",
    };
    // Guards the list above before it is compared: a lost comma would join two adjacent literals
    // into one line and leave 62.
    ASSERT_EQ(atteso.size(), 63u);
    EXPECT_EQ(TestoNuovoRilievo(DatiDiProva()), atteso);
}

TEST(NuovoRilievo, ScriveIlFileEImpostaCartellaEFlag)
{
    CartellaTemporanea cartella;
    Rilievo r;
    r.Generali = DatiDiProva();
    // Must be replaced as a whole; a line left over from the old text would break the comparison
    // below.
    r.Testo = {"vecchio"};
    r.Impostazioni.Soglia = "200";  // the survey before's
    const auto file = cartella / "Rilievo.vrn";
    NuovoRilievo(r, file);

    // The 63 lines, then what a new survey gets beyond them: the median of 100 frames spread
    // over the survey, the predictive method on the road plane, and runs that stop only on a
    // number carried twice.
    TestoRilievo atteso = TestoNuovoRilievo(DatiDiProva());
    // The first part comes from TestoNuovoRilievo itself, so this test pins only what is added
    // after it. Each check is one line with tabs inside, its flag last.
    atteso.insert(atteso.end(), {"*****PARAMETRI AGGIUNTIVI*****", "ePosizione", "0", "Sfondo", "mediana",
                                 "Raggruppamento", "catena", "Distanza di unione", "2", "Tracciamento", "predittivo",
                                 "Fotogrammi dello sfondo", "100", "Inseguimento a terra", "1",
                                 "Grafici con assi", "1", "*****PUNTI DA CONTROLLARE*****", "Controllo\tnuovo numero\t0",
                                 "Controllo\tnumero sparito\t0", "Controllo\tnumero doppio\t1",
                                 "Controllo\tdimensione cambiata\t0", "Controllo\terrore sopra la soglia\t0",
                                 "Controllo\tnumero ripreso\t0", "Fermate\tuna per evento"});
    EXPECT_EQ(r.Testo, atteso);
    EXPECT_EQ(r.Controlli, PuntiDaControllareNuovoRilievo());
    // The processing settings are the new text's, so the first store keeps them.
    EXPECT_EQ(r.Impostazioni.Soglia, "180");
    EXPECT_EQ(r.Impostazioni.Tracciamento, std::string(ValorePredittivo));
    EXPECT_EQ(r.Impostazioni.Sfondo, MetodoSfondo::Mediana);
    EXPECT_EQ(r.Impostazioni.FotogrammiSfondo, 100);
    EXPECT_TRUE(r.Impostazioni.InseguimentoATerra);
    // Reading the file back shows that disk and memory hold the same lines, accented letters
    // included.
    EXPECT_EQ(LeggiFileRilievo(file), r.Testo);
    // The sample data had "si" and true, so these two show that the general data follow the new
    // text.
    EXPECT_EQ(r.Generali.FotogrammaSfondo, "no");
    EXPECT_FALSE(r.Generali.Raddrizzati);
    // The separator is a wide character on Windows, hence the cast. Cartella is expected to end
    // with it.
    const std::string sep(1, static_cast<char>(std::filesystem::path::preferred_separator));
    EXPECT_EQ(r.Generali.Cartella, TestoDaPercorso(cartella.percorso()) + sep);
    EXPECT_EQ(r.Generali.Luogo, "Ponte di Città");
}

TEST(NuovoRilievo, RifiutoNonCambiaNulla)
{
    CartellaTemporanea cartella;
    // The first case has a usable path but no place name; the second has complete data but a
    // folder that does not exist, which must not be created.
    const struct { const char* luogo; std::filesystem::path file; const char* messaggio; } casi[] = {
        {"", cartella / "r.vrn", "Inserisci i dati generali prima di creare un nuovo rilievo: manca il \"Luogo\""},
        {"Ponte", cartella / "manca" / "r.vrn", "Impossibile salvare il rilievo \"r.vrn\": la cartella non esiste"},
    };
    for (const auto& c : casi) {
        Rilievo r;
        r.Generali = DatiDiProva();
        r.Generali.Luogo = c.luogo;
        r.Generali.Cartella = "/vecchia/";
        r.Testo = {"vecchio"};
        try {
            NuovoRilievo(r, c.file);
            // Reached only when nothing was thrown.
            ADD_FAILURE() << c.messaggio;
        } catch (const Errore& e) {
            EXPECT_STREQ(e.what(), c.messaggio);
        }
        // The old values set before the call must all survive, also when the data were valid and
        // only the path failed.
        EXPECT_EQ(r.Testo, TestoRilievo{"vecchio"});
        EXPECT_EQ(r.Generali.Cartella, "/vecchia/");
        EXPECT_EQ(r.Generali.FotogrammaSfondo, "si");
        EXPECT_TRUE(r.Generali.Raddrizzati);
        EXPECT_FALSE(std::filesystem::exists(c.file));
    }
}
