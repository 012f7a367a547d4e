/*
 * Exercises the screen that crops survey frames to a four-vertex rectangle, driving it from the
 * main menu with scripted dialogs in place of real ones. The fixture writes three 40 x 30 frames
 * and a new survey to disk, then keeps the path so tests can save to it and reopen it. Clicks pass
 * from the frame view into two vertex lists, and from there to the survey's crop area and the
 * drawing layer, so tests compare all three. A test must open the screen through the menu button
 * before clicking vertices.
 */
#include "SchermateProva.h"

#include "preparation/Ritaglio.h"
#include "gui/preparation/TRitaglioFotogrammi.h"
#include "rilievo/ApriRilievo.h"
#include "survey/FileRilievo.h"
#include "survey/SezioniRilievo.h"
#include "gui/ui/Conversione.h"
#include "gui/ui/VistaFotogramma.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace {

// White is the blank state of the drawing layer, so a white pixel below means that nothing is
// drawn there.
const QRgb kRosso = qRgb(255, 0, 0), kBlu = qRgb(0, 0, 255), kBianco = qRgb(255, 255, 255);

// The lines of a section of the survey text, header first.
std::vector<std::string> Sezione(const TestoRilievo& t, std::string_view intestazione, int righe)
{
    const auto h = std::find(t.begin(), t.end(), intestazione);
    // A missing header or too few lines after it gives an empty result, so the caller's comparison
    // fails instead of reading past the end.
    if (h == t.end() || t.end() - h < righe)
        return {};
    return {h, h + righe};
}

}  // namespace

class Ritaglio : public SchermateProva {
protected:
    // The menu comes from the base class and is already built here. The screen belongs to the
    // menu's object tree, so the pointer must not be deleted.
    Ritaglio() : schermata(menu->findChild<TRitaglioFotogrammi*>())
    {
        ScriviFotogrammi(3);  // 40 x 30
        ScriviDatiGenerali();
        file = NuovoRilievo();
    }

    // Emits the view's signal directly with frame pixel coordinates, so no zoom or scroll applies
    // and a point outside the frame can be sent too.
    void Clic(int x, int y) { emit schermata->Contenitore->clic(QPoint(x, y), Qt::LeftButton); }
    // Forces the alpha byte to opaque, because the qRgb constants carry alpha 255 and the layer's
    // own alpha must not affect the comparison.
    QRgb Pixel(int x, int y) const { return schermata->Contenitore->lucido().immagine().pixel(x, y) | 0xff000000u; }
    // Four vertices of the rectangle from (5, 4) to (35, 24), clicked around it.
    void QuattroVertici()
    {
        Clic(5, 4);
        Clic(35, 4);
        Clic(35, 24);
        Clic(5, 24);
    }

    TRitaglioFotogrammi* schermata;
    std::filesystem::path file;
};

TEST_F(Ritaglio, IlLanciatoreMostraIlFotogramma2SenzaVerticiDopoUnNuovoRilievo)
{
    ASSERT_NE(schermata, nullptr);
    menu->RitagliaFotogrammi_IMG->click();
    // The scripted dialogs record the modal screen and let click() return, which is why tests can
    // go on working the screen in a straight line.
    EXPECT_EQ(dialoghi.schermateModali, std::vector<QDialog*>{static_cast<QDialog*>(schermata)});
    EXPECT_TRUE(dialoghi.mostrati.empty());
    EXPECT_EQ(schermata->windowTitle(), "Ritaglio Fotogrammi");
    EXPECT_EQ(MatriceDaImmagine(schermata->Contenitore->fotogramma()), CaricaImmagine(cartella / "cam (2).jpg"));
    const QImage& lucido = schermata->Contenitore->lucido().immagine();
    ASSERT_EQ(lucido.size(), QSize(40, 30));
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 40; ++c)
            ASSERT_EQ(lucido.pixel(c, r) | 0xff000000u, kBianco);
    EXPECT_TRUE(schermata->Xp_TXT->toPlainText().isEmpty());
    EXPECT_EQ(schermata->Luce_TXT->text(), "0");
}

