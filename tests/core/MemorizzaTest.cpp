/*
 * Checks the functions that write settings, areas, fixed points and vehicle results into a survey,
 * which is held as a list of text lines. The usual pattern is to start from Nuovo(), call one or
 * more stores and compare the whole text with an expected copy, so a stray change on another line
 * also fails. The order the stores must keep is PARAMETRI, PARAMETRI AGGIUNTIVI, fixed points,
 * then the vehicle sections, without duplicates when a store is repeated. Where a store rejects
 * its input, the text must be left as it was.
 */
#include "base/Errore.h"
#include "survey/LetturaRilievo.h"
#include "survey/Memorizza.h"
#include "survey/SezioniRilievo.h"
#include "survey/TestoNuovoRilievo.h"
#include "tracking/StatoElaborazione.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// The text has 63 lines, with PARAMETRI starting at index 41 and filling the last 22. The literal
// indexes in the tests count from this layout and move with it.
TestoRilievo Nuovo()
{
    DatiGenerali d;
    d.Luogo = "Ponte";
    d.NomeFotogrammi = "cam";
    return TestoNuovoRilievo(d);
}

size_t Conta(const TestoRilievo& t, const std::string& riga)
{
    return static_cast<size_t>(std::count(t.begin(), t.end(), riga));
}

// A missing line gives t.size(), so a lost header fails the index comparison instead of raising an
// error here.
size_t Indice(const TestoRilievo& t, const std::string& riga)
{
    return static_cast<size_t>(std::find(t.begin(), t.end(), riga) - t.begin());
}

const PuntiFissi kDuePunti = {{"10", "20"}, {"30", "40"}, {"1000", "2000"}, {"3000", "4000"}};
// One header, four labels and a line per value: 13 lines for two points, with the lists in the
// order of kDuePunti.
const TestoRilievo kSezioneDuePunti = {"*****PUNTI FISSI*****", "X [pixel]", "10", "20", "Y [pixel]", "30", "40",
                                       "X [mm]", "1000", "2000", "Y [mm]", "3000", "4000"};

// The cells not set here are 0. 1250.5 and -0.123456 exercise the number format: they are stored
// as 1250,5 and -0,1235.
StatoElaborazione StatoConVeicoli()
{
    StatoElaborazione s;
    RigaLista l{};
    l[ColListaVeicoli::Numero] = 3;
    l[ColListaVeicoli::Xr] = 1250.5;
    l[ColListaVeicoli::Tempo] = 0.12;
    s.ListaVeicoli = {l};
    RigaMisure m{};
    m[ColVeicoliMisure::Num] = 3;
    m[ColVeicoliMisure::Yr] = -0.123456;
    s.VeicoliMisure = {m};
    s.VeicoliTrovati = {{10, 20, 30, 40, 255, 0, 255, 0, 255, 0}};
    return s;
}

}  // namespace

TEST(Memorizza, InPostoAllOffsetDellaSezione)
{
    const PuntiArea area = {{"100", "300", "300", "100", "999"}, {"50", "50", "200", "200"}};
    const struct { std::function<void(TestoRilievo&)> memorizza; std::vector<std::pair<size_t, std::string>> righe; } casi[] = {
        {[](TestoRilievo& t) { MemorizzaNomeBase(t, "camTagliato"); }, {{12, "camTagliato"}}},
        {[](TestoRilievo& t) { MemorizzaISOpixel(t, "12,5"); }, {{16, "12,5"}}},
        {[](TestoRilievo& t) { MemorizzaRaddrizzati(t, "7"); }, {{14, "si"}, {16, "7"}}},
        // Only lines 1 to 4 of each list.
        {[&](TestoRilievo& t) { MemorizzaAreaRitaglio(t, area); },
         {{19, "100"}, {20, "300"}, {21, "300"}, {22, "100"}, {24, "50"}, {25, "50"}, {26, "200"}, {27, "200"}}},
        {[&](TestoRilievo& t) { MemorizzaAreaScansione(t, area); },
         {{30, "100"}, {31, "300"}, {32, "300"}, {33, "100"}, {35, "50"}, {36, "50"}, {37, "200"}, {38, "200"}}},
        {[](TestoRilievo& t) { MemorizzaSfondo(t); }, {{40, "si"}}},
    };
    for (size_t k = 0; k < std::size(casi); ++k) {
        TestoRilievo atteso = Nuovo();
        for (const auto& [indice, valore] : casi[k].righe)
            atteso[indice] = valore;
        TestoRilievo testo = Nuovo();
        casi[k].memorizza(testo);
        EXPECT_EQ(testo, atteso) << "caso " << k;

        // Without its section a store writes nothing.
        TestoRilievo senza = {"*****PUNTI FISSI*****", "altro"};
        casi[k].memorizza(senza);
        EXPECT_EQ(senza, (TestoRilievo{"*****PUNTI FISSI*****", "altro"})) << "caso " << k;
    }
}

