/*
 * Exercises the georeferencing screens through the clicks and text an operator would enter, from
 * picking points on a frame to the fitted coefficients, the rectified picture and the saved files.
 * The fixture writes the frames, creates a survey and opens the screen with its command window, so
 * tests start with frame 1 showing. Clicks and edits to the four lists reach the survey held by
 * the menu, which the fit, the storing and the rectification read. Dialogs are scripted: a test
 * queues file paths beforehand and reads the recorded messages afterwards, clearing them where it
 * counts again.
 */
#include "SchermateProva.h"

#include "georef/CalcoloCoefficienti.h"
#include "georef/PuntiCliccati.h"
#include "gui/georef/TGeoref_Comandi.h"
#include "gui/georef/TGeoref_ImgRaddr.h"
#include "gui/georef/TGeoref_Zoom.h"
#include "gui/georef/TGeoreferenzia.h"
#include "imaging/Filtri.h"
#include "rilievo/RaddrizzamentoRilievo.h"
#include "survey/FileRilievo.h"
#include "survey/SezioniRilievo.h"
#include "gui/ui/Conversione.h"
#include "gui/ui/BottoneImmagine.h"
#include "gui/ui/VistaFotogramma.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <tuple>

namespace {

// Crosses are drawn in red on a white layer, so a white pixel means that nothing is drawn there.
const QRgb Rosso = qRgb(255, 0, 0), Bianco = qRgb(255, 255, 255);

// Empty parts are kept: an empty box gives one empty line, and a final line break gives one more.
// The expected sizes and the mid() offsets below count on this.
QStringList Righe(const QPlainTextEdit* casella)
{
    return casella->toPlainText().split('\n');
}

// Only whole lines that match exactly are counted, so a heading inside a longer line would not be
// found.
long long Conta(const TestoRilievo& testo, std::string_view riga)
{
    return std::count(testo.begin(), testo.end(), riga);
}

}  // namespace

// A survey of three 640 x 480 frames, with the georeferencing screen open on frame 1.
class Georeferenzia : public SchermateProva {
protected:
    Georeferenzia()
        : schermata(menu->findChild<TGeoreferenzia*>()), comandi(menu->findChild<TGeoref_Comandi*>()),
          visore(menu->findChild<TGeoref_ImgRaddr*>())
    {
        // Frames and general data must be on disk before the survey is created and the screen
        // opened, because the screen loads its first picture at once. The height comes before the
        // width here.
        ScriviFotogrammi(3, false, 480, 640);
        ScriviDatiGenerali();
        file = NuovoRilievo();
        menu->Georeferenziazione_IMG->click();
        schermata->MostraComandi_IMG->click();
    }

    // A left click on the frame picture, where the operator's mouse would press.
    void Clic(int colonna, int riga)
    {
        VistaFotogramma* vista = schermata->Contenitore;
        // Callers give frame pixels; PuntoDelPixel turns them into the position on the widget that
        // the mouse event needs.
        QTest::mouseClick(vista->tela(), Qt::LeftButton, {}, vista->PuntoDelPixel(QPoint(colonna, riga)));
    }

    // Four clicked points whose real coordinates are 10 mm per pixel.
    void QuattroPuntiDieciMillimetri()
    {
        // The stored y is the frame height minus the row: 480 - 380 = 100 and 480 - 80 = 400. The
        // points thus enclose 400 x 300 pixels, which is 4000 x 3000 mm with the coordinates
        // below.
        Clic(100, 380);  // y = 100
        Clic(500, 380);
        Clic(500, 80);   // y = 400
        Clic(100, 80);
        // Line n of each list belongs to the same point, so these values must follow the order of
        // the clicks above.
        comandi->Xr_TXT->setPlainText("1000\n5000\n5000\n1000");
        comandi->Yr_TXT->setPlainText("1000\n1000\n4000\n4000\n");  // a last line break adds no point
    }

    TGeoreferenzia* schermata;
    TGeoref_Comandi* comandi;
    TGeoref_ImgRaddr* visore;
    std::filesystem::path file;
};

