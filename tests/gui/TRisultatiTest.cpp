/*
 * Tests the results screen, where each button builds a text from the survey's vehicle list and
 * unlocks those that depend on it: the per-instant table first, then the per-vehicle table, then
 * the speed curve, which opens the correction and the summary. The expected texts come from the
 * core functions run on the same survey, so the tests check what the screen shows and in which
 * order, with a few speeds worked out by hand. The vehicle list is filled either by really
 * processing frames or by writing rows straight into the survey. Other tests cover copying,
 * saving, captions and the path from the processing screen.
 */
#include "ElaborazioneProva.h"
#include "SchermateProva.h"

#include "gui/results/TRisultati.h"
#include "gui/results/TSimulazione.h"
#include "rilievo/Risultati.h"
#include "gui/tracking/TElaborazione.h"
#include "gui/ui/Conversione.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QCheckBox>
#include <QScrollBar>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QFontMetricsF>

#include <fstream>
#include <iterator>

namespace {

// Joins the core's lines the way the text boxes show them, with no line break after the last one.
QString Testo(const std::vector<std::string>& righe)
{
    QStringList t;
    for (const std::string& r : righe)
        t << QString::fromStdString(r);
    return t.join('\n');
}

// One vehicle whose step speeds are 0, 50, 20 and 52 km/h: steps of 3.6 s make the metres
// of each step its speed.
std::vector<RigaLista> VelocitaConUnSalto()
{
    std::vector<RigaLista> lista;
    // Positions in millimetres. From 50000 to 70000 the vehicle covers 20 m in 3.6 s, and 20 / 3.6
    // * 3.6 = 20 km/h; the first row has no step before it and so gets speed 0.
    const double x[] = {0, 50000, 70000, 122000};
    for (int i = 0; i < 4; ++i) {
        // The empty braces zero the fields that are not set below.
        RigaLista r{};
        r[ColListaVeicoli::Numero] = 1;
        r[ColListaVeicoli::Tempo] = 3.6 * (i + 1);
        r[ColListaVeicoli::Xr] = x[i];
        lista.push_back(r);
    }
    return lista;
}

}  // namespace

class SchermataRisultati : public SchermateProva {
protected:
    SchermataRisultati() : schermata(menu->findChild<TRisultati*>()) {}

    // Processes the survey directly in the core, without the processing screen, so that the list
    // holds real tracked vehicles.
    void Elabora(int passi) { elaborazione_prova::ElaboraRilievo(menu->rilievo(), cartella.percorso(), passi); }

    std::vector<bool> Abilitati() const
    {
        std::vector<bool> a;
        // The order is fixed, since the tests compare the flags by position.
        for (BottoneImmagine* b : {schermata->Chiudi_IMG, schermata->RisultatiTemporali_IMG,
                                   schermata->RisultatiVeicolari_IMG, schermata->VediSimulazione_IMG,
                                   schermata->RisultatiVelocita_IMG, schermata->Correzione_IMG,
                                   schermata->RiepilogoVeicoli_IMG})
            a.push_back(b->isEnabled());
        return a;
    }

    TRisultati* schermata;
};

