/*
 * Types vehicle numbers into the dialog that keeps one vehicle and removes the others, then checks
 * what is left. The fixture finds the dialog under the menu and links it to legame before a test
 * opens it with Apri. Results are read from the listed numbers, the overlays, the drawing layer
 * and the recorded messages.
 */
#include "CorrezioniProva.h"

#include "gui/corrections/TEliminaTuttiTranne.h"

class EliminaTuttiTranneSchermata : public CorrezioniProva {
protected:
    EliminaTuttiTranneSchermata() : dialogo(menu->findChild<TEliminaTuttiTranne*>())
    {
        dialogo->Collega(legame);
    }
    TEliminaTuttiTranne* dialogo;
};

TEST_F(EliminaTuttiTranneSchermata, ConUnNumeroLasciaSoloQuelVeicolo)
{
    ASSERT_NE(dialogo, nullptr);
    EXPECT_EQ(dialogo->windowTitle(), "Elimina tutti tranne");
    const RiquadroVeicolo primo = RiquadriVeicoli(stato())[0];
    EXPECT_EQ(Lucido(primo.Sinistra, primo.Alto + 1), Rosso);
    // The leftover "9" makes the empty field after Apri prove that opening clears it.
    dialogo->NumeroVeicolo_TXT->setText("9");
    dialogo->Apri();
    EXPECT_EQ(dialogo->NumeroVeicolo_TXT->text(), "");
    QTest::keyClicks(dialogo->NumeroVeicolo_TXT, "2");
    QTest::keyClick(dialogo->NumeroVeicolo_TXT, Qt::Key_Return);
    EXPECT_TRUE(dialogo->isHidden());
    EXPECT_EQ(NumeriElencati(), (QStringList{"2"}));
    EXPECT_TRUE(Sovrapposizione(0)->isHidden());
    EXPECT_FALSE(Sovrapposizione(1)->isHidden());
    EXPECT_EQ(Lucido(primo.Sinistra, primo.Alto + 1), Bianco);  // its box is erased
    EXPECT_TRUE(dialoghi.mostrati.empty());
}

TEST_F(EliminaTuttiTranneSchermata, NumeroVuotoONonValido)
{
    dialogo->Apri();
    QTest::keyClicks(dialogo->NumeroVeicolo_TXT, "due");
    QTest::keyClick(dialogo->NumeroVeicolo_TXT, Qt::Key_Return);
    EXPECT_EQ(dialoghi.testi(), std::vector<QString>{Q("Numero: \"due\" non è un numero intero valido")});
    EXPECT_TRUE(dialogo->isVisible());
    EXPECT_EQ(NumeriElencati(), (QStringList{"1", "2"}));

    // An empty number closes the dialog and keeps both vehicles, whereas "due" leaves it open with
    // the text still to be corrected.
    dialogo->NumeroVeicolo_TXT->clear();
    QTest::keyClick(dialogo->NumeroVeicolo_TXT, Qt::Key_Return);
    EXPECT_TRUE(dialogo->isHidden());
    EXPECT_EQ(NumeriElencati(), (QStringList{"1", "2"}));
}
