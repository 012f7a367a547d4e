#include "SchermateProva.h"

#include "rilievo/ApriRilievo.h"
#include "survey/FileRilievo.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace {

// What a fresh main menu shows after opening a survey file one way or the other.
struct Apertura {
    std::vector<DialoghiCopione::Mostrato> mostrati;
    QString cartella, luogo, testo;
    bool testoVisibile = false, attesaNascosta = false;
    size_t dialoghiFile = 0;
};

Apertura Apri(const std::filesystem::path& file, bool conIlDialogo)
{
    DialoghiCopione dialoghi;
    const std::unique_ptr<TMenuGEN> menu = CreaSchermate(dialoghi);
    menu->show();
    if (conIlDialogo) {
        dialoghi.fileDaAprire.push_back(file);
        menu->ApriRilievo_IMG->click();
    } else {
        menu->ApriFileRilievo(file);  // what main does with "varnelo FILE.vrn"
    }
    Apertura a{dialoghi.mostrati,
               menu->CartellaTXT->text(),
               menu->luogoTXT->text(),
               menu->FileProgettoTXT->toPlainText(),
               menu->FileProgettoTXT->isVisibleTo(menu.get()),
               menu->attesa_TXT->isHidden(),
               dialoghi.dialoghiFile.size()};
    menu->hide();
    return a;
}

}  // namespace

using AvvioConRilievo = SchermateProva;

// The survey named on the command line opens as "Apri rilievo" opens it: the same messages
// in the same order, and a refused file leaves the main menu as empty as it starts.
TEST_F(AvvioConRilievo, MostraCioCheMostraApriRilievo)
{
    ScriviFotogrammi(3);
    ScriviDatiGenerali();
    const auto buono = NuovoRilievo();
    const auto senzaFotogrammi = cartella / "altrove" / "Rilievo.vrn";
    std::filesystem::create_directories(senzaFotogrammi.parent_path());
    std::filesystem::copy_file(buono, senzaFotogrammi);
    // A line outside every section, after DATI GENERALI: a survey that cannot be read whole.
    const auto rotto = cartella / "Rotto.vrn";
    TestoRilievo righe = LeggiFileRilievo(buono);
    righe.insert(righe.begin() + OffDatiGenerali::Righe, "spazzatura");
    SalvaFileRilievo(righe, rotto);
    const QString rigaRotta = QString::number(OffDatiGenerali::Righe + 1);

    const struct {
        const char* caso;
        std::filesystem::path file;
        QString ultimoMessaggio;
        bool apre;
    } casi[] = {
        {"buono", buono, Q("Inizializzazione dati riuscita\nDati caricati"), true},
        {"senza fotogrammi", senzaFotogrammi, Q("Il file \"cam (1).jpg\" non esiste.\n") + Q(MessaggioSenzaFotogrammi),
         true},
        {"mancante", cartella / "Manca.vrn", Q("Impossibile leggere il rilievo \"Manca.vrn\": il file non esiste"),
         false},
        {"rotto", rotto,
         "riga " + rigaRotta +
             Q(": \"spazzatura\" non appartiene a nessuna sezione del rilievo (un'intestazione danneggiata?)"),
         false},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        const Apertura avvio = Apri(c.file, false);
        const Apertura menu = Apri(c.file, true);
        EXPECT_EQ(avvio.mostrati, menu.mostrati);
        EXPECT_EQ(avvio.cartella, menu.cartella);
        EXPECT_EQ(avvio.luogo, menu.luogo);
        EXPECT_EQ(avvio.testo, menu.testo);
        EXPECT_TRUE(avvio.testoVisibile);
        EXPECT_TRUE(avvio.attesaNascosta);
        EXPECT_EQ(avvio.dialoghiFile, 0u);  // the file is given: no dialog asks for it
        ASSERT_FALSE(avvio.mostrati.empty());
        EXPECT_EQ(avvio.mostrati.back().testo, c.ultimoMessaggio);
        if (c.apre) {
            EXPECT_EQ(avvio.luogo, "Varnelo");
            EXPECT_FALSE(avvio.testo.isEmpty());
        } else {
            ASSERT_EQ(avvio.mostrati.size(), 1u);
            EXPECT_EQ(avvio.mostrati[0].tipo, DialoghiCopione::Mostrato::Errore);
            EXPECT_TRUE(avvio.cartella.isEmpty());
            EXPECT_TRUE(avvio.luogo.isEmpty());
            EXPECT_TRUE(avvio.testo.isEmpty());
        }
    }
}
