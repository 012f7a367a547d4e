// The charts drawn with cairo: their scales from the data, what they flag, their legends and
// the empty cases; the pictures are read back where a fault would show in them.
#include "base/Errore.h"
#include "counts/Conteggi.h"
#include "results/Grafici.h"
#include "results/Velocita.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using D = ColDistribuzione;

DistribuzioneVelocita Distribuzione(const std::vector<std::pair<long long, double>>& conte)
{
    DistribuzioneVelocita d;
    for (const auto& [v, n] : conte) {
        if (size_t(v) >= d.righe.size())
            d.righe.resize(size_t(v) + 1, RigaDistribuzione{});
        d.righe[size_t(v)][D::Numero] = n;
        d.Vmax = std::max(d.Vmax, v);
        d.Cmax = std::max(d.Cmax, n);
    }
    if (d.righe.empty())
        d.righe.resize(1, RigaDistribuzione{});
    return d;
}

bool Uguale(const MatriceRGB& m, int r, int c, ColoreRGB colore)
{
    return m.at(r, c, 0) == colore.r && m.at(r, c, 1) == colore.g && m.at(r, c, 2) == colore.b;
}

// The pixels of exactly this colour: how many, and the box around them.
struct Macchia {
    int pixel = 0, sinistra = 1 << 30, destra = -1, cima = 1 << 30, fondo = -1;
};
Macchia Trova(const MatriceRGB& m, ColoreRGB colore, int r0 = 0, int r1 = -1)
{
    Macchia k;
    for (int r = r0; r < (r1 < 0 ? m.altezza() : r1); ++r)
        for (int c = 0; c < m.larghezza(); ++c)
            if (Uguale(m, r, c, colore)) {
                ++k.pixel;
                k.sinistra = std::min(k.sinistra, c);
                k.destra = std::max(k.destra, c);
                k.cima = std::min(k.cima, r);
                k.fondo = std::max(k.fondo, r);
            }
    return k;
}

// Dark ink: axes, ticks and text.
int Inchiostro(const MatriceRGB& m)
{
    int n = 0;
    for (int r = 0; r < m.altezza(); ++r)
        for (int c = 0; c < m.larghezza(); ++c)
            n += m.at(r, c, 0) < 90 && m.at(r, c, 1) < 90 && m.at(r, c, 2) < 90;
    return n;
}

int Rossi(const MatriceRGB& m)
{
    int n = 0;
    for (int r = 0; r < m.altezza(); ++r)
        for (int c = 0; c < m.larghezza(); ++c)
            n += m.at(r, c, 0) > 150 && m.at(r, c, 1) < 110 && m.at(r, c, 2) < 110;
    return n;
}

constexpr ColoreRGB Barra{0, 114, 178};

}  // namespace

TEST(Grafici, AssiATaccheRotonde)
{
    const struct {
        double valore;
        int tacche;
        double passo, sopra;
    } casi[] = {
        {117, 10, 20, 120}, {120, 10, 20, 140}, {45, 10, 5, 50},  {3, 10, 1, 4},
        {1, 5, 1, 2},       {1500, 5, 500, 2000}, {0, 5, 1, 1},
    };
    for (const auto& c : casi) {
        EXPECT_EQ(PassoRotondo(c.valore, c.tacche), c.passo) << c.valore;
        EXPECT_EQ(RotondoSopra(c.valore, c.tacche), c.sopra) << c.valore;
    }
    EXPECT_EQ(TestoTacca(1500), "1500");
    EXPECT_EQ(TestoTacca(15000), "15 000");
    EXPECT_EQ(TestoTacca(2.5), "2,5");
}