TEST(Memorizza, OffsetOltreLaFineNonScritto)
{
    // This section is cut short: both lines that MemorizzaRaddrizzati sets fall past the end, and
    // the text must not grow to reach them.
    TestoRilievo testo = {"x", "*****DATI GENERALI*****", "elaboratore", "Anna"};
    MemorizzaRaddrizzati(testo, "7");
    EXPECT_EQ(testo, (TestoRilievo{"x", "*****DATI GENERALI*****", "elaboratore", "Anna"}));

    // Here the end falls inside the area's lines. The values that have a line are written and the
    // rest dropped, with no error.
    TestoRilievo ritaglio = {"*****AREA RITAGLIO*****", "X [pixel]", "0", "0"};
    MemorizzaAreaRitaglio(ritaglio, {{"1", "2", "3", "4"}, {"5", "6", "7", "8"}});
    EXPECT_EQ(ritaglio, (TestoRilievo{"*****AREA RITAGLIO*****", "X [pixel]", "1", "2"}));
}

TEST(Memorizza, SfondoAOgniIntestazione)
{
    // The third header is the last line, so it has no line after it to set and none is added.
    TestoRilievo testo = {"*****FOTOGRAMMA SFONDO*****", "no", "x", "*****FOTOGRAMMA SFONDO*****", "no",
                          "*****FOTOGRAMMA SFONDO*****"};
    MemorizzaSfondo(testo);
    EXPECT_EQ(testo, (TestoRilievo{"*****FOTOGRAMMA SFONDO*****", "si", "x", "*****FOTOGRAMMA SFONDO*****", "si",
                                   "*****FOTOGRAMMA SFONDO*****"}));
}

TEST(Memorizza, AreaSenzaQuattroVerticiRifiutata)
{
    // The y list has three values. The exception has to come before the first write, or the
    // comparison at the end would find x values already stored.
    TestoRilievo testo = Nuovo();
    try {
        MemorizzaAreaScansione(testo, {{"1", "2", "3", "4"}, {"1", "2", "3"}});
        ADD_FAILURE();
    } catch (const Errore& e) {
        EXPECT_STREQ(e.what(), "Servono quattro vertici per memorizzare l'area di scansione");
    }
    EXPECT_EQ(testo, Nuovo());
}

TEST(Memorizza, PuntiFissiDueVolteLascianoLUltimaSezioneInFondo)
{
    TestoRilievo testo = Nuovo();
    // This section takes 17 lines, the next one 13: if the old lines were overwritten instead of
    // removed, leftovers would remain at the end.
    MemorizzaPuntiFissi(testo, {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}, {"10", "11", "12"}});
    MemorizzaPuntiFissi(testo, kDuePunti);

    TestoRilievo atteso = Nuovo();
    atteso.insert(atteso.end(), kSezioneDuePunti.begin(), kSezioneDuePunti.end());
    EXPECT_EQ(testo, atteso);

    // A section without points is five lines.
    MemorizzaPuntiFissi(testo, {});
    atteso = Nuovo();
    atteso.insert(atteso.end(), {"*****PUNTI FISSI*****", "X [pixel]", "Y [pixel]", "X [mm]", "Y [mm]"});
    EXPECT_EQ(testo, atteso);
}

TEST(Memorizza, PuntiFissiPrimaDeiVeicoliSopravvivonoAlMemorizzaVeicoli)
{
    TestoRilievo testo = Nuovo();
    // Fixed points stored after the vehicles still go in front of them, pushing LISTA VEICOLI from
    // 72 to 72 + 13 = 85. The place matters because storing vehicles rewrites the tail of the
    // text.
    MemorizzaVeicoli(testo, {}, StatoConVeicoli());
    MemorizzaPuntiFissi(testo, kDuePunti);
    // The 63 lines of a new survey, then the 9 of PARAMETRI AGGIUNTIVI the vehicle store adds.
    EXPECT_EQ(Indice(testo, "*****PUNTI FISSI*****"), 72u);  // just before the vehicles
    EXPECT_EQ(Indice(testo, "*****LISTA VEICOLI*****"), 72u + kSezioneDuePunti.size());

    MemorizzaVeicoli(testo, {}, StatoConVeicoli());
    MemorizzaPuntiFissi(testo, kDuePunti);
    MemorizzaVeicoli(testo, {}, StatoConVeicoli());
    EXPECT_EQ(Conta(testo, "*****PUNTI FISSI*****"), 1u);
    EXPECT_TRUE(std::equal(kSezioneDuePunti.begin(), kSezioneDuePunti.end(), testo.begin() + 72));
}

