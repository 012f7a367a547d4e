/*
 * Checks the main menu as the operator uses it: creating, saving and opening a survey, leaving the
 * program, changing the language and starting the other screens. Three copies of the same data are
 * compared throughout, namely the fields on screen, the survey held in memory and the file on
 * disk. Dialog answers are queued before the click that consumes them, and an empty queue acts as
 * a cancelled dialog. For refused operations the tests first put recognisable values in the
 * fields, then check that the failure changed nothing.
 */
#include "SchermateProva.h"

#include "gui/preparation/TCreaSfondo.h"
#include "rilievo/ApriRilievo.h"
#include "rilievo/NuovoRilievo.h"
#include "survey/FileRilievo.h"
#include "survey/Memorizza.h"
#include "survey/NomiFotogrammi.h"
#include "survey/TestoNuovoRilievo.h"
#include "tracking/ImpostaDati.h"
#include "gui/tracking/TElaborazione.h"
#include "gui/ui/BottoneImmagine.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>

namespace {

// Turns the survey text into Qt strings, one per line, so it can be compared with the memo either
// joined by newlines or split on them.
QStringList Righe(const TestoRilievo& testo)
{
    QStringList r;
    for (const std::string& s : testo)
        r << QString::fromStdString(s);
    return r;
}

}  // namespace

using Menu = SchermateProva;

TEST_F(Menu, NuovoRilievoScriveIlTestoNuovoEImpostaLaCartella)
{
    ScriviDatiGenerali();
    const auto file = cartella / "Rilievo.vrn";
    dialoghi.fileDaSalvare.push_back(file);
    menu->NuovoRilievo_IMG->click();

    ASSERT_EQ(dialoghi.testi(), std::vector<QString>{MessaggioCartellaInizializzata});
    const TestoRilievo scritto = LeggiFileRilievo(file);
    // The expected values are written out here instead of being read from the menu, so a field
    // that reached the survey wrongly can't agree with itself.
    DatiGenerali attesi;
    attesi.Luogo = "Varnelo";
    attesi.Elaboratore = "Anna Bianchi";
    attesi.Data = "3 marzo 2024";
    attesi.NumeroFotogrammi = "3";
    attesi.Intervallo = "0,5";
    attesi.NomeFotogrammi = "cam";
    // The 63 lines, then the settings and the review of a new survey.
    TestoRilievo atteso = TestoNuovoRilievo(attesi);
    MemorizzaParametriAggiuntivi(atteso, ImpostazioniNuovoRilievo());
    MemorizzaControlli(atteso, PuntiDaControllareNuovoRilievo());
    EXPECT_EQ(scritto, atteso);
    EXPECT_EQ(menu->rilievo().Impostazioni.Tracciamento, std::string(ValorePredittivo));
    // The folder shown must be the same string the core derives from the file's path, since the
    // two are compared as text and not as paths.
    EXPECT_EQ(menu->CartellaTXT->text().toStdString(), CartellaDelRilievo(file));
    EXPECT_EQ(menu->FileProgettoTXT->toPlainText(), Righe(scritto).join('\n'));
    EXPECT_TRUE(menu->NO_TXT->isChecked());

    // Exactly one dialog must have been opened; the check also guards the index below.
    ASSERT_EQ(dialoghi.dialoghiFile.size(), 1u);
    const DialogoFile& d = dialoghi.dialoghiFile[0];
    EXPECT_EQ(d.Titolo, "Cartella del Rilievo");
    EXPECT_EQ(d.NomeProposto, "Rilievo");
    EXPECT_EQ(d.Filtro, "Rilievo Varnelo|*.vrn");
    EXPECT_EQ(d.Estensione, "*.vrn");
    EXPECT_TRUE(d.ConfermaSovrascrittura);
}

