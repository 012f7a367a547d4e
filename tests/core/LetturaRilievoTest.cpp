/*
 * Exercises the survey text from writing to reading and back. Completo() builds a text with the
 * Memorizza functions out of the fixed values of kRitaglio, kScansione, kPunti, Impostazioni() and
 * Stato(); LeggiRilievo parses it and ControllaCompleto compares the result with those same
 * values. Further tests feed short handmade texts to pin down defaults, cut sections, repeated
 * sections and the exact refusal messages. ApplicaLettura is tested on a Rilievo that already
 * holds data, because what a text leaves out matters there as much as what it holds.
 * VerificaRilievoIntero comes last in that path: it takes both the text and its reading and
 * refuses damage that the reading alone lets through.
 */
#include "base/Errore.h"
#include "rilievo/ApriRilievo.h"
#include "survey/CartellaTemporanea.h"
#include "survey/FileRilievo.h"
#include "survey/LetturaRilievo.h"
#include "survey/Memorizza.h"
#include "survey/TestoNuovoRilievo.h"
#include "tracking/StatoElaborazione.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>
#include <iterator>
#include <map>

namespace {

// Coordinates are kept as text, so the comparisons are on strings. The four corners here differ
// from those of kScansione in each value (100 against 110, 300 against 290), so a reader that
// mixed up the two areas would fail.
const PuntiArea kRitaglio = {{"100", "300", "300", "100"}, {"50", "50", "200", "200"}};
const PuntiArea kScansione = {{"110", "290", "290", "110"}, {"60", "60", "190", "190"}};
// Three points in four parallel lists: Xp, Yp, Xr, Yr. "1000,5" and "-500" check that a decimal
// comma and a sign come back as they were written.
const PuntiFissi kPunti = {{"10", "20", "30"}, {"15", "25", "35"}, {"0", "1000,5", "2000"}, {"0", "0", "-500"}};

// Settings for the round trip. ePosizione, Sfondo, Gruppi and DistanzaUnione are set away from
// what a survey without their labels gives (false, Media, Catena, "2"), so a value lost on the way
// cannot pass for a default.
ImpostazioniElaborazione Impostazioni()
{
    ImpostazioniElaborazione imp;
    imp.NumeroAttuale = "57";
    imp.FotogrammaIniziale = "57";  // the store writes the frame reached as the start frame
    imp.Soglia = "150";
    imp.SogliaErrore = "8,5";
    imp.Criteri = {false, true, false, false, true, false, false, true};
    imp.ePosizione = true;
    imp.Sfondo = MetodoSfondo::Mediana;
    imp.Gruppi = Raggruppamento::Contatto;
    imp.DistanzaUnione = "3";
    return imp;
}

// Vehicle tables for the round trip. UltimoNumero is not set here, since the reader works it out
// from the rows.
StatoElaborazione Stato()
{
    StatoElaborazione s;
    // The largest number stands in the middle, so taking the first or the last row for the maximum
    // would give 3 or 5 instead of 7.
    for (double numero : {3.0, 7.0, 5.0}) {
        RigaLista l{};
        l[ColListaVeicoli::Numero] = numero;
        l[ColListaVeicoli::Xr] = 1250.5;
        l[ColListaVeicoli::Tempo] = 2.28;
        l[ColListaVeicoli::AltPx] = 17;
        s.ListaVeicoli.push_back(l);
    }
    RigaMisure m{};
    // This 9 is above the 7 of ListaVeicoli, which makes the expected UltimoNumero depend on both
    // tables: max(3, 7, 5, 9, -1) = 9.
    m[ColVeicoliMisure::Num] = 9;
    m[ColVeicoliMisure::Yr] = -0.1235;
    // Two rows, like VeicoliTrovati below: VerificaRilievoIntero wants the two tables to match row
    // by row, so a row added to one needs a row in the other.
    s.VeicoliMisure = {m, m};
    s.VeicoliMisure[1][ColVeicoliMisure::Num] = -1;
    s.VeicoliTrovati = {{10, 20, 30, 40, 255, 0, 255, 0, 255, 0}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};
    RigaPrecedente p{};
    p[ColVeicoliPrecedenti::Numero] = 7;
    s.VeicoliPrecedenti = {p};
    return s;
}

// A survey as the steps leave it, stored in the order of the workflow.
TestoRilievo Completo()
{
    DatiGenerali d;
    d.Elaboratore = "Anna";
    d.Luogo = "Ponte di Città";
    d.Data = "oggi";
    d.NumeroFotogrammi = "120";
    d.Intervallo = "0,04";
    d.NomeFotogrammi = "cam";
    // Other tests change this text by fixed index: 12 is the value of the base name, 28 the AREA
    // SCANSIONE header, 41 the PARAMETRI header. A line added or removed ahead of them moves those
    // targets and the line numbers in the expected messages.
    TestoRilievo t = TestoNuovoRilievo(d);
    MemorizzaAreaRitaglio(t, kRitaglio);
    // Replaces the "cam" given above, so the reading must return "camTagliato" as NomeFotogrammi.
    MemorizzaNomeBase(t, "camTagliato");
    // Stores two things at once: the reading then gives Raddrizzati as true and "12,5" as
    // ISOpixel.
    MemorizzaRaddrizzati(t, "12,5");
    MemorizzaAreaScansione(t, kScansione);
    MemorizzaSfondo(t);
    MemorizzaPuntiFissi(t, kPunti);
    MemorizzaVeicoli(t, Impostazioni(), Stato());
    return t;
}

void ControllaUguali(const PuntiArea& a, const PuntiArea& b)
{
    EXPECT_EQ(a.Xp, b.Xp);
    EXPECT_EQ(a.Yp, b.Yp);
}

// Compares the settings that Impostazioni() covers. Tracciamento, FotogrammiSfondo,
// InseguimentoATerra and GraficiConAssi are not compared here; each has a test of its own further
// down.
void ControllaUguali(const ImpostazioniElaborazione& a, const ImpostazioniElaborazione& b)
{
    EXPECT_EQ(std::tie(a.NumeroAttuale, a.FotogrammaIniziale, a.Soglia, a.AltezMin, a.LargMin, a.SogliaErrore),
              std::tie(b.NumeroAttuale, b.FotogrammaIniziale, b.Soglia, b.AltezMin, b.LargMin, b.SogliaErrore));
    EXPECT_EQ(a.Criteri, b.Criteri);
    EXPECT_EQ(a.ePosizione, b.ePosizione);
    EXPECT_EQ(a.Sfondo, b.Sfondo);
    EXPECT_EQ(a.Gruppi, b.Gruppi);
    EXPECT_EQ(a.DistanzaUnione, b.DistanzaUnione);
}

// What the complete survey holds, as read.
void ControllaCompleto(const LetturaRilievo& l)
{
    // Stops here if a section is absent, because the lines below dereference these optionals. A
    // failed ASSERT returns from this function only; the calling test goes on.
    ASSERT_TRUE(l.Generali && l.AreaRitaglio && l.Punti && l.AreaScansione && l.FotogrammaSfondo &&
                l.Impostazioni && l.VeicoliMisure && l.VeicoliTrovati && l.VeicoliPrecedenti && l.UltimoNumero);
    const auto& g = *l.Generali;
    EXPECT_EQ(std::tie(g.Elaboratore, g.Luogo, g.Data, g.NumeroFotogrammi, g.Intervallo, g.NomeFotogrammi, g.ISOpixel),
              std::make_tuple("Anna", "Ponte di Città", "oggi", "120", "0,04", "camTagliato", "12,5"));
    // Compared as an optional, without dereferencing: an unset Raddrizzati differs from true and
    // fails cleanly, which is why it is not in the ASSERT above.
    EXPECT_EQ(l.Raddrizzati, true);
    ControllaUguali(*l.AreaRitaglio, kRitaglio);
    ControllaUguali(*l.AreaScansione, kScansione);
    EXPECT_EQ(l.Punti->Xp, kPunti.Xp);
    EXPECT_EQ(l.Punti->Yp, kPunti.Yp);
    EXPECT_EQ(l.Punti->Xr, kPunti.Xr);
    EXPECT_EQ(l.Punti->Yr, kPunti.Yr);
    EXPECT_EQ(*l.FotogrammaSfondo, "si");
    ControllaUguali(*l.Impostazioni, Impostazioni());
    const StatoElaborazione s = Stato();
    // Set because the text holds PARAMETRI, which tells ApplicaLettura to replace the vehicle list
    // and not add to it.
    EXPECT_TRUE(l.AzzeraListaVeicoli);
    EXPECT_EQ(l.ListaVeicoli, s.ListaVeicoli);
    EXPECT_EQ(*l.VeicoliMisure, s.VeicoliMisure);
    EXPECT_EQ(*l.VeicoliTrovati, s.VeicoliTrovati);
    EXPECT_EQ(*l.VeicoliPrecedenti, s.VeicoliPrecedenti);
    EXPECT_EQ(*l.UltimoNumero, 9);  // the largest of ListaVeicoli and VeicoliMisure
}

// Gives the text of the Errore thrown by LeggiRilievo, or a fixed phrase when nothing is thrown,
// so a missing refusal shows up as a readable mismatch. Exceptions of other types are not caught
// and fail the test.
std::string Messaggio(const TestoRilievo& testo)
{
    try {
        LeggiRilievo(testo);
    } catch (const Errore& e) {
        return e.what();
    }
    return "(nessun errore)";
}

}  // namespace

