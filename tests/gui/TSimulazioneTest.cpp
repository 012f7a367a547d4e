#include "ElaborazioneProva.h"
#include "SchermateProva.h"

#include "base/TestoNumeri.h"
#include "gui/results/TRisultati.h"
#include "gui/results/TSimulazione.h"
#include "survey/NomiFotogrammi.h"
#include "gui/ui/BottoneImmagine.h"
#include "gui/ui/Conversione.h"
#include "gui/ui/VistaFotogramma.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QLabel>
#include <QScrollArea>

namespace ep = elaborazione_prova;

class SchermataSimulazione : public SchermateProva {
protected:
    SchermataSimulazione()
        : risultati(menu->findChild<TRisultati*>()), simulazione(menu->findChild<TSimulazione*>())
    {
    }

    // Processed up to frame 6 (frames 2 to 5 committed), per-instant table built.
    void Prepara()
    {
        ep::ElaboraRilievo(menu->rilievo(), cartella.percorso(), 5);
        risultati->RisultatiTemporali_IMG->click();
    }

    // As the screen paints it, in frame pixels whatever the zoom.
    MatriceRGB Mostrato() const { return MatriceDaImmagine(simulazione->Contenitore->Composizione()); }
    MatriceRGB FileFotogramma(int n) const { return CaricaImmagine(::FileFotogramma(menu->rilievo().Generali, n)); }

    // Each observation of frame n: its box's bottom-right corner red, inside it (clear of the
    // number written from the top-left corner) the frame itself, so the vehicle stays in view;
    // the number light on a dark plate.
    void VerificaScatole(int n) const
    {
        const MatriceRGB immagine = Mostrato(), file = FileFotogramma(n);
        int scatole = 0;
        for (const RigaRisultati& r : risultati->risultati().TabellaTemporale) {
            if (r[ColRisultati::T] != n * ep::Intervallo)
                continue;
            ++scatole;

            const int x2 = static_cast<int>(ArrotondaPari(r[ColRisultati::Xp] + r[ColRisultati::Lp] / 2));
            const int y2 = static_cast<int>(ArrotondaPari(r[ColRisultati::Yp] + r[ColRisultati::Ap] / 2));
            EXPECT_EQ(immagine.at(y2 - 1, x2 - 1, 0), 255) << n;
            EXPECT_EQ(immagine.at(y2 - 1, x2 - 1, 1), 0) << n;
            for (int canale : {0, 1, 2})
                EXPECT_EQ(immagine.at(y2 - 2, x2 - 2, canale), file.at(y2 - 2, x2 - 2, canale))
                    << n << " canale " << canale;
            const int x1 = static_cast<int>(ArrotondaPari(r[ColRisultati::Xp] - r[ColRisultati::Lp] / 2));
            const int y1 = static_cast<int>(ArrotondaPari(r[ColRisultati::Yp] - r[ColRisultati::Ap] / 2));
            int chiari = 0, scuri = 0;
            for (int y = y1 + 2; y < std::min(y1 + 14, immagine.altezza()); ++y)
                for (int x = x1 + 2; x < std::min(x1 + 9, immagine.larghezza()); ++x) {
                    chiari += immagine.at(y, x, 0) == 255 && immagine.at(y, x, 1) == 255;
                    scuri += immagine.at(y, x, 0) == 20 && immagine.at(y, x, 1) == 20;
                }
            EXPECT_GT(chiari, 0) << n;
            EXPECT_GT(scuri, chiari) << n;
        }
        EXPECT_EQ(scatole, 2) << n;
    }

    TRisultati* risultati;
    TSimulazione* simulazione;
};

