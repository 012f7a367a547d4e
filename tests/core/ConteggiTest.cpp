/*
 * Checks the traffic counts from vehicle tracks to CSV text, plus the settings that steer them.
 * Tracks and per-vehicle speed and length go into TrovaAttraversamenti, which yields timed,
 * directed crossings of the counting lines; interval counts, totals, headways and the
 * origin-destination matrix are all built from that list. The settings hold text as typed and
 * become numbers in LeggiParametriConteggio, where bad values are refused. Other tests store the
 * settings in the survey text and read them back, and bound the number of intervals before tables
 * are sized.
 */
#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "counts/Conteggi.h"
#include "rilievo/ConteggiRilievo.h"
#include "survey/LetturaRilievo.h"
#include "survey/Memorizza.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using L = ColListaVeicoli;
using V = ColVelocitaVeicoli;

// The escapes are the UTF-8 bytes of a right arrow. The literal is split because B and A are
// hexadecimal digits and would otherwise be taken into the last escape.
const std::string AB = "A\xE2\x86\x92" "B", BA = "B\xE2\x86\x92" "A";

// The other columns stay zero; number, time and position are what the crossing tests provide.
RigaLista Punto(double numero, double t, double x, double y)
{
    RigaLista r{};
    r[L::Numero] = numero;
    r[L::Tempo] = t;
    r[L::Xb] = x;
    r[L::Yb] = y;
    return r;
}

// Speed is in km/h and length in metres; the length decides the vehicle's class.
RigaVelocitaVeicoli Misura(double numero, double kmh, double metri)
{
    RigaVelocitaVeicoli v{};
    v[V::Numero] = numero;
    v[V::Velocita] = kmh;
    v[V::Lunghezza] = metri;
    return v;
}

// A vertical line at x = 50 from row 0 down to row 100: walking down it, its left on the
// screen is the right of the picture, so side A is x > 50.
ParametriConteggio Parametri(std::vector<LineaConteggio> linee = {{"S", 50, 0, 50, 100}})
{
    // Default settings supply the classes and the 15-minute interval. The lines are then put in as
    // numbers, bypassing the checks made on typed sections.
    ImpostazioniConteggio imp;
    ParametriConteggio p = LeggiParametriConteggio(imp);
    p.Linee = std::move(linee);
    return p;
}

// The crossings of one track over the line, as "direction@time".
std::vector<std::string> Attraversa(const std::vector<std::array<double, 3>>& traccia,
                                    const ParametriConteggio& p = Parametri())
{
    std::vector<RigaLista> lista;
    for (const auto& [t, x, y] : traccia)
        lista.push_back(Punto(1, t, x, y));
    std::vector<std::string> esito;
    // The vehicle is number 1, matching the points above, with a fixed speed and length.
    // TestoReale writes a decimal comma, so 1.5 appears as "1,5".
    for (const Attraversamento& a : TrovaAttraversamenti(lista, {Misura(1, 50, 4)}, p))
        esito.push_back(std::string(TestoVerso(a.Direzione)) + "@" + TestoReale(a.T));
    return esito;
}

}  // namespace

