/*
 * Tests the screen that paints a mask over cropped frames and removes the painted pixels from
 * every frame. The fixture runs the steps before it, since the screen works on the camTagliato
 * files: it writes three frames, creates a survey, crops to 30 x 20 and opens the cleaning from
 * the crop screen. Press, move and release signals then stand in for the mouse, while the mask
 * read from pulitore() is compared with one painted by the core functions. Applying the mask
 * writes new camTagliatoPulito files and changes the frame name of the survey.
 */
#include "SchermateProva.h"

#include "core/PreparazioneProva.h"

#include "preparation/Pulizia.h"
#include "preparation/Ritaglio.h"
#include "gui/preparation/TPuliziaFotogramma.h"
#include "gui/preparation/TRitaglioFotogrammi.h"
#include "gui/ui/BottoneImmagine.h"
#include "gui/ui/Conversione.h"
#include "gui/ui/Testi.h"
#include "gui/ui/VistaFotogramma.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSpinBox>

#include <fstream>

namespace {

// Counts the pixels of a mask that the cleaning would remove, using the core's own test so that
// near misses are judged as in real use. The buffer holds three bytes per pixel, without row
// padding.
int Dipinti(const MatriceRGB& pulitore)
{
    int n = 0;
    for (size_t i = 0; i < pulitore.size(); i += 3)
        n += PixelDaTogliere(pulitore.data() + i);
    return n;
}

}  // namespace

// A survey cropped to 30 x 20, then the cleaning screen opened from the crop screen.
class Pulizia : public SchermateProva {
protected:
    // The order matters: the survey needs the frames and general data on disk, the crop needs an
    // open survey, and the cleaning needs the cropped files.
    Pulizia()
        : ritaglio(menu->findChild<TRitaglioFotogrammi*>()), schermata(menu->findChild<TPuliziaFotogramma*>())
    {
        ScriviFotogrammi(3);
        ScriviDatiGenerali();
        NuovoRilievo();
        menu->RitagliaFotogrammi_IMG->click();
        // Four corners of the crop, clockwise from the top left: 35 - 5 = 30 columns and 24 - 4 =
        // 20 rows.
        for (const QPoint p : {QPoint(5, 4), QPoint(35, 4), QPoint(35, 24), QPoint(5, 24)})
            emit ritaglio->Contenitore->clic(p, Qt::LeftButton);
        ritaglio->TagliaTuttiFotogrammi_IMG->click();
        ritaglio->TogliCioCheNonServeIMG->click();
        // Drop the messages of the crop, so that the tests see just those of the cleaning screen.
        dialoghi.mostrati.clear();
    }

    VistaFotogramma* vista() const { return schermata->Contenitore; }

    TRitaglioFotogrammi* ritaglio;
    TPuliziaFotogramma* schermata;
};

TEST_F(Pulizia, SiApreDalRitaglioSulFotogramma2TagliatoConIlPulitoreBianco)
{
    ASSERT_NE(schermata, nullptr);
    // The crop screen was the first modal screen, so the cleaning screen is the second.
    ASSERT_EQ(dialoghi.schermateModali.size(), 2u);
    EXPECT_EQ(dialoghi.schermateModali[1], static_cast<QDialog*>(schermata));
    EXPECT_EQ(schermata->windowTitle(), "Pulizia approfondita dei Fotogrammi");
    EXPECT_EQ(MatriceDaImmagine(vista()->fotogramma()), CaricaImmagine(cartella / "camTagliato (2).jpg"));
    // The mask is sized rows first, 20 by 30, while points and discs are given as column, then
    // row.
    EXPECT_EQ(schermata->pulitore(), PulitoreVuoto(20, 30));
    EXPECT_EQ(schermata->diametro->value(), 10);
    EXPECT_EQ(schermata->diametro->minimum(), 2);
    EXPECT_EQ(schermata->diametro->maximum(), 100);
}

TEST_F(Pulizia, DipingeSoloColPulsantePremuto)
{
    schermata->diametro->setValue(3);
    emit vista()->movimento(QPoint(10, 10));  // not held: nothing
    EXPECT_EQ(Dipinti(schermata->pulitore()), 0);
    emit vista()->clic(QPoint(10, 10), Qt::LeftButton);  // a click alone paints a dot
    // The expected mask is built alongside with the same core call, so any extra or missing disc
    // shows up as a difference.
    MatriceRGB atteso = PulitoreVuoto(20, 30);
    DipingiDisco(atteso, 10, 10, 3);
    EXPECT_EQ(schermata->pulitore(), atteso);
    // Painting over the same spot changes nothing.
    emit vista()->movimento(QPoint(10, 10));
    EXPECT_EQ(schermata->pulitore(), atteso);
    // A jump from (10, 10) to (20, 12) adds a disc where the pointer arrives, with no line drawn
    // between the two points.
    emit vista()->movimento(QPoint(20, 12));
    DipingiDisco(atteso, 20, 12, 3);
    EXPECT_EQ(schermata->pulitore(), atteso);
    emit vista()->rilascio(QPoint(20, 12), Qt::LeftButton);
    // After the release, a move no longer paints.
    emit vista()->movimento(QPoint(25, 3));
    EXPECT_EQ(schermata->pulitore(), atteso);

    // The layer shows the mask: magenta where painted, white (transparent) elsewhere.
    EXPECT_EQ(MatriceDaImmagine(vista()->lucido().immagine()), atteso);
    // The OR forces the alpha byte to opaque, so that just the colour is compared.
    EXPECT_EQ(vista()->Composizione().pixel(10, 10) | 0xff000000u, qRgb(255, 0, 255));
}