TEST_F(Georeferenzia, IlLanciatoreMostraIlFotogramma1ELeCrociDeiPuntiGiaPresi)
{
    ASSERT_NE(schermata, nullptr);
    EXPECT_EQ(dialoghi.schermateModali, std::vector<QDialog*>{static_cast<QDialog*>(schermata)});
    EXPECT_EQ(schermata->windowTitle(), "Georeferenziazione dei fotogrammi");
    EXPECT_EQ(schermata->NumeroAttualeTXT->text(), "1");
    EXPECT_EQ(MatriceDaImmagine(schermata->Contenitore->fotogramma()), CaricaImmagine(cartella / "cam (1).jpg"));
    EXPECT_TRUE(comandi->isVisible());
    EXPECT_EQ(comandi->windowTitle(), "Comandi per georeferenziare i fotogrammi");
    EXPECT_EQ(comandi->Scala_TXT->text(), "4");

    // Shown again, the layer is redrawn from the lists: a point at y = 50 is at row 430.
    comandi->Xp_TXT->setPlainText("30");
    comandi->Yp_TXT->setPlainText("50");
    menu->Georeferenziazione_IMG->click();
    const QImage& lucido = schermata->Contenitore->lucido().immagine();
    EXPECT_EQ(lucido.pixel(30, 430), Rosso);
    // The arms reach 8 pixels back from the centre but only 7 forward: 30 - 8 = 22 is red and 30 +
    // 8 = 38 is not.
    EXPECT_EQ(lucido.pixel(22, 430), Rosso);
    EXPECT_EQ(lucido.pixel(30, 437), Rosso);
    EXPECT_EQ(lucido.pixel(38, 430), Bianco);  // the stroke's end pixel is left out
    EXPECT_EQ(lucido.pixel(100, 100), Bianco);
}

TEST_F(Georeferenzia, UnClicMemorizzaXEAltezzaMenoRigaEDisegnaLaCroceLi)
{
    Clic(5, 7);
    EXPECT_EQ(Righe(comandi->Xp_TXT), QStringList{"5"});
    EXPECT_EQ(Righe(comandi->Yp_TXT), QStringList{"473"});
    EXPECT_EQ(menu->rilievo().Punti.Xp, std::vector<std::string>{"5"});
    EXPECT_EQ(menu->rilievo().Punti.Yp, std::vector<std::string>{"473"});

    // The cross on the layer, and over the frame as the screen shows it.
    const QImage& lucido = schermata->Contenitore->lucido().immagine();
    // The frame's edge cuts this cross. Around column 5 the arm would begin at 5 - 8 = -3, so it
    // shows from 0 to 5 + 7 = 12; around row 7 it ends at 7 + 7 = 14.
    for (int c = 0; c <= 12; ++c)
        EXPECT_EQ(lucido.pixel(c, 7), Rosso) << c;
    for (int r = 0; r <= 14; ++r)
        EXPECT_EQ(lucido.pixel(5, r), Rosso) << r;
    EXPECT_EQ(lucido.pixel(13, 7), Bianco);
    EXPECT_EQ(lucido.pixel(5, 15), Bianco);
    EXPECT_EQ(lucido.pixel(6, 8), Bianco);
    // In the composed view the layer's white lets the frame through: pixel (6, 8) is white on the
    // layer, yet the view shows the frame's own colour there.
    const QImage vista = schermata->Contenitore->Composizione();
    EXPECT_EQ(vista.pixel(5, 7), Rosso);
    EXPECT_EQ(vista.pixel(6, 8), schermata->Contenitore->fotogramma().pixel(6, 8));

    // A right click opens the menu "Salva Immagine" instead of adding a point.
    QTest::mouseClick(schermata->Contenitore->tela(), Qt::RightButton, {},
                      schermata->Contenitore->PuntoDelPixel(QPoint(50, 50)));
    // The count is still that of the first click, so the right click stored nothing.
    EXPECT_EQ(menu->rilievo().Punti.Xp.size(), 1u);
    EXPECT_EQ(schermata->SalvaImmagine1->text(), "Salva Immagine");
    schermata->PopupMenu->hide();
}

