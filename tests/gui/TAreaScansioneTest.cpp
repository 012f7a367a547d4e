/*
 * Drives the scan-area screen from clicks on frame 1 to rectified PNG files. Clicks become polygon
 * vertices in the survey and marks on an overlay; storing them writes a section of the survey's
 * text, and rectifying uses them with the fit to write one PNG per frame. Vertex rows count upward
 * from the bottom while image rows count downward, so on these 48-row frames image row 44 is
 * stored as 4. The fixture needs the frames, the general data and the fit in place before it opens
 * the screen.
 */
#include "SchermateProva.h"

#include "georef/PuntiCliccati.h"
#include "gui/georef/TAreaScansione.h"
#include "gui/georef/TGeoref_Zoom.h"
#include "rilievo/RaddrizzamentoRilievo.h"
#include "survey/SezioniRilievo.h"
#include "gui/ui/Conversione.h"
#include "gui/ui/VistaFotogramma.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>

namespace {

// Sides are drawn in blue and vertex crosses in red; white is the overlay where nothing is drawn.
const QRgb Rosso = qRgb(255, 0, 0), Blu = qRgb(0, 0, 255), Bianco = qRgb(255, 255, 255);

// An empty box gives a list with one empty string, not an empty list, so emptiness is checked on
// the text itself.
QStringList Righe(const QPlainTextEdit* casella)
{
    return casella->toPlainText().split('\n');
}

// The lines of the AREA SCANSIONE section, header included.
TestoRilievo SezioneArea(const TestoRilievo& testo)
{
    const auto h = std::find(testo.begin(), testo.end(), IntestazioneAreaScansione);
    // Eleven lines are the header, the X caption with four values and the Y caption with four
    // values: 1 + 1 + 4 + 1 + 4. A missing header leaves a distance of 0 and so gives an empty
    // section too. The fixed length suits a polygon of four vertices only.
    if (testo.end() - h < 11)
        return {};
    return TestoRilievo(h, h + 11);
}

}  // namespace

// A survey of three 64 x 48 frames with the fit of 10 mm per pixel, the scan-area screen open.
class AreaScansione : public SchermateProva {
protected:
    // The fit is assigned directly instead of being computed from control points, which keeps the
    // expected sizes easy to work out: 56 pixels measure 560 mm.
    AreaScansione() : schermata(menu->findChild<TAreaScansione*>())
    {
        ScriviFotogrammi(3, false, 48, 64);
        ScriviDatiGenerali();
        file = NuovoRilievo();
        menu->rilievo().Coeff = {10, 0, 0, 0, 10, 0, 0, 0};
        menu->AreaDaScansire_IMG->click();
    }

    // Takes a pixel of the frame, with the row counted from the top. PuntoDelPixel turns it into a
    // position on the canvas, so the tests do not depend on how the view is scaled.
    void Clic(int colonna, int riga)
    {
        VistaFotogramma* vista = schermata->Contenitore;
        QTest::mouseClick(vista->tela(), Qt::LeftButton, {}, vista->PuntoDelPixel(QPoint(colonna, riga)));
    }

    // The corners (4, 4), (60, 4), (60, 40), (4, 40) counted upward: rows 44 and 8.
    void QuattroVertici()
    {
        // The order goes round the rectangle, because sides join consecutive vertices; swapping
        // two clicks would make the polygon cross itself.
        Clic(4, 44);
        Clic(60, 44);
        Clic(60, 8);
        Clic(4, 8);
    }

    TAreaScansione* schermata;
    std::filesystem::path file;
};

TEST_F(AreaScansione, IlLanciatoreMostraIlFotogramma1SenzaDisegnareISegnaposto)
{
    ASSERT_NE(schermata, nullptr);
    EXPECT_EQ(dialoghi.schermateModali, std::vector<QDialog*>{static_cast<QDialog*>(schermata)});
    EXPECT_EQ(schermata->windowTitle(), "AreaScansione");
    EXPECT_EQ(schermata->NumeroAttualeTXT->text(), "1");
    EXPECT_EQ(schermata->Scala_TXT->text(), "4");
    EXPECT_FALSE(schermata->ApplicaSmoothing->isChecked());
    EXPECT_FALSE(schermata->ApplicaForstner->isChecked());
    // Both sides come from decoding the same JPEG, so its lossy compression does not disturb the
    // exact comparison.
    EXPECT_EQ(MatriceDaImmagine(schermata->Contenitore->fotogramma()), CaricaImmagine(cartella / "cam (1).jpg"));
    // A new survey holds zero vertices: nothing is drawn.
    const QImage& lucido = schermata->Contenitore->lucido().immagine();
    // These pixels are at the left edge near the bottom, where the cross of a vertex at (0, 0)
    // would fall if empty data were drawn as zeros.
    EXPECT_EQ(lucido.pixel(0, 47), Bianco);
    EXPECT_EQ(lucido.pixel(0, 40), Bianco);
}

