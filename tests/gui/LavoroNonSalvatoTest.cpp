/*
 * Exercises, through the main menu's buttons, the questions that protect unsaved work on saving,
 * quitting, opening and creating, then the zoom lens and the two language flags. The first fixture
 * leaves a survey file on disk and a vehicle that exists in memory alone, so memory and file start
 * out different. Answers are queued in dialoghi before a click, and a question with no queued
 * answer counts as cancelled. The checks then compare the questions recorded with the survey in
 * memory and with the file read again from disk.
 */
#include "SchermateProva.h"

#include "gui/georef/TGeoref_Zoom.h"
#include "gui/georef/TGeoreferenzia.h"
#include "rilievo/Salvataggio.h"
#include "survey/FileRilievo.h"
#include "survey/Memorizza.h"
#include "survey/SezioniRilievo.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>

namespace {

// The header alone does not prove there are vehicles: with an empty list, the line right after it
// is already the header of the next section. A missing header, or one that ends the text, also
// gives false.
bool HaVeicoli(const TestoRilievo& testo)
{
    const auto lista = std::find(testo.begin(), testo.end(), IntestazioneListaVeicoli);
    // The test on lista + 1 must come before lista[1], which would otherwise read past the end
    // when the header is the last line.
    return lista != testo.end() && lista + 1 != testo.end() && lista[1] != IntestazioneVeicoliMisure;
}

}  // namespace

// A new survey saved to its file, then one vehicle observed by the processing.
class LavoroNonSalvato : public SchermateProva {
protected:
    // The row goes straight into Stato after the file is written, so neither the survey's text nor
    // its file knows of it. NuovoRilievo also forgets the messages shown so far, which lets the
    // tests compare whole lists of questions.
    LavoroNonSalvato()
    {
        ScriviDatiGenerali();
        file = NuovoRilievo();
        RigaLista riga{};
        riga[ColListaVeicoli::Numero] = 1;
        riga[ColListaVeicoli::Lunghezza] = 4000;
        menu->rilievo().Stato.ListaVeicoli.push_back(riga);
    }

    std::filesystem::path file;
};

// The three answers are tried in sequence on one survey, so the order matters: Cancel and No must
// leave the vehicle unstored, or the next click would have nothing to ask about.
TEST_F(LavoroNonSalvato, SalvaChiedeDeiVeicoliNonMemorizzati)
{
    const QString domanda = Q(DomandaVeicoliNonMemorizzati);
    // Drops the file dialogs recorded while the fixture made the survey, so an empty list below
    // means the save itself opened none.
    dialoghi.dialoghiFile.clear();
    // Cancel: no file dialog, nothing written.
    menu->SalvaRilievo_IMG->click();
    EXPECT_EQ(dialoghi.testi(), std::vector<QString>{domanda});
    EXPECT_TRUE(dialoghi.dialoghiFile.empty());
    EXPECT_FALSE(HaVeicoli(LeggiFileRilievo(file)));
    EXPECT_TRUE(ModificheNonSalvate(menu->rilievo()));

    // No: saved without the vehicles, which stay unstored; in the survey's own file, asking
    // for none.
    dialoghi.risposteDomanda = {Risposta::No};
    menu->SalvaRilievo_IMG->click();
    EXPECT_TRUE(dialoghi.dialoghiFile.empty());
    EXPECT_FALSE(HaVeicoli(LeggiFileRilievo(file)));
    // Had saving without the vehicles marked them as stored, the next save would skip the question
    // and they would be lost unnoticed.
    EXPECT_TRUE(VeicoliNonMemorizzati(menu->rilievo()));

    // Yes: stored, shown in the memo, then saved.
    dialoghi.risposteDomanda = {Risposta::Si};
    menu->SalvaRilievo_IMG->click();
    EXPECT_TRUE(HaVeicoli(LeggiFileRilievo(file)));
    EXPECT_TRUE(menu->FileProgettoTXT->toPlainText().contains(Q(IntestazioneVeicoliMisure.data())));
    EXPECT_FALSE(ModificheNonSalvate(menu->rilievo()));
    // The messages were not cleared between clicks: three equal entries mean one question per
    // click and no error message among them.
    EXPECT_EQ(dialoghi.testi(), std::vector<QString>(3, domanda));

    // Nothing left to store: no question.
    dialoghi.mostrati.clear();
    menu->SalvaRilievo_IMG->click();
    EXPECT_TRUE(dialoghi.mostrati.empty());
    EXPECT_TRUE(dialoghi.dialoghiFile.empty());
}

