#include "tracking/Numerazione.h"

#include "survey/TestoNumeri.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using M = ColVeicoliMisure;
using L = ColListaVeicoli;
using T = ColVeicoliTrovati;
using P = ColVeicoliPrecedenti;

constexpr double Infinito = std::numeric_limits<double>::infinity();

CriteriConfronto Solo(Criterio c)
{
    CriteriConfronto criteri{};
    criteri[c] = true;
    return criteri;
}

RigaMisure Misura(double numero, double lunghezza)
{
    RigaMisure m{};
    m[M::Num] = numero;
    m[M::Lung] = lunghezza;
    return m;
}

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
    CriteriConfronto tutti;
    tutti.fill(true);
    EXPECT_NEAR(ErroreConfronto(prec, corr, tutti), somma, 1e-9);
    // Position never counts: with no criterion the error is 0 for vehicles far apart.
    EXPECT_EQ(ErroreConfronto(prec, corr, CriteriConfronto{}), 0);
}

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
    EXPECT_EQ(stato.VeicoliPrecedenti[1][M::Num], -1);
    EXPECT_EQ(stato.VeicoliPrecedenti[1][P::Numero], 8);  // the new-vehicle dialog still finds it
    EXPECT_EQ(stato.VeicoliPrecedenti[0][M::Num], 4);
}

TEST(NumeraVeicoli, CentroANegativoSiAbbina)
{
    StatoElaborazione stato;
    RigaMisure prec = Misura(3, 4000);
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
    const RigaLista attesa = {3, 1200.5, -1200.5, 500, 550, 120, 130, 140, 70, 110, 11, 12, 13, 24, 15, 10, 11};
    EXPECT_EQ(stato.ListaVeicoli[1], attesa);
    EXPECT_EQ(stato.ListaVeicoli[2][L::Numero], 12);
    EXPECT_EQ(stato.ListaVeicoli[2][L::Tempo], 70);  // frame 7 x 10 s, not 6 x

    ASSERT_EQ(stato.VeicoliPrecedenti.size(), 2u);
    EXPECT_EQ(stato.VeicoliPrecedenti[0][M::Xr], 1200.5);
    EXPECT_EQ(stato.VeicoliPrecedenti[0][M::varB], 13);
    EXPECT_EQ(stato.VeicoliPrecedenti[0][P::Numero], 3);
    EXPECT_EQ(stato.VeicoliPrecedenti[1][M::Num], 12);
    EXPECT_EQ(stato.UltimoNumero, 12);
}

TEST(RegistraFotogramma, UltimoNumeroNonScende)
{
    StatoElaborazione stato = FotogrammaConTreVeicoli();
    stato.UltimoNumero = 20;
    RegistraFotogramma(stato, 2);
    EXPECT_EQ(stato.ListaVeicoli.size(), 2u);
    EXPECT_EQ(stato.UltimoNumero, 20);
}

TEST(RegistraFotogramma, FotogrammaUnoMaiRegistrato)
{
    StatoElaborazione stato = FotogrammaConTreVeicoli();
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

    RipristinaFotogramma(stato, 7);

    EXPECT_EQ(stato.ListaVeicoli, primaDi7);
    EXPECT_EQ(Numeri(stato), (std::vector<double>{13, 12, 3}));  // reverse of the history order
    const RigaTrovati primo = {80, 70, 12, 13, 255, 0, 255, 0, 255, 0};
    EXPECT_EQ(stato.VeicoliTrovati[1], primo);
    const RigaMisure terzo = Completa(3, 1200.5, 500, 550, 120, 130, 140, 110, 11, 12, 13);
    EXPECT_EQ(stato.VeicoliMisure[2], terzo);
    EXPECT_TRUE(stato.VeicoliPrecedenti.empty());
    EXPECT_TRUE(stato.Segmenti.empty());
    EXPECT_EQ(stato.UltimoNumero, 40);
}

TEST(RipristinaFotogramma, ColonnePixelArrotondatePari)
{
    StatoElaborazione stato;
    stato.Intervallo = 1;
    RigaLista r{};
    r[L::Numero] = 2;
    r[L::Tempo] = 4;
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
    RipristinaFotogramma(stato, 1);
    EXPECT_EQ(stato.ListaVeicoli, lista);
    EXPECT_TRUE(stato.VeicoliMisure.empty());
    EXPECT_TRUE(stato.VeicoliTrovati.empty());
}

TEST(RipristinaFotogramma, RigheDiUnFotogrammaSuccessivoRestano)
{
    // A history out of frame order must not lose the later frame's observations.
    StatoElaborazione stato = FotogrammaConTreVeicoli();
    RegistraFotogramma(stato, 5);
    RegistraFotogramma(stato, 6);
    RegistraFotogramma(stato, 8);
    RipristinaFotogramma(stato, 6);
    EXPECT_EQ(stato.VeicoliMisure.size(), 2u);
    ASSERT_EQ(stato.ListaVeicoli.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(stato.ListaVeicoli[i][L::Tempo], i < 2 ? 50 : 80) << i;
}