TEST_F(Georeferenzia, IFotogrammiScorronoFraIlPrimoEL_UltimoELeCrociRestano)
{
    Clic(200, 200);
    // Going back from frame 1 has no effect; likewise, the repeated 3 in the loop below is a step
    // forward from the last frame.
    schermata->Indietro_IMG->click();
    EXPECT_EQ(schermata->NumeroAttualeTXT->text(), "1");
    for (int n : {2, 3, 3}) {
        schermata->Avanti_IMG->click();
        EXPECT_EQ(schermata->NumeroAttualeTXT->text(), QString::number(n));
    }
    EXPECT_EQ(MatriceDaImmagine(schermata->Contenitore->fotogramma()), CaricaImmagine(cartella / "cam (3).jpg"));
    // The crosses lie on a layer apart from the picture, so loading another frame does not wipe
    // them.
    EXPECT_EQ(schermata->Contenitore->lucido().immagine().pixel(200, 200), Rosso);

    // A missing frame is named; the number and the picture stay.
    std::filesystem::remove(cartella / "cam (2).jpg");
    // The step back from frame 3 needs frame 2, whose file has just been removed. The number may
    // change only once the picture is loaded, or the two would disagree.
    schermata->Indietro_IMG->click();
    EXPECT_EQ(dialoghi.testi(), std::vector<QString>{"Il file \"cam (2).jpg\" non esiste"});
    EXPECT_EQ(schermata->NumeroAttualeTXT->text(), "3");
    EXPECT_TRUE(dialoghi.mostrati.size() == 1);
}

TEST_F(Georeferenzia, QuattroPuntiSiAdattanoEIlRapportoLoDice)
{
    QuattroPuntiDieciMillimetri();
    // This old text has to vanish: the fit replaces the report, while the distance command further
    // down appends to it.
    comandi->Controllo_TXT->setPlainText("vecchio rapporto");
    comandi->CalcolaCoefficienti->click();

    EXPECT_TRUE(dialoghi.mostrati.empty());
    const Coefficienti& a = menu->rilievo().Coeff;
    // A pure scale of 10: x = 500 becomes 5000 and y = 400 becomes 4000, with the shift, cross and
    // perspective terms at zero.
    const Coefficienti attesi = {10, 0, 0, 0, 10, 0, 0, 0};
    for (int k = 0; k < 8; ++k)
        EXPECT_NEAR(a[k], attesi[k], 1e-9) << "a" << k;
    const QStringList rapporto = Righe(comandi->Controllo_TXT);
    // Twenty lines in all: title, headings, one row for each of the four points (2 to 5), the
    // means from 7, the coefficient heading at 9, its values at 10 to 17, a blank at 18 and the
    // camera note at 19. Another point would push down everything after its row.
    ASSERT_EQ(rapporto.size(), 1 + 1 + 4 + 1 + 1 + 1 + 1 + 8 + 1 + 1);
    EXPECT_EQ(rapporto[0], "scarti in X e Y in [mm] e percentuale");
    EXPECT_EQ(rapporto[1], "scarto X\t\tscarto Y\t\t%");  // the columns' headings
    EXPECT_TRUE(rapporto[7].startsWith("Scarto medio in X : ")) << rapporto[7].toStdString();
    EXPECT_EQ(rapporto[9], "vettore coefficienti B");
    EXPECT_EQ(rapporto.mid(10, 8), (QStringList{"10", "0", "0", "0", "10", "0", "0", "0"}));
    // A uniform scale is no camera: the report says so, and what the lengths fall back to.
    EXPECT_EQ(rapporto[18], "");
    EXPECT_TRUE(rapporto[19].startsWith("camera non plausibile: trasformazione senza prospettiva"))
        << rapporto[19].toStdString();

    // The distance between the first two points: 400 pixels of 10 mm.
    comandi->DistanzaFra2Punti->click();
    const QStringList conDistanza = Righe(comandi->Controllo_TXT);
    EXPECT_EQ(conDistanza.mid(rapporto.size()),
              (QStringList{"", "X1: 1000\tY1: 1000\tX2: 5000\tY2: 1000", "distanza: 4 m"}));

    // Lines selected in a list, from point 2 to point 4: the distance between those two; a
    // selection within one line names no pair, and the first two are measured again.
    for (auto [elenco, da, a] : {std::tuple{comandi->Yp_TXT, 2, 4}, {comandi->Xr_TXT, 4, 2}}) {
        QTextCursor c(elenco->document()->findBlockByNumber(da - 1));
        c.movePosition(QTextCursor::EndOfBlock);
        // The anchor is at the end of one line and the cursor one character into the other, so
        // lines that are only partly selected still count.
        c.setPosition(elenco->document()->findBlockByNumber(a - 1).position() + 1, QTextCursor::KeepAnchor);
        elenco->setTextCursor(c);
        comandi->Controllo_TXT->clear();
        comandi->DistanzaFra2Punti->click();
        // Selected either way, the first line's point is the first.
        EXPECT_EQ(Righe(comandi->Controllo_TXT),
                  (QStringList{"", "punti 2 e 4", "X1: 5000\tY1: 1000\tX2: 1000\tY2: 4000", "distanza: 5 m"}))
            << da << " " << a;
        // Moving the cursor drops this selection, so the next list's is the only one when the
        // button is pressed again.
        elenco->moveCursor(QTextCursor::Start);
    }
    QTextCursor entroUnaRiga(comandi->Xp_TXT->document());
    entroUnaRiga.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    comandi->Xp_TXT->setTextCursor(entroUnaRiga);
    comandi->Controllo_TXT->clear();
    comandi->DistanzaFra2Punti->click();
    EXPECT_EQ(Righe(comandi->Controllo_TXT).last(), "distanza: 4 m");

    // Every field of the distance line and of the headed residual rows keeps a gap before its
    // tab stop, also with coordinates of a survey hundreds of metres wide.
    const QFontMetrics misure = comandi->Controllo_TXT->fontMetrics();
    const qreal fermata = comandi->Controllo_TXT->tabStopDistance();
    // The distance text starts with a blank line, hence the + 1. The two spaces added to each
    // field below are the gap it must keep.
    for (const QString& riga : {conDistanza.at(rapporto.size() + 1), rapporto.at(1), rapporto.at(2),
                                QString("X1: -123456,7891\tY1: 654321,0123\tX2: 1,5\tY2: 2")})
        for (const QString& campo : riga.split('\t', Qt::SkipEmptyParts))
            EXPECT_LE(misure.horizontalAdvance(campo + "  "), fermata) << campo.toStdString();
}

