/*
 * Drives the frame processing screen through the main menu and checks it against synthetic frames
 * whose vehicles have known positions. The fixture stores rectified frames and a background; Apri
 * launches the screen and initialises the data, after which F12 and F11 step forward and back
 * through the shared survey state. Snapshots taken before and after an action show whether it left
 * the processing untouched, which is how refused steps and the preview and browsing windows are
 * tested. Other tests save the survey and open it in a second set of screens, or follow the
 * hand-offs to the correction dialogs and the results.
 */
#include "SchermateProva.h"

#include "gui/corrections/TEliminaTuttiTranne.h"
#include "gui/corrections/TOperazioniEmergenza.h"
#include "gui/corrections/TOperazioniVeicoli.h"
#include "gui/results/TRisultati.h"
#include "rilievo/ApriRilievo.h"
#include "rilievo/Passi.h"
#include "survey/FileRilievo.h"
#include "survey/Memorizza.h"
#include "survey/NomiFotogrammi.h"
#include "survey/SezioniRilievo.h"
#include "tracking/ImpostaDati.h"
#include "tracking/Numerazione.h"
#include "gui/tracking/TElaborazione.h"
#include "gui/tracking/TFotoPrecedente.h"
#include "gui/tracking/TRegolazioneSoglia.h"
#include "gui/tracking/TVediFotogrammi.h"
#include "gui/ui/Conversione.h"
#include "gui/ui/VistaFotogramma.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>

#include <algorithm>
#include <optional>

namespace {

using M = ColVeicoliMisure;

// Frame size in pixels and number of frames. The vehicle positions, the sampled mask points and
// the number of F12 presses in the tests are worked out from these values.
constexpr int W = 64, H = 48, Fotogrammi = 5;

// Two vehicles crossing a textured road in opposite directions, rows 6 and 28.
struct Mezzo {
    // x1 is the left column in frame 1 and passo the columns moved per frame, negative for
    // leftward; riga is the top row.
    int x1, passo, riga, larghezza, altezza;
    uint8_t r, g, b;
};
// The first vehicle starts at columns 4, 9, 14, 19, 24 and the second at 50, 46, 42, 38, 34. Both
// stay inside the 64 columns in all five frames, which FotogrammaN relies on since it writes
// without clipping. Their rows, 6 to 12 and 28 to 34, do not overlap, so the vehicles never touch.
constexpr Mezzo Mezzi[] = {{4, 5, 6, 15, 7, 230, 40, 40}, {50, -4, 28, 9, 7, 30, 30, 220}};

// Gives the same picture at every call, so it can serve as the background file, as the base of
// each frame and as the expected value in comparisons. Channels stay between 70 and 109; at row 1,
// column 1 they are 80, 86 and 75.
MatriceRGB Strada()
{
    MatriceRGB m(H, W);
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            m.at(r, c, 0) = static_cast<uint8_t>(70 + (c * 7 + r * 3) % 40);
            m.at(r, c, 1) = static_cast<uint8_t>(70 + (c * 5 + r * 11) % 40);
            m.at(r, c, 2) = static_cast<uint8_t>(70 + (c * 3 + r * 2) % 40);
        }
    return m;
}

// Takes a frame number that starts from 1. In frame 3 the first vehicle begins at 4 + 5 * 2 = 14
// and covers columns 14 to 28. Outside the vehicles the pixels equal Strada(), so the difference
// from the background is zero there.
MatriceRGB FotogrammaN(int n)
{
    MatriceRGB m = Strada();
    for (const Mezzo& v : Mezzi) {
        const int x = v.x1 + v.passo * (n - 1);
        for (int r = v.riga; r < v.riga + v.altezza; ++r)
            for (int c = x; c < x + v.larghezza; ++c) {
                m.at(r, c, 0) = v.r;
                m.at(r, c, 1) = v.g;
                m.at(r, c, 2) = v.b;
            }
    }
    return m;
}

// One number per measure row, in row order. Deleted rows are included with their -1, and the tests
// rely on the order to tell a forward step from a backward one.
std::vector<double> Numeri(const StatoElaborazione& stato)
{
    std::vector<double> numeri;
    for (const RigaMisure& m : stato.VeicoliMisure)
        numeri.push_back(m[M::Num]);
    return numeri;
}

// Everything of the processing a command may change, the screen's picture included.
struct Istantanea {
    // The members are values, not references, so a snapshot does not follow later changes.
    // Fotografa fills them by position: a member added or moved here needs the same change in its
    // return statement.
    ImpostazioniElaborazione impostazioni;
    std::vector<RigaTrovati> trovati;
    std::vector<RigaMisure> misure;
    std::vector<RigaPrecedente> precedenti;
    std::vector<RigaLista> lista;
    int32_t ultimo;
    MatriceRGB fotogramma, differenza, lavoro, sfondo;
    QImage vista;
    QString elenco, conteggio;
    std::vector<QString> suggerimenti;

    // Settings are compared field by field, so a setting takes part only if it is named in both
    // std::tie lists, at the same position. The other members are compared whole, picture and
    // overlay hints included.
    bool operator==(const Istantanea& a) const
    {
        const ImpostazioniElaborazione& i = impostazioni;
        const ImpostazioniElaborazione& j = a.impostazioni;
        return std::tie(i.NumeroAttuale, i.FotogrammaIniziale, i.Soglia, i.AltezMin, i.LargMin, i.SogliaErrore,
                        i.Criteri, i.ePosizione, i.Sfondo, i.Gruppi, i.DistanzaUnione) ==
                   std::tie(j.NumeroAttuale, j.FotogrammaIniziale, j.Soglia, j.AltezMin, j.LargMin, j.SogliaErrore,
                            j.Criteri, j.ePosizione, j.Sfondo, j.Gruppi, j.DistanzaUnione) &&
               std::tie(trovati, misure, precedenti, lista, ultimo, fotogramma, differenza, lavoro, sfondo, vista,
                        elenco, conteggio, suggerimenti) ==
                   std::tie(a.trovati, a.misure, a.precedenti, a.lista, a.ultimo, a.fotogramma, a.differenza,
                            a.lavoro, a.sfondo, a.vista, a.elenco, a.conteggio, a.suggerimenti);
    }
};

// Counts whole lines equal to riga, not lines that merely contain it.
size_t Conta(const TestoRilievo& testo, const std::string& riga)
{
    return static_cast<size_t>(std::count(testo.begin(), testo.end(), riga));
}

}  // namespace

