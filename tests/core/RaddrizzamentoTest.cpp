/*
 * Checks the rectification arithmetic without touching any file. CalcolaGrigliaRaddrizzata turns
 * four points, eight coefficients and a scale into a grid in millimetres;
 * CostruisciMappaRaddrizzamento works out once which source pixel each output pixel takes;
 * RaddrizzaFotogramma applies that map to a frame. The map depends on the frame size but not on
 * the frame contents, so it serves many frames of one size. Results are compared with hand-worked
 * numbers first and then with a slow resampling that uses no map.
 */
#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "core/MessaggioDi.h"
#include "georef/Raddrizzamento.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

// The first three coefficients give X, the next three Y, and the last two the divisor, which is 1
// + a6 * x + a7 * y. Here the divisor stays 1, so results can be worked out by hand.
const Coefficienti DieciMillimetri = {10, 0, 0, 0, 10, 0, 0, 0};  // 1 pixel = 10 mm
const Coefficienti Obliqua = {12.5, -3.0, -400.0, 0.8, 55.0, -1500.0, 0.0002, 0.0031};

const std::vector<std::string> Xp = {"0", "100", "100", "0"};
const std::vector<std::string> Yp = {"0", "0", "50", "50"};

// Noise makes neighbouring pixels differ, so reading one row or column off shows up in the
// comparison.
MatriceRGB Casuale(int altezza, int larghezza, unsigned seme)
{
    std::mt19937 gen(seme);
    MatriceRGB m(altezza, larghezza);
    for (size_t i = 0; i < m.size(); ++i)
        m.data()[i] = static_cast<uint8_t>(gen());
    return m;
}

// The resampling as the rule reads, one output pixel at a time.
MatriceRGB RaddrizzaLento(const MatriceRGB& f, const GrigliaRaddrizzata& g, const Coefficienti& a, bool prova)
{
    const int W = f.larghezza(), H = f.altezza();
    const int esterno = prova ? 254 : 255;
    MatriceRGB out(g.Altezza, g.Larghezza);
    for (int r = 0; r < g.Altezza; ++r) {
        for (int c = 0; c < g.Larghezza; ++c) {
            const double X = g.Xmin + c * g.ISOpixel, Y = g.Ymin + (g.Altezza - r) * g.ISOpixel;
            const PuntoPixel p = TrasformazioneInversa(a, X, Y);
            // The range is tested before the cast. A cast turns -0.4 into 0, which would let a
            // point just outside the frame take a pixel from its edge.
            const bool nelFotogramma = p.x >= 0 && p.x <= W - 1 && p.y >= 0 && p.y <= H - 1;
            const int riga = !nelFotogramma ? -1 : prova ? H - static_cast<int>(p.y) : H - 1 - static_cast<int>(p.y);
            const bool dentro = nelFotogramma && riga <= H - 1;
            for (int k = 0; k < 3; ++k)
                out.at(r, c, k) = dentro ? f.at(riga, static_cast<int>(p.x), k) : esterno;
        }
    }
    return out;
}

}  // namespace

TEST(GrigliaRaddrizzata, UnPixelDieciMillimetriScalaQuattro)
{
    // The real area is 1000 x 500 mm over 100 x 50 pixels, so both steps are 10 mm and scale 4
    // makes pixels of 40 mm. The width is 1000 / 40 = 25.
    const GrigliaRaddrizzata g = CalcolaGrigliaRaddrizzata(DieciMillimetri, Xp, Yp, "4");
    EXPECT_EQ(g.Xmin, 0);
    EXPECT_EQ(g.Xmax, 1000);
    EXPECT_EQ(g.Ymin, 0);
    EXPECT_EQ(g.Ymax, 500);
    EXPECT_EQ(g.deltaXr, 10);
    EXPECT_EQ(g.deltaYr, 10);
    EXPECT_EQ(g.ISOpixel, 40);
    EXPECT_EQ(g.Larghezza, 25);
    EXPECT_EQ(g.Altezza, 12);  // 12.5 goes to the even 12
    // PuntoDi takes the column first and then the row. Row 11 is the last of 12, one pixel above
    // Ymin: 0 + (12 - 11) * 40 = 40.
    const PuntoReale p = g.PuntoDi(0, 11);
    EXPECT_EQ(p.X, 0);
    EXPECT_EQ(p.Y, 40);

    EXPECT_EQ(RapportoGriglia(g), (std::vector<std::string>{
                                      "",
                                      "Xmin : 0 Ymin : 0 Xmax : 1000 Ymax : 500",
                                      "ISOpixel : 40deltaXr : 10 deltaYr : 10",
                                  }));
}