TEST_F(AreaScansione, IClicAggiungonoVerticiConILatiEIlPoligonoTornaChiuso)
{
    QuattroVertici();
    EXPECT_EQ(Righe(schermata->Xp_TXT), (QStringList{"4", "60", "60", "4"}));
    EXPECT_EQ(Righe(schermata->Yp_TXT), (QStringList{"4", "4", "40", "40"}));
    const QImage& lucido = schermata->Contenitore->lucido().immagine();
    EXPECT_EQ(lucido.pixel(30, 44), Blu);    // side 1-2
    EXPECT_EQ(lucido.pixel(60, 26), Blu);    // side 2-3
    EXPECT_EQ(lucido.pixel(4, 26), Bianco);  // no closing side while clicking
    // Column 0 is on the left arm of the cross centred at column 4. The sides start at column 4
    // and go right, so they cannot cover it, which makes this pixel a good witness for the marks
    // in later tests as well.
    EXPECT_EQ(lucido.pixel(0, 44), Rosso);   // the first cross
    EXPECT_EQ(lucido.pixel(4, 44), Blu);     // under the side drawn from it
    EXPECT_EQ(lucido.pixel(4, 8), Rosso);    // the last cross is drawn after its side

    // Opened again, the stored polygon is drawn back with its closing side.
    menu->AreaDaScansire_IMG->click();
    const QImage& ridisegnato = schermata->Contenitore->lucido().immagine();
    EXPECT_EQ(ridisegnato.pixel(4, 26), Blu);
    EXPECT_EQ(ridisegnato.pixel(30, 8), Blu);
    EXPECT_EQ(ridisegnato.pixel(60, 8), Rosso);
    EXPECT_EQ(ridisegnato.pixel(4, 44), Rosso);  // drawn back, the crosses lie over the sides

    schermata->PulisciTutto->click();
    EXPECT_TRUE(schermata->Xp_TXT->toPlainText().isEmpty());
    // Clearing empties the survey's own vertices at once, without a click on MemorizzaDati.
    EXPECT_TRUE(menu->rilievo().AreaScansione.Yp.empty());
    EXPECT_EQ(schermata->Contenitore->lucido().immagine().pixel(4, 26), Bianco);
}

TEST_F(AreaScansione, MemorizzaDatiScriveLAreaEMantieneLeDidascalie)
{
    QuattroVertici();
    schermata->MemorizzaDati->click();
    EXPECT_EQ(dialoghi.testi(), std::vector<QString>{MessaggioMemorizzazioneCompletata});
    EXPECT_EQ(SezioneArea(menu->rilievo().Testo),
              (TestoRilievo{std::string(IntestazioneAreaScansione), "X [pixel]", "4", "60", "60", "4", "Y [pixel]",
                            "4", "4", "40", "40"}));
    EXPECT_TRUE(menu->FileProgettoTXT->toPlainText().contains("*****AREA SCANSIONE*****\nX [pixel]\n4\n60\n60\n4"));
}

// The expected files are produced first by calling the rectification directly on a copy of the
// survey. The screen must then give the same images and the same survey text.
TEST_F(AreaScansione, RaddrizzaTuttiScriveIPngEFaIlRilievoRaddrizzato)
{
    QuattroVertici();
    schermata->MemorizzaDati->click();
    dialoghi.mostrati.clear();
    schermata->Scala_TXT->setText("2");
    schermata->ApplicaSmoothing->setChecked(true);
    // The copy is taken after the area is stored, so both runs start from the same text;
    // rectifying changes the survey it is given, and the screen's own must stay untouched until
    // the click.
    Rilievo copia = menu->rilievo();
    RaddrizzaTuttiFotogrammi(copia, "2", OpzioniRaddrizzamento{true, false});
    std::vector<MatriceRGB> attesi;
    for (int n = 1; n <= 3; ++n) {
        const auto png = cartella / ("cam (" + std::to_string(n) + ").png");
        attesi.push_back(CaricaImmagine(png));
        // With the expected images held in memory, the files are deleted so that any PNG found
        // later was written by the screen.
        std::filesystem::remove(png);
    }

    schermata->RaddrizzaTuttiFotogrammi_IMG->click();
    EXPECT_EQ(dialoghi.testi(), std::vector<QString>{MessaggioRaddrizzamentoTerminato});
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(CaricaImmagine(cartella / ("cam (" + std::to_string(n) + ").png")), attesi[n - 1]) << n;
    // Columns 4 to 60 are 56 pixels, 560 mm at 10 mm each; scale 2 makes an output pixel 20 mm,
    // hence 28. Rows 4 to 40 give 360 mm, hence 18.
    EXPECT_EQ(attesi[0].larghezza(), 28);  // 560 mm at 20 mm per pixel
    EXPECT_EQ(attesi[0].altezza(), 18);
    EXPECT_EQ(schermata->barra->maximum(), 3);
    EXPECT_EQ(schermata->barra->value(), 3);
    EXPECT_GE(dialoghi.eventi, 3);
    EXPECT_EQ(schermata->NumeroAttualeTXT->text(), "3");
    EXPECT_TRUE(schermata->Contenitore->fotogrammaVisibile());
    // The view ends on the source JPEG of the last frame, not on its rectified PNG.
    EXPECT_EQ(MatriceDaImmagine(schermata->Contenitore->fotogramma()), CaricaImmagine(cartella / "cam (3).jpg"));
    EXPECT_EQ(schermata->Contenitore->lucido().immagine().pixel(0, 44), Rosso);  // the marks stay

    EXPECT_TRUE(menu->SI_TXT->isChecked());
    EXPECT_EQ(menu->ISOpixel_TXT->text(), "20");
    EXPECT_EQ(menu->FotogrammaSfondo_TXT->text(), "si");
    EXPECT_EQ(menu->rilievo().Testo, copia.Testo);
    const QStringList memo = menu->FileProgettoTXT->toPlainText().split('\n');
    EXPECT_EQ(memo[14], "si");
    EXPECT_EQ(memo[16], "20");
}

