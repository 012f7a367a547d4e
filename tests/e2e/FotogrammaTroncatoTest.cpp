// The command line tool meets a frame cut off half-way: it stops with status 1 and the
// frame's name. Met by the steps, the survey is saved as a run up to the frame before leaves
// it; met while the background is built, the survey file stays byte for byte as it was.
#include "e2e/EseguiCli.h"
#include "survey/FileRilievo.h"
#include "survey/LetturaRilievo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

// Runs the tool with its error output into a file.
int Esegui(const std::string& argomenti, const fs::path& errori)
{
    return ::Esegui(argomenti + " 2>\"" + errori.string() + "\"");
}

std::string Byte(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FotogrammaTroncato : public ::testing::Test {
protected:
    fs::path cartella = fs::temp_directory_path() /
                        ("varnelo-e2e-troncato-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    void SetUp() override { fs::remove_all(cartella); }
    void TearDown() override { fs::remove_all(cartella); }
};

}  // namespace

TEST_F(FotogrammaTroncato, ProcessEsceConUnoEIlRilievoResta)
{
    ASSERT_EQ(Esegui("demo \"" + cartella.string() + "\" --frames 24", cartella.string() + ".demo"), 0);
    fs::remove(cartella.string() + ".demo");
    const fs::path rilievo = cartella / "Rilievo.vrn";
    const fs::path troncato = cartella / "cam (15).jpg";
    const fs::path intera = cartella.string() + ".intera";
    fs::remove_all(intera);
    fs::copy(cartella, intera);
    const std::string intero = Byte(troncato);
    std::ofstream(troncato, std::ios::binary | std::ios::trunc) << intero.substr(0, intero.size() / 2);
    const std::string prima = Byte(rilievo);
    const std::string messaggio = "Il file \"cam (15).jpg\" è troncato";

    // Met by the forward steps, after the background over 1..10 was built: frames up to 14
    // stay done, as a run that stops there by itself leaves them.
    const fs::path errori = cartella / "errori.txt";
    EXPECT_EQ(Esegui("process \"" + rilievo.string() + "\" --background 1:10", errori), 1);
    EXPECT_NE(Byte(errori).find("varnelo-cli: " + messaggio), std::string::npos) << Byte(errori);
    EXPECT_NE(Byte(errori).find("(elaborazione fermata al fotogramma 14, salvata fino a lì)"), std::string::npos)
        << Byte(errori);
    EXPECT_EQ(Esegui("process \"" + (intera / "Rilievo.vrn").string() + "\" --background 1:10 --until 14", errori), 0);
    EXPECT_EQ(Byte(rilievo), Byte(intera / "Rilievo.vrn"));
    EXPECT_EQ(Byte(cartella / "Controlli.csv"), Byte(intera / "Controlli.csv"));
    const LetturaRilievo salvato = LeggiRilievo(LeggiFileRilievo(rilievo));
    ASSERT_TRUE(salvato.Impostazioni);
    EXPECT_EQ(salvato.Impostazioni->NumeroAttuale, "14");
    fs::remove_all(intera);

    // Met by the background over 1..20: no background file is written either.
    std::ofstream(rilievo, std::ios::binary | std::ios::trunc) << prima;
    fs::remove(cartella / "FotogrammaSfondoO.png");
    EXPECT_EQ(Esegui("process \"" + rilievo.string() + "\" --background 1:20", errori), 1);
    EXPECT_NE(Byte(errori).find("varnelo-cli: " + messaggio), std::string::npos) << Byte(errori);
    EXPECT_EQ(Byte(rilievo), prima);
    EXPECT_FALSE(fs::exists(cartella / "FotogrammaSfondoO.png"));
    for (const auto& voce : fs::directory_iterator(cartella))
        EXPECT_EQ(voce.path().string().find(".tmp"), std::string::npos) << voce.path();
}
