/*
 * Checks how vehicles found in a frame get their numbers by comparison with the previous frame.
 * For each frame, RegistraFotogramma first commits the frame before to ListaVeicoli and
 * VeicoliPrecedenti, then new measures with number -1 replace VeicoliMisure, and NumeraVeicoli
 * gives each a previous vehicle's number or the next after UltimoNumero. RipristinaFotogramma goes
 * back by moving rows out of ListaVeicoli. They share one StatoElaborazione, whose VeicoliMisure
 * and VeicoliTrovati go together row by row. Small cases fix the rules, and a simulated road runs
 * the sequence of registering and numbering.
 */
#include "tracking/Numerazione.h"

#include "base/TestoNumeri.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <vector>

namespace {

using M = ColVeicoliMisure;
using L = ColListaVeicoli;
using T = ColVeicoliTrovati;
using P = ColVeicoliPrecedenti;

// The error of a pair that must not be matched, whatever the finite threshold.
constexpr double Infinito = std::numeric_limits<double>::infinity();

CriteriConfronto Solo(Criterio c)
{
    CriteriConfronto criteri{};
    criteri[c] = true;
    return criteri;
}

// The other columns stay 0 in such a row, so under a criterion other than length two of these rows
// would show no difference.
RigaMisure Misura(double numero, double lunghezza)
{
    RigaMisure m{};
    m[M::Num] = numero;
    m[M::Lung] = lunghezza;
    return m;
}

// The measure columns come first in a previous row, in the same order, so the copy fills them.
// P::Numero then keeps the number a second time, because matching overwrites the copy in M::Num.
RigaPrecedente Precedente(const RigaMisure& m)
{
    RigaPrecedente p{};
    std::copy(m.begin(), m.end(), p.begin());
    p[P::Numero] = m[M::Num];
    return p;
}

std::vector<double> Numeri(const StatoElaborazione& stato)
{
    std::vector<double> numeri;
    for (const RigaMisure& m : stato.VeicoliMisure)
        numeri.push_back(m[M::Num]);
    return numeri;
}

// A vehicle with every feature distinct, so that each column read by the wrong criterion shows.
RigaMisure Completa(double numero, double xr, double lung, double alt, double gr, double gv, double gb,
                    double npix, double vr, double vv, double vb)
{
    RigaMisure m{};
    m[M::Num] = numero;
    m[M::Xr] = xr;
    m[M::Yr] = -xr;
    m[M::Lung] = lung;
    m[M::Alt] = alt;
    m[M::gR] = gr, m[M::gV] = gv, m[M::gB] = gb;
    m[M::Npix] = npix;
    m[M::varR] = vr, m[M::varV] = vv, m[M::varB] = vb;
    return m;
}

}  // namespace

TEST(ErroreConfronto, OgniCriterioConfrontaLeSueColonne)
{
    // Blue is pure black in both (mean 0, variance 0): every blue term counts 0.
    const RigaPrecedente prec = Precedente(Completa(3, -90000, 10000, 2000, 100, 90, 0, 150, 100, 81, 0));
    // Errors are relative to the current row, so the two are not interchangeable: length 10000
    // before and 4000 now gives 2.25, the reverse 0.36.
    const RigaMisure corr = Completa(-1, 55000, 4000, 1000, 100, 100, 0, 100, 25, 100, 0);
    const struct { Criterio criterio; double errore; } casi[] = {
        {eLunghezza, 2.25},          // 6000^2 / 4000^2
        {eAltezza, 1},               // 1000^2 / 1000^2
        {eArea, 16},                 // (2e7 - 4e6)^2 / 4e6^2, the product, not two terms
        {eGradiente, 0.01},          // green 10^2 / 100^2
        {eNumeroPixel, 0.25},        // 50^2 / 100^2
        {eVarianza, 9 + 0.0361},     // red 75^2 / 25^2, green 19^2 / 100^2
        {eDeviazione, 1 + 0.01},     // red (10 - 5)^2 / 5^2, green (9 - 10)^2 / 10^2
        {eDevSuMedia, 1},            // red 0,1 against 0,05; green 0,1 against 0,1
    };
    double somma = 0;
    for (const auto& c : casi) {
        EXPECT_NEAR(ErroreConfronto(prec, corr, Solo(c.criterio)), c.errore, 1e-12) << c.criterio;
        somma += c.errore;
    }
    // Ticked criteria add up without weights, here to 30.5561, so the same threshold becomes
    // stricter as more of them are ticked.
    CriteriConfronto tutti;
    tutti.fill(true);
    EXPECT_NEAR(ErroreConfronto(prec, corr, tutti), somma, 1e-9);
    // Position never counts: with no criterion the error is 0 for vehicles far apart.
    EXPECT_EQ(ErroreConfronto(prec, corr, CriteriConfronto{}), 0);
}

