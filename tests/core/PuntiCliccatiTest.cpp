/*
 * Checks how clicks on a picture become the text coordinates of fixed points and area vertices,
 * and how those texts turn back into crosses and sides. A click arrives as a column and a row
 * counted from the top, while the stored y is counted from the bottom, so the picture height is
 * needed in both directions. The lists hold strings that can be edited into something else, so
 * drawing and measuring parse them again and refuse a bad one with a message. The last tests cover
 * the distance between two points and the step from frame to frame.
 */
#include "georef/PuntiCliccati.h"

#include "MessaggioDi.h"

#include <gtest/gtest.h>

TEST(PuntiCliccati, UnClicMemorizzaColonnaEAltezzaMenoRiga)
{
    PuntiFissi punti;
    AggiungiPuntoFisso(punti, 5, 7, 480);
    AggiungiPuntoFisso(punti, 0, 479, 480);  // bottom-left pixel: y = 1, not 0
    EXPECT_EQ(punti.Xp, (std::vector<std::string>{"5", "0"}));
    // The stored y is the height minus the row: 480 - 7 = 473 and 480 - 479 = 1. RigaDaY undoes it
    // with the same subtraction, 480 - 473 = 7.
    EXPECT_EQ(punti.Yp, (std::vector<std::string>{"473", "1"}));
    EXPECT_TRUE(punti.Xr.empty());
    EXPECT_TRUE(punti.Yr.empty());
    // Drawn back, the cross stands where the click was.
    EXPECT_EQ(SegniPuntiFissi(punti, 480).Rossi[0], CroceDi(5, 7)[0]);
    EXPECT_EQ(RigaDaY(473, 480), 7);
}

TEST(PuntiCliccati, LaCroceLasciaFuoriIlPixelFinale)
{
    // Each arm starts 8 pixels before the centre and ends 7 after it: 20 - 8 = 12 and 20 + 7 = 27.
    const auto croce = CroceDi(20, 30);
    EXPECT_EQ(croce[0], (Tratto{12, 30, 27, 30}));
    EXPECT_EQ(croce[1], (Tratto{20, 22, 20, 37}));
}

TEST(PuntiCliccati, CroceDeiPuntiFissiAlPixelPiuVicino)
{
    PuntiFissi punti{{"10", "100,5", "101,5"}, {"50", "20", "20,4"}, {}, {}};
    const Segni segni = SegniPuntiFissi(punti, 100);
    ASSERT_EQ(segni.Rossi.size(), 6u);
    EXPECT_TRUE(segni.Blu.empty());
    // Each point adds two strokes, the horizontal one first, so point i owns entries 2i and 2i +
    // 1.
    EXPECT_EQ(segni.Rossi[1], CroceDi(10, 50)[1]);
    EXPECT_EQ(segni.Rossi[2], CroceDi(100, 80)[0]);  // 100.5 goes to the even 100
    EXPECT_EQ(segni.Rossi[4], CroceDi(102, 80)[0]);  // 101.5 to 102, 20.4 to 20
    punti.Yp[1] = "x";
    EXPECT_EQ(MessaggioDi([&] { SegniPuntiFissi(punti, 100); }), "\"x\" non è un numero reale valido");
}

TEST(PuntiCliccati, VerticiDellAreaConILatiVersoIlPrecedente)
{
    PuntiArea area;
    EXPECT_FALSE(AggiungiVerticeArea(area, 100, 430, 480));
    const auto lato = AggiungiVerticeArea(area, 300, 400, 480);
    ASSERT_TRUE(lato);
    EXPECT_EQ(*lato, (Tratto{100, 430, 300, 400}));
    EXPECT_EQ(area.Xp, (std::vector<std::string>{"100", "300"}));
    EXPECT_EQ(area.Yp, (std::vector<std::string>{"50", "80"}));

    // A previous vertex edited into a non-number refuses the click and changes nothing.
    area.Yp.back() = "8o";
    const PuntiArea prima = area;
    // The refusal must come before either list grows; a new x stored ahead of the failed parse
    // would leave Xp longer than Yp.
    EXPECT_EQ(MessaggioDi([&] { AggiungiVerticeArea(area, 1, 1, 480); }), "\"8o\" non è un numero intero valido");
    EXPECT_EQ(area.Xp, prima.Xp);
    EXPECT_EQ(area.Yp, prima.Yp);
}

