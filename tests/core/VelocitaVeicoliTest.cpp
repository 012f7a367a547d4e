/*
 * Checks how one speed per vehicle is drawn from its observations. Each row's pixel box is first
 * judged whole or cut, against the frame edge and the whitened parts of the background; the flags,
 * parallel to the rows, then choose which positions enter a robust slope over time. Where whole
 * views do not span any time, the speed falls back on the first and last observation and the row
 * says so. The resulting table goes out as text, as CSV and as a speed curve.
 */
#include "OsservazioniProva.h"
#include "results/VelocitaVeicoli.h"
#include "results/VisteIntere.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace {

using L = ColListaVeicoli;
using V = ColVelocitaVeicoli;

// A row with its pixel box: centre (x, y), width w, height h.
RigaLista ConRiquadro(double numero, double tempo, double X, double Y, double x, double y, double w, double h)
{
    RigaLista r = Osservazione(numero, tempo, X, Y);
    r[L::Xb] = x;
    r[L::Yb] = y;
    r[L::LungPx] = w;
    r[L::AltPx] = h;
    return r;
}

// A grey 100 x 60 background whitened, as a cleaning does, over columns 70..99 of rows 0..19.
MatriceRGB SfondoPulito()
{
    // MatriceRGB takes rows before columns, whereas AreaVisibile takes width before height: the
    // same picture is (60, 100) here and (100, 60) there.
    MatriceRGB s(60, 100, 100);
    for (int r = 0; r < 20; ++r)
        for (int c = 70; c < 100; ++c)
            for (int k = 0; k < 3; ++k)
                s.at(r, c, k) = 255;
    return s;
}

}  // namespace

TEST(VisteIntere, IlRiquadroConIlMargineNonToccaBordoNeBianco)
{
    const AreaVisibile area(100, 60, SfondoPulito());
    // Width 20 and height 10: with the margin of 3 the box reaches 13 px left and right of the
    // centre and 8 px up and down.
    const struct { double x, y; bool intera; const char* perche; } casi[] = {
        {40, 40, true, "in mezzo"},
        {13, 40, true, "il margine arriva alla colonna 0"},
        {12, 40, false, "il margine esce a sinistra"},
        {86, 40, true, "sotto il bianco, la colonna 99 compresa"},
        {87, 40, false, "esce a destra"},
        {40, 51, true, "il margine arriva all'ultima riga"},
        {40, 52, false, "esce in basso"},
        {40, 8, true, "in alto, lontano dal bianco"},
        {56, 15, true, "accanto al bianco, il margine si ferma alla colonna 69"},
        {57, 15, false, "il margine tocca la colonna 70 del bianco"},
        {80, 27, false, "il margine tocca la riga 19 del bianco"},
        {80, 28, true, "il margine si ferma alla riga 20, sotto il bianco"},
    };
    // All boxes go through one call, and answer i belongs to row i; the speed table relies on the
    // same pairing.
    std::vector<RigaLista> lista;
    for (const auto& c : casi)
        lista.push_back(ConRiquadro(1, 1, 0, 0, c.x, c.y, 20, 10));
    const std::vector<bool> intere = VisteIntere(lista, area);
    for (size_t i = 0; i < std::size(casi); ++i)
        EXPECT_EQ(intere[i], casi[i].intera) << casi[i].perche;
}