// Survey of five frames, rectified and with its background in place, so a test can start directly
// from the processing screen.
class Elaborazione : public SchermateProva {
protected:
    Elaborazione() : schermata(menu->findChild<TElaborazione*>())
    {
        ScriviDatiGenerali("Varnelo", QString::number(Fotogrammi));
        file = RilievoSenzaAggiunte();
        // Rectified PNG frames, the pixels processed being the pixels written, and a
        // background built, as those steps would have left the survey.
        Rilievo& r = menu->rilievo();
        // The rectification and the background are recorded twice, in the survey text and in the
        // general data below. Both must agree, since saving works from the text while the screens
        // work from the data.
        MemorizzaRaddrizzati(r.Testo, "50");
        MemorizzaSfondo(r.Testo);
        r.Generali.Raddrizzati = true;
        r.Generali.ISOpixel = "50";
        r.Generali.FotogrammaSfondo = "si";
        menu->MostraDati();
        const DatiGenerali& g = menu->rilievo().Generali;
        // The file names are derived from the general data, so the frames are written after the
        // fields above have been set.
        for (int n = 1; n <= Fotogrammi; ++n)
            SalvaPng(FileFotogramma(g, n), FotogrammaN(n));
        SalvaPng(FileSfondo(g), Strada());
    }

    // The launcher, then "Inizializza i dati".
    void Apri()
    {
        ASSERT_NE(schermata, nullptr);
        menu->ElaboraFotogrammi_IMG->click();
        ASSERT_EQ(dialoghi.schermateModali.back(), schermata);
        schermata->ImpostaDati_IMG->click();
        ASSERT_EQ(dialoghi.testi(), std::vector<QString>{"Inizializzazione dati riuscita"});
        dialoghi.mostrati.clear();
    }

    // The key goes to the vehicle listing, which is where the step and correction shortcuts are
    // received.
    void Tasto(Qt::Key tasto) { QTest::keyClick(schermata->testo_TXT, tasto); }

    // Reads both the state and the widgets, so a step that restored the data but left the screen
    // changed, or the reverse, still shows as a difference.
    Istantanea Fotografa() const
    {
        const Rilievo& r = menu->rilievo();
        const StatoElaborazione& s = r.Stato;
        std::vector<QString> suggerimenti;
        // A hidden overlay is recorded by a fixed word instead of its hint, so hiding or showing a
        // box counts as a change even when the hint stays the same.
        for (const SovrapposizioneVeicolo* o : schermata->Contenitore->sovrapposizioni())
            suggerimenti.push_back(o->isHidden() ? "(nascosta)" : o->toolTip());
        // The order must follow the members of Istantanea. Several neighbours share a type, such
        // as the four matrices, so the compiler would accept a swap.
        return {r.Impostazioni,
                s.VeicoliTrovati,
                s.VeicoliMisure,
                s.VeicoliPrecedenti,
                s.ListaVeicoli,
                s.UltimoNumero,
                s.Fotogramma,
                s.MatriceDifferenza,
                s.MatriceLavoro,
                s.Sfondo,
                schermata->Contenitore->Composizione(),
                schermata->testo_TXT->toPlainText(),
                schermata->NumeroVeicoliAttuali_TXT->text(),
                suggerimenti};
    }

    // One box per vehicle: a red outline where the core places it, and an overlay on it.
    void VerificaRiquadri()
    {
        const auto riquadri = RiquadriVeicoli(menu->rilievo().Stato);
        const auto& sovrapposizioni = schermata->Contenitore->sovrapposizioni();
        // Sizes are asserted first because the loop indexes the overlays by r.Riga.
        ASSERT_EQ(sovrapposizioni.size(), riquadri.size());
        const QImage& lucido = schermata->Contenitore->lucido().immagine();
        for (const RiquadroVeicolo& r : riquadri) {
            const SovrapposizioneVeicolo* o = sovrapposizioni[r.Riga];
            EXPECT_EQ(o->tag(), static_cast<int>(r.Riga));
            EXPECT_EQ(o->pixel(), QRect(r.Sinistra, r.Alto, r.Larghezza, r.Altezza));
            EXPECT_EQ(o->geometry(), schermata->Contenitore->AlloSchermo(o->pixel()));
            EXPECT_EQ(o->toolTip(), QString::fromStdString(r.Numero));
            // A row without a number keeps its overlay, so that overlay and row indexes still
            // match, but the overlay is hidden and the outline is white instead of red.
            EXPECT_EQ(o->isHidden(), !r.Numerato);
            EXPECT_EQ(o->cursor().shape(), Qt::PointingHandCursor);
            const QRgb atteso = r.Numerato ? qRgb(255, 0, 0) : qRgb(255, 255, 255);
            for (QPoint angolo : {QPoint(r.Sinistra, r.Alto), QPoint(r.Destra, r.Basso)})
                if (lucido.rect().contains(angolo))
                    EXPECT_EQ(lucido.pixel(angolo) | 0xff000000u, atteso) << r.Numero;
        }
    }

    TElaborazione* schermata;
    std::filesystem::path file;
};

TEST_F(Elaborazione, IlLanciatoreCaricaLoSfondoEMostraLaSchermata)
{
    ASSERT_NE(schermata, nullptr);
    menu->ElaboraFotogrammi_IMG->click();
    EXPECT_EQ(dialoghi.schermateModali, std::vector<QDialog*>{schermata});
    EXPECT_TRUE(dialoghi.mostrati.empty());
    EXPECT_EQ(schermata->windowTitle(), "Elaborazione dei fotogrammi");
    // The launch alone loads the background; the data are not initialised yet at this point.
    EXPECT_EQ(schermata->media(), Strada());
    // Before "Inizializza i dati", the frame the steps start from, as they read it (rectified).
    EXPECT_EQ(MatriceDaImmagine(schermata->Contenitore->fotogramma()), FotogrammaN(1));
    EXPECT_TRUE(schermata->Contenitore->sovrapposizioni().empty());
    EXPECT_EQ(schermata->Soglia_SUP_TXT->text(), "180");
    EXPECT_EQ(schermata->Soglia_Errore_TXT->text(), "5");
    EXPECT_TRUE(schermata->Criteri[eLunghezza]->isChecked());
    EXPECT_FALSE(schermata->ePosizione->isChecked());
    EXPECT_EQ(schermata->ePosizione->text(), "ePosizione");
    EXPECT_EQ(schermata->testo_TXT->toolTip(), "F12 avanti - F11 indietro - F10 emergenza - F9 elimina tutto tranne");
}

