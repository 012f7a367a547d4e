// The documentation read from the source tree. The options of varnelo-cli are told in three
// places besides the code: the usage text, the manual page and docs/riga-di-comando.md; an
// option added to one and not the others is a reader misled. And the pages link each other and
// their pictures by relative paths that a renamed file or heading breaks without a word.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kCli = std::filesystem::path(VARNELO_SORGENTI) / "cli";
const std::filesystem::path kProgetto = std::filesystem::path(VARNELO_SORGENTI).parent_path();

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
        {"docs/riga-di-comando.md", Opzioni(Leggi(kProgetto / "docs" / "riga-di-comando.md"))},
    };
    for (const auto& d : documenti) {
        for (const std::string& opzione : uso)
            EXPECT_TRUE(d.opzioni.contains(opzione)) << opzione << " manca in " << d.nome;
        // The other way too: a page must not tell of an option the program refuses.
        for (const std::string& opzione : d.opzioni)
            EXPECT_TRUE(uso.contains(opzione)) << d.nome << " nomina " << opzione << ", che il programma non ha";
    }
}

// The anchor a heading gets: lower case, punctuation dropped, spaces as hyphens.
std::string Ancora(const std::string& titolo)
{
    std::string ancora;
    for (const unsigned char c : titolo) {
        if (std::isalnum(c) || c == '-' || c == '_' || c >= 0x80)
            ancora += static_cast<char>(std::tolower(c));
        else if (c == ' ')
            ancora += '-';
    }
    return ancora;
}

std::set<std::string> Ancore(const std::string& pagina)
{
    static const std::regex titolo(R"(^#+ +(.*?) *\r?$)");
    std::set<std::string> ancore;
    std::istringstream righe(pagina);
    std::smatch m;
    for (std::string riga; std::getline(righe, riga);)
        if (std::regex_match(riga, m, titolo))
            ancore.insert(Ancora(m[1]));
    return ancore;
}

TEST(CollegamentiDocumentazione, PortanoAFileETitoliCheCiSono)
{
    std::vector<std::filesystem::path> pagine = {kProgetto / "README.md"};
    for (const auto& voce : std::filesystem::directory_iterator(kProgetto / "docs"))
        if (voce.path().extension() == ".md")
            pagine.push_back(voce.path());
    ASSERT_GT(pagine.size(), 1u);

    static const std::regex collegamento(R"(\]\(([^)#\s]*)(#[^)\s]*)?\))");
    int collegamenti = 0;
    for (const auto& pagina : pagine) {
        const std::string testo = Leggi(pagina);
        for (auto it = std::sregex_iterator(testo.begin(), testo.end(), collegamento); it != std::sregex_iterator();
             ++it) {
            const std::string file = (*it)[1], ancora = (*it)[2];
            if (file.find("://") != std::string::npos)
                continue;
            ++collegamenti;
            const std::filesystem::path meta = file.empty() ? pagina : pagina.parent_path() / file;
            const std::string dove = pagina.filename().string() + ": " + (*it)[0].str();
            if (!std::filesystem::is_regular_file(meta)) {
                ADD_FAILURE() << dove << " porta a un file che non c'è";
                continue;
            }
            if (!ancora.empty()) {
                EXPECT_TRUE(Ancore(Leggi(meta)).contains(ancora.substr(1))) << dove << " porta a un titolo che non c'è";
            }
        }
    }
    EXPECT_GT(collegamenti, 10);
}

}  // namespace
