#include "tracking/Inseguimento.h"
#include "tracking/MascheraCompatta.h"
#include "tracking/PrimoPiano.h"
#include "tracking/StatoElaborazione.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using L = ColListaVeicoli;
using M = ColVeicoliMisure;

struct Rettangolo {
    int x0, y0, x1, y1;  // inclusive
    std::array<uint8_t, 3> colore{};  // of its pixels in the frame
};

// Runs the method over masks drawn as rectangles, one list per frame, and gives for each
// frame the numbers written with their box centres (x, y), confirmations back-filled.
class Inseguimento : public ::testing::Test {
protected:
    static constexpr int H = 120, W = 160;

    std::map<int, std::vector<std::array<double, 3>>> Segui(const std::vector<std::vector<Rettangolo>>& fotogrammi)
    {
        MatriceRGB immagine(H, W);
        const ContestoInseguimento contesto{immagine, coeff_, false, 0, intervallo_};
        std::map<int, std::vector<std::array<double, 3>>> righe;
        for (size_t k = 0; k < fotogrammi.size(); ++k) {
            MascheraCompatta maschera;
            maschera.ridimensiona(H, W);
            immagine = MatriceRGB(H, W);
            for (const Rettangolo& q : fotogrammi[k])
                for (int r = q.y0; r <= q.y1; ++r)
                    for (int c = q.x0; c <= q.x1; ++c) {
                        maschera.riga(r)[c >> 6] |= uint64_t{1} << (c & 63);
                        if (c < W)  // a rectangle may run past the picture's last column
                            for (int canale = 0; canale < 3; ++canale)
                                immagine.at(r, c, canale) = q.colore[size_t(canale)];
                    }
            const int32_t f = int32_t(k) + 1;
            std::vector<RigaLista> arretrate;
            InseguiVeicoli(maschera, contesto, parametri_, f,
                           {.Tracce = tracce_, .UltimoNumero = ultimo_, .Trovati = trovati_, .Misure = misure_,
                            .Arretrate = arretrate, .Segmenti = segmenti_});
            for (const RigaLista& a : arretrate)
                righe[int(std::lround(a[L::Tempo] / intervallo_))].push_back({a[L::Numero], a[L::Xb], a[L::Yb]});
            for (size_t i = 0; i < trovati_.size(); ++i)
                righe[f].push_back({misure_[i][M::Num], double(trovati_[i][ColVeicoliTrovati::Xb]),
                                    double(trovati_[i][ColVeicoliTrovati::Yb])});
        }
        return righe;
    }

    static std::set<double> Numeri(const std::vector<std::array<double, 3>>& righe)
    {
        std::set<double> n;
        for (const auto& r : righe)
            n.insert(r[0]);
        return n;
    }

    ParametriInseguimento parametri_;
    Coefficienti coeff_ = {1, 0, 0, 0, 1, 0, 0, 0};
    double intervallo_ = 1.0;
    std::vector<Segmento> segmenti_;
    StatoTracce tracce_;
    int32_t ultimo_ = 0;
    std::vector<RigaTrovati> trovati_;
    std::vector<RigaMisure> misure_;
};

// A 20 x 10 vehicle moving right by 4 px a frame, at row y.
Rettangolo Auto(int frame, int x, int y) { return {x + 4 * frame, y, x + 4 * frame + 19, y + 9}; }

// On the road plane: 100 mm a pixel, 0,2 s a frame (a 2 m by 1 m car).
class InseguimentoATerra : public Inseguimento {
protected:
    void SetUp() override
    {
        coeff_ = {100, 0, 0, 0, 100, 0, 0, 0};
        intervallo_ = 0.2;
    }
    void ATerra(bool si) { parametri_.ATerra = si; }
};