TEST(Attraversamenti, TracceSullaLinea)
{
    // What counts is the net change of side. Times are interpolated between the two samples around
    // the line: from x = 40 at 2 s to x = 80 at 3 s, x = 50 is reached a quarter of the way, at
    // 2.25 s. For a track that crosses, returns and crosses again, the last passage is timed: 70
    // to 20 meets 50 after 20/50 of a second, at 3.4 s. A point resting on the line has no side,
    // so a track that ends there gives no crossing.
    const struct { std::vector<std::array<double, 3>> traccia; std::vector<std::string> attesi; const char* perche; } casi[] = {
        {{{1, 70, 50}, {2, 30, 50}}, {AB + "@1,5"}, "da destra (A) a sinistra, tempo interpolato"},
        {{{1, 20, 50}, {2, 40, 50}, {3, 80, 50}}, {BA + "@2,25"}, "da sinistra (B)"},
        {{{1, 70, 50}, {2, 50, 50}, {3, 50, 51}, {4, 50, 52}, {5, 30, 50}}, {AB + "@2"},
         "si ferma sulla linea: attraversa quando la raggiunge"},
        {{{1, 70, 50}, {2, 50, 50}, {3, 50, 50}}, {}, "si ferma sulla linea e la traccia finisce lì"},
        {{{1, 70, 50}, {2, 50, 50}, {3, 70, 50}}, {}, "tocca la linea e torna indietro"},
        {{{1, 70, 50}, {2, 30, 50}, {3, 70, 50}}, {}, "attraversa e torna: nessun attraversamento netto"},
        {{{1, 70, 50}, {2, 30, 50}, {3, 70, 50}, {4, 20, 50}}, {AB + "@3,4"},
         "avanti, indietro e avanti: uno, all'ultimo passaggio"},
        {{{1, 70, 50}, {9, 30, 50}}, {AB + "@5"}, "un buco nella traccia a cavallo della linea"},
        {{{1, 70, 150}, {2, 30, 150}}, {}, "passa oltre l'estremo della linea"},
        {{{1, 70, -20}, {2, 30, -10}}, {}, "la incrocia sopra il primo estremo"},
        {{{1, 70, 100}, {2, 30, 100}}, {AB + "@1,5"}, "passa per un estremo"},
        {{{2, 30, 50}, {1, 70, 50}}, {AB + "@1,5"}, "le righe vanno prese in ordine di tempo"},
    };
    for (const auto& c : casi)
        EXPECT_EQ(Attraversa(c.traccia), c.attesi) << c.perche;

    // The same line drawn from the bottom up has its sides swapped.
    const ParametriConteggio rovescia = Parametri({{"S", 50, 100, 50, 0}});
    EXPECT_EQ(Attraversa({{1, 70, 50}, {2, 30, 50}}, rovescia), std::vector<std::string>{BA + "@1,5"});
    // A line across the picture drawn from right to left: its left is the bottom.
    const ParametriConteggio orizzontale = Parametri({{"S", 100, 40, 0, 40}});
    // y grows downwards, so the track from 60 to 20 starts below the line, on side A, and meets y
    // = 40 halfway.
    EXPECT_EQ(Attraversa({{1, 50, 60}, {2, 50, 20}}, orizzontale), std::vector<std::string>{AB + "@1,5"});
    EXPECT_EQ(Attraversa({{1, 50, 20}, {2, 50, 60}}, orizzontale), std::vector<std::string>{BA + "@1,5"});
}

TEST(Attraversamenti, VelocitaLunghezzaEClassedalVeicolo)
{
    const ParametriConteggio p = Parametri({{"S", 50, 0, 50, 100}, {"T", 80, 0, 80, 100}});
    // Rows of different vehicles are interleaved, and number -1 also moves across both lines. It
    // must leave no crossing: two vehicles over two lines give the four expected.
    const std::vector<RigaLista> lista = {Punto(2, 1, 10, 50), Punto(1, 1, 90, 50), Punto(2, 2, 90, 50),
                                          Punto(1, 2, 10, 50), Punto(-1, 1, 10, 50), Punto(-1, 2, 90, 50)};
    const auto a = TrovaAttraversamenti(lista, {Misura(1, 60, 7.5), Misura(2, 80, 12)}, p);
    ASSERT_EQ(a.size(), 4u);
    // Time, then line: vehicle 2 passes S at 1.5, T at 1.875; vehicle 1 T at 1.125, S at 1.5.
    EXPECT_EQ(a[0].Numero, 1);
    EXPECT_EQ(a[0].Sezione, 1u);
    EXPECT_EQ(a[0].Classe, 0u) << "7,5 m is still leggero";
    // Speed is copied from the vehicle's own measure, not worked out from the track.
    EXPECT_EQ(a[0].Velocita, 60);
    EXPECT_EQ(a[1].Numero, 1);
    // Both vehicles pass S at 1.5 s; on equal time and line, vehicle 1 is expected first.
    EXPECT_EQ(a[2].Numero, 2);
    EXPECT_EQ(a[2].Sezione, 0u);
    EXPECT_EQ(a[2].Classe, 1u);
    EXPECT_EQ(a[2].Lunghezza, 12);
    EXPECT_DOUBLE_EQ(a[3].T, 1.875);

    // Rows are the first line a vehicle passes and columns the last: vehicle 2 goes from S to T
    // and fills [0][1], vehicle 1 goes from T to S and fills [1][0].
    const MatriceOD od = CostruisciOD(a, 2);
    EXPECT_EQ(od, (MatriceOD{{0, 1}, {1, 0}}));
    EXPECT_EQ(CsvOD(od, p), "origine,S,T\r\nS,0,1\r\nT,1,0\r\n");
}

