// The options of varnelo-cli are told in three places besides the code: the usage text, the
// manual page and docs/riga-di-comando.md. An option added to one and not the others is a
// reader misled, so each list is checked against the code here, from the source tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

const std::filesystem::path kCli = std::filesystem::path(VARNELO_SORGENTI) / "cli";

std::string Leggi(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in) << file;
    std::ostringstream testo;
    testo << in.rdbuf();
    return testo.str();
}

// "--name" tokens of a text, whole: "--background" is not taken from "--background-median".
std::set<std::string> Opzioni(const std::string& testo)
{
    static const std::regex opzione(R"((^|[^a-z0-9-])(--[a-z][a-z0-9-]*))");
    std::set<std::string> trovate;
    for (auto it = std::sregex_iterator(testo.begin(), testo.end(), opzione); it != std::sregex_iterator(); ++it)
        trovate.insert((*it)[2]);
    return trovate;
}

// The usage text as the program prints it: the run of adjacent string literals that starts
// with "Uso: varnelo-cli", wherever in src/cli it stands.
std::string TestoUso()
{
    for (const auto& voce : std::filesystem::directory_iterator(kCli)) {
        if (voce.path().extension() != ".cpp")
            continue;
        const std::string sorgente = Leggi(voce.path());
        size_t i = sorgente.find("\"Uso: varnelo-cli");
        if (i == std::string::npos)
            continue;
        std::string uso;
        while (i < sorgente.size() && sorgente[i] == '"') {
            for (++i; i < sorgente.size() && sorgente[i] != '"'; ++i) {
                if (sorgente[i] != '\\') {
                    uso += sorgente[i];
                    continue;
                }
                ++i;  // an escaped quote does not end the literal
                uso += sorgente[i] == 'n' ? '\n' : sorgente[i];
            }
            i = sorgente.find_first_not_of(" \t\r\n", i + 1);
        }
        return uso;
    }
    return {};
}

// "--help" prints the usage itself, so the usage has no line for it; the pages do.
const std::set<std::string> kFuoriDallUso = {"--help"};

// Every "--name" literal of the commands' sources: what the parsers accept and name.
std::set<std::string> OpzioniDelCodice()
{
    static const std::regex letterale(R"re("(--[a-z][a-z0-9-]*)")re");
    std::set<std::string> trovate;
    for (const auto& voce : std::filesystem::directory_iterator(kCli)) {
        if (voce.path().extension() != ".cpp")
            continue;
        const std::string sorgente = Leggi(voce.path());
        for (auto it = std::sregex_iterator(sorgente.begin(), sorgente.end(), letterale); it != std::sregex_iterator(); ++it)
            trovate.insert((*it)[1]);
    }
    return trovate;
}

// The manual page with its hyphens as a reader sees them.
std::string ManualeLeggibile()
{
    const std::string groff = Leggi(kCli / "varnelo-cli.1");
    return std::regex_replace(groff, std::regex(R"(\\-)"), "-");
}

TEST(RigaDiComandoDocumentata, OgniOpzioneDelCodiceStaNellUso)
{
    const std::set<std::string> uso = Opzioni(TestoUso());
    ASSERT_TRUE(uso.contains("--frames")) << "testo d'uso non trovato in " << kCli;
    for (const std::string& opzione : OpzioniDelCodice())
        EXPECT_TRUE(uso.contains(opzione) || kFuoriDallUso.contains(opzione)) << opzione << " manca nel testo d'uso";
}

TEST(RigaDiComandoDocumentata, OgniOpzioneDellUsoStaNelManualeENellaGuida)
{
    std::set<std::string> uso = Opzioni(TestoUso());
    ASSERT_FALSE(uso.empty());
    uso.insert(kFuoriDallUso.begin(), kFuoriDallUso.end());
    const struct {
        const char* nome;
        std::set<std::string> opzioni;
    } documenti[] = {
        {"varnelo-cli.1", Opzioni(ManualeLeggibile())},
        {"docs/riga-di-comando.md", Opzioni(Leggi(std::filesystem::path(VARNELO_SORGENTI) / ".." / "docs" /
                                                   "riga-di-comando.md"))},
    };
    for (const auto& d : documenti) {
        for (const std::string& opzione : uso)
            EXPECT_TRUE(d.opzioni.contains(opzione)) << opzione << " manca in " << d.nome;
        // The other way too: a page must not tell of an option the program refuses.
        for (const std::string& opzione : d.opzioni)
            EXPECT_TRUE(uso.contains(opzione)) << d.nome << " nomina " << opzione << ", che il programma non ha";
    }
}

}  // namespace