TEST_F(InseguimentoATerra, UnVeicoloCheSiSpostaPiuDellaSuaLunghezzaPrendeUnNumero)
{
    // 40 px a frame (72 km/h) against 20 px of car: no two boxes of it overlap, nor reach
    // each other's wide box.
    std::vector<std::vector<Rettangolo>> f;
    for (int k = 0; k < 4; ++k)
        f.push_back({{2 + 40 * k, 50, 21 + 40 * k, 59}});
    ATerra(false);
    for (const auto& [k, r] : Segui(f))
        EXPECT_TRUE(r.empty()) << "frame " << k;  // in pixels it is never confirmed
    tracce_ = {};
    ultimo_ = 0;
    ATerra(true);
    const auto righe = Segui(f);
    for (int k = 1; k <= 4; ++k) {
        ASSERT_TRUE(righe.count(k)) << "frame " << k;
        EXPECT_EQ(Numeri(righe.at(k)), (std::set<double>{1})) << "frame " << k;
    }
    // Beyond what a vehicle can cover in a frame (200 km/h), it is not followed.
    f.clear();
    for (int k = 0; k < 3; ++k)
        f.push_back({{2 + 70 * k, 50, 21 + 70 * k, 59}});
    tracce_ = {};
    ultimo_ = 0;
    for (const auto& [k, r] : Segui(f))
        EXPECT_TRUE(r.empty()) << "frame " << k;
}

TEST_F(InseguimentoATerra, UnNumeroPersoNonPassaAllaCorsiaAccanto)
{
    // A car at 8 px a frame is missed for three frames; meanwhile one comes in in the lane beside,
    // 3 m across, just where the first one's motion would bring it. It is another vehicle;
    // the first, seen again in its own lane, keeps its number.
    std::vector<std::vector<Rettangolo>> f;
    const auto inCorsia = [](int k, int y) { return Rettangolo{2 + 8 * k, y, 21 + 8 * k, y + 9}; };
    for (int k = 0; k < 14; ++k) {
        std::vector<Rettangolo> q;
        if (k < 6 || k >= 9)
            q.push_back(inCorsia(k, 40));
        if (k >= 7)
            q.push_back(inCorsia(k, 70));
        f.push_back(q);
    }
    ATerra(true);
    const auto righe = Segui(f);
    std::set<double> prima, accanto;
    for (const auto& [k, r] : righe)
        for (const auto& v : r)
            (v[2] < 60 ? prima : accanto).insert(v[0]);
    EXPECT_EQ(prima, (std::set<double>{1}));
    EXPECT_EQ(accanto, (std::set<double>{2}));
}

TEST_F(InseguimentoATerra, UnNumeroPersoEPoiRitrovatoSulSuoCammino)
{
    // A car at 4 px a frame, lost for 12 frames (longer than a track is kept), then seen
    // again where its motion brings it: on the ground the track that continues it has its number.
    // A car coming the other way, in the lane beside, is not taken for it.
    std::vector<std::vector<Rettangolo>> f;
    for (int k = 0; k < 26; ++k) {
        std::vector<Rettangolo> q;
        if (k < 6 || k >= 18)
            q.push_back(Auto(k, 2, 50));
        if (k >= 18)
            q.push_back({150 - 4 * (k - 18) - 19, 80, 150 - 4 * (k - 18), 89});
        f.push_back(q);
    }
    for (const bool aTerra : {false, true}) {
        tracce_ = {};
        ultimo_ = 0;
        ATerra(aTerra);
        const auto righe = Segui(f);
        std::set<double> numeriAuto;
        for (const auto& [k, r] : righe)
            for (const auto& v : r)
                if (v[2] < 70)
                    numeriAuto.insert(v[0]);
        EXPECT_EQ(numeriAuto, (aTerra ? std::set<double>{1} : std::set<double>{1, 2})) << aTerra;
        EXPECT_EQ(Numeri(righe.at(26)).size(), 2u) << aTerra;
    }
}

TEST_F(InseguimentoATerra, UnVeicoloCheEntraDivisoDallaMascheraHaUnNumero)
{
    // A car 40 rows long comes in at the bottom edge, moving up 6 px a frame. Once half in, the
    // mask parts its front from the rest by two rows (the rear window) while the rest is still
    // cut by the edge. In pixels the front, taller than the box had been, is another vehicle;
    // on the ground it is the same one, grown as it comes in.
    std::vector<std::vector<Rettangolo>> f;
    for (int k = 0; k < 12; ++k) {
        const int y0 = H - 6 * (k + 1);
        if (k < 4)
            f.push_back({{60, y0, 83, std::min(y0 + 39, H - 1)}});
        else
            f.push_back({{60, y0, 83, y0 + 7}, {60, y0 + 10, 83, std::min(y0 + 39, H - 1)}});
    }
    for (const bool aTerra : {false, true}) {
        tracce_ = {};
        ultimo_ = 0;
        ATerra(aTerra);
        std::set<double> numeri;
        for (const auto& [k, r] : Segui(f))
            for (const double n : Numeri(r))
                numeri.insert(n);
        EXPECT_EQ(numeri.size(), aTerra ? 1u : 2u) << (aTerra ? "on the ground" : "in pixels");
    }
}