// Dividing by a current value of 0 needs a rule: 0 against 0 is no difference, anything else
// against 0 is infinite. The square root of a negative variance is NaN, which has to come out as
// infinite too, since NaN compares false with any error or threshold.
TEST(ErroreConfronto, ValoreCorrenteNullo)
{
    const struct {
        const char* caso;
        Criterio criterio;
        RigaMisure precedente, corrente;
        double errore;
    } casi[] = {
        {"uniform colour in both frames", eVarianza, Completa(1, 0, 1, 1, 50, 60, 70, 9, 0, 0, 0),
         Completa(-1, 0, 1, 1, 50, 60, 70, 9, 0, 0, 0), 0},
        {"uniform now, textured before", eVarianza, Completa(1, 0, 1, 1, 50, 60, 70, 9, 0, 4, 0),
         Completa(-1, 0, 1, 1, 50, 60, 70, 9, 0, 0, 0), Infinito},
        {"uniform in both, standard deviation", eDeviazione, Completa(1, 0, 1, 1, 50, 60, 70, 9, 0, 0, 0),
         Completa(-1, 0, 1, 1, 50, 60, 70, 9, 0, 0, 0), 0},
        {"black now, grey before", eGradiente, Completa(1, 0, 1, 1, 50, 0, 0, 9, 1, 1, 1),
         Completa(-1, 0, 1, 1, 0, 0, 0, 9, 1, 1, 1), Infinito},
        {"zero length in both", eLunghezza, Misura(1, 0), Misura(-1, 0), 0},
        {"zero length now", eLunghezza, Misura(1, 5), Misura(-1, 0), Infinito},
        {"zero area now", eArea, Completa(1, 0, 3, 2, 1, 1, 1, 9, 1, 1, 1), Completa(-1, 0, 3, 0, 1, 1, 1, 9, 1, 1, 1),
         Infinito},
        {"negative variance from an edited survey", eDeviazione, Completa(1, 0, 1, 1, 50, 60, 70, 9, -4, 1, 1),
         Completa(-1, 0, 1, 1, 50, 60, 70, 9, 4, 1, 1), Infinito},
    };
    for (const auto& c : casi)
        EXPECT_EQ(ErroreConfronto(Precedente(c.precedente), c.corrente, Solo(c.criterio)), c.errore) << c.caso;
}

// Looks for a number used twice in the frame. -1 marks a vehicle that is deleted or not yet
// numbered, so it may repeat, while 0 counts as a number.
TEST(NumerazioneUguale, SoloNumeriSopraMenoUno)
{
    const struct { std::vector<double> numeri; bool uguale; } casi[] = {
        {{}, false},       {{1, 2, 3}, false},  {{1, 2, 1}, true},      {{-1, -1}, false},
        {{-1, 3, -1}, false}, {{4, -1, 4}, true}, {{0, 0}, true},
    };
    for (const auto& c : casi) {
        StatoElaborazione stato;
        for (double n : c.numeri)
            stato.VeicoliMisure.push_back(Misura(n, 1));
        EXPECT_EQ(NumerazioneUguale(stato), c.uguale) << ::testing::PrintToString(c.numeri);
    }
}

// The candidate is the free previous row with the smallest error not above the threshold. In the
// greedy case 4100 goes first and takes 4000, error 0.0006, so the second vehicle, which matches
// 4000 exactly, is left with 6000 at (2000 / 4000)^2 = 0.25.
TEST(NumeraVeicoli, ScelteDelCandidato)
{
    struct Prec { double numero, lunghezza; };
    const struct {
        const char* caso;
        std::vector<Prec> precedenti;
        std::vector<double> correnti;  // lengths, in detection order
        bool criteri;                  // eLunghezza ticked, else none
        double soglia;
        int32_t f;
        int32_t ultimo;
        std::vector<double> attesi;
        int32_t ultimoDopo;
    } casi[] = {
        {"frame 2 numbers in detection order", {{1, 4000}}, {4000, 4000}, true, 5, 2, 3, {4, 5}, 5},
        {"no previous vehicles", {}, {4000, 5000}, true, 5, 7, 9, {10, 11}, 11},
        {"error 2,25 is matched", {{7, 10000}}, {4000}, true, 5, 5, 7, {7}, 7},
        {"error 6,25 is not", {{7, 14000}}, {4000}, true, 5, 5, 7, {8}, 8},
        {"error equal to the threshold is matched", {{7, 2000}}, {1000}, true, 1, 5, 7, {7}, 7},
        {"smallest error wins", {{1, 9000}, {2, 4100}, {3, 4000}}, {4000}, true, 5, 5, 3, {3}, 3},
        {"equal errors: earliest previous row", {{1, 4000}, {2, 4000}}, {4000}, true, 5, 5, 2, {1}, 2},
        {"greedy, each previous taken once", {{1, 4000}, {2, 6000}}, {4100, 4000}, true, 5, 5, 2, {1, 2}, 2},
        {"three current, two previous", {{1, 4000}, {2, 5000}}, {4000, 5000, 4500}, true, 0.001, 5, 2, {1, 2, 3}, 3},
        {"no criterion: earliest free whatever it looks like", {{5, 100}, {6, 99999}}, {4000, 1, 7}, false, 0, 5,
         6, {5, 6, 7}, 7},
        {"negative threshold never matches", {{1, 4000}}, {4000}, true, -1, 5, 4, {5}, 5},
    };
    for (const auto& c : casi) {
        StatoElaborazione stato;
        stato.UltimoNumero = c.ultimo;
        for (const Prec& p : c.precedenti)
            stato.VeicoliPrecedenti.push_back(Precedente(Misura(p.numero, p.lunghezza)));
        for (double l : c.correnti)
            stato.VeicoliMisure.push_back(Misura(-1, l));
        NumeraVeicoli(stato, c.f, c.soglia, c.criteri ? Solo(eLunghezza) : CriteriConfronto{});
        EXPECT_EQ(Numeri(stato), c.attesi) << c.caso;
        // UltimoNumero advances once per new vehicle and stays put on a match: from 9, two new
        // vehicles bring it to 11.
        EXPECT_EQ(stato.UltimoNumero, c.ultimoDopo) << c.caso;
    }
}

