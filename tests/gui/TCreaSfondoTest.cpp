#include "SchermateProva.h"

#include "preparation/Sfondo.h"
#include "survey/ApriRilievo.h"
#include "survey/FileRilievo.h"
#include "survey/SezioniRilievo.h"
#include "ui/BottoneImmagine.h"
#include "ui/Conversione.h"
#include "ui/VistaFotogramma.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>

#include <algorithm>

namespace {

// The line after the FOTOGRAMMA SFONDO header.
std::string RigaSfondo(const TestoRilievo& testo)
{
    const auto h = std::find(testo.begin(), testo.end(), IntestazioneFotogrammaSfondo);
    return h != testo.end() && h + 1 != testo.end() ? *(h + 1) : "(nessuna)";
}

}  // namespace

class CreaSfondo : public SchermateProva {
protected:
    CreaSfondo() : schermata(menu->findChild<TCreaSfondo*>())
    {
        ScriviFotogrammi(3);
        ScriviDatiGenerali();
        file = NuovoRilievo();
    }
    TCreaSfondo* schermata;
    std::filesystem::path file;
};

TEST_F(CreaSfondo, IlLanciatoreMostraIlFotogramma1ConLIntervalloCompleto)
{
    ASSERT_NE(schermata, nullptr);
    EXPECT_TRUE(schermata->isHidden());
    schermata->da_TXT->setText("2");
    schermata->a_TXT->setText("2");
    menu->CercaSfondo_IMG->click();

    EXPECT_EQ(dialoghi.schermateModali, std::vector<QDialog*>{static_cast<QDialog*>(schermata)});
    EXPECT_TRUE(dialoghi.mostrati.empty());
    EXPECT_EQ(schermata->windowTitle(), "Costruisci fotogramma di sfondo");
    EXPECT_EQ(schermata->da_TXT->text(), "1");
    EXPECT_EQ(schermata->a_TXT->text(), "3");
    EXPECT_EQ(MatriceDaImmagine(schermata->Contenitore->fotogramma()), CaricaImmagine(cartella / "cam (1).jpg"));
}

TEST_F(CreaSfondo, CostruisceIlPngESegnaSiNelRilievo)
{
    menu->CercaSfondo_IMG->click();
    schermata->CreaFotogrammaSfondo_IMG->click();

    ASSERT_EQ(dialoghi.testi(), std::vector<QString>{MessaggioSfondoSalvato});
    const auto png = cartella / "FotogrammaSfondoO.png";
    ASSERT_TRUE(std::filesystem::exists(png));
    EXPECT_EQ(MatriceDaImmagine(schermata->Contenitore->fotogramma()), CaricaImmagine(png));
    EXPECT_TRUE(schermata->Contenitore->fotogrammaVisibile());
    EXPECT_EQ(schermata->barra->value(), 3);
    EXPECT_EQ(schermata->barra->maximum(), 3);
    EXPECT_GE(dialoghi.eventi, 3);  // the window painted while the frames were read
    EXPECT_EQ(menu->FotogrammaSfondo_TXT->text(), "si");
    EXPECT_EQ(RigaSfondo(menu->rilievo().Testo), "si");
    EXPECT_EQ(menu->FileProgettoTXT->toPlainText().split('\n').at(40), "si");

    // Saved, the survey says so; opened again, the background screen shows the background.
    dialoghi.fileDaSalvare.push_back(file);
    menu->SalvaRilievo_IMG->click();
    EXPECT_EQ(RigaSfondo(LeggiFileRilievo(file)), "si");
    DialoghiCopione altri;
    const std::unique_ptr<TMenuGEN> riaperto = CreaSchermate(altri);
    altri.fileDaAprire.push_back(file);
    riaperto->ApriRilievo_IMG->click();
    EXPECT_EQ(altri.testi().back(), MessaggioDatiCaricati);
    EXPECT_EQ(riaperto->FotogrammaSfondo_TXT->text(), "si");
    EXPECT_EQ(MatriceDaImmagine(riaperto->findChild<TCreaSfondo*>()->Contenitore->fotogramma()),
              CaricaImmagine(png));
}

TEST_F(CreaSfondo, UnIntervalloNonValidoNonScriveNulla)
{
    menu->CercaSfondo_IMG->click();
    const QImage prima = schermata->Contenitore->fotogramma();
    schermata->a_TXT->setText("9");
    schermata->CreaFotogrammaSfondo_IMG->click();

    ASSERT_EQ(dialoghi.mostrati.size(), 1u);
    EXPECT_EQ(dialoghi.mostrati[0].tipo, DialoghiCopione::Mostrato::Errore);
    EXPECT_EQ(dialoghi.mostrati[0].testo, "Intervallo di fotogrammi non valido: da 1 a 9. Deve essere 1 <= da <= a "
                                          "<= 3 (il numero dei fotogrammi)");
    EXPECT_FALSE(std::filesystem::exists(cartella / "FotogrammaSfondoO.png"));
    EXPECT_EQ(RigaSfondo(menu->rilievo().Testo), "no");
    EXPECT_EQ(menu->FotogrammaSfondo_TXT->text(), "no");
    EXPECT_TRUE(schermata->Contenitore->fotogrammaVisibile());
    EXPECT_EQ(schermata->Contenitore->fotogramma(), prima);
}