TEST_F(InseguimentoATerra, NelTrafficoFittoOgniNumeroSegueIlSuoVeicolo)
{
    // A lane of cars of three colours moving left 30 px a frame, one every 45 px: one frame on,
    // the car behind lies 15 px from where a car was, the car itself 30. A track seen once
    // has no motion to tell them apart but the colour; every number must go the lane's way.
    const std::array<std::array<uint8_t, 3>, 3> colori{{{200, 40, 40}, {40, 40, 200}, {220, 220, 220}}};
    std::vector<std::vector<Rettangolo>> f;
    for (int k = 0; k < 14; ++k) {
        std::vector<Rettangolo> q;
        for (int i = 0; i < 12; ++i) {
            const int x0 = W + 45 * i - 30 * k;
            if (x0 + 19 >= 0 && x0 < W)
                q.push_back({std::max(x0, 0), 50, std::min(x0 + 19, W - 1), 59, colori[size_t(i) % 3]});
        }
        f.push_back(q);
    }
    ATerra(true);
    std::map<double, std::vector<double>> percorsi;  // number: its box centres' x, frame by frame
    for (const auto& [k, r] : Segui(f))
        for (const auto& riga : r)
            percorsi[riga[0]].push_back(riga[1]);
    ASSERT_GE(percorsi.size(), 5u);
    for (const auto& [numero, x] : percorsi)
        for (size_t i = 1; i < x.size(); ++i)
            EXPECT_LT(x[i], x[i - 1] + 1) << "number " << numero << " goes back from " << x[i - 1] << " to " << x[i];
}

TEST_F(Inseguimento, UnaCodaUnitaDallaMascheraRestaDueVeicoli)
{
    // Two vehicles 6 px apart, then joined into one piece for five frames, then apart again.
    std::vector<std::vector<Rettangolo>> f;
    for (int k = 0; k < 14; ++k) {
        Rettangolo a = Auto(k, 10, 50), b = Auto(k, 36, 50);
        if (k >= 5 && k < 10)
            a.x1 = b.x0 - 1;  // the gap filled
        f.push_back({a, b});
    }
    const auto righe = Segui(f);
    std::set<double> tutti;
    for (const auto& [k, r] : righe) {
        EXPECT_EQ(r.size(), 2u) << "frame " << k;
        for (const auto& v : r)
            tutti.insert(v[0]);
    }
    EXPECT_EQ(tutti, (std::set<double>{1, 2}));
}

TEST_F(Inseguimento, UnVeicoloSpezzatoDallaMascheraResta1)
{
    // From frame 5 a band of the vehicle's body matches the road: two pieces whose boxes
    // overlap by a column.
    std::vector<std::vector<Rettangolo>> f;
    for (int k = 0; k < 12; ++k) {
        const Rettangolo a = Auto(k, 10, 50);
        if (k < 5)
            f.push_back({a});
        else
            f.push_back({{a.x0, a.y0, a.x0 + 10, a.y1}, {a.x0 + 10, a.y0 + 4, a.x1, a.y1}});
    }
    f[6].back().y0 = f[6].front().y0;  // one frame with the pieces side by side
    f[6].back().x0 = f[6].front().x1 + 2;
    for (const auto& [k, r] : Segui(f)) {
        ASSERT_EQ(r.size(), 1u) << "frame " << k;
        EXPECT_EQ(r[0][0], 1) << "frame " << k;
    }
}