TEST(Conteggi, IntervalliSenzaVeicoliSonoRigheDiZero)
{
    ParametriConteggio p = Parametri();
    p.IntervalloMinuti = 1;
    // Sezione is left at its initial value, since there is a single line.
    auto passa = [](double numero, double t, Verso v, double kmh, size_t classe) {
        Attraversamento a;
        a.Numero = numero, a.T = t, a.Direzione = v, a.Velocita = kmh, a.Classe = classe;
        return a;
    };
    // The vehicle at 150 s sits exactly on the end of the survey and must be counted in the last
    // interval, not dropped.
    const std::vector<Attraversamento> a = {passa(1, 10, Verso::AB, 50, 0), passa(2, 20, Verso::AB, 70, 0),
                                            passa(3, 30, Verso::AB, 60, 0), passa(4, 40, Verso::AB, 80, 0),
                                            passa(5, 150, Verso::BA, 40, 1)};
    const std::vector<RigaConteggio> c = CostruisciConteggi(a, p, 150);
    // 1 line x 2 directions x 3 intervals (0-60, 60-120, 120-150) x 2 classes.
    ASSERT_EQ(c.size(), 12u);
    // Flow is scaled to the real length of the interval: 4 vehicles in 60 s make 240 per hour, and
    // 1 in the shortened last 30 s makes 120. The 85th percentile interpolates between sorted
    // speeds 50, 60, 70, 80: position 0.85 * 3 = 2.55 gives 70 + 0.55 * 10 = 75.5. Empty cells
    // print zeros rather than being left out.
    const std::string atteso =
        "sezione,direzione,inizio_s,fine_s,classe,veicoli,flusso_veic_h,velocita_media_kmh,v85_kmh\r\n"
        "S," + AB + ",0,60,leggero,4,240,65,75.5\r\n"
        "S," + AB + ",0,60,pesante,0,0,0,0\r\n"
        "S," + AB + ",60,120,leggero,0,0,0,0\r\n"
        "S," + AB + ",60,120,pesante,0,0,0,0\r\n"
        "S," + AB + ",120,150,leggero,0,0,0,0\r\n"
        "S," + AB + ",120,150,pesante,0,0,0,0\r\n"
        "S," + BA + ",0,60,leggero,0,0,0,0\r\n"
        "S," + BA + ",0,60,pesante,0,0,0,0\r\n"
        "S," + BA + ",60,120,leggero,0,0,0,0\r\n"
        "S," + BA + ",60,120,pesante,0,0,0,0\r\n"
        "S," + BA + ",120,150,leggero,0,0,0,0\r\n"
        "S," + BA + ",120,150,pesante,1,120,40,40\r\n";
    EXPECT_EQ(CsvConteggi(c, p), atteso);

    // A survey shorter than the interval is one interval.
    p.IntervalloMinuti = 15;
    // The 15-minute interval is cut to the 150 s of the survey, leaving 2 directions x 2 classes =
    // 4 rows.
    const auto breve = CostruisciConteggi(a, p, 150);
    ASSERT_EQ(breve.size(), 4u);
    EXPECT_EQ(breve[0].Fine, 150);
    EXPECT_EQ(breve[0].Veicoli, 4);

    const auto totali = CostruisciTotali(a, p, 150);
    ASSERT_EQ(totali.size(), 6u);  // 2 directions x (2 classes + all)
    // Within a direction the classes come first and their sum last, so indices 2 and 5 are the
    // sums for the two directions.
    EXPECT_EQ(totali[2].Classe, TutteLeClassi);
    EXPECT_EQ(totali[2].Veicoli, 4);
    EXPECT_EQ(totali[5].Veicoli, 1);

    // Headways are kept per line and direction. Passages at 10, 20, 30 and 40 s give three gaps of
    // 10 s, while the single vehicle the other way gives none.
    const auto gap = CostruisciIntertempi(a, 1);
    ASSERT_EQ(gap.size(), 2u);
    EXPECT_EQ(gap[0].Numero, 3);
    EXPECT_EQ(gap[0].Medio, 10);
    // A gap equal to a bound goes into the bin that starts there.
    EXPECT_EQ(gap[0].Distribuzione[5], 3) << "10 s falls from 10 to 30";
    EXPECT_EQ(gap[1].Numero, 0);
}