TEST(LetturaRilievo, RileggeCioCheIPassiMemorizzano)
{
    ControllaCompleto(LeggiRilievo(Completo()));
}

// Saves, reads and saves again. The reading is checked in between, so two files that were equally
// wrong would not be enough to pass.
TEST(LetturaRilievo, SalvaLeggiSalvaDaGliStessiByte)
{
    CartellaTemporanea cartella;
    SalvaFileRilievo(Completo(), cartella / "a.vrn");
    const TestoRilievo letto = LeggiFileRilievo(cartella / "a.vrn");
    ControllaCompleto(LeggiRilievo(letto));
    SalvaFileRilievo(letto, cartella / "b.vrn");
    // Opened in binary mode so that line endings are compared as they are on disk, without
    // translation.
    const auto byte = [](const std::filesystem::path& f) {
        std::ifstream in(f, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(byte(cartella / "a.vrn"), byte(cartella / "b.vrn"));
}

// Cuts the complete text into sections, joins them in another order and expects the same reading,
// so the reader must find sections by header and not by position.
TEST(LetturaRilievo, SezioniRiordinateSiLeggonoUguali)
{
    std::map<std::string, TestoRilievo> sezioni;
    std::string corrente;
    for (const auto& riga : Completo()) {
        // A header opens a new group and is also its first line, so each group can be put back
        // whole.
        if (riga.starts_with("*****"))
            corrente = riga;
        sezioni[corrente].push_back(riga);
    }
    // Eleven is also the number of headers in the list below. A new section in Completo() stops
    // the test here until it is given a place in that list.
    ASSERT_EQ(sezioni.size(), 11u);
    // DATI GENERALI before FOTOGRAMMA SFONDO and PARAMETRI, PARAMETRI before LISTA VEICOLI;
    // PARAMETRI AGGIUNTIVI may stand anywhere, even before PARAMETRI.
    TestoRilievo riordinato = {"una riga che nessuna sezione legge"};
    // PARAMETRI has to precede LISTA VEICOLI because reading it empties the rows gathered so far;
    // the other way round the list would come back empty.
    for (const char* h : {"*****PUNTI FISSI*****", "*****PARAMETRI AGGIUNTIVI*****",
                          "*****VEICOLI PRECEDENTI*****", "*****DATI GENERALI*****",
                          "*****AREA SCANSIONE*****", "*****PARAMETRI*****", "*****VEICOLI MISURE*****",
                          "*****FOTOGRAMMA SFONDO*****", "*****LISTA VEICOLI*****", "*****AREA RITAGLIO*****",
                          "*****VEICOLI TROVATI*****"})
        riordinato.insert(riordinato.end(), sezioni[h].begin(), sezioni[h].end());
    ControllaCompleto(LeggiRilievo(riordinato));
}

// The section is read as pairs of label and value, up to the next header. In the case of the
// unknown labels, eFutura takes the first "ePosizione" as its value, and only the second is the
// label, with value "1". A scan line by line would take the first for the label and end up with
// false.
TEST(LetturaRilievo, ParametriAggiuntivi)
{
    const TestoRilievo parametri = {"*****PARAMETRI*****", "Fotogramma", "9"};
    const auto posizione = [&](const TestoRilievo& aggiunti) {
        TestoRilievo t = parametri;
        t.insert(t.end(), aggiunti.begin(), aggiunti.end());
        return LeggiRilievo(t).Impostazioni->ePosizione;
    };
    const struct { const char* caso; TestoRilievo righe; bool atteso; } casi[] = {
        {"no section: unticked", {}, false},
        {"ticked", {"*****PARAMETRI AGGIUNTIVI*****", "ePosizione", "1"}, true},
        {"unticked", {"*****PARAMETRI AGGIUNTIVI*****", "ePosizione", "0"}, false},
        {"only exactly 1", {"*****PARAMETRI AGGIUNTIVI*****", "ePosizione", " 1"}, false},
        {"unknown labels skipped with their values",
         {"*****PARAMETRI AGGIUNTIVI*****", "eFutura", "ePosizione", "ePosizione", "1", "altra", "0"}, true},
        {"section without the label", {"*****PARAMETRI AGGIUNTIVI*****", "eFutura", "1"}, false},
        {"the section ends at the next header",
         {"*****PARAMETRI AGGIUNTIVI*****", "eFutura", "*****FOTOGRAMMA SFONDO*****", "ePosizione", "1"}, false},
        {"a label without its value", {"*****PARAMETRI AGGIUNTIVI*****", "ePosizione"}, false},
    };
    for (const auto& c : casi)
        EXPECT_EQ(posizione(c.righe), c.atteso) << c.caso;

    // Without PARAMETRI the open still takes the flag; with neither section it stays.
    Rilievo rilievo;
    // Three openings in a row on the same Rilievo: the flag alone sets it to true, a text with
    // neither section leaves it true, and PARAMETRI without the flag brings it back to false, as
    // the settings are then replaced as a whole.
    ApplicaLettura(LeggiRilievo({"*****PARAMETRI AGGIUNTIVI*****", "ePosizione", "1"}), rilievo);
    EXPECT_TRUE(rilievo.Impostazioni.ePosizione);
    ApplicaLettura(LeggiRilievo({"*****DATI GENERALI*****"}), rilievo);
    EXPECT_TRUE(rilievo.Impostazioni.ePosizione);
    ApplicaLettura(LeggiRilievo(parametri), rilievo);
    EXPECT_FALSE(rilievo.Impostazioni.ePosizione);
}

// Sfondo and Raggruppamento accept exact words only: "Mediana" with a capital or "contatto " with
// a trailing space leaves the default, without an error. The distance is different: its text is
// kept whatever it says, so "due" comes through unchanged.
TEST(LetturaRilievo, SfondoERaggruppamento)
{
    const auto leggi = [](const TestoRilievo& aggiunti) {
        TestoRilievo t = {"*****PARAMETRI*****", "Fotogramma", "9", "*****PARAMETRI AGGIUNTIVI*****"};
        t.insert(t.end(), aggiunti.begin(), aggiunti.end());
        return *LeggiRilievo(t).Impostazioni;
    };
    const struct { const char* caso; TestoRilievo righe; MetodoSfondo sfondo; Raggruppamento gruppi; const char* distanza; } casi[] = {
        {"defaults without the labels", {}, MetodoSfondo::Media, Raggruppamento::Catena, "2"},
        {"all set", {"Sfondo", "mediana", "Raggruppamento", "contatto", "Distanza di unione", "4"},
         MetodoSfondo::Mediana, Raggruppamento::Contatto, "4"},
        {"the first values", {"Sfondo", "media", "Raggruppamento", "catena"}, MetodoSfondo::Media, Raggruppamento::Catena, "2"},
        {"only the exact words", {"Sfondo", "Mediana", "Raggruppamento", "contatto "},
         MetodoSfondo::Media, Raggruppamento::Catena, "2"},
        {"the distance as written, checked when used", {"Distanza di unione", "due"},
         MetodoSfondo::Media, Raggruppamento::Catena, "due"},
    };
    for (const auto& c : casi) {
        const ImpostazioniElaborazione imp = leggi(c.righe);
        EXPECT_EQ(imp.Sfondo, c.sfondo) << c.caso;
        EXPECT_EQ(imp.Gruppi, c.gruppi) << c.caso;
        EXPECT_EQ(imp.DistanzaUnione, c.distanza) << c.caso;
    }
    // Without PARAMETRI the open still takes them.
    Rilievo rilievo;
    ApplicaLettura(LeggiRilievo({"*****PARAMETRI AGGIUNTIVI*****", "Raggruppamento", "contatto"}), rilievo);
    EXPECT_EQ(rilievo.Impostazioni.Gruppi, Raggruppamento::Contatto);
}

// A section cut short is still read. In the first text the label "luogo" is the last line, so its
// value would be on the line after the end and comes back as an empty string; the same goes for
// the base name further on.
TEST(LetturaRilievo, RigheOltreLaFineSonoVuote)
{
    const LetturaRilievo l = LeggiRilievo({"*****DATI GENERALI*****", "elaboratore", "Anna", "luogo"});
    ASSERT_TRUE(l.Generali);
    EXPECT_EQ(l.Generali->Elaboratore, "Anna");
    EXPECT_EQ(l.Generali->Luogo, "");
    EXPECT_EQ(l.Generali->NomeFotogrammi, "");  // an empty base name is read, not refused
    EXPECT_FALSE(l.Raddrizzati);
    EXPECT_FALSE(l.AreaRitaglio);

    const LetturaRilievo p = LeggiRilievo({"*****PARAMETRI*****", "Fotogramma", "9"});
    ASSERT_TRUE(p.Impostazioni);
    EXPECT_EQ(p.Impostazioni->NumeroAttuale, "9");
    EXPECT_EQ(p.Impostazioni->Soglia, "");
    EXPECT_EQ(p.Impostazioni->Criteri, (std::array<bool, NumeroCriteri>{}));
}

TEST(LetturaRilievo, FlagSoloTestiEsatti)
{
    // Builds one DATI GENERALI section of 17 lines for each value, with the value at offset 14,
    // and reads them as a single text. With more than one value this shows what a repeated section
    // does to the flag.
    const auto raddrizzati = [](std::vector<std::string> valori) {
        TestoRilievo t;
        for (const auto& v : valori) {
            TestoRilievo sezione(17, "");
            sezione[0] = "*****DATI GENERALI*****";
            sezione[14] = v;
            t.insert(t.end(), sezione.begin(), sezione.end());
        }
        return LeggiRilievo(t).Raddrizzati;
    };
    EXPECT_EQ(raddrizzati({"si"}), true);
    EXPECT_EQ(raddrizzati({"no"}), false);
    // Neither "si" nor "no", so the flag stays unset, which is distinct from false.
    EXPECT_EQ(raddrizzati({"SI"}), std::nullopt);
    EXPECT_EQ(raddrizzati({"si", "SI"}), true);  // the second reading changes neither
    EXPECT_EQ(raddrizzati({"si", "no"}), false);

    TestoRilievo parametri = Completo();
    // The offsets below count from the PARAMETRI header. The ASSERT checks that it is still at 41,
    // so a change in layout is not mistaken for a wrong flag.
    const size_t h = 41;
    ASSERT_EQ(parametri[h], "*****PARAMETRI*****");
    // Three criteria on consecutive lines, of which only the exact text "1" ticks its box: a
    // leading space or the "si" used by other flags counts as unticked.
    parametri[h + 14] = " 1";
    parametri[h + 15] = "1";
    parametri[h + 16] = "si";
    const auto criteri = LeggiRilievo(parametri).Impostazioni->Criteri;
    EXPECT_FALSE(criteri[eLunghezza]);
    EXPECT_TRUE(criteri[eAltezza]);
    EXPECT_FALSE(criteri[eArea]);
}

// The values of the first list are counted up to the line that starts with "Y", and that count n
// serves for all four lists. In the second case "1" and the empty line give n = 2, and labels as
// short as "Y" or "Xmm" are enough. With labels only, n is 0 and the lists are empty, but Punti is
// still set.
TEST(LetturaRilievo, PuntiFissiContatiDalPrimoCarattere)
{
    const struct { TestoRilievo testo; PuntiFissi attesi; } casi[] = {
        {{"*****PUNTI FISSI*****", "X [pixel]", "Y [pixel]", "X [mm]", "Y [mm]"}, {}},
        {{"*****PUNTI FISSI*****", "X [pixel]", "1", "", "Y", "3", "4", "Xmm", "5", "6", "Y [mm]", "7", "8"},
         {{"1", ""}, {"3", "4"}, {"5", "6"}, {"7", "8"}}},  // an empty line counts as a value
        // No label line: n runs to the end of the text and the other lists read empty lines.
        {{"*****PUNTI FISSI*****", "X [pixel]", "10", "20"}, {{"10", "20"}, {"", ""}, {"", ""}, {"", ""}}},
    };
    for (const auto& c : casi) {
        const auto l = LeggiRilievo(c.testo);
        ASSERT_TRUE(l.Punti);
        EXPECT_EQ(l.Punti->Xp, c.attesi.Xp);
        EXPECT_EQ(l.Punti->Yp, c.attesi.Yp);
        EXPECT_EQ(l.Punti->Xr, c.attesi.Xr);
        EXPECT_EQ(l.Punti->Yr, c.attesi.Yr);
    }
}

TEST(LetturaRilievo, RigheDeiVeicoli)
{
    // The "4\t5" after "*nota" is in no table: once a line starting with "*" closes the rows,
    // nothing is read until a known header. In VEICOLI MISURE the vehicle number is the fifth
    // value, hence the four zeros in front.
    const LetturaRilievo l = LeggiRilievo({
        "*****VEICOLI TROVATI*****", "1\t2", "", "3", "",  // empty lines skipped, missing values 0
        "*nota", "4\t5",                                     // the rows end at a line starting with "*"
        "*****VEICOLI MISURE*****", "0\t0\t0\t0\t4,9", "0\t0\t0\t0\t-3",
    });
    EXPECT_EQ(*l.VeicoliTrovati, (std::vector<RigaTrovati>{{1, 2}, {3}}));
    ASSERT_EQ(l.VeicoliMisure->size(), 2u);
    EXPECT_EQ((*l.VeicoliMisure)[0][ColVeicoliMisure::Num], 4.9);
    // The larger of 4.9 and -3 gives 4, while the row itself keeps 4.9.
    EXPECT_EQ(l.UltimoNumero, 4);  // truncated toward zero
    EXPECT_FALSE(l.AzzeraListaVeicoli);
}

// Repeated sections follow different rules: LISTA VEICOLI adds its rows to those before, VEICOLI
// MISURE replaces them, and PARAMETRI clears the list read up to there.
TEST(LetturaRilievo, SezioniRipetuteEParametriCheAzzeranoLaLista)
{
    const auto riga = [](double n) { RigaLista r{}; r[ColListaVeicoli::Numero] = n; return r; };
    const std::string parametri = "*****PARAMETRI*****";
    // Without PARAMETRI both LISTA VEICOLI sections count; VEICOLI MISURE keeps the last.
    LetturaRilievo l = LeggiRilievo({"*****LISTA VEICOLI*****", "2", "*****VEICOLI MISURE*****", "0\t0\t0\t0\t1",
                                     "*****LISTA VEICOLI*****", "6", "*****VEICOLI MISURE*****", "0\t0\t0\t0\t4"});
    EXPECT_EQ(l.ListaVeicoli, (std::vector<RigaLista>{riga(2), riga(6)}));
    ASSERT_EQ(l.VeicoliMisure->size(), 1u);
    EXPECT_EQ((*l.VeicoliMisure)[0][ColVeicoliMisure::Num], 4);
    // The maximum over both tables: 2 and 6 from the lists, 1 and 4 from the measures.
    EXPECT_EQ(l.UltimoNumero, 6);

    // PARAMETRI empties the list and zeroes UltimoNumero, but the running maximum stays.
    l = LeggiRilievo({"*****LISTA VEICOLI*****", "7", parametri, "*****LISTA VEICOLI*****", "2"});
    EXPECT_TRUE(l.AzzeraListaVeicoli);
    EXPECT_EQ(l.ListaVeicoli, (std::vector<RigaLista>{riga(2)}));
    // The 7 was read before PARAMETRI and its row is gone, yet it still counts when the row with 2
    // updates UltimoNumero. In the next text no row follows PARAMETRI, so the zero stays.
    EXPECT_EQ(l.UltimoNumero, 7);
    l = LeggiRilievo({"*****LISTA VEICOLI*****", "7", parametri});
    EXPECT_TRUE(l.ListaVeicoli.empty());
    EXPECT_EQ(l.UltimoNumero, 0);
}

TEST(LetturaRilievo, RifiutiConRigaESezione)
{
    const std::string nome =
        " non è un nome valido per i fotogrammi: non può contenere \"/\", \"\\\" o \":\" e non può essere \".\" o \"..\"";
    TestoRilievo fuori = Completo();
    fuori[12] = "../altro";
    // The limits are each passed by one: 14 values where VEICOLI PRECEDENTI takes 13, and 11 where
    // VEICOLI TROVATI takes 10. The vehicle number 3000000000 is a valid real but does not fit a
    // 32-bit int, whose largest value is 2147483647.
    const struct { TestoRilievo testo; std::string messaggio; } casi[] = {
        {{"x", "*****VEICOLI MISURE*****", "1\t12a"}, "riga 3, VEICOLI MISURE: \"12a\" non è un numero reale valido"},
        {{"*****VEICOLI TROVATI*****", "1\t2,5"}, "riga 2, VEICOLI TROVATI: \"2,5\" non è un numero intero valido"},
        {{"*****LISTA VEICOLI*****", "1\t\t3"}, "riga 2, LISTA VEICOLI: \"\" non è un numero reale valido"},
        {{"*****LISTA VEICOLI*****", "", "1\t2\t"}, "riga 3, LISTA VEICOLI: \"\" non è un numero reale valido"},
        {{"*****VEICOLI PRECEDENTI*****", "0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0"},
         "riga 2, VEICOLI PRECEDENTI: la riga ha più di 13 valori"},
        {{"*****VEICOLI TROVATI*****", "0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t0"},
         "riga 2, VEICOLI TROVATI: la riga ha più di 10 valori"},
        {{"*****LISTA VEICOLI*****", "3000000000"},
         "riga 2, LISTA VEICOLI: il numero di veicolo 3000000000 è troppo grande"},
        {fuori, "riga 13, DATI GENERALI: \"../altro\"" + nome},
        {{"*****DATI GENERALI*****", "", "", "", "", "", "", "", "", "", "", "", ".."},
         "riga 13, DATI GENERALI: \"..\"" + nome},
        {{"*****DATI GENERALI*****", "", "", "", "", "", "", "", "", "", "", "", "C:\\cam"},
         "riga 13, DATI GENERALI: \"C:\\cam\"" + nome},
    };
    for (const auto& c : casi)
        EXPECT_EQ(Messaggio(c.testo), c.messaggio);
}

// Applies three texts in turn to the same Rilievo, so each step starts from what the one before
// left. The order of the blocks matters to the expected counts.
TEST(ApplicaLettura, SvuotaLeListeEConsegnaLeSezioni)
{
    // Stands for a survey already open: points, two vehicle rows and a last number of 40 that the
    // next texts may or may not touch.
    Rilievo r;
    r.AreaRitaglio = kRitaglio;
    r.AreaScansione = kScansione;
    r.Punti = kPunti;
    r.Generali.Cartella = "/rilievi/ponte/";
    r.Generali.Luogo = "prima";
    r.Stato.ListaVeicoli.resize(2);
    r.Stato.UltimoNumero = 40;

    // A text with no sections still empties the point lists and leaves the rest.
    ApplicaLettura(LeggiRilievo({"nulla"}), r);
    EXPECT_TRUE(r.AreaRitaglio.Xp.empty() && r.AreaRitaglio.Yp.empty());
    EXPECT_TRUE(r.AreaScansione.Xp.empty() && r.AreaScansione.Yp.empty());
    EXPECT_TRUE(r.Punti.Xp.empty() && r.Punti.Yp.empty() && r.Punti.Xr.empty() && r.Punti.Yr.empty());
    EXPECT_EQ(r.Generali.Luogo, "prima");
    EXPECT_EQ(r.Stato.ListaVeicoli.size(), 2u);
    EXPECT_EQ(r.Stato.UltimoNumero, 40);

    // Without PARAMETRI the rows are appended.
    ApplicaLettura(LeggiRilievo({"*****LISTA VEICOLI*****", "3"}), r);
    // The two rows already there plus the one read.
    EXPECT_EQ(r.Stato.ListaVeicoli.size(), 3u);
    // Taken from the text even though 40 was higher: the number read replaces the old one and is
    // not merged with it.
    EXPECT_EQ(r.Stato.UltimoNumero, 3);

    ApplicaLettura(LeggiRilievo(Completo()), r);
    EXPECT_EQ(r.Generali.Cartella, "/rilievi/ponte/");  // the folder is the file's, set by the open
    EXPECT_EQ(r.Generali.Luogo, "Ponte di Città");
    EXPECT_EQ(r.Generali.NomeFotogrammi, "camTagliato");
    EXPECT_TRUE(r.Generali.Raddrizzati);
    EXPECT_EQ(r.Generali.FotogrammaSfondo, "si");
    ControllaUguali(r.AreaRitaglio, kRitaglio);
    EXPECT_EQ(r.Punti.Yr, kPunti.Yr);
    ControllaUguali(r.Impostazioni, Impostazioni());
    EXPECT_EQ(r.Stato.ListaVeicoli, Stato().ListaVeicoli);  // replaced: PARAMETRI was read
    EXPECT_EQ(r.Stato.VeicoliTrovati, Stato().VeicoliTrovati);
    EXPECT_EQ(r.Stato.UltimoNumero, 9);
}

// The method is kept by name. Without the label the reading gives ValoreCriteri, and an unknown
// name passes through unchanged, with no fallback to the default.
TEST(LetturaRilievo, TracciamentoLettoEScrittoSoloSeScelto)
{
    const auto leggi = [](const TestoRilievo& aggiunti) {
        TestoRilievo t = {"*****PARAMETRI*****", "Fotogramma", "9", "*****PARAMETRI AGGIUNTIVI*****"};
        t.insert(t.end(), aggiunti.begin(), aggiunti.end());
        return LeggiRilievo(t).Impostazioni->Tracciamento;
    };
    EXPECT_EQ(leggi({}), std::string(ValoreCriteri));
    EXPECT_EQ(leggi({"Tracciamento", "predittivo"}), std::string(ValorePredittivo));
    EXPECT_EQ(leggi({"Tracciamento", "criteri"}), std::string(ValoreCriteri));
    // Any other name is kept as written, for the open to refuse.
    EXPECT_EQ(leggi({"Tracciamento", "Predittivo"}), "Predittivo");

    // A survey that never chose it is written as before; once chosen, the label stays.
    TestoRilievo testo = {"*****PARAMETRI*****"};
    ImpostazioniElaborazione imp;
    // The label is added only for a value other than the default. Once it is in the text it stays,
    // and going back to the default rewrites the value under it; the count of 1 at the end shows
    // that no second pair is added.
    MemorizzaParametriAggiuntivi(testo, imp);
    EXPECT_EQ(std::count(testo.begin(), testo.end(), "Tracciamento"), 0);
    imp.Tracciamento = std::string(ValorePredittivo);
    MemorizzaParametriAggiuntivi(testo, imp);
    EXPECT_EQ(LeggiRilievo(testo).Impostazioni->Tracciamento, std::string(ValorePredittivo));
    imp.Tracciamento = std::string(ValoreCriteri);
    MemorizzaParametriAggiuntivi(testo, imp);
    EXPECT_EQ(std::count(testo.begin(), testo.end(), "criteri"), 1);
}

// LeggiRilievo takes a section cut short and skips lines that no section claims;
// VerificaRilievoIntero is what refuses both. It also checks that the required sections are there
// and that the two parallel vehicle tables have the same number of rows.
TEST(VerificaRilievoIntero, RifiutaCiòCheNonSiLeggeInteroNominandoRigaOSezione)
{
    const TestoRilievo completo = Completo();
    const auto indice = [&](std::string_view riga) {
        return size_t(std::find(completo.begin(), completo.end(), riga) - completo.begin());
    };
    // Found by searching and not by fixed index, since the sections before them vary in length
    // with the points and rows stored.
    const size_t misure = indice("*****VEICOLI MISURE*****"), trovati = indice("*****VEICOLI TROVATI*****");
    // Works on a copy, so each case carries a single kind of damage and the others start from the
    // complete text.
    const auto muta = [&](auto&& cambia) {
        TestoRilievo t = completo;
        cambia(t);
        return t;
    };
    const std::string danneggiata = "\" non appartiene a nessuna sezione del rilievo (un'intestazione danneggiata?)";
    const struct { TestoRilievo testo; std::string messaggio; } casi[] = {
        {muta([](TestoRilievo& t) { t[0] = "****DATI GENERALI*****"; }), "riga 1: \"****DATI GENERALI*****" + danneggiata},
        {muta([](TestoRilievo& t) { t[28] = "*****AREA SCANSIONX*****"; }),
         "riga 29: \"*****AREA SCANSIONX*****" + danneggiata},
        {muta([](TestoRilievo& t) { t.resize(51); }),
         "riga 42, PARAMETRI: il file finisce a metà della sezione (10 righe su 22)"},
        {muta([](TestoRilievo& t) { t.erase(t.begin() + 10, t.begin() + 17); }),
         "riga 11, DATI GENERALI: la sezione è interrotta da AREA RITAGLIO dopo 10 righe su 17"},
        {muta([&](TestoRilievo& t) { t.resize(trovati); }),
         "Il rilievo non è intero: le tabelle dei veicoli ci sono, ma manca la sezione VEICOLI TROVATI"},
        {muta([&](TestoRilievo& t) { t.erase(t.begin() + std::ptrdiff_t(misure) + 1); }),
         "Il rilievo non è intero: VEICOLI MISURE e VEICOLI TROVATI descrivono gli stessi veicoli riga per riga, ma "
         "hanno 1 e 2 righe"},
        {muta([&](TestoRilievo& t) { t.erase(t.begin() + std::ptrdiff_t(misure), t.begin() + std::ptrdiff_t(trovati)); }),
         "Il rilievo non è intero: le tabelle dei veicoli ci sono, ma manca la sezione VEICOLI MISURE"},
        {muta([&](TestoRilievo& t) { t[misure] = "*****veicoli misure*****"; }),
         "riga " + std::to_string(misure + 1) + ": \"*****veicoli misure*****" + danneggiata},
        {muta([](TestoRilievo& t) { t.erase(t.begin() + 41, t.begin() + 63); }),
         "Il rilievo non è intero: manca la sezione PARAMETRI"},
    };
    for (const auto& c : casi) {
        std::string messaggio = "(nessun errore)";
        try {
            VerificaRilievoIntero(c.testo, LeggiRilievo(c.testo));
        } catch (const Errore& e) {
            messaggio = e.what();
        }
        EXPECT_EQ(messaggio, c.messaggio);
    }
    // What the program writes passes, empty lines between sections too, and so do vehicle
    // tables without rows.
    EXPECT_NO_THROW(VerificaRilievoIntero(completo, LeggiRilievo(completo)));
    TestoRilievo vuote = TestoNuovoRilievo({});
    MemorizzaVeicoli(vuote, {}, StatoElaborazione{});
    // Index 17 is just past the 17 lines of DATI GENERALI, so the empty line falls between two
    // sections; a line with text there would be refused as belonging to none.
    vuote.insert(vuote.begin() + 17, "");
    EXPECT_NO_THROW(VerificaRilievoIntero(vuote, LeggiRilievo(vuote)));
}

// Zero stands for all the frames of the interval and is also the value without the label. Unlike
// the flags, a value that cannot be used is refused with its line, not read as the default.
TEST(LetturaRilievo, FotogrammiDelloSfondoLettiEScrittiSoloSeScelti)
{
    const auto leggi = [](const std::string& valore) {
        return LeggiRilievo({"*****PARAMETRI*****", "*****PARAMETRI AGGIUNTIVI*****", "Fotogrammi dello sfondo", valore})
            .Impostazioni->FotogrammiSfondo;
    };
    EXPECT_EQ(LeggiRilievo({"*****PARAMETRI*****"}).Impostazioni->FotogrammiSfondo, 0);
    EXPECT_EQ(leggi("100"), 100);
    EXPECT_EQ(leggi("0"), 0);
    EXPECT_EQ(Messaggio({"*****PARAMETRI AGGIUNTIVI*****", "Fotogrammi dello sfondo", "cento"}),
              "riga 3, PARAMETRI AGGIUNTIVI: Fotogrammi dello sfondo: \"cento\" non è un numero intero valido");
    EXPECT_EQ(Messaggio({"*****PARAMETRI AGGIUNTIVI*****", "Fotogrammi dello sfondo", "-3"}),
              "riga 3, PARAMETRI AGGIUNTIVI: Fotogrammi dello sfondo: \"-3\" non può essere negativo (0: tutti i "
              "fotogrammi dell'intervallo)");

    TestoRilievo testo = {"*****PARAMETRI*****"};
    ImpostazioniElaborazione imp;
    MemorizzaParametriAggiuntivi(testo, imp);
    EXPECT_EQ(std::count(testo.begin(), testo.end(), "Fotogrammi dello sfondo"), 0);
    imp.FotogrammiSfondo = 40;
    MemorizzaParametriAggiuntivi(testo, imp);
    // Back to zero with the label already in the text: the 40 under it must become "0", since
    // leaving the line alone would keep the old choice.
    imp.FotogrammiSfondo = 0;
    MemorizzaParametriAggiuntivi(testo, imp);
    EXPECT_EQ(std::find(testo.begin(), testo.end(), "Fotogrammi dello sfondo")[1], "0");
}


// Only "1" turns it on; other text, such as "sì", reads as off without an error.
TEST(LetturaRilievo, InseguimentoATerraSoloConLEtichettaEScrittoSoloSeScelto)
{
    const auto leggi = [](const std::string& valore) {
        return LeggiRilievo({"*****PARAMETRI*****", "*****PARAMETRI AGGIUNTIVI*****", "Inseguimento a terra", valore})
            .Impostazioni->InseguimentoATerra;
    };
    EXPECT_FALSE(LeggiRilievo({"*****PARAMETRI*****"}).Impostazioni->InseguimentoATerra);
    EXPECT_TRUE(leggi("1"));
    EXPECT_FALSE(leggi("0"));
    EXPECT_FALSE(leggi("sì"));

    TestoRilievo testo = {"*****PARAMETRI*****"};
    ImpostazioniElaborazione imp;
    MemorizzaParametriAggiuntivi(testo, imp);
    EXPECT_EQ(std::count(testo.begin(), testo.end(), "Inseguimento a terra"), 0);
    imp.InseguimentoATerra = true;
    MemorizzaParametriAggiuntivi(testo, imp);
    // Indexing from the iterator on the label gives the line under it, where its value is.
    EXPECT_EQ(std::find(testo.begin(), testo.end(), "Inseguimento a terra")[1], "1");
    // Once chosen, turning it off is written too, so that the survey says what it uses.
    imp.InseguimentoATerra = false;
    MemorizzaParametriAggiuntivi(testo, imp);
    EXPECT_EQ(std::find(testo.begin(), testo.end(), "Inseguimento a terra")[1], "0");
}

TEST(LetturaRilievo, GraficiConAssiSoloConLEtichettaEScrittoSoloSeScelto)
{
    const auto leggi = [](const std::string& valore) {
        return LeggiRilievo({"*****PARAMETRI*****", "*****PARAMETRI AGGIUNTIVI*****", "Grafici con assi", valore})
            .Impostazioni->GraficiConAssi;
    };
    EXPECT_FALSE(LeggiRilievo({"*****PARAMETRI*****"}).Impostazioni->GraficiConAssi);
    EXPECT_TRUE(leggi("1"));
    EXPECT_FALSE(leggi("0"));

    // An older survey is written without the label, so its text stays as it was.
    TestoRilievo testo = {"*****PARAMETRI*****"};
    ImpostazioniElaborazione imp;
    MemorizzaParametriAggiuntivi(testo, imp);
    EXPECT_EQ(std::count(testo.begin(), testo.end(), "Grafici con assi"), 0);
    imp.GraficiConAssi = true;
    MemorizzaParametriAggiuntivi(testo, imp);
    EXPECT_EQ(std::find(testo.begin(), testo.end(), "Grafici con assi")[1], "1");
    imp.GraficiConAssi = false;
    MemorizzaParametriAggiuntivi(testo, imp);
    EXPECT_EQ(std::find(testo.begin(), testo.end(), "Grafici con assi")[1], "0");
    // A new survey starts with the axes on, while one read without the label has them off. The two
    // defaults differ on purpose in this test: making them equal would either change how existing
    // surveys are drawn or lose the setting for new ones.
    EXPECT_TRUE(ImpostazioniNuovoRilievo().GraficiConAssi);
}
