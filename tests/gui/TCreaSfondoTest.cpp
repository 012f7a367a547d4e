/*
 * Drives the screen that builds the background frame from the survey's frames and checks what it
 * leaves on disk, on screen and in the survey. The fixture writes the survey data first; a test
 * then launches the screen from the main menu, picks range, method and tracking, and clicks the
 * build button. Messages and modal windows are recorded by the shared scripted dialogs, so whole
 * message lists can be compared. Two tests also save the survey and open it in a second set of
 * screens, which shows what travels through the file rather than through memory.
 */
#include "SchermateProva.h"

#include "preparation/Sfondo.h"
#include "rilievo/ApriRilievo.h"
#include "survey/FileRilievo.h"
#include "survey/SezioniRilievo.h"
#include "gui/ui/BottoneImmagine.h"
#include "gui/ui/Conversione.h"
#include "gui/ui/VistaFotogramma.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>

#include <algorithm>

namespace {

// The line after the FOTOGRAMMA SFONDO header.
std::string RigaSfondo(const TestoRilievo& testo)
{
    // The two checks run in this order because h + 1 may be formed only when h is not the end. A
    // missing header, or a header on the last line, gives "(nessuna)", which equals neither "si"
    // nor "no" and so fails the comparisons of the tests.
    const auto h = std::find(testo.begin(), testo.end(), IntestazioneFotogrammaSfondo);
    return h != testo.end() && h + 1 != testo.end() ? *(h + 1) : "(nessuna)";
}

}  // namespace

// Survey of three frames with its general data already filled in. The build tests expect the range
// 1 to 3 and progress values that are multiples of 3, so changing the number of frames means
// changing those numbers too.
class CreaSfondo : public SchermateProva {
protected:
    // The screen is looked up among the children of the menu, which the base class has already
    // created. findChild gives null when there is none, which the first test asserts.
    CreaSfondo() : schermata(menu->findChild<TCreaSfondo*>())
    {
        ScriviFotogrammi(3);
        ScriviDatiGenerali();
        file = RilievoSenzaAggiunte();
    }
    TCreaSfondo* schermata;
    // Serves both as the answer to the save dialog and as the file the second program opens, so a
    // round trip reads back exactly what was written.
    std::filesystem::path file;
};

TEST_F(CreaSfondo, IlLanciatoreMostraIlFotogramma1ConLIntervalloCompleto)
{
    ASSERT_NE(schermata, nullptr);
    EXPECT_TRUE(schermata->isHidden());
    // Both ends are set to 2 so that the 1 and 3 read after the launch can come only from the
    // launch itself, not from values left in the fields.
    schermata->da_TXT->setText("2");
    schermata->a_TXT->setText("2");
    menu->CercaSfondo_IMG->click();

    EXPECT_EQ(dialoghi.schermateModali, std::vector<QDialog*>{static_cast<QDialog*>(schermata)});
    EXPECT_TRUE(dialoghi.mostrati.empty());
    EXPECT_EQ(schermata->windowTitle(), "Costruisci fotogramma di sfondo");
    EXPECT_EQ(schermata->da_TXT->text(), "1");
    EXPECT_EQ(schermata->a_TXT->text(), "3");
    EXPECT_EQ(MatriceDaImmagine(schermata->Contenitore->fotogramma()), CaricaImmagine(cartella / "cam (1).jpg"));
}

TEST_F(CreaSfondo, CostruisceIlPngESegnaSiNelRilievo)
{
    menu->CercaSfondo_IMG->click();
    schermata->CreaFotogrammaSfondo_IMG->click();

    ASSERT_EQ(dialoghi.testi(), std::vector<QString>{MessaggioSfondoSalvato});
    const auto png = cartella / "FotogrammaSfondoO.png";
    ASSERT_TRUE(std::filesystem::exists(png));
    EXPECT_EQ(MatriceDaImmagine(schermata->Contenitore->fotogramma()), CaricaImmagine(png));
    EXPECT_TRUE(schermata->Contenitore->fotogrammaVisibile());
    // The mean needs one pass over the frames, so the bar ends at 3 of 3; the median in the next
    // test ends at 24.
    EXPECT_EQ(schermata->barra->value(), 3);
    EXPECT_EQ(schermata->barra->maximum(), 3);
    EXPECT_GE(dialoghi.eventi, 3);  // the window painted while the frames were read
    EXPECT_EQ(menu->FotogrammaSfondo_TXT->text(), "si");
    EXPECT_EQ(RigaSfondo(menu->rilievo().Testo), "si");
    EXPECT_EQ(menu->FileProgettoTXT->toPlainText().split('\n').at(40), "si");

    // Saved, the survey says so; opened again, the background screen shows the background.
    dialoghi.fileDaSalvare.push_back(file);
    menu->SalvaRilievo_IMG->click();
    EXPECT_EQ(RigaSfondo(LeggiFileRilievo(file)), "si");
    // The second program gets dialogs of its own, so its messages do not mix with those of the
    // first. They are declared before the screens and therefore destroyed after them.
    DialoghiCopione altri;
    const std::unique_ptr<TMenuGEN> riaperto = CreaSchermate(altri);
    altri.fileDaAprire.push_back(file);
    riaperto->ApriRilievo_IMG->click();
    EXPECT_EQ(altri.testi().back(), QStringLiteral("Inizializzazione dati riuscita\nDati caricati"));
    EXPECT_EQ(riaperto->FotogrammaSfondo_TXT->text(), "si");
    EXPECT_EQ(MatriceDaImmagine(riaperto->findChild<TCreaSfondo*>()->Contenitore->fotogramma()),
              CaricaImmagine(png));
}

