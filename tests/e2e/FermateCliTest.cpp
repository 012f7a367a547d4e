// "process --stops": the stops a run to the end would make, counted without a screen, on a survey
// stored before the review was a choice and on one made new.
#include "core/survey/CartellaTemporanea.h"
#include "e2e/EseguiCli.h"
#include "e2e/Tabelle.h"
#include "survey/FileRilievo.h"
#include "survey/SezioniRilievo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Righe(const fs::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> righe;
    for (std::string r; std::getline(in, r);)
        righe.push_back(r);
    return righe;
}

bool HaLaSezione(const fs::path& rilievo)
{
    const TestoRilievo testo = LeggiFileRilievo(rilievo);
    return std::find(testo.begin(), testo.end(), IntestazionePuntiDaControllare) != testo.end();
}

}  // namespace

TEST(FermateCli, ContaLeFermateComeLaCorsaSulloSchermo)
{
    CartellaTemporanea temporanea;
    const fs::path cartella = temporanea.percorso();
    ASSERT_EQ(Esegui("demo \"" + cartella.string() + "\" --frames 120 --seed 3 > /dev/null 2>&1"), 0);
    const fs::path nuovo = cartella / "Rilievo.vrn";
    ASSERT_TRUE(HaLaSezione(nuovo));
    // The same survey as one stored before there was a review to choose.
    TestoRilievo testo = LeggiFileRilievo(nuovo);
    const auto h = std::find(testo.begin(), testo.end(), IntestazionePuntiDaControllare);
    testo.erase(h, std::find_if(h + 1, testo.end(), [](const std::string& r) { return r.starts_with('*'); }));
    const fs::path vecchio = cartella / "Vecchio.vrn";
    SalvaFileRilievo(testo, vecchio);

    const fs::path uscita = cartella / "uscita.txt";
    ASSERT_EQ(Esegui("process \"" + vecchio.string() + "\" --stops --output \"" + (cartella / "V.vrn").string() +
                     "\" > \"" + uscita.string() + "\" 2> /dev/null"),
              0);
    // As it always did: one stop per step with points of the five kinds it always checked.
    std::set<std::string> fotogrammi;
    const auto csv = LeggiTabella(cartella / "Controlli.csv", ',');
    for (size_t i = 1; i < csv.size(); ++i)
        if (csv[i][2] != "numero ripreso")
            fotogrammi.insert(csv[i][0]);
    size_t fermate = 0;
    std::string totale;
    for (const std::string& r : Righe(uscita)) {
        if (r.starts_with("Fermata al fotogramma "))
            ++fermate;
        if (r.starts_with("Fermate: "))
            totale = r;
    }
    EXPECT_GT(fermate, 0u);  // the demo has new numbers away from the edges
    EXPECT_EQ(fermate, fotogrammi.size());
    EXPECT_TRUE(std::regex_search(totale, std::regex("^Fermate: " + std::to_string(fermate) + " in 119 passi"))) << totale;
    // Counting writes no review into a survey that had none.
    EXPECT_FALSE(HaLaSezione(cartella / "V.vrn"));

    // Made new, the run stops only on a number carried twice: none here.
    ASSERT_EQ(Esegui("process \"" + nuovo.string() + "\" --stops --output \"" + (cartella / "N.vrn").string() +
                     "\" > \"" + uscita.string() + "\" 2> /dev/null"),
              0);
    const std::vector<std::string> righe = Righe(uscita);
    EXPECT_EQ(std::count_if(righe.begin(), righe.end(), [](const std::string& r) { return r.starts_with("Fermata"); }),
              0);
    EXPECT_NE(std::find(righe.begin(), righe.end(), "Fermate: 0 in 119 passi"), righe.end());
    EXPECT_TRUE(HaLaSezione(cartella / "N.vrn"));
}