TEST_F(Georeferenzia, ScartiElevatiPrimaDelRapportoEMatriceNonInvertibileInCoda)
{
    // A fifth point 3 m off: the mean residuals exceed one metre.
    QuattroPuntiDieciMillimetri();
    // This point has x = 300 and y = 480 - 230 = 250, which at 10 mm per pixel would be (3000,
    // 2500); the lists give (9000, 9000) instead, and no fit can absorb that.
    Clic(300, 230);
    comandi->Xr_TXT->appendPlainText("9000");
    // Yr_TXT already ends with a line break, so appending would leave a blank line before the new
    // value; the whole list is set instead.
    comandi->Yr_TXT->setPlainText("1000\n1000\n4000\n4000\n9000");
    comandi->CalcolaCoefficienti->click();
    EXPECT_EQ(dialoghi.testi(), std::vector<QString>{MessaggioScartiElevati});
    EXPECT_EQ(Righe(comandi->Controllo_TXT)[0], "scarti in X e Y in [mm] e percentuale");

    // Every point with x = 0: the first column is zero, the message goes under the report.
    dialoghi.mostrati.clear();
    comandi->Xp_TXT->setPlainText("0\n0\n0\n0\n0");
    // The size before the failed fit shows that exactly one line is added, with the earlier report
    // left above it.
    const int righePrima = Righe(comandi->Controllo_TXT).size();
    comandi->CalcolaCoefficienti->click();
    EXPECT_TRUE(dialoghi.mostrati.empty());
    const QStringList rapporto = Righe(comandi->Controllo_TXT);
    ASSERT_EQ(rapporto.size(), righePrima + 1);
    EXPECT_EQ(rapporto.back(), MessaggioMatriceNonInvertibile);
    // A matrix that cannot be inverted resets the coefficients to zero, unlike the unreadable
    // number below, which leaves them alone.
    EXPECT_EQ(menu->rilievo().Coeff, Coefficienti{});

    // A line that is not a number refuses the fit; report and coefficients stay.
    menu->rilievo().Coeff[0] = 3;
    comandi->Yr_TXT->setPlainText("1000\n1000\nquattro\n4000\n9000");
    comandi->CalcolaCoefficienti->click();
    EXPECT_EQ(dialoghi.testi(), std::vector<QString>{"\"quattro\" non è un numero reale valido"});
    EXPECT_EQ(Righe(comandi->Controllo_TXT), rapporto);
    EXPECT_EQ(menu->rilievo().Coeff[0], 3);
}