// The place is empty from the start, yet the first click reports the missing general data: the
// cancelled dialog is dealt with before the place is looked at. Only the second click, with a file
// chosen, gets as far as the place. Neither may create the file or fill the folder and the memo.
TEST_F(Menu, NuovoRilievoRifiutatoSenzaFileOSenzaLuogo)
{
    ScriviDatiGenerali("");
    menu->NuovoRilievo_IMG->click();  // dialog cancelled
    dialoghi.fileDaSalvare.push_back(cartella / "Rilievo.vrn");
    menu->NuovoRilievo_IMG->click();  // no place
    EXPECT_EQ(dialoghi.testi(), (std::vector<QString>{MessaggioDatiGeneraliMancanti, Q(MessaggioLuogoMancante)}));
    EXPECT_FALSE(std::filesystem::exists(cartella / "Rilievo.vrn"));
    EXPECT_TRUE(menu->CartellaTXT->text().isEmpty());
    EXPECT_TRUE(menu->FileProgettoTXT->toPlainText().isEmpty());
}

TEST_F(Menu, SalvaPoiApriRipristinaOgniCampo)
{
    ScriviFotogrammi(3, true);
    ScriviDatiGenerali();
    const auto copia = NuovoRilievo();
    // What the steps stored in the survey text is what is saved: rectified, with a pixel size.
    MemorizzaRaddrizzati(menu->rilievo().Testo, "12,5");
    // The text was changed directly in the core, so the memo has to be refreshed before its lines
    // are taken as the reference for the saved file and the reopened survey.
    menu->MostraDati();
    const QStringList righe = menu->FileProgettoTXT->toPlainText().split('\n');
    // Forgets the dialog used to create the survey; the empty list checked below then proves that
    // saving opened none.
    dialoghi.dialoghiFile.clear();
    menu->SalvaRilievo_IMG->click();
    EXPECT_TRUE(dialoghi.mostrati.empty());
    EXPECT_TRUE(dialoghi.dialoghiFile.empty());  // the survey's own file, without asking
    ASSERT_EQ(Righe(LeggiFileRilievo(copia)), righe);

    DialoghiCopione altri;
    // A second menu with its own script starts without the values typed in the first, so whatever
    // its fields show after the opening came from the file.
    const std::unique_ptr<TMenuGEN> riaperto = CreaSchermate(altri);
    altri.fileDaAprire.push_back(copia);
    riaperto->ApriRilievo_IMG->click();

    // One box for the open: the initialisation and the load, each on its line.
    EXPECT_EQ(altri.testi(), (std::vector<QString>{QString::fromUtf8(MsgInizializzazioneRiuscita.data(),
                                                                     MsgInizializzazioneRiuscita.size()) +
                                                   "\n" + MessaggioDatiCaricati}));
    EXPECT_EQ(altri.beep, 1);
    EXPECT_GE(altri.eventi, 1);  // the wait label was painted before reading
    EXPECT_EQ(altri.dialoghiFile.at(0).Filtro, "Rilievo Varnelo|*.vrn");
    EXPECT_EQ(altri.dialoghiFile.at(0).Estensione, "*.vrn");
    EXPECT_EQ(riaperto->luogoTXT->text(), "Varnelo");
    EXPECT_EQ(riaperto->elaboratoreTXT->text(), "Anna Bianchi");
    EXPECT_EQ(riaperto->dataTXT->text(), "3 marzo 2024");
    EXPECT_EQ(riaperto->NumeroFotogrammiTXT->text(), "3");
    EXPECT_EQ(riaperto->intervalloTXT->text(), "0,5");
    EXPECT_EQ(riaperto->NomeFotogrammiTXT->text(), "cam");
    EXPECT_EQ(riaperto->ISOpixel_TXT->text(), "12,5");
    // The rectified flag and the pixel size were stored only in the survey text, so finding them
    // here shows they survive the trip through the file.
    EXPECT_TRUE(riaperto->SI_TXT->isChecked());
    EXPECT_EQ(riaperto->FotogrammaSfondo_TXT->text(), "no");
    EXPECT_EQ(riaperto->CartellaTXT->text(), menu->CartellaTXT->text());
    EXPECT_EQ(riaperto->FileProgettoTXT->toPlainText(), righe.join('\n'));
    // Visibility is asked relative to the window, so the answer doesn't depend on whether the
    // second menu is itself on screen.
    EXPECT_TRUE(riaperto->FileProgettoTXT->isVisibleTo(riaperto.get()));
    EXPECT_TRUE(riaperto->attesa_TXT->isHidden());
    EXPECT_TRUE(riaperto->rilievo().Generali.Raddrizzati);
}