TEST(NumeraVeicoli, PrecedentePresoSegnatoMaNumeroConservato)
{
    StatoElaborazione stato;
    stato.UltimoNumero = 8;
    stato.VeicoliPrecedenti = {Precedente(Misura(4, 4000)), Precedente(Misura(8, 9000))};
    stato.VeicoliMisure = {Misura(-1, 9000)};
    NumeraVeicoli(stato, 3, 5, Solo(eLunghezza));
    EXPECT_EQ(Numeri(stato), std::vector<double>{8});
    // -1 marks the row as taken, so that no other vehicle can have it, and the row stays in place.
    EXPECT_EQ(stato.VeicoliPrecedenti[1][M::Num], -1);
    EXPECT_EQ(stato.VeicoliPrecedenti[1][P::Numero], 8);  // the new-vehicle dialog still finds it
    EXPECT_EQ(stato.VeicoliPrecedenti[0][M::Num], 4);
}

TEST(NumeraVeicoli, CentroANegativoSiAbbina)
{
    StatoElaborazione stato;
    RigaMisure prec = Misura(3, 4000);
    // The mark for a taken row is in the number column; a centre at a negative coordinate must not
    // be mistaken for it.
    prec[M::Xr] = -2500;
    stato.VeicoliPrecedenti = {Precedente(prec)};
    stato.UltimoNumero = 3;
    stato.VeicoliMisure = {Misura(-1, 4000)};
    NumeraVeicoli(stato, 4, 5, Solo(eLunghezza));
    EXPECT_EQ(Numeri(stato), std::vector<double>{3});
}

TEST(NumeraVeicoli, VeicoloUniformeContinuaLaTraccia)
{
    // With the variance criterion a textured previous vehicle cannot take a uniform one, and
    // the uniform previous vehicle (variance 0 as well) does, at error 0.
    StatoElaborazione stato;
    stato.UltimoNumero = 2;
    // The textured row comes first, so it would win a tie: it loses because 50^2 / 0 is infinite
    // while 0 against 0 counts 0.
    stato.VeicoliPrecedenti = {Precedente(Completa(1, 0, 1, 1, 9, 9, 9, 9, 50, 50, 50)),
                               Precedente(Completa(2, 0, 1, 1, 9, 9, 9, 9, 0, 0, 0))};
    stato.VeicoliMisure = {Completa(-1, 0, 1, 1, 9, 9, 9, 9, 0, 0, 0)};
    NumeraVeicoli(stato, 6, 5, Solo(eVarianza));
    EXPECT_EQ(Numeri(stato), std::vector<double>{2});
}

namespace {

// Frame with three vehicles, the second deleted by a correction.
StatoElaborazione FotogrammaConTreVeicoli()
{
    StatoElaborazione stato;
    // The values make mistakes visible: an interval of 10 s keeps frame and time apart,
    // UltimoNumero is below the highest number, 12, and previous vehicle 99 must vanish on the
    // next commit.
    stato.Intervallo = 10;
    stato.UltimoNumero = 5;
    stato.VeicoliTrovati = {{24, 15, 10, 11, 200, 10, 201, 11, 202, 12},
                            {60, 40, 8, 9, 1, 1, 1, 1, 1, 1},
                            {80, 70, 12, 13, 3, 3, 3, 3, 3, 3}};
    stato.VeicoliMisure = {Completa(3, 1200.5, 500, 550, 120, 130, 140, 110, 11, 12, 13),
                           Completa(-1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10),
                           Completa(12, -40, 600, 650, 20, 30, 40, 156, 1.5, 2.5, 3.5)};
    stato.VeicoliPrecedenti = {Precedente(Misura(99, 1))};
    return stato;
}

}  // namespace