TEST(Conteggi, ImpostazioniRifiutate)
{
    // Each case breaks one rule and leaves the other values acceptable, so the message can be tied
    // to its cause. An empty maximum length is valid and means no upper limit.
    const struct { ImpostazioniConteggio imp; const char* messaggio; } casi[] = {
        {{{{"S", "1", "2", "1", "2"}}, {{"a", ""}}, "15", {}, {}, {}}, "La sezione \"S\" ha i due estremi nello stesso punto"},
        {{{{"S", "1", "2", "3", "4"}, {"S", "5", "2", "3", "4"}}, {{"a", ""}}, "15", {}, {}, {}},
         "Due sezioni di conteggio si chiamano \"S\""},
        {{{{"", "1", "2", "3", "4"}}, {{"a", ""}}, "15", {}, {}, {}}, "Una sezione di conteggio non ha nome"},
        {{{{"S", "1", "x", "3", "4"}}, {{"a", ""}}, "15", {}, {}, {}}, "\"x\" non è un numero intero valido"},
        {{{}, {{"a", "8"}, {"b", "7"}}, "15", {}, {}, {}}, "Le lunghezze massime delle classi devono crescere da una classe alla seguente"},
        {{{}, {}, "15", {}, {}, {}}, "Serve almeno una classe di veicoli"},
        {{{}, {{"a", ""}}, "10", {}, {}, {}}, "L'intervallo dei conteggi è di 1, 5, 15 o 60 minuti"},
    };
    for (const auto& c : casi) {
        try {
            LeggiParametriConteggio(c.imp);
            // Reached only if nothing was thrown; it records the failure and the loop goes on with
            // the next case.
            ADD_FAILURE() << c.messaggio;
        } catch (const Errore& e) {
            EXPECT_STREQ(e.what(), c.messaggio);
        }
    }
    const ParametriConteggio base = LeggiParametriConteggio({});
    ASSERT_EQ(base.Classi.size(), 2u);
    EXPECT_EQ(base.Classi[0].LunghezzaMassima, 7.5);
    // The last default class has an empty bound in the settings, which is read as infinity so that
    // any longer vehicle still finds a class.
    EXPECT_EQ(base.Classi[1].LunghezzaMassima, std::numeric_limits<double>::infinity());
    EXPECT_EQ(base.IntervalloMinuti, 15);
}

TEST(Conteggi, CsvConNomiChePortanoVirgole)
{
    ParametriConteggio p = Parametri({{"Via Roma, nord", 0, 0, 1, 1}});
    Attraversamento a;
    // The fields not set here keep their initial values, which print as the first line, A to B and
    // the first class. The CSV uses a decimal point, and a name with a comma is quoted so that it
    // stays one field.
    a.T = 1.25, a.Numero = 3, a.Velocita = 50.5, a.Lunghezza = 4.2;
    EXPECT_EQ(CsvAttraversamenti({a}, p), "sezione,numero,t_s,direzione,velocita_kmh,lunghezza_m,classe\r\n"
                                          "\"Via Roma, nord\",3,1.25," + AB + ",50.5,4.2,leggero\r\n");
}

