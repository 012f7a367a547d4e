// `report` end to end: a processed demo survey gives a valid PDF whose pages and text are the
// report's; without lines the counts' pages are left out; a file that cannot be written refuses.
#include "core/survey/CartellaTemporanea.h"
#include "e2e/EseguiCli.h"
#include "rilievo/Rapporto.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string Leggi(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The leading space lets the result follow a command word or another path directly, and the quotes
// keep a path with spaces as one shell argument. The path itself must hold no double quote.
std::string Tra(const fs::path& p)
{
    return " \"" + p.string() + "\"";
}

// The shell's `command -v` exits 0 when it finds the program; its output is dropped and only the
// status is used.
bool Presente(const std::string& programma)
{
    return std::system(("command -v " + programma + " >/dev/null 2>&1").c_str()) == 0;
}

// What pdftotext reads from the file, and the page count pdfinfo gives.
std::string TestoPdf(const fs::path& pdf, const fs::path& cartella)
{
    // Named after the PDF, so the tests sharing the folder keep separate texts: Rapporto.pdf gives
    // Rapporto.txt.
    const fs::path testo = cartella / (pdf.stem().string() + ".txt");
    // UTF-8 output lets "velocità" and "B→A" match the literals in the tests byte for byte.
    EXPECT_EQ(std::system(("pdftotext -enc UTF-8" + Tra(pdf) + Tra(testo)).c_str()), 0);
    return Leggi(testo);
}
int PaginePdf(const fs::path& pdf, const fs::path& cartella)
{
    const fs::path info = cartella / "info.txt";
    EXPECT_EQ(std::system(("pdfinfo" + Tra(pdf) + " >" + Tra(info)).c_str()), 0);
    const std::string testo = Leggi(info);
    const auto p = testo.find("Pages:");
    // "Pages:" is 6 characters, so atoi starts on the padding, skips it and stops after the
    // digits: "Pages:   4" gives 4. Without the label, -1 matches no expected count.
    return p == std::string::npos ? -1 : std::atoi(testo.c_str() + p + 6);
}

class Rapporto : public ::testing::Test {
protected:
    // Runs once, so the tests share one processed survey and each writes its output under other
    // names.
    static void SetUpTestSuite()
    {
        // Set before the assertions, which return on failure.
        cartella_ = new CartellaTemporanea;
        const fs::path c = cartella_->percorso();
        ASSERT_EQ(Esegui("demo" + Tra(c) + " --frames 200 --seed 1 >/dev/null"), 0);
        ASSERT_EQ(Esegui("process" + Tra(c / "Rilievo.vrn") + " >/dev/null 2>&1"), 0);
    }
    static void TearDownTestSuite()
    {
        delete cartella_;
        cartella_ = nullptr;
    }
    static CartellaTemporanea* cartella_;
    // Initialised for each test's fixture object, after SetUpTestSuite has set the pointer it
    // dereferences.
    fs::path cartella = cartella_->percorso();
};
CartellaTemporanea* Rapporto::cartella_ = nullptr;

}  // namespace

TEST_F(Rapporto, PdfConLePagineEITitoliDelRapporto)
{
    const fs::path pdf = cartella / "Rapporto.pdf", uscita = cartella / "uscita.txt";
    ASSERT_EQ(Esegui("report" + Tra(cartella / "Rilievo.vrn") + Tra(pdf) +
                     " --line S1:100,0,100,240 --line S2:200,0,200,240 --interval-min 1 >" + Tra(uscita)),
              0);
    EXPECT_EQ(Leggi(pdf).substr(0, 5), "%PDF-");
    // The whole output is compared, so one extra line would fail.
    EXPECT_EQ(Leggi(uscita), "Rapporto scritto in " + pdf.string() + ": 4 pagine\n");
    // Skipping returns from the test, so the checks that need no outside tool come first.
    if (!Presente("pdftotext") || !Presente("pdfinfo"))
        GTEST_SKIP() << "pdftotext e pdfinfo (poppler-utils) mancano: solo l'intestazione del PDF è controllata";
    EXPECT_EQ(PaginePdf(pdf, cartella), 4);
    const std::string testo = TestoPdf(pdf, cartella);
    for (const char* titolo : TitoliRapporto)
        EXPECT_NE(testo.find(titolo), std::string::npos) << titolo;
    for (const char* atteso : {"Rapporto del rilievo Rilievo.vrn", "Strada dimostrativa", "Sezione S2, B→A",
                               "veicoli per intervallo", "velocità [km/h]", "V85 = ", "pagina 4"})
        EXPECT_NE(testo.find(atteso), std::string::npos) << atteso;
}

TEST_F(Rapporto, SenzaSezioniSoloDatiFotogrammaEVelocita)
{
    const fs::path pdf = cartella / "SenzaSezioni.pdf";
    ASSERT_EQ(Esegui("report" + Tra(cartella / "Rilievo.vrn") + Tra(pdf) + " >/dev/null"), 0);
    if (!Presente("pdftotext") || !Presente("pdfinfo"))
        GTEST_SKIP() << "pdftotext e pdfinfo (poppler-utils) mancano";
    const std::string testo = TestoPdf(pdf, cartella);
    EXPECT_NE(testo.find("Il rilievo non ha sezioni di conteggio."), std::string::npos);
    EXPECT_NE(testo.find("Distribuzione delle velocità"), std::string::npos);
    EXPECT_EQ(testo.find("Conteggi per intervallo"), std::string::npos);
    // Two pages fewer than the 4 of the report with lines.
    EXPECT_EQ(PaginePdf(pdf, cartella), 2);
}

TEST_F(Rapporto, UnFileCheNonSiPuoScrivereRifiuta)
{
    const fs::path errori = cartella / "errori.txt";
    // The folder "manca" is not created by the test, so the output file cannot be opened there.
    EXPECT_EQ(Esegui("report" + Tra(cartella / "Rilievo.vrn") + Tra(cartella / "manca" / "R.pdf") + " 2>" +
                     Tra(errori)),
              1);
    EXPECT_NE(Leggi(errori).find("Impossibile scrivere il rapporto"), std::string::npos) << Leggi(errori);
    // With the output path left out the exit code is 2, distinct from the 1 of a failed write.
    EXPECT_EQ(Esegui("report" + Tra(cartella / "Rilievo.vrn") + " 2>/dev/null"), 2);
}