TEST(RegistraFotogramma, AggiungeINumeratiConIlTempo)
{
    StatoElaborazione stato = FotogrammaConTreVeicoli();
    RigaLista vecchia{};
    vecchia[L::Numero] = 1;
    vecchia[L::Tempo] = 60;
    stato.ListaVeicoli = {vecchia};

    RegistraFotogramma(stato, 7);

    ASSERT_EQ(stato.ListaVeicoli.size(), 3u);  // the deleted vehicle is dropped
    EXPECT_EQ(stato.ListaVeicoli[0], vecchia);
    // A history row joins both tables: number, position and measures from VeicoliMisure, with the
    // time 7 x 10 = 70 s after the colours, then the first four columns of the VeicoliTrovati row
    // at the same index.
    const RigaLista attesa = {3, 1200.5, -1200.5, 500, 550, 120, 130, 140, 70, 110, 11, 12, 13, 24, 15, 10, 11};
    EXPECT_EQ(stato.ListaVeicoli[1], attesa);
    EXPECT_EQ(stato.ListaVeicoli[2][L::Numero], 12);
    EXPECT_EQ(stato.ListaVeicoli[2][L::Tempo], 70);  // frame 7 x 10 s, not 6 x

    ASSERT_EQ(stato.VeicoliPrecedenti.size(), 2u);
    EXPECT_EQ(stato.VeicoliPrecedenti[0][M::Xr], 1200.5);
    EXPECT_EQ(stato.VeicoliPrecedenti[0][M::varB], 13);
    EXPECT_EQ(stato.VeicoliPrecedenti[0][P::Numero], 3);
    EXPECT_EQ(stato.VeicoliPrecedenti[1][M::Num], 12);
    // Raised from 5 to the highest number in the frame, so that the next new vehicle gets 13 and
    // not a number in use.
    EXPECT_EQ(stato.UltimoNumero, 12);
}

TEST(RegistraFotogramma, UltimoNumeroNonScende)
{
    StatoElaborazione stato = FotogrammaConTreVeicoli();
    // The highest number in the frame is 12; lowering 20 to it would give the numbers 13 to 20 to
    // new vehicles a second time.
    stato.UltimoNumero = 20;
    RegistraFotogramma(stato, 2);
    EXPECT_EQ(stato.ListaVeicoli.size(), 2u);
    EXPECT_EQ(stato.UltimoNumero, 20);
}

TEST(RegistraFotogramma, FotogrammaUnoMaiRegistrato)
{
    StatoElaborazione stato = FotogrammaConTreVeicoli();
    // Frame 1 leaves no history and no previous vehicles, so the numbering has nothing to match at
    // frame 2.
    RegistraFotogramma(stato, 1);
    EXPECT_TRUE(stato.ListaVeicoli.empty());
    EXPECT_TRUE(stato.VeicoliPrecedenti.empty());  // cleared all the same
    EXPECT_EQ(stato.UltimoNumero, 5);
}

