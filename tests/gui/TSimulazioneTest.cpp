#include "ElaborazioneProva.h"
#include "SchermateProva.h"

#include "base/TestoNumeri.h"
#include "gui/results/TRisultati.h"
#include "gui/results/TSimulazione.h"
#include "survey/NomiFotogrammi.h"
#include "gui/ui/Conversione.h"

#include <QCheckBox>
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

    MatriceRGB Mostrato() const { return MatriceDaImmagine(simulazione->Fotogramma_IMG->pixmap().toImage()); }
    MatriceRGB FileFotogramma(int n) const { return CaricaImmagine(::FileFotogramma(menu->rilievo().Generali, n)); }

    // Each observation of frame n: its box's bottom-right corner red, its fill beside it
    // (clear of the number written from the top-left corner) the vehicle's mean colour.
    void VerificaScatole(int n) const
    {
        const MatriceRGB immagine = Mostrato();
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
                EXPECT_EQ(immagine.at(y2 - 2, x2 - 2, canale),
                          static_cast<uint8_t>(r[ColRisultati::gR + canale]))
                    << n << " canale " << canale;
        }
        EXPECT_EQ(scatole, 2) << n;
    }

    TRisultati* risultati;
    TSimulazione* simulazione;
};

TEST_F(SchermataSimulazione, SiApreSullUltimoFotogrammaMemorizzatoConUnaScatolaPerVeicolo)
{
    ASSERT_NE(simulazione, nullptr);
    Prepara();
    ASSERT_TRUE(risultati->VediSimulazione_IMG->isEnabled());
    risultati->VediSimulazione_IMG->click();

    EXPECT_EQ(dialoghi.schermateModali, std::vector<QDialog*>{simulazione});
    EXPECT_EQ(simulazione->windowTitle(), "Simulazione dei veicoli rilevati");
    EXPECT_EQ(simulazione->NumeroAttualeTXT->text(), "5");
    EXPECT_EQ(simulazione->Tempo_TXT->text(), "000");  // untouched on opening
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

    simulazione->Indietro_IMG->click();
    EXPECT_EQ(simulazione->NumeroAttualeTXT->text(), "4");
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
    EXPECT_EQ(simulazione->Tempo_TXT->text(), "000");
    EXPECT_EQ(Mostrato(), prima);
}

TEST_F(SchermataSimulazione, SenzaIlFotogrammaNonSiApre)
{
    Prepara();
    std::filesystem::remove(cartella / "cam (5).png");
    risultati->VediSimulazione_IMG->click();
    EXPECT_TRUE(dialoghi.schermateModali.empty());
    ASSERT_EQ(dialoghi.mostrati.size(), 1u);
    EXPECT_TRUE(dialoghi.mostrati[0].testo.contains("cam (5).png"));
}

TEST_F(SchermataSimulazione, StringiAdattaIlFotogrammaAllaFinestraAlPassoSeguente)
{
    Prepara();
    risultati->VediSimulazione_IMG->click();
    simulazione->resize(500, 400);
    EXPECT_EQ(simulazione->Fotogramma_IMG->size(), QSize(ep::Larghezza, ep::Altezza));

    simulazione->Stringi->setChecked(true);
    EXPECT_EQ(simulazione->Fotogramma_IMG->size(), QSize(ep::Larghezza, ep::Altezza));  // at the next step
    simulazione->Indietro_IMG->click();
    EXPECT_TRUE(simulazione->Fotogramma_IMG->hasScaledContents());
    EXPECT_EQ(simulazione->Fotogramma_IMG->size(), simulazione->Contenitore->viewport()->size());
    simulazione->resize(600, 450);
    QApplication::processEvents();
    EXPECT_EQ(simulazione->Fotogramma_IMG->size(), simulazione->Contenitore->viewport()->size());

    simulazione->Stringi->setChecked(false);
    simulazione->Avanti_IMG->click();
    EXPECT_FALSE(simulazione->Fotogramma_IMG->hasScaledContents());
    EXPECT_EQ(simulazione->Fotogramma_IMG->size(), QSize(ep::Larghezza, ep::Altezza));
}