TEST_F(LavoroNonSalvato, ChiudiConLavoroNonSalvatoOffreDiSalvare)
{
    // Cancel keeps the program and asks nothing more.
    menu->Chiudi_IMG->click();
    EXPECT_EQ(dialoghi.testi(), std::vector<QString>{Q(DomandaUscitaNonSalvata)});
    ASSERT_EQ(dialoghi.bottoniDomanda.size(), 1u);
    EXPECT_EQ(dialoghi.bottoniDomanda[0], (QStringList{"Salva", "Esci senza salvare"}));
    EXPECT_TRUE(menu->isVisible());

    // Save: the vehicle question, the save to the survey's file, then the program ends.
    dialoghi.mostrati.clear();
    // The answers are used in order: the first Si accepts saving before the exit, the second
    // stores the vehicles during that save.
    dialoghi.risposteDomanda = {Risposta::Si, Risposta::Si};
    // The click has to happen inside the event loop, since a request to quit made before exec()
    // starts has no effect. A zero delay runs it as soon as the loop turns.
    QTimer::singleShot(0, menu.get(), [this] { menu->Chiudi_IMG->click(); });
    // Without this second timer, a close that does not end the program would leave exec() waiting;
    // exit code 1 makes the check below fail instead.
    QTimer::singleShot(10000, qApp, [] { QApplication::exit(1); });  // only if the close failed
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(dialoghi.testi(), (std::vector<QString>{Q(DomandaUscitaNonSalvata), Q(DomandaVeicoliNonMemorizzati)}));
    EXPECT_TRUE(HaVeicoli(LeggiFileRilievo(file)));
}

