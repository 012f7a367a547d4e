// A processed survey whose frames or video are gone: its stored vehicles still make the same
// results, and processing stops at the first frame it needs, on a line of its own.
#include "base/Codifica.h"
#include "core/survey/CartellaTemporanea.h"
#include "e2e/EseguiCli.h"
#include "survey/FileRilievo.h"
#include "survey/Memorizza.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string Tra(const fs::path& p)
{
    return " \"" + p.string() + "\"";
}

std::string Byte(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::map<std::string, std::string> Contenuto(const fs::path& cartella)
{
    std::map<std::string, std::string> file;
    for (const auto& voce : fs::directory_iterator(cartella))
        file[voce.path().filename().string()] = Byte(voce.path());
    return file;
}

void TogliFotogrammi(const fs::path& cartella, int da)
{
    for (int n = da;; ++n) {
        const fs::path f = cartella / ("cam (" + std::to_string(n) + ").jpg");
        if (!fs::remove(f))
            break;
    }
}

class RilievoSenzaFotogrammi : public ::testing::Test {
protected:
    // The demo with its background built, standing at frame 1.
    void SetUp() override
    {
        ASSERT_EQ(Esegui("demo" + Tra(demo) + " --frames 40 >/dev/null 2>&1"), 0);
        ASSERT_EQ(Esegui("process" + Tra(rilievo) + " --background-median 1:10 --until 1 >/dev/null 2>&1"), 0);
    }

    CartellaTemporanea tmp;
    const fs::path demo = tmp / "demo";
    const fs::path rilievo = demo / "Rilievo.vrn";
    const fs::path errori = tmp / "errori.txt";
};

}  // namespace

TEST_F(RilievoSenzaFotogrammi, ResultsDaGliStessiFileSenzaFotogrammiOVideo)
{
    ASSERT_EQ(Esegui("process" + Tra(rilievo) + " >/dev/null 2>&1"), 0);
    ASSERT_EQ(Esegui("results" + Tra(rilievo) + " --dir" + Tra(tmp / "con") + " >/dev/null"), 0);
    TogliFotogrammi(demo, 1);
    ASSERT_EQ(Esegui("results" + Tra(rilievo) + " --dir" + Tra(tmp / "senza") + " >/dev/null 2>" + Tra(errori)), 0)
        << Byte(errori);
    EXPECT_EQ(Contenuto(tmp / "senza"), Contenuto(tmp / "con"));
    EXPECT_NE(Byte(errori).find("Il file \"cam (40).jpg\" non esiste.\n"), std::string::npos) << Byte(errori);

    // Linked to a video that is not there: the same.
    TestoRilievo testo = LeggiFileRilievo(rilievo);
    MemorizzaNomeBase(testo, "sparito.mp4");
    SalvaFileRilievo(testo, rilievo);
    ASSERT_EQ(Esegui("results" + Tra(rilievo) + " --dir" + Tra(tmp / "video") + " >/dev/null 2>" + Tra(errori)), 0)
        << Byte(errori);
    EXPECT_EQ(Contenuto(tmp / "video"), Contenuto(tmp / "con"));
    EXPECT_NE(Byte(errori).find("Il video del rilievo \"sparito.mp4\" non si trova"), std::string::npos)
        << Byte(errori);
}

TEST_F(RilievoSenzaFotogrammi, ProcessSiFermaAlPrimoFotogrammaCheManca)
{
    const std::string prima = Byte(rilievo);
    // Frames 1 to 24 are there: the steps run up to 24 and are kept, and the progress line is
    // ended, at the count reached, before the error.
    TogliFotogrammi(demo, 25);
    EXPECT_EQ(Esegui("process" + Tra(rilievo) + " >/dev/null 2>" + Tra(errori)), 1);
    const std::string e = Byte(errori);
    EXPECT_NE(e.find("fotogramma 24/40"), std::string::npos) << e;
    EXPECT_NE(e.find("fotogrammi/s)\nvarnelo-cli: Il file \"cam (25).jpg\" non esiste (elaborazione fermata al "
                     "fotogramma 24, salvata fino a lì)\n"),
              std::string::npos)
        << e;
    const TestoRilievo salvato = LeggiFileRilievo(rilievo);
    EXPECT_EQ(*std::next(std::find(salvato.begin(), salvato.end(), "Fotogramma")), "24");

    // No frame at all: nothing done, the survey as it was.
    SalvaFileRilievo(TestoRilievoDaByte(prima), rilievo);
    TogliFotogrammi(demo, 1);
    EXPECT_EQ(Esegui("process" + Tra(rilievo) + " >/dev/null 2>" + Tra(errori)), 1);
    EXPECT_EQ(Byte(errori), "varnelo-cli: Il file \"cam (2).jpg\" non esiste\n");
    EXPECT_EQ(Byte(rilievo), prima);
}