TEST_F(Georeferenzia, MemorizzareDueVolteLasciaUnaSolaSezione)
{
    QuattroPuntiDieciMillimetri();
    comandi->MemorizzaDati->click();
    // Storing again must replace the section, not add a second one, which is why the heading is
    // counted below.
    comandi->MemorizzaDati->click();
    EXPECT_EQ(dialoghi.testi(), std::vector<QString>(2, MessaggioMemorizzazioneCompletata));
    const TestoRilievo& testo = menu->rilievo().Testo;
    EXPECT_EQ(Conta(testo, IntestazionePuntiFissi), 1);
    // One heading and four blocks of a title with four values make 21 lines. The line break that
    // ends Yr_TXT must not add a twenty-second.
    const TestoRilievo attesa = {std::string(IntestazionePuntiFissi),
                                 "X [pixel]", "100", "500", "500", "100",
                                 "Y [pixel]", "100", "100", "400", "400",
                                 "X [mm]", "1000", "5000", "5000", "1000",
                                 "Y [mm]", "1000", "1000", "4000", "4000"};
    ASSERT_GE(testo.size(), attesa.size());
    EXPECT_EQ(TestoRilievo(testo.end() - static_cast<long>(attesa.size()), testo.end()), attesa);
    EXPECT_TRUE(menu->FileProgettoTXT->toPlainText().endsWith("Y [mm]\n1000\n1000\n4000\n4000"));

    // Lists of different lengths are refused and the stored section stays.
    dialoghi.mostrati.clear();
    // A click fills only the two pixel lists, so they grow to 5 lines while the real coordinates
    // stay at 4.
    Clic(10, 10);
    comandi->MemorizzaDati->click();
    EXPECT_EQ(dialoghi.testi(), std::vector<QString>{"I punti fissi non sono completi: le liste X [pixel], "
                                                     "Y [pixel], X [mm] e Y [mm] hanno 5, 5, 4 e 4 righe"});
    EXPECT_EQ(TestoRilievo(menu->rilievo().Testo.end() - static_cast<long>(attesa.size()),
                           menu->rilievo().Testo.end()),
              attesa);
}

TEST_F(Georeferenzia, ProvaRaddrizzamentoMostraLImmagineNelVisore)
{
    QuattroPuntiDieciMillimetri();
    comandi->CalcolaCoefficienti->click();
    // The expected result is worked out on a copy, leaving the menu's own survey as it was for the
    // button; the two texts are compared further down.
    Rilievo copia = menu->rilievo();
    const EsitoProvaRaddrizzamento atteso =
        ProvaRaddrizzamento(copia, "4", CaricaImmagine(cartella / "cam (1).jpg"));
    const int righeRapporto = Righe(comandi->Controllo_TXT).size();

    ASSERT_NE(visore, nullptr);
    EXPECT_FALSE(visore->isVisible());
    comandi->Raddrizza->click();
    EXPECT_TRUE(dialoghi.mostrati.empty());
    EXPECT_TRUE(visore->isVisible());
    EXPECT_EQ(visore->windowTitle(), "Immagine Raddrizzata");
    EXPECT_EQ(visore->immagine(), atteso.Immagine);
    EXPECT_EQ(MatriceDaImmagine(visore->contenitore->fotogramma()), atteso.Immagine);
    // Each output pixel covers 40 mm, so the 3000 mm height gives the 75 rows checked next.
    EXPECT_EQ(atteso.Immagine.larghezza(), 100);  // 4000 mm / 40 mm
    EXPECT_EQ(atteso.Immagine.altezza(), 75);
    QStringList aggiunte = Righe(comandi->Controllo_TXT).mid(righeRapporto);
    EXPECT_EQ(aggiunte, (QStringList{"", "Xmin : 1000 Ymin : 1000 Xmax : 5000 Ymax : 4000",
                                     "ISOpixel : 40deltaXr : 10 deltaYr : 10"}));
    EXPECT_EQ(menu->ISOpixel_TXT->text(), "40");
    EXPECT_EQ(copia.Testo, menu->rilievo().Testo);

    // The viewer's filters work on the matrix loaded into memory.
    visore->FiltroSmoothing_IMG->click();  // nothing loaded yet: no change
    EXPECT_EQ(visore->immagine(), atteso.Immagine);
    visore->CaricaInMemoria_IMG->click();
    EXPECT_EQ(visore->immagine(), atteso.Immagine);
    visore->FiltroSmoothing_IMG->click();
    visore->FiltroForstner_IMG->click();
    // The same two filters run here in the same order as the buttons, each on the result of the
    // one before, starting from the unfiltered picture.
    MatriceRGB filtrata = atteso.Immagine;
    FiltroSmoothing(filtrata);
    FiltroForstner(filtrata);
    EXPECT_EQ(visore->immagine(), filtrata);
    EXPECT_EQ(MatriceDaImmagine(visore->contenitore->fotogramma()), filtrata);

    // "Salva immagine" writes the picture as shown.
    const auto png = cartella / "immagine filtrata.png";
    // No path is queued yet, so the file dialog returns as cancelled and nothing may be written.
    visore->SalvaImmagine_IMG->click();  // cancelled
    EXPECT_FALSE(std::filesystem::exists(png));
    dialoghi.fileDaSalvare.push_back(png);
    visore->SalvaImmagine_IMG->click();
    EXPECT_EQ(CaricaImmagine(png), filtrata);
    const DialogoFile& d = dialoghi.dialoghiFile.back();
    EXPECT_EQ(d.Filtro, "immagine PNG|*.png");
    EXPECT_EQ(d.NomeProposto, "immagine filtrata");
    EXPECT_EQ(d.Estensione, "*.png");
    EXPECT_TRUE(d.ConfermaSovrascrittura);

    // Fewer than four points refuse with the grid's message; nothing changes.
    comandi->Xp_TXT->setPlainText("100\n500\n500");
    comandi->Raddrizza->click();
    ASSERT_EQ(dialoghi.mostrati.size(), 1u);
    EXPECT_EQ(dialoghi.mostrati[0].tipo, DialoghiCopione::Mostrato::Errore);
    EXPECT_EQ(visore->immagine(), filtrata);
}

