/*
 * Turns the step speeds of the per-vehicle table into a distribution with one row per km/h, then
 * reports, draws and corrects from it. CostruisciDistribuzione comes first, and the text, both
 * charts, the percentiles and CorreggiVelocita read its result. ScalaVelocita decides what the
 * chart with axes shows, so that a few extreme speeds do not flatten the rest. CorreggiVelocita
 * uses speeds counted once as candidates, lets Sostituto judge them against the neighbouring rows,
 * and changes both result tables in place. It leaves the distribution as it was, so a caller
 * wanting current figures must build it again.
 */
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

// The value that replaces V(r), if the row's speed jumps away from its vehicle's neighbours.
std::optional<double> Sostituto(const TabellaRisultati& t, size_t r, double L)
{
    // r must be at least 1, because the row before is read without a check. Neighbours count only
    // when they carry the same vehicle number.
    const double v = t[r][C::Vel];
    const double prima = t[r - 1][C::Vel];
    const bool stessoPrima = t[r - 1][C::n] == t[r][C::n];
    // The table's last row has no next row to read, so the previous one alone decides.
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
        // One jump of L or more is enough. With L 20 and speeds 50, 90, 54, the jump of 40
        // replaces 90 by (50 + 54) / 2 = 52. After a first observation, the next speed is taken
        // alone, since averaging with its 0 would halve the result.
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
    // Refused before the allocation below, whose size grows with the highest speed.
    if (vmax > static_cast<double>(VelocitaMassimaDistribuzione))
        throw Errore("La velocità di " + TestoReale(vmax) + " km/h è troppo alta per la curva delle velocità");

    DistribuzioneVelocita d;
    d.Vmax = static_cast<long long>(vmax);
    // The row index is the rounded speed, so a maximum of 120 needs 121 rows. Row 0 exists even
    // for an empty table, and the correction of the zero count relies on it.
    d.righe.assign(static_cast<size_t>(d.Vmax) + 1, RigaDistribuzione{});
    for (const RigaRisultati& r : veicolare) {
        const double v = ArrotondaPari(r[C::Vel]);
        // NaN fails both comparisons and negative speeds the first, so neither becomes an index.
        if (v >= 0 && v <= vmax)
            d.righe[static_cast<size_t>(v)][D::Numero] += 1;
    }

    // Every vehicle's first observation has speed 0 and is not a measure.
    const double R = static_cast<double>(veicolare.size());
    // M is read from the last row. With 10 rows and a last number of 3, R - M is 7, and a speed
    // counted twice gets 200 / 7, about 28.57 percent.
    const double M = veicolare.empty() ? 0 : veicolare.back()[C::n];
    double& conta0 = d.righe[0][D::Numero];
    // A reference into row 0, so the percentages and statistics below see the reduced count; it
    // stops at 0 and never turns negative.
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
        // Rows run in ascending speed, so the first one with a count is the minimum. That can be 0
        // km/h if zeros remain after the subtraction.
        if (primo)
            d.Vmin = static_cast<long long>(v);
        primo = false;
        somma += ArrotondaPari(conta * static_cast<double>(v));
        conte += std::trunc(conta);
        d.Cmax = std::max(d.Cmax, ArrotondaPari(conta));
    }
    // Mean weighted by the counts: one step at 40 and three at 60 give (40 + 180) / 4 = 55.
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
    // An empty line separates the rows from the closing statistics.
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
    // Dividing by Cmax + 1 avoids a zero divisor when no speed has a count.
    const double hs = ArrotondaPari(AltezzaGrafico / (d.Cmax + 1));
    // With Vmax = 0 the spread would divide by zero; one bar needs no spread.
    const long long k =
        d.Vmax == 0 ? 1 : std::max(1LL, static_cast<long long>(ArrotondaPari(double(bw) / double(d.Vmax))));
    for (size_t v = 0; v < d.righe.size(); ++v) {
        const double conta = d.righe[v][D::Numero];
        if (conta <= 0)
            continue;
        const long long passo = static_cast<long long>(v) * bw;
        // Image rows grow downwards, so the bar's top is its height taken from the bottom edge.
        const long long cima = AltezzaGrafico - static_cast<long long>(ArrotondaPari(conta * hs));
        DisegnaRettangolo(grafico, passo * k, cima, (passo + 1) * k, AltezzaGrafico, BordoBarra, RiempimentoBarra);
    }
    return grafico;
}

