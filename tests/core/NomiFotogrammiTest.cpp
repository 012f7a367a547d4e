/*
 * Builds the file names of a survey's frames and checks which base names are accepted.
 * FileFotogramma joins folder, base name and frame number, with .png when the raddrizzato flag is
 * set and .jpg otherwise, and refuses the names that VerificaNomeBase refuses. The error texts are
 * compared word for word.
 */
#include "base/Codifica.h"
#include "base/Errore.h"
#include "survey/NomiFotogrammi.h"

#include <gtest/gtest.h>

TEST(NomiFotogrammi, NomiDaCartellaNomeENumero)
{
    DatiGenerali d;
    d.Cartella = "/rilievi/ponte/";
    d.NomeFotogrammi = "cam";
    const struct { long long n; bool raddrizzato; const char* nome; } casi[] = {
        {1, false, "/rilievi/ponte/cam (1).jpg"},
        {10, false, "/rilievi/ponte/cam (10).jpg"},  // no leading zeros
        {7, true, "/rilievi/ponte/cam (7).png"},
    };
    for (const auto& c : casi)
        EXPECT_EQ(TestoDaPercorso(FileFotogramma(d, c.n, c.raddrizzato)), c.nome) << c.n;

    // With the third argument left out, d.Raddrizzati decides; an explicit argument, as in
    // FileSfondo(d, false), overrides it.
    d.NomeFotogrammi = "camTagliato";
    d.Raddrizzati = true;
    EXPECT_EQ(TestoDaPercorso(FileFotogramma(d, 3)), "/rilievi/ponte/camTagliato (3).png");
    EXPECT_EQ(TestoDaPercorso(FileSfondo(d)), "/rilievi/ponte/FotogrammaSfondoR.png");
    EXPECT_EQ(TestoDaPercorso(FileSfondo(d, false)), "/rilievi/ponte/FotogrammaSfondoO.png");
}

TEST(NomiFotogrammi, NomeUtf8DiventaNomeDiFile)
{
    DatiGenerali d;
    d.NomeFotogrammi = "città";
    EXPECT_TRUE(FileFotogramma(d, 2, false).filename() == std::filesystem::path(u8"città (2).jpg"));
}

TEST(NomiFotogrammi, RifiutaNomiCheEsconoDallaCartella)
{
    const std::string coda =
        " non è un nome valido per i fotogrammi: non può contenere \"/\", \"\\\" o \":\" e non può essere \".\" o \"..\"";
    const struct { const char* nome; std::string messaggio; } casi[] = {
        {"", "Il nome dei fotogrammi è vuoto"},
        {".", "\".\"" + coda},
        {"..", "\"..\"" + coda},
        {"../cam", "\"../cam\"" + coda},
        {"a\\cam", "\"a\\cam\"" + coda},
        {"C:cam", "\"C:cam\"" + coda},
    };
    for (const auto& c : casi) {
        try {
            VerificaNomeBase(c.nome);
            ADD_FAILURE() << c.nome;
        } catch (const Errore& e) {
            EXPECT_EQ(e.what(), c.messaggio);
        }
        // FileFotogramma checks the name itself, so a caller that skipped VerificaNomeBase gets no
        // path either.
        DatiGenerali d;
        d.NomeFotogrammi = c.nome;
        EXPECT_THROW(FileFotogramma(d, 1), Errore) << c.nome;
    }
    // Dots are refused only when they are the whole name: "..cam" stays in the folder.
    for (const char* buono : {"cam", "cam.2024", "..cam", "Ponte città"})
        EXPECT_NO_THROW(VerificaNomeBase(buono)) << buono;
}
