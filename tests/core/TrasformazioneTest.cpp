/*
 * Checks the eight-coefficient map from pixels to road millimetres, its inverse rounded to whole
 * pixels, and the conversion that picks between that map and a plain scale. The map is first
 * pinned on points worked by hand; the inverse is then fed with its results, and the unrectified
 * conversion is compared with it directly.
 */
#include "georef/Trasformazione.h"

#include <gtest/gtest.h>

namespace {

// An oblique view: the far side of the road (large y) is squeezed, as a real camera sees it.
const Coefficienti Obliqua = {12.5, -3.0, -400.0, 0.8, 55.0, -1500.0, 0.0002, 0.0031};
// X = 10 x and Y = 10 y with a divisor of 1, so 15 mm falls on pixel 1.5 and a tie can be tested
// exactly.
const Coefficienti DieciMillimetri = {10, 0, 0, 0, 10, 0, 0, 0};

}  // namespace

TEST(TrasformazioneProiettiva, ModelloSuPuntiNoti)
{
    const struct { double x, y, X, Y; } casi[] = {
        {0, 0, -400.0, -1500.0},
        {100, 0, (1250.0 - 400.0) / 1.02, (80.0 - 1500.0) / 1.02},
        {0, 100, (-300.0 - 400.0) / 1.31, (5500.0 - 1500.0) / 1.31},
    };
    for (const auto& c : casi) {
        const PuntoReale p = TrasformazioneProiettiva(Obliqua, c.x, c.y);
        EXPECT_DOUBLE_EQ(p.X, c.X) << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(p.Y, c.Y) << c.x << "," << c.y;
    }
}

TEST(TrasformazioneInversa, RitornaAlPixelDiPartenza)
{
    // The map gives inexact doubles, yet the inverse must land on the starting pixel, so the
    // comparison has no tolerance.
    for (const Coefficienti& a : {Obliqua, DieciMillimetri}) {
        for (int x = 0; x <= 640; x += 7) {
            for (int y = 0; y <= 360; y += 5) {
                const PuntoReale r = TrasformazioneProiettiva(a, x, y);
                const PuntoPixel p = TrasformazioneInversa(a, r.X, r.Y);
                ASSERT_EQ(p.x, x) << "y " << y;
                ASSERT_EQ(p.y, y) << "x " << x;
            }
        }
    }
}

TEST(TrasformazioneInversa, ArrotondaAlPixelPiuVicinoConMetaAlPari)
{
    const struct { double X, Y, x, y; } casi[] = {
        {14.0, 26.0, 1, 3},   // 1.4 -> 1, 2.6 -> 3
        {15.0, 25.0, 2, 2},   // halves to the even neighbour
        {25.0, 35.0, 2, 4},
        {-15.0, -5.0, -2, 0},
    };
    for (const auto& c : casi) {
        const PuntoPixel p = TrasformazioneInversa(DieciMillimetri, c.X, c.Y);
        EXPECT_EQ(p.x, c.x) << c.X;
        EXPECT_EQ(p.y, c.y) << c.Y;
    }
}

TEST(ConvertiPixelInMillimetri, RaddrizzatiPerIsoPixelAltrimentiPerTrasformazione)
{
    // With the flag true the coefficients play no part: X = 10 * 12.5 = 125 and Y = (400 - 100) *
    // 12.5 = 3750.
    const PuntoReale r = ConvertiPixelInMillimetri(Obliqua, 10, 100, 400, true, 12.5);
    EXPECT_EQ(r.X, 125.0);
    EXPECT_EQ(r.Y, 3750.0);

    // Not rectified: the row counted from the top becomes y counted from the bottom.
    const PuntoReale o = ConvertiPixelInMillimetri(Obliqua, 10, 100, 400, false, 12.5);
    const PuntoReale atteso = TrasformazioneProiettiva(Obliqua, 10, 300);
    EXPECT_EQ(o.X, atteso.X);
    EXPECT_EQ(o.Y, atteso.Y);
}