TEST(RipristinaFotogramma, RiportaIlFotogrammaRegistrato)
{
    StatoElaborazione stato = FotogrammaConTreVeicoli();
    RegistraFotogramma(stato, 6);  // the frame before, which must stay in the history
    stato.VeicoliMisure.push_back(Completa(13, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14));
    stato.VeicoliTrovati.push_back({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    const auto primaDi7 = stato.ListaVeicoli;
    RegistraFotogramma(stato, 7);
    ASSERT_EQ(stato.ListaVeicoli.size(), primaDi7.size() + 3);
    stato.Segmenti = {{1, 2, 3, 4}};
    stato.UltimoNumero = 40;

    // Takes the rows of frame 7, time 70, out of the history and turns them back into the current
    // frame; the previous vehicles and the segments are emptied.
    RipristinaFotogramma(stato, 7);

    EXPECT_EQ(stato.ListaVeicoli, primaDi7);
    EXPECT_EQ(Numeri(stato), (std::vector<double>{13, 12, 3}));  // reverse of the history order
    // The history keeps four of the ten columns of VeicoliTrovati, so the other six come back as
    // 255 and 0, not as the 3s first registered.
    const RigaTrovati primo = {80, 70, 12, 13, 255, 0, 255, 0, 255, 0};
    EXPECT_EQ(stato.VeicoliTrovati[1], primo);
    const RigaMisure terzo = Completa(3, 1200.5, 500, 550, 120, 130, 140, 110, 11, 12, 13);
    EXPECT_EQ(stato.VeicoliMisure[2], terzo);
    EXPECT_TRUE(stato.VeicoliPrecedenti.empty());
    EXPECT_TRUE(stato.Segmenti.empty());
    // Going back does not return numbers: the next new vehicle would get 41.
    EXPECT_EQ(stato.UltimoNumero, 40);
}

TEST(RipristinaFotogramma, ColonnePixelArrotondatePari)
{
    StatoElaborazione stato;
    stato.Intervallo = 1;
    RigaLista r{};
    r[L::Numero] = 2;
    r[L::Tempo] = 4;
    // Halves go to the even neighbour: 24.5 becomes 24 and 25.5 becomes 26.
    r[L::Xb] = 24.5, r[L::Yb] = 25.5, r[L::LungPx] = 9.4, r[L::AltPx] = 9.6;
    stato.ListaVeicoli = {r};
    RipristinaFotogramma(stato, 4);
    ASSERT_EQ(stato.VeicoliTrovati.size(), 1u);
    const RigaTrovati atteso = {24, 26, 9, 10, 255, 0, 255, 0, 255, 0};
    EXPECT_EQ(stato.VeicoliTrovati[0], atteso);
}

TEST(RipristinaFotogramma, RilievoRiapertoConTempiAQuattroDecimali)
{
    StatoElaborazione stato = FotogrammaConTreVeicoli();
    stato.Intervallo = 0.1;
    RegistraFotogramma(stato, 2);
    RegistraFotogramma(stato, 3);
    // The survey file keeps four decimals: 3 x 0,1 reads back as 0,3, a few bits away.
    for (RigaLista& r : stato.ListaVeicoli)
        r[L::Tempo] = LeggiReale(TestoReale(r[L::Tempo]));
    // Makes sure the times really differ. Without this check the test could pass even if the rows
    // were found by exact equality of times.
    ASSERT_NE(stato.ListaVeicoli.back()[L::Tempo], 3 * stato.Intervallo);

    RipristinaFotogramma(stato, 3);
    EXPECT_EQ(Numeri(stato), (std::vector<double>{12, 3}));
    ASSERT_EQ(stato.ListaVeicoli.size(), 2u);
    RipristinaFotogramma(stato, 2);
    EXPECT_EQ(Numeri(stato), (std::vector<double>{12, 3}));
    EXPECT_TRUE(stato.ListaVeicoli.empty());
}

TEST(RipristinaFotogramma, SenzaRigheDelFotogramma)
{
    StatoElaborazione stato = FotogrammaConTreVeicoli();
    RegistraFotogramma(stato, 5);
    const auto lista = stato.ListaVeicoli;
    // With no rows for the frame the history stays whole, but the current tables are still
    // emptied.
    RipristinaFotogramma(stato, 1);
    EXPECT_EQ(stato.ListaVeicoli, lista);
    EXPECT_TRUE(stato.VeicoliMisure.empty());
    EXPECT_TRUE(stato.VeicoliTrovati.empty());
}

TEST(RipristinaFotogramma, RigheDiUnFotogrammaSuccessivoRestano)
{
    // A history out of frame order must not lose the later frame's observations.
    StatoElaborazione stato = FotogrammaConTreVeicoli();
    // The rows are at 50, 60 and 80 s. Going back to frame 6 must pick the two at 60 and leave
    // those after them; cutting the list from the first match to the end would lose frame 8.
    RegistraFotogramma(stato, 5);
    RegistraFotogramma(stato, 6);
    RegistraFotogramma(stato, 8);
    RipristinaFotogramma(stato, 6);
    EXPECT_EQ(stato.VeicoliMisure.size(), 2u);
    ASSERT_EQ(stato.ListaVeicoli.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(stato.ListaVeicoli[i][L::Tempo], i < 2 ? 50 : 80) << i;
}

namespace {

RigaMisure InPosizione(double x, double y, double lunghezza, double altezza)
{
    RigaMisure m{};
    m[M::Num] = -1;
    m[M::Xr] = x;
    m[M::Yr] = y;
    m[M::Lung] = lunghezza;
    m[M::Alt] = altezza;
    return m;
}

RigaLista Osservato(double numero, double tempo, double x, double y)
{
    RigaLista l{};
    l[L::Numero] = numero;
    l[L::Tempo] = tempo;
    l[L::Xr] = x;
    l[L::Yr] = y;
    return l;
}

}  // namespace

// The error is the squared distance from the predicted centre over a squared scale. The scale is
// the largest length or height of the two vehicles, halved when the velocity is known: 2000 off
// with extent 4000 gives (2000 / 2000)^2 = 1, and without a velocity it would be 0.25.
TEST(ErrorePosizione, DistanzaSullaLunghezzaDelVeicolo)
{
    const struct {
        const char* caso;
        RigaMisure precedente, corrente;
        CentroPrevisto previsto;
        double errore;
    } casi[] = {
        {"where predicted", InPosizione(0, 0, 4000, 1800), InPosizione(1000, 0, 4000, 1800), {1000, 0, true}, 0},
        {"one length off, motion unknown", InPosizione(0, 0, 4000, 1800), InPosizione(2400, -3200, 4000, 1800),
         {0, 0, false}, 1},
        {"half a length off, velocity known", InPosizione(0, 0, 4000, 1800), InPosizione(3000, 0, 4000, 1800),
         {1000, 0, true}, 1},
        {"the larger extent of the two: height", InPosizione(0, 0, 1800, 4000), InPosizione(0, 2000, 1800, 5000),
         {0, 0, false}, 0.16},
        {"the larger extent of the two: the previous vehicle", InPosizione(0, 0, 8000, 1800),
         InPosizione(4000, 0, 4000, 1800), {0, 0, false}, 0.25},
        {"no extent, same place", InPosizione(5, 5, 0, 0), InPosizione(5, 5, 0, 0), {5, 5, true}, 0},
    };
    for (const auto& c : casi)
        EXPECT_NEAR(ErrorePosizione(Precedente(c.precedente), c.previsto, c.corrente), c.errore, 1e-12) << c.caso;
    // No extent and elsewhere: no candidate, as for the other criteria.
    EXPECT_EQ(ErrorePosizione(Precedente(InPosizione(5, 5, 0, 0)), {5, 5, true}, InPosizione(6, 5, 0, 0)), Infinito);
}

TEST(CentriPrevisti, MossiDallUltimaVelocitaOsservata)
{
    StatoElaborazione stato;
    stato.Intervallo = 0.5;
    // Times are frame x 0.5 s. Vehicle 4 goes from 1000 to 2000 in the 0.5 s between its last two
    // distinct times, so 2000 mm/s; taking the duplicate row as the earlier one would divide by a
    // time of 0.
    stato.ListaVeicoli = {
        Osservato(4, 1, -9000, 0),    // frame 2: older than the last two, not used
        Osservato(4, 2, 1000, 0),     // frame 4
        Osservato(7, 2.5, 50, 50),    // frame 5: vehicle 7 seen once
        Osservato(4, 2.5, 2000, 100),
        Osservato(4, 2.5, 2000, 100),  // the same frame twice (an edited survey): no velocity from it
    };
    RegistraFotogramma(stato, 0);  // clears VeicoliPrecedenti
    for (const auto& [numero, x, y] : {std::tuple{4.0, 2000.0, 100.0}, {7.0, 50.0, 50.0}, {9.0, -3.0, 8.0}}) {
        RigaMisure m = InPosizione(x, y, 4000, 1800);
        m[M::Num] = numero;
        stato.VeicoliPrecedenti.push_back(Precedente(m));
    }

    // 2000 mm/s and 200 mm/s since frame 5, over one interval and over three (a start frame
    // ahead of the frame left); vehicle 7 has no earlier observation, 9 none at all.
    const struct { int32_t f; double x4, y4; } casi[] = {{6, 3000, 200}, {8, 5000, 400}};
    // Frame 6 is 0.5 s after the last sighting, 2000 + 1000 = 3000; frame 8 is 1.5 s after it,
    // 2000 + 3000 = 5000.
    for (const auto& c : casi) {
        const std::vector<CentroPrevisto> centri = CentriPrevisti(stato, c.f);
        ASSERT_EQ(centri.size(), 3u);
        EXPECT_NEAR(centri[0].X, c.x4, 1e-9) << c.f;
        EXPECT_NEAR(centri[0].Y, c.y4, 1e-9) << c.f;
        EXPECT_TRUE(centri[0].VelocitaNota);
        // Without a velocity the centre stays where the vehicle was, and the false flag gives
        // ErrorePosizione its wider scale.
        EXPECT_EQ(std::tuple(centri[1].X, centri[1].Y, centri[1].VelocitaNota), std::tuple(50.0, 50.0, false));
        EXPECT_EQ(std::tuple(centri[2].X, centri[2].Y, centri[2].VelocitaNota), std::tuple(-3.0, 8.0, false));
    }
}

TEST(NumeraVeicoli, ConPosizioneAssegnazioneOttima)
{
    // Two previous vehicles 5 m apart, seen once (not moved), and two current ones: in
    // detection order the first would take A (0,36) and leave B (2,25) to the second; the
    // least total is the other way round (0,4225 + 0,0625).
    const auto stato = [] {
        // A fresh state for each run, because NumeraVeicoli marks rows of VeicoliPrecedenti as
        // taken.
        StatoElaborazione s;
        s.UltimoNumero = 2;
        RigaMisure a = InPosizione(0, 0, 4000, 1800), b = InPosizione(5000, 0, 4000, 1800);
        a[M::Num] = 1;
        b[M::Num] = 2;
        s.VeicoliPrecedenti = {Precedente(a), Precedente(b)};
        s.VeicoliMisure = {InPosizione(2400, 0, 4000, 1800), InPosizione(-1000, 0, 4000, 1800)};
        return s;
    };
    StatoElaborazione s = stato();
    NumeraVeicoli(s, 5, 5, CriteriConfronto{}, true);
    // The totals are 0.36 + 2.25 = 2.61 in detection order and 0.4225 + 0.0625 = 0.485 crossed.
    // Each of the four errors is under the threshold 5, so the total alone decides.
    EXPECT_EQ(Numeri(s), (std::vector<double>{2, 1}));
    EXPECT_EQ(s.VeicoliPrecedenti[0][M::Num], -1);  // both taken, numbers kept in column 12
    EXPECT_EQ(s.VeicoliPrecedenti[1][P::Numero], 2);
    EXPECT_EQ(s.UltimoNumero, 2);

    // Unticked, no criterion: the earliest free previous vehicle, whatever its position.
    s = stato();
    NumeraVeicoli(s, 5, 5, CriteriConfronto{}, false);
    EXPECT_EQ(Numeri(s), (std::vector<double>{1, 2}));

    // The first processed frame gives only new numbers, with the position as without.
    s = stato();
    NumeraVeicoli(s, 2, 5, CriteriConfronto{}, true);
    EXPECT_EQ(Numeri(s), (std::vector<double>{3, 4}));
}

TEST(NumeraVeicoli, ConPosizioneSogliaInclusaENuoviInOrdine)
{
    StatoElaborazione s;
    s.UltimoNumero = 6;
    RigaMisure a = InPosizione(0, 0, 4000, 1800);
    a[M::Num] = 6;
    s.VeicoliPrecedenti = {Precedente(a)};
    // Exactly one length away: error 1, equal to the threshold, is a match; the others are
    // too far and get new numbers in detection order.
    s.VeicoliMisure = {InPosizione(90000, 0, 4000, 1800), InPosizione(0, 4000, 4000, 1800),
                       InPosizione(-90000, 0, 4000, 1800)};
    // The far vehicles are 90000 mm away or more, an error of at least 506.25. They take 7 and 8
    // in row order, though the matched vehicle stands between them.
    NumeraVeicoli(s, 9, 1, Solo(eLunghezza), true);
    EXPECT_EQ(Numeri(s), (std::vector<double>{7, 6, 8}));

    // The shape criteria still count: the same pair with a length error over the threshold.
    s.VeicoliPrecedenti = {Precedente(a)};
    // Same place, so the position error is 0, but the length error is (3000 / 1000)^2 = 9, over 5.
    // The previous row had to be built again above because the first run marked it as taken.
    s.VeicoliMisure = {InPosizione(0, 0, 1000, 1800)};
    NumeraVeicoli(s, 9, 5, Solo(eLunghezza), true);
    EXPECT_EQ(Numeri(s), (std::vector<double>{9}));
}

namespace {

// A two-way road with vehicles alike in size and texture, seen every 0,2 s: the measures of
// each observation carry noise, and detection order is shuffled every frame.
struct Traffico {
    // id is the true identity, which the numbering is never given; f0 is the frame in which the
    // vehicle enters.
    struct Veicolo {
        int id;
        double X0, v, Y, lunghezza, varianza;
        int f0;
    };
    std::vector<Veicolo> veicoli;
    static constexpr int Fotogrammi = 150;
    // At 20000 mm/s a vehicle moves 4000 mm per frame, about its own length, and covers the 150 m
    // in about 38 frames.
    static constexpr double Intervallo = 0.2, Strada = 150000;

    explicit Traffico(uint32_t seme) : gen_(seme)
    {
        for (int corsia = 0; corsia < 2; ++corsia) {
            const double v = corsia == 0 ? 20000 : -17000;  // mm/s, one speed per lane: no overtaking
            // Entries in a lane are 8 to 14 frames apart, so vehicles follow each other at 27.2 m
            // or more (8 x 3400 mm).
            for (int f0 = 1 + int(gen_() % 6); f0 < Fotogrammi; f0 += 8 + int(gen_() % 7))
                veicoli.push_back({int(veicoli.size()) + 1, v > 0 ? 0.0 : Strada, v, corsia == 0 ? 4250.0 : 9750.0,
                                   Reale(4200, 4800), Reale(300, 400), f0});
        }
    }

    // The vehicles of frame f in detection order, with their true identities.
    std::vector<std::pair<int, RigaMisure>> Fotogramma(int f)
    {
        std::vector<std::pair<int, RigaMisure>> righe;
        for (const Veicolo& w : veicoli) {
            // The true position carries no noise, so the noise added below neither decides who is
            // on the road nor builds up from frame to frame.
            const double x = w.X0 + w.v * (f - w.f0) * Intervallo;
            if (f < w.f0 || x < 0 || x > Strada)
                continue;
            RigaMisure m = InPosizione(x + Reale(-100, 100), w.Y + Reale(-50, 50), w.lunghezza * Reale(0.96, 1.04),
                                       1800 * Reale(0.97, 1.03));
            for (int c : {M::varR, M::varV, M::varB})
                m[c] = w.varianza * Reale(0.85, 1.15);
            righe.push_back({w.id, m});
        }
        // A Fisher-Yates shuffle written out: the draws of std::mt19937 are fixed by the standard,
        // while std::shuffle may use them differently in each library.
        for (size_t i = righe.size(); i > 1; --i)
            std::swap(righe[i - 1], righe[gen_() % i]);
        return righe;
    }

private:
    double Reale(double da, double a) { return da + (a - da) * (gen_() / 4294967296.0); }
    std::mt19937 gen_;
};

// The numbering without position, written apart from the engine: greedy in detection
// order over the length and colour variance criteria.
class NumerazioneDiRiferimento {
public:
    std::vector<double> Numera(int32_t f, const std::vector<RigaMisure>& correnti, double soglia)
    {
        std::vector<double> numeri;
        for (const RigaMisure& c : correnti) {
            double migliore = 1e9;
            int candidato = -1;
            for (size_t p = 0; p < precedenti_.size(); ++p) {
                if (preso_[p])
                    continue;
                const RigaMisure& q = precedenti_[p];
                const double e = Rel(q[M::Lung], c[M::Lung]) + Rel(q[M::varR], c[M::varR]) +
                                 Rel(q[M::varV], c[M::varV]) + Rel(q[M::varB], c[M::varB]);
                if (e < migliore) {
                    migliore = e;
                    candidato = int(p);
                }
            }
            // Frame 2 is the first one numbered and gets only new numbers, as in the engine.
            if (f != 2 && candidato >= 0 && migliore <= soglia) {
                numeri.push_back(numeriPrecedenti_[size_t(candidato)]);
                preso_[size_t(candidato)] = true;
            } else {
                numeri.push_back(++ultimo_);
            }
        }
        precedenti_ = correnti;  // committed when the next frame is processed
        numeriPrecedenti_ = numeri;
        preso_.assign(correnti.size(), false);
        return numeri;
    }

private:
    // The divisor b is a length or a variance drawn by Traffico, and those stay above 0, so the
    // rule for a current value of 0 is not needed here.
    static double Rel(double a, double b) { return (a - b) * (a - b) / (b * b); }
    std::vector<RigaMisure> precedenti_;
    std::vector<double> numeriPrecedenti_;
    std::vector<bool> preso_;
    double ultimo_ = 0;
};

struct EsitoReplay {
    int scambi = 0;           // a number passing from one true vehicle to another
    int veicoliSpezzati = 0;  // true vehicles with more than one number
    int fotogrammiDiversi = 0;
};

// Processes the whole road from frame 2 with the engine, against the greedy numbering.
EsitoReplay Replay(uint32_t seme, bool posizione)
{
    Traffico traffico(seme);
    CriteriConfronto criteri{};
    criteri[eLunghezza] = criteri[eVarianza] = true;
    NumerazioneDiRiferimento riferimento;
    StatoElaborazione stato;
    stato.Intervallo = Traffico::Intervallo;
    std::map<double, int> ultimoVero;   // number -> the true vehicle it last covered
    std::map<int, std::set<double>> numeriDi;
    EsitoReplay esito;
    for (int32_t f = 2; f <= Traffico::Fotogrammi; ++f) {
        // Has to come before the measures are replaced, since it commits the rows still in stato
        // as frame f - 1. On the first pass there are none, and frame 1 is not recorded anyway.
        RegistraFotogramma(stato, f - 1);
        const auto righe = traffico.Fotogramma(f);
        stato.VeicoliMisure.clear();
        for (const auto& r : righe)
            stato.VeicoliMisure.push_back(r.second);
        // RegistraFotogramma reads these rows by the same index on the next pass, so there must be
        // one per vehicle; zeros are enough here.
        stato.VeicoliTrovati.assign(righe.size(), RigaTrovati{});
        NumeraVeicoli(stato, f, 5, criteri, posizione);
        // The measures passed already carry the engine's numbers, but Numera reads only length and
        // variance, so the two results stay independent.
        if (!posizione)
            esito.fotogrammiDiversi += Numeri(stato) != riferimento.Numera(f, stato.VeicoliMisure, 5);
        for (size_t i = 0; i < righe.size(); ++i) {
            const double numero = stato.VeicoliMisure[i][M::Num];
            const auto [it, nuovo] = ultimoVero.try_emplace(numero, righe[i].first);
            esito.scambi += !nuovo && it->second != righe[i].first;
            // Updated after the comparison, so a number that moves to another vehicle and stays
            // there counts as one swap, not one per frame.
            it->second = righe[i].first;
            numeriDi[righe[i].first].insert(numero);
        }
    }
    for (const auto& [id, numeri] : numeriDi)
        esito.veicoliSpezzati += numeri.size() > 1;
    return esito;
}

}  // namespace

TEST(NumeraVeicoli, SenzaPosizioneNumeriDellaParteAncheConScambi)
{
    for (uint32_t seme : {1u, 2u, 3u}) {
        const EsitoReplay parte = Replay(seme, false);
        // Unticked, every frame is numbered as the greedy numbering does, swaps included.
        EXPECT_EQ(parte.fotogrammiDiversi, 0) << "seme " << seme;
        // Shows that this traffic is hard enough to make the greedy numbering swap, which gives
        // the 0 swaps below their meaning.
        EXPECT_GT(parte.scambi, 5) << "seme " << seme;

        // The same seed produces the same traffic, so the position is the one difference between
        // the two runs.
        const EsitoReplay posizione = Replay(seme, true);
        EXPECT_EQ(posizione.scambi, 0) << "seme " << seme;
        EXPECT_EQ(posizione.veicoliSpezzati, 0) << "seme " << seme;
    }
}
