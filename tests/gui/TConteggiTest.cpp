/*
 * Follows the counts screen from a processed survey to its results: two clicks trace a line, Conta
 * checks the settings, stores them in the survey and shows text and chart, which can then be
 * copied, saved or put in a report. The screen can be reached only after the results over time
 * have been computed, so the tests process the survey, click RisultatiTemporali_IMG and then open
 * the counts. Settings stay on the screen until a count succeeds, and Prepara brings back what the
 * survey stores. The last two tests cover class schemes and the English captions.
 */
#include "ElaborazioneProva.h"
#include "SchermateProva.h"

#include "gui/counts/TConteggi.h"
#include "gui/results/TRisultati.h"
#include "gui/ui/Conversione.h"
#include "gui/ui/VistaFotogramma.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>

#include <algorithm>
#include <fstream>

namespace {

// Joins without a final line break, the form in which the text box gives its contents back, so the
// two can be compared directly.
QString Testo(const std::vector<std::string>& righe)
{
    QStringList t;
    for (const std::string& r : righe)
        t << QString::fromStdString(r);
    return t.join('\n');
}

}  // namespace

class SchermataConteggi : public SchermateProva {
protected:
    // The second initialiser reads risultati, so that field must stay declared before schermata:
    // members are initialised in the order of declaration.
    SchermataConteggi() : risultati(menu->findChild<TRisultati*>()), schermata(risultati->conteggi()) {}

    TRisultati* risultati;
    TConteggi* schermata;
};