TEST_F(Ritaglio, IClicAggiungonoVerticiCroceRossaELatoBlu)
{
    menu->RitagliaFotogrammi_IMG->click();
    Clic(5, 4);
    EXPECT_EQ(Pixel(5 + 8, 4), kRosso);
    EXPECT_EQ(Pixel(5, 4 + 8), kRosso);
    // One vertex has no side yet, and the first cross's arm ends before x = 20, so this pixel can
    // only be coloured by the next click's side.
    EXPECT_EQ(Pixel(20, 4), kBianco);
    Clic(35, 4);
    EXPECT_EQ(Pixel(20, 4), kBlu);  // the side from the previous vertex
    // Other buttons than the left add nothing.
    emit schermata->Contenitore->clic(QPoint(1, 1), Qt::RightButton);
    Clic(35, 24);
    EXPECT_EQ(schermata->Xp_TXT->toPlainText(), "5\n35\n35");
    EXPECT_EQ(schermata->Yp_TXT->toPlainText(), "4\n4\n24");
    EXPECT_EQ(menu->rilievo().AreaRitaglio.Xp, (std::vector<std::string>{"5", "35", "35"}));

    schermata->PulisciTutto->click();
    EXPECT_TRUE(schermata->Xp_TXT->toPlainText().isEmpty());
    EXPECT_TRUE(menu->rilievo().AreaRitaglio.Yp.empty());
    EXPECT_EQ(Pixel(20, 4), kBianco);
    // This was the tip of the first cross's right arm, so clearing removes the crosses as well as
    // the sides.
    EXPECT_EQ(Pixel(13, 4), kBianco);
}

TEST_F(Ritaglio, TagliaScriveCamTagliatoEAggiornaNomeEAreaMemorizzata)
{
    menu->RitagliaFotogrammi_IMG->click();
    QuattroVertici();
    schermata->TagliaTuttiFotogrammi_IMG->click();

    ASSERT_EQ(dialoghi.testi(), std::vector<QString>{MessaggioRitaglioTerminato});
    EXPECT_EQ(dialoghi.mostrati[0].tipo, DialoghiCopione::Mostrato::Avviso);
    for (int n = 1; n <= 3; ++n) {
        const auto tagliato = cartella / ("camTagliato (" + std::to_string(n) + ").jpg");
        ASSERT_TRUE(std::filesystem::exists(tagliato)) << n;
        const MatriceRGB m = CaricaImmagine(tagliato);
        // The right and bottom edges are excluded: 35 - 5 = 30 columns and 24 - 4 = 20 rows.
        EXPECT_EQ(m.larghezza(), 30);
        EXPECT_EQ(m.altezza(), 20);
    }
    EXPECT_EQ(schermata->barra->value(), 3);
    EXPECT_EQ(schermata->barra->maximum(), 3);
    EXPECT_GE(dialoghi.eventi, 3);
    EXPECT_TRUE(schermata->Contenitore->fotogrammaVisibile());

    EXPECT_EQ(menu->NomeFotogrammiTXT->text(), "camTagliato");
    const QStringList memo = menu->FileProgettoTXT->toPlainText().split('\n');
    EXPECT_EQ(memo.at(12), "camTagliato");
    // Eleven lines are the header, the X caption with four values and the Y caption with four
    // values.
    EXPECT_EQ(Sezione(menu->rilievo().Testo, IntestazioneAreaRitaglio, 11),
              (std::vector<std::string>{"*****AREA RITAGLIO*****", "X [pixel]", "5", "35", "35", "5", "Y [pixel]",
                                        "4", "4", "24", "24"}));

    // Saved and opened again, the crop screen holds the vertices and draws them back.
    dialoghi.fileDaSalvare.push_back(file);
    menu->SalvaRilievo_IMG->click();
    // Declared before the screens that use it, so it is destroyed after them. Answers queued after
    // the screens are created still reach them.
    DialoghiCopione altri;
    const std::unique_ptr<TMenuGEN> riaperto = CreaSchermate(altri);
    auto* altra = riaperto->findChild<TRitaglioFotogrammi*>();
    altri.fileDaAprire.push_back(file);
    riaperto->ApriRilievo_IMG->click();
    EXPECT_EQ(altri.testi().back(), QStringLiteral("Inizializzazione dati riuscita\nDati caricati"));
    EXPECT_EQ(altra->Xp_TXT->toPlainText(), "5\n35\n35\n5");
    EXPECT_EQ(altra->Yp_TXT->toPlainText(), "4\n4\n24\n24");
    EXPECT_EQ(riaperto->NomeFotogrammiTXT->text(), "camTagliato");
    // The launcher now starts from the cropped frame 2, with the polygon closed.
    riaperto->RitagliaFotogrammi_IMG->click();
    // The vertices keep the coordinates of the uncropped frame, so x = 35 and y = 24 now fall
    // outside this 30 x 20 layer and only part of the polygon is visible.
    ASSERT_EQ(altra->Contenitore->dimensione(), QSize(30, 20));
    const QImage& lucido = altra->Contenitore->lucido().immagine();
    // With 8-pixel arms the crosses at (5, 4) and (5, 24) cover x = 5 down to y = 12 and from y =
    // 16, so y = 14 shows the side alone.
    EXPECT_EQ(lucido.pixel(5, 14) | 0xff000000u, kBlu);  // the closing side 4-1
    EXPECT_EQ(lucido.pixel(20, 4) | 0xff000000u, kBlu);  // side 1-2
    EXPECT_EQ(lucido.pixel(20, 14) | 0xff000000u, kBianco);
}

