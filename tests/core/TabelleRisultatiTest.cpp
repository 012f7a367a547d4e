/*
 * Checks the result tables computed from vehicle observations: the time table with its steps and
 * cumulative distances, the same rows grouped by vehicle, and the text written from them.
 * Observations are in millimetres and seconds, while distances come out in metres and speeds in
 * km/h. The centres that cumulative distance is measured from start as pixel texts, and they have
 * to be read through the georeference before the time table can use them.
 */
#include "base/Errore.h"
#include "OsservazioniProva.h"
#include "results/TabelleRisultati.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using C = ColRisultati;

// Rectified frames 100 px high at 10 mm per pixel: pixel (col, row) is (10 col, 10 (100 - row)) mm.
const Georiferimento geo{{}, 100, true, 10.0};

}  // namespace

TEST(TabellaTemporale, ValoriDelPassoDallaStessaOsservazionePrecedente)
{
    const std::vector<RigaLista> lista = {
        Osservazione(1, 2.0, 0, 0),
        Osservazione(2, 2.0, 100, 100),
        Osservazione(1, 2.5, 3000, 4000),  // 0.5 s and 5 m after its first: 36 km/h
        Osservazione(2, 2.0, 100, 400),    // same time as its previous: 10000
        Osservazione(1, 3.0, 3000, 4000),  // measured from the row at 2.5 s, not the first
        Osservazione(3, 1.0, 50, 50),      // a time earlier than its row before still counts
        Osservazione(3, 0.5, 50, 50),
    };
    const TabellaRisultati t = CostruisciTabellaTemporale(lista, {});
    ASSERT_EQ(t.size(), lista.size());
    // Row 1 has the same time as row 0 but another vehicle number, so it counts as a first
    // sighting with all zeros. Row 2 moves 3000 and 4000 mm, that is 5 m in 0.5 s, 10 m/s or 36
    // km/h. Row 6 goes from 1.0 back to 0.5 s and still gets a positive step.
    const struct { size_t riga; double dT, dist, vel; } casi[] = {
        {0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0.5, 5, 36}, {3, 0, 0.3, VelocitaIstantiUguali},
        {4, 0.5, 0, 0}, {5, 0, 0, 0}, {6, 0.5, 0, 0},
    };
    for (const auto& c : casi) {
        EXPECT_DOUBLE_EQ(t[c.riga][C::dT], c.dT) << c.riga;
        EXPECT_DOUBLE_EQ(t[c.riga][C::Dist], c.dist) << c.riga;
        EXPECT_DOUBLE_EQ(t[c.riga][C::Vel], c.vel) << c.riga;
        EXPECT_EQ(t[c.riga][C::Dcum], 0) << c.riga;  // no centre given
    }
}

TEST(TabellaTemporale, CopiaLeColonneDellaLista)
{
    RigaLista o{};
    // A different value in each column makes a swapped or shifted copy visible.
    for (int c = 0; c < ColListaVeicoli::Larghezza; ++c)
        o[c] = 100 + c;
    const RigaRisultati r = CostruisciTabellaTemporale({o}, {})[0];
    // Up to varB the two tables share their column indexes; the four pixel columns of the box do
    // not follow on from there and are compared by name.
    for (int c = 0; c <= C::varB; ++c)
        EXPECT_EQ(r[c], 100 + c) << c;
    EXPECT_EQ(r[C::Xp], o[ColListaVeicoli::Xb]);
    EXPECT_EQ(r[C::Yp], o[ColListaVeicoli::Yb]);
    EXPECT_EQ(r[C::Lp], o[ColListaVeicoli::LungPx]);
    EXPECT_EQ(r[C::Ap], o[ColListaVeicoli::AltPx]);
}

TEST(TabellaTemporale, DistanzaCumulataDaiCentri)
{
    // Centre 1 at pixel (0, 100) = (0, 0) mm; centre 2 at pixel (100, 100) = (1000, 0) mm.
    const struct { const char* caso; CentriTesto centri; double X, Y, dcum; } casi[] = {
        {"nessun centro", {}, 4000, 3000, 0},
        {"solo centro 1", {"0", "100", "", ""}, 4000, 3000, 5},
        {"solo centro 2, prima", {"", "", "100", "100"}, 600, 800, 0},
        {"solo centro 2, oltre: D12 da (0, 0)", {"", "", "100", "100"}, 4000, 3000, 1 + std::hypot(3000.0, 3000.0) / 1000},
        {"oltre il centro 2", {"0", "100", "100", "100"}, 4000, 3000, 1 + std::hypot(3000.0, 3000.0) / 1000},
        {"prima del centro 2", {"0", "100", "100", "100"}, 600, 800, 1},
        {"sul centro 2 non è oltre", {"0", "100", "100", "100"}, 1000, 0, 1},
        {"\"0\" è un centro dato", {"0", "0", "", ""}, 0, 0, 1},  // pixel (0, 0) = (0, 1000) mm
        {"centro con una casella vuota", {"0", "", "", ""}, 4000, 3000, 0},
    };
    // Past centre 2 the distance is the one between the centres plus the rest: (4000, 3000) gives
    // 1 m + hypot(3000, 3000) mm, about 5.243 m. Otherwise it runs straight from centre 1, as for
    // (600, 800), which is 1 m away, exactly as far as centre 2, and still counts as before it.
    // Without centre 1 that part stays 0.
    for (const auto& c : casi) {
        const CentriReali centri = LeggiCentri(c.centri, geo);
        const TabellaRisultati t = CostruisciTabellaTemporale({Osservazione(1, 1, c.X, c.Y)}, centri);
        EXPECT_NEAR(t[0][C::Dcum], c.dcum, 1e-12) << c.caso;
    }
}

