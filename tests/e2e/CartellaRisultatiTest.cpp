// Where `results` writes: a --dir that does not exist yet is made, one that cannot be made
// refuses with a message; a survey whose interval would make the counts huge refuses before
// writing anything, leaving the tables of an earlier run as they were.
#include "base/Codifica.h"
#include "core/survey/CartellaTemporanea.h"
#include "e2e/EseguiCli.h"
#include "survey/FileRilievo.h"

#include <gtest/gtest.h>

#include <algorithm>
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

std::string Tra(const fs::path& p)
{
    return " \"" + p.string() + "\"";
}

// A small demo survey, processed, in cartella; intervallo replaces its "intervallo [sec]" first.
fs::path RilievoElaborato(const fs::path& cartella, const std::string& intervallo = "")
{
    const fs::path rilievo = cartella / "Rilievo.vrn";
    EXPECT_EQ(Esegui("demo" + Tra(cartella) + " --single --frames 60"), 0);
    if (!intervallo.empty()) {
        TestoRilievo testo = LeggiFileRilievo(rilievo);
        const auto etichetta = std::find(testo.begin(), testo.end(), "intervallo [sec]");
        EXPECT_NE(etichetta, testo.end());
        if (etichetta != testo.end())
            *(etichetta + 1) = intervallo;
        SalvaFileRilievo(testo, rilievo);
    }
    EXPECT_EQ(Esegui("process" + Tra(rilievo) + " --background 1:10"), 0);
    return rilievo;
}

}  // namespace

TEST(CartellaRisultati, CreataSeNonEsiste)
{
    CartellaTemporanea cartella;
    const fs::path rilievo = RilievoElaborato(cartella.percorso());
    const fs::path nuova = cartella / "risultati" / "giorno 1";
    ASSERT_EQ(Esegui("results" + Tra(rilievo) + " --dir" + Tra(nuova) + " --line A:0,120,640,120"), 0);
    for (const char* f : {"RisultatiTemporali.txt", "RisultatiVeicolari.txt", "DistribuzioneVelocita.txt",
                          "RiepilogoVeicoli.txt", "GraficoVelocita.png", "Veicoli.csv", "Conteggi.csv"})
        EXPECT_TRUE(fs::is_regular_file(nuova / f)) << f;
    // The list of the run names every file it wrote, with its size, in the order written.
    const std::string elenco = Leggi(nuova / "ElencoRisultati.csv");
    std::string nomi;
    for (size_t riga = elenco.find("\r\n") + 2; riga < elenco.size(); riga = elenco.find("\r\n", riga) + 2) {
        const size_t virgola = elenco.find(',', riga), seconda = elenco.find(',', virgola + 1);
        const std::string nome = elenco.substr(riga, virgola - riga);
        EXPECT_EQ(elenco.substr(virgola + 1, seconda - virgola - 1), std::to_string(fs::file_size(nuova / nome))) << nome;
        nomi += nome + ' ';
    }
    EXPECT_EQ(nomi, "RisultatiTemporali.txt RisultatiVeicolari.txt DistribuzioneVelocita.txt RiepilogoVeicoli.txt "
                    "GraficoVelocita.png Veicoli.csv Attraversamenti.csv Conteggi.csv Totali.csv OD.csv "
                    "Intertempi.csv Movimenti.csv OraDiPunta.csv VelocitaSezioni.csv ");
    // A run that fails part way leaves no list: the files it did write are not one run's with the rest.
    fs::create_directory(nuova / "Veicoli.csv.salvataggio.tmp");
    EXPECT_EQ(Esegui("results" + Tra(rilievo) + " --dir" + Tra(nuova)), 1);
    EXPECT_FALSE(fs::exists(nuova / "ElencoRisultati.csv"));
    EXPECT_TRUE(fs::is_regular_file(nuova / "Conteggi.csv"));

    // A file where a folder should be: nothing to make, a message naming the folder.
    std::ofstream(cartella / "occupato") << "x";
    const struct { fs::path dir; std::string messaggio; } casi[] = {
        {cartella / "occupato", "Impossibile creare la cartella \"" + TestoDaPercorso(cartella / "occupato") +
                                    "\": esiste un file con questo nome"},
        {cartella / "occupato" / "sotto",
         "Impossibile creare la cartella \"" + TestoDaPercorso(cartella / "occupato" / "sotto") + "\""},
    };
    const fs::path errori = cartella / "errori.txt";
    for (const auto& c : casi) {
        SCOPED_TRACE(c.dir.string());
        EXPECT_EQ(Esegui("results" + Tra(rilievo) + " --dir" + Tra(c.dir) + " 2>" + Tra(errori)), 1);
        EXPECT_EQ(Leggi(errori), "varnelo-cli: " + c.messaggio + "\n");
    }
    EXPECT_EQ(Leggi(cartella / "occupato"), "x");
}

TEST(CartellaRisultati, IntervalloFuoriMisuraNonScriveNulla)
{
    CartellaTemporanea cartella;
    const fs::path rilievo = RilievoElaborato(cartella.percorso(), "100000");
    const fs::path conteggi = cartella / "Conteggi.csv";
    std::ofstream(conteggi, std::ios::binary) << "di prima\r\n";
    const fs::path errori = cartella / "errori.txt";
    EXPECT_EQ(Esegui("results" + Tra(rilievo) + " --line A:0,120,640,120 --interval-min 1 2>" + Tra(errori)), 1);
    EXPECT_EQ(Leggi(errori), "varnelo-cli: Il rilievo dura 6000000 s: a intervalli di 1 minuto sono 100000 intervalli "
                             "per sezione e verso, 200000 per 1 sezione nei due versi, più dei 10000 che i conteggi "
                             "ammettono. Controllare \"intervallo [sec]\" e \"Numero Fotogram.\" dei dati generali, "
                             "o scegliere un intervallo dei conteggi più lungo o meno sezioni\n");
    EXPECT_EQ(Leggi(conteggi), "di prima\r\n");
    EXPECT_FALSE(fs::exists(cartella / "RisultatiTemporali.txt"));
}