TEST_F(Georeferenzia, PulisciTuttoSvuotaLeListeEIlLucidoMaNonIlRapporto)
{
    QuattroPuntiDieciMillimetri();
    comandi->CalcolaCoefficienti->click();
    const QString rapporto = comandi->Controllo_TXT->toPlainText();
    // Report and coefficients are copied before the clearing, so that the later comparison is with
    // their old values.
    const Coefficienti coeff = menu->rilievo().Coeff;
    comandi->PulisciTutto->click();
    for (QPlainTextEdit* l : {comandi->Xp_TXT, comandi->Yp_TXT, comandi->Xr_TXT, comandi->Yr_TXT})
        EXPECT_TRUE(l->toPlainText().isEmpty());
    EXPECT_TRUE(menu->rilievo().Punti.Xp.empty());
    EXPECT_TRUE(menu->rilievo().Punti.Yr.empty());
    EXPECT_EQ(comandi->Controllo_TXT->toPlainText(), rapporto);
    EXPECT_EQ(menu->rilievo().Coeff, coeff);
    const QImage& lucido = schermata->Contenitore->lucido().immagine();
    // The layer is blanked at full frame size rather than dropped, so it can still be drawn on.
    // The pixel below was the centre of the first cross.
    EXPECT_EQ(lucido.size(), QSize(640, 480));
    EXPECT_EQ(lucido.pixel(100, 380), Bianco);
}

TEST_F(Georeferenzia, SalvaImmagineScriveIlLucido)
{
    Clic(20, 20);
    const auto png = cartella / "lucido.png";
    dialoghi.fileDaSalvare.push_back(png);
    schermata->SalvaImmagine1->trigger();
    const MatriceRGB salvata = CaricaImmagine(png);
    EXPECT_EQ(salvata, MatriceDaImmagine(schermata->Contenitore->lucido().immagine()));
    // Red at full strength and no green at the centre of the cross show that the saved picture
    // holds the drawing.
    EXPECT_EQ(salvata.at(20, 20, 0), 255);
    EXPECT_EQ(salvata.at(20, 20, 1), 0);
    EXPECT_EQ(dialoghi.dialoghiFile.back().Filtro, "immagine PNG|*.png");
}