// One long run on one survey: each stage uses what the previous one left, from the traced line to
// the stored settings, the chart and the report.
TEST_F(SchermataConteggi, DueClicTraccianoUnaSezioneEContaLaContaEMemorizza)
{
    // Frames 2 to 6: vehicle 1 goes right along row 9 with centres 16..36, vehicle 2 left
    // along row 31 with centres 50..34; a line at x = 35 drawn downward has A on the right.
    elaborazione_prova::ElaboraRilievo(menu->rilievo(), cartella.percorso(), 6);
    EXPECT_FALSE(risultati->Conteggi_IMG->isEnabled());
    risultati->RisultatiTemporali_IMG->click();
    ASSERT_TRUE(risultati->Conteggi_IMG->isEnabled());
    risultati->Conteggi_IMG->click();
    ASSERT_EQ(dialoghi.schermateModali.size(), 1u);
    EXPECT_EQ(dialoghi.schermateModali[0], schermata);
    EXPECT_EQ(schermata->Fotogramma->dimensione(), QSize(64, 48));
    EXPECT_EQ(schermata->Classi_TXT->text(), "leggero 7,5; pesante");
    EXPECT_EQ(schermata->Intervallo_CMB->currentText(), "15");

    // The name applies to the next line traced. The second pair of clicks comes with no new name
    // typed, and its line is called S1.
    schermata->NomeSezione_TXT->setText("Mezzo");
    schermata->Fotogramma_Clic({35, 0});
    schermata->Fotogramma_Clic({35, 47});
    schermata->Fotogramma_Clic({5, 5});
    schermata->Fotogramma_Clic({10, 5});
    ASSERT_EQ(schermata->impostazioni().Sezioni.size(), 2u);
    EXPECT_EQ(schermata->impostazioni().Sezioni[1].Nome, "S1");
    // Removes the line traced last, so Mezzo remains.
    schermata->EliminaSezione_IMG->click();
    ASSERT_EQ(schermata->impostazioni().Sezioni.size(), 1u);
    // The coordinates are kept as texts in the order X1, Y1, X2, Y2, just as they are written in
    // the survey.
    const SezioneConteggio attesa{"Mezzo", "35", "0", "35", "47"};
    EXPECT_EQ(schermata->impostazioni().Sezioni[0].Nome, attesa.Nome);
    EXPECT_EQ(schermata->impostazioni().Sezioni[0].X2, attesa.X2);
    EXPECT_EQ(schermata->impostazioni().Sezioni[0].Y2, attesa.Y2);
    EXPECT_EQ(schermata->Fotogramma->lucido().immagine().pixelColor(35, 20), QColor(255, 0, 255));
    // Column 7 of row 5 was on the deleted line from (5, 5) to (10, 5): white shows that the
    // overlay was redrawn without it.
    EXPECT_EQ(schermata->Fotogramma->lucido().immagine().pixelColor(7, 5), QColor(255, 255, 255));
    EXPECT_EQ(schermata->Sezioni_LAB->text(), "Sezioni: Mezzo");

    // Bad classes refuse and leave the survey as it was.
    const TestoRilievo prima = menu->rilievo().Testo;
    // A limit of 9 followed by 7 would leave the second class empty, as any length up to 7 already
    // fits the first.
    schermata->Classi_TXT->setText("leggero 9; pesante 7");
    schermata->Conta_IMG->click();
    ASSERT_EQ(dialoghi.mostrati.size(), 1u);
    EXPECT_EQ(dialoghi.mostrati[0].testo,
              "Le lunghezze massime delle classi devono crescere da una classe alla seguente");
    EXPECT_EQ(menu->rilievo().Testo, prima);
    EXPECT_FALSE(schermata->SalvaGrafico_IMG->isEnabled());

    schermata->Classi_TXT->setText("leggero 7,5; pesante");
    schermata->Intervallo_CMB->setCurrentText("1");
    schermata->Conta_IMG->click();
    // Still the one message of the earlier refusal, so this count raised none.
    EXPECT_EQ(dialoghi.mostrati.size(), 1u);
    const ImpostazioniConteggio& memorizzate = menu->rilievo().Conteggio;
    ASSERT_EQ(memorizzate.Sezioni.size(), 1u);
    EXPECT_EQ(memorizzate.IntervalloMinuti, "1");
    const TestoRilievo& testo = menu->rilievo().Testo;
    EXPECT_NE(std::find(testo.begin(), testo.end(), "Sezione\tMezzo\t35\t0\t35\t47"), testo.end());
    // The expected result is computed from the settings the survey now stores, so the check fails
    // if the screen counted with anything else.
    const EsitoConteggi atteso = CalcolaConteggi(menu->rilievo(), memorizzate);
    EXPECT_EQ(schermata->Conteggi_TXT->toPlainText(), Testo(atteso.testo));
    // Over the survey's 4 s: vehicle 2 from the right (A), vehicle 1 from the left.
    const QString conteggi = schermata->Conteggi_TXT->toPlainText();
    // The interval is 1 minute, but 8 frames at 0.5 s last 4 s, so the row is cut to 0-4. Both
    // vehicles cross x = 35 in the last step: vehicle 2 goes from 38 to 34, vehicle 1 from 31 to
    // 36. Fewer steps would count none.
    EXPECT_TRUE(conteggi.contains(QString::fromUtf8("\nMezzo\tA→B\t0\t4\ttutte\t1\t")));
    EXPECT_TRUE(conteggi.contains(QString::fromUtf8("\nMezzo\tB→A\t0\t4\ttutte\t1\t")));
    // The chart fills the width the screen gives it, one panel per direction.
    const MatriceRGB grafico = DisegnaGraficoConteggi(atteso.conteggi, atteso.parametri,
                                                      schermata->Grafico_Scorrimento->viewport()->width());
    EXPECT_EQ(MatriceDaImmagine(schermata->Grafico->pixmap().toImage()), grafico);
    // One line has two directions, so the chart is two panels high.
    EXPECT_EQ(grafico.altezza(), 2 * AltezzaPannelloConteggi);
    EXPECT_GE(grafico.larghezza(), LarghezzaMinimaGraficoConteggi);

    QTest::keyClick(schermata->Conteggi_TXT, Qt::Key_F12);
    // The copied text is recorded by the scripted dialogs, so the check does not read the system
    // clipboard.
    EXPECT_EQ(dialoghi.appunti, conteggi);

    ASSERT_TRUE(schermata->SalvaGrafico_IMG->isEnabled());
    const auto png = cartella / "GraficoConteggi.png";
    dialoghi.fileDaSalvare.push_back(png);
    schermata->SalvaGrafico_IMG->click();
    // PNG is lossless, so the saved chart can be compared pixel by pixel.
    EXPECT_EQ(CaricaImmagine(png), grafico);

    // The report on the screen's settings, in the file chosen.
    const auto pdf = cartella / "Rapporto.pdf";
    dialoghi.fileDaSalvare.push_back(pdf);
    schermata->Rapporto_IMG->click();
    EXPECT_EQ(dialoghi.mostrati.size(), 1u);
    std::ifstream letto(pdf, std::ios::binary);
    // The buffer starts as five zero bytes: if the file cannot be read they stay, and the
    // comparison with the PDF signature fails.
    std::string inizio(5, '\0');
    letto.read(inizio.data(), 5);
    EXPECT_EQ(inizio, "%PDF-");

    // Reopened, the screen starts from the survey's settings.
    schermata->Prepara();
    EXPECT_EQ(schermata->Intervallo_CMB->currentText(), "1");
    EXPECT_EQ(schermata->impostazioni().Sezioni.size(), 1u);
}