TEST(GrigliaRaddrizzata, MassimiAlmenoZeroEPassoMinore)
{
    // Real X between -2000 and -1000: the grid still reaches to X = 0.
    const Coefficienti spostata = {10, 0, -2000, 0, 20, 0, 0, 0};
    // The maxima never fall below 0, and the steps follow from that. With a maximum of -1000 the X
    // step would be 1000 / 100 = 10 and the pixel 20 mm; with 0 it is 20 and the pixel 40 mm.
    const GrigliaRaddrizzata g = CalcolaGrigliaRaddrizzata(spostata, Xp, Yp, "2");
    EXPECT_EQ(g.Xmin, -2000);
    EXPECT_EQ(g.Xmax, 0);
    EXPECT_EQ(g.deltaXr, 20);  // 2000 mm over 100 pixels
    EXPECT_EQ(g.deltaYr, 20);  // 1000 mm over 50 pixels
    EXPECT_EQ(g.ISOpixel, 40);
    EXPECT_EQ(g.Larghezza, 50);
    EXPECT_EQ(g.Altezza, 25);

    // The smaller step sets the pixel size.
    const GrigliaRaddrizzata h =
        CalcolaGrigliaRaddrizzata({10, 0, 0, 0, 5, 0, 0, 0}, {"10", "30", "30", "10"}, {"20", "20", "60", "60"}, "1");
    // Lower-case bounds are pixels of the frame, upper-case ones millimetres. The steps are 200 /
    // 20 = 10 and 200 / 40 = 5, and the smaller one keeps the finer detail.
    EXPECT_EQ(h.xmin, 10);
    EXPECT_EQ(h.xmax, 30);
    EXPECT_EQ(h.deltaXr, 10);
    EXPECT_EQ(h.deltaYr, 5);
    EXPECT_EQ(h.ISOpixel, 5);
    EXPECT_EQ(h.Larghezza, 40);  // X from 100 to 300 mm in steps of 5 mm
    EXPECT_EQ(h.Altezza, 40);    // Y from 100 to 300 mm
}

