// A survey on a video remembers which video: a file replaced by another (another frame rate,
// another length, other footage) is told at the open, and the steps wait until it is accepted.
#include "rilievo/VideoRilievo.h"

#include "MessaggioDi.h"
#include "VideoDiProva.h"
#include "base/TestoNumeri.h"
#include "preparation/ImportaVideo.h"
#include "rilievo/ApriRilievo.h"
#include "rilievo/NuovoRilievo.h"
#include "rilievo/Passi.h"
#include "survey/CartellaTemporanea.h"
#include "survey/FileRilievo.h"
#include "survey/LetturaRilievo.h"
#include "survey/Memorizza.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each frame is asked for by its number inizio + i, so Sequenza(30, 7) takes frames 7 to 36: as
// many as Sequenza(30), but other footage.
std::vector<MatriceRGB> Sequenza(int quanti, int inizio = 0)
{
    std::vector<MatriceRGB> f;
    for (int i = 0; i < quanti; ++i)
        f.push_back(FotogrammaDiProva(inizio + i, 48, 64));
    return f;
}

// Gives the size as text because the recorded identity and the warning hold it as text. The file
// must exist, since file_size throws otherwise.
std::string Byte(const fs::path& file) { return TestoIntero(static_cast<long long>(fs::file_size(file))); }

}  // namespace