TEST_F(Elaborazione, F12NumeraIVeicoliEDisegnaUnRiquadroCiascuno)
{
    Apri();
    EXPECT_EQ(schermata->NumeroAttualeTXT->text(), "1");
    EXPECT_EQ(schermata->barra->maximum(), Fotogrammi);
    Tasto(Qt::Key_F12);

    EXPECT_TRUE(dialoghi.mostrati.empty());
    EXPECT_EQ(schermata->NumeroAttualeTXT->text(), "2");
    EXPECT_EQ(schermata->barra->value(), 2);
    EXPECT_EQ(Numeri(menu->rilievo().Stato), (std::vector<double>{1, 2}));
    EXPECT_EQ(schermata->NumeroVeicoliAttuali_TXT->text(), "2");
    const QStringList elenco = schermata->testo_TXT->toPlainText().split('\n');
    // Two vehicles give three lines, because the first line of the listing is not a vehicle; row i
    // is therefore at line i + 1.
    ASSERT_EQ(elenco.size(), 3);
    EXPECT_TRUE(elenco[1].startsWith("1\t"));
    EXPECT_TRUE(elenco[2].startsWith("2\t"));
    EXPECT_EQ(MatriceDaImmagine(schermata->Contenitore->fotogramma()), FotogrammaN(2));
    VerificaRiquadri();

    // The boxes sit on the painted vehicles.
    const auto riquadri = RiquadriVeicoli(menu->rilievo().Stato);
    // The box may be larger than the vehicle but must contain it. In frame 2 that means columns 9
    // to 23 and rows 6 to 12 for the first, columns 46 to 54 and rows 28 to 34 for the second.
    for (size_t i = 0; i < 2; ++i) {
        const Mezzo& v = Mezzi[i];
        const int x = v.x1 + v.passo;
        EXPECT_LE(riquadri[i].Sinistra, x);
        EXPECT_GE(riquadri[i].Destra, x + v.larghezza - 1);
        EXPECT_LE(riquadri[i].Alto, v.riga);
        EXPECT_GE(riquadri[i].Basso, v.riga + v.altezza - 1);
    }
}

TEST_F(Elaborazione, F12AllUltimoFotogrammaNonCambiaNulla)
{
    Apri();
    // Four presses lead from frame 1 to frame 5, the last.
    for (int n = 2; n <= Fotogrammi; ++n)
        Tasto(Qt::Key_F12);
    ASSERT_TRUE(dialoghi.mostrati.empty());
    EXPECT_EQ(schermata->NumeroAttualeTXT->text(), QString::number(Fotogrammi));
    const Istantanea prima = Fotografa();
    // Pressed twice, so that a refused step which changed something only on repetition would show
    // too.
    for (int volta = 0; volta < 2; ++volta)
        Tasto(Qt::Key_F12);
    EXPECT_EQ(dialoghi.testi(), std::vector<QString>(2, "Fotogrammi finiti"));
    EXPECT_TRUE(Fotografa() == prima);
}

TEST_F(Elaborazione, F11PoiF12RitornaAgliStessiNumeri)
{
    Apri();
    for (int n = 2; n <= 4; ++n)
        Tasto(Qt::Key_F12);
    // Kept to compare with the state reached after one step back and one forward.
    const Istantanea a4 = Fotografa();
    Tasto(Qt::Key_F11);
    EXPECT_EQ(schermata->NumeroAttualeTXT->text(), "3");
    EXPECT_EQ(schermata->barra->value(), 3);
    EXPECT_EQ(MatriceDaImmagine(schermata->Contenitore->fotogramma()), FotogrammaN(3));
    EXPECT_EQ(Numeri(menu->rilievo().Stato), (std::vector<double>{2, 1}));  // rebuilt in reverse
    VerificaRiquadri();
    Tasto(Qt::Key_F12);
    EXPECT_TRUE(dialoghi.mostrati.empty());
    EXPECT_EQ(schermata->NumeroAttualeTXT->text(), "4");
    EXPECT_EQ(Numeri(menu->rilievo().Stato), (std::vector<double>{1, 2}));
    // Frame 3 is committed again, its rows in the restored order.
    const auto& lista = menu->rilievo().Stato.ListaVeicoli;
    // The order of the rows may differ after the second commit, so the lists are compared as sets
    // of rows; this overload also fails when the lengths differ.
    EXPECT_TRUE(std::is_permutation(lista.begin(), lista.end(), a4.lista.begin(), a4.lista.end()));
    EXPECT_EQ(schermata->testo_TXT->toPlainText(), a4.elenco);

    // Back to frame 1, which shows no vehicles, and no further.
    for (int volta = 0; volta < 3; ++volta)
        schermata->Indietro_IMG->click();
    EXPECT_EQ(schermata->NumeroAttualeTXT->text(), "1");
    EXPECT_TRUE(schermata->Contenitore->sovrapposizioni().empty());
    EXPECT_EQ(schermata->NumeroVeicoliAttuali_TXT->text(), "0");
    const Istantanea a1 = Fotografa();
    Tasto(Qt::Key_F11);
    EXPECT_EQ(dialoghi.testi(), std::vector<QString>{"Fotogrammi finiti"});
    EXPECT_TRUE(Fotografa() == a1);
}

TEST_F(Elaborazione, NumeriUgualiBloccanoF12ConIlMessaggioEsatto)
{
    Apri();
    Tasto(Qt::Key_F12);
    menu->rilievo().Stato.VeicoliMisure[1][M::Num] = 1;  // as a correction could leave it
    // Redraws from the edited state before the snapshot, so that the snapshot describes one
    // consistent situation of data and screen.
    schermata->AggiornaVeicoli();
    const Istantanea prima = Fotografa();
    Tasto(Qt::Key_F12);
    EXPECT_EQ(dialoghi.testi(), std::vector<QString>{"ATTENZIONE !!!!! Veicoli con  numerazione UGUALE"});
    EXPECT_TRUE(Fotografa() == prima);
}