TEST_F(Inseguimento, DueVeicoliCheSiSeparanoPrendonoDueNumeri)
{
    // Seen as one piece from the start, then the one behind falls back: once the gap
    // opens it is a vehicle of its own, confirmed after three frames.
    std::vector<std::vector<Rettangolo>> f;
    for (int k = 0; k < 14; ++k) {
        const Rettangolo a = Auto(k, 40, 50);
        Rettangolo b{a.x0 - 20 - 2 * k, 50, a.x0 - 1 - 2 * k, 59};
        if (k < 4)
            b.x1 = a.x0 - 1;
        f.push_back({a, b});
    }
    const auto righe = Segui(f);
    EXPECT_EQ(Numeri(righe.at(13)), (std::set<double>{1, 2}));
    // The number of the joined pair stays on one of them.
    EXPECT_EQ(Numeri(righe.at(2)), (std::set<double>{1}));
}

TEST_F(Inseguimento, UnaCodaEntrataUnitaPoiSeparataPrendeDueNumeri)
{
    // A queue that came in as one piece, then holds apart at the same speed: at first the one
    // behind passes for a piece of the one ahead, being close to it or small beside it.
    struct Caso {
        const char* nome;
        Rettangolo davanti;  // at frame 0, moving right by 4 px a frame
        int indietro, larghezza, y0, y1;  // the one behind: px behind, px long, rows
    } casi[] = {
        {"grande, 4 px dietro", {40, 50, 59, 59}, 4, 20, 50, 59},
        {"piccolo (80 px), 8 px dietro", {60, 40, 99, 59}, 8, 10, 46, 53},
    };
    for (const Caso& c : casi) {
        tracce_ = {};
        ultimo_ = 0;
        std::vector<std::vector<Rettangolo>> f;
        for (int k = 0; k < 16; ++k) {
            const Rettangolo a{c.davanti.x0 + 4 * k, c.davanti.y0, c.davanti.x1 + 4 * k, c.davanti.y1};
            Rettangolo b{a.x0 - c.indietro - c.larghezza, c.y0, a.x0 - c.indietro - 1, c.y1};
            if (k < 4)
                b.x1 = a.x0 - 1;
            f.push_back({a, b});
        }
        const auto righe = Segui(f);
        EXPECT_EQ(Numeri(righe.at(5)), (std::set<double>{1})) << c.nome;
        EXPECT_EQ(Numeri(righe.at(15)), (std::set<double>{1, 2})) << c.nome;
    }
}

TEST_F(Inseguimento, UnVeicoloNonSiRiduceAUnPuntino)
{
    // The vehicle leaves the mask, save a 3 x 3 speck where its box goes.
    std::vector<std::vector<Rettangolo>> f;
    for (int k = 0; k < 12; ++k) {
        const Rettangolo a = Auto(k, 10, 50);
        f.push_back({k < 6 ? a : Rettangolo{a.x0 + 8, 53, a.x0 + 10, 55}});
    }
    const auto righe = Segui(f);
    for (const auto& [k, r] : righe)
        EXPECT_LE(k, 6) << "a row of the speck";
    EXPECT_EQ(Numeri(righe.at(6)), (std::set<double>{1}));
}

TEST_F(Inseguimento, UnPuntinoNonDiventaUnVeicolo)
{
    // 5 x 5 of noise for ten frames, below the least foreground of a vehicle.
    std::vector<std::vector<Rettangolo>> f(10, {{100, 30, 104, 34}});
    EXPECT_TRUE(Segui(f).empty());
}

