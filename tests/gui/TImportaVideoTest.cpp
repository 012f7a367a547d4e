/*
 * Drives the video import screen through its widgets, with every file choice and message box
 * answered or recorded by the scripted dialogs of the shared fixture. A test queues the dialog
 * answers first, then clicks; the click returns with the work done, so the checks can follow at
 * once. They look at three places that must agree: the frames on disk, the fields of the main
 * menu, and the text shown to the operator. Several tests go on to create or reopen a survey,
 * because what the import leaves in the menu is the input of that step.
 */
#include "SchermateProva.h"

#include "gui/preparation/TImportaVideo.h"
#include "survey/TestoNuovoRilievo.h"
#include "gui/ui/Testi.h"

#include "core/VideoDiProva.h"
#include "rilievo/NuovoRilievo.h"
#include "rilievo/Passi.h"
#include "survey/LetturaRilievo.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTimer>

#include <fstream>

namespace fs = std::filesystem;

// A 12-frame video at 25 frames per second beside an empty survey folder.
class Importa : public SchermateProva {
protected:
    // The base class has already built the menu, so the screen can be looked up among its
    // children. The video path is a member with its own initializer, hence set before the
    // constructor body writes to it.
    Importa() : schermata(menu->findChild<TImportaVideo*>())
    {
        std::vector<MatriceRGB> fotogrammi;
        for (int i = 0; i < 12; ++i)
            fotogrammi.push_back(FotogrammaDiProva(i, 48, 64));
        ScriviVideoDiProva(video, fotogrammi, VideoDiProva{});
    }

    // The command on the main menu, then the video chosen in its dialog.
    void Apri()
    {
        menu->ImportaVideo_IMG->click();
        dialoghi.fileDaAprire.push_back(video);
        schermata->ScegliVideo_IMG->click();
    }

    // Counts the ".jpg" files directly inside the folder. A missing folder counts as zero, since
    // the directory iterator would throw on it; a zero therefore doesn't tell an empty folder from
    // one never created.
    int Fotogrammi(const fs::path& cartella) const
    {
        if (!fs::exists(cartella))
            return 0;
        int n = 0;
        for (const auto& f : fs::directory_iterator(cartella))
            n += f.path().extension() == ".jpg";
        return n;
    }

    TImportaVideo* schermata;
    const fs::path video = cartella / "strada.mp4";
};

// Twelve frames taken one in two give 6 files, and two steps of 0,04 s give the 0,08 s interval
// that must reach the menu.
TEST_F(Importa, OgniDueFotogrammiRiempieITreCampiDelMenu)
{
    // A null screen would crash the lines below, so the test stops here if the lookup failed.
    ASSERT_NE(schermata, nullptr);
    Apri();
    EXPECT_EQ(dialoghi.schermateModali, std::vector<QDialog*>{static_cast<QDialog*>(schermata)});
    EXPECT_EQ(PercorsoDaQ(schermata->Video_TXT->text()), video);
    // A folder named after the video, beside it.
    EXPECT_EQ(PercorsoDaQ(schermata->Cartella_TXT->text()), cartella / "strada");
    EXPECT_EQ(schermata->NomeBase_TXT->text(), "cam");
    schermata->OgniQuanti_TXT->setText("2");
    schermata->Importa_IMG->click();

    ASSERT_EQ(dialoghi.testi(), std::vector<QString>{"Video importato: 6 fotogrammi \"cam (n).jpg\", uno ogni 0,08 "
                                                     "sec.\nProsegui con \"Inizializza nuovo rilievo\"."});
    EXPECT_EQ(Fotogrammi(cartella / "strada"), 6);
    EXPECT_TRUE(fs::exists(cartella / "strada" / "cam (6).jpg"));
    EXPECT_EQ(menu->NumeroFotogrammiTXT->text(), "6");
    EXPECT_EQ(menu->intervalloTXT->text(), "0,08");
    EXPECT_EQ(menu->NomeFotogrammiTXT->text(), "cam");
    EXPECT_EQ(schermata->barra->value(), schermata->barra->maximum());
    EXPECT_FALSE(schermata->isVisible());

    // A new survey follows at once, in the folder of the frames.
    Scrivi(menu->luogoTXT, "Varnelo");
    dialoghi.fileDaSalvare.push_back(cartella / "strada" / "Rilievo.vrn");
    menu->NuovoRilievo_IMG->click();
    // The empty last component gives the expected path a trailing separator; without it the two
    // paths would compare as different.
    EXPECT_EQ(PercorsoDaQ(dialoghi.dialoghiFile.back().Cartella), cartella / "strada" / "");
    EXPECT_EQ(dialoghi.testi().back(), MessaggioCartellaInizializzata);
    // The indexes count from zero: entries 8, 10 and 12 of the survey text hold the number of
    // frames, the interval and the base name.
    const QStringList memo = menu->FileProgettoTXT->toPlainText().split('\n');
    EXPECT_EQ(memo.at(8), "6");
    EXPECT_EQ(memo.at(10), "0,08");
    EXPECT_EQ(memo.at(12), "cam");
}

