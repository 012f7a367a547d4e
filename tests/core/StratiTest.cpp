// The core's folders stand in layers: a file includes headers of its own folder and of the
// folders below it, never of one beside or above it, and never a Qt header. The front ends
// stand on rilievo/, and the screens include one another one way only.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Each folder with the folders it stands on.
const std::map<std::string, std::set<std::string>> kSotto = {
    {"base", {}},
    {"survey", {"base"}},
    {"imaging", {"base"}},
    {"georef", {"base", "survey", "imaging"}},
    {"preparation", {"base", "survey", "imaging", "georef"}},
    {"tracking", {"base", "survey", "imaging", "georef"}},
    {"corrections", {"base", "survey", "imaging", "georef", "tracking"}},
    {"results", {"base", "survey", "imaging", "georef", "tracking"}},
    {"counts", {"base", "survey", "imaging", "georef", "tracking", "results"}},
    {"rilievo", {"base", "survey", "imaging", "georef", "preparation", "tracking", "corrections", "results", "counts"}},
};

TEST(Strati, OgniCartellaIncludeSoloSeStessaEQuelleSotto)
{
    const std::filesystem::path core = std::filesystem::path(VARNELO_SORGENTI) / "core";
    const std::regex include(R"re(^\s*#\s*include\s*([<"])([^">]+)[">])re");
    std::vector<std::string> violazioni;
    int file = 0;
    for (const auto& voce : std::filesystem::recursive_directory_iterator(core)) {
        if (!voce.is_regular_file())
            continue;
        const std::string cartella = voce.path().parent_path().filename().string();
        const auto permesse = kSotto.find(cartella);
        if (permesse == kSotto.end()) {
            violazioni.push_back(voce.path().string() + ": cartella senza strato");
            continue;
        }
        ++file;
        std::ifstream in(voce.path());
        std::string riga;
        for (int n = 1; std::getline(in, riga); ++n) {
            std::smatch m;
            if (!std::regex_search(riga, m, include))
                continue;
            const std::string nome = m[2];
            const std::string dove = voce.path().filename().string() + ":" + std::to_string(n) + " " + nome;
            if (m[1] == "<") {
                if (nome.rfind("Q", 0) == 0)
                    violazioni.push_back(dove + " (Qt)");
                continue;
            }
            const std::string altra = nome.substr(0, nome.find('/'));
            if (altra != cartella && !permesse->second.contains(altra))
                violazioni.push_back(cartella + "/" + dove);
        }
    }
    EXPECT_GT(file, 50);
    EXPECT_TRUE(violazioni.empty()) << ::testing::PrintToString(violazioni);
}

// The quoted includes of a file, with their line numbers.
std::vector<std::pair<int, std::string>> Inclusi(const std::filesystem::path& file)
{
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::pair<int, std::string>> inclusi;
    std::ifstream in(file);
    std::string riga;
    for (int n = 1; std::getline(in, riga); ++n) {
        std::smatch m;
        if (std::regex_search(riga, m, include))
            inclusi.emplace_back(n, m[1]);
    }
    return inclusi;
}

// Besides rilievo/ and base/, the plain data the front ends fill and show: the survey's
// structs and section texts, the vehicle tables' columns, the matrix a picture is, and
// the coefficients of the transform. Operations are reached through rilievo/ only.
const std::set<std::string> kDatiPermessi = {
    "survey/DatiRilievo.h", "survey/SezioniRilievo.h", "survey/TabelleVeicoli.h",
    "imaging/MatriceRGB.h", "georef/Coefficienti.h",
};

TEST(Strati, SchermateELineaDiComandoUsanoSoloRilievoEDati)
{
    const std::filesystem::path sorgenti(VARNELO_SORGENTI);
    const std::set<std::string> cartelleCore = {"base", "survey", "imaging", "georef", "preparation",
                                                "tracking", "corrections", "results", "counts", "rilievo"};
    std::vector<std::string> violazioni;
    int file = 0;
    for (const char* fronte : {"gui", "cli"})
        for (const auto& voce : std::filesystem::recursive_directory_iterator(sorgenti / fronte)) {
            if (!voce.is_regular_file())
                continue;
            ++file;
            for (const auto& [n, nome] : Inclusi(voce.path())) {
                const std::string cartella = nome.substr(0, nome.find('/'));
                if (!cartelleCore.contains(cartella) || cartella == "rilievo" || cartella == "base" ||
                    kDatiPermessi.contains(nome))
                    continue;
                violazioni.push_back(std::filesystem::relative(voce.path(), sorgenti).generic_string() + ":" +
                                     std::to_string(n) + " " + nome);
            }
        }
    EXPECT_GT(file, 60);
    EXPECT_TRUE(violazioni.empty()) << ::testing::PrintToString(violazioni);
}

// A screen is its header and its source: "gui/tracking/TElaborazione". The Qt adapter in
// gui/ui is a layer of its own beneath them, left out.
TEST(Strati, NessunGiroDiInclusioniFraLeSchermate)
{
    const std::filesystem::path sorgenti(VARNELO_SORGENTI);
    std::map<std::string, std::set<std::string>> includono;
    for (const auto& voce : std::filesystem::recursive_directory_iterator(sorgenti / "gui")) {
        if (!voce.is_regular_file())
            continue;
        std::filesystem::path unita = std::filesystem::relative(voce.path(), sorgenti);
        unita.replace_extension();
        if (unita.generic_string().rfind("gui/ui/", 0) == 0)
            continue;
        auto& archi = includono[unita.generic_string()];
        for (const auto& [n, nome] : Inclusi(voce.path()))
            if (nome.rfind("gui/", 0) == 0 && nome.rfind("gui/ui/", 0) != 0) {
                std::filesystem::path altra(nome);
                altra.replace_extension();
                if (altra.generic_string() != unita.generic_string())
                    archi.insert(altra.generic_string());
            }
    }
    EXPECT_GT(includono.size(), 30u);
    // Depth-first from every screen: reaching a screen still on the path closes a circle.
    std::vector<std::string> giri;
    std::map<std::string, int> stato;  // 1 on the path, 2 done
    std::vector<std::string> cammino;
    std::function<void(const std::string&)> visita = [&](const std::string& u) {
        stato[u] = 1;
        cammino.push_back(u);
        for (const std::string& v : includono[u]) {
            if (stato[v] == 1) {
                std::string giro;
                for (auto it = std::find(cammino.begin(), cammino.end(), v); it != cammino.end(); ++it)
                    giro += *it + " -> ";
                giri.push_back(giro + v);
            } else if (stato[v] == 0) {
                visita(v);
            }
        }
        cammino.pop_back();
        stato[u] = 2;
    };
    for (const auto& [u, archi] : includono)
        if (stato[u] == 0)
            visita(u);
    EXPECT_TRUE(giri.empty()) << ::testing::PrintToString(giri);
}

}  // namespace
