/*
 * Drives the dialog that adds a vehicle by hand. The fixture binds it to the shared correction
 * link with Collega, then the tests open it with two frame corners given as text, fill its boxes
 * and finish with a key or an image button. Accepting adds a row to the survey state, an entry to
 * the vehicle list and an overlay with a red outline to the view. A refused entry leaves the
 * dialog open and the two starting vehicles as they were.
 */
#include "CorrezioniProva.h"

#include "gui/corrections/TNuovoVeicolo.h"
#include "gui/ui/BottoneImmagine.h"

#include <QLabel>

class NuovoVeicoloSchermata : public CorrezioniProva {
protected:
    NuovoVeicoloSchermata() : dialogo(menu->findChild<TNuovoVeicolo*>())
    {
        dialogo->Collega(legame);
    }
    // The two clicks of the processing screen, then the dialog.
    void Apri(const char* x1, const char* y1, const char* x2, const char* y2)
    {
        dialogo->Apri(x1, y1, x2, y2);
    }
    TNuovoVeicolo* dialogo;
};

TEST_F(NuovoVeicoloSchermata, DueClicUnNumeroEInvioAggiungonoUnRiquadroNumerato)
{
    ASSERT_NE(dialogo, nullptr);
    EXPECT_EQ(dialogo->windowTitle(), "Aggiungi nuovo veicolo");
    EXPECT_EQ(dialogo->size(), QSize(286, 166 + 38));  // the Part's fields, and a row for "Chiudi"
    EXPECT_EQ(dialogo->NumeroVeicolo_TXT->toolTip(), Q("F12 già presente - INVIO nuovo"));
    // The second corner lies above and left of the first, so the sizes are absolute differences:
    // 31 - 20 = 11 and 45 - 38 = 7 pixels, around the centre (25.5, 41.5).
    Apri("31", "45", "20", "38");
    EXPECT_EQ(dialoghi.dialoghiModali, std::vector<QDialog*>{dialogo});
    EXPECT_EQ(dialogo->NumeroVeicolo_TXT->text(), "");
    EXPECT_EQ(dialogo->x_TXT->text(), "26");  // 25.5 to even
    EXPECT_EQ(dialogo->y_TXT->text(), "42");
    EXPECT_EQ(dialogo->Lunghezza_TXT->text(), "550");  // 11 pixels of 50 mm
    EXPECT_EQ(dialogo->Altezza_TXT->text(), "350");
    EXPECT_TRUE(dialogo->x_TXT->isHidden());

    QTest::keyClicks(dialogo->NumeroVeicolo_TXT, "3");
    QTest::keyClick(dialogo->NumeroVeicolo_TXT, Qt::Key_Return);

    EXPECT_TRUE(dialogo->isHidden());
    EXPECT_TRUE(dialoghi.mostrati.empty());
    EXPECT_EQ(NumeriElencati(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(stato().UltimoNumero, 3);
    const SovrapposizioneVeicolo* s = Sovrapposizione(2);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->toolTip(), "3");
    EXPECT_EQ(s->pixel(), QRect(21, 39, 11, 7));  // the centre less half the size, truncated
    EXPECT_FALSE(s->isHidden());
    EXPECT_EQ(Lucido(20, 40), Rosso);  // left edge of the outline at 26 - Round(5.5)
    // The outline rounds its half sizes up here, to 26 + 6 = 32 and 42 + 4 = 46, so it runs one
    // pixel outside the overlay, whose halves are cut to 5 and 3.
    EXPECT_EQ(Lucido(32, 46), Rosso);
    for (auto& a : angoli)
        EXPECT_EQ(a->text(), "");
}

TEST_F(NuovoVeicoloSchermata, GiaPresenteConUnNumeroSconosciutoRestaAperto)
{
    Apri("20", "38", "31", "45");
    QTest::keyClicks(dialogo->NumeroVeicolo_TXT, "7");
    QTest::keyClick(dialogo->NumeroVeicolo_TXT, Qt::Key_F12);
    EXPECT_EQ(dialoghi.testi(), std::vector<QString>{Q("Veicolo NON TROVATO fra quelli PRECEDENTI")});
    EXPECT_TRUE(dialogo->isVisible());
    // The failed lookup must not leave a half-added vehicle behind: rows and overlays still number
    // two.
    EXPECT_EQ(stato().VeicoliMisure.size(), 2u);
    EXPECT_EQ(vista->sovrapposizioni().size(), 2u);

    // The operator corrects the number: the box continues vehicle 2 with its real size.
    dialogo->NumeroVeicolo_TXT->setText("2");
    dialogo->GiaPresente_IMG->click();
    EXPECT_TRUE(dialogo->isHidden());
    ASSERT_EQ(stato().VeicoliMisure.size(), 3u);
    // The length stored for the previous vehicle replaces the one computed from the clicks.
    EXPECT_EQ(dialogo->Lunghezza_TXT->text().toStdString(), TestoReale(stato().VeicoliPrecedenti[1][ColVeicoliMisure::Lung]));
    // Continuing a vehicle reuses its number, so 2 stands twice in the list.
    EXPECT_EQ(NumeriElencati(), (QStringList{"1", "2", "2"}));
}

TEST_F(NuovoVeicoloSchermata, CampoNonNumericoNumeroVuotoEdEsc)
{
    Apri("20", "38", "31", "45");
    dialogo->NumeroVeicolo_TXT->setText("3");
    dialogo->Altezza_TXT->setText("alta");
    QTest::keyClick(dialogo->Altezza_TXT, Qt::Key_Enter);
    ASSERT_EQ(dialoghi.mostrati.size(), 1u);
    EXPECT_EQ(dialoghi.mostrati[0].tipo, DialoghiCopione::Mostrato::Errore);
    EXPECT_EQ(dialoghi.mostrati[0].testo, Q("Altezza: \"alta\" non è un numero reale valido"));
    EXPECT_TRUE(dialogo->isVisible());
    EXPECT_EQ(stato().VeicoliMisure.size(), 2u);

    // Enter with no number closes without change; closing empties the corners.
    dialogo->NumeroVeicolo_TXT->clear();
    // The height box still holds "alta", yet the dialog closes: an empty number counts as a
    // cancel, whatever the other boxes hold.
    QTest::keyClick(dialogo->Lunghezza_TXT, Qt::Key_Return);
    EXPECT_TRUE(dialogo->isHidden());
    EXPECT_EQ(stato().VeicoliMisure.size(), 2u);
    EXPECT_EQ(angoli[0]->text(), "");

    // Fill the corners again, so that finding them empty after Esc proves that this way of closing
    // clears them too.
    for (auto& a : angoli)
        a->setText("5");
    Apri("20", "38", "31", "45");
    QTest::keyClicks(dialogo->NumeroVeicolo_TXT, "3");
    QTest::keyClick(dialogo->NumeroVeicolo_TXT, Qt::Key_Escape);
    EXPECT_TRUE(dialogo->isHidden());
    EXPECT_EQ(stato().VeicoliMisure.size(), 2u);
    EXPECT_EQ(angoli[3]->text(), "");
}