TEST_F(SchermataSimulazione, SiApreSulPrimoFotogrammaEIlCursoreMostraOgniFotogrammaConUnaScatolaPerVeicolo)
{
    ASSERT_NE(simulazione, nullptr);
    Prepara();
    ASSERT_TRUE(risultati->VediSimulazione_IMG->isEnabled());
    risultati->VediSimulazione_IMG->click();

    EXPECT_EQ(dialoghi.schermateModali, std::vector<QDialog*>{simulazione});
    EXPECT_EQ(simulazione->windowTitle(), "Simulazione dei veicoli rilevati");
    EXPECT_EQ(simulazione->NumeroAttualeTXT->text(), "1");
    EXPECT_EQ(simulazione->Tempo_TXT->text(), "0,5");
    EXPECT_EQ(simulazione->Cursore->minimum(), 1);
    EXPECT_EQ(simulazione->Cursore->maximum(), 8);
    EXPECT_EQ(simulazione->Cursore->value(), 1);
    EXPECT_FALSE(simulazione->InRiproduzione());

    simulazione->Cursore->setValue(5);
    EXPECT_EQ(simulazione->NumeroAttualeTXT->text(), "5");
    EXPECT_EQ(simulazione->Tempo_TXT->text(), "2,5");
    VerificaScatole(5);
    // Away from the boxes the frame is the file's.
    const MatriceRGB immagine = Mostrato(), file = FileFotogramma(5);
    for (int c = 0; c < ep::Larghezza; ++c)
        EXPECT_EQ(immagine.at(ep::Altezza - 1, c, 2), file.at(ep::Altezza - 1, c, 2)) << c;
    EXPECT_TRUE(dialoghi.mostrati.empty());
}

TEST_F(SchermataSimulazione, IPassiRestanoTraUnoEIlNumeroDeiFotogrammi)
{
    Prepara();
    risultati->VediSimulazione_IMG->click();

    simulazione->Indietro_IMG->click();  // frame 1 is the first
    EXPECT_EQ(simulazione->NumeroAttualeTXT->text(), "1");
    simulazione->NumeroAttualeTXT->setText("5");
    simulazione->Indietro_IMG->click();
    EXPECT_EQ(simulazione->NumeroAttualeTXT->text(), "4");
    EXPECT_EQ(simulazione->Cursore->value(), 4);
    EXPECT_EQ(simulazione->Tempo_TXT->text(), "2");
    VerificaScatole(4);

    // Frame 6 is current on the processing screen: its vehicles are not committed yet.
    simulazione->NumeroAttualeTXT->setText("5");
    simulazione->Avanti_IMG->click();
    EXPECT_EQ(simulazione->NumeroAttualeTXT->text(), "6");
    EXPECT_EQ(simulazione->Tempo_TXT->text(), "3");
    EXPECT_EQ(Mostrato(), FileFotogramma(6));

    for (int volte = 0; volte < 4; ++volte)
        simulazione->Avanti_IMG->click();
    EXPECT_EQ(simulazione->NumeroAttualeTXT->text(), "8");
    EXPECT_EQ(Mostrato(), FileFotogramma(8));

    simulazione->NumeroAttualeTXT->setText("2");
    for (int volte = 0; volte < 3; ++volte)
        simulazione->Indietro_IMG->click();
    EXPECT_EQ(simulazione->NumeroAttualeTXT->text(), "1");
    EXPECT_EQ(simulazione->Tempo_TXT->text(), "0,5");
    EXPECT_EQ(Mostrato(), FileFotogramma(1));
    EXPECT_TRUE(dialoghi.mostrati.empty());
}

TEST_F(SchermataSimulazione, NumeroNonValidoOFotogrammaMancanteNonCambianoNulla)
{
    Prepara();
    risultati->VediSimulazione_IMG->click();
    const MatriceRGB prima = Mostrato();
    const QString tempo = simulazione->Tempo_TXT->text();

    simulazione->NumeroAttualeTXT->setText("x");
    simulazione->Avanti_IMG->click();
    EXPECT_EQ(dialoghi.testi(), std::vector<QString>{Q("\"x\" non è un numero intero valido")});

    std::filesystem::remove(cartella / "cam (6).png");
    simulazione->NumeroAttualeTXT->setText("5");
    simulazione->Avanti_IMG->click();
    ASSERT_EQ(dialoghi.mostrati.size(), 2u);
    EXPECT_EQ(dialoghi.mostrati[1].tipo, DialoghiCopione::Mostrato::Errore);
    EXPECT_TRUE(dialoghi.mostrati[1].testo.contains("cam (6).png")) << dialoghi.mostrati[1].testo.toStdString();
    EXPECT_EQ(simulazione->NumeroAttualeTXT->text(), "5");
    EXPECT_EQ(simulazione->Tempo_TXT->text(), tempo);
    EXPECT_EQ(Mostrato(), prima);
}

