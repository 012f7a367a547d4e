// The correction dialogs as the operator reaches them: from the processing screen, by two
// clicks on the frame, a click on a box, F10 and F9 in the listing.

#include "SchermateProva.h"

#include "ElaborazioneProva.h"
#include "gui/corrections/TEliminaTuttiTranne.h"
#include "gui/corrections/TNuovoVeicolo.h"
#include "gui/corrections/TOperazioniEmergenza.h"
#include "gui/corrections/TOperazioniVeicoli.h"
#include "survey/Memorizza.h"
#include "gui/tracking/TElaborazione.h"
#include "gui/ui/VistaFotogramma.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace ep = elaborazione_prova;

// Each test starts on frame 3 of a small synthetic survey, with vehicles 1 and 2 already found and
// no messages pending. The tests then act through keys, frame clicks and overlay clicks, and check
// the listing, the overlays and the scripted dialogs against each other.
class CorrezioniDaElaborazione : public SchermateProva {
protected:
    CorrezioniDaElaborazione() : schermata(menu->findChild<TElaborazione*>())
    {
        ScriviDatiGenerali("Varnelo", QString::number(ep::Fotogrammi));
        RilievoSenzaAggiunte();
        // The survey's text and its parsed fields are both held in memory, and the calls below
        // change only the text they are given. The fields are therefore set by hand to the same
        // values before MostraDati.
        Rilievo& r = menu->rilievo();
        MemorizzaRaddrizzati(r.Testo, "500");
        MemorizzaSfondo(r.Testo);
        r.Generali.Raddrizzati = true;
        r.Generali.ISOpixel = "500";
        r.Generali.FotogrammaSfondo = "si";
        menu->MostraDati();
        // The pictures must be on disk before the processing screen is opened and stepped through
        // them.
        for (int n = 1; n <= ep::Fotogrammi; ++n)
            SalvaPng(FileFotogramma(r.Generali, n), ep::Fotogramma(n));
        SalvaPng(FileSfondo(r.Generali), ep::Strada());

        // The launcher, "Inizializza i dati", then frames 2 and 3: vehicles 1 and 2.
        menu->ElaboraFotogrammi_IMG->click();
        schermata->ImpostaDati_IMG->click();
        Tasto(Qt::Key_F12);
        Tasto(Qt::Key_F12);
        // Messages from the setup are dropped, so a test can compare the whole list with what its
        // own steps produced.
        dialoghi.mostrati.clear();
    }

    // Keys go to the listing, the widget the operator has in use when pressing F9, F10 or F12.
    void Tasto(Qt::Key tasto) { QTest::keyClick(schermata->testo_TXT, tasto); }
    // The signal is emitted directly, with no mouse event, so x and y are exactly the coordinates
    // its receivers get.
    void Clic(int x, int y) { emit schermata->Contenitore->clic(QPoint(x, y), Qt::LeftButton); }

    // The vehicle number is the first tab-separated field of a row. Row 0 is the heading and is
    // skipped, so a listing with no vehicles gives an empty list.
    QStringList NumeriElencati() const
    {
        QStringList numeri;
        const QStringList righe = schermata->testo_TXT->toPlainText().split('\n');
        for (qsizetype i = 1; i < righe.size(); ++i)
            numeri << righe[i].section('\t', 0, 0);
        return numeri;
    }

    // Hidden overlays are left out, so the result is what the operator sees on the frame, in
    // overlay order.
    QStringList Suggerimenti() const
    {
        QStringList s;
        for (const SovrapposizioneVeicolo* o : schermata->Contenitore->sovrapposizioni())
            if (!o->isHidden())
                s << o->toolTip();
        return s;
    }

    // Null when no modal dialog was opened or when the latest is of another type, so one ASSERT_NE
    // checks both. The list keeps earlier dialogs, hence the look at the last.
    template <class Dialogo>
    Dialogo* UltimoDialogo() const
    {
        return dialoghi.dialoghiModali.empty() ? nullptr : qobject_cast<Dialogo*>(dialoghi.dialoghiModali.back());
    }

    TElaborazione* schermata;
};

