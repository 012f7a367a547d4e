// Hostile survey files: what they claim must not drive an allocation, a loop or a message
// out of all proportion. The reader refuses them with a short message naming the line,
// or reads them as texts that the operation needing them refuses.
#include "base/Codifica.h"
#include "base/TestoNumeri.h"
#include "core/MessaggioDi.h"
#include "preparation/Sfondo.h"
#include "rilievo/ApriRilievo.h"
#include "rilievo/Preparazione.h"
#include "survey/FileRilievo.h"
#include "survey/LetturaRilievo.h"
#include "survey/SezioniRilievo.h"
#include "survey/TestoNuovoRilievo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TestoRilievo Nuovo(const std::string& numeroFotogrammi)
{
    DatiGenerali d;
    d.Luogo = "Varnelo";
    d.NumeroFotogrammi = numeroFotogrammi;
    d.NomeFotogrammi = "cam";
    return TestoNuovoRilievo(d);
}

}  // namespace

TEST(RilievoOstile, DueMiliardiDiFotogrammiRestanoUnTesto)
{
    const LetturaRilievo lettura = LeggiRilievo(Nuovo("2000000000"));
    Rilievo rilievo;
    ApplicaLettura(lettura, rilievo);
    EXPECT_EQ(rilievo.Generali.NumeroFotogrammi, "2000000000");
    // The background would sum every frame: refused before a single one is read.
    EXPECT_EQ(MessaggioDi([&] { CreaFotogrammaSfondo(rilievo, "1", "2000000000"); }),
              "Troppi fotogrammi per lo sfondo: al massimo 16843009");
}

TEST(RilievoOstile, RigaDiDiecimilaValoriRifiutata)
{
    TestoRilievo testo = Nuovo("10");
    const size_t riga = testo.size() + 2;
    std::string valori = "1";
    for (int i = 1; i < 10000; ++i)
        valori += "\t1";
    for (std::string_view intestazione : {IntestazioneListaVeicoli, IntestazioneVeicoliMisure, IntestazioneVeicoliTrovati,
                                     IntestazioneVeicoliPrecedenti}) {
        TestoRilievo t = testo;
        t.emplace_back(intestazione);
        t.push_back(valori);
        std::string sezione(intestazione);
        std::erase(sezione, '*');
        const std::string messaggio = MessaggioDi([&] { LeggiRilievo(t); });
        EXPECT_EQ(messaggio.substr(0, messaggio.find(':') + 1), "riga " + TestoIntero(static_cast<long long>(riga)) +
                                                                    ", " + sezione + ":");
        EXPECT_NE(messaggio.find("la riga ha più di"), std::string::npos) << messaggio;
    }
}

TEST(RilievoOstile, RigaDiCentoMegabyte)
{
    const std::string lunga(100u << 20, '7');
    {
        // As a vehicle value, through the file reader: refused, and the message quotes only
        // the start of it.
        const TestoRilievo veicoli =
            TestoRilievoDaByte(ByteDaTestoRilievo(Nuovo("10")) + "*****LISTA VEICOLI*****\r\n" + lunga + "\r\n");
        ASSERT_EQ(veicoli.back().size(), lunga.size());
        EXPECT_EQ(MessaggioDi([&] { LeggiRilievo(veicoli); }),
                  "riga 65, LISTA VEICOLI: \"" + lunga.substr(0, 60) + "…\" non è un numero reale valido");
    }
    TestoRilievo testo = Nuovo("10");
    // As a base name with a separator: refused the same way.
    testo[12] = lunga + "/";
    EXPECT_EQ(MessaggioDi([&] { LeggiRilievo(testo); }),
              "riga 13, DATI GENERALI: \"" + lunga.substr(0, 60) +
                  "…\" non è un nome valido per i fotogrammi: non può contenere \"/\", \"\\\" o \":\" e non "
                  "può essere \".\" o \"..\"");
    // As a free text it is only a text: read as it is.
    testo[12] = "cam";
    testo[4] = lunga;
    EXPECT_EQ(LeggiRilievo(testo).Generali->Luogo.size(), lunga.size());
}

TEST(RilievoOstile, CitazioneTagliaSenzaSpezzareUnCarattere)
{
    EXPECT_EQ(Citazione("12a"), "\"12a\"");
    const std::string sessanta(60, 'x');
    EXPECT_EQ(Citazione(sessanta), "\"" + sessanta + "\"");
    EXPECT_EQ(Citazione(sessanta + "y"), "\"" + sessanta + "…\"");
    std::string accentate;
    for (int i = 0; i < 70; ++i)
        accentate += "à";
    std::string attese;
    for (int i = 0; i < 60; ++i)
        attese += "à";
    EXPECT_EQ(Citazione(accentate), "\"" + attese + "…\"");
    EXPECT_EQ(MessaggioDi([&] { LeggiIntero(sessanta + "1"); }), "\"" + sessanta + "…\" non è un numero intero valido");
}