TEST_F(SchermataSimulazione, SenzaIlFotogrammaNonSiApre)
{
    Prepara();
    std::filesystem::remove(cartella / "cam (1).png");  // the frame it opens on
    risultati->VediSimulazione_IMG->click();
    EXPECT_TRUE(dialoghi.schermateModali.empty());
    ASSERT_EQ(dialoghi.mostrati.size(), 1u);
    EXPECT_TRUE(dialoghi.mostrati[0].testo.contains("cam (1).png"));
}

// The boxes are part of the zoomed picture: on screen each lies on its vehicle's pixels at
// any zoom, and the slider and play still move through the frames.
TEST_F(SchermataSimulazione, IngranditoLeScatoleRestanoSuiVeicoliEIlCursoreERiproduciFunzionano)
{
    Prepara();
    risultati->VediSimulazione_IMG->click();
    VistaFotogramma* vista = simulazione->Contenitore;
    vista->ImpostaZoom(3);
    EXPECT_EQ(vista->zoom(), 3);
    EXPECT_FALSE(simulazione->Stringi->isChecked());  // zoomed by hand: no longer fitted

    simulazione->Cursore->setValue(4);
    EXPECT_EQ(simulazione->NumeroAttualeTXT->text(), "4");
    EXPECT_EQ(vista->zoom(), 3);  // a step keeps the zoom
    VerificaScatole(4);
    const QImage schermo = vista->tela()->grab().toImage();
    ASSERT_EQ(schermo.size(), QSize(3 * ep::Larghezza, 3 * ep::Altezza));
    const MatriceRGB file = FileFotogramma(4);
    int scatole = 0;
    for (const RigaRisultati& r : risultati->risultati().TabellaTemporale) {
        if (r[ColRisultati::T] != 4 * ep::Intervallo)
            continue;
        ++scatole;
        const int x2 = static_cast<int>(ArrotondaPari(r[ColRisultati::Xp] + r[ColRisultati::Lp] / 2));
        const int y2 = static_cast<int>(ArrotondaPari(r[ColRisultati::Yp] + r[ColRisultati::Ap] / 2));
        // The outline's corner pixel is a 3 x 3 red block on screen; the pixel inside it
        // shows the vehicle.
        const QRect angolo = vista->AlloSchermo(QRect(x2 - 1, y2 - 1, 1, 1));
        EXPECT_EQ(angolo.size(), QSize(3, 3));
        for (QPoint q : {angolo.topLeft(), angolo.bottomRight()})
            EXPECT_EQ(schermo.pixel(q), qRgb(255, 0, 0)) << q.x() << "," << q.y();
        const QPoint dentro = vista->PuntoDelPixel(QPoint(x2 - 2, y2 - 2));
        EXPECT_EQ(schermo.pixel(dentro), qRgb(file.at(y2 - 2, x2 - 2, 0), file.at(y2 - 2, x2 - 2, 1),
                                             file.at(y2 - 2, x2 - 2, 2)));
    }
    EXPECT_EQ(scatole, 2);

    simulazione->Riproduci_IMG->click();
    simulazione->Battito();
    EXPECT_EQ(simulazione->NumeroAttualeTXT->text(), "5");
    EXPECT_EQ(simulazione->Cursore->value(), 5);
    VerificaScatole(5);
    simulazione->Riproduci_IMG->click();
    EXPECT_TRUE(dialoghi.mostrati.empty());
}