TEST(GraficoVelocita, LaScalaFiniscePocoSopraIl99esimoPercentileEIFuoriScalaSonoContati)
{
    // 300 first observations at 0, 200 measures from 50 to 99 km/h, two wild ones.
    std::vector<std::pair<long long, double>> conte{{0, 300}, {250, 1}, {400, 1}};
    for (long long v = 50; v < 100; ++v)
        conte.push_back({v, 4});
    const DistribuzioneVelocita d = Distribuzione(conte);
    const ScalaGraficoVelocita s = ScalaVelocita(d);
    EXPECT_EQ(s.limite, 100);  // the 99th percentile is 99 km/h
    EXPECT_EQ(s.oltre, 2);
    EXPECT_EQ(s.velocitaOltre, (std::vector<long long>{400, 250}));
    EXPECT_EQ(s.zeri, 300);
    EXPECT_EQ(s.V85, 92);
    // The count axis is the measures', not the zeros'.
    EXPECT_EQ(s.massimo, 5);
    EXPECT_EQ(PercentileVelocita(d, 0.5), 75);

    // Drawn: every bar left of the axis' end, none for the zeros or the wild values, and the
    // mark of what lies beyond in red.
    const MatriceRGB g = GraficoVelocitaConAssi(d, "osservazioni");
    ASSERT_EQ(g.larghezza(), LarghezzaGraficoAssi);
    ASSERT_EQ(g.altezza(), AltezzaGraficoAssi);
    const Macchia barre = Trova(g, Barra, 40);  // below the legend's square
    ASSERT_GT(barre.pixel, 2000);
    EXPECT_LT(barre.destra, LarghezzaGraficoAssi - 11);
    // 50 km/h is half way along the axis: nothing in its first half but the axis.
    const double inizio = 11 * 5.5, fine = LarghezzaGraficoAssi - 11;
    EXPECT_GT(barre.sinistra, inizio + (fine - inizio) * 0.49);
    EXPECT_LT(barre.sinistra, inizio + (fine - inizio) * 0.51);
    // The wild values' note and arrow are red, beside V85's line.
    conte.erase(conte.begin() + 1, conte.begin() + 3);
    EXPECT_GT(Rossi(g), Rossi(GraficoVelocitaConAssi(Distribuzione(conte), "osservazioni")) + 300);

    const ScalaGraficoVelocita pulita = ScalaVelocita(Distribuzione({{60, 3}, {70, 5}}));
    EXPECT_EQ(pulita.oltre, 0);
    EXPECT_EQ(pulita.limite, 80);
    EXPECT_TRUE(pulita.velocitaOltre.empty());
}

TEST(GraficoVelocita, SenzaVelocitaSoloGliAssi)
{
    for (const DistribuzioneVelocita& d : {DistribuzioneVelocita{}, Distribuzione({{0, 12}})}) {
        const ScalaGraficoVelocita s = ScalaVelocita(d);
        EXPECT_EQ(s.V85, 0);
        EXPECT_GT(s.limite, 0);
        const MatriceRGB g = GraficoVelocitaConAssi(d, "veicoli");
        EXPECT_EQ(Trova(g, Barra, 40).pixel, 0);
        EXPECT_GT(Inchiostro(g), 500);
    }
    // Too small a picture to hold a plot is a picture all the same.
    EXPECT_EQ(GraficoVelocitaConAssi(Distribuzione({{50, 1}}), "veicoli", 30, 20).larghezza(), 30);
}

namespace {

ParametriConteggio DueClassi(size_t linee)
{
    ParametriConteggio p;
    for (size_t i = 0; i < linee; ++i)
        p.Linee.push_back({"S" + std::to_string(i + 1), 0, 0, 10, 10});
    p.Classi = {{"leggero", 7.5}, {"pesante", INFINITY}};
    return p;
}

RigaConteggio Riga(size_t sezione, Verso verso, double inizio, size_t classe, int veicoli)
{
    RigaConteggio r;
    r.Sezione = sezione;
    r.Direzione = verso;
    r.Inizio = inizio;
    r.Fine = inizio + 900;
    r.Classe = classe;
    r.Veicoli = veicoli;
    return r;
}

}  // namespace