TEST_F(CreaSfondo, LaMedianaSceltaIgnoraIlTrafficoEVaNelRilievo)
{
    // A white vehicle over frame 3: the mean keeps a trace of it, the median does not.
    MatriceRGB traffico = CaricaImmagine(cartella / "cam (3).jpg");
    // Paints rows 5 to 24 and columns 0 to 19 white, in frame 3 alone. With one frame in three
    // covered, the white is the highest of the three values and the median leaves it out.
    for (int r = 5; r < 25; ++r)
        for (int c = 0; c < 20; ++c)
            for (int k = 0; k < 3; ++k)
                traffico.at(r, c, k) = 255;
    SalvaJpeg(cartella / "cam (3).jpg", traffico);
    // The frames are read back from disk because JPEG is lossy: the pixels in traffico are not
    // exactly those the program will decode, and the comparison below is exact.
    std::vector<MatriceRGB> letti;
    for (int n = 1; n <= 3; ++n)
        letti.push_back(CaricaImmagine(cartella / ("cam (" + std::to_string(n) + ").jpg")));
    // Copied from the first frame for its size; the loop overwrites every channel of every pixel.
    MatriceRGB mediana = letti[0];
    MediaFotogrammi somma(mediana.altezza(), mediana.larghezza());
    for (int r = 0; r < mediana.altezza(); ++r)
        for (int c = 0; c < mediana.larghezza(); ++c)
            for (int k = 0; k < 3; ++k) {
                uint8_t v[3] = {letti[0].at(r, c, k), letti[1].at(r, c, k), letti[2].at(r, c, k)};
                // With three values the middle one after sorting is the median. For example 80,
                // 255, 82 sorts to 80, 82, 255 and gives 82, where the mean would be 139.
                std::sort(v, v + 3);
                mediana.at(r, c, k) = v[1];
            }
    for (const MatriceRGB& f : letti)
        somma.Aggiungi(f);
    MatriceRGB media;
    somma.Media(media);
    // If the two methods gave the same picture, the checks below would pass whichever one the
    // screen had used, so the test stops here.
    ASSERT_NE(mediana, media);

    menu->CercaSfondo_IMG->click();
    EXPECT_EQ(schermata->Sfondo_LAB->text(), "Sfondo");
    ASSERT_EQ(schermata->Sfondo_CMB->count(), 2);
    EXPECT_EQ(schermata->Sfondo_CMB->itemText(1), "mediana");
    EXPECT_EQ(schermata->Sfondo_CMB->currentText(), "media");
    schermata->Sfondo_CMB->setCurrentIndex(1);
    schermata->CreaFotogrammaSfondo_IMG->click();

    ASSERT_EQ(dialoghi.testi(), std::vector<QString>{MessaggioSfondoSalvato});
    // PNG is lossless, so the file must match the computed median pixel by pixel.
    EXPECT_EQ(CaricaImmagine(cartella / "FotogrammaSfondoO.png"), mediana);
    EXPECT_EQ(MatriceDaImmagine(schermata->Contenitore->fotogramma()), mediana);
    EXPECT_EQ(schermata->barra->maximum(), 8 * 3);  // every frame read once per bit
    EXPECT_EQ(schermata->barra->value(), 8 * 3);
    EXPECT_EQ(menu->rilievo().Impostazioni.Sfondo, MetodoSfondo::Mediana);
    EXPECT_EQ(ValoreAggiuntivo(menu->rilievo().Testo, EtichettaSfondo), ValoreMediana);
    EXPECT_TRUE(menu->FileProgettoTXT->toPlainText().split('\n').contains("mediana"));

    // A choice left unused is not the survey's: the next launch shows the survey's.
    schermata->Sfondo_CMB->setCurrentIndex(0);
    schermata->hide();
    menu->CercaSfondo_IMG->click();
    EXPECT_EQ(schermata->Sfondo_CMB->currentText(), "mediana");
    EXPECT_EQ(menu->rilievo().Impostazioni.Sfondo, MetodoSfondo::Mediana);

    // Saved and opened by a program that starts with the mean, the survey brings its method.
    dialoghi.fileDaSalvare.push_back(file);
    menu->SalvaRilievo_IMG->click();
    DialoghiCopione altri;
    const std::unique_ptr<TMenuGEN> riaperto = CreaSchermate(altri);
    auto* altra = riaperto->findChild<TCreaSfondo*>();
    // Confirms that the second program starts from the other method, so the "mediana" read after
    // opening can come only from the file.
    ASSERT_EQ(altra->Sfondo_CMB->currentText(), "media");
    altri.fileDaAprire.push_back(file);
    riaperto->ApriRilievo_IMG->click();
    EXPECT_EQ(altri.testi().back(), QStringLiteral("Inizializzazione dati riuscita\nDati caricati"));
    EXPECT_EQ(altra->Sfondo_CMB->currentText(), "mediana");
}