TEST_F(Elaborazione, UnPassoFallitoNominaLaCausaENonCambiaNulla)
{
    Apri();
    Tasto(Qt::Key_F12);
    const Istantanea prima = Fotografa();
    // The last character is the letter O, not a zero, so the text looks like 180 but is not an
    // integer.
    Scrivi(schermata->Soglia_SUP_TXT, "18O");
    Tasto(Qt::Key_F12);
    EXPECT_EQ(dialoghi.testi(), std::vector<QString>{"Soglia (PARAMETRI): \"18O\" non è un numero intero valido"});
    // Put back before the comparison as well as for the next step: the threshold is part of the
    // snapshot and "18O" would make it differ.
    Scrivi(schermata->Soglia_SUP_TXT, "180");
    // The step from frame 2 needs frame 3, so it now fails while reading the file, after the
    // parameters have been accepted.
    std::filesystem::remove(FileFotogramma(menu->rilievo().Generali, 3));
    Tasto(Qt::Key_F12);
    ASSERT_EQ(dialoghi.mostrati.size(), 2u);
    EXPECT_EQ(dialoghi.mostrati[1].tipo, DialoghiCopione::Mostrato::Errore);
    EXPECT_TRUE(dialoghi.mostrati[1].testo.contains("cam (3).png")) << dialoghi.mostrati[1].testo.toStdString();
    EXPECT_TRUE(Fotografa() == prima);

    // Repeated once the frame is back, the step commits frame 2 once.
    SalvaPng(FileFotogramma(menu->rilievo().Generali, 3), FotogrammaN(3));
    Tasto(Qt::Key_F12);
    // Two rows, one per vehicle of frame 2. Had either failed attempt already committed them, the
    // list would be longer.
    EXPECT_EQ(menu->rilievo().Stato.ListaVeicoli.size(), 2u);
}

TEST_F(Elaborazione, IParametriScrittiGuidanoIlPasso)
{
    Apri();
    // The vehicles are 15 and 9 pixels wide, so a minimum of 14 keeps the first and drops the
    // second; one number remains below.
    Scrivi(schermata->LargMin_TXT, "14");  // only the wider vehicle's runs remain
    schermata->Criteri[eArea]->click();
    Tasto(Qt::Key_F12);
    const Rilievo& r = menu->rilievo();
    EXPECT_EQ(r.Impostazioni.LargMin, "14");
    EXPECT_TRUE(r.Impostazioni.Criteri[eArea]);
    EXPECT_EQ(Numeri(r.Stato), (std::vector<double>{1}));
    schermata->ePosizione->click();
    EXPECT_TRUE(r.Impostazioni.ePosizione);
}

TEST_F(Elaborazione, IlRaggruppamentoSceltoVaNelRilievoENeTornaAllApertura)
{
    Apri();
    EXPECT_EQ(schermata->Raggruppamento_LAB->text(), "Raggruppamento");
    EXPECT_EQ(schermata->DistanzaUnione_LAB->text(), "Distanza di unione");
    ASSERT_EQ(schermata->Raggruppamento_CMB->count(), 2);
    EXPECT_EQ(schermata->Raggruppamento_CMB->currentText(), "catena");
    EXPECT_EQ(schermata->DistanzaUnione_TXT->text(), "2");
    EXPECT_FALSE(schermata->DistanzaUnione_TXT->isEnabled());

    schermata->Raggruppamento_CMB->setCurrentIndex(1);
    EXPECT_EQ(schermata->Raggruppamento_CMB->currentText(), "contatto");
    ASSERT_TRUE(schermata->DistanzaUnione_TXT->isEnabled());
    Scrivi(schermata->DistanzaUnione_TXT, "3");
    Tasto(Qt::Key_F12);
    EXPECT_TRUE(dialoghi.mostrati.empty());
    EXPECT_EQ(Numeri(menu->rilievo().Stato), (std::vector<double>{1, 2}));
    // Storing writes the chosen settings into the survey text; saving the file afterwards writes
    // out that text.
    schermata->MemorizzaVeicoli_IMG->click();
    const TestoRilievo& testo = menu->rilievo().Testo;
    EXPECT_EQ(ValoreAggiuntivo(testo, EtichettaRaggruppamento), ValoreContatto);
    EXPECT_EQ(ValoreAggiuntivo(testo, EtichettaDistanzaUnione), "3");
    dialoghi.fileDaSalvare.push_back(file);
    menu->SalvaRilievo_IMG->click();

    // Back to the chain, the distance is kept but not editable.
    schermata->Raggruppamento_CMB->setCurrentIndex(0);
    EXPECT_EQ(menu->rilievo().Impostazioni.Gruppi, Raggruppamento::Catena);
    EXPECT_FALSE(schermata->DistanzaUnione_TXT->isEnabled());
    EXPECT_EQ(menu->rilievo().Impostazioni.DistanzaUnione, "3");

    // Opened by a program that starts with the chain, the screen shows the stored choice.
    DialoghiCopione altri;
    const std::unique_ptr<TMenuGEN> riaperto = CreaSchermate(altri);
    auto* elaborazione = riaperto->findChild<TElaborazione*>();
    altri.fileDaAprire.push_back(file);
    riaperto->ApriRilievo_IMG->click();
    EXPECT_EQ(altri.testi().back(), QStringLiteral("Inizializzazione dati riuscita\nDati caricati"));
    EXPECT_EQ(elaborazione->Raggruppamento_CMB->currentText(), "contatto");
    EXPECT_EQ(elaborazione->DistanzaUnione_TXT->text(), "3");
    EXPECT_TRUE(elaborazione->DistanzaUnione_TXT->isEnabled());
    EXPECT_EQ(riaperto->rilievo().Impostazioni.Gruppi, Raggruppamento::Contatto);
}

TEST_F(Elaborazione, IlTracciamentoSceltoGuidaIlPassoEVaNelRilievo)
{
    Apri();
    EXPECT_EQ(schermata->Tracciamento_LAB->text(), "Tracciamento");
    ASSERT_EQ(schermata->Tracciamento_CMB->count(), 2);
    EXPECT_EQ(schermata->Tracciamento_CMB->currentText(), "criteri");
    // The road plane is the predictive method's: off for a survey stored without it.
    EXPECT_FALSE(schermata->InseguimentoATerra_CHK->isEnabled());
    EXPECT_FALSE(schermata->InseguimentoATerra_CHK->isChecked());

    // Selecting the entry updates the settings at once, with no step in between, and enables the
    // road plane option.
    schermata->Tracciamento_CMB->setCurrentIndex(1);
    EXPECT_EQ(menu->rilievo().Impostazioni.Tracciamento, std::string(ValorePredittivo));
    ASSERT_TRUE(schermata->InseguimentoATerra_CHK->isEnabled());
    schermata->InseguimentoATerra_CHK->click();
    EXPECT_TRUE(menu->rilievo().Impostazioni.InseguimentoATerra);
    // The background was built without the spread: the first step says what it does instead.
    Tasto(Qt::Key_F12);
    ASSERT_EQ(dialoghi.mostrati.size(), 1u);
    EXPECT_TRUE(dialoghi.mostrati[0].testo.contains("soglia fissa 30")) << dialoghi.mostrati[0].testo.toStdString();
    // The message is a notice, not a refusal: the step is still carried out and leads to frame 2.
    // The following step does not repeat it.
    EXPECT_EQ(menu->rilievo().Impostazioni.NumeroAttuale, "2");
    dialoghi.mostrati.clear();
    Tasto(Qt::Key_F12);
    EXPECT_TRUE(dialoghi.mostrati.empty());
    schermata->MemorizzaVeicoli_IMG->click();
    EXPECT_EQ(ValoreAggiuntivo(menu->rilievo().Testo, EtichettaTracciamento), ValorePredittivo);
    EXPECT_EQ(ValoreAggiuntivo(menu->rilievo().Testo, EtichettaInseguimentoATerra), "1");
    dialoghi.fileDaSalvare.push_back(file);
    menu->SalvaRilievo_IMG->click();

    DialoghiCopione altri;
    const std::unique_ptr<TMenuGEN> riaperto = CreaSchermate(altri);
    altri.fileDaAprire.push_back(file);
    riaperto->ApriRilievo_IMG->click();
    EXPECT_EQ(riaperto->findChild<TElaborazione*>()->Tracciamento_CMB->currentText(), "predittivo");
    EXPECT_TRUE(riaperto->findChild<TElaborazione*>()->InseguimentoATerra_CHK->isChecked());
}

