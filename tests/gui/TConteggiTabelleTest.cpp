// The counts screen's fields for a junction's tables: passenger car units, peak period, speed
// limit and movement names are counted with, stored and shown again; the workbook of the last
// count is saved where the dialogue says.
#include "ElaborazioneProva.h"
#include "SchermateProva.h"

#include "gui/counts/TConteggi.h"
#include "gui/results/TRisultati.h"
#include "gui/ui/BottoneImmagine.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <fstream>
#include <iterator>

class SchermataConteggiTabelle : public SchermateProva {
protected:
    SchermataConteggiTabelle() : risultati(menu->findChild<TRisultati*>()), schermata(risultati->conteggi()) {}

    void Apri()
    {
        elaborazione_prova::ElaboraRilievo(menu->rilievo(), cartella.percorso(), 6);
        risultati->RisultatiTemporali_IMG->click();
        risultati->Conteggi_IMG->click();
        schermata->NomeSezione_TXT->setText("Mezzo");
        schermata->Fotogramma_Clic({35, 0});
        schermata->Fotogramma_Clic({35, 47});
        schermata->NomeSezione_TXT->setText("Sinistra");
        schermata->Fotogramma_Clic({20, 0});
        schermata->Fotogramma_Clic({20, 47});
    }

    TRisultati* risultati;
    TConteggi* schermata;
};

TEST_F(SchermataConteggiTabelle, ImpostazioniContateMemorizzateERiproposte)
{
    Apri();
    // A new survey's classes come with their units.
    EXPECT_EQ(schermata->Equivalenti_TXT->text(), "1; 2");
    EXPECT_FALSE(schermata->SalvaCartella_IMG->isEnabled());

    // A movement from a line that is not there refuses, and nothing is stored.
    const TestoRilievo prima = menu->rilievo().Testo;
    schermata->Movimenti_TXT->setPlainText("Mezzo > Destra: verso destra");
    schermata->Conta_IMG->click();
    ASSERT_EQ(dialoghi.mostrati.size(), 1u);
    EXPECT_TRUE(dialoghi.mostrati[0].testo.contains(QString::fromUtf8("non c'è una sezione \"Destra\"")))
        << dialoghi.mostrati[0].testo.toStdString();
    EXPECT_EQ(menu->rilievo().Testo, prima);
    EXPECT_FALSE(schermata->SalvaCartella_IMG->isEnabled());

    schermata->Movimenti_TXT->setPlainText("Mezzo > Sinistra: verso sinistra\nSinistra > Mezzo: verso destra");
    schermata->Equivalenti_TXT->setText("1; 2,5");
    schermata->Punta_TXT->setText("30");
    schermata->Limite_TXT->setText("50");
    schermata->Conta_IMG->click();
    ASSERT_EQ(dialoghi.mostrati.size(), 1u) << dialoghi.mostrati.back().testo.toStdString();
    const TestoRilievo& testo = menu->rilievo().Testo;
    for (const char* riga : {"Classe\tpesante\t\t2,5", "Movimento\tMezzo\tSinistra\tverso sinistra",
                             "Movimento\tSinistra\tMezzo\tverso destra", "Punta\t30", "Limite\t50"})
        EXPECT_NE(std::find(testo.begin(), testo.end(), riga), testo.end()) << riga;

    // Reopened, the screen shows what the survey stores.
    schermata->Movimenti_TXT->clear();
    schermata->Limite_TXT->clear();
    schermata->Prepara();
    EXPECT_EQ(schermata->Equivalenti_TXT->text(), "1; 2,5");
    EXPECT_EQ(schermata->Punta_TXT->text(), "30");
    EXPECT_EQ(schermata->Limite_TXT->text(), "50");
    EXPECT_EQ(schermata->Movimenti_TXT->toPlainText(), "Mezzo > Sinistra: verso sinistra\nSinistra > Mezzo: verso destra");

    // More units than classes refuse.
    schermata->Equivalenti_TXT->setText("1; 2; 3");
    schermata->Conta_IMG->click();
    ASSERT_EQ(dialoghi.mostrati.size(), 2u);
    EXPECT_TRUE(dialoghi.mostrati[1].testo.contains("una per classe")) << dialoghi.mostrati[1].testo.toStdString();
}

TEST_F(SchermataConteggiTabelle, LaCartellaDiLavoroDellUltimoConteggio)
{
    Apri();
    schermata->Conta_IMG->click();
    ASSERT_TRUE(schermata->SalvaCartella_IMG->isEnabled());
    const auto xlsx = cartella / "Conteggi.xlsx";
    dialoghi.fileDaSalvare.push_back(xlsx);
    schermata->SalvaCartella_IMG->click();
    EXPECT_TRUE(dialoghi.mostrati.empty());
    std::ifstream in(xlsx, std::ios::binary);
    const std::string byte{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // An .xlsx is a zip archive.
    EXPECT_EQ(byte.substr(0, 2), "PK");

    // A place that cannot take it says so and names it.
    const auto altrove = cartella / "manca" / "C.xlsx";
    dialoghi.fileDaSalvare.push_back(altrove);
    schermata->SalvaCartella_IMG->click();
    ASSERT_EQ(dialoghi.mostrati.size(), 1u);
    EXPECT_TRUE(dialoghi.mostrati[0].testo.contains(QString::fromStdString(altrove.string())))
        << dialoghi.mostrati[0].testo.toStdString();
}