TEST(SezioniConteggio, MemorizzateERilette)
{
    TestoRilievo testo = {"*****PARAMETRI*****", "x", "*****LISTA VEICOLI*****", "1\t2"};
    ImpostazioniConteggio c;
    // The empty Y2 is deliberate: storing keeps the text as typed, even when it could not be used
    // for counting yet.
    c.Sezioni = {{"Nord", "10", "20", "30", "40"}, {"Sud ovest", "1", "2", "3", ""}};
    c.Classi = {{"auto", "5,5"}, {"furgone", "8"}, {"camion", ""}};
    c.IntervalloMinuti = "5";
    MemorizzaSezioniConteggio(testo, c);
    // The new section goes in ahead of the vehicle list. An empty last field still leaves its TAB,
    // so reading back finds the same number of fields.
    const TestoRilievo atteso = {"*****PARAMETRI*****", "x", "*****SEZIONI DI CONTEGGIO*****",
                                 "Sezione\tNord\t10\t20\t30\t40", "Sezione\tSud ovest\t1\t2\t3\t",
                                 "Classe\tauto\t5,5", "Classe\tfurgone\t8", "Classe\tcamion\t", "Intervallo\t5",
                                 "*****LISTA VEICOLI*****", "1\t2"};
    EXPECT_EQ(testo, atteso);
    const LetturaRilievo l = LeggiRilievo(testo);
    ASSERT_TRUE(l.Conteggio);
    ASSERT_EQ(l.Conteggio->Sezioni.size(), 2u);
    EXPECT_EQ(l.Conteggio->Sezioni[1].Nome, "Sud ovest");
    EXPECT_EQ(l.Conteggio->Sezioni[1].Y2, "");
    ASSERT_EQ(l.Conteggio->Classi.size(), 3u);
    EXPECT_EQ(l.Conteggio->Classi[0].LunghezzaMassima, "5,5");
    EXPECT_EQ(l.Conteggio->IntervalloMinuti, "5");
    // The vehicle list that follows must still be recognised as its own section.
    EXPECT_EQ(l.ListaVeicoli.size(), 1u);

    // Stored again, the section is replaced, not repeated.
    c.Sezioni.pop_back();
    // One section fewer means one line fewer; a second copy of the block would make the text
    // longer instead.
    MemorizzaSezioniConteggio(testo, c);
    EXPECT_EQ(testo.size(), atteso.size() - 1);
    // A name with a TAB would split its line.
    c.Sezioni[0].Nome = "a\tb";
    // The refusal must come before the text is touched, as the unchanged size below confirms.
    EXPECT_THROW(MemorizzaSezioniConteggio(testo, c), Errore);
    EXPECT_EQ(testo.size(), atteso.size() - 1);

    // Without classes or interval lines, or without the section, the defaults hold.
    const LetturaRilievo poco = LeggiRilievo({"*****SEZIONI DI CONTEGGIO*****", "Sezione\tX", "Altro\t1"});
    ASSERT_TRUE(poco.Conteggio);
    EXPECT_EQ(poco.Conteggio->Sezioni.size(), 1u);
    EXPECT_EQ(poco.Conteggio->Classi.size(), 2u);
    EXPECT_EQ(poco.Conteggio->IntervalloMinuti, "15");
    // An absent section gives an empty optional, which differs from a section present with default
    // values.
    EXPECT_FALSE(LeggiRilievo({"*****PARAMETRI*****"}).Conteggio);
}

