#include "results/Velocita.h"

#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "results/Disegno.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using C = ColRisultati;
using D = ColDistribuzione;

constexpr ColoreRGB FondoGrafico{1, 5, 1};
constexpr ColoreRGB CorniceGrafico{0, 0, 0};
constexpr ColoreRGB RiempimentoBarra{0, 128, 0};
constexpr ColoreRGB BordoBarra{0, 255, 0};

constexpr ColoreRGB ColoreAssi{200, 200, 200};
constexpr int LunghezzaTacca = 4;

// The smallest of 1, 2, 5, 10, 20, 50... that marks 0..massimo with at most `tacche` steps.
long long PassoTacche(double massimo, int tacche)
{
    for (long long decina = 1;; decina *= 10)
        for (const long long p : {decina, 2 * decina, 5 * decina})
            if (massimo / static_cast<double>(p) <= std::max(tacche, 1))
                return p;
}

// The value that replaces V(r), if the row's speed jumps away from its vehicle's neighbours.
std::optional<double> Sostituto(const TabellaRisultati& t, size_t r, double L)
{
    const double v = t[r][C::Vel];
    const double prima = t[r - 1][C::Vel];
    const bool stessoPrima = t[r - 1][C::n] == t[r][C::n];
    if (r + 1 == t.size()) {
        if (stessoPrima && std::fabs(v - prima) >= L && prima != 0)
            return std::fabs(prima);
        return std::nullopt;
    }
    const double dopo = t[r + 1][C::Vel];
    const bool stessoDopo = t[r + 1][C::n] == t[r][C::n];
    if (stessoPrima && stessoDopo) {
        // A previous speed of 0 is the vehicle's first observation, not a measure.
        const double d1 = prima == 0 ? 0 : std::fabs(v - prima);
        const double d2 = std::fabs(v - dopo);
        if (d1 >= L || d2 >= L)
            return prima == 0 ? std::fabs(dopo) : std::fabs(prima + dopo) / 2;
    } else if (stessoPrima) {  // the vehicle's last observation
        if (std::fabs(v - prima) >= L && prima != 0)
            return std::fabs(prima);
    } else if (stessoDopo) {  // the vehicle's first observation
        if (std::fabs(v - dopo) >= L)
            return std::fabs(dopo);
    }
    return std::nullopt;
}

}  // namespace

DistribuzioneVelocita CostruisciDistribuzione(const TabellaRisultati& veicolare)
{
    double vmax = 0;
    for (const RigaRisultati& r : veicolare)
        vmax = std::max(vmax, ArrotondaPari(r[C::Vel]));  // a NaN speed is never the largest
    if (vmax > static_cast<double>(VelocitaMassimaDistribuzione))
        throw Errore("La velocità di " + TestoReale(vmax) + " km/h è troppo alta per la curva delle velocità");

    DistribuzioneVelocita d;
    d.Vmax = static_cast<long long>(vmax);
    d.righe.assign(static_cast<size_t>(d.Vmax) + 1, RigaDistribuzione{});
    for (const RigaRisultati& r : veicolare) {
        const double v = ArrotondaPari(r[C::Vel]);
        if (v >= 0 && v <= vmax)
            d.righe[static_cast<size_t>(v)][D::Numero] += 1;
    }

    // Every vehicle's first observation has speed 0 and is not a measure.
    const double R = static_cast<double>(veicolare.size());
    const double M = veicolare.empty() ? 0 : veicolare.back()[C::n];
    double& conta0 = d.righe[0][D::Numero];
    conta0 = std::max(0.0, conta0 - M);
    // With no step left (R <= M) there is nothing to share out: percentages stay 0.
    if (R - M > 0)
        for (RigaDistribuzione& riga : d.righe)
            riga[D::Percentuale] = riga[D::Numero] * 100 / (R - M);

    double somma = 0, conte = 0;
    bool primo = true;
    for (size_t v = 0; v < d.righe.size(); ++v) {
        const double conta = d.righe[v][D::Numero];
        if (conta <= 0)
            continue;
        if (primo)
            d.Vmin = static_cast<long long>(v);
        primo = false;
        somma += ArrotondaPari(conta * static_cast<double>(v));
        conte += std::trunc(conta);
        d.Cmax = std::max(d.Cmax, ArrotondaPari(conta));
    }
    d.Vmed = conte > 0 ? somma / conte : 0;
    return d;
}

std::vector<std::string> TestoDistribuzione(const DistribuzioneVelocita& d)
{
    std::vector<std::string> righe{"Vel\tNum\tPercentuale"};
    righe.reserve(d.righe.size() + 3);
    for (size_t v = 0; v < d.righe.size(); ++v)
        righe.push_back(TestoIntero(static_cast<long long>(v)) + '\t' + TestoReale(d.righe[v][D::Numero]) + '\t' +
                        TestoReale(d.righe[v][D::Percentuale]));
    righe.emplace_back();
    righe.push_back("Vmin :\t" + TestoIntero(d.Vmin) + "\tVmed\t" + TestoReale(d.Vmed) + "\tVmax\t" +
                    TestoIntero(d.Vmax));
    return righe;
}