TEST_F(Inseguimento, UnNumeroNasceETerminaComeDiconoIParametri)
{
    // A vehicle seen for six frames, hidden for some, then seen for six more where its motion
    // puts it: a number comes at the VisteConferma-th frame in a row (its rows back-filled from
    // the first), and survives at most PerseMassime missed frames; a track not yet confirmed
    // ends at its first miss.
    struct Caso {
        int conferma, perseMassime, nascosto;
        std::set<double> prima, dopo;  // numbers of the first and of the last frame
    } casi[] = {
        {3, 8, 8, {1}, {1}},  {3, 8, 9, {1}, {2}}, {3, 2, 2, {1}, {1}},
        {3, 2, 3, {1}, {2}},  {6, 8, 1, {1}, {1}}, {7, 8, 1, {}, {}},
    };
    for (const Caso& c : casi) {
        tracce_ = {};
        ultimo_ = 0;
        parametri_.VisteConferma = c.conferma;
        parametri_.PerseMassime = c.perseMassime;
        std::vector<std::vector<Rettangolo>> f;
        for (int k = 0; k < 12 + c.nascosto; ++k)
            f.push_back(k < 6 || k >= 6 + c.nascosto ? std::vector<Rettangolo>{Auto(k, 10, 50)}
                                                     : std::vector<Rettangolo>{});
        auto righe = Segui(f);
        const std::string caso = "conferma " + std::to_string(c.conferma) + ", perse " +
                                 std::to_string(c.perseMassime) + ", nascosto " + std::to_string(c.nascosto);
        EXPECT_EQ(Numeri(righe[1]), c.prima) << caso;
        EXPECT_EQ(Numeri(righe[12 + c.nascosto]), c.dopo) << caso;
    }
}

TEST_F(Inseguimento, PezziNuoviViciniFannoUnVeicolo)
{
    // Two 10 x 10 pieces moving together with a gap between them, no track yet: they start one
    // track when one box widened by DistanzaNuove pixels reaches the other, else one each.
    struct Caso {
        int distanza, spazio;
        size_t veicoli;
    } casi[] = {{2, 1, 1}, {2, 2, 2}, {3, 2, 1}};
    for (const Caso& c : casi) {
        tracce_ = {};
        ultimo_ = 0;
        parametri_.DistanzaNuove = c.distanza;
        std::vector<std::vector<Rettangolo>> f;
        for (int k = 0; k < 6; ++k) {
            const int x = 20 + 4 * k;
            f.push_back({{x, 50, x + 9, 59}, {x + 10 + c.spazio, 50, x + 19 + c.spazio, 59}});
        }
        const auto righe = Segui(f);
        EXPECT_EQ(Numeri(righe.at(6)).size(), c.veicoli) << "distanza " << c.distanza << ", spazio " << c.spazio;
    }
}

TEST(Ombra, SoloIlPixelScuritoConLoStessoColore)
{
    struct Caso {
        std::array<uint8_t, 3> pixel, sfondo;
        bool ombra;
    };
    const Caso casi[] = {
        {{90, 88, 80}, {140, 138, 126}, true},     // shade on asphalt: 0,64 of it, same hue
        {{120, 120, 122}, {146, 141, 137}, false}, // a grey roof just darker than the road
        {{40, 40, 38}, {140, 138, 126}, false},    // too dark for shade: a dark vehicle
        {{60, 90, 120}, {120, 120, 120}, false},   // darker, of another hue
        {{150, 140, 130}, {140, 138, 126}, false}, // brighter
    };
    for (const Caso& c : casi)
        EXPECT_EQ(Ombra(c.pixel.data(), c.sfondo.data(), 25), c.ombra)
            << int(c.pixel[0]) << "," << int(c.pixel[1]) << "," << int(c.pixel[2]);
}

}  // namespace


TEST(PrimoPiano, LaParteScuraDiUnVeicoloRestaLOmbraAccantoNo)
{
    // Rows 10..29: bright body at columns 10..19 and 30..39, shade-coloured between them (a
    // dark roof) and from 40 to 59 beside the body (its shadow).
    const std::array<uint8_t, 3> strada = {140, 138, 126}, scuro = {90, 88, 80}, chiaro = {230, 230, 230};
    MatriceRGB sfondo(40, 80), fotogramma(40, 80);
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 80; ++c) {
            const bool riga = r >= 10 && r < 30;
            const auto& colore = !riga || c < 10 || c >= 60          ? strada
                                 : (c >= 20 && c < 30) || c >= 40 ? scuro
                                                                  : chiaro;
            for (int k = 0; k < 3; ++k) {
                sfondo.at(r, c, k) = strada[size_t(k)];
                fotogramma.at(r, c, k) = colore[size_t(k)];
            }
        }
    std::vector<uint8_t> soglie;
    SogliePerPixel(MatriceRGB(), 40, 80, soglie);
    MascheraCompatta maschera, lavoro;
    CalcolaPrimoPiano(fotogramma, sfondo, soglie, maschera, lavoro);
    for (int c : {12, 25, 35})
        EXPECT_TRUE(maschera.primoPiano(20, c)) << c;
    for (int c : {45, 55, 65})
        EXPECT_FALSE(maschera.primoPiano(20, c)) << c;
}