TEST(SezioniConteggio, ClassiComeTestoENomiNuovi)
{
    // Classes are separated by semicolons. A number at the end of an entry is its maximum length
    // and the rest is the name, which may contain spaces; without a number the length is empty.
    // Blank entries between separators are skipped.
    const struct { const char* testo; std::vector<std::pair<std::string, std::string>> classi; } casi[] = {
        {"leggero 7,5; pesante", {{"leggero", "7,5"}, {"pesante", ""}}},
        {" auto  5 ;furgone grande 8;; camion con rimorchio ", {{"auto", "5"}, {"furgone grande", "8"}, {"camion con rimorchio", ""}}},
        {"moto", {{"moto", ""}}},
    };
    for (const auto& c : casi) {
        std::vector<std::pair<std::string, std::string>> letti;
        for (const ClasseLunghezza& k : LeggiTestoClassi(c.testo))
            letti.push_back({k.Nome, k.LunghezzaMassima});
        EXPECT_EQ(letti, c.classi) << c.testo;
    }
    EXPECT_EQ(TestoClassi(ImpostazioniConteggio{}.Classi), "leggero 7,5; pesante");
    // Separators alone yield no class, and this is an error rather than an empty list.
    EXPECT_THROW(LeggiTestoClassi(" ; "), Errore);

    ImpostazioniConteggio imp;
    // An empty name asks for the next free one. With S1 and S3 taken, the third section becomes S2
    // although it is the third in the list, so names stay distinct.
    AggiungiSezione(imp, "", 1, 2, 3, 4);
    AggiungiSezione(imp, "S3", 1, 2, 3, 4);
    AggiungiSezione(imp, "", 5, 6, 7, 8);
    ASSERT_EQ(imp.Sezioni.size(), 3u);
    EXPECT_EQ(imp.Sezioni[0].Nome, "S1");
    EXPECT_EQ(imp.Sezioni[2].Nome, "S2");
    EXPECT_EQ(imp.Sezioni[2].Y2, "8");
    imp.Sezioni[1].X1 = "x";
    EXPECT_EQ(SegniSezioni(imp).size(), 2u) << "a line whose ends are not numbers is not drawn";
}

// A survey's length sizes the counts: a slip in "intervallo [sec]" or in the frames' count
// must refuse with a message saying what to fix, before any table is allocated.
TEST(Conteggi, DurataFuoriMisuraRifiutata)
{
    const std::string daControllare = "Controllare \"intervallo [sec]\" e \"Numero Fotogram.\" dei dati generali, o "
                                      "scegliere un intervallo dei conteggi più lungo o meno sezioni";
    const std::string infinita = "La durata del rilievo non è un numero finito: controllare \"intervallo [sec]\" e "
                                 "\"Numero Fotogram.\" dei dati generali";
    // The length is the frame count times the interval: 200 * 22500 = 4500000 s, and divided by
    // 900 s that is exactly 5000 intervals. The smallest excess starts interval 5001, which in two
    // directions makes 10002, over the limit of 10000. In the overflow case the typed value itself
    // is still finite.
    const struct {
        std::string intervallo;
        const char* fotogrammi;
        std::string messaggio;  // empty: counted
    } casi[] = {
        {"0,5", "200", ""},
        // 1 line x 2 directions x 5000 intervals of 15 minutes is the most the counts take.
        {"22500", "200", ""},
        {"22500,0001", "200", "Il rilievo dura 4500000,02 s: a intervalli di 15 minuti sono 5001 intervalli per "
                              "sezione e verso, 10002 per 1 sezione nei due versi, più dei 10000 che i conteggi "
                              "ammettono. " + daControllare},
        {"100000", "200", "Il rilievo dura 20000000 s: a intervalli di 15 minuti sono 22223 intervalli per sezione "
                          "e verso, 44446 per 1 sezione nei due versi, più dei 10000 che i conteggi ammettono. " +
                              daControllare},
        // Far beyond any integer the interval count could be cast to.
        {"1000000000000000000000000000000", "200", "Il rilievo dura oltre 1000000000000000 s: a intervalli di 15 "
                                                   "minuti sono oltre 1000000000000000 intervalli per sezione e "
                                                   "verso, oltre 1000000000000000 per 1 sezione nei due versi, più "
                                                   "dei 10000 che i conteggi ammettono. " + daControllare},
        // The frames times the interval overflow to infinity.
        {"1" + std::string(308, '0'), "200", infinita},
        {"-1", "200", "L'intervallo tra i fotogrammi (\"intervallo [sec]\" dei dati generali) è negativo: -1 s"},
    };
    ImpostazioniConteggio impostazioni;
    impostazioni.Sezioni = {{"S", "50", "0", "50", "100"}};
    for (const auto& c : casi) {
        Rilievo r;
        r.Generali.Intervallo = c.intervallo;
        r.Generali.NumeroFotogrammi = c.fotogrammi;
        SCOPED_TRACE(c.intervallo);
        try {
            const EsitoConteggi e = CalcolaConteggi(r, impostazioni);
            // Reached when the counts were made, which is right only for cases with an empty
            // message.
            EXPECT_EQ(c.messaggio, "") << "counted";
            // The bound is 2 directions x 5000 intervals x 2 classes.
            EXPECT_LE(e.conteggi.size(), size_t(2 * 5000 * 2));
        } catch (const Errore& e) {
            EXPECT_EQ(e.what(), c.messaggio);
        }
    }

    // The count functions refuse a length no survey gives on their own, before sizing anything.
    const ParametriConteggio p = Parametri();
    for (const double durata : {std::nan(""), std::numeric_limits<double>::infinity(), -1.0, 1e30}) {
        SCOPED_TRACE(durata);
        EXPECT_THROW(CostruisciConteggi({}, p, durata), Errore);
        // Totals are not split into intervals, so the huge but finite length is not expected to be
        // refused there.
        if (durata != 1e30)
            EXPECT_THROW(CostruisciTotali({}, p, durata), Errore);
    }
    // More lines share the bound: two lines take half the intervals one takes.
    ParametriConteggio due = Parametri({{"S", 50, 0, 50, 100}, {"T", 60, 0, 60, 100}});
    // Two lines in two directions over 2500 intervals already make 10000; one more second starts
    // interval 2501 and goes over.
    EXPECT_EQ(IntervalliConteggio(due, 2500 * 900.0), 2500u);
    EXPECT_THROW(IntervalliConteggio(due, 2500 * 900.0 + 1), Errore);
}