TEST(VisteIntere, SenzaSfondoContaSoloIlFotogrammaENumeriGuastiNonSonoInteri)
{
    // The first box covers columns 67 to 93 and rows 2 to 18, inside the frame but over the white.
    // It therefore tells whether the background was used: whole with the 30 x 30 one, which is all
    // white but ignored, and cut with the 100 x 60 one. The NaN centre and the huge width must be
    // refused before they become pixel indices, since converting them to int is undefined in C++.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<RigaLista> lista = {ConRiquadro(1, 1, 0, 0, 80, 10, 20, 10),
                                          ConRiquadro(1, 1, 0, 0, nan, 10, 20, 10),
                                          ConRiquadro(1, 1, 0, 0, 50, 30, 1e300, 10)};
    // A background of another size is not the processed frames' one: only the edge counts.
    EXPECT_EQ(VisteIntere(lista, AreaVisibile(100, 60, MatriceRGB(30, 30, 255))),
              (std::vector<bool>{true, false, false}));
    EXPECT_EQ(VisteIntere(lista, AreaVisibile(100, 60, SfondoPulito())), (std::vector<bool>{false, false, false}));
    // Bright road is road: only near-white in every channel is out of view.
    MatriceRGB chiaro(60, 100, SogliaBianco - 1);
    EXPECT_EQ(VisteIntere(lista, AreaVisibile(100, 60, chiaro)), (std::vector<bool>{true, false, false}));
}

TEST(VisteIntere, ComeIlControlloPixelPerPixel)
{
    // Compares the area's answer with a plain scan of the pixels on random pictures. The fixed
    // seed lets a failure be repeated with the same build.
    std::mt19937 gen(22);
    for (int prova = 0; prova < 20; ++prova) {
        const int W = 20 + int(gen() % 60), H = 10 + int(gen() % 40);
        MatriceRGB sfondo(H, W, 90);
        // Changes one channel alone, to check that a pixel bright in red but not in green and blue
        // still counts as road. The near-white pixels come afterwards and set all three channels,
        // so they prevail where the two meet.
        for (int k = 0; k < 6; ++k)
            sfondo.at(int(gen() % unsigned(H)), int(gen() % unsigned(W)), 0) = 255,
            sfondo.at(int(gen() % unsigned(H)), int(gen() % unsigned(W)), 0) = 0;
        for (int k = 0; k < 8; ++k) {
            const int r = int(gen() % unsigned(H)), c = int(gen() % unsigned(W));
            for (int ch = 0; ch < 3; ++ch)
                sfondo.at(r, c, ch) = uint8_t(SogliaBianco + gen() % 6);
        }
        const AreaVisibile area(W, H, sfondo);
        for (int k = 0; k < 200; ++k) {
            // Corners start up to 2 pixels outside the frame and boxes reach up to 12 x 8 pixels,
            // so that all four edges get crossed. The cast to int comes before the - 2, which in
            // unsigned arithmetic would wrap round.
            const int c0 = int(gen() % unsigned(W + 4)) - 2, r0 = int(gen() % unsigned(H + 4)) - 2;
            const int c1 = c0 + int(gen() % 12), r1 = r0 + int(gen() % 8);
            // Both ends are inclusive, hence c1 < W. The edge test comes first and also guards the
            // loop: a box that leaves the frame reads no pixel.
            bool libero = c0 >= 0 && r0 >= 0 && c1 < W && r1 < H;
            for (int r = r0; libero && r <= r1; ++r)
                for (int c = c0; c <= c1; ++c)
                    libero = libero && !(sfondo.at(r, c, 0) >= SogliaBianco && sfondo.at(r, c, 1) >= SogliaBianco &&
                                         sfondo.at(r, c, 2) >= SogliaBianco);
            ASSERT_EQ(area.Libero(c0, r0, c1, r1), libero) << W << "x" << H << " " << c0 << "," << r0 << "-" << c1 << "," << r1;
        }
    }
}