// Frame 1 is written before the missing frame 2 stops the run. Its PNG remains, but the survey
// must still say "no", because a partial set does not make it rectified.
TEST_F(AreaScansione, UnRaddrizzamentoInterrottoRimostraIlFotogrammaENeDiceLaCausa)
{
    QuattroVertici();
    std::filesystem::remove(cartella / "cam (2).jpg");
    schermata->RaddrizzaTuttiFotogrammi_IMG->click();
    EXPECT_EQ(dialoghi.testi(), std::vector<QString>{"Il file \"cam (2).jpg\" non esiste"});
    EXPECT_EQ(dialoghi.mostrati[0].tipo, DialoghiCopione::Mostrato::Errore);
    EXPECT_TRUE(schermata->Contenitore->fotogrammaVisibile());
    EXPECT_TRUE(std::filesystem::exists(cartella / "cam (1).png"));
    EXPECT_FALSE(menu->SI_TXT->isChecked());
    EXPECT_EQ(menu->FileProgettoTXT->toPlainText().split('\n')[14], "no");

    // Fewer than four vertices: refused before any file is written.
    dialoghi.mostrati.clear();
    // The file left by the interrupted run has to go, or its presence would hide whether the
    // refusal comes before writing.
    std::filesystem::remove(cartella / "cam (1).png");
    schermata->PulisciTutto->click();
    Clic(4, 44);
    schermata->RaddrizzaTuttiFotogrammi_IMG->click();
    ASSERT_EQ(dialoghi.mostrati.size(), 1u);
    EXPECT_EQ(dialoghi.mostrati[0].tipo, DialoghiCopione::Mostrato::Errore);
    EXPECT_FALSE(std::filesystem::exists(cartella / "cam (1).png"));
    EXPECT_TRUE(schermata->Contenitore->fotogrammaVisibile());
}

TEST_F(AreaScansione, IFotogrammiScorronoELaLenteSiApreSopraLoSchermo)
{
    QuattroVertici();
    // Three clicks from frame 1 would lead to 4; the screen stops at 3, the last frame.
    schermata->Avanti_IMG->click();
    schermata->Avanti_IMG->click();
    schermata->Avanti_IMG->click();
    EXPECT_EQ(schermata->NumeroAttualeTXT->text(), "3");
    EXPECT_EQ(schermata->Contenitore->lucido().immagine().pixel(0, 44), Rosso);
    schermata->Indietro_IMG->click();
    EXPECT_EQ(schermata->NumeroAttualeTXT->text(), "2");
    EXPECT_EQ(MatriceDaImmagine(schermata->Contenitore->fotogramma()), CaricaImmagine(cartella / "cam (2).jpg"));

    auto* zoom = menu->findChild<TGeoref_Zoom*>();
    schermata->MostraZoom->click();
    // A modal screen blocks windows that are not its children, so the lens must be reparented to
    // this screen to stay usable. It is still found from menu, as a deeper descendant.
    EXPECT_EQ(zoom->parentWidget(), schermata);
    EXPECT_TRUE(zoom->ingrandimento_TIMER->isActive());
    zoom->close();
    EXPECT_FALSE(zoom->ingrandimento_TIMER->isActive());
}

TEST_F(AreaScansione, LaBandieraMetteInIngleseIComandi)
{
    QTest::mouseClick(menu->Image1, Qt::LeftButton);
    EXPECT_EQ(schermata->Indietro_IMG->didascalia(), "Previous");
    EXPECT_EQ(schermata->Avanti_IMG->didascalia(), "Next");
    EXPECT_EQ(schermata->RaddrizzaTuttiFotogrammi_IMG->didascalia(), "Straighten all frames");
    EXPECT_EQ(schermata->PulisciTutto->text(), "Clean all");
    EXPECT_EQ(schermata->MemorizzaDati->text(), "Save data");
    EXPECT_EQ(schermata->MostraZoom->text(), "Shows zoom");
}