TEST(GrigliaRaddrizzata, RifiutiPrimaDiQualsiasiScrittura)
{
    // Each row spoils one input and leaves the others valid, so the message shows which check
    // answered.
    const struct {
        const char* caso;
        Coefficienti a;
        std::vector<std::string> x, y;
        const char* scala;
        const char* messaggio;
    } casi[] = {
        {"tre punti", DieciMillimetri, {"0", "100", "100"}, Yp, "4",
         "Servono quattro punti per l'area da raddrizzare: ce ne sono 3"},
        {"y corta", DieciMillimetri, Xp, {"0"}, "4", "Servono quattro punti per l'area da raddrizzare: ce ne sono 1"},
        {"non intero", DieciMillimetri, {"0", "10,5", "100", "0"}, Yp, "4", "\"10,5\" non è un numero intero valido"},
        {"scala non numerica", DieciMillimetri, Xp, Yp, "quattro", "\"quattro\" non è un numero intero valido"},
        {"scala zero", DieciMillimetri, Xp, Yp, "0", "La scala del raddrizzamento deve essere maggiore di 0: \"0\""},
        {"scala negativa", DieciMillimetri, Xp, Yp, "-2", "La scala del raddrizzamento deve essere maggiore di 0: \"-2\""},
        {"x uguali", DieciMillimetri, {"7", "7", "7", "7"}, Yp, "4",
         "I quattro punti dell'area hanno la stessa x: l'area non ha larghezza"},
        {"y uguali", DieciMillimetri, Xp, {"0", "0", "0", "0"}, "4",
         "I quattro punti dell'area hanno la stessa y: l'area non ha altezza"},
        {"coefficienti a zero", Coefficienti{}, Xp, Yp, "4",
         "Con i coefficienti attuali l'area non ha un'estensione in millimetri: calcolare i coefficienti"},
        {"punto sull'orizzonte", {10, 0, 0, 0, 10, 0, 0, -0.02}, Xp, Yp, "4",
         "Con i coefficienti attuali l'area non ha un'estensione in millimetri: calcolare i coefficienti"},
        {"oltre cento milioni", DieciMillimetri, {"0", "20000", "20000", "0"}, {"0", "0", "5001", "5001"}, "1",
         "L'immagine raddrizzata sarebbe di 20000 x 5001 pixel, oltre il massimo di 100 milioni: aumentare la scala"},
        {"nessun pixel", DieciMillimetri, Xp, Yp, "200",
         "L'immagine raddrizzata sarebbe di 0 x 0 pixel: ridurre la scala"},
    };
    // Three rows need arithmetic. On the horizon, y = 50 makes the divisor 1 - 0.02 * 50 = 0. For
    // the size limit, 20000 * 5001 is 100,020,000 pixels. With scale 200 the pixel is 2000 mm, so
    // 1000 / 2000 = 0.5 and 500 / 2000 = 0.25 both round to 0.
    for (const auto& c : casi)
        EXPECT_EQ(MessaggioDi([&] { CalcolaGrigliaRaddrizzata(c.a, c.x, c.y, c.scala); }), c.messaggio) << c.caso;

    // Exactly 100 million pixels are allowed.
    const GrigliaRaddrizzata g =
        CalcolaGrigliaRaddrizzata(DieciMillimetri, {"0", "20000", "20000", "0"}, {"0", "0", "5000", "5000"}, "1");
    EXPECT_EQ(static_cast<double>(g.Larghezza) * g.Altezza, 1e8);
}

TEST(RaddrizzaFotogramma, RigaSorgenteEColoreEsternoDelleDueVarianti)
{
    // The grid of 25 x 12 pixels of 40 mm over a frame of 120 x 60 pixels of 10 mm.
    const GrigliaRaddrizzata g = CalcolaGrigliaRaddrizzata(DieciMillimetri, Xp, Yp, "4");
    const int W = 120, H = 60;
    const MatriceRGB f = Casuale(H, W, 3);
    MatriceRGB tutti, prova;
    // Both variants share the grid and the frame, so any difference between the two outputs comes
    // from the choice of source row and outside colour.
    RaddrizzaFotogramma(f, CostruisciMappaRaddrizzamento(g, DieciMillimetri, W, H, VarianteRaddrizzamento::TuttiFotogrammi), tutti);
    RaddrizzaFotogramma(f, CostruisciMappaRaddrizzamento(g, DieciMillimetri, W, H, VarianteRaddrizzamento::Prova), prova);
    ASSERT_EQ(tutti.larghezza(), 25);
    ASSERT_EQ(tutti.altezza(), 12);
    for (int k = 0; k < 3; ++k) {
        // Output (0, 11) is X = 0, Y = 40: source x = 0, y = 4.
        EXPECT_EQ(tutti.at(11, 0, k), f.at(H - 5, 0, k));
        EXPECT_EQ(prova.at(11, 0, k), f.at(H - 4, 0, k));
        // Output (3, 0) is X = 120, Y = 480: source x = 12, y = 48.
        EXPECT_EQ(tutti.at(0, 3, k), f.at(H - 49, 12, k));
        EXPECT_EQ(prova.at(0, 3, k), f.at(H - 48, 12, k));
    }


    // An area reaching 4 pixels below the frame: the bottom output row is y = 0, which the
    // test variant reads from row H (outside); the top row is y = 52, above a frame 48 high.
    const GrigliaRaddrizzata sotto = CalcolaGrigliaRaddrizzata(DieciMillimetri, Xp, {"-4", "-4", "50", "50"}, "4");
    ASSERT_EQ(sotto.Altezza, 14);  // 540 mm / 40 = 13.5 goes to the even 14
    const MatriceRGB f48 = Casuale(48, W, 4);
    // The output pictures still have the 12 rows of the first grid, so the call has to resize them
    // to 14 before row 13 can be read.
    RaddrizzaFotogramma(f48, CostruisciMappaRaddrizzamento(sotto, DieciMillimetri, W, 48, VarianteRaddrizzamento::TuttiFotogrammi), tutti);
    RaddrizzaFotogramma(f48, CostruisciMappaRaddrizzamento(sotto, DieciMillimetri, W, 48, VarianteRaddrizzamento::Prova), prova);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(tutti.at(13, 0, k), f48.at(47, 0, k)) << "y = 0 is the last row";
        EXPECT_EQ(prova.at(13, 0, k), 254) << "y = 0 is row H, outside";
        EXPECT_EQ(tutti.at(0, 0, k), 255) << "y above the frame";
        EXPECT_EQ(prova.at(0, 0, k), 254) << "y above the frame";
    }
}