TEST(PendenzaRobusta, UnPuntoFuoriRigaNonLaSposta)
{
    // The expected values fit a median of the slopes between pairs of points. With one stray among
    // seven points, 6 of the 21 pairs contain it and the other 15 give 3. With two equal times,
    // the five usable pairs give -7, -2.5, 2, 2 and 2, so the middle one is 2. Without pairs the
    // slope is 0, not NaN.
    const struct { std::vector<double> t, y; double pendenza; const char* perche; } casi[] = {
        {{0, 1, 2, 3}, {5, 7, 9, 11}, 2, "retta esatta"},
        {{0, 1, 2, 3, 4, 5, 6}, {0, 3, 6, 40, 12, 15, 18}, 3, "un punto fuori riga"},
        {{0, 0, 1, 2}, {0, 9, 2, 4}, 2, "due istanti uguali non fanno coppia"},
        {{1, 1, 1}, {0, 5, 9}, 0, "nessuna coppia"},
        {{}, {}, 0, "nessun punto"},
        {{0, 1}, {4, 1}, -3, "due punti"},
    };
    for (const auto& c : casi)
        EXPECT_DOUBLE_EQ(PendenzaRobusta(c.t, c.y), c.pendenza) << c.perche;

    // A long series takes pairs half a series apart: still the line through a few strays.
    std::vector<double> t, y;
    // Indices 7, 32, 57... are strays, 40 points out of 1001. The times 0.2 * i are not exact in
    // binary, hence the small tolerance below.
    for (int i = 0; i < 1001; ++i) {
        t.push_back(0.2 * i);
        y.push_back(i % 25 == 7 ? -5000.0 : 100 + 22000 * 0.2 * i);
    }
    EXPECT_NEAR(PendenzaRobusta(t, y), 22000, 1e-6);
}

TEST(VelocitaVeicoli, AdattataSulleVisteIntereLungoLaDirezione)
{
    // Vehicle 3 runs at 20 m/s (72 km/h) on a 3:4 slant; it enters and leaves cut by the edge,
    // where the centre of its visible part lags. Vehicle 2 shows whole once only; vehicle 5 never.
    auto passo = [](double numero, double t, double ritardo, double lung) {
        // The lag is in millimetres along the direction of travel, whose unit vector is (0.6,
        // 0.8): 12000 and 16000 mm/s together make 20000 mm/s. A negative lag puts the centre
        // ahead of its true place, as on entry.
        RigaLista r = Osservazione(numero, t, 12000 * t - 0.6 * ritardo, 16000 * t - 0.8 * ritardo);
        r[L::Lunghezza] = lung;
        return r;
    };
    std::vector<RigaLista> lista;
    std::vector<bool> intere;
    auto aggiungi = [&](RigaLista r, bool intera) { lista.push_back(r), intere.push_back(intera); };
    aggiungi(passo(3, 1.0, -1500, 2500), false);
    aggiungi(Osservazione(5, 1.0, 0, 0), false);
    aggiungi(passo(3, 1.2, 0, 4000), true);
    aggiungi(Osservazione(2, 1.2, 500, 0), true);
    aggiungi(passo(3, 1.4, 0, 4200), true);
    aggiungi(Osservazione(2, 1.4, 600, 0), false);
    // Numbers that are NaN, negative or fractional name no vehicle: these three rows must be
    // skipped, although flagged whole, and the table must still hold three vehicles.
    aggiungi(Osservazione(std::nan(""), 1.4, 0, 0), true);
    aggiungi(Osservazione(-1, 1.4, 0, 0), true);
    aggiungi(Osservazione(2.5, 1.4, 0, 0), true);
    aggiungi(passo(3, 1.6, 700, 4100), true);  // a stray row among the whole views
    aggiungi(Osservazione(5, 1.6, 1000, 0), false);
    aggiungi(passo(3, 1.8, 0, 4100), true);
    aggiungi(passo(3, 2.0, 0, 4300), true);
    aggiungi(passo(3, 2.2, 2000, 3000), false);

    const TabellaVelocitaVeicoli t = CostruisciVelocitaVeicoli(lista, intere);
    ASSERT_EQ(t.size(), 3u);
    // From first to last, vehicle 3 loses 1500 mm of lead and gains 2000 mm of lag: 24000 - 3500 =
    // 20500 mm in 1.2 s, or 61.5 km/h against the true 72.
    const double primoUltimo3 = std::hypot(12000 * 1.2 - 1200 - 900, 16000 * 1.2 - 1600 - 1200) / 1.2 * 3.6 / 1000;
    // Rows come out by rising number, whatever the order of arrival. The length of vehicle 3 is
    // the median of its five whole views, 4.1 m, where a mean would give 4.14. Vehicles 2 and 5
    // have fewer than two whole views, so both speeds are the first to last one and the fallback
    // column is 1.
    const RigaVelocitaVeicoli atteso[] = {
        {2, 2, 1, 1.2, 1.4, 0, 0.1 / 0.2 * 3.6, 0.1 / 0.2 * 3.6, 1, 0, 0, 1},
        {3, 7, 5, 1.0, 2.2, 4.1, 72, primoUltimo3, 0, 0, 0, 1},
        {5, 2, 0, 1.0, 1.6, 0, 1 / 0.6 * 3.6, 1 / 0.6 * 3.6, 1, 0, 0, 1},
    };
    for (size_t v = 0; v < 3; ++v)
        for (int c = 0; c < V::Larghezza; ++c)
            EXPECT_NEAR(t[v][size_t(c)], atteso[v][size_t(c)], 1e-9) << "veicolo " << atteso[v][0] << ", colonna " << c;
    EXPECT_LT(t[1][V::VelocitaPrimoUltimo], 70) << "the cut ends make first to last slow";
}