// A new survey's background screen shows what the survey will use, and builds the noise its
// method needs with it; a method chosen here becomes the survey's with the background.
TEST_F(CreaSfondo, IlRilievoNuovoCostruisceCioCheIlSuoMetodoVuole)
{
    NuovoRilievo();  // over the one of the fixture: the settings of a new survey
    menu->CercaSfondo_IMG->click();
    EXPECT_EQ(schermata->Sfondo_CMB->currentText(), "mediana");
    EXPECT_EQ(schermata->Tracciamento_CMB->currentText(), "predittivo");
    EXPECT_EQ(schermata->FotogrammiSfondo_TXT->text(), "100");
    schermata->CreaFotogrammaSfondo_IMG->click();
    EXPECT_EQ(dialoghi.testi(), std::vector<QString>{MessaggioSfondoSalvato});
    EXPECT_TRUE(std::filesystem::exists(cartella / "DispersioneSfondoO.png"));

    // Emptied before each further build, because testi() is compared as a whole list and would
    // still hold the earlier message.
    dialoghi.mostrati.clear();
    schermata->Tracciamento_CMB->setCurrentIndex(0);
    Scrivi(schermata->FotogrammiSfondo_TXT, "2");
    schermata->CreaFotogrammaSfondo_IMG->click();
    EXPECT_EQ(dialoghi.testi(), std::vector<QString>{MessaggioSfondoSalvato});
    // The file existed after the first build, so the second one has to remove it: a spread left
    // behind would belong to a background that has been replaced.
    EXPECT_FALSE(std::filesystem::exists(cartella / "DispersioneSfondoO.png"));
    EXPECT_EQ(menu->rilievo().Impostazioni.Tracciamento, std::string(ValoreCriteri));
    EXPECT_EQ(menu->rilievo().Impostazioni.FotogrammiSfondo, 2);
    // The median reads the used frames once per bit, so limiting them to 2 gives 8 * 2 = 16 steps
    // instead of 24.
    EXPECT_EQ(schermata->barra->maximum(), 8 * 2);

    dialoghi.mostrati.clear();
    Scrivi(schermata->FotogrammiSfondo_TXT, "-1");
    schermata->CreaFotogrammaSfondo_IMG->click();
    EXPECT_EQ(dialoghi.testi(), std::vector<QString>{QString::fromUtf8(
                                    "\"fotogrammi usati\" non può essere negativo (0: tutti i fotogrammi dell'intervallo)")});
    // The refused -1 must not reach the settings, which keep the 2 of the previous build.
    EXPECT_EQ(menu->rilievo().Impostazioni.FotogrammiSfondo, 2);
}

TEST_F(CreaSfondo, UnIntervalloNonValidoNonScriveNulla)
{
    menu->CercaSfondo_IMG->click();
    // Picture and text are held by value, so they still show the state before the click when
    // compared at the end.
    const QImage prima = schermata->Contenitore->fotogramma();
    const TestoRilievo testo = menu->rilievo().Testo;
    schermata->Sfondo_CMB->setCurrentIndex(1);  // the median, refused with the range
    // The survey has 3 frames, so an end of 9 breaks the last part of 1 <= da <= a <= 3 while the
    // start stays valid.
    schermata->a_TXT->setText("9");
    schermata->CreaFotogrammaSfondo_IMG->click();

    ASSERT_EQ(dialoghi.mostrati.size(), 1u);
    EXPECT_EQ(dialoghi.mostrati[0].tipo, DialoghiCopione::Mostrato::Errore);
    EXPECT_EQ(dialoghi.mostrati[0].testo, "Intervallo di fotogrammi non valido: da 1 a 9. Deve essere 1 <= da <= a "
                                          "<= 3 (il numero dei fotogrammi)");
    EXPECT_FALSE(std::filesystem::exists(cartella / "FotogrammaSfondoO.png"));
    EXPECT_EQ(RigaSfondo(menu->rilievo().Testo), "no");
    EXPECT_EQ(menu->rilievo().Testo, testo);
    EXPECT_EQ(menu->rilievo().Impostazioni.Sfondo, MetodoSfondo::Media);  // the survey's, not the one refused
    EXPECT_EQ(menu->FotogrammaSfondo_TXT->text(), "no");
    EXPECT_TRUE(schermata->Contenitore->fotogrammaVisibile());
    EXPECT_EQ(schermata->Contenitore->fotogramma(), prima);
}