TEST(TabellaTemporale, CentroNonInteroRifiutato)
{
    // The bad text stands in the first or the last field, and a lone space is refused too, unlike
    // an empty field, which just means no centre.
    const struct { CentriTesto centri; const char* messaggio; } casi[] = {
        {{"12a", "3", "", ""}, "\"12a\" non è un numero intero valido"},
        {{"1", "2", "3", "4,5"}, "\"4,5\" non è un numero intero valido"},
        {{" ", "2", "", ""}, "\" \" non è un numero intero valido"},
    };
    for (const auto& c : casi) {
        try {
            LeggiCentri(c.centri, geo);
            // Reached only if nothing was thrown, which would otherwise pass unnoticed.
            ADD_FAILURE() << c.messaggio;
        } catch (const Errore& e) {
            EXPECT_STREQ(e.what(), c.messaggio);
        }
    }
}

TEST(TabellaVeicolare, RaggruppaPerNumeroNellOrdineDellaTabella)
{
    TabellaRisultati temporale;
    for (double n : {3.0, 1.0, 3.0, 0.0, 2.0, -1.0, 2.5}) {
        RigaRisultati r{};
        r[C::n] = n;
        // The size before the push is the index of the new row, so T shows in the grouped table
        // where each row came from.
        r[C::T] = static_cast<double>(temporale.size());  // remembers the row it came from
        temporale.push_back(r);
    }
    const TabellaRisultati v = CostruisciTabellaVeicolare(temporale);
    ASSERT_EQ(v.size(), temporale.size());
    // Vehicle 3 keeps its rows 0 and 2 in their order. The numbers 0, -1 and 2.5 are not positive
    // whole numbers, so their rows are dropped while the table keeps its length of 7.
    const struct { double n, T; } attese[] = {{1, 1}, {2, 4}, {3, 0}, {3, 2}, {0, 0}, {0, 0}, {0, 0}};
    for (size_t i = 0; i < v.size(); ++i) {
        EXPECT_EQ(v[i][C::n], attese[i].n) << i;
        EXPECT_EQ(v[i][C::T], attese[i].T) << i;
    }
    EXPECT_EQ(v.back(), RigaRisultati{});  // the rows left out leave all-0 rows at the end
}

TEST(TestoTabellaRisultati, IntestazioneRigheELineeDeiCentri)
{
    RigaLista a = Osservazione(1, 2, 1250.5, -3.25);
    a[ColListaVeicoli::Lunghezza] = 4000;
    a[ColListaVeicoli::Altezza] = 1800;
    a[ColListaVeicoli::gR] = 100.123456;
    a[ColListaVeicoli::gB] = 7;
    a[ColListaVeicoli::Npix] = 42;
    a[ColListaVeicoli::varR] = 0.5;
    a[ColListaVeicoli::Xb] = 10;
    a[ColListaVeicoli::Yb] = 20;
    a[ColListaVeicoli::LungPx] = 30;
    a[ColListaVeicoli::AltPx] = 40;
    const RigaLista b = Osservazione(1, 2.5, 4250.5, 3996.75);
    // From this centre the first row is hypot(1240.5, 13.25) mm away, written 1,2406 in metres,
    // and the second hypot(4240.5, 3986.75) mm, written 5,8203.
    const CentriReali centri = LeggiCentri({"1", "99", "", ""}, geo);  // (10, 10) mm

    std::vector<std::string> testo = TestoTabellaRisultati(CostruisciTabellaTemporale({a, b}, centri));
    // The centre lines are not part of the table's text and are appended after it; they bring
    // their own empty line as separator.
    for (std::string& riga : RigheCentri(centri))
        testo.push_back(riga);
    const std::vector<std::string> atteso = {
        "n\tXr\tYr\tlung\talt\tgR\tgV\tgB\tT\tNpix\tvarR\tvarV\tvarB\tdT\tdist\tVel\tXp\tYp\tLp\tAp\tDcum",
        "1\t1250,5\t-3,25\t4000\t1800\t100,1235\t0\t7\t2\t42\t0,5\t0\t0\t0\t0\t0\t10\t20\t30\t40\t1,2406",
        "1\t4250,5\t3996,75\t0\t0\t0\t0\t0\t2,5\t0\t0\t0\t0\t0,5\t5\t36\t0\t0\t0\t0\t5,8203",
        "",
        "Centro X1\t10\tCentro Y1\t10",
    };
    EXPECT_EQ(testo, atteso);
}

TEST(TestoTabellaRisultati, ListaVuotaSoloIntestazioneECentri)
{
    const CentriReali centri = LeggiCentri({"", "", "2", "3"}, geo);
    EXPECT_EQ(TestoTabellaRisultati(CostruisciTabellaTemporale({}, centri)).size(), 1u);
    // Only the centre that was given gets a line: pixel (2, 3) is 20 mm and 10 x (100 - 3) = 970
    // mm. The empty line comes first even with no centre at all.
    EXPECT_EQ(RigheCentri(centri), (std::vector<std::string>{"", "Centro X2\t20\tCentro Y2\t970"}));
    EXPECT_EQ(RigheCentri({}), std::vector<std::string>{""});
}