TEST(VelocitaVeicoli, DueVisteInteriAlloStessoIstanteRipieganoSulPrimoUltimo)
{
    const std::vector<RigaLista> lista = {Osservazione(1, 1, 0, 0), Osservazione(1, 1, 100, 0),
                                          Osservazione(1, 2, 10000, 0), Osservazione(7, 3, 0, 0)};
    // Vehicle 1 has two whole views, but both at time 1, so they give no slope. The fallback goes
    // from its first row to its last, cut or not: 10000 mm in 1 s is 36 km/h.
    const TabellaVelocitaVeicoli t = CostruisciVelocitaVeicoli(lista, {true, true, false, true});
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0][V::Ripiego], 1);
    EXPECT_DOUBLE_EQ(t[0][V::Velocita], 36);
    // Seen once: no time, no speed, and the fallback said.
    EXPECT_EQ(t[1][V::Osservazioni], 1);
    EXPECT_EQ(t[1][V::Velocita], 0);
    EXPECT_EQ(t[1][V::Ripiego], 1);
}

TEST(VelocitaVeicoli, TestoEFileCsv)
{
    const TabellaVelocitaVeicoli t = {
        {1, 30, 24, 5.2, 11.4, 4.51234, 72.12345, 70.5, 0, 1.8049, 1.4461, 0},
        {12, 3, 0, 40, 40.4, 7, 61.25, 61.25, 1, 0, 0, 1},
    };
    // The text is for reading: decimal commas, lengths to two decimals, trailing zeros dropped
    // (1.8049 becomes 1,8) and words in place of the two fallback flags. The CSV below keeps
    // points, four decimals and the flags as 0 or 1, because there the comma separates the cells.
    EXPECT_EQ(TestoVelocitaVeicoli(t),
              (std::vector<std::string>{"n\tVel\tVel adattata\tviste intere\tstima\tLung [m]\tLarg [m]\tAlt [m]\tmisura",
                                        "1\t70,5\t72,1234\t24\tadattata\t4,51\t1,8\t1,45\tcorpo",
                                        "12\t61,25\t61,25\t0\tprimo-ultimo\t7\t0\t0\tpianta"}));
    const std::string csv = CsvVelocitaVeicoli(t);
    EXPECT_EQ(csv, "numero,osservazioni,viste_intere,t_inizio_s,t_fine_s,lunghezza_m,velocita_kmh,"
                   "velocita_primo_ultimo_kmh,ripiego_primo_ultimo,larghezza_m,altezza_m,ripiego_pianta\r\n"
                   "1,30,24,5.2,11.4,4.5123,72.1234,70.5,0,1.8049,1.4461,0\r\n"
                   "12,3,0,40,40.4,7,61.25,61.25,1,0,0,1\r\n");
    // An empty table still gives the header with its line end, so a reader finds the column names.
    EXPECT_EQ(CsvVelocitaVeicoli({}), csv.substr(0, csv.find('\n') + 1));

    // Read back by name, as a spreadsheet or Python's csv would: every row as wide as the header.
    std::vector<std::vector<std::string>> celle;
    for (size_t inizio = 0; inizio < csv.size();) {
        // Every row must end in CRLF, the last one included, or the test stops here.
        const size_t fine = csv.find("\r\n", inizio);
        ASSERT_NE(fine, std::string::npos);
        std::vector<std::string> riga;
        for (size_t a = inizio;;) {
            // The next comma may belong to a later row, or be npos, which is the largest size_t;
            // in both cases the minimum is the row's end, and the last cell is taken up to there.
            const size_t b = std::min(csv.find(',', a), fine);
            riga.push_back(csv.substr(a, b - a));
            if (b == fine)
                break;
            a = b + 1;
        }
        celle.push_back(riga);
        inizio = fine + 2;
    }
    ASSERT_EQ(celle.size(), 3u);
    // A name missing from the header would give an index one past the last column, so the names
    // asked for below must be present in it.
    auto colonna = [&](const std::string& nome) {
        return size_t(std::find(celle[0].begin(), celle[0].end(), nome) - celle[0].begin());
    };
    for (const auto& riga : celle)
        EXPECT_EQ(riga.size(), celle[0].size());
    EXPECT_EQ(celle[1][colonna("lunghezza_m")], "4.5123");
    EXPECT_EQ(celle[1][colonna("larghezza_m")], "1.8049");
    EXPECT_EQ(celle[1][colonna("altezza_m")], "1.4461");
    EXPECT_EQ(celle[1][colonna("ripiego_pianta")], "0");
    EXPECT_EQ(celle[2][colonna("ripiego_pianta")], "1");
}

