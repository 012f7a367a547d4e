// Memory running out is told in the operator's language, with what was being done and the file.
#include "core/survey/CartellaTemporanea.h"
#include "e2e/EseguiCli.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

#ifndef _WIN32
TEST(MemoriaEsaurita, ResultsNominaIlRilievo)
{
    CartellaTemporanea tmp;
    const fs::path demo = tmp / "demo";
    ASSERT_EQ(Esegui("demo \"" + demo.string() + "\" --frames 30 >/dev/null 2>&1"), 0);
    // Eight million empty lines at the end of the last vehicle section: a valid survey, within
    // every bound of the reader, that needs far more than the 200 MB the run is given.
    {
        std::ofstream out(demo / "Rilievo.vrn", std::ios::binary | std::ios::app);
        const std::string righe(2 << 20, '\n');
        for (int i = 0; i < 4; ++i)
            out << righe;
    }
    const fs::path errori = tmp / "errori.txt";
    EXPECT_EQ(EseguiProgramma("/bin/sh", "-c 'ulimit -v 200000 && exec \"" + std::string(VARNELO_CLI) + "\" results \"" +
                                             (demo / "Rilievo.vrn").string() + "\" 2>\"" + errori.string() + "\"'"),
              1);
    std::ifstream in(errori, std::ios::binary);
    const std::string testo{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(testo, "varnelo-cli: Memoria esaurita: impossibile completare l'apertura del rilievo \"Rilievo.vrn\"\n");
}
#endif