TEST(PuntiCliccati, PoligonoDellAreaChiusoENullaPerISegnaposto)
{
    const PuntiArea area{{"100", "300", "300", "100"}, {"50", "50", "200", "200"}};
    const Segni segni = SegniAreaScansione(area, 480);
    // Each side runs from a vertex to the next, except the closing one, which is listed from the
    // first vertex to the last.
    EXPECT_EQ(segni.Blu, (std::vector<Tratto>{{100, 430, 300, 430},
                                                {300, 430, 300, 280},
                                                {300, 280, 100, 280},
                                                {100, 430, 100, 280}}));
    ASSERT_EQ(segni.Rossi.size(), 8u);
    EXPECT_EQ(segni.Rossi[0], CroceDi(100, 430)[0]);  // the vertex (100, 50) is drawn at row 430
    EXPECT_EQ(segni.Rossi[7], CroceDi(100, 280)[1]);

    // Vertices still at "0", "0" are placeholders and get no cross. A single real vertex gets its
    // cross but no side, since a side needs two ends.
    const PuntiArea nuovo{{"0", "0", "0", "0"}, {"0", "0", "0", "0"}};
    EXPECT_TRUE(SegniAreaScansione(nuovo, 480).Rossi.empty());
    EXPECT_TRUE(SegniAreaScansione(PuntiArea{}, 480).Blu.empty());
    const PuntiArea unico{{"7"}, {"3"}};
    EXPECT_TRUE(SegniAreaScansione(unico, 10).Blu.empty());
    EXPECT_EQ(SegniAreaScansione(unico, 10).Rossi.size(), 2u);
}

TEST(PuntiCliccati, DistanzaFraIPrimiDuePuntiNellaTrasformazione)
{
    const Coefficienti dieci = {10, 0, 0, 0, 10, 0, 0, 0};
    const PuntiFissi punti{{"0", "300", "5"}, {"0", "400", "5"}, {}, {}};
    // With these coefficients X = 10x and Y = 10y in millimetres, so the second point lies at
    // (3000, 4000). The distance is 5000 mm, written as 5 m, and the third point plays no part.
    EXPECT_EQ(DistanzaFra2Punti(dieci, punti),
              (std::vector<std::string>{"", "X1: 0\tY1: 0\tX2: 3000\tY2: 4000", "distanza: 5 m"}));

    const struct { PuntiFissi punti; const char* messaggio; } rifiuti[] = {
        {{{"1"}, {"1"}, {}, {}}, "Servono due punti fissi per misurare la distanza fra i primi due"},
        {{{"1", "2"}, {"1"}, {}, {}}, "Servono due punti fissi per misurare la distanza fra i primi due"},
        {{{"1", "due"}, {"1", "2"}, {}, {}}, "\"due\" non è un numero reale valido"},
    };
    for (const auto& r : rifiuti)
        EXPECT_EQ(MessaggioDi([&] { DistanzaFra2Punti(dieci, r.punti); }), r.messaggio);
}

TEST(PuntiCliccati, IlPassoSiFermaAlPrimoEAllUltimoFotogramma)
{
    DatiGenerali dati;
    dati.NumeroFotogrammi = "3";
    // The result is held between 1 and the number of frames, so a step past either end returns the
    // frame it started from.
    const struct { int attuale, passo, atteso; } casi[] = {
        {1, -1, 1}, {2, -1, 1}, {1, +1, 2}, {2, +1, 3}, {3, +1, 3}, {3, -1, 2},
    };
    for (const auto& c : casi)
        EXPECT_EQ(FotogrammaDopoPasso(c.attuale, c.passo, dati), c.atteso) << c.attuale << " " << c.passo;
    dati.NumeroFotogrammi = "tre";
    EXPECT_EQ(MessaggioDi([&] { FotogrammaDopoPasso(1, +1, dati); }),
              "Numero Fotogram. (DATI GENERALI): \"tre\" non è un numero intero valido");
}