TEST(GraficoConteggi, UnPannelloPerLineaEDirezioneConLeClassiImpilate)
{
    const ParametriConteggio p = DueClassi(1);
    // Interval 0: 6 light and 3 heavy A→B; interval 1: 2 light B→A.
    std::vector<RigaConteggio> conteggi;
    for (const Verso v : {Verso::AB, Verso::BA})
        for (double inizio : {0.0, 900.0})
            for (size_t c = 0; c < 2; ++c) {
                int n = 0;
                if (v == Verso::AB && inizio == 0)
                    n = c == 0 ? 6 : 3;
                if (v == Verso::BA && inizio == 900 && c == 0)
                    n = 2;
                conteggi.push_back(Riga(0, v, inizio, c, n));
            }
    const ScalaConteggi s = ScalaGraficoConteggi(conteggi);
    EXPECT_EQ(s.intervalli, 2u);
    EXPECT_EQ(s.massimo, 10);  // the tallest bar holds 9

    const std::vector<VoceLegenda> legenda = LegendaConteggi(p);
    ASSERT_EQ(legenda.size(), 2u);
    EXPECT_EQ(legenda[0].testo, "leggero");
    EXPECT_EQ(legenda[1].testo, "pesante");
    EXPECT_FALSE(legenda[0].colore == legenda[1].colore);

    const MatriceRGB g = DisegnaGraficoConteggi(conteggi, p);
    ASSERT_EQ(g.larghezza(), LarghezzaMinimaGraficoConteggi);
    ASSERT_EQ(g.altezza(), 2 * AltezzaPannelloConteggi);
    // In the A→B panel the heavy vehicles sit on the light ones, half their height.
    const Macchia leggeri = Trova(g, ColoreClasse(0), 40, AltezzaPannelloConteggi);
    const Macchia pesanti = Trova(g, ColoreClasse(1), 40, AltezzaPannelloConteggi);
    ASSERT_GT(leggeri.pixel, 0);
    ASSERT_GT(pesanti.pixel, 0);
    EXPECT_LE(pesanti.fondo, leggeri.cima);
    const double alti = leggeri.fondo - leggeri.cima + 1, bassi = pesanti.fondo - pesanti.cima + 1;
    EXPECT_NEAR(bassi / alti, 0.5, 0.05);
    EXPECT_LT(leggeri.destra, LarghezzaMinimaGraficoConteggi / 2);  // the first interval's
    // In the B→A panel one light bar in the second interval, on the same axis.
    const Macchia ritorno = Trova(g, ColoreClasse(0), AltezzaPannelloConteggi + 40);
    EXPECT_GT(ritorno.sinistra, LarghezzaMinimaGraficoConteggi / 2);
    EXPECT_NEAR(double(ritorno.fondo - ritorno.cima + 1) / alti, 2.0 / 6.0, 0.05);
    EXPECT_EQ(Trova(g, ColoreClasse(1), AltezzaPannelloConteggi + 40).pixel, 0);
}

TEST(GraficoConteggi, MoltiIntervalliAllarganoIlGraficoESenzaLineeRestanoGliAssi)
{
    const ParametriConteggio p = DueClassi(2);
    std::vector<RigaConteggio> conteggi;
    for (int i = 0; i < 100; ++i)
        conteggi.push_back(Riga(1, Verso::BA, i * 900.0, 1, i % 7));
    const MatriceRGB g = DisegnaGraficoConteggi(conteggi, p);
    EXPECT_GT(g.larghezza(), 100 * 20);
    EXPECT_EQ(g.altezza(), 4 * AltezzaPannelloConteggi);
    // Bars only in the last panel, S2 B→A; each panel's legend in its top 30 rows.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Trova(g, ColoreClasse(1), k * AltezzaPannelloConteggi + 30, (k + 1) * AltezzaPannelloConteggi).pixel > 0,
                  k == 3)
            << k;

    // Sixty lines make 120 panels, taller than a picture may be: refused, not a crash.
    try {
        DisegnaGraficoConteggi({}, DueClassi(60));
        ADD_FAILURE() << "a chart 36000 pixels high was drawn";
    } catch (const Errore& e) {
        EXPECT_NE(std::string(e.what()).find("x 36000 pixel non si può disegnare: un lato supera i 32767 pixel"),
                  std::string::npos)
            << e.what();
    }

    const MatriceRGB vuoto = DisegnaGraficoConteggi({}, ParametriConteggio{});
    EXPECT_EQ(vuoto.larghezza(), LarghezzaMinimaGraficoConteggi);
    EXPECT_EQ(vuoto.altezza(), AltezzaPannelloConteggi);
    EXPECT_GT(Inchiostro(vuoto), 500);

    for (const auto& [secondi, testo] : std::vector<std::pair<double, std::string>>{
             {0, "00:00"}, {900, "00:15"}, {3599.9, "00:59"}, {90000, "25:00"}})
        EXPECT_EQ(TestoOra(secondi), testo) << secondi;
}