TEST_F(Importa, OffreIlLuogoCheIlNuovoRilievoChiede)
{
    // Right after the import "Inizializza nuovo rilievo" needs only the folder: the import
    // filled the place with the video's name; emptied, the refusal names the field.
    for (const bool svuotato : {false, true}) {
        SCOPED_TRACE(svuotato);
        // Both place fields are emptied on each pass. The first pass leaves "strada" in them,
        // which would otherwise hide whether the second import filled the place again.
        Scrivi(menu->luogoTXT, "");
        schermata->Luogo_TXT->clear();
        Apri();
        EXPECT_EQ(schermata->Luogo_TXT->text(), "strada");
        if (svuotato)
            schermata->Luogo_TXT->clear();
        schermata->Cartella_TXT->setText(QPercorso(cartella.percorso()));
        schermata->UsaVideo_CHK->setChecked(true);
        schermata->Importa_IMG->click();
        // Drops the message of the import, so that the list compared below holds only the answer
        // to the new survey.
        dialoghi.mostrati.clear();
        // Each pass has its own file name: the survey written by the first pass must not be
        // mistaken for one written by the refused second pass.
        const auto file = cartella / (svuotato ? "vuoto.vrn" : "pieno.vrn");
        dialoghi.fileDaSalvare.push_back(file);
        menu->NuovoRilievo_IMG->click();
        if (svuotato) {
            EXPECT_EQ(dialoghi.testi(), std::vector<QString>{Q(MessaggioLuogoMancante)});
            EXPECT_FALSE(fs::exists(file));
        } else {
            EXPECT_EQ(dialoghi.testi(), std::vector<QString>{Q(MessaggioCartellaInizializzata)});
            EXPECT_EQ(menu->luogoTXT->text(), "strada");
        }
    }
}

TEST_F(Importa, IlVideoCosiComEDiventaIFotogrammiDelRilievo)
{
    Apri();
    // The survey folder holds the video: the survey names it relative to the folder.
    schermata->Cartella_TXT->setText(QPercorso(cartella.percorso()));
    schermata->UsaVideo_CHK->setChecked(true);
    schermata->Importa_IMG->click();

    ASSERT_EQ(dialoghi.testi(), std::vector<QString>{"Video pronto: 12 fotogrammi letti da \"strada.mp4\", uno ogni "
                                                     "0,04 sec.\nProsegui con \"Inizializza nuovo rilievo\"."});
    // No frame is extracted in this mode. The menu gets all 12 frames at the video's own 0,04 s,
    // and the video's file name stands where a base name would.
    EXPECT_EQ(Fotogrammi(cartella.percorso()), 0);
    EXPECT_EQ(menu->NumeroFotogrammiTXT->text(), "12");
    EXPECT_EQ(menu->intervalloTXT->text(), "0,04");
    EXPECT_EQ(menu->NomeFotogrammiTXT->text(), "strada.mp4");
    EXPECT_FALSE(schermata->isVisible());
}

TEST_F(Importa, UnIntervalloInSecondiEUnaCartellaScelta)
{
    Apri();
    // The chosen file need not exist: its folder becomes the destination and its name without
    // extension, "via", becomes the base name.
    dialoghi.fileDaSalvare.push_back(cartella / "fotogrammi" / "via.jpg");
    fs::create_directories(cartella / "fotogrammi");
    schermata->ScegliCartella_IMG->click();
    EXPECT_EQ(PercorsoDaQ(schermata->Cartella_TXT->text()), cartella / "fotogrammi");
    EXPECT_EQ(schermata->NomeBase_TXT->text(), "via");
    schermata->Intervallo_RAD->setChecked(true);
    // Typed with a decimal comma. At 0,04 s per frame, 0,2 s means one frame in five.
    schermata->Intervallo_TXT->setText("0,2");
    schermata->Importa_IMG->click();

    EXPECT_EQ(menu->NomeFotogrammiTXT->text(), "via");
    EXPECT_EQ(menu->intervalloTXT->text(), "0,2");
    // Compares the menu with the files really written instead of a fixed number, so the two can't
    // drift apart.
    EXPECT_EQ(menu->NumeroFotogrammiTXT->text().toStdString(), std::to_string(Fotogrammi(cartella / "fotogrammi")));
    EXPECT_TRUE(fs::exists(cartella / "fotogrammi" / "via (1).jpg"));
}

TEST_F(Importa, AnnullatoNonLasciaFotogrammiNeCambiaIlMenu)
{
    Apri();
    // Fills the menu with 3 frames at 0,5 s, values the import of this video would not produce, so
    // any change made by the cancelled import shows up below.
    ScriviDatiGenerali();
    // The operator's click arrives while the first frame is being written.
    QTimer::singleShot(0, schermata, [this] {
        EXPECT_TRUE(schermata->inCorso());
        EXPECT_TRUE(schermata->Annulla_IMG->isEnabled());
        EXPECT_FALSE(schermata->Importa_IMG->isEnabled());
        schermata->Annulla_IMG->click();
    });
    schermata->Importa_IMG->click();

    EXPECT_EQ(dialoghi.testi(),
              std::vector<QString>{"Importazione annullata: i fotogrammi scritti sono stati tolti"});
    EXPECT_EQ(Fotogrammi(cartella / "strada"), 0);
    EXPECT_EQ(menu->NumeroFotogrammiTXT->text(), "3");
    EXPECT_EQ(menu->intervalloTXT->text(), "0,5");
    // After a cancel the buttons must be back in their idle state, ready for another import.
    EXPECT_FALSE(schermata->inCorso());
    EXPECT_TRUE(schermata->Importa_IMG->isEnabled());
    EXPECT_FALSE(schermata->Annulla_IMG->isEnabled());
}