// "Stringi" fits the frame to the window at once, whole and undistorted, and follows its size;
// unticked, the frame is at 1:1.
TEST_F(SchermataSimulazione, StringiAdattaIlFotogrammaAllaFinestraSenzaDeformarlo)
{
    Prepara();
    risultati->VediSimulazione_IMG->click();
    VistaFotogramma* vista = simulazione->Contenitore;
    simulazione->resize(700, 500);
    QApplication::processEvents();
    ASSERT_TRUE(simulazione->Stringi->isChecked());  // it opens fitted
    const double adattato = vista->zoom();
    EXPECT_GT(adattato, 1);
    EXPECT_EQ(adattato, std::floor(adattato));
    EXPECT_EQ(vista->tela()->size(), QSize(ep::Larghezza, ep::Altezza) * adattato);
    EXPECT_LE(vista->tela()->width(), vista->viewport()->width());

    simulazione->Stringi->setChecked(false);
    EXPECT_EQ(vista->zoom(), 1);
    EXPECT_EQ(vista->tela()->size(), QSize(ep::Larghezza, ep::Altezza));
    simulazione->Avanti_IMG->click();
    EXPECT_EQ(vista->zoom(), 1);
    EXPECT_FALSE(simulazione->Stringi->isChecked());

    simulazione->Stringi->setChecked(true);
    EXPECT_EQ(vista->zoom(), adattato);
    simulazione->resize(1400, 1000);
    QApplication::processEvents();
    EXPECT_GT(vista->zoom(), adattato);
    EXPECT_EQ(vista->tela()->size(), QSize(ep::Larghezza, ep::Altezza) * vista->zoom());
    EXPECT_TRUE(simulazione->Stringi->isChecked());
    VerificaScatole(2);
}

TEST_F(SchermataSimulazione, RiproduceAlPassoDelRilievoOPiuVeloceFinoAllUltimoFotogramma)
{
    Prepara();
    risultati->VediSimulazione_IMG->click();
    // The survey's pace is its processing interval, 0,5 s; x 4 is a frame every 125 ms.
    EXPECT_EQ(simulazione->IntervalloMs(), 500);
    simulazione->Velocita_CMB->setCurrentIndex(2);
    EXPECT_EQ(simulazione->IntervalloMs(), 125);

    simulazione->Riproduci_IMG->click();
    EXPECT_TRUE(simulazione->InRiproduzione());
    EXPECT_EQ(simulazione->Riproduzione_TIMER->interval(), 125);
    EXPECT_EQ(simulazione->Riproduci_IMG->didascalia(), "\u275a\u275a");  // pause
    // The clock's beats, one frame each, as the timer gives them.
    for (int n = 2; n <= 5; ++n) {
        simulazione->Battito();
        EXPECT_EQ(simulazione->NumeroAttualeTXT->text(), QString::number(n));
        EXPECT_EQ(simulazione->Cursore->value(), n);
    }
    VerificaScatole(5);
    simulazione->Riproduci_IMG->click();  // pause
    EXPECT_FALSE(simulazione->InRiproduzione());
    EXPECT_EQ(simulazione->NumeroAttualeTXT->text(), "5");

    // Played on, it stops at the last frame; playing again starts from the first.
    simulazione->Riproduci_IMG->click();
    for (int volte = 0; volte < 10 && simulazione->InRiproduzione(); ++volte)
        simulazione->Battito();
    EXPECT_FALSE(simulazione->InRiproduzione());
    EXPECT_EQ(simulazione->NumeroAttualeTXT->text(), "8");
    simulazione->Riproduci_IMG->click();
    EXPECT_EQ(simulazione->NumeroAttualeTXT->text(), "1");
    // Real time: the timer itself moves the playback on.
    simulazione->Velocita_CMB->setCurrentIndex(simulazione->Velocita_CMB->count() - 1);
    QTest::qWait(200);
    EXPECT_GT(simulazione->NumeroAttualeTXT->text().toInt(), 1);
    simulazione->close();
    EXPECT_FALSE(simulazione->InRiproduzione());  // a closed window does not play on

    // A typed frame is shown as soon as Enter confirms it.
    simulazione->NumeroAttualeTXT->setText("3");
    QTest::keyClick(simulazione->NumeroAttualeTXT, Qt::Key_Return);
    EXPECT_EQ(simulazione->Cursore->value(), 3);
    EXPECT_EQ(simulazione->Tempo_TXT->text(), "1,5");
    EXPECT_TRUE(dialoghi.mostrati.empty());
}
