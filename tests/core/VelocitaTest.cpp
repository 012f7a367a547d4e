/*
 * Checks the path of a vehicle's speeds through the results: a table of observations becomes a
 * distribution with one row per whole km/h, which is printed as text, drawn as a bar chart, or
 * used to correct isolated speeds. The correction takes the distribution of the still uncorrected
 * table, and writes into both the table ordered by vehicle and the one ordered by instant. Small
 * tables built from (number, speed) pairs feed the tests, and expected values are worked by hand.
 */
#include "base/Errore.h"
#include "OsservazioniProva.h"
#include "results/Disegno.h"
#include "results/Velocita.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

namespace {

using C = ColRisultati;
using D = ColDistribuzione;

// A TabellaVeicolare of (number, speed) rows, each at its own time.
TabellaRisultati Tabella(std::initializer_list<std::pair<double, double>> righe)
{
    TabellaRisultati t;
    for (const auto& [n, v] : righe) {
        t.push_back(RigaVelocita(n, v));
        // The size is read after the push, so times run 1, 2, 3... and no two rows share one; the
        // correction pairs rows of its two tables by number and time.
        t.back()[C::T] = static_cast<double>(t.size());
    }
    return t;
}

std::vector<double> Colonna(const DistribuzioneVelocita& d, int colonna)
{
    std::vector<double> valori;
    for (const RigaDistribuzione& r : d.righe)
        valori.push_back(r[colonna]);
    return valori;
}

std::vector<double> Velocita(const TabellaRisultati& t)
{
    std::vector<double> valori;
    for (const RigaRisultati& r : t)
        valori.push_back(r[C::Vel]);
    return valori;
}

}  // namespace

TEST(DistribuzioneVelocita, ConteggiPercentualiETesto)
{
    // Halves round to even: 10.4 and 10.5 count as 10, 11.5 as 12.
    const auto d = CostruisciDistribuzione(Tabella({{1, 0}, {1, 10.4}, {1, 10.5}, {2, 0}, {2, 11.5}}));
    // Five rows less one starting row for each of the two vehicles leave three speeds to count: 10
    // twice and 12 once. Hence 2 / 3 = 66,6667 %, and a mean of (10 + 10 + 12) / 3 = 10,6667. The
    // zeros of the starting rows do not reach row 0, nor do they lower Vmin.
    const std::vector<std::string> atteso = {
        "Vel\tNum\tPercentuale", "0\t0\t0", "1\t0\t0", "2\t0\t0", "3\t0\t0", "4\t0\t0", "5\t0\t0", "6\t0\t0",
        "7\t0\t0", "8\t0\t0", "9\t0\t0", "10\t2\t66,6667", "11\t0\t0", "12\t1\t33,3333", "",
        "Vmin :\t10\tVmed\t10,6667\tVmax\t12",
    };
    EXPECT_EQ(TestoDistribuzione(d), atteso);
    EXPECT_EQ(d.Cmax, 2);
}

TEST(DistribuzioneVelocita, CasiLimite)
{
    // In the case with gaps, three rows stand against a highest number of 4, and the difference
    // must not go below zero. In the case of standing steps, three rows less one vehicle leave two
    // speeds, 0 and 5: 50 % each and a mean of 2.5.
    const struct {
        const char* caso;
        TabellaRisultati tabella;
        std::vector<double> conte, percentuali;
        long long Vmin, Vmax;
        double Vmed;
    } casi[] = {
        {"tabella vuota", {}, {0}, {0}, 0, 0, 0},
        {"ogni veicolo visto una volta (R = M)", Tabella({{1, 0}, {2, 0}}), {0}, {0}, 0, 0, 0},
        {"numeri con lacune (R < M): mai percentuali negative", Tabella({{1, 0}, {2, 0}, {4, 0}}), {0}, {0}, 0, 0, 0},
        {"passi fermi contano nella velocità 0", Tabella({{1, 0}, {1, 0}, {1, 5}}),
         {1, 0, 0, 0, 0, 1}, {50, 0, 0, 0, 0, 50}, 0, 5, 2.5},
        {"istanti uguali", Tabella({{1, 0}, {1, VelocitaIstantiUguali}}), {}, {}, 10000, 10000, 10000},
    };
    for (const auto& c : casi) {
        const DistribuzioneVelocita d = CostruisciDistribuzione(c.tabella);
        // An empty list of counts marks the case too long to write out: speeds 0 to 10000 make
        // 10001 rows, and their number is checked instead of their contents.
        if (!c.conte.empty()) {
            EXPECT_EQ(Colonna(d, D::Numero), c.conte) << c.caso;
            EXPECT_EQ(Colonna(d, D::Percentuale), c.percentuali) << c.caso;
        } else {
            EXPECT_EQ(d.righe.size(), 10001u) << c.caso;
        }
        EXPECT_EQ(d.Vmin, c.Vmin) << c.caso;
        EXPECT_EQ(d.Vmax, c.Vmax) << c.caso;
        EXPECT_EQ(d.Vmed, c.Vmed) << c.caso;
    }
}