// Walks up the speeds until the running count reaches the wanted share, leaving out 0 km/h. With
// one step at 40 and three at 60, a quota of 0.85 needs 3.4 of 4: the count is 1 at 40 and 4 at
// 60, so the result is 60.
double PercentileVelocita(const DistribuzioneVelocita& d, double quota)
{
    double totale = 0;
    for (size_t v = 1; v < d.righe.size(); ++v)
        totale += std::max(0.0, d.righe[v][D::Numero]);
    // Also covers a distribution without rows, for which size() - 1 at the end would wrap around.
    if (!(totale > 0))
        return 0;
    double somma = 0;
    for (size_t v = 1; v < d.righe.size(); ++v) {
        somma += std::max(0.0, d.righe[v][D::Numero]);
        // The small tolerance keeps a rounding error in quota * totale from pushing the result to
        // the next speed. Requiring a positive sum stops a quota of 0 from returning a speed
        // nobody had.
        if (somma > 0 && somma >= quota * totale - 1e-9)
            return double(v);
    }
    return double(d.righe.size() - 1);
}

// Derives the axis range from the 99th percentile instead of the maximum. Speeds above the
// resulting limit are counted in oltre and partly listed, so the chart can mention them in words.
ScalaGraficoVelocita ScalaVelocita(const DistribuzioneVelocita& d)
{
    ScalaGraficoVelocita s;
    if (!d.righe.empty())
        s.zeri = d.righe[0][D::Numero];
    const double p99 = PercentileVelocita(d, 0.99);
    s.V85 = PercentileVelocita(d, 0.85);
    // The floor of 1 gives the axis a positive length even when the percentile is 0.
    s.limite = static_cast<long long>(RotondoSopra(std::max(p99, 1.0), 10));
    double piuAlta = 0;
    // Counts beyond the limit do not raise piuAlta, because their bars are not drawn.
    for (size_t v = 1; v < d.righe.size(); ++v) {
        const double conta = std::max(0.0, d.righe[v][D::Numero]);
        if (static_cast<long long>(v) > s.limite)
            s.oltre += conta;
        else
            piuAlta = std::max(piuAlta, conta);
    }
    // Runs down from the highest speed and keeps at most six. The decrement follows the
    // comparison: with a limit of 90 the last index visited is 91, the first speed off the chart.
    for (size_t v = d.righe.size(); v-- > size_t(s.limite) + 1 && s.velocitaOltre.size() < 6;)
        if (d.righe[v][D::Numero] > 0)
            s.velocitaOltre.push_back(static_cast<long long>(v));
    s.massimo = RotondoSopra(std::max(piuAlta, 1.0), 5);
    s.passo = PassoRotondo(s.massimo, 5);
    return s;
}