// Links a survey to v.avi, then rewrites that same path for each case and reopens the survey. All
// cases share one video and one Rilievo.vrn, so a case that changes the video must put both back
// before the next.
TEST(VideoRilievo, IlVideoCambiatoSiDiceAllAperturaEFermaIPassiFinoAdAccettarlo)
{
    CartellaTemporanea tmp;
    const fs::path cartella = tmp / "rilievo", video = cartella / "v.avi";
    fs::create_directories(cartella);
    ScriviVideoDiProva(video, Sequenza(30), {"mpeg4", {25, 1}, 0, 0});
    // Taken before the loop overwrites the video, since every warning must quote the size the file
    // had when it was linked.
    const std::string byteCollegato = Byte(video);
    NuovoRilievoDaVideo(video, cartella);
    const fs::path file = cartella / "Rilievo.vrn";
    const LetturaRilievo collegato = LeggiRilievo(LeggiFileRilievo(file));
    // Fatal, because the lines below dereference the optional.
    ASSERT_TRUE(collegato.Video);
    EXPECT_EQ(collegato.Video->Byte, byteCollegato);
    EXPECT_EQ(collegato.Video->Fotogrammi, "30");
    // Figures are kept as text with a decimal comma: 25 frames a second make 0,04 s each, and 30
    // of them last 1,2 s.
    EXPECT_EQ(collegato.Video->Intervallo, "0,04");
    EXPECT_EQ(collegato.Video->Durata, "1,2");
    EXPECT_EQ(collegato.Video->Impronta.size(), 16u);
    const std::string prima = "allora 30 fotogrammi, uno ogni 0,04 s, 1,2 s, " + byteCollegato + " byte";
    const std::string coda = "; il rilievo conta ancora i fotogrammi e l'intervallo di allora";

    // In the second case 25/2 is 12,5 frames a second, so 0,08 s each and 3,6 s for 45 frames. The
    // third keeps the count and the rate and only starts at frame 7, so the content has to give it
    // away.
    const struct {
        const char* caso;
        int fotogrammi, inizio;
        AVRational frequenza;
        std::string ora;  // the warning's middle; empty: no warning
    } casi[] = {
        {"riscritto uguale", 30, 0, {25, 1}, ""},
        {"altra frequenza e lunghezza", 45, 0, {25, 2}, "ora 45 fotogrammi, uno ogni 0,08 s, 3,6 s, "},
        {"stessa lunghezza, altre riprese", 30, 7, {25, 1}, "ora 30 fotogrammi, uno ogni 0,04 s, 1,2 s, "},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        // Writes the survey's own text back, so the check below runs on a survey that has been
        // read and saved since it was linked.
        SalvaFileRilievo(LeggiFileRilievo(file), file);
        ScriviVideoDiProva(video, Sequenza(c.fotogrammi, c.inizio), {"mpeg4", c.frequenza, 0, 0});
        // Writing the same frames at the same rate again must not count as a change, so this case
        // expects no warning and has nothing to accept or restore.
        if (c.inizio == 0 && c.fotogrammi == 30) {
            Rilievo r;
            EXPECT_EQ(ApriRilievo(file, r).AvvisoVideo, "");
            // Past the video's check: what stops it is the missing background.
            EXPECT_EQ(MessaggioDi([&] { PassoAvanti(r); }), MessaggioDatiNonInizializzati);
            continue;
        }
        // The size is read after the rewrite, so it is the new file's. The text in c.ora ends with
        // a comma and a space so that the size can follow directly.
        std::string atteso = "Il video \"v.avi\" è cambiato da quando il rilievo vi è stato collegato: " + c.ora +
                             Byte(video) + " byte, " + prima;
        // Count, interval and duration read the same then and now in this case, so the message has
        // to say that the content is what differs.
        if (c.inizio != 0)
            atteso += " (stessa lunghezza, altro contenuto)";
        atteso += coda;

        Rilievo r;
        EXPECT_EQ(ApriRilievo(file, r).AvvisoVideo, atteso);
        // A copy, taken before the step, to show that a refused step leaves the current frame
        // number where it was. The refusal comes back as a result carrying the same text as the
        // open.
        const std::string numero = r.Impostazioni.NumeroAttuale;
        const EsitoPasso passo = PassoAvanti(r);
        EXPECT_FALSE(passo.Eseguito);
        EXPECT_EQ(passo.Messaggio, atteso);
        EXPECT_EQ(r.Impostazioni.NumeroAttuale, numero);

        // Accepting works on the survey in memory: it clears the warning and puts the present
        // file's identity into r.Testo. The file on disk learns of it only through the save below,
        // which is why the reopened survey is then quiet.
        AccettaVideo(r);
        EXPECT_EQ(r.AvvisoVideo, "");
        EXPECT_EQ(LeggiRilievo(r.Testo).Video, IdentitaDelVideo(video));
        SalvaFileRilievo(r.Testo, file);
        Rilievo riaperto;
        EXPECT_EQ(ApriRilievo(file, riaperto).AvvisoVideo, "");
        // Back to the first video for the next case, recorded as linked.
        ScriviVideoDiProva(video, Sequenza(30), {"mpeg4", {25, 1}, 0, 0});
        // The order matters: rewrite the video, accept it, then save. Accepting before the rewrite
        // would record the replaced video, and the next case's warning would no longer match the
        // "allora" figures in prima.
        AccettaVideo(riaperto);
        SalvaFileRilievo(riaperto.Testo, file);
    }
}

// Works on the text alone, with no video on disk: saving the vehicles must neither invent an
// identity nor lose one.
TEST(VideoRilievo, IlSalvataggioTieneLIdentitaEUnRilievoSenzaNonNeHa)
{
    TestoRilievo testo = {"*****PARAMETRI*****"};
    // The heading plus 21 lines of "0", 22 in all, stands for the parameters.
    testo.resize(22, "0");
    MemorizzaVeicoli(testo, ImpostazioniElaborazione{}, StatoElaborazione{});
    // The first save may add its own sections, so the copy is taken after it. Saving the same data
    // again must then give the same text.
    const TestoRilievo senza = testo;
    EXPECT_FALSE(LeggiRilievo(testo).Video);
    MemorizzaVeicoli(testo, ImpostazioniElaborazione{}, StatoElaborazione{});
    EXPECT_EQ(testo, senza) << "un rilievo senza video resta com'era";

    const IdentitaVideo id{"1234", "30", "0,04", "1,2", "0123456789abcdef"};
    MemorizzaIdentitaVideo(testo, id);
    ImpostazioniElaborazione imp;
    // Settings change in the same save that must keep the identity, so the reading below checks
    // both: the new setting is there and the identity is untouched.
    imp.Tracciamento = std::string(ValorePredittivo);
    MemorizzaVeicoli(testo, imp, StatoElaborazione{});
    const LetturaRilievo letto = LeggiRilievo(testo);
    EXPECT_EQ(letto.Video, id);
    ASSERT_TRUE(letto.Impostazioni);
    EXPECT_EQ(letto.Impostazioni->Tracciamento, std::string(ValorePredittivo));
    // A second identity takes the place of the first; reading must not return the older one.
    MemorizzaIdentitaVideo(testo, {"99", "45", "0,08", "3,6", "fedcba9876543210"});
    EXPECT_EQ(LeggiRilievo(testo).Video, (IdentitaVideo{"99", "45", "0,08", "3,6", "fedcba9876543210"}));
}

