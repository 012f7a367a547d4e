#include "results/CorpoVeicolo.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using L = ColListaVeicoli;

// Enough views to see the body from every side it shows; more only cost time.
constexpr size_t kVisteMassime = 16;
// Bounds of a road vehicle's box, mm.
constexpr double kLunghezzaMin = 500, kLunghezzaMax = 30000;
constexpr double kLarghezzaMin = 300, kLarghezzaMax = 5000;
constexpr double kAltezzaMax = 6000;
// The mask reaches this far beyond the body's outline, px: the JPEG's blur crosses the
// threshold about half a pixel out.
constexpr double kBordo = 0.6;
// The box's width loses the thin tips of a slanted outline, and holes in a mask only lower its
// count: both weigh less than the rows.
constexpr double kPesoLarghezza = 0.3, kPesoBuchi = 0.3;
// A view's relative misfit beyond which it weighs less and less (a merge, a part hidden).
constexpr double kScartoRobusto = 0.08;

struct Punto {
    double x, r;  // column, row from the top
};

class Proiettore {
public:
    explicit Proiettore(const Ripresa& ripresa) : r_(ripresa)
    {
        inversa_ = TrasformazioneVersoPixel(ripresa.geo.coefficienti, H_);
        altezze_ = !ripresa.geo.raddrizzati && ripresa.camera.Valida;
    }
    bool Pronto() const { return r_.geo.raddrizzati ? r_.geo.isoPixel > 0 : inversa_; }
    bool Altezze() const { return altezze_; }

    Punto Pixel(double X, double Y, double z) const
    {
        const double H = r_.geo.altezza;
        if (r_.geo.raddrizzati)
            return {X / r_.geo.isoPixel, H - Y / r_.geo.isoPixel};
        double p[3];
        if (altezze_) {
            const auto& P = r_.camera.P;
            for (int i = 0; i < 3; ++i)
                p[i] = P[size_t(i)][0] * X + P[size_t(i)][1] * Y + P[size_t(i)][2] * z + P[size_t(i)][3];
        } else {
            for (int i = 0; i < 3; ++i)
                p[i] = H_[size_t(i)][0] * X + H_[size_t(i)][1] * Y + H_[size_t(i)][2];
        }
        return {p[0] / p[2], H - p[1] / p[2]};
    }
    PuntoReale Terra(double x, double riga) const
    {
        return ConvertiPixelInMillimetri(r_.geo.coefficienti, x, riga, r_.geo.altezza, r_.geo.raddrizzati,
                                         r_.geo.isoPixel);
    }

private:
    const Ripresa& r_;
    std::array<std::array<double, 3>, 3> H_{};
    bool inversa_ = false, altezze_ = false;
};

struct Sagoma {
    double area = 0, x0 = 0, x1 = 0, r0 = 0, r1 = 0;
    bool valida = false;
};

double Croce(const Punto& o, const Punto& a, const Punto& b)
{
    return (a.x - o.x) * (b.r - o.r) - (a.r - o.r) * (b.x - o.x);
}

// The rectangle in the picture that bounds its n corners.
void Estremi(const std::array<Punto, 8>& p, size_t n, Sagoma& s)
{
    s.x0 = s.x1 = p[0].x;
    s.r0 = s.r1 = p[0].r;
    for (size_t i = 0; i < n; ++i) {
        s.x0 = std::min(s.x0, p[i].x);
        s.x1 = std::max(s.x1, p[i].x);
        s.r0 = std::min(s.r0, p[i].r);
        s.r1 = std::max(s.r1, p[i].r);
    }
}

// The picture of the box: the convex hull of its corners.
Sagoma SagomaDi(std::array<Punto, 8>& p, size_t n)
{
    Sagoma s;
    for (size_t i = 0; i < n; ++i)
        if (!std::isfinite(p[i].x) || !std::isfinite(p[i].r))
            return s;
    std::sort(p.begin(), p.begin() + std::ptrdiff_t(n), [](const Punto& a, const Punto& b) {
        return a.x < b.x || (a.x == b.x && a.r < b.r);
    });
    std::array<Punto, 16> h{};
    size_t k = 0;
    for (size_t i = 0; i < n; ++i) {
        while (k >= 2 && Croce(h[k - 2], h[k - 1], p[i]) <= 0)
            --k;
        h[k++] = p[i];
    }
    for (size_t i = n - 1, t = k + 1; i-- > 0;) {
        while (k >= t && Croce(h[k - 2], h[k - 1], p[i]) <= 0)
            --k;
        h[k++] = p[i];
    }
    double area = 0;
    for (size_t i = 0; i + 1 < k; ++i)
        area += h[i].x * h[i + 1].r - h[i + 1].x * h[i].r;
    s.area = std::fabs(area) / 2;
    Estremi(p, n, s);
    s.valida = true;
    return s;
}