TEST_F(Pulizia, TogliScriveCamTagliatoPulitoEAggiornaIlNome)
{
    emit vista()->clic(QPoint(15, 10), Qt::LeftButton);
    emit vista()->movimento(QPoint(15, 10));
    emit vista()->rilascio(QPoint(15, 10), Qt::LeftButton);
    schermata->TogliCioCheNonServeIMG->click();

    ASSERT_EQ(dialoghi.testi(), std::vector<QString>{MessaggioPuliziaTerminata});
    MatriceRGB disco = PulitoreVuoto(20, 30);
    // The last 10 is the brush diameter the screen opens with, as this test does not change it.
    DipingiDisco(disco, 15, 10, 10);
    for (int n = 1; n <= 3; ++n) {
        const std::string numero = " (" + std::to_string(n) + ").jpg";
        MatriceRGB atteso = CaricaImmagine(cartella / ("camTagliato" + numero));
        // PulisciImmagine works in place, so the cropped frame becomes the expected result.
        PulisciImmagine(atteso, disco);
        // JPEG loses detail, so the expected pixels take the same trip through a JPEG file before
        // an exact comparison is possible.
        EXPECT_EQ(CaricaImmagine(cartella / ("camTagliatoPulito" + numero)), DopoJpeg(atteso, cartella.percorso()))
            << n;
    }
    // One step of the bar for each of the three frames.
    EXPECT_EQ(schermata->barra->value(), 3);
    EXPECT_EQ(menu->NomeFotogrammiTXT->text(), "camTagliatoPulito");
    // The new name must reach the project text too, in its thirteenth line, as well as the box and
    // the survey data.
    EXPECT_EQ(menu->FileProgettoTXT->toPlainText().split('\n').at(12), "camTagliatoPulito");
    EXPECT_EQ(menu->rilievo().Generali.NomeFotogrammi, "camTagliatoPulito");
}

TEST_F(Pulizia, CaricaUnPulitoreBmpDelleMisureGiuste)
{
    QImage bmp(30, 20, QImage::Format_RGB888);
    bmp.fill(Qt::white);
    for (int c = 0; c < 30; ++c)
        bmp.setPixel(c, 0, qRgb(255, 0, 255));
    // One unit away from magenta: this pixel is kept in the mask but must not count as painted, so
    // the total stays at the 30 of the top row.
    bmp.setPixel(0, 5, qRgb(254, 0, 255));
    const auto buono = cartella / "pulitore.bmp";
    ASSERT_TRUE(bmp.save(QPercorso(buono), "BMP"));
    // The scripted file dialog hands out queued paths, so the path has to be queued before the
    // click.
    dialoghi.fileDaAprire.push_back(buono);
    schermata->CaricaPulitore_IMG->click();

    ASSERT_TRUE(dialoghi.mostrati.empty()) << dialoghi.testi().front().toStdString();
    EXPECT_EQ(dialoghi.dialoghiFile.back().Titolo, "Carica fotogramma pulitore");
    EXPECT_EQ(dialoghi.dialoghiFile.back().Filtro, "Fotogramma Pulitore Bitmap|*.bmp");
    // The bitmap is taken exactly as it is, the near-magenta pixel included; it is not reduced to
    // two colours.
    EXPECT_EQ(schermata->pulitore(), MatriceDaImmagine(bmp));
    EXPECT_EQ(Dipinti(schermata->pulitore()), 30);
    EXPECT_EQ(MatriceDaImmagine(vista()->lucido().immagine()), MatriceDaImmagine(bmp));

    schermata->TogliCioCheNonServeIMG->click();
    MatriceRGB atteso = CaricaImmagine(cartella / "camTagliato (1).jpg");
    PulisciImmagine(atteso, MatriceDaImmagine(bmp));
    EXPECT_EQ(CaricaImmagine(cartella / "camTagliatoPulito (1).jpg"), DopoJpeg(atteso, cartella.percorso()));
}