TEST(RaddrizzaFotogramma, ComeLaRegolaPixelPerPixel)
{
    // The oblique cases mix pixels inside and outside the frame, because a rectangle in
    // millimetres reaches past a slanted area. The last case avoids the outside in both variants:
    // its rows sample y from 31 down to 1, and the trial reads y = 1 from row 31, the last one.
    const struct {
        const char* caso;
        Coefficienti a;
        std::vector<std::string> x, y;
        const char* scala;
        int W, H;
        bool inParteFuori;
    } casi[] = {
        {"obliqua, area in parte fuori", Obliqua, {"10", "300", "280", "20"}, {"5", "8", "200", "190"}, "1", 320, 240, true},
        {"obliqua, scala 3", Obliqua, {"0", "319", "319", "0"}, {"0", "0", "239", "239"}, "3", 320, 240, true},
        {"dieci millimetri, tutto dentro", DieciMillimetri, {"0", "63", "63", "0"}, {"0", "0", "31", "31"}, "1", 64, 32, false},
    };
    for (const auto& c : casi) {
        const GrigliaRaddrizzata g = CalcolaGrigliaRaddrizzata(c.a, c.x, c.y, c.scala);
        for (const auto variante : {VarianteRaddrizzamento::Prova, VarianteRaddrizzamento::TuttiFotogrammi}) {
            const bool prova = variante == VarianteRaddrizzamento::Prova;
            // Built once outside the loop over the seeds, so the second frame proves that the map
            // carries nothing over from the first.
            const MappaRaddrizzamento mappa = CostruisciMappaRaddrizzamento(g, c.a, c.W, c.H, variante);
            MatriceRGB uscita;
            for (unsigned seme : {11u, 12u}) {
                const MatriceRGB f = Casuale(c.H, c.W, seme);
                // Taken before the call, so that at the second frame it holds the buffer allocated
                // for the first. A new allocation for each frame would change the address.
                const uint8_t* prima = uscita.data();
                RaddrizzaFotogramma(f, mappa, uscita);
                if (seme == 12u) {
                    EXPECT_EQ(uscita.data(), prima) << "the output buffer is reused";
                }
                EXPECT_EQ(uscita, RaddrizzaLento(f, g, c.a, prova)) << c.caso << (prova ? " prova" : " tutti");
            }
            int fuori = 0;
            // A negative entry marks an output pixel with no source. Counting them shows that each
            // case really exercises what its flag says, and the last check makes sure that some
            // pixels do come from the frame.
            for (int32_t s : mappa.Sorgente)
                fuori += s < 0;
            EXPECT_EQ(fuori > 0, c.inParteFuori) << c.caso;
            EXPECT_LT(fuori, static_cast<int>(mappa.Sorgente.size())) << c.caso;
        }
    }
}