Sagoma Quadrilatero(const std::array<Punto, 8>& p)
{
    Sagoma s;
    double area = 0;
    for (size_t i = 0; i < 4; ++i) {
        if (!std::isfinite(p[i].x) || !std::isfinite(p[i].r))
            return {};
        const Punto& q = p[(i + 1) % 4];
        area += p[i].x * q.r - q.x * p[i].r;
    }
    s.area = std::fabs(area) / 2;
    Estremi(p, 4, s);
    s.valida = true;
    return s;
}

struct Vista {
    double xb, rb, larghezza, righe, pixel;
    PuntoReale terra;  // where its centre falls on the road
};

class Modello {
public:
    Modello(const Proiettore& pr, const std::vector<Vista>& viste, double dx, double dy, bool riquadriPieni)
        : pr_(pr), viste_(viste), ux_(dx), uy_(dy), pieni_(riquadriPieni)
    {
    }

    Sagoma Proietta(double X, double Y, double L, double W, double H) const
    {
        std::array<Punto, 8> p{};
        size_t n = 0;
        if (H <= 0) {
            // A footprint's picture is the quadrilateral of its corners in turn: no hull to seek.
            for (const auto& [a, b] : {std::pair{-0.5, -0.5}, {-0.5, 0.5}, {0.5, 0.5}, {0.5, -0.5}})
                p[n++] = pr_.Pixel(X + a * L * ux_ - b * W * uy_, Y + a * L * uy_ + b * W * ux_, 0);
            return Quadrilatero(p);
        }
        for (double a : {-0.5, 0.5})
            for (double b : {-0.5, 0.5}) {
                const double Xc = X + a * L * ux_ - b * W * uy_, Yc = Y + a * L * uy_ + b * W * ux_;
                p[n++] = pr_.Pixel(Xc, Yc, 0);
                if (H > 0)
                    p[n++] = pr_.Pixel(Xc, Yc, H);
            }
        return SagomaDi(p, n);
    }

    // The body placed where its picture's centre falls on the view's, then the misfit.
    double Scarto(const Vista& v, double L, double W, double H) const
    {
        PuntoReale g = v.terra;
        Sagoma s;
        // A flat footprint's picture is centred where its centre falls, near enough; a tall
        // body's picture leans away from its footprint, and is moved a few times.
        const int passi = H > 0 ? 4 : 1;
        for (int i = 0;; ++i) {
            s = Proietta(g.X, g.Y, L, W, H);
            if (!s.valida)
                return 1e6;
            if (i + 1 == passi)
                break;
            const PuntoReale c = pr_.Terra((s.x0 + s.x1) / 2, (s.r0 + s.r1) / 2);
            g.X += v.terra.X - c.X;
            g.Y += v.terra.Y - c.Y;
        }
        auto rho = [](double r) { return std::log1p(r * r / (kScartoRobusto * kScartoRobusto)); };
        // The margin grows every row at both ends and every column at both ends: the count by
        // the box's perimeter.
        const double d = kBordo;
        double e = rho((s.r1 - s.r0 + 2 * d - v.righe) / std::max(v.righe, 3.0));
        const double area = 0.5 * (s.area + 2 * ((s.x1 - s.x0) + (s.r1 - s.r0)) * d - v.pixel) / std::max(v.pixel, 9.0);
        e += (area > 0 ? kPesoBuchi : 1) * rho(area);
        if (pieni_)
            e += kPesoLarghezza * rho((s.x1 - s.x0 + 2 * d - v.larghezza) / std::max(v.larghezza, 3.0));
        return e;
    }

    double Costo(const std::array<double, 3>& q) const
    {
        const double L = q[0], W = q[1], H = q[2];
        double fuori = 0;
        fuori += std::max(0.0, kLunghezzaMin - L) + std::max(0.0, L - kLunghezzaMax);
        fuori += std::max(0.0, kLarghezzaMin - W) + std::max(0.0, W - kLarghezzaMax);
        fuori += std::max(0.0, -H) + std::max(0.0, H - kAltezzaMax);
        if (fuori > 0)
            return 1e6 + fuori;
        double somma = 0;
        for (const Vista& v : viste_)
            somma += Scarto(v, L, W, H);
        return somma;
    }

private:
    const Proiettore& pr_;
    const std::vector<Vista>& viste_;
    double ux_, uy_;
    bool pieni_;
};