TEST(Memorizza, PuntiFissiDopoIVeicoliDiUnFileVecchioNonSiPerdono)
{
    TestoRilievo testo = Nuovo();
    MemorizzaVeicoli(testo, {}, StatoConVeicoli());
    // Puts the points after the vehicle sections by hand, an order MemorizzaPuntiFissi does not
    // produce. The next vehicle store must move them in front, giving the same text as if they had
    // been there from the start.
    testo.insert(testo.end(), kSezioneDuePunti.begin(), kSezioneDuePunti.end());
    MemorizzaVeicoli(testo, {}, StatoConVeicoli());

    TestoRilievo atteso = Nuovo();
    atteso.insert(atteso.end(), kSezioneDuePunti.begin(), kSezioneDuePunti.end());
    MemorizzaVeicoli(atteso, {}, StatoConVeicoli());
    EXPECT_EQ(testo, atteso);
}

TEST(Memorizza, PuntiFissiDiLunghezzeDiverseRifiutati)
{
    TestoRilievo testo = Nuovo();
    MemorizzaPuntiFissi(testo, kDuePunti);
    const TestoRilievo prima = testo;
    try {
        // The third list is one short. The lengths must be checked before the old section is
        // removed, so that the points stored earlier survive; the message gives the four lengths
        // in the order of the lists.
        MemorizzaPuntiFissi(testo, {{"1", "2"}, {"3", "4"}, {"5"}, {"6", "7"}});
        ADD_FAILURE();
    } catch (const Errore& e) {
        EXPECT_STREQ(e.what(), "I punti fissi non sono completi: le liste X [pixel], Y [pixel], X [mm] e Y [mm] "
                               "hanno 2, 2, 1 e 2 righe");
    }
    EXPECT_EQ(testo, prima);
}

TEST(Memorizza, VeicoliDueVolteLascianoUnaCopiaEParametriInPosto)
{
    ImpostazioniElaborazione imp;
    imp.NumeroAttuale = "57";
    imp.FotogrammaIniziale = "12";
    imp.Soglia = "150";
    imp.AltezMin = "6";
    imp.LargMin = "7";
    imp.SogliaErrore = "8,5";
    imp.Criteri = {false, true, false, false, true, false, false, true};

    TestoRilievo testo = Nuovo();
    StatoElaborazione molti = StatoConVeicoli();
    // The first store writes five vehicle rows and the second one, so a row left over from the
    // first would show in the comparison.
    molti.ListaVeicoli.resize(5);
    MemorizzaVeicoli(testo, imp, molti);
    MemorizzaVeicoli(testo, imp, StatoConVeicoli());

    TestoRilievo atteso = Nuovo();
    // Indexes are in the whole text: with PARAMETRI at 41, 43 is the second line after its header.
    // The eight flags of Criteri fill 55 to 62 in order, as 0 or 1.
    const std::vector<std::pair<size_t, std::string>> parametri = {
        {43, "57"}, {45, "57"},  // the start frame becomes the frame reached
        {47, "150"}, {49, "6"}, {51, "7"}, {53, "8,5"},
        {55, "0"}, {56, "1"}, {57, "0"}, {58, "0"}, {59, "1"}, {60, "0"}, {61, "0"}, {62, "1"},
    };
    for (const auto& [i, v] : parametri)
        atteso[i] = v;
    // Rows are tab-separated, with a decimal comma and -0.123456 rounded to four decimals. A
    // section with no rows, such as VEICOLI PRECEDENTI, still gets its header.
    atteso.insert(atteso.end(), {
        "*****PARAMETRI AGGIUNTIVI*****", "ePosizione", "0", "Sfondo", "media", "Raggruppamento", "catena", "Distanza di unione", "2",
        "*****LISTA VEICOLI*****",
        "3\t1250,5\t0\t0\t0\t0\t0\t0\t0,12\t0\t0\t0\t0\t0\t0\t0\t0",
        "*****VEICOLI MISURE*****",
        "0\t-0,1235\t0\t0\t3\t0\t0\t0\t0\t0\t0\t0",
        "*****VEICOLI TROVATI*****",
        "10\t20\t30\t40\t255\t0\t255\t0\t255\t0",
        "*****VEICOLI PRECEDENTI*****",
    });
    EXPECT_EQ(testo, atteso);
}

