/*
 * Checks the path from count settings typed as text to traffic tables. Settings are stored in a
 * survey's text and read back, LeggiParametriConteggio turns them into numbers or throws Errore,
 * and the Costruisci functions group line crossings by interval before the Csv functions write
 * them out. Incrocio supplies a four-arm junction and Passa a single crossing. Peak rows are
 * derived from the count and movement rows, which therefore have to be built first with the same
 * parameters.
 */
#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "counts/Movimenti.h"
#include "rilievo/ConteggiRilievo.h"
#include "survey/LetturaRilievo.h"
#include "survey/Memorizza.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Four arms, two classes: "leggero" up to 7,5 m at 1 unit, "pesante" at 2.
ParametriConteggio Incrocio(int minuti = 15, int punta = 60)
{
    // The classes are not set here: the two named above come from the initial values of
    // ImpostazioniConteggio, so changing those changes what the tests below count.
    ImpostazioniConteggio imp;
    imp.Sezioni = {{"N", "0", "0", "10", "0"}, {"E", "0", "0", "0", "10"}, {"S", "0", "5", "10", "5"},
                   {"W", "5", "0", "5", "10"}};
    imp.IntervalloMinuti = TestoIntero(minuti);
    imp.MinutiPunta = TestoIntero(punta);
    imp.Movimenti = {{"N", "E", "da Nord a Est"}};
    return LeggiParametriConteggio(imp);
}

Attraversamento Passa(size_t linea, double numero, double t, size_t classe = 0, double kmh = 40)
{
    // The direction keeps its initial value, and the peak and speed tests rely on that: they
    // expect the crossings in the A→B rows.
    Attraversamento a;
    a.Sezione = linea;
    a.Numero = numero;
    a.T = t;
    a.Classe = classe;
    a.Velocita = kmh;
    return a;
}

}  // namespace

TEST(ImpostazioniMovimenti, MemorizzateERiletteEVecchieComePrima)
{
    TestoRilievo testo = {"*****LISTA VEICOLI*****"};
    ImpostazioniConteggio c;
    c.Sezioni = {{"N", "1", "2", "3", "4"}, {"E", "5", "6", "7", "8"}};
    c.Classi = {{"moto", "2,5", "0,5"}, {"auto", "", ""}};
    c.Movimenti = {{"N", "E", "da Nord a Est"}};
    c.MinutiPunta = "30";
    c.LimiteVelocita = "50";
    MemorizzaSezioniConteggio(testo, c);
    // The section goes in ahead of the vehicle list. The 30-minute peak and the limit of 50 get
    // lines of their own after the movements, while the old survey below has neither line.
    const TestoRilievo atteso = {"*****SEZIONI DI CONTEGGIO*****", "Sezione\tN\t1\t2\t3\t4", "Sezione\tE\t5\t6\t7\t8",
                                 "Classe\tmoto\t2,5\t0,5", "Classe\tauto\t", "Intervallo\t15",
                                 "Movimento\tN\tE\tda Nord a Est", "Punta\t30", "Limite\t50",
                                 "*****LISTA VEICOLI*****"};
    EXPECT_EQ(testo, atteso);
    const LetturaRilievo l = LeggiRilievo(testo);
    ASSERT_TRUE(l.Conteggio);
    EXPECT_EQ(l.Conteggio->Classi[0].Equivalenti, "0,5");
    EXPECT_EQ(l.Conteggio->Classi[1].Equivalenti, "");
    ASSERT_EQ(l.Conteggio->Movimenti.size(), 1u);
    EXPECT_EQ(l.Conteggio->Movimenti[0].Nome, "da Nord a Est");
    EXPECT_EQ(l.Conteggio->MinutiPunta, "30");
    EXPECT_EQ(l.Conteggio->LimiteVelocita, "50");

    // A section stored before these settings is stored again line for line.
    const TestoRilievo vecchio = {"*****SEZIONI DI CONTEGGIO*****", "Sezione\tN\t1\t2\t3\t4", "Classe\tleggero\t7,5",
                                  "Classe\tpesante\t", "Intervallo\t15", "*****LISTA VEICOLI*****"};
    // copia already contains a count section, so equality also shows that storing replaces it
    // instead of adding a second one.
    TestoRilievo copia = vecchio;
    MemorizzaSezioniConteggio(copia, *LeggiRilievo(vecchio).Conteggio);
    EXPECT_EQ(copia, vecchio);
    // Its classes take the usual units by name; no movement names, a 60-minute peak, no limit.
    const ParametriConteggio p = LeggiParametriConteggio(*LeggiRilievo(vecchio).Conteggio);
    EXPECT_EQ(p.Classi[0].Equivalenti, 1);
    EXPECT_EQ(p.Classi[1].Equivalenti, 2);
    EXPECT_TRUE(p.Movimenti.empty());
    EXPECT_EQ(p.MinutiPunta, 60);
    EXPECT_EQ(p.LimiteVelocita, 0);
    EXPECT_EQ(NomeDelMovimento(p, 0, 0), "N\xE2\x86\x92N");
}

