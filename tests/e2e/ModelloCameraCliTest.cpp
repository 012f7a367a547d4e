// `import --link --template`: a survey for a new video of a camera from a processed survey of
// it, keeping the setup and leaving the template's own video behind; and `start-time`.
#include "e2e/EseguiCli.h"
#include "core/survey/CartellaTemporanea.h"
#include "core/VideoDiProva.h"

#include "survey/FileRilievo.h"
#include "survey/LetturaRilievo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Drives the command line tool through shell command strings and judges each run by its exit
// status, its captured output and the survey file it leaves, read back with the survey reader. The
// quoting helper keeps a path with spaces as one argument, and the file helper returns the
// captured text for searching. Both tests start from the fixture's own folder, and everything they
// need is generated inside it. The first test is one long sequence: the processed template and the
// new video it builds serve the later steps too, including the refused imports at the end.
std::string Virgolette(const fs::path& p)
{
    return "\"" + p.string() + "\"";
}

// A file that cannot be opened gives an empty string, so a search in it fails as an ordinary
// expectation. Binary mode keeps every \r\n as stored.
std::string Leggi(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream testo;
    testo << in.rdbuf();
    return testo.str();
}

// The members are initialised in declaration order, and each path is built from the one before, so
// the order must stay.
class ModelloCamera : public ::testing::Test {
protected:
    CartellaTemporanea temporanea;
    fs::path cartella = temporanea.percorso();
    fs::path errori = cartella / "errori.txt";
    // Returns the tool's exit status. The 2> truncates the file on every call, so errori holds the
    // messages of the latest import alone and has to be read before the next one.
    int Import(const fs::path& video, const fs::path& dir, const std::string& altro)
    {
        return Esegui("import " + Virgolette(video) + " " + Virgolette(dir) + " " + altro + " > /dev/null 2> " +
                      Virgolette(errori));
    }
};

}  // namespace