// Asked to, a dark vehicle of the road's hue with nothing beside it is kept whole, across a
// word of the mask's bits; the shadow of the bright vehicle beside it stays background.
TEST(PrimoPiano, UnVeicoloScuroDaSoloRestaSeRichiesto)
{
    const std::array<uint8_t, 3> strada = {140, 138, 126}, scuro = {90, 88, 80}, chiaro = {230, 230, 230};
    MatriceRGB sfondo(40, 140), fotogramma(40, 140);
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 140; ++c) {
            const bool riga = r >= 10 && r < 30;
            // A dark car at columns 50..79, a bright one at 100..114 with its shadow to 129.
            const auto& colore = !riga                      ? strada
                                 : c >= 50 && c < 80        ? scuro
                                 : c >= 100 && c < 115      ? chiaro
                                 : c >= 115 && c < 130      ? scuro
                                                            : strada;
            for (int k = 0; k < 3; ++k) {
                sfondo.at(r, c, k) = strada[size_t(k)];
                fotogramma.at(r, c, k) = colore[size_t(k)];
            }
        }
    std::vector<uint8_t> soglie;
    SogliePerPixel(MatriceRGB(), 40, 140, soglie);
    for (const int veicoliScuri : {0, 30}) {
        MascheraCompatta maschera, lavoro;
        CalcolaPrimoPiano(fotogramma, sfondo, soglie, maschera, lavoro, veicoliScuri);
        for (int c : {52, 63, 64, 77})
            EXPECT_EQ(maschera.primoPiano(20, c), veicoliScuri > 0) << veicoliScuri << " " << c;
        EXPECT_TRUE(maschera.primoPiano(20, 105)) << veicoliScuri;
        for (int c : {118, 125})
            EXPECT_FALSE(maschera.primoPiano(20, c)) << veicoliScuri << " " << c;
    }
}

// The clean-up clears the two outer rows and columns; a vehicle cut by the picture's edge
// still reaches it, while a fleck on the edge with nothing inside stays background.
TEST(PrimoPiano, UnVeicoloTagliatoDalBordoLoRaggiunge)
{
    const int H = 40, W = 70;
    const std::array<uint8_t, 3> strada = {120, 120, 120}, veicolo = {220, 40, 40};
    MatriceRGB sfondo(H, W), fotogramma(H, W);
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            // Vehicles: over the top edge, over the left edge, over the right edge; a fleck
            // on the bottom edge.
            const bool sopra = r < 6 && c >= 20 && c < 35;
            const bool sinistra = r >= 15 && r < 25 && c < 8;
            const bool destra = r >= 15 && r < 25 && c >= W - 8;
            const bool puntino = r >= H - 2 && c >= 40 && c < 42;
            const auto& colore = sopra || sinistra || destra || puntino ? veicolo : strada;
            for (int k = 0; k < 3; ++k) {
                sfondo.at(r, c, k) = strada[size_t(k)];
                fotogramma.at(r, c, k) = colore[size_t(k)];
            }
        }
    std::vector<uint8_t> soglie;
    SogliePerPixel(MatriceRGB(), H, W, soglie);
    MascheraCompatta maschera, lavoro;
    CalcolaPrimoPiano(fotogramma, sfondo, soglie, maschera, lavoro);
    for (int r : {0, 1, 5})
        EXPECT_TRUE(maschera.primoPiano(r, 27)) << r;
    EXPECT_FALSE(maschera.primoPiano(6, 27));
    for (int c : {1, 2, 7})
        EXPECT_TRUE(maschera.primoPiano(20, c)) << c;
    EXPECT_TRUE(maschera.primoPiano(20, W - 2));
    // A run reaching the last column would not be read.
    EXPECT_FALSE(maschera.primoPiano(20, W - 1));
    EXPECT_FALSE(maschera.primoPiano(20, 0));
    for (int r : {H - 2, H - 1})
        EXPECT_FALSE(maschera.primoPiano(r, 40)) << r;
}