// A new survey stores "0" for every vertex: reopened, the list starts empty, so four clicks
// crop; a click after four vertices starts the next box.
TEST_F(Ritaglio, RiapertoQuattroClicTaglianoEUnQuintoIniziaUnAltroRiquadro)
{
    DialoghiCopione altri;
    const std::unique_ptr<TMenuGEN> riaperto = CreaSchermate(altri);
    auto* altra = riaperto->findChild<TRitaglioFotogrammi*>();
    altri.fileDaAprire.push_back(file);
    // Nothing has been saved in this test: the file opened is the one the fixture's new survey
    // left on disk.
    riaperto->ApriRilievo_IMG->click();
    riaperto->RitagliaFotogrammi_IMG->click();
    EXPECT_TRUE(altra->Xp_TXT->toPlainText().isEmpty());
    EXPECT_TRUE(riaperto->rilievo().AreaRitaglio.Xp.empty());

    const auto clic = [&](int x, int y) { emit altra->Contenitore->clic(QPoint(x, y), Qt::LeftButton); };
    clic(1, 1);
    clic(2, 1);
    clic(2, 2);
    clic(1, 2);
    clic(5, 4);  // the next box
    EXPECT_EQ(altra->Xp_TXT->toPlainText(), "5");
    // The pixel lay on the lower arm of the cross at (1, 1), and the cross at (5, 4) does not
    // touch it, so white proves the old box was wiped.
    EXPECT_EQ(altra->Contenitore->lucido().immagine().pixel(1, 1 + 8) | 0xff000000u, kBianco);
    clic(35, 4);
    clic(35, 24);
    clic(5, 24);
    // Drops the messages from opening the survey, leaving only those of the crop.
    altri.mostrati.clear();
    altra->TagliaTuttiFotogrammi_IMG->click();
    EXPECT_EQ(altri.testi(), std::vector<QString>{MessaggioRitaglioTerminato});
    // A width of 30 comes from the second box; the first would have given 2 - 1 = 1.
    EXPECT_EQ(CaricaImmagine(cartella / "camTagliato (1).jpg").larghezza(), 30);
}

