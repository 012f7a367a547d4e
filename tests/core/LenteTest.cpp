/*
 * Checks the lens geometry as pure arithmetic: the magnification for a zoom level, the screen area
 * to enlarge around the pointer, and where the crosshair falls inside the lens.
 */
#include "georef/Lente.h"

#include <gtest/gtest.h>

TEST(Lente, IngrandimentoDaDueAOttoVolte)
{
    EXPECT_EQ(Ingrandimento(1), 2);
    EXPECT_EQ(Ingrandimento(4), 8);
}

TEST(Lente, AreaCentrataSulPuntatoreConMirinoAlCentro)
{
    // 159 / 16 = 9.94 and 160 / 16 = 10: both half-sizes are 10, a 20 x 20 area.
    const InquadraturaLente l = CalcolaInquadraturaLente(500, 300, 159, 160, 4, 1280, 800);
    EXPECT_EQ(l.Sorgente, (RettangoloSchermo{490, 290, 20, 20}));
    EXPECT_EQ(l.cx, 80);
    EXPECT_EQ(l.cy, 80);
    // Each arm is a quarter of the lens side, cut down and not rounded as the half-sizes are: 159
    // / 4 gives 39, 160 / 4 gives 40.
    EXPECT_EQ(l.Orizzontale, (Tratto{80 - 39, 80, 80 + 39, 80}));
    EXPECT_EQ(l.Verticale, (Tratto{80, 40, 80, 120}));

    // Magnified twice: 159 / 4 = 39.75 -> 40, 160 / 4 = 40.
    const InquadraturaLente due = CalcolaInquadraturaLente(500, 300, 159, 160, 1, 1280, 800);
    EXPECT_EQ(due.Sorgente, (RettangoloSchermo{460, 260, 80, 80}));
    EXPECT_EQ(due.cx, 80);
}

TEST(Lente, AiBordiDelloSchermoLAreaSiSpostaEIlMirinoRestaSulPuntatore)
{
    // The area keeps its 20 x 20 size and stops at the screen edge, so the crosshair leaves the
    // centre by the pointer's offset times 8: at (3, 795), (3 - 0) * 8 = 24 and (795 - 780) * 8 =
    // 120.
    const struct { int px, py; RettangoloSchermo sorgente; int cx, cy; } casi[] = {
        {0, 0, {0, 0, 20, 20}, 0, 0},                 // top-left corner
        {3, 795, {0, 780, 20, 20}, 24, 120},          // bottom-left
        {1279, 5, {1260, 0, 20, 20}, 152, 40},        // top-right
        {1275, 799, {1260, 780, 20, 20}, 120, 152},   // bottom-right
    };
    for (const auto& c : casi) {
        const InquadraturaLente l = CalcolaInquadraturaLente(c.px, c.py, 159, 160, 4, 1280, 800);
        EXPECT_EQ(l.Sorgente, c.sorgente) << c.px << "," << c.py;
        EXPECT_EQ(l.cx, c.cx) << c.px;
        EXPECT_EQ(l.cy, c.cy) << c.py;
    }
}