// Checks the warning on both ways in, linking a video and importing it as images, with a steady
// video as the control.
TEST(VideoRilievo, FrequenzaVariabileAvvisataAllImportazione)
{
    CartellaTemporanea tmp;
    // 20 frames at 25 per second, then 20 at a third of that, as a camera that drops frames.
    std::vector<int64_t> tempi;
    // Frames 0 to 20 fall on ticks 0 to 20, then frame 21 on 23 and frame 39 on 77. No single
    // interval fits both stretches.
    for (int64_t i = 0; i < 40; ++i)
        tempi.push_back(i < 20 ? i : 20 + (i - 20) * 3);
    VideoDiProva variabile{"mpeg4", {25, 1}, 0, 0};
    variabile.tempi = tempi;
    ScriviVideoDiProva(tmp / "variabile.mkv", Sequenza(40), variabile);
    ScriviVideoDiProva(tmp / "costante.mkv", Sequenza(40), {"mpeg4", {25, 1}, 0, 0});

    const MisureVideo m = CollegaVideo(tmp / "variabile.mkv", tmp.percorso()).Misure;
    EXPECT_EQ(m.NumeroFotogrammi, 40);
    // The expected text is built from the measured values themselves, so it checks the wording
    // only. The check on ScartoMassimo below makes sure the deviation is a real one.
    EXPECT_EQ(AvvisoFrequenzaVariabile(tmp / "variabile.mkv", m.Intervallo, m.ScartoMassimo),
              "Il video \"variabile.mkv\" ha una frequenza dei fotogrammi variabile: un fotogramma dista fino a " +
                  TestoReale(m.ScartoMassimo) + " s da dove lo mette un intervallo costante di " +
                  TestoReale(m.Intervallo) +
                  " s. Il rilievo usa un solo intervallo, quindi le velocità misurate dove i fotogrammi si avvicinano o "
                  "si allontanano sono sbagliate in proporzione");
    EXPECT_GT(m.ScartoMassimo, 0.1);

    OpzioniImportaVideo o;
    o.Video = tmp / "variabile.mkv";
    o.Cartella = tmp / "immagini";
    const EsitoImportaVideo importato = ImportaVideo(o);
    EXPECT_NE(AvvisoFrequenzaVariabile(o.Video, importato.Intervallo, importato.ScartoMassimo), "");

    const MisureVideo c = CollegaVideo(tmp / "costante.mkv", tmp.percorso()).Misure;
    EXPECT_EQ(AvvisoFrequenzaVariabile(tmp / "costante.mkv", c.Intervallo, c.ScartoMassimo), "");
    // Every other frame of a steady video is steady too.
    o.Video = tmp / "costante.mkv";
    o.Cartella = tmp / "ogni-due";
    // Only the folder, the video and this option change in o. The kept frames lie twice as far
    // apart, and must be judged against their own interval, not the file's.
    o.OgniQuanti = "2";
    const EsitoImportaVideo ogniDue = ImportaVideo(o);
    EXPECT_EQ(AvvisoFrequenzaVariabile(o.Video, ogniDue.Intervallo, ogniDue.ScartoMassimo), "");
}
