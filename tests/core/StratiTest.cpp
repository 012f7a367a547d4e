// The core's folders stand in layers: a file includes headers of its own folder and of the
// folders below it, never of one beside or above it, and never a Qt header.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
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

}  // namespace