TEST(Memorizza, ParametriAggiuntiviSubitoDopoParametri)
{
    ImpostazioniElaborazione posizione;
    posizione.ePosizione = true;
    const TestoRilievo sezione = {"*****PARAMETRI AGGIUNTIVI*****", "ePosizione", "1", "Sfondo", "media", "Raggruppamento", "catena", "Distanza di unione", "2"};
    // Takes the text by value, so primaDelleAggiunte stays unchanged and the cases below can start
    // from it again. Index 63 is 41 + 22, the first line after PARAMETRI.
    const auto conSezione = [&](TestoRilievo testo, size_t dove, const TestoRilievo& s) {
        testo.insert(testo.begin() + static_cast<std::ptrdiff_t>(dove), s.begin(), s.end());
        return testo;
    };

    // Missing: inserted right after the 22 lines of PARAMETRI, before the sections after it.
    TestoRilievo testo = Nuovo();
    MemorizzaPuntiFissi(testo, kDuePunti);
    const TestoRilievo primaDelleAggiunte = testo;
    MemorizzaParametriAggiuntivi(testo, posizione);
    EXPECT_EQ(testo, conSezione(primaDelleAggiunte, 63, sezione));

    // Present: the value changes in place; a label the store does not know keeps its pair.
    testo = conSezione(primaDelleAggiunte, 63,
                       {"*****PARAMETRI AGGIUNTIVI*****", "eFutura", "7", "ePosizione", "1", "altra", ""});
    // The default settings give ePosizione 0, media, catena and 2. The three pairs missing from
    // the section are added at its end, after the unknown ones.
    MemorizzaParametriAggiuntivi(testo, {});
    EXPECT_EQ(testo, conSezione(primaDelleAggiunte, 63,
                                {"*****PARAMETRI AGGIUNTIVI*****", "eFutura", "7", "ePosizione", "0", "altra", "",
                                 "Sfondo", "media", "Raggruppamento", "catena", "Distanza di unione", "2"}));

    // The other settings: each value changes in place, a pair missing is appended.
    ImpostazioniElaborazione altre;
    altre.Sfondo = MetodoSfondo::Mediana;
    altre.Gruppi = Raggruppamento::Contatto;
    altre.DistanzaUnione = "4";
    testo = conSezione(primaDelleAggiunte, 63,
                       {"*****PARAMETRI AGGIUNTIVI*****", "Raggruppamento", "catena", "ePosizione", "1", "Sfondo", "media"});
    // The section lists its pairs in another order, which is kept: values are found by label, not
    // by position.
    MemorizzaParametriAggiuntivi(testo, altre);
    EXPECT_EQ(testo, conSezione(primaDelleAggiunte, 63,
                                {"*****PARAMETRI AGGIUNTIVI*****", "Raggruppamento", "contatto", "ePosizione", "0",
                                 "Sfondo", "mediana", "Distanza di unione", "4"}));

    // Without the label the pair is appended; a label without its value gets one.
    testo = conSezione(primaDelleAggiunte, 63, {"*****PARAMETRI AGGIUNTIVI*****", "eFutura", "7"});
    MemorizzaParametriAggiuntivi(testo, posizione);
    EXPECT_EQ(testo, conSezione(primaDelleAggiunte, 63,
                                {"*****PARAMETRI AGGIUNTIVI*****", "eFutura", "7", "ePosizione", "1", "Sfondo", "media", "Raggruppamento", "catena", "Distanza di unione", "2"}));
    testo = conSezione(primaDelleAggiunte, 63, {"*****PARAMETRI AGGIUNTIVI*****", "ePosizione"});
    MemorizzaParametriAggiuntivi(testo, posizione);
    EXPECT_EQ(testo, conSezione(primaDelleAggiunte, 63, sezione));

    // Elsewhere (a hand-edited file): moved right after PARAMETRI.
    testo = primaDelleAggiunte;
    testo.insert(testo.end(), {"*****PARAMETRI AGGIUNTIVI*****", "ePosizione", "0"});
    MemorizzaParametriAggiuntivi(testo, posizione);
    EXPECT_EQ(testo, conSezione(primaDelleAggiunte, 63, sezione));

    // Neither PARAMETRI nor the section: nothing is written.
    TestoRilievo senza = {"*****PUNTI FISSI*****", "altro"};
    MemorizzaParametriAggiuntivi(senza, posizione);
    EXPECT_EQ(senza, (TestoRilievo{"*****PUNTI FISSI*****", "altro"}));
}