TEST_F(SchermataConteggi, LoSchemaScrivaLeClassiEIlRilievoLoRicorda)
{
    elaborazione_prova::ElaboraRilievo(menu->rilievo(), cartella.percorso(), 6);
    risultati->RisultatiTemporali_IMG->click();
    risultati->Conteggi_IMG->click();
    EXPECT_EQ(schermata->Schema_CMB->currentText(), "leggero / pesante");

    schermata->Fotogramma_Clic({35, 0});
    schermata->Fotogramma_Clic({35, 47});
    schermata->Schema_CMB->setCurrentIndex(1);
    // The handler is called directly, so the choice takes effect here without relying on a signal
    // from the box when its index is set by code.
    schermata->Schema_CMBChange(1);
    EXPECT_EQ(schermata->Classi_TXT->text(), "moto 2,5; auto 5,5; furgone 7,5; autocarro 12; autoarticolato");
    schermata->Conta_IMG->click();
    EXPECT_TRUE(dialoghi.mostrati.empty());
    // The scheme is recognised from the classes themselves, so it shows again only while they
    // match it exactly.
    EXPECT_EQ(SchemaDelleClassi(menu->rilievo().Conteggio.Classi), "per lunghezza (5 classi)");
    const TestoRilievo& testo = menu->rilievo().Testo;
    // The last class has no maximum length, so its row ends with an empty field after the tab.
    EXPECT_NE(std::find(testo.begin(), testo.end(), "Classe\tautoarticolato\t"), testo.end());

    // Typed otherwise, the classes are one's own; reopened, the stored scheme shows again.
    QTest::keyClicks(schermata->Classi_TXT, " 20");
    EXPECT_EQ(schermata->Schema_CMB->currentText(), "personalizzate");
    schermata->Prepara();
    EXPECT_EQ(schermata->Schema_CMB->currentText(), "per lunghezza (5 classi)");
}

TEST_F(SchermataConteggi, InIngleseLoSchemaELeSezioniSiLeggono)
{
    elaborazione_prova::ElaboraRilievo(menu->rilievo(), cartella.percorso(), 6);
    // The language changes before the counts screen is opened, so its box must be matched to the
    // stored classes with items already translated.
    QTest::mouseClick(menu->Image1, Qt::LeftButton);
    risultati->RisultatiTemporali_IMG->click();
    risultati->Conteggi_IMG->click();
    // The translated items still match the stored scheme: the box is not left blank.
    EXPECT_EQ(schermata->Schema_CMB->currentText(), "light / heavy");
    EXPECT_EQ(schermata->Sezioni_LAB->text(), "Sections: none");
    schermata->Fotogramma_Clic({35, 0});
    schermata->Fotogramma_Clic({35, 47});
    EXPECT_EQ(schermata->Sezioni_LAB->text(), "Sections: S1");
    QTest::keyClicks(schermata->Classi_TXT, " 20");
    EXPECT_EQ(schermata->Schema_CMB->currentText(), "custom");
    schermata->Conta_IMG->click();
    EXPECT_TRUE(dialoghi.mostrati.empty());
    // Class names are survey data, not captions: the name stays Italian under the English flag,
    // and the typed 20 is read as its limit, not as part of the name.
    EXPECT_EQ(menu->rilievo().Conteggio.Classi.back().Nome, "pesante");
}