// Lays the chart out from top to bottom: legend, optional note, then the plot in the space left.
// All sizes except line widths and a few pixel offsets scale with corpo, the text size. The
// caller's cairo state is restored on both ways out, though the current path is discarded.
void DisegnaGraficoVelocita(cairo_t* cr, const Riquadro& tutto, const DistribuzioneVelocita& d,
                            const std::string& unita, double corpo)
{
    constexpr ColoreRGB barra{0, 114, 178}, rosso{200, 30, 30}, grigio{110, 110, 110};
    const ScalaGraficoVelocita s = ScalaVelocita(d);

    // The legend first: its rows decide where the plot starts.
    std::vector<VoceLegenda> voci{{unita + " per km/h", barra}};
    // A V85 of 0 means there is no speed above 0, so both its legend entry and its line are left
    // out.
    if (s.V85 > 0)
        voci.push_back({"V85 = " + TestoIntero(static_cast<long long>(s.V85)) + " km/h", rosso, true});
    const double legenda = corpo * 1.1;
    cairo_save(cr);
    // Clears any path the caller left behind, which would otherwise be filled or stroked with the
    // first shape.
    cairo_new_path(cr);
    const double fineLegenda = DisegnaLegenda(cr, tutto.x + corpo * 5, tutto.y + legenda, tutto.destra(), voci, corpo);
    std::string note;
    if (s.zeri > 0)
        note = "a 0 km/h: " + TestoReale(s.zeri) + " (fuori dal grafico)";
    if (s.oltre > 0) {
        std::string elenco;
        for (long long v : s.velocitaOltre)
            elenco += (elenco.empty() ? "" : ", ") + TestoIntero(v);
        // The list holds distinct speeds while oltre counts observations, so the dots appear
        // whenever observations outnumber the speeds listed.
        if (double(s.velocitaOltre.size()) < s.oltre)
            elenco += ", ...";
        note += std::string(note.empty() ? "" : "   ") + "> " + TestoIntero(s.limite) + " km/h: " + TestoReale(s.oltre) +
                " (" + elenco + " km/h)";
    }
    // The plot moves further down only if there is a note to make room for.
    double cima = fineLegenda + corpo * 0.4;
    if (!note.empty()) {
        Colore(cr, s.oltre > 0 ? rosso : grigio);
        ScriviTesto(cr, tutto.x + corpo * 5, fineLegenda + corpo * 0.6, note, corpo * 0.9);
        cima += corpo * 1.4;
    }

    // The left margin leaves room for the value labels, and the 3.2 text sizes at the bottom hold
    // the tick labels and the axis title.
    const Riquadro area{tutto.x + corpo * 5.5, cima + corpo * 0.5, tutto.larghezza - corpo * 6.5,
                        tutto.fondo() - corpo * 3.2 - cima - corpo * 0.5};
    // Too little room for a plot: the legend and note stay, and the early return needs its own
    // cairo_restore.
    if (area.larghezza <= 1 || area.altezza <= 1) {
        cairo_restore(cr);
        return;
    }
    const double limite = double(s.limite);
    // Maps a speed to a horizontal position. The clamp matters for the bar at the limit, whose
    // right half would otherwise stick out of the plot.
    const auto colonna = [&](double v) { return area.x + std::clamp(v / limite, 0.0, 1.0) * area.larghezza; };
    // The grid first, so that the bars stand whole in front of it.
    DisegnaAsseValori(cr, area, s.massimo, s.passo, unita, corpo);
    Colore(cr, barra);
    // Needs both bounds: the limit can lie beyond the last row, or rows can lie beyond the limit.
    for (size_t v = 1; v < d.righe.size() && double(v) <= limite; ++v) {
        const double conta = d.righe[v][D::Numero];
        if (conta <= 0)
            continue;
        // Each bar is centred on its speed and one km/h wide. With a limit of 100 over 500 px,
        // speed 50 spans 247.5 to 252.5 from the left edge; less the 1 px gap, 4 px are painted.
        const double x1 = colonna(double(v) - 0.5), x2 = colonna(double(v) + 0.5);
        const double y = RigaValore(area, s.massimo, conta);
        // Wide slots keep a gap between bars; narrow ones join them.
        const double vuoto = x2 - x1 >= 4 ? 1 : 0;
        // The minimum of 0.8 px keeps bars visible when the slots are very narrow. The rectangles
        // gather in one path, filled once after the loop.
        cairo_rectangle(cr, x1 + vuoto / 2, y, std::max(x2 - x1 - vuoto, 0.8), area.fondo() - y);
    }
    cairo_fill(cr);

    Colore(cr, ColoreRGB{30, 30, 30});
    cairo_set_line_width(cr, 1);
    // Asks for about one label per five text sizes of width, and for at least one on a narrow
    // plot.
    const double passo = PassoRotondo(limite, std::max(1, int(area.larghezza / (corpo * 5))));
    // The tolerance keeps the last tick when repeated additions end slightly above the limit.
    for (double v = 0; v <= limite + 1e-9; v += passo) {
        // The half pixel centres the 1 px line on a pixel column, so it is not smeared over two.
        const double x = std::round(colonna(v)) + 0.5;
        cairo_move_to(cr, x, area.fondo());
        cairo_line_to(cr, x, area.fondo() + 4);
        cairo_stroke(cr);
        ScriviTesto(cr, x, area.fondo() + corpo * 1.1, TestoTacca(v), corpo, Allineamento::Centro);
    }
    ScriviTesto(cr, area.x + area.larghezza / 2, area.fondo() + corpo * 2.5, "velocità [km/h]", corpo,
                Allineamento::Centro);
    if (s.oltre > 0) {  // an arrow at the axis' end: there is more beyond
        Colore(cr, rosso);
        const double x = area.destra(), y = area.fondo() - corpo * 0.6;
        cairo_move_to(cr, x - corpo * 0.8, y - corpo * 0.45);
        cairo_line_to(cr, x, y);
        cairo_line_to(cr, x - corpo * 0.8, y + corpo * 0.45);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    if (s.V85 > 0) {
        Colore(cr, rosso);
        const double tratto[] = {5, 3};
        // The dash stays set in the cairo context until the final cairo_restore, so anything drawn
        // after this point would be dashed too.
        cairo_set_dash(cr, tratto, 2, 0);
        cairo_set_line_width(cr, 1.5);
        const double x = colonna(s.V85);
        cairo_move_to(cr, x, area.y);
        cairo_line_to(cr, x, area.fondo());
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

MatriceRGB GraficoVelocitaConAssi(const DistribuzioneVelocita& d, const std::string& unita, int larghezza,
                                  int altezza)
{
    return DisegnaImmagine(larghezza, altezza, [&](cairo_t* cr) {
        DisegnaGraficoVelocita(cr, {0, 0, double(larghezza), double(altezza)}, d, unita, 11);
    });
}

LimitiCorrezione LeggiLimitiCorrezione(const std::string& velocitaControllo, const std::string& numeroControllo)
{
    // The order is L, the smallest jump that counts, then N, the count limit.
    return {LeggiIntero(velocitaControllo), LeggiIntero(numeroControllo)};
}

// Replaces isolated speeds in both tables and returns how many it changed. It reads the counts
// from the distribution as passed in, so rows altered along the way do not change which speeds are
// examined.
int CorreggiVelocita(TabellaRisultati& temporale, TabellaRisultati& veicolare,
                     const DistribuzioneVelocita& distribuzione, LimitiCorrezione limiti)
{
    int correzioni = 0;
    for (size_t v = 1; v < distribuzione.righe.size(); ++v) {
        const double conta = distribuzione.righe[v][D::Numero];
        // Only speeds counted exactly once pass, so an N of 1 or more admits them all and an N of
        // 0 or less turns the correction off.
        if (conta != 1 || conta > limiti.N)
            continue;
        // The speed occurs once: its first row is the one to examine. Corrections made for
        // earlier speeds are already in the table.
        for (size_t r = 1; r < veicolare.size(); ++r) {
            // Uses the same rounding as the distribution, so the row found belongs to the examined
            // km/h. Starting from row 1 meets the precondition of Sostituto.
            if (ArrotondaPari(veicolare[r][C::Vel]) != static_cast<double>(v))
                continue;
            if (const auto nuovo = Sostituto(veicolare, r, limiti.L)) {
                ++correzioni;
                // The replacement is stored unrounded, and a later speed next to this row is
                // judged against it.
                veicolare[r][C::Vel] = *nuovo;
                // The tables order their rows differently, so the twin row is found by number and
                // time; the first match is updated.
                for (RigaRisultati& t : temporale)
                    if (t[C::n] == veicolare[r][C::n] && t[C::T] == veicolare[r][C::T]) {
                        t[C::Vel] = *nuovo;
                        break;
                    }
            }
            // Leaves after the first matching row even when no correction was made, so each speed
            // is examined once.
            break;
        }
    }
    return correzioni;
}