// The predictive method reads neither the threshold nor the grouping; chosen by the operator
// over a background built without the spread, the screen says what to build again.
TEST_F(Elaborazione, IlPredittivoSpegneCioCheNonLeggeEDiceCosaRicostruire)
{
    Apri();
    // With the chain the distance field would be off already, and its being off under the
    // predictive method would prove nothing.
    schermata->Raggruppamento_CMB->setCurrentIndex(1);
    // Reads the widgets at each call, in the order threshold, grouping, distance, minimum width.
    // The last stays on throughout and shows that the screen is not disabled as a whole.
    const auto accesi = [&] {
        return std::vector<bool>{schermata->Soglia_SUP_TXT->isEnabled(), schermata->Raggruppamento_CMB->isEnabled(),
                                 schermata->DistanzaUnione_TXT->isEnabled(), schermata->LargMin_TXT->isEnabled()};
    };
    EXPECT_EQ(accesi(), (std::vector<bool>{true, true, true, true}));
    schermata->Tracciamento_CMB->setCurrentIndex(1);
    // In Qt setCurrentIndex emits no activated signal, which is kept for choices made by the user,
    // so the signal is sent by hand. The rebuild notice depends on it.
    emit schermata->Tracciamento_CMB->activated(1);
    EXPECT_EQ(accesi(), (std::vector<bool>{false, false, false, true}));
    ASSERT_EQ(dialoghi.testi().size(), 1u);
    EXPECT_TRUE(dialoghi.testi()[0].contains("costruire di nuovo lo sfondo")) << dialoghi.testi()[0].toStdString();
    schermata->Tracciamento_CMB->setCurrentIndex(0);
    emit schermata->Tracciamento_CMB->activated(0);
    EXPECT_EQ(accesi(), (std::vector<bool>{true, true, true, true}));
    EXPECT_EQ(dialoghi.testi().size(), 1u);  // the criteria need nothing more
}

TEST_F(Elaborazione, UnaDistanzaNonValidaFermaIlPassoSoloPerContatto)
{
    Apri();
    Tasto(Qt::Key_F12);
    schermata->Raggruppamento_CMB->setCurrentIndex(1);
    // One value above the range, one below it, one with a decimal comma and one empty. The first
    // two are integers refused for their value, the others are refused as text.
    const struct {
        const char* distanza;
        const char* messaggio;
    } casi[] = {
        {"101", "La distanza di unione deve essere fra 0 e 100 pixel, non 101"},
        {"-1", "La distanza di unione deve essere fra 0 e 100 pixel, non -1"},
        {"1,5", "\"1,5\" non è un numero intero valido"},
        {"", "\"\" non è un numero intero valido"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.distanza);
        dialoghi.mostrati.clear();
        Scrivi(schermata->DistanzaUnione_TXT, Q(c.distanza));
        // The setting keeps the text as typed, even when invalid; it is checked when the step
        // reads it.
        ASSERT_EQ(menu->rilievo().Impostazioni.DistanzaUnione, c.distanza);
        // Taken after typing, because the distance is itself part of the snapshot.
        const Istantanea prima = Fotografa();
        Tasto(Qt::Key_F12);
        ASSERT_EQ(dialoghi.mostrati.size(), 1u);
        EXPECT_EQ(dialoghi.mostrati[0].tipo, DialoghiCopione::Mostrato::Errore);
        EXPECT_EQ(dialoghi.mostrati[0].testo, Q(c.messaggio));
        EXPECT_TRUE(Fotografa() == prima);
        EXPECT_EQ(schermata->NumeroAttualeTXT->text(), "2");
    }

    // The chain does not read the distance; 0 joins only touching pixels.
    dialoghi.mostrati.clear();
    // The field still holds the empty text of the last case, so this step passes only if the chain
    // ignores it.
    schermata->Raggruppamento_CMB->setCurrentIndex(0);
    Tasto(Qt::Key_F12);
    EXPECT_TRUE(dialoghi.mostrati.empty());
    EXPECT_EQ(schermata->NumeroAttualeTXT->text(), "3");
    schermata->Raggruppamento_CMB->setCurrentIndex(1);
    // 0 is the lower end of the accepted range, and the step must go through.
    Scrivi(schermata->DistanzaUnione_TXT, "0");
    Tasto(Qt::Key_F12);
    EXPECT_TRUE(dialoghi.mostrati.empty());
    EXPECT_EQ(schermata->NumeroAttualeTXT->text(), "4");
    EXPECT_EQ(Numeri(menu->rilievo().Stato), (std::vector<double>{1, 2}));
}

