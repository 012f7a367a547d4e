/*
 * Converts survey text between lines in memory and Windows-1252 bytes on disk, and checks what
 * happens when reading or saving cannot succeed. The first tests call TestoRilievoDaByte and
 * ByteDaTestoRilievo directly; the later ones go through LeggiFileRilievo and SalvaFileRilievo in
 * a temporary folder, using LeggiByte and ScriviByte to see or plant the exact bytes. Failures are
 * compared as whole messages through MessaggioDi, so a change of wording must be made here too.
 */
#include "base/Codifica.h"
#include "base/Errore.h"
#include "core/MessaggioDi.h"
#include "survey/CartellaTemporanea.h"
#include "survey/FileRilievo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

std::string LeggiByte(const std::filesystem::path& file)
{
    // Binary mode, or Windows would turn CR LF into LF and hide the line ends being tested. A
    // missing file reads as an empty string.
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void ScriviByte(const std::filesystem::path& file, const std::string& byte)
{
    // Replaces the old content and closes on return, so the next call sees the complete file.
    std::ofstream out(file, std::ios::binary);
    out << byte;
}

}  // namespace

TEST(FileRilievo, OgniFineRigaAccettataInLettura)
{
    // CR LF, LF and CR each end one line, and a break at the very end opens no further line:
    // "a\r\nb" and "a\r\nb\r\n" read the same. Hence a lone break is one empty line, while no
    // bytes are no lines.
    const struct { const char* byte; TestoRilievo righe; } casi[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},           // last line without a break
        {"a\nb\r\nc\rd", {"a", "b", "c", "d"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},       // LF then CR: two breaks
        {"\r\n", {""}},
        {"", {}},
    };
    for (const auto& c : casi)
        EXPECT_EQ(TestoRilievoDaByte(c.byte), c.righe) << c.byte;
}

TEST(FileRilievo, ScriveWindows1252ConCRLFOvunque)
{
    EXPECT_EQ(ByteDaTestoRilievo({"città", "5 €", "日本", ""}), "citt\xE0\r\n5 \x80\r\n??\r\n\r\n");
    EXPECT_EQ(ByteDaTestoRilievo({}), "");
}

TEST(FileRilievo, SalvaRileggiSalvaDaGliStessiByte)
{
    CartellaTemporanea cartella;
    // Every character here exists in Windows-1252; one that did not would come back as a question
    // mark and break the equality.
    const TestoRilievo testo = {"*****DATI GENERALI*****", "elaboratore", "Niccolò", "", "0,04", "città\tperché"};
    const auto a = cartella / "a.vrn";
    const auto b = cartella / "b.vrn";
    SalvaFileRilievo(testo, a);
    EXPECT_EQ(LeggiByte(a), "*****DATI GENERALI*****\r\nelaboratore\r\nNiccol\xF2\r\n\r\n0,04\r\ncitt\xE0\tperch\xE9\r\n");
    const TestoRilievo riletto = LeggiFileRilievo(a);
    EXPECT_EQ(riletto, testo);
    SalvaFileRilievo(riletto, b);
    EXPECT_EQ(LeggiByte(b), LeggiByte(a));
}

TEST(FileRilievo, LeggeByteWindows1252ScrittiDaAltri)
{
    CartellaTemporanea cartella;
    const auto file = cartella / "città.vrn";
    // Mixes LF, CR and a last line with no break, with 0xF2 for ò and 0xE0 for à.
    ScriviByte(file, "luogo\nPiazza S. Nicol\xF2\rcitt\xE0");
    EXPECT_EQ(LeggiFileRilievo(file), (TestoRilievo{"luogo", "Piazza S. Nicolò", "città"}));
}

TEST(FileRilievo, SovrascriveSenzaLasciareFileTemporanei)
{
    CartellaTemporanea cartella;
    const auto file = cartella / "r.vrn";
    // Longer than the text that replaces it, so leftover bytes would show.
    SalvaFileRilievo({"vecchio", "testo", "lungo"}, file);
    SalvaFileRilievo({"nuovo"}, file);
    EXPECT_EQ(LeggiByte(file), "nuovo\r\n");
    size_t file_nella_cartella = 0;
    // One entry means that the temporary file used for saving is gone as well.
    for ([[maybe_unused]] const auto& voce : std::filesystem::directory_iterator(cartella.percorso()))
        ++file_nella_cartella;
    EXPECT_EQ(file_nella_cartella, 1u);
}

TEST(FileRilievo, LetturaFallitaNominaIlFile)
{
    CartellaTemporanea cartella;
    EXPECT_EQ(MessaggioDi([&] { LeggiFileRilievo(cartella / "manca.vrn"); }),
              "Impossibile leggere il rilievo \"manca.vrn\": il file non esiste");
    // A folder exists but cannot be read as a file, so it gets a reason of its own.
    std::filesystem::create_directory(cartella / "cartella.vrn");
    EXPECT_EQ(MessaggioDi([&] { LeggiFileRilievo(cartella / "cartella.vrn"); }),
              "Impossibile leggere il rilievo \"cartella.vrn\": è una cartella");
}

TEST(FileRilievo, SoloFileNormali)
{
    CartellaTemporanea cartella;
    ScriviByte(cartella / "vero.vrn", "a\r\nb\r\n");
    // A link is judged by the file it points to, not refused for being a link.
    std::filesystem::create_symlink(cartella / "vero.vrn", cartella / "collegamento.vrn");
    EXPECT_EQ(LeggiFileRilievo(cartella / "collegamento.vrn"), (TestoRilievo{"a", "b"}));
#ifndef _WIN32
    // A pipe would block the read for ever.
    ASSERT_EQ(mkfifo((cartella / "tubo.vrn").c_str(), 0600), 0);
    EXPECT_EQ(MessaggioDi([&] { LeggiFileRilievo(cartella / "tubo.vrn"); }),
              "Impossibile leggere il rilievo \"tubo.vrn\": non è un file normale");
#endif
}

