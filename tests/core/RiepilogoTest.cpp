/*
 * Checks the per-vehicle summary and its text form. Most tests pass a short list of observations
 * through the per-instant and per-vehicle tables before the summary is built, so a wrong value
 * here can also come from one of those stages; the direction test fills the vehicle table by hand.
 * Positions and sizes go in as millimetres and times as seconds, while the summary holds metres
 * and km/h.
 */
#include "OsservazioniProva.h"
#include "base/Errore.h"
#include "results/Riepilogo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using S = ColRiepilogo;

TabellaRisultati Veicolare(const std::vector<RigaLista>& lista)
{
    return CostruisciTabellaVeicolare(CostruisciTabellaTemporale(lista, {}));
}

RigaLista Misurata(double numero, double tempo, double X, double Y, double lung, double alt)
{
    RigaLista r = Osservazione(numero, tempo, X, Y);
    r[ColListaVeicoli::Lunghezza] = lung;
    r[ColListaVeicoli::Altezza] = alt;
    return r;
}

}  // namespace

TEST(TabellaRiepilogo, VelocitaMedieEAccelerazioni)
{
    // Vehicle 1 covers 20, 12 and 2 m in steps of 2, 1 and 1 s, which gives 36, 43.2 and 7.2 km/h.
    // The accelerations follow a = 2(s - v·t)/t², with v the speed of the step before: 2(12 - 10)
    // = 4 and 2(2 - 12) = -20.
    const std::vector<RigaLista> lista = {
        Misurata(1, 1, 0, 0, 4000, 1500),
        Misurata(2, 1, 0, 0, 4000, 1800),
        Misurata(1, 3, 0, 20000, 5000, 1500),
        Misurata(2, 3, 0, 20000, 4000, 1800),
        Misurata(1, 4, 0, 32000, 6000, 1500),  // 12 m in 1 s after 10 m/s: a = 4
        Misurata(1, 5, 0, 34000, 5000, 1500),  // 2 m in 1 s after 12 m/s: a = -20
    };
    const TabellaRiepilogo t = CostruisciRiepilogo(Veicolare(lista));
    ASSERT_EQ(t.size(), 2u);
    // Vel is the whole distance over the whole time, 34 m in 4 s or 30.6 km/h, while Vcum is the
    // plain mean of the step speeds, 28.8. The length is the mean of the readings: 4, 5, 6 and 5 m
    // give 5. The strongest braking is kept as a positive number.
    const RigaRiepilogo atteso[] = {
        {1, 1, 34 * 3.6 / 4, 5, 1.5, 34, 4, (36 + 43.2 + 7.2) / 3, 4, 20, 1},
        // Its only step starts from the first speed, 0: no acceleration.
        {2, 1, 36, 4, 1.8, 20, 2, 36, 0, 0, 1},
    };
    for (size_t v = 0; v < 2; ++v)
        for (int c = 0; c < S::Larghezza; ++c)
            EXPECT_NEAR(t[v][c], atteso[v][c], 1e-9) << "veicolo " << v + 1 << ", colonna " << c;

    EXPECT_EQ(TestoRiepilogo(t),
              (std::vector<std::string>{"n\tTing\tVel\tlung\talt\tdist\tTemp\tVcum\taMax\tdMax\tverso",
                                        "1\t1\t30,6\t5\t1,5\t34\t4\t28,8\t4\t20\t1",
                                        "2\t1\t36\t4\t1,8\t20\t2\t36\t0\t0\t1"}));
}

TEST(TabellaRiepilogo, NumeriMancantiLascianoRigheVuoteInFondo)
{
    // Number 3 is missing, yet the table has four rows, one for each number from 1 to 4. Vehicle 4
    // moves up into the third row, so a row's index cannot be used to find a vehicle's number.
    const TabellaRiepilogo t = CostruisciRiepilogo(Veicolare({
        Misurata(1, 1, 0, 0, 4000, 1500), Misurata(2, 1, 500, 0, 3000, 1200),
        Misurata(4, 2, 900, 0, 8000, 2500), Misurata(1, 2, 0, 1000, 4000, 1500),
        Misurata(2, 2, 500, 2000, 3000, 1200),
    }));
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0][S::n], 1);
    EXPECT_EQ(t[1][S::n], 2);
    EXPECT_EQ(t[2], (RigaRiepilogo{4, 2, 0, 8, 2.5, 0, 0, 0, 0, 0, 0}));  // seen once
    EXPECT_EQ(t[3], RigaRiepilogo{});
}