TEST_F(Elaborazione, MemorizzaDueVolteLasciaUnaCopiaDelleSezioni)
{
    Apri();
    Tasto(Qt::Key_F12);
    Tasto(Qt::Key_F12);
    for (int volta = 1; volta <= 2; ++volta) {
        schermata->MemorizzaVeicoli_IMG->click();
        // The count is cumulative, one beep per store, so it equals the number of the round.
        EXPECT_EQ(dialoghi.beep, volta);
    }
    EXPECT_EQ(dialoghi.testi(), std::vector<QString>(2, "Dati memorizzati"));
    EXPECT_GE(dialoghi.eventi, 2);  // the wait label painted
    EXPECT_TRUE(schermata->attesa_TXT->isHidden());
    EXPECT_FALSE(menu->FileProgettoTXT->isHidden());
    const TestoRilievo& testo = menu->rilievo().Testo;
    for (const char* h : {"*****LISTA VEICOLI*****", "*****VEICOLI MISURE*****", "*****VEICOLI TROVATI*****",
                          "*****VEICOLI PRECEDENTI*****"})
        EXPECT_EQ(Conta(testo, h), 1u) << h;
    const auto parametri = std::find(testo.begin(), testo.end(), "*****PARAMETRI*****");
    ASSERT_LT(parametri + 4, testo.end());
    // Two steps from frame 1 lead to frame 3, and both of these stored lines hold it.
    EXPECT_EQ(*(parametri + 2), "3");
    EXPECT_EQ(*(parametri + 4), "3");
    // The main menu's memo shows the stored text.
    EXPECT_EQ(menu->FileProgettoTXT->toPlainText().split('\n').size(), static_cast<qsizetype>(testo.size()));
}

TEST_F(Elaborazione, AprireUnRilievoRicostruisceVeicoliERiquadri)
{
    Apri();
    Tasto(Qt::Key_F12);
    Tasto(Qt::Key_F12);
    // A deletion marks the row with -1 and leaves it in place, so the indexes of the following
    // rows do not shift.
    menu->rilievo().Stato.VeicoliMisure[0][M::Num] = -1;  // deleted by a correction
    schermata->MemorizzaVeicoli_IMG->click();
    dialoghi.fileDaSalvare.push_back(file);
    menu->SalvaRilievo_IMG->click();

    DialoghiCopione altri;
    const std::unique_ptr<TMenuGEN> riaperto = CreaSchermate(altri);
    auto* elaborazione = riaperto->findChild<TElaborazione*>();
    altri.fileDaAprire.push_back(file);
    riaperto->ApriRilievo_IMG->click();
    EXPECT_EQ(altri.testi().back(), QStringLiteral("Inizializzazione dati riuscita\nDati caricati"));
    EXPECT_EQ(elaborazione->NumeroAttualeTXT->text(), "3");
    // The stored survey resumes where it was left: the initial frame is now the one reached, not
    // 1.
    EXPECT_EQ(elaborazione->FotogrammaIniziale_TXT->text(), "3");
    EXPECT_EQ(MatriceDaImmagine(elaborazione->Contenitore->fotogramma()), FotogrammaN(3));
    EXPECT_EQ(elaborazione->media(), Strada());
    const auto& sovrapposizioni = elaborazione->Contenitore->sovrapposizioni();
    // The deleted row still gets an overlay, hidden, so overlay 1 continues to stand for row 1.
    // The count and the listing leave it out.
    ASSERT_EQ(sovrapposizioni.size(), 2u);
    EXPECT_TRUE(sovrapposizioni[0]->isHidden());
    EXPECT_FALSE(sovrapposizioni[1]->isHidden());
    EXPECT_EQ(sovrapposizioni[1]->toolTip(), "2");
    EXPECT_EQ(elaborazione->NumeroVeicoliAttuali_TXT->text(), "1");
    EXPECT_EQ(elaborazione->testo_TXT->toPlainText().split('\n').size(), 2);
    const QImage& lucido = elaborazione->Contenitore->lucido().immagine();
    const auto riquadri = RiquadriVeicoli(riaperto->rilievo().Stato);
    EXPECT_EQ(lucido.pixel(riquadri[1].Sinistra, riquadri[1].Alto) | 0xff000000u, qRgb(255, 0, 0));
    EXPECT_EQ(lucido.pixel(riquadri[0].Sinistra, riquadri[0].Alto) | 0xff000000u, qRgb(255, 255, 255));
}

TEST_F(Elaborazione, LAnteprimaDellaSogliaNonCambiaLElaborazione)
{
    Apri();
    Tasto(Qt::Key_F12);
    Tasto(Qt::Key_F12);
    auto* anteprima = menu->findChild<TRegolazioneSoglia*>();
    ASSERT_NE(anteprima, nullptr);
    const Istantanea prima = Fotografa();

    schermata->RegolaSoglia_IMG->click();
    EXPECT_EQ(dialoghi.schermateModali.back(), anteprima);
    EXPECT_EQ(anteprima->windowTitle(), "Regola la soglia da applicare al fotogramma");
    EXPECT_EQ(anteprima->NumeroAttualeTXT->text(), "3");
    EXPECT_EQ(anteprima->Soglia_SUP_TXT->text(), "180");
    EXPECT_EQ(MatriceDaImmagine(anteprima->Contenitore->fotogramma()), FotogrammaN(3));
    // The mask of the frame on show comes with the opening, and follows the value typed.
    ASSERT_TRUE(anteprima->Contenitore->mascheraVisibile());
    // A point inside the first vehicle in frame 3: column 4 + 2 * 5 + 3 = 17 and row 6 + 3 = 9,
    // where the vehicle covers columns 14 to 28 and rows 6 to 12.
    const QPoint veicolo3(Mezzi[0].x1 + 2 * Mezzi[0].passo + 3, Mezzi[0].riga + 3);
    EXPECT_EQ(anteprima->Contenitore->maschera().pixel(veicolo3), qRgb(0, 0, 255));
    Scrivi(anteprima->Soglia_SUP_TXT, "0");
    QTest::keyClick(anteprima->Soglia_SUP_TXT, Qt::Key_Return);
    // Alpha 0 means the mask leaves the frame visible at that point, so Return has applied the new
    // threshold at once.
    EXPECT_EQ(qAlpha(anteprima->Contenitore->maschera().pixel(veicolo3)), 0);
    anteprima->Soglia_SUP_TXT->clear();
    QTest::keyClicks(anteprima->Soglia_SUP_TXT, "180");
    // No Return is sent this time; the mask has to follow by itself once typing stops, so the test
    // waits with the event loop running.
    QTest::qWait(800);  // a pause in typing
    EXPECT_EQ(anteprima->Contenitore->maschera().pixel(veicolo3), qRgb(0, 0, 255));
    EXPECT_EQ(anteprima->NumeroAttualeTXT->text(), "3");

    anteprima->Avanti_IMG->click();
    EXPECT_EQ(anteprima->NumeroAttualeTXT->text(), "4");
    EXPECT_EQ(MatriceDaImmagine(anteprima->Contenitore->fotogramma()), FotogrammaN(4));
    ASSERT_TRUE(anteprima->Contenitore->mascheraVisibile());
    // Held by reference, so the check made after the threshold changes reads the mask on show by
    // then.
    const QImage& maschera = anteprima->Contenitore->maschera();
    // Blue on the vehicle and along the edge band, the frame elsewhere.
    const Mezzo& v = Mezzi[0];
    // In frame 4 the same point of the vehicle is at column 4 + 3 * 5 + 3 = 22. The next two
    // points are column 2, within the edge band, and column 32 of row 20, bare road between the
    // two vehicles.
    EXPECT_EQ(maschera.pixel(v.x1 + 3 * v.passo + 3, v.riga + 3), qRgb(0, 0, 255));
    EXPECT_EQ(maschera.pixel(2, H / 2), qRgb(0, 0, 255));
    EXPECT_EQ(qAlpha(maschera.pixel(W / 2, H / 2 - 4)), 0);

    Scrivi(anteprima->Soglia_SUP_TXT, "0");  // nothing is below 0: only the band is left
    // Stepping back and forward returns to frame 4 with the mask computed again from the value
    // just typed, without Return.
    anteprima->Indietro_IMG->click();
    anteprima->Avanti_IMG->click();
    EXPECT_EQ(anteprima->NumeroAttualeTXT->text(), "4");
    EXPECT_EQ(qAlpha(maschera.pixel(v.x1 + 3 * v.passo + 3, v.riga + 3)), 0);
    // From frame 4 only the first of the three clicks can move; the other two must leave the
    // number at 5 and give no message.
    for (int passo = 0; passo < 3; ++passo)
        anteprima->Avanti_IMG->click();  // stops at the last frame, silently
    EXPECT_EQ(anteprima->NumeroAttualeTXT->text(), QString::number(Fotogrammi));
    EXPECT_TRUE(dialoghi.mostrati.empty());

    anteprima->hide();
    EXPECT_TRUE(Fotografa() == prima);
    // The preview was left at 0, so this shows that its threshold field is separate from the one
    // used by the steps.
    EXPECT_EQ(schermata->Soglia_SUP_TXT->text(), "180");
}