// The file is read a block at a time: a line end split between two blocks, and a line at the
// limit, read as from the bytes whole.
TEST(FileRilievo, LetturaABlocchiComeDaiByte)
{
    CartellaTemporanea cartella;
    // The cases put their line ends around byte 65536. They fall on a block edge only while the
    // reader's block size is 64 KB or divides it.
    const size_t blocco = 1 << 16;
    // Exactly 1 MB, the longest line accepted; the next test adds one byte.
    const std::string mega(1u << 20, 'x');
    const struct {
        const char* nome;
        std::string byte;
    } casi[] = {
        {"CR LF across", std::string(blocco - 1, 'a') + "\r\nb\r\n"},
        {"CR ends a block", std::string(blocco - 1, 'a') + "\rb"},
        {"LF opens a block", std::string(blocco, 'a') + "\n\nb"},
        {"CR CR across", std::string(blocco - 1, 'a') + "\r\r\n"},
        {"1 MB line", "a\r\n" + mega + "\r\nb"},
        {"1 MB last line", mega},
    };
    for (const auto& c : casi) {
        const auto file = cartella / "r.vrn";
        ScriviByte(file, c.byte);
        // The in-memory conversion, checked above, serves as the expected value.
        EXPECT_EQ(LeggiFileRilievo(file), TestoRilievoDaByte(c.byte)) << c.nome;
    }
}

TEST(FileRilievo, RigaOFileOltreIlLimiteRifiutati)
{
    CartellaTemporanea cartella;
    const std::string lunga((1u << 20) + 1, '7');
    // Lines are counted from 1. The second case has no final break, so the limit must also be
    // applied to what remains at the end of the file.
    const struct {
        const char* nome;
        std::string byte;
        const char* messaggio;
    } casi[] = {
        {"line 3", "a\r\nb\r\n" + lunga + "\r\nc\r\n", "la riga 3 è più lunga di 1 MB (nessuna riga di un rilievo lo è)"},
        {"last line", "a\n" + lunga, "la riga 2 è più lunga di 1 MB (nessuna riga di un rilievo lo è)"},
    };
    for (const auto& c : casi) {
        ScriviByte(cartella / "r.vrn", c.byte);
        EXPECT_EQ(MessaggioDi([&] { LeggiFileRilievo(cartella / "r.vrn"); }),
                  std::string("Impossibile leggere il rilievo \"r.vrn\": ") + c.messaggio)
            << c.nome;
    }
    // Refused from its size, before a byte is read (the file is sparse).
    ScriviByte(cartella / "grande.vrn", "");
    // One byte over 1024 MB, reported as 1025 MB.
    std::filesystem::resize_file(cartella / "grande.vrn", (1ull << 30) + 1);
    EXPECT_EQ(MessaggioDi([&] { LeggiFileRilievo(cartella / "grande.vrn"); }),
              "Impossibile leggere il rilievo \"grande.vrn\": il file è troppo grande (1025 MB): al massimo 1024 MB");
}

TEST(FileRilievo, SalvataggioFallitoLasciaIntattoIlVecchio)
{
    CartellaTemporanea cartella;
    // Saving must not create the missing parent folder.
    EXPECT_EQ(MessaggioDi([&] { SalvaFileRilievo({"x"}, cartella / "manca" / "r.vrn"); }),
              "Impossibile salvare il rilievo \"r.vrn\": la cartella non esiste");
    EXPECT_FALSE(std::filesystem::exists(cartella / "manca"));

    // A folder holding the target's name stays as it was, contents included.
    std::filesystem::create_directory(cartella / "d.vrn");
    ScriviByte(cartella / "d.vrn" / "dentro.txt", "intatto");
    EXPECT_EQ(MessaggioDi([&] { SalvaFileRilievo({"x"}, cartella / "d.vrn"); }),
              "Impossibile salvare il rilievo \"d.vrn\": esiste una cartella con questo nome");
    EXPECT_EQ(LeggiByte(cartella / "d.vrn" / "dentro.txt"), "intatto");

    // The write itself fails (the temporary name is taken by a folder): the old file is whole
    // and the folder that was in the way is not removed.
    const auto file = cartella / "r.vrn";
    SalvaFileRilievo({"vecchio"}, file);
    auto temporaneo = file;
    // The += appends to the file name without a separator, giving "r.vrn.salvataggio.tmp". It has
    // to match the name SalvaFileRilievo uses: with another one the save would succeed and this
    // test would fail.
    temporaneo += ".salvataggio.tmp";
    std::filesystem::create_directory(temporaneo);
    EXPECT_EQ(MessaggioDi([&] { SalvaFileRilievo({"nuovo"}, file); }),
              "Impossibile salvare il rilievo \"r.vrn\"");
    EXPECT_EQ(LeggiByte(file), "vecchio\r\n");
    EXPECT_TRUE(std::filesystem::is_directory(temporaneo));
}

TEST(FileRilievo, CartellaDelRilievoFinisceConSeparatore)
{
    CartellaTemporanea cartella;
    // The separator is a wchar_t on Windows, hence the cast to char.
    const std::string sep(1, static_cast<char>(std::filesystem::path::preferred_separator));
    // "r.vrn" is never written, so the folder must come from the path alone. The trailing
    // separator lets a file name be appended directly.
    const auto c = CartellaDelRilievo(cartella / "r.vrn");
    EXPECT_EQ(c, TestoDaPercorso(cartella.percorso()) + sep);
}
