/*
 * Tests the dialog opened by clicking a vehicle's overlay on the frame. The view's signal carries
 * the overlay's tag, which the fixture passes to Apri together with the number shown in the
 * tooltip, so the dialog starts with that vehicle already loaded. From there the tests renumber,
 * merge, re-proportion and delete it, then compare the survey state, the vehicle list, the
 * overlays and the drawn outlines, which have to stay in step.
 */
#include "CorrezioniProva.h"

#include <optional>

#include "gui/corrections/TOperazioniVeicoli.h"
#include "gui/ui/BottoneImmagine.h"

#include <QLabel>
#include <QPixmap>

class OperazioniVeicoliSchermata : public CorrezioniProva {
protected:
    OperazioniVeicoliSchermata() : dialogo(menu->findChild<TOperazioniVeicoli*>())
    {
        dialogo->Collega(legame);
        // VeicoliVirtualiClick of the processing screen.
        QObject::connect(vista.get(), &VistaFotogramma::sovrapposizioneCliccata, [this](int tag) {
            // The tag serves as the index of the vehicle, both for the dialog and for finding the
            // overlay, so overlays and vehicle rows must keep the same order.
            dialogo->Apri(static_cast<size_t>(tag), Sovrapposizione(tag)->toolTip());
        });
    }
    TOperazioniVeicoli* dialogo;
};

TEST_F(OperazioniVeicoliSchermata, UnClicSulRiquadroUnNuovoNumeroEInvioRinumerano)
{
    ASSERT_NE(dialogo, nullptr);
    EXPECT_EQ(dialogo->windowTitle(), "Operazioni sul veicolo");
    Sovrapposizione(1)->click();
    EXPECT_EQ(dialoghi.dialoghiModali, std::vector<QDialog*>{dialogo});
    EXPECT_EQ(dialogo->NumeroVeicolo_TXT->text(), "2");
    EXPECT_EQ(dialogo->NuovoNumero_TXT->text(), "2");
    EXPECT_EQ(dialogo->Indice_TXT->text(), "1");
    const RigaTrovati& t = stato().VeicoliTrovati[1];
    EXPECT_EQ(dialogo->Lnp_TXT->text(), QString::number(t[ColVeicoliTrovati::Lung]));
    EXPECT_EQ(dialogo->Anp_TXT->text(), QString::number(t[ColVeicoliTrovati::Alt]));
    EXPECT_EQ(dialogo->Lunghezza_TXT->text().toStdString(), TestoReale(stato().VeicoliMisure[1][ColVeicoliMisure::Lung]));
    // The swatches show the vehicle's mean colour.
    const RigaMisure& m = stato().VeicoliMisure[1];
    const ColoreVeicolo c = ColoreDelVeicolo(stato(), 1);
    // The stored mean is fractional, while the dialog and the swatches need whole channel values,
    // hence the rounding.
    EXPECT_EQ(c.Blu, static_cast<int>(ArrotondaPari(m[ColVeicoliMisure::gB])));
    // Swapped red and blue channels would fail here.
    EXPECT_GT(c.Blu, c.Rosso);  // the blue vehicle
    EXPECT_EQ(dialogo->Rosso_TXT->text(), QString::number(c.Rosso));
    EXPECT_EQ(dialogo->Blu_TXT->text(), QString::number(c.Blu));
    EXPECT_EQ(dialogo->Colore_IMG->pixmap().toImage().pixel(15, 15), qRgb(c.Rosso, c.Verde, c.Blu));
    // A single-channel swatch keeps the other two channels at zero.
    EXPECT_EQ(dialogo->Verde_IMG->pixmap().toImage().pixel(0, 0), qRgb(0, c.Verde, 0));

    dialogo->NuovoNumero_TXT->setText("5");
    // With "Unisci con" left empty, Return renumbers instead of merging.
    QTest::keyClick(dialogo->NuovoNumero_TXT, Qt::Key_Return);
    EXPECT_TRUE(dialogo->isHidden());
    EXPECT_EQ(NumeriElencati(), (QStringList{"1", "5"}));
    EXPECT_EQ(Sovrapposizione(1)->toolTip(), "5");
    EXPECT_EQ(angoli[0]->text(), "");
    EXPECT_EQ(stato().VeicoliMisure[1][ColVeicoliMisure::Num], 5);
}