TEST(SezioniConteggio, SchemaPerLunghezzaMemorizzatoERiletto)
{
    ASSERT_GE(SchemiClassi().size(), 2u);
    // The stored text holds no scheme name: it is recognised by comparing the class list, and a
    // list that matches none gives an empty name.
    EXPECT_EQ(SchemaDelleClassi(ImpostazioniConteggio{}.Classi), SchemiClassi()[0].Nome) << "the default comes first";
    const SchemaClassi& schema = SchemiClassi()[1];

    // Stored as its Classe lines, read back as the same scheme.
    TestoRilievo testo = {"*****PARAMETRI*****", "x"};
    ImpostazioniConteggio c;
    c.Classi = schema.Classi;
    MemorizzaSezioniConteggio(testo, c);
    const LetturaRilievo l = LeggiRilievo(testo);
    ASSERT_TRUE(l.Conteggio);
    EXPECT_EQ(SchemaDelleClassi(l.Conteggio->Classi), schema.Nome);
    // One bound typed otherwise is classes of one's own.
    c.Classi[1].LunghezzaMassima = "6";
    EXPECT_EQ(SchemaDelleClassi(c.Classi), "");

    // Each length in its band, a bound itself in the band below it.
    ImpostazioniConteggio imp;
    imp.Classi = schema.Classi;
    const ParametriConteggio p = LeggiParametriConteggio(imp);
    // 2.5 and 7.5 are themselves bounds and check that a bound belongs to the shorter class.
    const std::pair<double, const char*> casi[] = {{1.9, "moto"},      {2.5, "moto"},      {4.4, "auto"},
                                                   {6.8, "furgone"},   {7.5, "furgone"},   {10.2, "autocarro"},
                                                   {16.5, "autoarticolato"}};
    std::vector<RigaLista> lista;
    TabellaVelocitaVeicoli veicoli;
    for (size_t i = 0; i < std::size(casi); ++i) {
        const double n = double(i) + 1;
        // Vehicle n crosses x = 50 at 10n + 0.5 s, so no two overlap in time and the crossings
        // come out in the order of casi. The final loop relies on this when it pairs a[i] with
        // casi[i].
        lista.push_back(Punto(n, 10.0 * n, 60, 10));
        lista.push_back(Punto(n, 10.0 * n + 1, 40, 10));
        veicoli.push_back(Misura(n, 50, casi[i].first));
    }
    // The scheme settings have no sections, so the line is added to a copy of the parameters.
    ParametriConteggio conLinea = p;
    conLinea.Linee = {{"S", 50, 0, 50, 100}};
    const std::vector<Attraversamento> a = TrovaAttraversamenti(lista, veicoli, conLinea);
    ASSERT_EQ(a.size(), std::size(casi));
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(p.Classi[a[i].Classe].Nome, casi[i].second) << casi[i].first << " m";
}