TEST(DistribuzioneVelocita, VelocitaAssurdaRifiutata)
{
    try {
        // The limit must be tested before rows are made for each km/h up to the top speed. The
        // message gives the speed in full digits, not as 2e+06.
        CostruisciDistribuzione(Tabella({{1, 0}, {1, 2e6}}));
        ADD_FAILURE();
    } catch (const Errore& e) {
        EXPECT_STREQ(e.what(), "La velocità di 2000000 km/h è troppo alta per la curva delle velocità");
    }
}

TEST(GraficoVelocita, PixelNotiDelleBarre)
{
    constexpr ColoreRGB fondo{1, 5, 1}, nero{0, 0, 0}, lime{0, 255, 0}, verde{0, 128, 0};
    struct Pixel { int riga, colonna; ColoreRGB colore; };
    // The expected pixels fit a bar that starts at column v * bw * k, is k wide, and has its top
    // at row 159 - n * hs for a count n. Speed 5 in the first case: 5 * 41 * 3 = 615. Three
    // vehicles' steps at 40 in the second: 159 - 3 * 40 = 39, while the single 10 tops at 159 - 40
    // = 119.
    const struct {
        const char* caso;
        TabellaRisultati tabella;
        std::vector<Pixel> pixel;
    } casi[] = {
        // Vmax 16, Cmax 1: bw = 41, hs = 79.5 -> 80 (half to even), k = 2.5625 -> 3.
        // Speed 16 spans columns 1968..1970 and rows 79..158, speed 5 columns 615..617.
        {"barre larghe", Tabella({{1, 0}, {1, 5}, {1, 16}}),
         {{0, 0, nero}, {158, 2087, nero}, {0, 1000, nero}, {158, 700, nero}, {1, 1, fondo},
          {79, 1968, lime}, {100, 1968, lime}, {79, 1969, lime}, {100, 1969, verde}, {158, 1969, lime},
          {100, 1970, lime}, {100, 1971, fondo}, {100, 1967, fondo}, {78, 1969, fondo},
          {100, 616, verde}, {100, 615, lime}, {100, 618, fondo}}},
        // Vmax 40, Cmax 3: bw = 17, hs = 40, k = 0 -> 1: each bar a lime line at 17 v.
        {"barre di un pixel", Tabella({{1, 0}, {1, 40}, {1, 40}, {1, 40}, {1, 10}}),
         {{39, 680, lime}, {158, 680, lime}, {38, 680, fondo}, {100, 681, fondo}, {100, 679, fondo},
          {119, 170, lime}, {118, 170, fondo}}},
        // Vmax 0: k = 1 by decision; the one bar lies on the frame's left edge.
        {"solo velocità 0", Tabella({{1, 0}, {1, 0}}),
         {{79, 0, lime}, {158, 0, lime}, {78, 0, nero}, {100, 1, fondo}}},
        // Vmax 10: bw = 63, k = 6, speed 10 starts at column 3780, beyond the picture.
        {"barra oltre il bordo", Tabella({{1, 0}, {1, 10}}), {{100, 2086, fondo}, {100, 2087, nero}}},
    };
    for (const auto& c : casi) {
        const MatriceRGB g = DisegnaGraficoVelocita(CostruisciDistribuzione(c.tabella));
        // The picture keeps one size whatever the speeds, so a bar may fall outside it and must be
        // clipped. ASSERT stops here on a wrong size, before the pixels are read by position.
        ASSERT_EQ(g.larghezza(), 2088) << c.caso;
        ASSERT_EQ(g.altezza(), 159) << c.caso;
        for (const Pixel& p : c.pixel) {
            const ColoreRGB letto{g.at(p.riga, p.colonna, 0), g.at(p.riga, p.colonna, 1), g.at(p.riga, p.colonna, 2)};
            EXPECT_EQ(letto, p.colore) << c.caso << " (" << p.riga << ", " << p.colonna << ")";
        }
    }
}