TEST_F(Elaborazione, LAnteprimaPrimaDelFotogrammaInizialeParteDaEsso)
{
    Apri();
    // Typed after the data were initialised and before any step, so the processing is still at
    // frame 1 while its starting frame is 3. The preview must follow the latter.
    Scrivi(schermata->FotogrammaIniziale_TXT, "3");
    schermata->RegolaSoglia_IMG->click();
    auto* anteprima = menu->findChild<TRegolazioneSoglia*>();
    EXPECT_EQ(anteprima->NumeroAttualeTXT->text(), "3");
    // Nothing on the processing screen yet: the preview shows the frame it starts from.
    EXPECT_EQ(MatriceDaImmagine(anteprima->Contenitore->fotogramma()), FotogrammaN(3));
    anteprima->Avanti_IMG->click();
    EXPECT_EQ(anteprima->NumeroAttualeTXT->text(), "4");
}

TEST_F(Elaborazione, IlPassoPrecedenteMostraIlFotogrammaLasciatoConIRiquadri)
{
    Apri();
    auto* precedente = menu->findChild<TFotoPrecedente*>();
    ASSERT_NE(precedente, nullptr);
    EXPECT_TRUE(precedente->Contenitore->fotogramma().isNull());  // nothing before the first step
    Tasto(Qt::Key_F12);
    // The line belongs to neither the frame nor the boxes, so it can appear in the other window
    // only if the picture was taken from the screen as it stood, not drawn again from the data.
    schermata->Contenitore->lucido().Linea(0, 0, 5, 5);  // a correction drawn on frame 2
    // Must be taken before the next F12, which replaces the picture on the screen.
    const QImage visto = schermata->Contenitore->Composizione();
    Tasto(Qt::Key_F12);
    schermata->MostraPrecedente_IMG->click();
    EXPECT_TRUE(precedente->isVisible());
    EXPECT_FALSE(precedente->isModal());
    EXPECT_EQ(precedente->windowTitle(), "Veicoli nel fotogramma precedente");
    EXPECT_EQ(precedente->Contenitore->Composizione(), visto);

    Tasto(Qt::Key_F11);  // a backward step leaves it alone
    EXPECT_EQ(precedente->Contenitore->Composizione(), visto);
}

TEST_F(Elaborazione, LaSequenzaSfogliaIFotogrammiPerConto)
{
    Apri();
    Tasto(Qt::Key_F12);
    const Istantanea prima = Fotografa();
    auto* sequenza = menu->findChild<TVediFotogrammi*>();
    ASSERT_NE(sequenza, nullptr);
    schermata->VisionaFotogrammi_IMG->click();
    EXPECT_TRUE(sequenza->isVisible());
    EXPECT_FALSE(sequenza->isModal());
    EXPECT_EQ(sequenza->NumeroAttualeTXT->text(), "2");
    EXPECT_EQ(MatriceDaImmagine(sequenza->Contenitore->fotogramma()), FotogrammaN(2));
    sequenza->Indietro_IMG->click();
    // The second click is made at frame 1 and must do nothing, with no message, as the empty list
    // at the end confirms.
    sequenza->Indietro_IMG->click();  // frame 1 is the first
    EXPECT_EQ(sequenza->NumeroAttualeTXT->text(), "1");
    EXPECT_EQ(MatriceDaImmagine(sequenza->Contenitore->fotogramma()), FotogrammaN(1));

    sequenza->Stringi->click();  // takes effect at the next step
    // The window is resized before the step, so the picture has to be fitted to the new viewport
    // and not to the one it opened with.
    sequenza->resize(400, 300);
    sequenza->Avanti_IMG->click();
    EXPECT_EQ(sequenza->NumeroAttualeTXT->text(), "2");
    EXPECT_EQ(sequenza->Contenitore->dimensione(), sequenza->Contenitore->viewport()->size());
    EXPECT_TRUE(dialoghi.mostrati.empty());
    EXPECT_TRUE(Fotografa() == prima);
}

TEST_F(Elaborazione, MostraOperazioniMostraLaMascheraInBlu)
{
    Apri();
    schermata->MostraOperazioni->click();
    Tasto(Qt::Key_F12);
    ASSERT_TRUE(schermata->Contenitore->mascheraVisibile());
    const Mezzo& v = Mezzi[1];
    // In frame 2 the second vehicle covers columns 46 to 54 and rows 28 to 34; the point read is
    // column 50, row 31.
    EXPECT_EQ(schermata->Contenitore->maschera().pixel(v.x1 + v.passo + 4, v.riga + 3), qRgb(0, 0, 255));
    Tasto(Qt::Key_F11);
    EXPECT_TRUE(schermata->Contenitore->mascheraVisibile());  // left as it was
    // Clearing the option takes effect at the following forward step, which hides the mask.
    schermata->MostraOperazioni->click();
    Tasto(Qt::Key_F12);
    EXPECT_FALSE(schermata->Contenitore->mascheraVisibile());
}