TEST(ImpostazioniMovimenti, RifiutaCioCheNonTorna)
{
    // Each case makes one change to the settings and names a piece of the message expected. The
    // peaks are judged against the default 15-minute interval: 20 is not a multiple, 5 is shorter
    // than one interval, and 1455 is 97 x 15, so it takes the limit of 1440 minutes in a day to
    // refuse it.
    const struct {
        const char* caso;
        void (*cambia)(ImpostazioniConteggio&);
        const char* messaggio;
    } casi[] = {
        {"unità zero", [](ImpostazioniConteggio& c) { c.Classi[1].Equivalenti = "0"; }, "della classe \"pesante\""},
        {"unità non numero", [](ImpostazioniConteggio& c) { c.Classi[0].Equivalenti = "uno"; }, ""},
        {"sezione che non c'è", [](ImpostazioniConteggio& c) { c.Movimenti = {{"N", "X", "nord-x"}}; },
         "non c'è una sezione \"X\""},
        {"due nomi", [](ImpostazioniConteggio& c) { c.Movimenti = {{"N", "E", "a"}, {"N", "E", "b"}}; }, "due nomi"},
        {"senza nome", [](ImpostazioniConteggio& c) { c.Movimenti = {{"N", "E", ""}}; }, "non ha nome"},
        {"punta non multipla", [](ImpostazioniConteggio& c) { c.MinutiPunta = "20"; }, "20 minuti"},
        {"punta più corta", [](ImpostazioniConteggio& c) { c.MinutiPunta = "5"; }, "5 minuti"},
        {"punta oltre un giorno", [](ImpostazioniConteggio& c) { c.MinutiPunta = "1455"; }, "1455 minuti"},
        {"limite negativo", [](ImpostazioniConteggio& c) { c.LimiteVelocita = "-50"; }, "limite di velocità"},
    };
    for (const auto& k : casi) {
        ImpostazioniConteggio c;
        c.Sezioni = {{"N", "0", "0", "10", "0"}, {"E", "0", "0", "0", "10"}};
        k.cambia(c);
        try {
            LeggiParametriConteggio(c);
            ADD_FAILURE() << k.caso;
        } catch (const Errore& e) {
            EXPECT_NE(std::string(e.what()).find(k.messaggio), std::string::npos) << k.caso << ": " << e.what();
        }
    }
}