// The table has a row per number from the first to the last: a stored number typed wrong
// (a million too many) refuses instead of allocating the empty rows.
TEST(TabellaRiepilogo, NumeriFuoriMisuraRifiutati)
{
    const TabellaRisultati veicolare = Veicolare({Osservazione(1, 1, 0, 0), Osservazione(1000001, 1, 0, 0)});
    try {
        CostruisciRiepilogo(veicolare);
        ADD_FAILURE() << "not refused";
    } catch (const Errore& e) {
        EXPECT_STREQ(e.what(), "I numeri dei veicoli vanno da 1 a 1000001: il riepilogo avrebbe più di 1000000 righe. "
                               "Controllare i numeri dei veicoli memorizzati");
    }
    // Gaps alone are no reason to refuse: 998 of these 1000 rows are empty.
    EXPECT_EQ(CostruisciRiepilogo(Veicolare({Osservazione(1, 1, 0, 0), Osservazione(1000, 1, 0, 0)})).size(), 1000u);
}

TEST(TabellaRiepilogo, VersoDallaDistanzaCumulata)
{
    // The direction is 2 only when the last cumulated distance is below the first; equal distances
    // count as 1.
    const struct { double primo, ultimo, verso; } casi[] = {{5, 3, 2}, {5, 5, 1}, {3, 5, 1}};
    for (const auto& c : casi) {
        TabellaRisultati t(3, RigaRisultati{});
        for (RigaRisultati& r : t)
            r[ColRisultati::n] = 1;
        t.front()[ColRisultati::Dcum] = c.primo;
        t[1][ColRisultati::Dcum] = 100;  // only the first and last observations count
        t.back()[ColRisultati::Dcum] = c.ultimo;
        EXPECT_EQ(CostruisciRiepilogo(t)[0][S::Verso], c.verso) << c.primo << " -> " << c.ultimo;
    }
}

TEST(TabellaRiepilogo, PassoSenzaTempoNonDaAccelerazione)
{
    const TabellaRiepilogo t = CostruisciRiepilogo(Veicolare({
        Osservazione(1, 1, 0, 0),
        Osservazione(1, 2, 0, 10000),  // 36 km/h
        Osservazione(1, 2, 0, 10000),  // same time after a positive speed: dT = 0
    }));
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0][S::aMax], 0);
    EXPECT_EQ(t[0][S::dMax], 0);
    // The step without time still enters the mean of the step speeds, with the constant as its
    // speed, whereas Vel sees only 10 m in 1 s.
    EXPECT_DOUBLE_EQ(t[0][S::Vcum], (36 + VelocitaIstantiUguali) / 2);
    EXPECT_DOUBLE_EQ(t[0][S::Vel], 36);
}

TEST(TabellaRiepilogo, RigheSenzaVeicoloSaltate)
{
    // Numbers 0 and 2.5 leave all-0 rows at the end of TabellaVeicolare.
    const TabellaRisultati veicolare = Veicolare({
        Osservazione(1, 1, 0, 0), Osservazione(0, 1, 50, 50), Osservazione(1, 2, 0, 5000),
        Osservazione(2.5, 2, 50, 50),
    });
    // Makes sure the rows without a vehicle really reach the summary; otherwise the checks below
    // would prove nothing about skipping them.
    ASSERT_EQ(veicolare.back(), RigaRisultati{});
    const TabellaRiepilogo t = CostruisciRiepilogo(veicolare);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0][S::Temp], 1);
    EXPECT_DOUBLE_EQ(t[0][S::Vel], 18);
    EXPECT_TRUE(CostruisciRiepilogo({}).empty());
    EXPECT_EQ(TestoRiepilogo({}).size(), 1u);
}