TEST_F(Elaborazione, IPassaggiAlleCorrezioniRiceventoIlRiquadroELaRiga)
{
    Apri();
    Tasto(Qt::Key_F12);
    std::vector<RiquadroDuePunti> riquadri;
    std::vector<std::pair<int, QString>> operazioni;
    int emergenze = 0, eliminazioni = 0, risultati = 0;
    // Replaces the hand-offs set at start-up with recorders, so no dialog opens and the arguments
    // can be read. The lambdas capture local variables by reference and are valid only during this
    // test.
    schermata->nuovoVeicolo = [&](const RiquadroDuePunti& r) { riquadri.push_back(r); };
    schermata->operazioniVeicolo = [&](int riga, const QString& numero) { operazioni.emplace_back(riga, numero); };
    schermata->emergenza = [&] { ++emergenze; };
    schermata->eliminaTuttiTranne = [&] { ++eliminazioni; };
    schermata->mostraRisultati = [&] { ++risultati; };

    // Two clicks on the frame, away from the vehicles, in frame pixels.
    emit schermata->Contenitore->clic(QPoint(30, 20), Qt::LeftButton);
    EXPECT_EQ(schermata->x1_TXT->text(), "30");
    EXPECT_EQ(schermata->y1_TXT->text(), "20");
    EXPECT_TRUE(riquadri.empty());
    emit schermata->Contenitore->clic(QPoint(20, 25), Qt::LeftButton);
    EXPECT_EQ(schermata->x2_TXT->text(), "20");
    EXPECT_EQ(schermata->y2_TXT->text(), "25");
    ASSERT_EQ(riquadri.size(), 1u);
    // The corners (30, 20) and (20, 25) are given right to left. The centre is (30 + 20) / 2 = 25
    // and (20 + 25) / 2 = 22.5. The sides are 10 and 5 pixels, which the survey's factor of 50
    // turns into 500 and 250.
    EXPECT_EQ(riquadri[0].X, 25);
    EXPECT_EQ(riquadri[0].Y, 22);  // 22.5 to even
    EXPECT_DOUBLE_EQ(riquadri[0].Lunghezza, 500);
    EXPECT_DOUBLE_EQ(riquadri[0].Altezza, 250);
    schermata->SvuotaAngoli();  // what the new-vehicle dialog does on closing
    EXPECT_TRUE(schermata->x1_TXT->text().isEmpty());

    schermata->Contenitore->sovrapposizioni()[1]->click();
    // The row is counted from 0 while the number is the one shown to the operator, hence 1 and "2"
    // for the same vehicle.
    EXPECT_EQ(operazioni, (std::vector<std::pair<int, QString>>{{1, "2"}}));
    Tasto(Qt::Key_F10);
    Tasto(Qt::Key_F9);
    schermata->MostraRisultati_IMG->click();
    EXPECT_EQ((std::array{emergenze, eliminazioni, risultati}), (std::array{1, 1, 1}));
    EXPECT_TRUE(dialoghi.mostrati.empty());

    // A dialog that deleted row 0 asks for the display again.
    menu->rilievo().Stato.VeicoliMisure[0][M::Num] = -1;
    schermata->AggiornaVeicoli();
    VerificaRiquadri();
    EXPECT_EQ(schermata->NumeroVeicoliAttuali_TXT->text(), "1");
}

TEST_F(Elaborazione, ClicETastiApronoIDialoghiDelleCorrezioniEIRisultati)
{
    // The hand-offs as the program wires them at start-up.
    Apri();
    Tasto(Qt::Key_F12);
    auto* operazioni = menu->findChild<TOperazioniVeicoli*>();
    auto* eliminaTutti = menu->findChild<TEliminaTuttiTranne*>();
    auto* emergenza = menu->findChild<TOperazioniEmergenza*>();
    ASSERT_TRUE(operazioni && eliminaTutti && emergenza);

    schermata->Contenitore->sovrapposizioni()[1]->click();
    ASSERT_EQ(dialoghi.dialoghiModali.back(), operazioni);
    EXPECT_EQ(operazioni->NumeroVeicolo_TXT->text(), "2");
    // A new number renumbers the box on screen and in the listing.
    operazioni->NuovoNumero_TXT->setText("7");
    // Calls the handler directly, after the new number has been written in its field.
    operazioni->Modifica_IMGClick();
    EXPECT_EQ(Numeri(menu->rilievo().Stato), (std::vector<double>{1, 7}));
    EXPECT_TRUE(schermata->testo_TXT->toPlainText().split('\n').at(2).startsWith("7\t"));

    Tasto(Qt::Key_F10);
    // The recorded windows accumulate through the test, so back() picks the one opened last.
    EXPECT_EQ(dialoghi.dialoghiModali.back(), emergenza);
    Tasto(Qt::Key_F9);
    EXPECT_EQ(dialoghi.dialoghiModali.back(), eliminaTutti);
    schermata->MostraRisultati_IMG->click();
    // The results open as a full screen and are therefore recorded in the list of screens, not in
    // that of dialogs.
    EXPECT_EQ(dialoghi.schermateModali.back(), menu->findChild<TRisultati*>());
}

TEST_F(Elaborazione, LaBandieraTraduceGliOttoComandi)
{
    const std::vector<std::pair<BottoneImmagine*, const char*>> comandi = {
        {schermata->Indietro_IMG, "Previous"},          {schermata->RegolaSoglia_IMG, "Threshold"},
        {schermata->ImpostaDati_IMG, "Initialise data"},     {schermata->MemorizzaVeicoli_IMG, "Save vehicles"},
        {schermata->MostraRisultati_IMG, "View results"}, {schermata->MostraPrecedente_IMG, "Previous step"},
        {schermata->VisionaFotogrammi_IMG, "View frames"}, {schermata->Avanti_IMG, "Next"},
    };
    // Checks one caption in Italian before the switch, so the English ones below are known to come
    // from it.
    EXPECT_EQ(schermata->ImpostaDati_IMG->didascalia(), "Inizializza i dati");
    menu->Image1Click();
    for (const auto& [bottone, inglese] : comandi)
        EXPECT_EQ(bottone->didascalia(), inglese);
}