// A movement runs from the first line a vehicle crosses to the last, and is counted once, in the
// interval of the first crossing.
TEST(Movimenti, PerIntervalloDallaPrimaAllUltimaSezione)
{
    const ParametriConteggio p = Incrocio();
    // Vehicle 4 crosses one line, so origin and destination are both W. Vehicle 5 touches W
    // between S and E, and that crossing makes no movement of its own.
    const std::vector<Attraversamento> a = {
        Passa(0, 1, 100), Passa(1, 1, 110),                 // N→E, interval 0
        Passa(0, 2, 890), Passa(2, 2, 905),                 // N→S, entered in 0, left in 1
        Passa(0, 3, 1000, 1), Passa(1, 3, 1010, 1),         // N→E, heavy, interval 1
        Passa(3, 4, 1200),                                  // W only
        Passa(2, 5, 1300), Passa(3, 5, 1310), Passa(1, 5, 1320),  // S→E through W
    };
    const std::vector<RigaMovimento> righe = CostruisciMovimenti(a, p, 1800);
    // N→E (named), N→S, S→E, W→W; two intervals, two classes and all.
    ASSERT_EQ(righe.size(), 4u * 2 * 3);
    // A missing row records a failure and yields an empty RigaMovimento, so the remaining
    // expectations still run.
    const auto riga = [&](size_t o, size_t d, size_t intervallo, size_t classe) {
        for (const RigaMovimento& r : righe)
            if (r.Origine == o && r.Destinazione == d && r.Inizio == intervallo * 900.0 && r.Classe == classe)
                return r;
        ADD_FAILURE() << o << "→" << d << " " << intervallo;
        return RigaMovimento{};
    };
    EXPECT_EQ(riga(0, 1, 0, 0).Veicoli, 1);
    EXPECT_EQ(riga(0, 1, 1, 1).Veicoli, 1);
    EXPECT_EQ(riga(0, 1, 1, 1).Equivalenti, 2);
    EXPECT_EQ(riga(0, 1, 1, TutteLeClassi).Equivalenti, 2);
    EXPECT_EQ(riga(0, 2, 0, TutteLeClassi).Veicoli, 1);
    EXPECT_EQ(riga(0, 2, 1, TutteLeClassi).Veicoli, 0);
    EXPECT_EQ(riga(2, 1, 1, TutteLeClassi).Veicoli, 1);
    EXPECT_EQ(riga(3, 3, 1, TutteLeClassi).Veicoli, 1);
    EXPECT_EQ(riga(0, 1, 1, 0).Fine, 1800);

    const std::string csv = CsvMovimenti(righe, p);
    EXPECT_EQ(csv.substr(0, csv.find("\r\n") + 2),
              "origine,destinazione,movimento,inizio_s,fine_s,classe,veicoli,autovetture_equivalenti\r\n");
    EXPECT_NE(csv.find("N,E,da Nord a Est,900,1800,pesante,1,2\r\n"), std::string::npos) << csv;
    // The literal is split after \x92 because E is a hexadecimal digit and would otherwise be read
    // as part of the escape.
    EXPECT_NE(csv.find("S,E,S\xE2\x86\x92" "E,900,1800,tutte,1,1\r\n"), std::string::npos) << csv;

    // A named movement no vehicle made still has its rows.
    EXPECT_EQ(CostruisciMovimenti({}, p, 1800).size(), 2u * 3);
}