TEST_F(Importa, UnFileCheNonEVideoRifiutatoColNome)
{
    ScriviDatiGenerali();
    {
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before the import reads it.
        std::ofstream(cartella / "note.mp4") << "non un video";
    }
    // The steps of Apri are repeated by hand because that helper always queues the good video.
    menu->ImportaVideo_IMG->click();
    dialoghi.fileDaAprire.push_back(cartella / "note.mp4");
    schermata->ScegliVideo_IMG->click();
    schermata->Importa_IMG->click();

    ASSERT_EQ(dialoghi.mostrati.size(), 1u);
    EXPECT_EQ(dialoghi.mostrati[0].tipo, DialoghiCopione::Mostrato::Errore);
    EXPECT_TRUE(dialoghi.mostrati[0].testo.startsWith("Il file \"note.mp4\" non è un video"))
        << dialoghi.mostrati[0].testo.toStdString();
    EXPECT_EQ(Fotogrammi(cartella / "note"), 0);
    EXPECT_EQ(menu->NumeroFotogrammiTXT->text(), "3");
    EXPECT_EQ(menu->NomeFotogrammiTXT->text(), "cam");
}

TEST_F(Importa, DidascaliaIngleseConLaBandiera)
{
    EXPECT_EQ(menu->ImportaVideo_IMG->didascalia(), "Importa video");
    QTest::mouseClick(menu->Image1, Qt::LeftButton);
    EXPECT_EQ(menu->ImportaVideo_IMG->didascalia(), "Import video");
    EXPECT_EQ(menu->NuovoRilievo_IMG->didascalia(), "New project");
}

// A linked survey whose video was replaced: the open asks whether to use it; declined, the
// steps refuse with the same warning; accepted, the survey records the new video.
TEST_F(Importa, VideoCambiatoDopoIlCollegamentoChiedeSeUsarlo)
{
    // Links the survey to the 12-frame video first; the file is then overwritten at the same path,
    // so only its content differs from what the survey recorded.
    NuovoRilievoDaVideo(video, cartella / "r");
    std::vector<MatriceRGB> fotogrammi;
    for (int i = 0; i < 20; ++i)
        fotogrammi.push_back(FotogrammaDiProva(i, 48, 64));
    // A rate of 25/2 is 12,5 frames per second, which gives the 0,08 s named in the question and
    // stored after a yes.
    ScriviVideoDiProva(video, fotogrammi, {"mpeg4", {25, 2}, 0, 0});
    const fs::path file = cartella / "r" / "Rilievo.vrn";

    dialoghi.risposteDomanda = {Risposta::No};
    menu->ApriFileRilievo(file);
    ASSERT_FALSE(dialoghi.mostrati.empty());
    // Taken by value, so the checks don't depend on the list of shown boxes, which grows at the
    // next opening.
    const DialoghiCopione::Mostrato domanda = dialoghi.mostrati.back();
    EXPECT_EQ(domanda.tipo, DialoghiCopione::Mostrato::Domanda);
    EXPECT_TRUE(domanda.testo.startsWith("Il video \"strada.mp4\" è cambiato da quando il rilievo vi è stato collegato: "
                                         "ora 20 fotogrammi, uno ogni 0,08 s"))
        << domanda.testo.toStdString();
    EXPECT_TRUE(domanda.testo.endsWith("di allora.\nUsarlo comunque?")) << domanda.testo.toStdString();
    // A copy is needed for the comparisons below, since accepting the video later empties the
    // warning held by the survey.
    const std::string avviso = menu->rilievo().AvvisoVideo;
    EXPECT_EQ(QTesto(avviso + ".\nUsarlo comunque?"), domanda.testo);
    // Declining still leaves the survey open; it is the step that refuses, with the stored warning
    // as its message.
    const EsitoPasso passo = PassoAvanti(menu->rilievo());
    EXPECT_FALSE(passo.Eseguito);
    EXPECT_EQ(passo.Messaggio, avviso);

    dialoghi.risposteDomanda = {Risposta::Si};
    menu->ApriFileRilievo(file);
    EXPECT_EQ(menu->rilievo().AvvisoVideo, "");
    // Reads the values back from the survey text, to prove that the acceptance was recorded there
    // and not just in the state in memory.
    const LetturaRilievo letto = LeggiRilievo(menu->rilievo().Testo);
    ASSERT_TRUE(letto.Video);
    EXPECT_EQ(letto.Video->Fotogrammi, "20");
    EXPECT_EQ(letto.Video->Intervallo, "0,08");
}