TEST(Memorizza, ParametriAggiuntiviSopravvivonoAllaCoda)
{
    ImpostazioniElaborazione posizione;
    posizione.ePosizione = true;
    // A section the tail replacement would remove, in a survey without PARAMETRI: it is kept
    // before the vehicle sections.
    TestoRilievo testo = {"*****DATI GENERALI*****", "*****LISTA VEICOLI*****", "1\t2",
                          "*****PARAMETRI AGGIUNTIVI*****", "eFutura", "3", "ePosizione", "0"};
    MemorizzaVeicoli(testo, posizione, {});
    EXPECT_EQ(testo, (TestoRilievo{"*****DATI GENERALI*****", "*****PARAMETRI AGGIUNTIVI*****", "eFutura", "3",
                                   "ePosizione", "1", "Sfondo", "media", "Raggruppamento", "catena", "Distanza di unione", "2", "*****LISTA VEICOLI*****", "*****VEICOLI MISURE*****",
                                   "*****VEICOLI TROVATI*****", "*****VEICOLI PRECEDENTI*****"}));

    // Storing twice leaves one section, right after PARAMETRI, and PARAMETRI in place.
    testo = Nuovo();
    MemorizzaVeicoli(testo, posizione, StatoConVeicoli());
    MemorizzaVeicoli(testo, posizione, StatoConVeicoli());
    EXPECT_EQ(Conta(testo, "*****PARAMETRI AGGIUNTIVI*****"), 1u);
    EXPECT_EQ(Indice(testo, "*****PARAMETRI AGGIUNTIVI*****"), 63u);
    // 63 is the header, 64 the label ePosizione and 65 its value.
    EXPECT_EQ(testo[65], "1");
    EXPECT_EQ(Indice(testo, "*****PARAMETRI*****"), 41u);
}

TEST(Memorizza, SezioniDopoIVeicoliSopravvivonoAllaCoda)
{
    // Found by fuzzing the open: a survey whose vehicle sections stand right after DATI
    // GENERALI opens, and storing its vehicles cut every section after them away, leaving a
    // survey that no longer opened.
    ImpostazioniConteggio conteggio;
    conteggio.Sezioni = {{"S1", "1", "2", "3", "4"}};
    TestoRilievo ordinato = Nuovo();
    MemorizzaVeicoli(ordinato, {}, StatoConVeicoli());
    MemorizzaPuntiFissi(ordinato, kDuePunti);
    MemorizzaSezioniConteggio(ordinato, conteggio);

    TestoRilievo testo = ordinato;
    const auto coda = testo.begin() + static_cast<std::ptrdiff_t>(Indice(testo, "*****LISTA VEICOLI*****"));
    // Moves the lines from LISTA VEICOLI to the end to just after DATI GENERALI; what stood
    // between follows them in the same order. The next two checks make sure that the shuffled
    // survey has the intended shape and opens before the store is tried on it.
    std::rotate(testo.begin() + OffDatiGenerali::Righe, coda, testo.end());
    ASSERT_EQ(Indice(testo, "*****LISTA VEICOLI*****"), size_t(OffDatiGenerali::Righe));
    ASSERT_NO_THROW(VerificaRilievoIntero(testo, LeggiRilievo(testo)));

    MemorizzaVeicoli(testo, {}, StatoConVeicoli());
    // The ordered copy goes through the same store, so the shuffled survey must come back to the
    // usual order to match it.
    MemorizzaVeicoli(ordinato, {}, StatoConVeicoli());
    EXPECT_EQ(testo, ordinato);
    EXPECT_NO_THROW(VerificaRilievoIntero(testo, LeggiRilievo(testo)));
}

TEST(Memorizza, ValoreCheIniziaConAsteriscoNonSpezzaParametri)
{
    // Found by fuzzing the open: a minimum height typed as "*5" is stored as typed, and the
    // settings section was then placed at that line, inside PARAMETRI.
    ImpostazioniElaborazione impostazioni;
    impostazioni.AltezMin = "*5";
    TestoRilievo testo = Nuovo();
    MemorizzaVeicoli(testo, impostazioni, StatoConVeicoli());
    EXPECT_EQ(testo[41 + 8], "*5");
    EXPECT_EQ(Indice(testo, "*****PARAMETRI AGGIUNTIVI*****"), 63u);
    EXPECT_NO_THROW(VerificaRilievoIntero(testo, LeggiRilievo(testo)));
}