TEST_F(LavoroNonSalvato, UnTestoCambiatoDaUnPassoFaDomandareAncheSenzaVeicoli)
{
    // Without the vehicle, text and file agree and nothing is unsaved. The new base name then
    // changes the text in memory alone, which isolates the text as the cause of the question.
    menu->rilievo().Stato.ListaVeicoli.clear();
    EXPECT_FALSE(ModificheNonSalvate(menu->rilievo()));
    MemorizzaNomeBase(menu->rilievo().Testo, "camTagliato");

    // Quit without saving: the program ends and the file is as it was.
    const TestoRilievo salvato = LeggiFileRilievo(file);
    dialoghi.risposteDomanda = {Risposta::No};
    QTimer::singleShot(0, menu.get(), [this] { menu->Chiudi_IMG->click(); });
    QTimer::singleShot(10000, qApp, [] { QApplication::exit(1); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(dialoghi.testi(), std::vector<QString>{Q(DomandaUscitaNonSalvata)});
    EXPECT_EQ(LeggiFileRilievo(file), salvato);
}

// Opening and creating share the same guard but word the question differently, so each button is
// paired with its own text.
TEST_F(LavoroNonSalvato, ApriENuovoSuLavoroNonSalvatoChiedonoPrima)
{
    const struct {
        BottoneImmagine* bottone;
        const char* domanda;
    } casi[] = {{menu->ApriRilievo_IMG, DomandaAperturaNonSalvata}, {menu->NuovoRilievo_IMG, DomandaNuovoNonSalvato}};
    for (const auto& c : casi) {
        dialoghi.mostrati.clear();
        dialoghi.dialoghiFile.clear();
        c.bottone->click();  // cancelled
        EXPECT_EQ(dialoghi.testi(), std::vector<QString>{Q(c.domanda)});
        EXPECT_TRUE(dialoghi.dialoghiFile.empty()) << c.domanda;
        // The captions recorded in the first round are not cleared, so the latest question is the
        // last entry.
        EXPECT_EQ(dialoghi.bottoniDomanda.back(), (QStringList{"Salva", "Prosegui senza salvare"}));
    }
    // Going on without saving reaches the command's own file dialog.
    dialoghi.risposteDomanda = {Risposta::No};
    dialoghi.dialoghiFile.clear();
    menu->ApriRilievo_IMG->click();
    EXPECT_EQ(dialoghi.dialoghiFile.size(), 1u);
}

// ---- The zoom lens

class Lente : public SchermateProva {
protected:
    // Both windows are looked up among the descendants of menu, which the base class has already
    // built; the pointers do not own them.
    Lente() : schermata(menu->findChild<TGeoreferenzia*>()), zoom(menu->findChild<TGeoref_Zoom*>())
    {
        // The single frame written here matches the "1" typed as the number of frames, and it must
        // exist before the georeferencing screen opens.
        ScriviFotogrammi(1);
        ScriviDatiGenerali("Varnelo", "1");
        NuovoRilievo();
        menu->Georeferenziazione_IMG->click();
    }
    TGeoreferenzia* schermata;
    TGeoref_Zoom* zoom;
};

TEST_F(Lente, IlBottoneLaAlternaEChiudeConLaSchermata)
{
    schermata->MostraZoom_IMG->click();
    EXPECT_TRUE(zoom->isVisible());
    schermata->MostraZoom_IMG->click();
    EXPECT_FALSE(zoom->isVisible());
    EXPECT_FALSE(zoom->ingrandimento_TIMER->isActive());

    // Two clicks have left the lens closed, so a third opens it again and the screen is closed
    // with the lens still showing.
    schermata->MostraZoom_IMG->click();
    ASSERT_TRUE(zoom->isVisible());
    schermata->close();  // back to the main menu
    EXPECT_FALSE(zoom->isVisible());
    EXPECT_FALSE(zoom->ingrandimento_TIMER->isActive());
}

// ---- The flags

using Bandiere = SchermateProva;

// The second round shows that captions put back into Italian can be translated again as they were
// the first time.
TEST_F(Bandiere, CambianoLinguaNeiDueSensi)
{
    auto* georef = menu->findChild<TGeoreferenzia*>();
    auto* attesa = menu->attesa_TXT;
    for (int volta = 1; volta <= 2; ++volta) {
        QTest::mouseClick(menu->Image1, Qt::LeftButton);
        EXPECT_EQ(menu->NuovoRilievo_IMG->didascalia(), "New project");
        EXPECT_EQ(menu->ImportaVideo_IMG->didascalia(), "Import video");
        // The georeferencing screen has not been opened in this test, yet its title must change
        // too: the flag reaches screens that are still hidden.
        EXPECT_EQ(georef->windowTitle(), "Georeferencing of frames");
        EXPECT_EQ(attesa->text(), "Please wait . . . . .");
        EXPECT_EQ(menu->Label9->text(), "Orbimetra Varnelo - Tracker of moving objects");
        EXPECT_TRUE(dialoghi.inglese);

        QTest::mouseClick(menu->LogoITA_IMG, Qt::LeftButton);
        EXPECT_EQ(menu->NuovoRilievo_IMG->didascalia(), "Inizializza nuovo rilievo");
        EXPECT_EQ(menu->ImportaVideo_IMG->didascalia(), "Importa video");
        EXPECT_EQ(menu->Luogo_LAB->text(), "Luogo");
        EXPECT_EQ(georef->windowTitle(), "Georeferenziazione dei fotogrammi");
        EXPECT_EQ(attesa->text(), "Attendere . . . . .");
        EXPECT_FALSE(dialoghi.inglese);
    }
    EXPECT_EQ(menu->LogoITA_IMG->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(dialoghi.mostrati.empty());
}