TEST_F(Ritaglio, RifiutiSenzaScrivereNulla)
{
    menu->RitagliaFotogrammi_IMG->click();
    Clic(5, 4);
    Clic(35, 4);
    Clic(35, 24);
    schermata->TagliaTuttiFotogrammi_IMG->click();
    // The refusal kept the three earlier vertices, so this click makes four. The box spans their
    // smallest and largest coordinates, hence (5, 4) to (39, 31), while the last row is 29.
    Clic(39, 31);  // below the frame's last row
    schermata->TagliaTuttiFotogrammi_IMG->click();
    schermata->Xp_TXT->setPlainText("5\n35\n35\n5");
    schermata->Yp_TXT->setPlainText("4\n4\n24\n24");
    // The typed vertices are valid by now, so the brightness is the only reason left to refuse.
    schermata->Luce_TXT->setText("300");
    schermata->TagliaTuttiFotogrammi_IMG->click();

    const std::vector<QString> attesi = {
        "Servono quattro vertici per il ritaglio: ne sono stati indicati 3",
        "Il rettangolo di ritaglio da (5, 4) a (39, 31) esce dal fotogramma \"cam (2).jpg\" di 40 x 30 pixel",
        "La luminosità \"300\" non è valida: serve un intero da 0 a 255",
    };
    EXPECT_EQ(dialoghi.testi(), attesi);
    for (const auto& m : dialoghi.mostrati)
        EXPECT_EQ(m.tipo, DialoghiCopione::Mostrato::Errore);
    // Checked after all three refusals, so none of them wrote the first cropped frame.
    EXPECT_FALSE(std::filesystem::exists(cartella / "camTagliato (1).jpg"));
    EXPECT_EQ(menu->NomeFotogrammiTXT->text(), "cam");
    EXPECT_TRUE(schermata->Contenitore->fotogrammaVisibile());
    // The lists typed by hand are what the crop read.
    EXPECT_EQ(menu->rilievo().AreaRitaglio.Xp, (std::vector<std::string>{"5", "35", "35", "5"}));
}

TEST_F(Ritaglio, AnteprimaDalFileConIVerticiRidisegnati)
{
    menu->RitagliaFotogrammi_IMG->click();
    QuattroVertici();
    const MatriceRGB secondo = CaricaImmagine(cartella / "cam (2).jpg");
    schermata->Luce_TXT->setText("255");
    schermata->VariaLuce_IMG->click();
    // At 255 every channel saturates, whatever the frame held. The matrix arguments are height,
    // width and fill value.
    EXPECT_EQ(MatriceDaImmagine(schermata->Contenitore->fotogramma()), MatriceRGB(30, 40, 255));
    EXPECT_EQ(Pixel(20, 4), kBlu);
    schermata->Luce_TXT->setText("0");
    schermata->VariaLuce_IMG->click();
    // A saturated picture cannot be darkened back to its original, so equality here shows that
    // each preview starts from the file, not from the picture on view.
    EXPECT_EQ(MatriceDaImmagine(schermata->Contenitore->fotogramma()), secondo);
    EXPECT_TRUE(dialoghi.mostrati.empty());
}

TEST_F(Ritaglio, DidascalieInglesi)
{
    // This click on the menu switches the language, and the crop screen's captions follow although
    // it has not been opened.
    QTest::mouseClick(menu->Image1, Qt::LeftButton);
    EXPECT_EQ(schermata->VariaLuce_IMG->didascalia(), "Preview brightness");
    EXPECT_EQ(schermata->TagliaTuttiFotogrammi_IMG->didascalia(), "Cuts all frames");
    EXPECT_EQ(schermata->PulisciTutto->text(), "Clean all");
    EXPECT_EQ(schermata->TogliCioCheNonServeIMG->didascalia(), "Remove what is not needed");
}