TEST_F(ModelloCamera, PrendeLImpiantoDelModelloENonIlSuoVideo)
{
    // The template: a demo survey with counting lines, processed, so that it holds vehicles, a
    // background and points of the review.
    const fs::path modello = cartella / "modello" / "Rilievo.vrn";
    ASSERT_EQ(Esegui("demo " + Virgolette(modello.parent_path()) + " --size 320x180 --frames 120 > /dev/null 2>&1"), 0);
    // The temporary stream is closed at the end of this statement, so the added section is on disk
    // before the tool opens the file.
    std::ofstream(modello, std::ios::binary | std::ios::app)
        << "*****SEZIONI DI CONTEGGIO*****\r\nSezione\tEst\t220\t60\t220\t179\r\nClasse\tmoto\t2,5\r\n"
           "Classe\taltro\t\r\nIntervallo\t5\r\n";
    ASSERT_EQ(Esegui("process " + Virgolette(modello) + " > /dev/null 2>&1"), 0);
    // Read only after processing: m is what the new survey is compared with, and it must include
    // what processing added.
    const TestoRilievo testoModello = LeggiFileRilievo(modello);
    const LetturaRilievo m = LeggiRilievo(testoModello);
    // Without vehicles and a background in the template, the later checks that the new survey has
    // none would prove nothing.
    ASSERT_TRUE(m.VeicoliMisure && !m.VeicoliMisure->empty());
    ASSERT_EQ(m.FotogrammaSfondo, "si");

    const fs::path video = cartella / "nuovo.mp4";
    // Same frame size as the template, which the import requires, but 60 frames instead of 120, so
    // a frame count copied from the template would show.
    ASSERT_EQ(Esegui("demo " + Virgolette(cartella / "altro") + " --size 320x180 --frames 60 --seed 7 --video " +
                     Virgolette(video) + " > /dev/null 2>&1"),
              0);
    ASSERT_EQ(Import(video, cartella / "nuovo", "--link --template " + Virgolette(modello)), 0) << Leggi(errori);
    const TestoRilievo testo = LeggiFileRilievo(cartella / "nuovo" / "Rilievo.vrn");
    const LetturaRilievo n = LeggiRilievo(testo);
    EXPECT_NO_THROW(VerificaRilievoIntero(testo, n));

    // The setup as the template has it.
    ASSERT_TRUE(n.Punti && n.AreaScansione && n.Conteggio && n.Aggiuntivi && n.Impostazioni);
    EXPECT_EQ(n.Punti->Xp, m.Punti->Xp);
    EXPECT_EQ(n.Punti->Yr, m.Punti->Yr);
    EXPECT_EQ(n.AreaScansione->Yp, m.AreaScansione->Yp);
    // The sizes are asserted, not just expected, because the next lines index into these lists.
    ASSERT_EQ(n.Conteggio->Sezioni.size(), 1u);
    EXPECT_EQ(n.Conteggio->Sezioni[0].X1, "220");
    ASSERT_EQ(n.Conteggio->Classi.size(), 2u);
    EXPECT_EQ(n.Conteggio->Classi[0].Nome, "moto");
    EXPECT_EQ(n.Conteggio->IntervalloMinuti, "5");
    EXPECT_EQ(n.Aggiuntivi->Tracciamento, m.Aggiuntivi->Tracciamento);
    EXPECT_EQ(n.Aggiuntivi->Sfondo, m.Aggiuntivi->Sfondo);
    EXPECT_EQ(n.Aggiuntivi->FotogrammiSfondo, m.Aggiuntivi->FotogrammiSfondo);
    EXPECT_EQ(n.Impostazioni->Soglia, m.Impostazioni->Soglia);
    EXPECT_EQ(n.Impostazioni->Criteri, m.Impostazioni->Criteri);
    EXPECT_EQ(n.Generali->Luogo, m.Generali->Luogo);
    // Its own video, from its first frame, with no vehicle, background or stop of the template.
    EXPECT_EQ(n.Generali->NomeFotogrammi, video.string());
    EXPECT_EQ(n.Generali->NumeroFotogrammi, "60");
    EXPECT_EQ(n.Raddrizzati, false);
    EXPECT_EQ(n.FotogrammaSfondo, "no");
    EXPECT_EQ(n.Impostazioni->FotogrammaIniziale, "1");
    EXPECT_FALSE(n.VeicoliMisure);
    EXPECT_TRUE(n.ListaVeicoli.empty());
    // The template may have no such section; when it has one, the new survey must have it too, but
    // empty.
    if (m.PuntiDaControllare)
        EXPECT_TRUE(n.PuntiDaControllare && n.PuntiDaControllare->Punti.empty());
    ASSERT_TRUE(n.Video);
    EXPECT_EQ(n.Video->Byte, std::to_string(fs::file_size(video)));
    EXPECT_EQ(n.Video->Fotogrammi, "60");

    // It processes to counts on its own lines.
    ASSERT_EQ(Esegui("process " + Virgolette(cartella / "nuovo" / "Rilievo.vrn") + " > /dev/null 2>&1"), 0);
    ASSERT_EQ(Esegui("results " + Virgolette(cartella / "nuovo" / "Rilievo.vrn") + " > /dev/null 2>&1"), 0);
    // The leading newline ties the match to the start of a row: the section's name must be its
    // first field.
    EXPECT_NE(Leggi(cartella / "nuovo" / "Conteggi.csv").find("\nEst,"), std::string::npos);

    // Another camera's frames, a template that does not read, one that is not there: refused,
    // nothing written.
    const fs::path grande = cartella / "grande.mp4";
    ASSERT_EQ(Esegui("demo " + Virgolette(cartella / "g") + " --size 400x225 --frames 10 --video " +
                     Virgolette(grande) + " > /dev/null 2>&1"),
              0);
    EXPECT_EQ(Import(grande, cartella / "rifiutato", "--link --template " + Virgolette(modello)), 1);
    // The message has to give both sizes, the video's and the template's.
    EXPECT_NE(Leggi(errori).find("400 x 225"), std::string::npos) << Leggi(errori);
    EXPECT_NE(Leggi(errori).find("320 x 180"), std::string::npos) << Leggi(errori);
    EXPECT_FALSE(fs::exists(cartella / "rifiutato" / "Rilievo.vrn"));

    std::string guasto = Leggi(modello);
    // 26 is the length of the section header: 5 + 14 + 5 characters and the \r\n. The stray line
    // therefore becomes the first one of the section, and the template itself stays intact because
    // the result goes to another file.
    guasto.insert(guasto.find("*****VEICOLI MISURE*****\r\n") + 26, "x\r\n");
    std::ofstream(cartella / "modello" / "Guasto.vrn", std::ios::binary) << guasto;
    EXPECT_EQ(Import(video, cartella / "rifiutato", "--link --template " + Virgolette(cartella / "modello" / "Guasto.vrn")), 1);
    EXPECT_NE(Leggi(errori).find("Il modello \"Guasto.vrn\" non si può usare: "), std::string::npos) << Leggi(errori);
    EXPECT_NE(Leggi(errori).find("VEICOLI MISURE"), std::string::npos) << Leggi(errori);
    EXPECT_EQ(Import(video, cartella / "rifiutato", "--link --template " + Virgolette(cartella / "manca.vrn")), 1);
    EXPECT_NE(Leggi(errori).find("Impossibile leggere il rilievo \"manca.vrn\""), std::string::npos) << Leggi(errori);
    // All three refused imports were given this same folder, so one check shows that none of them
    // even created it.
    EXPECT_FALSE(fs::exists(cartella / "rifiutato"));
    // Status 2 instead of 1: --template without --link is a mistake of use, although the video and
    // the template are both good.
    EXPECT_EQ(Import(video, cartella / "rifiutato", "--template " + Virgolette(modello)), 2);
}

TEST_F(ModelloCamera, StartTimeDiceQuandoIlVideoEStatoGirato)
{
    std::vector<MatriceRGB> fotogrammi;
    for (int i = 0; i < 10; ++i)
        fotogrammi.push_back(FotogrammaDiProva(i, 64, 96));
    // The two videos have the same frames and codec and differ only in the creation date, so the
    // date alone decides between the two outcomes below.
    VideoDiProva con{"mpeg4"};
    con.dataCreazione = "2026-05-14T07:30:00.000000Z";
    ScriviVideoDiProva(cartella / "con.mp4", fotogrammi, con);
    ScriviVideoDiProva(cartella / "senza.mp4", fotogrammi, {"mpeg4"});
    const fs::path uscita = cartella / "uscita.txt";
    ASSERT_EQ(Esegui("start-time " + Virgolette(cartella / "con.mp4") + " > " + Virgolette(uscita)), 0);
    EXPECT_EQ(Leggi(uscita), "2026-05-14T07:30:00.000000Z\n");
    EXPECT_EQ(Esegui("start-time " + Virgolette(cartella / "senza.mp4") + " 2> " + Virgolette(errori)), 1);
    EXPECT_NE(Leggi(errori).find("\"senza.mp4\" non dice quando è stato girato"), std::string::npos) << Leggi(errori);
    EXPECT_EQ(Esegui("start-time " + Virgolette(cartella / "manca.mp4") + " 2> /dev/null"), 1);
}
