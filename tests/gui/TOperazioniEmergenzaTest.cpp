/*
 * Exercises the emergency dialog, where a vehicle is first loaded by typing its number and then
 * changed, merged, re-proportioned or deleted. Every action works on the loaded vehicle, so the
 * tests check that acting before a load, or after reopening, just produces a message. Effects are
 * read back from the vehicle list, the overlays and the dialog's own boxes.
 */
#include "CorrezioniProva.h"

#include "gui/corrections/TOperazioniEmergenza.h"

#include <QPushButton>

class OperazioniEmergenzaSchermata : public CorrezioniProva {
protected:
    OperazioniEmergenzaSchermata() : dialogo(menu->findChild<TOperazioniEmergenza*>())
    {
        dialogo->Collega(legame);
    }
    TOperazioniEmergenza* dialogo;
};

TEST_F(OperazioniEmergenzaSchermata, PrimaSiCaricaPoiSiElimina)
{
    ASSERT_NE(dialogo, nullptr);
    EXPECT_EQ(dialogo->windowTitle(), "Operazioni di emergenza");
    dialogo->Apri();
    EXPECT_EQ(dialoghi.dialoghiModali, std::vector<QDialog*>{dialogo});
    dialogo->Modifica->click();
    EXPECT_EQ(dialoghi.testi(), std::vector<QString>{QTesto(MessaggioCaricareVeicolo)});
    EXPECT_TRUE(dialogo->isVisible());

    QTest::keyClicks(dialogo->NumeroVeicolo_TXT, "7");
    QTest::keyClick(dialogo->NumeroVeicolo_TXT, Qt::Key_Return);
    EXPECT_EQ(dialoghi.testi().back(), Q("Veicolo NON trovato"));
    QTest::keyClick(dialogo->NumeroVeicolo_TXT, Qt::Key_Escape);  // Esc does nothing here
    EXPECT_TRUE(dialogo->isVisible());

    dialogo->NumeroVeicolo_TXT->setText("2");
    // What Return does depends on the box it is pressed in: here it loads the vehicle, in
    // VeicoloUnito_TXT it merges.
    QTest::keyClick(dialogo->NumeroVeicolo_TXT, Qt::Key_Return);
    // The index counts from zero, so vehicle 2 is at 1; the new number starts as the current one.
    EXPECT_EQ(dialogo->Indice_TXT->text(), "1");
    EXPECT_EQ(dialogo->NuovoNumero_TXT->text(), "2");
    EXPECT_EQ(dialogo->Lnp_TXT->text(), QString::number(stato().VeicoliTrovati[1][ColVeicoliTrovati::Lung]));
    EXPECT_EQ(dialogo->Rosso_TXT->text(), QString::number(ColoreDelVeicolo(stato(), 1).Rosso));
    EXPECT_TRUE(dialogo->isVisible());

    QTest::keyClick(dialogo->Modifica, Qt::Key_F12);
    EXPECT_TRUE(dialogo->isHidden());
    EXPECT_EQ(NumeriElencati(), (QStringList{"1"}));
    // A deleted vehicle's overlay is hidden, not removed: it can still be looked up at its index.
    EXPECT_TRUE(Sovrapposizione(1)->isHidden());

    // Opened again, the previous load no longer counts.
    const auto messaggi = dialoghi.mostrati.size();
    dialogo->Apri();
    dialogo->EliminaVeicolo->click();
    EXPECT_EQ(dialoghi.mostrati.size(), messaggi + 1);
    EXPECT_EQ(dialoghi.testi().back(), QTesto(MessaggioCaricareVeicolo));
}

TEST_F(OperazioniEmergenzaSchermata, UnisciERiproporziona)
{
    dialogo->Apri();
    dialogo->NumeroVeicolo_TXT->setText("1");
    dialogo->Carica->click();
    const int anp = dialogo->Anp_TXT->text().toInt();
    dialogo->Altezza_TXT->setText(QTesto(TestoReale(stato().VeicoliMisure[0][ColVeicoliMisure::Alt] * 3)));
    dialogo->Riproporziona->click();
    // The pixel height follows the real height in proportion: 7 pixels, for example, would become
    // 21. The dialog stays open with the proposal.
    EXPECT_EQ(dialogo->Anp_TXT->text().toInt(), 3 * anp);

    dialogo->VeicoloUnito_TXT->setText("2");
    // The merge also applies the new number, so vehicles 1 and 2 end as a single vehicle 8.
    dialogo->NuovoNumero_TXT->setText("8");
    QTest::keyClick(dialogo->VeicoloUnito_TXT, Qt::Key_Return);
    EXPECT_TRUE(dialogo->isHidden());
    EXPECT_EQ(NumeriElencati(), (QStringList{"8"}));
}