TEST_F(Menu, IlTestoDelRilievoSiMostraENonSiScrive)
{
    ScriviDatiGenerali();
    const auto file = NuovoRilievo();
    // Copies taken before the keystrokes. Both the text in memory and the memo are kept, because a
    // key could alter one without the other.
    const TestoRilievo prima = menu->rilievo().Testo;
    const QString memo = menu->FileProgettoTXT->toPlainText();
    EXPECT_TRUE(menu->FileProgettoTXT->isReadOnly());
    menu->FileProgettoTXT->setFocus();
    QTest::keyClicks(menu->FileProgettoTXT, "x");
    // Delete and Return are tried besides a letter, as they would remove or split a line instead
    // of adding a character.
    QTest::keyClick(menu->FileProgettoTXT, Qt::Key_Delete);
    QTest::keyClick(menu->FileProgettoTXT, Qt::Key_Return);
    EXPECT_EQ(menu->FileProgettoTXT->toPlainText(), memo);
    // Saving after the keystrokes shows that the file is written with the same text, untouched by
    // what was typed in the memo.
    menu->SalvaRilievo_IMG->click();
    EXPECT_EQ(menu->rilievo().Testo, prima);
    EXPECT_EQ(LeggiFileRilievo(file), prima);
}

TEST_F(Menu, SalvaNelFileDelRilievoEChiedeIlNomeUnaVoltaSola)
{
    // A survey never saved: its text made, no file yet.
    ScriviDatiGenerali();
    // Sets the text without going through the new survey command, so the survey has content but no
    // file, the one state in which saving must ask for a name.
    menu->rilievo().Testo = TestoNuovoRilievo(menu->rilievo().Generali);
    const auto file = cartella / "Nuovo.vrn";
    // Only one answer is queued for the whole test; the later saves must reuse this file.
    dialoghi.fileDaSalvare.push_back(file);
    menu->SalvaRilievo_IMG->click();
    ASSERT_EQ(dialoghi.dialoghiFile.size(), 1u);
    EXPECT_TRUE(dialoghi.dialoghiFile[0].ConfermaSovrascrittura);
    EXPECT_EQ(LeggiFileRilievo(file), menu->rilievo().Testo);

    // Then in place, by the button and by Ctrl+S.
    MemorizzaNomeBase(menu->rilievo().Testo, "camPulito");
    // Each save follows a different base name, stored at index 12 of the text, so a save that did
    // nothing would leave the previous name in the file.
    menu->SalvaRilievo_IMG->click();
    EXPECT_EQ(LeggiFileRilievo(file)[12], "camPulito");
    MemorizzaNomeBase(menu->rilievo().Testo, "camTagliato");
    // A keyboard shortcut acts only in the active window, so the test waits for the activation
    // before it sends Ctrl+S.
    QApplication::setActiveWindow(menu.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(menu.get()));
    QTest::keyClick(menu.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(LeggiFileRilievo(file)[12], "camTagliato");
    // The count is still that of the first save: neither the button nor the shortcut opened
    // another dialog.
    EXPECT_EQ(dialoghi.dialoghiFile.size(), 1u);
    EXPECT_TRUE(dialoghi.mostrati.empty());
}

// A survey that cannot be read whole is refused naming where, and the survey open before it
// stays as it was, in the fields and in the core.
TEST_F(Menu, UnRilievoDanneggiatoLasciaQuelloApertoComEra)
{
    // The frames exist, so the good survey opens completely and the refusals below are due to the
    // damaged text alone.
    ScriviFotogrammi(3);
    ScriviDatiGenerali();
    const auto buono = NuovoRilievo();
    dialoghi.fileDaAprire.push_back(buono);
    menu->ApriRilievo_IMG->click();
    const TestoRilievo testo = LeggiFileRilievo(buono);
    const struct { const char* nome; TestoRilievo testo; const char* messaggio; } casi[] = {
        {"prima.vrn", [&] { auto t = testo; t[0] = "*****DATI GENERALX*****"; return t; }(),
         "riga 1: \"*****DATI GENERALX*****\" non appartiene a nessuna sezione del rilievo (un'intestazione "
         "danneggiata?)"},
        {"mezzo.vrn", [&] { auto t = testo; t[17] = "*****AREA RITAGLIO"; return t; }(),
         "riga 18: \"*****AREA RITAGLIO\" non appartiene a nessuna sezione del rilievo (un'intestazione danneggiata?)"},
        {"corto.vrn", [&] { auto t = testo; t.resize(50); return t; }(),
         "riga 42, PARAMETRI: il file finisce a metà della sezione (9 righe su 22)"},
    };
    for (const auto& c : casi) {
        SalvaFileRilievo(c.testo, cartella / c.nome);
        // Differs from the place written in the damaged file, so a field refilled by the refused
        // opening would be noticed.
        Scrivi(menu->luogoTXT, "Altrove");
        // Taken by value after the typing and before the opening, as the state each refusal must
        // leave in place.
        const DatiGenerali generali = menu->rilievo().Generali;
        const ImpostazioniElaborazione impostazioni = menu->rilievo().Impostazioni;
        const QString memo = menu->FileProgettoTXT->toPlainText();
        dialoghi.mostrati.clear();
        dialoghi.fileDaAprire.push_back(cartella / c.nome);
        menu->ApriRilievo_IMG->click();
        EXPECT_EQ(dialoghi.testi(), std::vector<QString>{QString::fromUtf8(c.messaggio)}) << c.nome;
        EXPECT_EQ(menu->luogoTXT->text(), "Altrove");
        EXPECT_EQ(menu->rilievo().Generali.Luogo, generali.Luogo);
        EXPECT_EQ(menu->rilievo().Generali.Intervallo, generali.Intervallo);
        // The survey must still belong to the good file; otherwise a later save would go to the
        // damaged one.
        EXPECT_EQ(menu->rilievo().File, buono);
        EXPECT_EQ(menu->rilievo().Impostazioni.Tracciamento, impostazioni.Tracciamento);
        EXPECT_EQ(menu->FileProgettoTXT->toPlainText(), memo);
    }
}

TEST_F(Menu, AperturaFallitaLasciaTuttoComEra)
{
    ScriviDatiGenerali();
    // Another survey of the folder says its background was built, and it is not there.
    TestoRilievo salvato = LeggiFileRilievo(NuovoRilievo());
    // Marks the background as built in the text alone. No image is written, so the opening has to
    // stop at the missing file.
    MemorizzaSfondo(salvato);
    const auto file = cartella / "Sfondo.vrn";
    SalvaFileRilievo(salvato, file);
    Scrivi(menu->luogoTXT, "Altrove");
    const QString testo = menu->FileProgettoTXT->toPlainText();
    dialoghi.fileDaAprire.push_back(file);
    menu->ApriRilievo_IMG->click();

    EXPECT_EQ(dialoghi.testi(), std::vector<QString>{"Il file \"FotogrammaSfondoO.png\" non esiste"});
    EXPECT_EQ(dialoghi.mostrati.at(0).tipo, DialoghiCopione::Mostrato::Errore);
    // The beep goes with a successful opening, so a failed one must stay silent.
    EXPECT_EQ(dialoghi.beep, 0);
    EXPECT_EQ(menu->luogoTXT->text(), "Altrove");
    // The typed place had already reached the core, and the failed opening must not put back the
    // one stored in the file.
    EXPECT_EQ(menu->rilievo().Generali.Luogo, "Altrove");
    EXPECT_EQ(menu->FileProgettoTXT->toPlainText(), testo);
    EXPECT_TRUE(menu->FileProgettoTXT->isVisibleTo(menu.get()));
    // The wait label must be taken away on failure too, with the memo visible again in its place.
    EXPECT_TRUE(menu->attesa_TXT->isHidden());

    dialoghi.mostrati.clear();
    menu->ApriRilievo_IMG->click();  // cancelled: nothing happens
    EXPECT_TRUE(dialoghi.mostrati.empty());
}

// The frames are gone: the survey opens with its vehicles, a notice says so, and a step
// names the frame it needs.
TEST_F(Menu, AperturaSenzaFotogrammiAvvisaEApre)
{
    ScriviDatiGenerali();
    TestoRilievo salvato = LeggiFileRilievo(NuovoRilievo());
    // The place in the file differs from the one in the fields, so finding "Altrove" afterwards
    // proves that the survey was loaded.
    salvato[OffDatiGenerali::Luogo] = "Altrove";
    TabelleVeicoli tabelle;
    RigaLista riga{};
    riga[ColListaVeicoli::Numero] = 1;
    tabelle.ListaVeicoli = {riga, riga};
    MemorizzaSfondo(salvato);
    ImpostazioniElaborazione impostazioni;
    impostazioni.NumeroAttuale = "1";
    MemorizzaVeicoli(salvato, impostazioni, tabelle);
    const auto file = cartella / "Veicoli.vrn";
    SalvaFileRilievo(salvato, file);
    // The background image does exist this time. Without it the opening would fail altogether, as
    // in the test above, instead of going ahead with a notice about the frames.
    SalvaPng(FileSfondo(menu->rilievo().Generali), MatriceRGB(30, 40, 128));
    dialoghi.fileDaAprire.push_back(file);
    menu->ApriRilievo_IMG->click();

    // Two boxes in this order: the success of the opening, then the notice with the first frame
    // that was not found. The second is a warning and not an error, because the survey stays open.
    EXPECT_EQ(dialoghi.testi(),
              (std::vector<QString>{QString::fromUtf8(MsgInizializzazioneRiuscita.data(), int(MsgInizializzazioneRiuscita.size())) +
                                        "\n" + MessaggioDatiCaricati,
                                    "Il file \"cam (1).jpg\" non esiste.\n" + Q(MessaggioSenzaFotogrammi)}));
    EXPECT_EQ(dialoghi.mostrati.at(1).tipo, DialoghiCopione::Mostrato::Avviso);
    EXPECT_EQ(dialoghi.beep, 1);
    EXPECT_EQ(menu->luogoTXT->text(), "Altrove");
    EXPECT_EQ(menu->rilievo().Stato.ListaVeicoli.size(), 2u);
    // The vehicles come from the survey file, while the current frame stays empty since there is
    // no image to read.
    EXPECT_TRUE(menu->rilievo().Stato.Fotogramma.vuota());

    dialoghi.mostrati.clear();
    // The current frame is 1, so the step forward needs frame 2 and names it. As it fails, the
    // current number must remain 1.
    menu->findChild<TElaborazione*>()->Avanti_IMG->click();
    EXPECT_EQ(dialoghi.testi(), std::vector<QString>{"Il file \"cam (2).jpg\" non esiste"});
    EXPECT_EQ(menu->rilievo().Impostazioni.NumeroAttuale, "1");
}

TEST_F(Menu, NoAllaDomandaDiUscitaTieneIlProgrammaSiLoChiude)
{
    dialoghi.risposteUscita = {false};
    menu->Chiudi_IMG->click();
    EXPECT_EQ(dialoghi.testi(), std::vector<QString>{TestoUscita});
    EXPECT_TRUE(menu->isVisible());

    // Yes ends the event loop, as closing the main window ends the program.
    dialoghi.risposteUscita = {true};
    // The click is scheduled before the event loop starts and runs inside it; made directly, it
    // would come before there is a loop to end.
    QTimer::singleShot(0, menu.get(), [this] { menu->Chiudi_IMG->click(); });
    // Keeps a failed close from hanging the test run: after ten seconds the loop ends with code 1,
    // which the check on the next line reports.
    QTimer::singleShot(10000, qApp, [] { QApplication::exit(1); });  // only if the close failed
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(menu->isVisible());
    // The question is recorded twice, once for each click, so the answer given the first time
    // isn't remembered.
    EXPECT_EQ(dialoghi.testi(), std::vector<QString>(2, TestoUscita));
}

TEST_F(Menu, LaBandieraMetteLeDidascalieInglesi)
{
    const QStringList lingua = menu->Lingua_TXT->toPlainText().split('\n');
    // The table below reads lines up to 30, so a shorter list has to stop the test before it is
    // indexed.
    ASSERT_EQ(lingua.size(), 45);
    EXPECT_EQ(lingua[0], "New project");
    EXPECT_EQ(lingua[44], "Summary data of vehicles");

    const std::vector<std::pair<std::function<QString()>, int>> controlli = {
        {[&] { return menu->NuovoRilievo_IMG->didascalia(); }, 1},
        {[&] { return menu->ApriRilievo_IMG->didascalia(); }, 2},
        {[&] { return menu->SalvaRilievo_IMG->didascalia(); }, 3},
        {[&] { return menu->Chiudi_IMG->didascalia(); }, 4},
        {[&] { return menu->RitagliaFotogrammi_IMG->didascalia(); }, 5},
        {[&] { return menu->Georeferenziazione_IMG->didascalia(); }, 6},
        {[&] { return menu->AreaDaScansire_IMG->didascalia(); }, 7},
        {[&] { return menu->CercaSfondo_IMG->didascalia(); }, 8},
        {[&] { return menu->ElaboraFotogrammi_IMG->didascalia(); }, 9},
        {[&] { return menu->Luogo_LAB->text(); }, 10},
        {[&] { return menu->Elaboratore_LAB->text(); }, 11},
        {[&] { return menu->data_LAB->text(); }, 12},
        {[&] { return menu->NumeroFotogrammi_LAB->text(); }, 13},
        {[&] { return menu->intervallo_LAB->text(); }, 14},
        {[&] { return menu->NomeFotogrammi_LAB->text(); }, 15},
        {[&] { return menu->FotogrammiRaddrizzati_LAB->text(); }, 16},
        {[&] { return menu->ISOpixel_LAB->text(); }, 17},
        {[&] { return menu->findChild<TCreaSfondo*>()->CreaFotogrammaSfondo_IMG->didascalia(); }, 30},
    };
    // Before any click the captions are Italian. Without this check, a menu that started in
    // English would pass the loop below even if the flag did nothing.
    EXPECT_EQ(controlli[0].first(), "Inizializza nuovo rilievo");
    EXPECT_EQ(controlli[17].first(), "Costruisci fotogramma di sfondo");
    // The second click must leave the English captions in place: the flag sets the language and
    // doesn't switch back and forth.
    for (int volta = 1; volta <= 2; ++volta) {
        QTest::mouseClick(menu->Image1, Qt::LeftButton);
        for (const auto& [didascalia, riga] : controlli)
            EXPECT_EQ(didascalia(), lingua[riga - 1]) << "riga " << riga << ", clic " << volta;
    }
    EXPECT_EQ(menu->Image1->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(dialoghi.mostrati.empty());
}

// Each launcher names the file it cannot start from and shows no screen.
TEST_F(Menu, IlLanciatoreSenzaFileLoNomina)
{
    ScriviDatiGenerali();
    // Creates a survey with neither frames nor background on disk, so each launcher passes the
    // check for an open survey and stops at the first file it needs.
    NuovoRilievo();
    const struct {
        BottoneImmagine* bottone;
        const char* messaggio;
    } casi[] = {
        {menu->ElaboraFotogrammi_IMG, "Il file \"FotogrammaSfondoO.png\" non esiste"},
        {menu->CercaSfondo_IMG, "Il file \"cam (1).jpg\" non esiste"},
        {menu->RitagliaFotogrammi_IMG, "Il file \"cam (2).jpg\" non esiste"},
        {menu->Georeferenziazione_IMG, "Il file \"cam (1).jpg\" non esiste"},
        {menu->AreaDaScansire_IMG, "Il file \"cam (1).jpg\" non esiste"},
    };
    for (const auto& c : casi) {
        // Cleared for each button, so the list holds one message and a launcher that says nothing
        // can't pass with the text of the one before.
        dialoghi.mostrati.clear();
        c.bottone->click();
        EXPECT_EQ(dialoghi.testi(), std::vector<QString>{c.messaggio}) << c.bottone->didascalia().toStdString();
    }
    // Checked once after the loop, since the list gathers the screens opened by any of the five
    // buttons.
    EXPECT_TRUE(dialoghi.schermateModali.empty());
}