TEST_F(CorrezioniDaElaborazione, DueClicUnNumeroEInvioAggiungonoUnRiquadroNumerato)
{
    ASSERT_EQ(NumeriElencati(), (QStringList{"1", "2"}));
    Clic(31, 45);
    // The second corner is up and to the left of the first: the length must come out positive, 31
    // - 20 = 11 pixels.
    Clic(20, 38);
    auto* nuovo = UltimoDialogo<TNuovoVeicolo>();
    ASSERT_NE(nuovo, nullptr);
    EXPECT_EQ(nuovo->Lunghezza_TXT->text(), "5500");  // 11 pixels of 500 mm
    QTest::keyClicks(nuovo->NumeroVeicolo_TXT, "3");
    QTest::keyClick(nuovo->NumeroVeicolo_TXT, Qt::Key_Return);

    EXPECT_TRUE(nuovo->isHidden());
    EXPECT_TRUE(dialoghi.mostrati.empty());
    EXPECT_EQ(NumeriElencati(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(schermata->NumeroVeicoliAttuali_TXT->text(), "3");
    EXPECT_EQ(Suggerimenti(), (QStringList{"1", "2", "3"}));
    // The pixel is on the left edge of the new box, x = 20, between rows 38 and 45. Forcing the
    // alpha bits on leaves only the colour to compare.
    EXPECT_EQ(schermata->Contenitore->lucido().immagine().pixel(20, 40) | 0xff000000u, qRgb(255, 0, 0));
    // Empty corner fields show that the finished box was let go, so the next click counts as a
    // first corner.
    EXPECT_EQ(schermata->x1_TXT->text(), "");
    EXPECT_EQ(schermata->x2_TXT->text(), "");

    // The next click starts a new box; "Già presente" with a number of no previous vehicle.
    Clic(40, 40);
    Clic(44, 44);
    // The same dialog object serves the second box, so the pointer taken above is still the one to
    // type into.
    QTest::keyClicks(nuovo->NumeroVeicolo_TXT, "9");
    QTest::keyClick(nuovo->NumeroVeicolo_TXT, Qt::Key_F12);
    EXPECT_EQ(dialoghi.testi(), std::vector<QString>{Q("Veicolo NON TROVATO fra quelli PRECEDENTI")});
    EXPECT_TRUE(nuovo->isVisible());
    // Escape gives up the pending box: no vehicle is added and its first corner is forgotten.
    QTest::keyClick(nuovo->NumeroVeicolo_TXT, Qt::Key_Escape);
    EXPECT_EQ(NumeriElencati(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(schermata->x1_TXT->text(), "");
}

TEST_F(CorrezioniDaElaborazione, UnClicSulRiquadroUnNuovoNumeroEInvioRinumerano)
{
    // Overlay 1 belongs to vehicle 2, as the number loaded in the dialog confirms below.
    schermata->Contenitore->sovrapposizioni()[1]->click();
    auto* operazioni = UltimoDialogo<TOperazioniVeicoli>();
    ASSERT_NE(operazioni, nullptr);
    EXPECT_EQ(operazioni->NumeroVeicolo_TXT->text(), "2");
    operazioni->NuovoNumero_TXT->setText("5");
    QTest::keyClick(operazioni->NuovoNumero_TXT, Qt::Key_Return);

    EXPECT_TRUE(operazioni->isHidden());
    EXPECT_EQ(NumeriElencati(), (QStringList{"1", "5"}));
    EXPECT_EQ(Suggerimenti(), (QStringList{"1", "5"}));

    // A merge with a number nobody carries is refused.
    schermata->Contenitore->sovrapposizioni()[0]->click();
    // Number 2 became 5 above, so it no longer exists on this frame. The dialog stays open after
    // the refusal.
    operazioni->VeicoloUnito_TXT->setText("2");
    QTest::keyClick(operazioni->VeicoloUnito_TXT, Qt::Key_Return);
    EXPECT_EQ(dialoghi.testi(), std::vector<QString>{Q("Veicolo NON trovato")});
    EXPECT_TRUE(operazioni->isVisible());
}

TEST_F(CorrezioniDaElaborazione, F9ConUnNumeroLasciaSoloQuelVeicolo)
{
    Tasto(Qt::Key_F9);
    auto* elimina = UltimoDialogo<TEliminaTuttiTranne>();
    ASSERT_NE(elimina, nullptr);
    QTest::keyClicks(elimina->NumeroVeicolo_TXT, "2");
    QTest::keyClick(elimina->NumeroVeicolo_TXT, Qt::Key_Return);
    EXPECT_TRUE(elimina->isHidden());
    EXPECT_EQ(NumeriElencati(), (QStringList{"2"}));
    EXPECT_EQ(schermata->NumeroVeicoliAttuali_TXT->text(), "1");
    EXPECT_EQ(Suggerimenti(), (QStringList{"2"}));
}

TEST_F(CorrezioniDaElaborazione, F10CaricaPerNumeroEUnisce)
{
    Tasto(Qt::Key_F10);
    auto* emergenza = UltimoDialogo<TOperazioniEmergenza>();
    ASSERT_NE(emergenza, nullptr);
    QTest::keyClicks(emergenza->NumeroVeicolo_TXT, "7");
    QTest::keyClick(emergenza->NumeroVeicolo_TXT, Qt::Key_Return);
    EXPECT_EQ(dialoghi.testi(), std::vector<QString>{Q("Veicolo NON trovato")});

    // setText replaces the refused 7, where typed keys could add to it. Return then loads vehicle
    // 1, which has to be done before naming the vehicle to merge into it.
    emergenza->NumeroVeicolo_TXT->setText("1");
    QTest::keyClick(emergenza->NumeroVeicolo_TXT, Qt::Key_Return);
    emergenza->VeicoloUnito_TXT->setText("2");
    QTest::keyClick(emergenza->VeicoloUnito_TXT, Qt::Key_Return);
    EXPECT_TRUE(emergenza->isHidden());
    EXPECT_EQ(NumeriElencati(), (QStringList{"1"}));

    // No duplicate is left behind: the next frame is processed.
    Tasto(Qt::Key_F12);
    // The one message is still the refusal of number 7: neither the merge nor the new frame added
    // another.
    EXPECT_EQ(dialoghi.testi().size(), 1u);
    EXPECT_EQ(schermata->NumeroAttualeTXT->text(), "4");
}