TEST(CorrezioneVelocita, CasiDellaCorrezione)
{
    // In the first case 20 becomes (50 + 52) / 2 = 51; its neighbours 50 and 52 are then 1 away
    // from it and stay, which holds only if 20 is replaced before 50 is examined. A vehicle's last
    // row takes the speed before it, and its first row the one after. The result counts
    // replacements, not changes: 20 between 10 and 30 is replaced by 20 and still counts 1.
    const struct {
        const char* caso;
        TabellaRisultati tabella;
        LimitiCorrezione limiti;
        std::vector<double> dopo;
        int correzioni;
    } casi[] = {
        {"20 fra 50 e 52 diventa 51, e 50 poi lo vede", Tabella({{1, 0}, {1, 30}, {2, 0}, {2, 50}, {2, 20}, {2, 52}}),
         {2, 40}, {0, 30, 0, 50, 51, 52}, 1},
        {"L = 100 non cambia nulla", Tabella({{1, 0}, {1, 30}, {2, 0}, {2, 50}, {2, 20}, {2, 52}}),
         {100, 40}, {0, 30, 0, 50, 20, 52}, 0},
        {"N = 0 non esamina nulla", Tabella({{1, 0}, {1, 30}, {2, 0}, {2, 50}, {2, 20}, {2, 52}}),
         {2, 0}, {0, 30, 0, 50, 20, 52}, 0},
        {"velocità presenti due volte mai esaminate", Tabella({{1, 0}, {1, 20}, {1, 50}, {1, 20}, {1, 50}}),
         {2, 40}, {0, 20, 50, 20, 50}, 0},
        {"ultima osservazione del veicolo", Tabella({{1, 0}, {1, 40}, {1, 40}, {1, 60}, {2, 0}, {2, 30}}),
         {2, 40}, {0, 40, 40, 40, 0, 30}, 1},
        {"ultima riga della tabella", Tabella({{1, 0}, {1, 40}, {1, 40}, {1, 45}}), {2, 40}, {0, 40, 40, 40}, 1},
        {"prima osservazione del veicolo", Tabella({{1, 0}, {1, 30}, {2, 70}, {2, 30}, {2, 30}}),
         {2, 40}, {0, 30, 30, 30, 30}, 1},
        {"dopo una velocità 0 prende la seguente", Tabella({{1, 0}, {1, 90}, {1, 30}, {1, 30}}),
         {2, 40}, {0, 30, 30, 30}, 1},
        {"sostituzione che lascia il valore conta", Tabella({{1, 0}, {1, 10}, {1, 10}, {1, 20}, {1, 30}, {1, 30}}),
         {2, 40}, {0, 10, 10, 20, 30, 30}, 1},
        {"veicolo visto una volta non toccato", Tabella({{1, 0}, {2, 50}, {3, 0}}), {2, 40}, {0, 50, 0}, 0},
        {"la riga 0 mai esaminata", Tabella({{1, 50}, {1, 10}, {1, 10}}), {2, 40}, {50, 10, 10}, 0},
    };
    for (const auto& c : casi) {
        TabellaRisultati veicolare = c.tabella;
        TabellaRisultati temporale = c.tabella;
        // Built before the call, because the correction changes both tables in place and must
        // judge by the original counts.
        const DistribuzioneVelocita d = CostruisciDistribuzione(veicolare);
        EXPECT_EQ(CorreggiVelocita(temporale, veicolare, d, c.limiti), c.correzioni) << c.caso;
        EXPECT_EQ(Velocita(veicolare), c.dopo) << c.caso;
        EXPECT_EQ(Velocita(temporale), c.dopo) << c.caso;
    }
}

TEST(CorrezioneVelocita, CopiaNellaPrimaRigaTemporaleConStessoNumeroETempo)
{
    TabellaRisultati veicolare = Tabella({{1, 0}, {1, 30}, {2, 0}, {2, 50}, {2, 20}, {2, 52}});
    for (size_t i = 0; i < veicolare.size(); ++i)
        veicolare[i][C::T] = static_cast<double>(i % 4);
    // Per instant the rows come in another order; vehicle 1 also has a row at time 0.
    TabellaRisultati temporale(veicolare.rbegin(), veicolare.rend());
    temporale.push_back(temporale[1]);  // a second row with vehicle 2's number and time
    const TabellaRisultati prima = temporale;

    // The corrected row, vehicle 2 at time 0, is at index 1 once the order is reversed. Index 5
    // shares its time but belongs to vehicle 1, and index 6 repeats both number and time but comes
    // second, so both keep their speeds.
    EXPECT_EQ(CorreggiVelocita(temporale, veicolare, CostruisciDistribuzione(veicolare), {2, 40}), 1);
    for (size_t i = 0; i < temporale.size(); ++i)
        EXPECT_EQ(temporale[i][C::Vel], i == 1 ? 51 : prima[i][C::Vel]) << i;
}

TEST(CorrezioneVelocita, ImpostazioniNonIntereRifiutate)
{
    // A leading space is accepted, while an empty text or a decimal comma is refused with the text
    // quoted in the message.
    EXPECT_EQ(LeggiLimitiCorrezione(" 3", "0").L, 3);
    const struct { const char* L; const char* N; const char* messaggio; } casi[] = {
        {"", "40", "\"\" non è un numero intero valido"},
        {"2", "4,5", "\"4,5\" non è un numero intero valido"},
    };
    for (const auto& c : casi) {
        try {
            LeggiLimitiCorrezione(c.L, c.N);
            ADD_FAILURE() << c.messaggio;
        } catch (const Errore& e) {
            EXPECT_STREQ(e.what(), c.messaggio);
        }
    }
}