TEST_F(SchermataRisultati, LeCostruzioniMostranoITestiDelMotoreEAbilitanoLeSeguenti)
{
    ASSERT_NE(schermata, nullptr);
    EXPECT_EQ(schermata->windowTitle(), "Risultati");
    EXPECT_TRUE(schermata->windowFlags() & Qt::FramelessWindowHint);
    dialoghi.MostraModale(*schermata);  // as the processing screen shows it
    Elabora(5);  // frames 2 to 5 committed, two vehicles each
    ASSERT_EQ(menu->rilievo().Stato.ListaVeicoli.size(), 8u);
    // Computed from the same survey with default settings, before any button is pressed.
    const TestiRisultati atteso = CalcolaRisultati(menu->rilievo(), ImpostazioniRisultati{}, false);

    // Chiudi, Temporali | Veicolari, Simulazione | Velocita | Correzione, Riepilogo
    EXPECT_EQ(Abilitati(), (std::vector<bool>{true, true, false, false, false, false, false}));
    // From here each build enables the next: the per-instant table opens the per-vehicle table and
    // the simulation, the per-vehicle table opens the speed curve, and the curve opens the
    // correction and the summary.
    schermata->RisultatiTemporali_IMG->click();
    EXPECT_EQ(schermata->RisultatiTemporali_TXT->toPlainText(), Testo(atteso.temporale));
    EXPECT_TRUE(schermata->RisultatiTemporali_TXT->isVisibleTo(schermata));
    EXPECT_EQ(Abilitati(), (std::vector<bool>{true, true, true, true, false, false, false}));

    schermata->RisultatiVeicolari_IMG->click();
    const QString veicolare = schermata->RisultatiVeicolari_TXT->toPlainText();
    EXPECT_EQ(veicolare, Testo(atteso.veicolare));
    EXPECT_EQ(Abilitati(), (std::vector<bool>{true, true, true, true, true, false, false}));
    // The tracked vehicles move 5 and 4 pixels of 0.5 m in 0.5 s.
    const QStringList righe = veicolare.split('\n');
    // A header and eight observations, grouped by vehicle: the first one's four rows, then the
    // second one's.
    ASSERT_EQ(righe.size(), 9);
    EXPECT_EQ(righe[0], "n\tXr\tYr\tlung\talt\tgR\tgV\tgB\tT\tNpix\tvarR\tvarV\tvarB\tdT\tdist\tVel\tXp\tYp\tLp\tAp\tDcum");
    // 5 pixels are 2.5 m, in 0.5 s that is 5 m/s or 18 km/h; 4 pixels give 4 m/s, written "14,4"
    // with a decimal comma.
    EXPECT_EQ(righe[2].split('\t').at(ColRisultati::Vel), "18");
    EXPECT_EQ(righe[8].split('\t').at(ColRisultati::Vel), "14,4");

    schermata->RisultatiVelocita_IMG->click();
    EXPECT_EQ(schermata->RisultatiVelocita_TXT->toPlainText(), Testo(atteso.distribuzione));
    EXPECT_EQ(Abilitati(), std::vector<bool>(7, true));
    // The chart with axes shows whole, as the core draws it, text and all.
    Risultati copia = schermata->risultati();
    // The build runs on a copy, so drawing the expected chart leaves the screen's own results
    // alone.
    const MatriceRGB assi = RisultatiVelocita(copia).assi;
    const QImage mostrato = schermata->GraficoVelocita->pixmap().toImage();
    ASSERT_EQ(mostrato.size(), QSize(LarghezzaGraficoAssi, AltezzaGraficoAssi));
    // A viewport as large as the chart leaves nothing to scroll, so the axes are visible in full.
    EXPECT_EQ(schermata->GraficoVelocita_Scorrimento->viewport()->size(), mostrato.size());
    EXPECT_EQ(schermata->GraficoVelocita_Scorrimento->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(MatriceDaImmagine(mostrato), assi);

    schermata->RiepilogoVeicoli_IMG->click();
    // The summary has no box of its own: it replaces the speed curve in the same one.
    EXPECT_EQ(schermata->RisultatiVelocita_TXT->toPlainText(), Testo(atteso.riepilogo));
    EXPECT_EQ(schermata->RisultatiVelocita_TXT->toPlainText().split('\n').size(), 3);  // header, two vehicles
    EXPECT_TRUE(dialoghi.mostrati.empty());

    // Rebuilt from scratch, the per-instant table shows the centres given since.
    schermata->Xc1_TXT->setText("0");
    // The Y typed here is not echoed as it is: 48 appears as 0 in the line of the centres.
    schermata->Yc1_TXT->setText("48");
    schermata->RisultatiTemporali_IMG->click();
    EXPECT_TRUE(schermata->RisultatiTemporali_TXT->toPlainText().endsWith("\n\nCentro X1\t0\tCentro Y1\t0"));
}

TEST_F(SchermataRisultati, LeColonneDellElencoStannoSottoLIntestazioneESiRaggiungonoTutte)
{
    // A vehicle 10 km along: "10000000,1234" is wider than a stop of 12 characters.
    std::vector<RigaLista> lista = VelocitaConUnSalto();
    // The same shift on every row moves the vehicle without changing its steps, so the speeds stay
    // as they were.
    for (RigaLista& r : lista)
        r[ColListaVeicoli::Xr] += 10000000.1234;
    menu->rilievo().Stato.ListaVeicoli = lista;
    dialoghi.MostraModale(*schermata);
    schermata->RisultatiTemporali_IMG->click();
    schermata->RisultatiVeicolari_IMG->click();
    QPlainTextEdit* elenco = schermata->RisultatiVeicolari_TXT;
    const QString prima = elenco->toPlainText();
    // The second row, at 50000 + 10000000.1234, proves that the wide value is really in the text
    // measured below.
    ASSERT_TRUE(prima.contains("\n1\t10050000,1234\t0\t"));

    // Where each field begins and ends on its line, in pixels.
    const QFontMetricsF metrica(elenco->document()->defaultFont());
    // For each line, the start and end of its fields; the header line comes first and serves as
    // the reference.
    std::vector<std::vector<std::pair<qreal, qreal>>> campi;
    qreal larghezza = 0;
    for (QTextBlock b = elenco->document()->begin(); b.isValid(); b = b.next()) {
        elenco->document()->documentLayout()->blockBoundingRect(b);  // lays the line out
        const QTextLine linea = b.layout()->lineAt(0);
        // The widest line decides how far the scroll has to reach.
        larghezza = std::max(larghezza, linea.naturalTextWidth());
        std::vector<std::pair<qreal, qreal>> riga;
        int inizio = 0;
        for (const QString& campo : b.text().split('\t')) {
            const qreal x = linea.cursorToX(inizio);
            riga.emplace_back(x, x + metrica.horizontalAdvance(campo));
            // One more than the field's length, to step over the tab: after "1" at 0 the next
            // field starts at 2.
            inizio += static_cast<int>(campo.size()) + 1;
        }
        campi.push_back(riga);
    }
    // The header and the four observations.
    ASSERT_EQ(campi.size(), 5u);
    for (const auto& riga : campi) {
        ASSERT_EQ(riga.size(), 21u);
        for (size_t c = 0; c < riga.size(); ++c) {
            // Fields share their column's tab stop, so the starting positions must agree exactly
            // with the header's.
            EXPECT_EQ(riga[c].first, campi[0][c].first) << "column " << c;
            // The last column has no neighbour to run into.
            if (c + 1 < riga.size()) {
                // A value that reached past the next stop would push the rest of its line out of
                // column.
                EXPECT_LT(riga[c].second, riga[c + 1].first) << "column " << c;
            }
        }
    }
    // The scroll reaches the last column; the copied text is the table's own.
    EXPECT_GE(elenco->horizontalScrollBar()->maximum() + elenco->viewport()->width(), larghezza);
    // The table must really be wider than the box, otherwise reaching the last column would prove
    // nothing.
    EXPECT_GT(elenco->horizontalScrollBar()->maximum(), 0);
    Risultati copia = schermata->risultati();
    // Aligning the columns must not add spaces or tabs to the text, as the same text is copied to
    // other programs.
    EXPECT_EQ(prima, Testo(RisultatiVeicolari(copia)));
}

TEST_F(SchermataRisultati, F12CopiaLInteroTestoDellElenco)
{
    Elabora(4);
    schermata->RisultatiTemporali_IMG->click();
    schermata->RisultatiVeicolari_IMG->click();
    schermata->RisultatiVelocita_IMG->click();
    for (QPlainTextEdit* elenco :
         {schermata->RisultatiTemporali_TXT, schermata->RisultatiVeicolari_TXT, schermata->RisultatiVelocita_TXT}) {
        // Emptied for each list, so that a text left by the previous one cannot pass for a copy.
        dialoghi.appunti.clear();
        // An ordinary key must leave the clipboard alone.
        QTest::keyClick(elenco, Qt::Key_Down);
        EXPECT_TRUE(dialoghi.appunti.isEmpty());
        QTest::keyClick(elenco, Qt::Key_F12);
        EXPECT_EQ(dialoghi.appunti, elenco->toPlainText());
        // Just the lengths are compared, because Qt returns a selection with paragraph separators
        // in place of line breaks.
        EXPECT_EQ(elenco->textCursor().selectedText().size(), elenco->toPlainText().size());
    }
    // Pasted into a text file, a line of the table holds its 21 values.
    const QStringList righe = dialoghi.appunti.split('\n');
    // The speed curve was the last list of the loop, so its text is still on the clipboard.
    EXPECT_TRUE(dialoghi.appunti.startsWith("Vel\tNum\tPercentuale\n"));
    dialoghi.appunti.clear();
    QTest::keyClick(schermata->RisultatiVeicolari_TXT, Qt::Key_F12);
    for (const QString& riga : dialoghi.appunti.split('\n'))
        EXPECT_EQ(riga.split('\t').size(), 21) << riga.toStdString();
    EXPECT_GT(righe.size(), 3);
}

TEST_F(SchermataRisultati, UnCentroNonInteroFermaLaCostruzioneELasciaLeTabelle)
{
    Elabora(4);
    schermata->RisultatiTemporali_IMG->click();
    const QString prima = schermata->RisultatiTemporali_TXT->toPlainText();
    const TabellaRisultati tabella = schermata->risultati().TabellaTemporale;
    // With the list emptied, a build that went ahead in spite of the bad centre would wipe the
    // table, and the checks below would notice.
    menu->rilievo().Stato.ListaVeicoli.clear();

    schermata->Xc2_TXT->setText("12a");
    // A good Y completes the pair; a centre with one box empty is ignored, and "12a" would not be
    // read at all.
    schermata->Yc2_TXT->setText("3");
    schermata->RisultatiTemporali_IMG->click();
    EXPECT_EQ(dialoghi.mostrati, (std::vector<DialoghiCopione::Mostrato>{
                                     {DialoghiCopione::Mostrato::Errore, Q("\"12a\" non è un numero intero valido")}}));
    EXPECT_EQ(schermata->RisultatiTemporali_TXT->toPlainText(), prima);
    EXPECT_EQ(schermata->risultati().TabellaTemporale, tabella);

    // A centre with one box empty does not count: an empty list shows only the header.
    schermata->Yc2_TXT->clear();
    schermata->RisultatiTemporali_IMG->click();
    // Still the one earlier message: "12a" is in its box, but without a Y it is not checked.
    EXPECT_EQ(dialoghi.mostrati.size(), 1u);
    EXPECT_EQ(schermata->RisultatiTemporali_TXT->toPlainText(),
              "n\tXr\tYr\tlung\talt\tgR\tgV\tgB\tT\tNpix\tvarR\tvarV\tvarB\tdT\tdist\tVel\tXp\tYp\tLp\tAp\tDcum\n");
}

// A stored vehicle number typed a million too many: the summary says so instead of filling
// a million rows, and the screen keeps its lists.
TEST_F(SchermataRisultati, NumeroFuoriMisuraFermaIlRiepilogo)
{
    std::vector<RigaLista> lista = VelocitaConUnSalto();
    RigaLista lontano = lista.front();
    // Numbers from 1 to 1000001 would need 1000001 rows, one over the limit named in the message,
    // though the list has just five observations.
    lontano[ColListaVeicoli::Numero] = 1000001;
    lista.push_back(lontano);
    menu->rilievo().Stato.ListaVeicoli = lista;
    // These three builds accept the number, as their size follows the observations and not the
    // highest number.
    schermata->RisultatiTemporali_IMG->click();
    schermata->RisultatiVeicolari_IMG->click();
    schermata->RisultatiVelocita_IMG->click();
    const QString curva = schermata->RisultatiVelocita_TXT->toPlainText();
    schermata->RiepilogoVeicoli_IMG->click();
    EXPECT_EQ(dialoghi.mostrati,
              (std::vector<DialoghiCopione::Mostrato>{
                  {DialoghiCopione::Mostrato::Errore,
                   Q("I numeri dei veicoli vanno da 1 a 1000001: il riepilogo avrebbe più di 1000000 righe. "
                     "Controllare i numeri dei veicoli memorizzati")}}));
    // The summary shares this box with the curve, so a refusal has to come before the box is
    // overwritten.
    EXPECT_EQ(schermata->RisultatiVelocita_TXT->toPlainText(), curva);
    // Saving waits for a summary that was built, and this one was refused.
    EXPECT_FALSE(schermata->SalvaVeicoli_IMG->isEnabled());
}

TEST_F(SchermataRisultati, LaCorrezioneAggiornaErroriRisolti)
{
    EXPECT_EQ(schermata->NumeroCorrezioni_TXT->text(), "000");
    EXPECT_EQ(schermata->VelocitaControllo_TXT->text(), "2");
    EXPECT_EQ(schermata->NumeroControllo_TXT->text(), "40");
    menu->rilievo().Stato.ListaVeicoli = VelocitaConUnSalto();
    schermata->RisultatiTemporali_IMG->click();
    schermata->RisultatiVeicolari_IMG->click();
    schermata->RisultatiVelocita_IMG->click();
    const QString grafico = schermata->RisultatiVelocita_TXT->toPlainText();

    // 20 between 50 and 52 becomes 51; 50 (after a first observation) and 52 stay.
    schermata->Correzione_IMG->click();
    // The odd speed becomes the mean of its neighbours: (50 + 52) / 2 = 51.
    EXPECT_EQ(schermata->NumeroCorrezioni_TXT->text(), "1");
    // Reads the speed column of the four observations, skipping the header.
    const auto velocita = [](const QPlainTextEdit* elenco) {
        QStringList v;
        for (const QString& riga : elenco->toPlainText().split('\n').mid(1, 4))
            v << riga.split('\t').at(ColRisultati::Vel);
        return v;
    };
    EXPECT_EQ(velocita(schermata->RisultatiVeicolari_TXT), (QStringList{"0", "50", "51", "52"}));
    // The correction has to reach both tables, or the screen would show two speeds for one
    // observation.
    EXPECT_EQ(velocita(schermata->RisultatiTemporali_TXT), (QStringList{"0", "50", "51", "52"}));
    EXPECT_EQ(schermata->RisultatiTemporali_TXT->toPlainText().split('\n').size(), 5);  // no centre lines
    // The curve is rebuilt as well, since it counts the speeds that were just changed.
    EXPECT_NE(schermata->RisultatiVelocita_TXT->toPlainText(), grafico);
    // One speed out of three, 33.3333 percent: 50, 51 and 52 count, the 0 of the first observation
    // does not.
    EXPECT_TRUE(schermata->RisultatiVelocita_TXT->toPlainText().contains("\n51\t1\t33,3333\n"));

    // Nothing left to correct: the count shows 0 and the lists are shown again.
    schermata->Correzione_IMG->click();
    // The count is that of the last run, not a running total.
    EXPECT_EQ(schermata->NumeroCorrezioni_TXT->text(), "0");

    // A bad setting refuses before anything changes.
    schermata->NumeroControllo_TXT->setText("");
    // The correction changed the built tables, not the survey's list, so building again from that
    // list brings the 20 back.
    schermata->RisultatiTemporali_IMG->click();  // speeds back to 0, 50, 20, 52
    schermata->RisultatiVeicolari_IMG->click();
    schermata->RisultatiVelocita_IMG->click();
    schermata->Correzione_IMG->click();
    EXPECT_EQ(dialoghi.testi(), std::vector<QString>{Q("\"\" non è un numero intero valido")});
    // The 0 comes from the run before; a refused run does not touch it.
    EXPECT_EQ(schermata->NumeroCorrezioni_TXT->text(), "0");
    EXPECT_EQ(velocita(schermata->RisultatiVeicolari_TXT), (QStringList{"0", "50", "20", "52"}));
}

TEST_F(SchermataRisultati, AprireUnRilievoSvuotaGliElenchiMaNonLeTabelle)
{
    ScriviFotogrammi(3);
    ScriviDatiGenerali();
    const auto file = NuovoRilievo();
    menu->rilievo().Stato.ListaVeicoli = VelocitaConUnSalto();
    // The order of the list matters: a button is enabled by the build before it.
    for (BottoneImmagine* b : {schermata->RisultatiTemporali_IMG, schermata->RisultatiVeicolari_IMG,
                               schermata->RisultatiVelocita_IMG})
        b->click();
    // Kept to show that opening a survey empties the boxes but leaves the built tables and the
    // enabled buttons.
    const TabellaRisultati tabella = schermata->risultati().TabellaVeicolare;

    dialoghi.risposteDomanda.push_back(Risposta::No);  // the vehicles above are not stored
    dialoghi.fileDaAprire.push_back(file);
    menu->ApriRilievo_IMG->click();
    ASSERT_EQ(dialoghi.testi().back(), QStringLiteral("Inizializzazione dati riuscita\nDati caricati"));
    for (QPlainTextEdit* e :
         {schermata->RisultatiTemporali_TXT, schermata->RisultatiVeicolari_TXT, schermata->RisultatiVelocita_TXT})
        EXPECT_TRUE(e->toPlainText().isEmpty());
    // The buttons stay enabled although the boxes are empty, so this state differs from that of a
    // new screen.
    EXPECT_EQ(Abilitati(), std::vector<bool>(7, true));
    EXPECT_EQ(schermata->risultati().TabellaVeicolare, tabella);
}

TEST_F(SchermataRisultati, LaBandieraMetteLeDidascalieInglesi)
{
    // The flag is on the menu, yet its click has to reach the captions of this screen too.
    QTest::mouseClick(menu->Image1, Qt::LeftButton);
    const std::vector<std::pair<BottoneImmagine*, const char*>> attese = {
        {schermata->Chiudi_IMG, "Close results"},
        {schermata->RisultatiTemporali_IMG, "Results for Time"},
        {schermata->RisultatiVeicolari_IMG, "Results for vehicle"},
        {schermata->RisultatiVelocita_IMG, "Velocity curve"},
        {schermata->VediSimulazione_IMG, "View simulation"},
        {schermata->Correzione_IMG, "Speed correction"},
        {schermata->RiepilogoVeicoli_IMG, "Summary data of vehicles"},
    };
    for (const auto& [bottone, testo] : attese)
        EXPECT_EQ(bottone->didascalia(), testo);
}

TEST_F(SchermataRisultati, ChiudiNasconde)
{
    dialoghi.MostraModale(*schermata);
    // Visible first, or the check after the click would pass on a screen that was not shown.
    ASSERT_TRUE(schermata->isVisible());
    schermata->Chiudi_IMG->click();
    EXPECT_FALSE(schermata->isVisible());
}

// Through the wiring of start-up: the processing screen's "Mostra risultati" opens this
// screen, and the playback starts from the processing screen's frame before the current one.
TEST_F(SchermataRisultati, MostraRisultatiDellElaborazioneApreLaSchermata)
{
    auto* elaborazione = menu->findChild<TElaborazione*>();
    auto* simulazione = menu->findChild<TSimulazione*>();
    ASSERT_NE(elaborazione, nullptr);
    // The list must hold observations before the screen opens, as its tables are built from it.
    Elabora(4);  // the processing screen's current frame is 5
    elaborazione->MostraRisultati_IMG->click();
    EXPECT_EQ(dialoghi.schermateModali, std::vector<QDialog*>{schermata});

    schermata->RisultatiTemporali_IMG->click();
    // The simulation button is enabled by the per-instant table, so that one is built just before.
    schermata->VediSimulazione_IMG->click();
    EXPECT_EQ(dialoghi.schermateModali, (std::vector<QDialog*>{schermata, simulazione}));
    EXPECT_EQ(simulazione->NumeroAttualeTXT->text(), "1");  // a replay opens at the first frame
    EXPECT_TRUE(dialoghi.mostrati.empty());
}

TEST_F(SchermataRisultati, VelocitaDeiVeicoliAccantoAlRiepilogoECurvaConUnValorePerVeicolo)
{
    Elabora(5);
    const TabellaVelocitaVeicoli veicoli = VelocitaVeicoliDi(menu->rilievo());
    // An empty table would make the comparisons below pass without showing anything.
    ASSERT_FALSE(veicoli.empty());
    EXPECT_FALSE(schermata->SalvaVeicoli_IMG->isEnabled());

    schermata->RisultatiTemporali_IMG->click();
    schermata->RisultatiVeicolari_IMG->click();
    // The box is read when the curve is built, so it is set before the click, and a change needs
    // another build to show.
    schermata->UnaPerVeicolo_CHK->setChecked(true);
    schermata->RisultatiVelocita_IMG->click();
    EXPECT_EQ(schermata->RisultatiVelocita_TXT->toPlainText(),
              Testo(TestoDistribuzione(CostruisciDistribuzioneVeicoli(veicoli))));
    // The curve with one value for each vehicle opens the correction just as the ordinary one
    // does.
    EXPECT_TRUE(schermata->Correzione_IMG->isEnabled());
    schermata->UnaPerVeicolo_CHK->setChecked(false);
    schermata->RisultatiVelocita_IMG->click();
    EXPECT_EQ(schermata->RisultatiVelocita_TXT->toPlainText(),
              Testo(CalcolaRisultati(menu->rilievo(), {}, false).distribuzione));

    // The summary stays as it was; the speeds of each vehicle come beside it.
    schermata->RiepilogoVeicoli_IMG->click();
    EXPECT_EQ(schermata->RisultatiVelocita_TXT->toPlainText(),
              Testo(CalcolaRisultati(menu->rilievo(), {}, false).riepilogo));
    EXPECT_EQ(schermata->VelocitaVeicoli_TXT->toPlainText(), Testo(TestoVelocitaVeicoli(veicoli)));
    QTest::keyClick(schermata->VelocitaVeicoli_TXT, Qt::Key_F12);
    EXPECT_EQ(dialoghi.appunti, schermata->VelocitaVeicoli_TXT->toPlainText());

    // Saved as the command line writes it; a cancelled dialog writes nothing, a failed write says so.
    ASSERT_TRUE(schermata->SalvaVeicoli_IMG->isEnabled());
    const auto file = cartella / "Veicoli.csv";
    // Three answers for three clicks: a good path, a cancelled dialog, and a folder that does not
    // exist, so that the write fails.
    dialoghi.fileDaSalvare = {file, std::nullopt, cartella / "nessuna" / "Veicoli.csv"};
    schermata->SalvaVeicoli_IMG->click();
    ASSERT_EQ(dialoghi.dialoghiFile.size(), 1u);
    EXPECT_EQ(dialoghi.dialoghiFile.back().NomeProposto, "Veicoli.csv");
    // Binary mode keeps the line endings as written, so the file is compared byte for byte.
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), CsvVelocitaVeicoli(veicoli));
    schermata->SalvaVeicoli_IMG->click();
    // Neither the successful save nor the cancel shows a message; the failed write that follows is
    // the first to do so.
    EXPECT_TRUE(dialoghi.mostrati.empty());
    schermata->SalvaVeicoli_IMG->click();
    ASSERT_EQ(dialoghi.mostrati.size(), 1u);
    EXPECT_TRUE(dialoghi.mostrati[0].testo.startsWith("Impossibile scrivere il file")) << dialoghi.mostrati[0].testo.toStdString();
}