TEST_F(OperazioniVeicoliSchermata, UnireDueVeicoliNeLasciaUno)
{
    // Taken by value before the merge: afterwards the state no longer describes the absorbed box,
    // and its corner is still needed to check that the outline is gone.
    const RiquadroVeicolo assorbito = RiquadriVeicoli(stato())[1];
    EXPECT_EQ(Lucido(assorbito.Sinistra, assorbito.Basso), Rosso);
    Sovrapposizione(0)->click();
    QTest::keyClicks(dialogo->VeicoloUnito_TXT, "2");
    QTest::keyClick(dialogo->Lunghezza_TXT, Qt::Key_Return);  // merge, since "Unisci con" is filled
    EXPECT_TRUE(dialogo->isHidden());
    EXPECT_EQ(NumeriElencati(), (QStringList{"1"}));
    EXPECT_TRUE(Sovrapposizione(1)->isHidden());
    const SovrapposizioneVeicolo* unito = Sovrapposizione(0);
    const RigaTrovati& t = stato().VeicoliTrovati[0];
    // The merged row holds the centre in 0 and 1 and the size in 2 and 3; the overlay starts at
    // the centre less half the size.
    EXPECT_EQ(unito->pixel(), QRect(t[0] - t[2] / 2, t[1] - t[3] / 2, t[2], t[3]));
    EXPECT_EQ(Lucido(assorbito.Sinistra, assorbito.Basso), Bianco);  // the absorbed box is erased
}

TEST_F(OperazioniVeicoliSchermata, MessaggiDiUnioneEliminaERiproporziona)
{
    Sovrapposizione(0)->click();
    dialogo->VeicoloUnito_TXT->setText("4");
    dialogo->Unisci_IMG->click();
    EXPECT_EQ(dialoghi.testi(), std::vector<QString>{Q("Veicolo NON trovato")});
    EXPECT_TRUE(dialogo->isVisible());
    // Vehicle 1 is the one that is open, so this asks to merge it with itself, which is refused
    // with its own message.
    dialogo->VeicoloUnito_TXT->setText("1");
    dialogo->Unisci_IMG->click();
    EXPECT_EQ(dialoghi.testi().back(), QTesto(MessaggioUnioneConSeStesso));
    EXPECT_EQ(NumeriElencati(), (QStringList{"1", "2"}));

    // Re-proportion proposes, the dialog stays open.
    const int lnp = dialogo->Lnp_TXT->text().toInt();
    dialogo->Lunghezza_TXT->setText(QTesto(TestoReale(stato().VeicoliMisure[0][ColVeicoliMisure::Lung] * 2)));
    dialogo->Riproporziona->click();
    // Twice the real length gives twice the pixels, while the scale of the vehicle stays the same.
    EXPECT_EQ(dialogo->Lnp_TXT->text().toInt(), 2 * lnp);
    EXPECT_TRUE(dialogo->isVisible());

    // Deleting asks first: No, or closing the question, keeps the vehicle; Yes deletes it.
    for (std::optional<Risposta> risposta : {std::optional(Risposta::No), std::optional<Risposta>()}) {
        // With nothing queued, the scripted dialogs answer as if the question had been closed
        // without a choice.
        if (risposta)
            dialoghi.risposteDomanda.push_back(*risposta);
        const size_t prima = dialoghi.mostrati.size();
        // F12 deletes even from the merge box, which still holds "1": the key decides the action
        // here, not the filled box.
        QTest::keyClick(dialogo->VeicoloUnito_TXT, Qt::Key_F12);
        ASSERT_EQ(dialoghi.mostrati.size(), prima + 1);
        EXPECT_EQ(dialoghi.mostrati.back().tipo, DialoghiCopione::Mostrato::Domanda);
        EXPECT_EQ(dialoghi.mostrati.back().testo, "Eliminare il veicolo 1 ?");
        EXPECT_TRUE(dialogo->isVisible());
        EXPECT_EQ(NumeriElencati(), (QStringList{"1", "2"}));
    }
    dialoghi.risposteDomanda.push_back(Risposta::Si);
    QTest::keyClick(dialogo->VeicoloUnito_TXT, Qt::Key_F12);
    EXPECT_TRUE(dialogo->isHidden());
    EXPECT_EQ(NumeriElencati(), (QStringList{"2"}));
    EXPECT_TRUE(Sovrapposizione(0)->isHidden());
    // Deleting keeps the row in place, so the indexes and overlay tags of the other vehicles do
    // not shift.
    EXPECT_EQ(stato().VeicoliMisure.size(), 2u);
}