TEST_F(Georeferenzia, AperturaRiempieLeListeEScriveIlRapporto)
{
    QuattroPuntiDieciMillimetri();
    comandi->MemorizzaDati->click();
    dialoghi.fileDaSalvare.push_back(file);
    menu->SalvaRilievo_IMG->click();
    // Lists, report and coefficients are emptied after saving, so whatever comes back can only
    // have been read or computed from the file.
    comandi->PulisciTutto->click();
    comandi->Controllo_TXT->clear();
    menu->rilievo().Coeff = {};

    dialoghi.mostrati.clear();
    dialoghi.fileDaAprire.push_back(file);
    menu->ApriRilievo_IMG->click();
    EXPECT_EQ(dialoghi.testi().back(), QStringLiteral("Inizializzazione dati riuscita\nDati caricati"));
    EXPECT_EQ(Righe(comandi->Xp_TXT), (QStringList{"100", "500", "500", "100"}));
    EXPECT_EQ(Righe(comandi->Yr_TXT), (QStringList{"1000", "1000", "4000", "4000"}));
    // Nobody presses CalcolaCoefficienti here: opening a survey with stored points runs the fit,
    // which brings back the report and the factor 10.
    EXPECT_EQ(Righe(comandi->Controllo_TXT)[0], "scarti in X e Y in [mm] e percentuale");
    EXPECT_NEAR(menu->rilievo().Coeff[0], 10, 1e-9);
}

TEST_F(Georeferenzia, LaLenteParteA25MsESiFermaAllaChiusura)
{
    auto* zoom = menu->findChild<TGeoref_Zoom*>();
    ASSERT_NE(zoom, nullptr);
    EXPECT_FALSE(zoom->ingrandimento_TIMER->isActive());
    schermata->MostraZoom_IMG->click();
    EXPECT_TRUE(zoom->isVisible());
    EXPECT_EQ(zoom->windowTitle(), "Zoom");
    EXPECT_TRUE(zoom->ingrandimento_TIMER->isActive());
    EXPECT_EQ(zoom->ingrandimento_TIMER->interval(), 25);
    EXPECT_EQ(zoom->parentWidget(), schermata);  // takes input over the modal screen
    EXPECT_EQ(zoom->Slider->minimum(), 1);
    EXPECT_EQ(zoom->Slider->maximum(), 4);
    EXPECT_TRUE(zoom->cbSrediste->isChecked());

    // Over the lens: the settings; elsewhere: the magnified screen with the crosshair.
    zoom->Aggiorna(zoom->frameGeometry().center());
    EXPECT_FALSE(zoom->Panel1->isHidden());
    EXPECT_TRUE(zoom->Image1->isHidden());
    zoom->Slider->setValue(4);
    // The lens stands in the screen's bottom-right corner: elsewhere is towards the top left.
    zoom->Aggiorna(zoom->screen()->geometry().topLeft() + QPoint(100, 100));
    EXPECT_TRUE(zoom->Panel1->isHidden());
    EXPECT_FALSE(zoom->Image1->isHidden());
    const QImage lente = zoom->Image1->pixmap().toImage();
    ASSERT_EQ(lente.size(), zoom->Image1->size());
    // Eight pixels right of the centre lies on the horizontal arm of the crosshair.
    EXPECT_EQ(lente.pixel(lente.width() / 2 + 8, lente.height() / 2), Rosso);

    zoom->close();
    EXPECT_FALSE(zoom->ingrandimento_TIMER->isActive());
    // Opening the lens a second time must start the timer again, since closing stopped it.
    schermata->MostraZoom_IMG->click();
    EXPECT_TRUE(zoom->ingrandimento_TIMER->isActive());
    zoom->close();
}

TEST_F(Georeferenzia, LaBandieraMetteInIngleseIBottoni)
{
    // The screen is already open at this point, so the flag has to change the captions of existing
    // buttons.
    QTest::mouseClick(menu->Image1, Qt::LeftButton);
    EXPECT_EQ(schermata->Indietro_IMG->didascalia(), "Previous frame");
    EXPECT_EQ(schermata->Avanti_IMG->didascalia(), "Next frame");
    EXPECT_EQ(schermata->MostraComandi_IMG->didascalia(), "Show menu commands");
    EXPECT_EQ(schermata->MostraZoom_IMG->didascalia(), "Shows zoom lens");
}

TEST_F(Georeferenzia, EscLasciaLaSchermataApertaChiudiLaChiude)
{
    Clic(5, 7);  // a point not yet stored
    ASSERT_TRUE(schermata->isVisible());
    // A QDialog closes on Escape by default, so the screen has to override that; otherwise a stray
    // key would end the work in progress.
    QTest::keyClick(schermata, Qt::Key_Escape);
    EXPECT_TRUE(schermata->isVisible());
    // The button is looked up by its object name, so renaming it would make this search return
    // null.
    auto* chiudi = schermata->findChild<BottoneImmagine*>("Chiudi");
    ASSERT_NE(chiudi, nullptr);
    chiudi->click();
    EXPECT_FALSE(schermata->isVisible());
}