// Nelder-Mead over the first n of three parameters, the rest held.
std::array<double, 3> Minimizza(const Modello& m, std::array<double, 3> inizio, std::array<double, 3> passo, int n)
{
    std::vector<std::array<double, 3>> s(size_t(n) + 1, inizio);
    std::vector<double> f(size_t(n) + 1);
    for (int i = 0; i < n; ++i)
        s[size_t(i) + 1][size_t(i)] += passo[size_t(i)];
    for (size_t i = 0; i < s.size(); ++i)
        f[i] = m.Costo(s[i]);
    auto combina = [&](const std::array<double, 3>& a, const std::array<double, 3>& b, double t) {
        std::array<double, 3> r = a;
        for (int i = 0; i < n; ++i)
            r[size_t(i)] = a[size_t(i)] + t * (b[size_t(i)] - a[size_t(i)]);
        return r;
    };
    for (int iter = 0; iter < 400; ++iter) {
        std::vector<size_t> ordine(s.size());
        for (size_t i = 0; i < ordine.size(); ++i)
            ordine[i] = i;
        std::sort(ordine.begin(), ordine.end(), [&](size_t a, size_t b) { return f[a] < f[b]; });
        const size_t migliore = ordine.front(), peggiore = ordine.back(), secondo = ordine[ordine.size() - 2];
        double ampiezza = 0;
        for (size_t i = 0; i < s.size(); ++i)
            for (int k = 0; k < n; ++k)
                ampiezza = std::max(ampiezza, std::fabs(s[i][size_t(k)] - s[migliore][size_t(k)]));
        if (ampiezza < 1)
            break;
        std::array<double, 3> centro = inizio;
        for (int k = 0; k < n; ++k) {
            double somma = 0;
            for (size_t i = 0; i < s.size(); ++i)
                if (i != peggiore)
                    somma += s[i][size_t(k)];
            centro[size_t(k)] = somma / n;
        }
        const auto riflesso = combina(centro, s[peggiore], -1);
        const double fr = m.Costo(riflesso);
        if (fr < f[migliore]) {
            const auto espanso = combina(centro, s[peggiore], -2);
            const double fe = m.Costo(espanso);
            s[peggiore] = fe < fr ? espanso : riflesso;
            f[peggiore] = std::min(fe, fr);
        } else if (fr < f[secondo]) {
            s[peggiore] = riflesso;
            f[peggiore] = fr;
        } else {
            const auto contratto = combina(centro, s[peggiore], fr < f[peggiore] ? -0.5 : 0.5);
            const double fc = m.Costo(contratto);
            if (fc < std::min(fr, f[peggiore])) {
                s[peggiore] = contratto;
                f[peggiore] = fc;
            } else {
                for (size_t i = 0; i < s.size(); ++i)
                    if (i != migliore) {
                        s[i] = combina(s[migliore], s[i], 0.5);
                        f[i] = m.Costo(s[i]);
                    }
            }
        }
    }
    return s[size_t(std::min_element(f.begin(), f.end()) - f.begin())];
}

}  // namespace

Ripresa RipresaDi(const Georiferimento& geo, int larghezza, bool riquadriPieni)
{
    Ripresa r;
    r.geo = geo;
    r.larghezza = larghezza;
    r.riquadriPieni = riquadriPieni;
    if (geo.raddrizzati) {
        r.camera.Motivo = "fotogrammi raddrizzati";
        return r;
    }
    r.camera = CameraDaCoefficienti(geo.coefficienti, larghezza, geo.altezza);
    return r;
}

CorpoVeicolo MisuraCorpo(const std::vector<const RigaLista*>& righe, double dx, double dy, const Ripresa& ripresa)
{
    CorpoVeicolo c;
    const Proiettore pr(ripresa);
    const double modulo = std::hypot(dx, dy);
    if (righe.empty() || !pr.Pronto() || !(modulo > 0) || !std::isfinite(modulo))
        return c;
    std::vector<Vista> viste;
    const size_t passo = (righe.size() + kVisteMassime - 1) / kVisteMassime;
    for (size_t i = 0; i < righe.size(); i += passo) {
        const RigaLista& r = *righe[i];
        const Vista v{r[L::Xb], r[L::Yb], r[L::LungPx], r[L::AltPx], r[L::Npix], pr.Terra(r[L::Xb], r[L::Yb])};
        if (std::isfinite(v.xb) && std::isfinite(v.rb) && v.righe > 0 && v.pixel > 0 && v.larghezza > 0)
            viste.push_back(v);
    }
    if (viste.empty())
        return c;
    const Modello m(pr, viste, dx / modulo, dy / modulo, ripresa.riquadriPieni);
    const bool altezze = pr.Altezze();
    // From a car and from a lorry: the misfit may have a valley at each.
    std::array<double, 3> migliore{};
    double fMigliore = 1e300;
    for (const std::array<double, 3>& inizio : {std::array<double, 3>{4500, 1800, altezze ? 1500.0 : 0.0},
                                                std::array<double, 3>{10000, 2400, altezze ? 3000.0 : 0.0}}) {
        const auto q = Minimizza(m, inizio, {1500, 500, 800}, altezze ? 3 : 2);
        const double f = m.Costo(q);
        if (f < fMigliore) {
            fMigliore = f;
            migliore = q;
        }
    }
    c.Lunghezza = migliore[0];
    c.Larghezza = migliore[1];
    c.Altezza = altezze ? migliore[2] : 0;
    c.Ripiego = !altezze;
    return c;
}