TEST_F(Pulizia, PulitoreDiAltreMisureOIlleggibileRifiutatoColNome)
{
    schermata->diametro->setValue(2);
    emit vista()->clic(QPoint(15, 10), Qt::LeftButton);
    emit vista()->movimento(QPoint(15, 10));
    // A painted mask to lose: a refused file must leave it as it was.
    const MatriceRGB dipinto = schermata->pulitore();

    QImage grande(40, 30, QImage::Format_RGB888);
    grande.fill(Qt::white);
    ASSERT_TRUE(grande.save(QPercorso(cartella / "grande.bmp"), "BMP"));
    {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the screen reads it.
        std::ofstream(cartella / "rotto.bmp") << "non un bitmap";
    }
    // A wrong size, an unreadable file and a cancelled dialog, in that order. The cancel adds no
    // message, hence two texts for three clicks.
    dialoghi.fileDaAprire = {cartella / "grande.bmp", cartella / "rotto.bmp", std::nullopt};
    for (int i = 0; i < 3; ++i)
        schermata->CaricaPulitore_IMG->click();

    const std::vector<QString> attesi = {
        "Il fotogramma pulitore \"grande.bmp\" misura 40 x 30 pixel, diverso dal fotogramma \"camTagliato (2).jpg\" "
        "(30 x 20 pixel)",
        "Impossibile leggere il fotogramma pulitore \"rotto.bmp\": non è un file bitmap (.bmp)",
    };
    EXPECT_EQ(dialoghi.testi(), attesi);
    EXPECT_EQ(schermata->pulitore(), dipinto);
}

TEST_F(Pulizia, LaGommaCancellaEAnnullaTornaIndietroTrattoPerTratto)
{
    schermata->diametro->setValue(3);
    // One whole stroke, from press to release; this is the unit that undo takes back.
    const auto tratto = [&](QPoint da, QPoint a) {
        emit vista()->clic(da, Qt::LeftButton);
        emit vista()->movimento(a);
        emit vista()->rilascio(a, Qt::LeftButton);
    };
    EXPECT_FALSE(schermata->Annulla_IMG->isEnabled());
    tratto({8, 8}, {14, 8});
    const MatriceRGB primo = schermata->pulitore();
    tratto({20, 12}, {22, 12});
    const MatriceRGB secondo = schermata->pulitore();

    // The eraser whitens a disc of the brush where it passes.
    schermata->Gomma->setChecked(true);
    // Start and end coincide, at the end of the first stroke, so the eraser touches painted
    // pixels.
    tratto({14, 8}, {14, 8});
    MatriceRGB atteso = secondo;
    // The final true makes the disc white instead of magenta.
    DipingiDisco(atteso, 14, 8, 3, true);
    EXPECT_EQ(schermata->pulitore(), atteso);
    EXPECT_EQ(MatriceDaImmagine(vista()->lucido().immagine()), atteso);

    // Undo: one stroke at a time, the layer with the mask, until nothing is left to undo.
    schermata->Annulla_IMG->click();
    // The eraser stroke is undone like any other, which brings back the pixels it had whitened.
    EXPECT_EQ(schermata->pulitore(), secondo);
    schermata->Annulla_IMG->click();
    EXPECT_EQ(schermata->pulitore(), primo);
    EXPECT_EQ(MatriceDaImmagine(vista()->lucido().immagine()), primo);
    schermata->Annulla_IMG->click();
    EXPECT_EQ(schermata->pulitore(), PulitoreVuoto(20, 30));
    EXPECT_FALSE(schermata->Annulla_IMG->isEnabled());
    // The button is disabled with nothing left to undo, so another click has no effect.
    schermata->Annulla_IMG->click();
    EXPECT_EQ(schermata->pulitore(), PulitoreVuoto(20, 30));
}

TEST_F(Pulizia, IlCursoreMostraOgniFotogrammaSottoLaStessaMaschera)
{
    // The slider counts frames from 1, as the file names do.
    EXPECT_EQ(schermata->Cursore->minimum(), 1);
    EXPECT_EQ(schermata->Cursore->maximum(), 3);
    EXPECT_EQ(schermata->Cursore->value(), 2);
    emit vista()->clic(QPoint(15, 10), Qt::LeftButton);
    emit vista()->rilascio(QPoint(15, 10), Qt::LeftButton);
    // One mask serves all the frames: moving the slider may change the picture below, not the mask
    // or its layer.
    const MatriceRGB maschera = schermata->pulitore();

    schermata->Cursore->setValue(3);
    EXPECT_EQ(MatriceDaImmagine(vista()->fotogramma()), CaricaImmagine(cartella / "camTagliato (3).jpg"));
    EXPECT_EQ(schermata->NumeroFotogramma_LAB->text(), "3");
    EXPECT_EQ(schermata->pulitore(), maschera);
    EXPECT_EQ(MatriceDaImmagine(vista()->lucido().immagine()), maschera);
    schermata->Cursore->setValue(1);
    EXPECT_EQ(MatriceDaImmagine(vista()->fotogramma()), CaricaImmagine(cartella / "camTagliato (1).jpg"));
    EXPECT_TRUE(dialoghi.mostrati.empty());
}