TEST(VelocitaVeicoli, CurvaConUnValorePerVeicolo)
{
    auto veicolo = [](double n, double kmh, double t0, double t1) {
        RigaVelocitaVeicoli v{};
        v[V::Numero] = n;
        v[V::Velocita] = kmh;
        v[V::TInizio] = t0;
        v[V::TFine] = t1;
        return v;
    };
    // Speeds 3.4 and 2.6 both count at 3 and 5 at 5, so the rows run from 0 to 5 and the mean is
    // (3 + 3 + 5) / 3. Were vehicle 4 counted, Vmin would be 0 and the shares would be out of
    // four.
    const DistribuzioneVelocita d = CostruisciDistribuzioneVeicoli(
        {veicolo(1, 3.4, 0, 1), veicolo(2, 2.6, 0, 1), veicolo(3, 5, 0, 1), veicolo(4, 0, 2, 2)});
    // Vehicle 4 was seen at one instant only: it has no speed to count.
    ASSERT_EQ(d.righe.size(), 6u);
    const double conte[] = {0, 0, 0, 2, 0, 1};
    for (size_t v = 0; v < 6; ++v) {
        EXPECT_EQ(d.righe[v][ColDistribuzione::Numero], conte[v]) << v;
        EXPECT_NEAR(d.righe[v][ColDistribuzione::Percentuale], conte[v] * 100 / 3, 1e-9) << v;
    }
    EXPECT_EQ(d.Vmin, 3);
    EXPECT_EQ(d.Vmax, 5);
    EXPECT_NEAR(d.Vmed, 11.0 / 3, 1e-12);
    EXPECT_EQ(d.Cmax, 2);
    // No vehicles still give the row for speed 0, so the curve is never without rows.
    EXPECT_EQ(CostruisciDistribuzioneVeicoli({}).righe.size(), 1u);
}