// The peak is the run of consecutive intervals with the largest sum. The factor is the volume over
// the number of intervals in the run times its busiest one: 3 + 5 + 6 + 4 = 18 from 900 s, 18 / (4
// x 6) = 0.75.
TEST(OraDiPunta, LaCorsaPiuCaricaDiIntervalliConsecutivi)
{
    // Vehicles per 15-minute interval on line N, A→B, all light but the last interval's heavy ones.
    const struct {
        const char* caso;
        // Vehicles and units peak separately. In the case with heavy vehicles, the intervals hold
        // 4 4 4 4 3 3 vehicles, with the peak of 16 at 0 s, but 4 4 4 4 5 5 units, with the peak
        // of 18 at 1800 s.
        std::vector<int> leggeri, pesanti;
        int punta;
        double inizio, fine, volume, massimo, fattore, volumeEquivalenti, inizioEquivalenti;
    } casi[] = {
        {"picco nel mezzo", {1, 3, 5, 6, 4, 2}, {0, 0, 0, 0, 0, 0}, 60, 900, 4500, 18, 6, 0.75, 18, 900},
        {"pari: la prima", {2, 2, 2, 2, 2, 2}, {0, 0, 0, 0, 0, 0}, 60, 0, 3600, 8, 2, 1, 8, 0},
        {"i pesanti spostano la punta in ae", {4, 4, 4, 4, 1, 1}, {0, 0, 0, 0, 2, 2}, 60, 0, 3600, 16, 4, 1, 18, 1800},
        {"rilievo più corto della punta", {3, 1}, {0, 0}, 60, 0, 1800, 4, 3, 4.0 / 6, 4, 0},
        {"mezz'ora", {1, 3, 5, 6, 4, 2}, {0, 0, 0, 0, 0, 0}, 30, 1800, 3600, 11, 6, 11.0 / 12, 11, 1800},
    };
    for (const auto& k : casi) {
        const ParametriConteggio p = Incrocio(15, k.punta);
        std::vector<Attraversamento> a;
        double numero = 1;
        for (size_t i = 0; i < k.leggeri.size(); ++i) {
            for (int n = 0; n < k.leggeri[i]; ++n)
                a.push_back(Passa(0, numero++, 900.0 * double(i) + 10 + n));
            for (int n = 0; n < k.pesanti[i]; ++n)
                a.push_back(Passa(0, numero++, 900.0 * double(i) + 500 + n, 1));
        }
        const double durata = 900.0 * double(k.leggeri.size());
        const auto conteggi = CostruisciConteggi(a, p, durata);
        const auto movimenti = CostruisciMovimenti(a, p, durata);
        const auto punta = CostruisciPunta(conteggi, movimenti, p);
        // 4 lines x 2 directions, the N→E named movement, N→N, all movements: each in two units.
        ASSERT_EQ(punta.size(), (8u + 3) * 2) << k.caso;
        // Rows come in pairs, vehicles then units, so 0 and 1 are line N from A to B, and 2 is
        // line N from B to A.
        const RigaPunta& v = punta[0];
        EXPECT_EQ(v.Tipo, TipoPunta::Sezione);
        EXPECT_FALSE(v.Equivalenti);
        EXPECT_EQ(v.Inizio, k.inizio) << k.caso;
        EXPECT_EQ(v.Fine, k.fine) << k.caso;
        EXPECT_EQ(v.Volume, k.volume) << k.caso;
        EXPECT_EQ(v.Massimo, k.massimo) << k.caso;
        EXPECT_NEAR(v.Fattore, k.fattore, 1e-12) << k.caso;
        // The volume is scaled to one hour by the run's real length: 11 vehicles in 1800 s give 22
        // per hour.
        EXPECT_NEAR(v.FlussoOrario, k.volume * 3600 / (k.fine - k.inizio), 1e-9) << k.caso;
        const RigaPunta& e = punta[1];
        EXPECT_TRUE(e.Equivalenti);
        EXPECT_EQ(e.Volume, k.volumeEquivalenti) << k.caso;
        EXPECT_EQ(e.Inizio, k.inizioEquivalenti) << k.caso;
        // The vehicles crossed one line only: the movement N→N and all movements peak alike.
        const RigaPunta& tutti = punta[punta.size() - 2];
        EXPECT_EQ(tutti.Tipo, TipoPunta::Totale);
        EXPECT_EQ(tutti.Volume, v.Volume) << k.caso;
        EXPECT_EQ(tutti.Inizio, v.Inizio) << k.caso;
        // No vehicle went B→A: no factor.
        EXPECT_TRUE(std::isnan(punta[2].Fattore)) << k.caso;
    }
    const ParametriConteggio p = Incrocio();
    // An empty survey still has its peak rows: the tie between intervals of 0 goes to the first
    // hour, and the factor is left blank in the CSV.
    const auto punta = CostruisciPunta(CostruisciConteggi({}, p, 3600), CostruisciMovimenti({}, p, 3600), p);
    const std::string csv = CsvPunta(punta, p);
    EXPECT_EQ(csv.substr(0, csv.find("\r\n") + 2), "tipo,nome,direzione,unita,inizio_s,fine_s,volume,flusso_orario_h,"
                                                   "intervallo_massimo,fattore_ora_di_punta\r\n");
    EXPECT_NE(csv.find("sezione,N,A\xE2\x86\x92" "B,veicoli,0,3600,0,0,0,\r\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("movimento,da Nord a Est,,autovetture equivalenti,0,3600,0,0,0,\r\n"), std::string::npos) << csv;
}

TEST(VelocitaSezioni, PercentiliScartoEQuotaOltreIlLimite)
{
    ImpostazioniConteggio imp;
    imp.Sezioni = {{"S", "0", "0", "10", "0"}};
    imp.LimiteVelocita = "50";
    const ParametriConteggio p = LeggiParametriConteggio(imp);
    // Interval 0: 30, 40, 50, 60, 70 and a vehicle without a fitted speed; interval 1: one at 55.
    std::vector<Attraversamento> a;
    // The speeds are out of order, so the percentiles are right only if the function sorts them. A
    // speed of 0 stands for no fitted speed and is left out: 5 vehicles, not 6.
    for (double v : {70.0, 30.0, 50.0, 0.0, 60.0, 40.0})
        a.push_back(Passa(0, a.size() + 1, 10 * double(a.size()), 0, v));
    a.push_back(Passa(0, 10, 1000, 0, 55));
    const auto righe = CostruisciVelocitaSezioni(a, p, 1800);
    // Two intervals and the whole survey, in both directions.
    ASSERT_EQ(righe.size(), 6u);
    const RigaVelocitaSezione& r = righe[0];
    EXPECT_EQ(r.Veicoli, 5);
    // Percentiles interpolate between sorted values at rank p x (n - 1): 0.15 x 4 = 0.6 gives 30 +
    // 0.6 x 10 = 36, and 0.85 x 4 = 3.4 gives 60 + 0.4 x 10 = 64.
    EXPECT_DOUBLE_EQ(r.V15, 36);
    EXPECT_DOUBLE_EQ(r.V50, 50);
    EXPECT_DOUBLE_EQ(r.V85, 64);
    EXPECT_DOUBLE_EQ(r.Media, 50);
    // The squared differences from 50 add up to 1000 and are divided by n - 1 = 4. For a single
    // vehicle that divisor would be 0, and the deviation expected below is 0, not NaN.
    EXPECT_DOUBLE_EQ(r.Deviazione, std::sqrt(250.0));
    EXPECT_DOUBLE_EQ(r.OltreLimite, 40);  // 60 and 70; 50 is not above
    EXPECT_EQ(righe[1].Veicoli, 1);
    EXPECT_EQ(righe[1].Deviazione, 0);
    EXPECT_EQ(righe[2].Inizio, 0);
    EXPECT_EQ(righe[2].Fine, 1800);
    EXPECT_EQ(righe[2].Veicoli, 6);
    EXPECT_TRUE(std::isnan(righe[3].V85));  // B→A: nobody

    const std::string csv = CsvVelocitaSezioni(righe, p);
    EXPECT_EQ(csv.substr(0, csv.find("\r\n") + 2),
              "sezione,direzione,inizio_s,fine_s,veicoli,v15_kmh,v50_kmh,v85_kmh,velocita_media_kmh,"
              "deviazione_standard_kmh,oltre_50_kmh_percento\r\n");
    EXPECT_NE(csv.find("S,B\xE2\x86\x92" "A,0,900,0,,,,,,\r\n"), std::string::npos) << csv;

    // Without a limit the share is empty.
    imp.LimiteVelocita.clear();
    const ParametriConteggio senza = LeggiParametriConteggio(imp);
    const auto liberi = CostruisciVelocitaSezioni(a, senza, 1800);
    EXPECT_TRUE(std::isnan(liberi[0].OltreLimite));
    EXPECT_NE(CsvVelocitaSezioni(liberi, senza).find(",oltre_limite_percento\r\n"), std::string::npos);
}

TEST(ImpostazioniMovimenti, TestiDelloSchermo)
{
    // Entries end at a semicolon or a line break, spaces around the parts are trimmed, and blank
    // lines give no entry.
    const auto movimenti = LeggiTestoMovimenti(" Nord > Est : da Nord a Est;Via Roma>Sud: a: sud\n\n");
    ASSERT_EQ(movimenti.size(), 2u);
    EXPECT_EQ(movimenti[0].Origine, "Nord");
    EXPECT_EQ(movimenti[0].Destinazione, "Est");
    EXPECT_EQ(movimenti[0].Nome, "da Nord a Est");
    EXPECT_EQ(movimenti[1].Origine, "Via Roma");
    EXPECT_EQ(movimenti[1].Nome, "a: sud");  // the first colon ends the lines' part
    EXPECT_EQ(TestoMovimenti(movimenti), "Nord > Est: da Nord a Est\nVia Roma > Sud: a: sud");
    // No ">" at all, no colon and so no name, and a ">" that comes only after the first colon,
    // where it belongs to the name.
    for (const char* male : {"Nord Est: x", "Nord > Est", "Nord: x > y"})
        EXPECT_THROW(LeggiTestoMovimenti(male), Errore) << male;

    std::vector<ClasseLunghezza> classi = {{"moto", "2,5"}, {"auto", "5"}, {"camion", ""}};
    EXPECT_EQ(TestoEquivalenti(classi), "");
    LeggiTestoEquivalenti("0,5; ; 2", classi);
    EXPECT_EQ(classi[1].Equivalenti, "");
    EXPECT_EQ(TestoEquivalenti(classi), "0,5; ; 2");
    // Values go by position and a shorter list clears the classes it does not reach: the 2 of the
    // third class is gone.
    LeggiTestoEquivalenti("0,5", classi);
    EXPECT_EQ(classi[2].Equivalenti, "");
    EXPECT_THROW(LeggiTestoEquivalenti("1; 1; 1; 1", classi), Errore);
}
