// Files written whole or not at all: the new bytes replace the old file only once they are all
// on disk; a write that fails leaves the old file as it was, no temporary beside it, and a
// message that names the file and, where the system says it, the cause.
#include "base/Codifica.h"
#include "base/FileTesto.h"
#include "core/FileSystemPiccolo.h"
#include "core/MessaggioDi.h"
#include "survey/CartellaTemporanea.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string Leggi(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> Nomi(const fs::path& cartella)
{
    std::set<std::string> nomi;
    for (const auto& voce : fs::directory_iterator(cartella))
        nomi.insert(TestoDaPercorso(voce.path().filename()));
    return nomi;
}

std::string Citato(const fs::path& file)
{
    return "\"" + TestoDaPercorso(file) + "\"";
}

}  // namespace

TEST(FileIntero, SostituisceIlVecchioSenzaLasciareTemporanei)
{
    CartellaTemporanea cartella;
    const fs::path file = cartella / "Conteggi.csv";
    ScriviFileTesto(file, "vecchio, piu lungo del nuovo\r\n");
    ScriviFileTesto(file, "nuovo\r\n");
    EXPECT_EQ(Leggi(file), "nuovo\r\n");
    ScriviFileTesto(file, "");
    EXPECT_EQ(Leggi(file), "");
    EXPECT_EQ(Nomi(cartella.percorso()), std::set<std::string>{"Conteggi.csv"});
}

TEST(FileIntero, ScritturaFallitaLasciaIlVecchio)
{
    CartellaTemporanea cartella;
    const fs::path file = cartella / "Conteggi.csv";
    auto temporaneo = file;
    temporaneo += ".salvataggio.tmp";
    const struct {
        const char* caso;
        fs::path bersaglio;
        std::string messaggio;
    } casi[] = {
        // The temporary cannot be made: the folder in its way is not ours to remove.
        {"temporaneo occupato", file, "Impossibile scrivere il file " + Citato(file)},
        {"cartella al posto del file", cartella / "RisultatiTemporali.txt",
         "Esiste una cartella con questo nome: impossibile scrivere " + Citato(cartella / "RisultatiTemporali.txt")},
        {"cartella che non esiste", cartella / "manca" / "OD.csv",
         "Impossibile scrivere il file " + Citato(cartella / "manca" / "OD.csv")},
    };
    ScriviFileTesto(file, "vecchio\r\n");
    fs::create_directory(temporaneo);
    fs::create_directory(cartella / "RisultatiTemporali.txt");
    const std::set<std::string> prima = Nomi(cartella.percorso());
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        EXPECT_EQ(MessaggioDi([&] { ScriviFileTesto(c.bersaglio, "nuovo\r\n"); }), c.messaggio);
        EXPECT_EQ(Nomi(cartella.percorso()), prima);
    }
    EXPECT_EQ(Leggi(file), "vecchio\r\n");
    EXPECT_TRUE(fs::is_directory(temporaneo));
    EXPECT_TRUE(fs::is_empty(cartella / "RisultatiTemporali.txt"));
}

// A full disk fails the write part way: the old file stays whole and the message says the disk
// is full. Needs a small file system of its own (Linux, with the right to mount).
TEST(FileIntero, DiscoPienoLoDice)
{
    CartellaTemporanea temporanea;
    const fs::path cartella = temporanea / "piccolo";
    FileSystemPiccolo piccolo(cartella, 64);
    if (!piccolo.Montato())
        GTEST_SKIP() << "disco pieno non simulabile: " << piccolo.Motivo();
    const fs::path file = cartella / "Conteggi.csv";
    const std::string vecchio(8 * 1024, 'v');
    ScriviFileTesto(file, vecchio);
    const std::string troppo(128 * 1024, 'n');  // more than the disk holds
    EXPECT_EQ(MessaggioDi([&] { ScriviFileTesto(file, troppo); }),
              "Spazio su disco esaurito: impossibile scrivere " + Citato(file));
    EXPECT_EQ(ScriviFileIntero(file, troppo), std::errc::no_space_on_device);
    EXPECT_EQ(Leggi(file), vecchio);
    EXPECT_EQ(Nomi(cartella), std::set<std::string>{"Conteggi.csv"});

    // Once read-only, not even the temporary can be made.
    ASSERT_TRUE(piccolo.SoloLettura());
    EXPECT_EQ(MessaggioDi([&] { ScriviFileTesto(file, "nuovo"); }),
              "Il disco è in sola lettura: impossibile scrivere " + Citato(file));
    EXPECT_EQ(Leggi(file), vecchio);
}

// Where no disk can be filled, the causes the system reports still read as the user needs them.
TEST(FileIntero, CauseDaMostrare)
{
    const struct { std::errc causa; const char* testo; } casi[] = {
        {std::errc::no_space_on_device, "spazio su disco esaurito"},
        {std::errc::permission_denied, "permesso negato"},
        {std::errc::operation_not_permitted, "permesso negato"},
        {std::errc::read_only_file_system, "il disco è in sola lettura"},
        {std::errc::io_error, ""},
    };
    for (const auto& c : casi)
        EXPECT_EQ(CausaScrittura(std::make_error_code(c.causa)), c.testo) << c.testo;
}

// The list of a set of files: sizes and CRC-32s as any checksum tool gives them ("123456789" is
// the CRC-32's published check value).
TEST(FileIntero, ElencoConDimensioniECrc)
{
    CartellaTemporanea cartella;
    ScriviFileTesto(cartella / "a.txt", "123456789");
    ScriviFileTesto(cartella / "vuoto.csv", "");
    EXPECT_EQ(ElencoFile({cartella / "a.txt", cartella / "vuoto.csv"}),
              "file,byte,crc32\r\na.txt,9,cbf43926\r\nvuoto.csv,0,00000000\r\n");
    EXPECT_EQ(MessaggioDi([&] { ElencoFile({cartella / "manca.csv"}); }),
              "Impossibile leggere il file " + Citato(cartella / "manca.csv"));
}