MatriceRGB DisegnaGraficoVelocita(const DistribuzioneVelocita& d)
{
    MatriceRGB grafico(AltezzaGrafico, LarghezzaGrafico);
    DisegnaRettangolo(grafico, 0, 0, LarghezzaGrafico, AltezzaGrafico, CorniceGrafico, FondoGrafico);

    const auto bw = static_cast<long long>(ArrotondaPari(double(LarghezzaControlloGrafico) / double(d.Vmax + 1)));
    const double hs = ArrotondaPari(AltezzaGrafico / (d.Cmax + 1));
    // With Vmax = 0 the spread would divide by zero; one bar needs no spread.
    const long long k =
        d.Vmax == 0 ? 1 : std::max(1LL, static_cast<long long>(ArrotondaPari(double(bw) / double(d.Vmax))));
    for (size_t v = 0; v < d.righe.size(); ++v) {
        const double conta = d.righe[v][D::Numero];
        if (conta <= 0)
            continue;
        const long long passo = static_cast<long long>(v) * bw;
        const long long cima = AltezzaGrafico - static_cast<long long>(ArrotondaPari(conta * hs));
        DisegnaRettangolo(grafico, passo * k, cima, (passo + 1) * k, AltezzaGrafico, BordoBarra, RiempimentoBarra);
    }
    return grafico;
}

GraficoConAssi DisegnaGraficoVelocitaConAssi(const DistribuzioneVelocita& d, int larghezza, int altezza)
{
    GraficoConAssi g;
    g.immagine = MatriceRGB(altezza, larghezza);
    RiempiRettangolo(g.immagine, 0, 0, larghezza, altezza, FondoGrafico);
    // Room for the count values on the left, the km/h values below.
    g.sinistra = 40;
    g.destra = std::max(g.sinistra + 1, larghezza - 12);
    g.cima = 8;
    g.fondo = std::max(g.cima + 1, altezza - 20);
    const int largo = g.destra - g.sinistra, alto = g.fondo - g.cima;
    RiempiRettangolo(g.immagine, g.sinistra - 1, g.cima, g.sinistra, g.fondo + 1, ColoreAssi);
    RiempiRettangolo(g.immagine, g.sinistra - 1, g.fondo, g.destra, g.fondo + 1, ColoreAssi);

    // Each speed 0..Vmax gets an equal slot; a bar leaves a pixel of gap once slots are wide.
    const double slot = double(largo) / double(d.Vmax + 1);
    const auto colonna = [&](double v) { return g.sinistra + static_cast<int>(std::floor(v * slot)); };
    const auto riga = [&](double conta) {
        return g.fondo - (d.Cmax > 0 ? static_cast<int>(std::lround(std::min(conta, d.Cmax) / d.Cmax * alto)) : 0);
    };
    for (size_t v = 0; v < d.righe.size(); ++v) {
        const double conta = d.righe[v][D::Numero];
        if (conta <= 0)
            continue;
        const int x1 = colonna(double(v));
        const int x2 = std::max(x1 + 1, colonna(double(v) + 1) - (slot >= 3 ? 1 : 0));
        DisegnaRettangolo(g.immagine, x1, std::min(riga(conta), g.fondo - 1), x2, g.fondo, BordoBarra,
                          RiempimentoBarra);
    }

    const long long passoV = PassoTacche(double(d.Vmax), largo / 40);
    for (long long v = 0; v <= d.Vmax; v += passoV) {
        const int x = colonna(double(v) + 0.5);  // under the middle of the speed's slot
        g.velocita.push_back({x, v});
        RiempiRettangolo(g.immagine, x, g.fondo + 1, x + 1, g.fondo + 1 + LunghezzaTacca, ColoreAssi);
    }
    const auto cmax = static_cast<long long>(d.Cmax);
    const long long passoC = PassoTacche(double(cmax), alto / 20);
    for (long long c = 0; c <= cmax; c += passoC) {
        const int y = riga(double(c));
        g.conte.push_back({y, c});
        RiempiRettangolo(g.immagine, g.sinistra - 1 - LunghezzaTacca, y, g.sinistra - 1, y + 1, ColoreAssi);
    }
    return g;
}

LimitiCorrezione LeggiLimitiCorrezione(const std::string& velocitaControllo, const std::string& numeroControllo)
{
    return {LeggiIntero(velocitaControllo), LeggiIntero(numeroControllo)};
}

int CorreggiVelocita(TabellaRisultati& temporale, TabellaRisultati& veicolare,
                     const DistribuzioneVelocita& distribuzione, LimitiCorrezione limiti)
{
    int correzioni = 0;
    for (size_t v = 1; v < distribuzione.righe.size(); ++v) {
        const double conta = distribuzione.righe[v][D::Numero];
        if (conta != 1 || conta > limiti.N)
            continue;
        // The speed occurs once: its first row is the one to examine. Corrections made for
        // earlier speeds are already in the table.
        for (size_t r = 1; r < veicolare.size(); ++r) {
            if (ArrotondaPari(veicolare[r][C::Vel]) != static_cast<double>(v))
                continue;
            if (const auto nuovo = Sostituto(veicolare, r, limiti.L)) {
                ++correzioni;
                veicolare[r][C::Vel] = *nuovo;
                for (RigaRisultati& t : temporale)
                    if (t[C::n] == veicolare[r][C::n] && t[C::T] == veicolare[r][C::T]) {
                        t[C::Vel] = *nuovo;
                        break;
                    }
            }
            break;
        }
    }
    return correzioni;
}
