#include "tracking/Inseguimento.h"

#include "base/TestoNumeri.h"
#include "georef/Trasformazione.h"
#include "tracking/Assegnazione.h"
#include "tracking/EstrazioneVeicoli.h"
#include "tracking/MascheraCompatta.h"
#include "tracking/Numerazione.h"
#include "tracking/StatoElaborazione.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>
#include <optional>

namespace {

using T = ColVeicoliTrovati;
using M = ColVeicoliMisure;
using L = ColListaVeicoli;

struct Tratto {
    int32_t riga, inizio, fine;
};

struct Riquadro {
    int32_t x0 = std::numeric_limits<int32_t>::max(), y0 = std::numeric_limits<int32_t>::max();
    int32_t x1 = std::numeric_limits<int32_t>::min(), y1 = std::numeric_limits<int32_t>::min();
    bool vuoto() const { return x1 < x0; }
    double area() const { return vuoto() ? 0.0 : double(x1 - x0 + 1) * double(y1 - y0 + 1); }
    void aggiungi(const Tratto& t)
    {
        x0 = std::min(x0, t.inizio);
        x1 = std::max(x1, t.fine);
        y0 = std::min(y0, t.riga);
        y1 = std::max(y1, t.riga);
    }
    void unisci(const Riquadro& r)
    {
        x0 = std::min(x0, r.x0);
        x1 = std::max(x1, r.x1);
        y0 = std::min(y0, r.y0);
        y1 = std::max(y1, r.y1);
    }
};

double Intersezione(const Riquadro& a, const Riquadro& b)
{
    const int32_t w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0) + 1;
    const int32_t h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0) + 1;
    return w > 0 && h > 0 ? double(w) * double(h) : 0.0;
}

double IoU(const Riquadro& a, const Riquadro& b)
{
    const double i = Intersezione(a, b);
    const double u = a.area() + b.area() - i;
    return u > 0 ? i / u : 0.0;
}

// A box within BordoTaglio pixels of the picture's edge is cut by it: the mask's two outer
// rows and columns hold only what passed its threshold next to a piece.
bool AlBordo(const Riquadro& r, int32_t W, int32_t H, int32_t bordo)
{
    return r.x0 <= bordo || r.y0 <= bordo || r.x1 >= W - 1 - bordo || r.y1 >= H - 1 - bordo;
}

Riquadro Allargato(Riquadro r, int32_t d)
{
    r.x0 -= d;
    r.y0 -= d;
    r.x1 += d;
    r.y1 += d;
    return r;
}

struct Pezzo {
    Riquadro box;
    int64_t pixel = 0;
    std::vector<Tratto> tratti;
    void aggiungi(const Tratto& t)
    {
        box.aggiungi(t);
        pixel += t.fine - t.inizio + 1;
        tratti.push_back(t);
    }
};

void PrevediAsse(AsseKalman& a, double rumoreModello)
{
    a.Posizione += a.Velocita;
    // P = F P F' + Q with F = [1 1; 0 1] and Q of a random acceleration.
    const double p00 = a.P00 + 2 * a.P01 + a.P11 + rumoreModello * 0.25;
    const double p01 = a.P01 + a.P11 + rumoreModello * 0.5;
    const double p11 = a.P11 + rumoreModello;
    a.P00 = p00;
    a.P01 = p01;
    a.P11 = p11;
}

void CorreggiAsse(AsseKalman& a, double misura, double rumoreMisura)
{
    const double s = a.P00 + rumoreMisura;
    const double k0 = a.P00 / s, k1 = a.P01 / s;
    const double y = misura - a.Posizione;
    a.Posizione += k0 * y;
    a.Velocita += k1 * y;
    const double p00 = (1 - k0) * a.P00, p01 = (1 - k0) * a.P01, p11 = a.P11 - k1 * a.P01;
    a.P00 = p00;
    a.P01 = p01;
    a.P11 = p11;
}

AsseKalman NuovoAsse(double posizione, double velocita, double varianzaPosizione, double varianzaVelocita)
{
    AsseKalman a;
    a.Posizione = posizione;
    a.Velocita = velocita;
    a.P00 = varianzaPosizione;
    a.P11 = varianzaVelocita;
    return a;
}

Riquadro RiquadroPrevisto(const TracciaVeicolo& t, double margine)
{
    Riquadro r;
    r.x0 = int32_t(std::floor(t.X.Posizione - t.Larghezza / 2 - margine));
    r.x1 = int32_t(std::ceil(t.X.Posizione + t.Larghezza / 2 + margine));
    r.y0 = int32_t(std::floor(t.Y.Posizione - t.Altezza / 2 - margine));
    r.y1 = int32_t(std::ceil(t.Y.Posizione + t.Altezza / 2 + margine));
    return r;
}

// How far a pixel lies from a predicted box, in half-sizes of the box: at most 1 inside it.
double DistanzaNormalizzata(const TracciaVeicolo& t, double x, double y)
{
    const double dx = std::fabs(x - t.X.Posizione) / std::max(t.Larghezza / 2, 1.0);
    const double dy = std::fabs(y - t.Y.Posizione) / std::max(t.Altezza / 2, 1.0);
    return std::max(dx, dy);
}

int32_t Trova(std::vector<int32_t>& padre, int32_t i)
{
    while (padre[size_t(i)] != i) {
        padre[size_t(i)] = padre[size_t(padre[size_t(i)])];
        i = padre[size_t(i)];
    }
    return i;
}

// The 8-connected pieces of the runs (in row order, then column order).
std::vector<Pezzo> Pezzi(const std::vector<Segmento>& segmenti)
{
    const size_t n = segmenti.size();
    std::vector<int32_t> padre(n);
    std::iota(padre.begin(), padre.end(), 0);
    size_t sopra = 0;  // first run of the row above
    for (size_t i = 0; i < n; ++i) {
        const Segmento& s = segmenti[i];
        while (sopra < i && segmenti[sopra].riga < s.riga - 1)
            ++sopra;
        for (size_t k = sopra; k < i && segmenti[k].riga == s.riga - 1; ++k) {
            const Segmento& a = segmenti[k];
            if (a.inizio <= s.fine + 1 && a.fine >= s.inizio - 1) {
                const int32_t ra = Trova(padre, int32_t(k)), rb = Trova(padre, int32_t(i));
                if (ra != rb)
                    padre[size_t(std::max(ra, rb))] = std::min(ra, rb);
            }
        }
    }
    std::vector<int32_t> indice(n, -1);
    std::vector<Pezzo> pezzi;
    for (size_t i = 0; i < n; ++i) {
        const int32_t r = Trova(padre, int32_t(i));
        if (indice[size_t(r)] < 0) {
            indice[size_t(r)] = int32_t(pezzi.size());
            pezzi.emplace_back();
        }
        const Segmento& s = segmenti[i];
        pezzi[size_t(indice[size_t(r)])].aggiungi({s.riga, s.inizio, s.fine});
    }
    return pezzi;
}

// Whether a pixel of a lies within d pixels of one of b, along rows and columns alike.
bool Vicini(const Pezzo& a, const Pezzo& b, int32_t d)
{
    if (Intersezione(Allargato(a.box, d), b.box) == 0)
        return false;
    for (const Tratto& s : a.tratti)
        for (const Tratto& t : b.tratti)
            if (std::abs(s.riga - t.riga) <= d && t.inizio <= s.fine + d && t.fine >= s.inizio - d)
                return true;
    return false;
}

// Whether a piece of a vehicle's size is set apart from what the vehicle has so far: large
// beside it, or away from it.
bool AParte(const Pezzo& osservato, const Pezzo& pezzo, const ParametriInseguimento& p)
{
    if (osservato.pixel == 0 || pezzo.pixel < p.PixelMinimi)
        return false;
    return pezzo.pixel > p.QuotaFrammento * double(osservato.pixel) || !Vicini(osservato, pezzo, p.DistanzaFrammento);
}

// Divides a piece that covers the predicted boxes of several tracks: each pixel goes to the
// track whose box it lies deepest in.
void Dividi(const Pezzo& pezzo, const std::vector<TracciaVeicolo>& tracce, const std::vector<size_t>& fra,
            std::vector<Pezzo>& parti)
{
    for (const Tratto& t : pezzo.tratti) {
        size_t corrente = fra.size();
        int32_t inizio = t.inizio;
        for (int32_t c = t.inizio; c <= t.fine + 1; ++c) {
            size_t migliore = corrente;
            if (c <= t.fine) {
                double d = std::numeric_limits<double>::infinity();
                for (size_t k = 0; k < fra.size(); ++k) {
                    const double dk = DistanzaNormalizzata(tracce[fra[k]], c, t.riga);
                    if (dk < d) {
                        d = dk;
                        migliore = k;
                    }
                }
            }
            if (c == t.inizio)
                corrente = migliore;
            else if (migliore != corrente || c > t.fine) {
                parti[corrente].aggiungi({t.riga, inizio, c - 1});
                inizio = c;
                corrente = migliore;
            }
        }
    }
}

// Row of the current vehicles from the tratti of one vehicle, pixel measures and colours.
void Misura(const std::vector<Tratto>& tratti, const Riquadro& box, const MatriceRGB& fotogramma, RigaTrovati& t,
            RigaMisure& m)
{
    t = {};
    m = {};
    t[T::RM] = t[T::VM] = t[T::BM] = 0;
    t[T::Rm] = t[T::Vm] = t[T::Bm] = 255;
    double somma[3] = {0, 0, 0};
    int64_t pixel = 0;
    for (const Tratto& s : tratti) {
        const uint8_t* px = fotogramma.riga(s.riga) + size_t(s.inizio) * 3;
        for (int32_t c = s.inizio; c <= s.fine; ++c, px += 3) {
            for (int k = 0; k < 3; ++k)
                somma[k] += px[k];
            ++pixel;
            t[T::RM] = std::max<int32_t>(t[T::RM], px[Canale::Rosso]);
            t[T::Rm] = std::min<int32_t>(t[T::Rm], px[Canale::Rosso]);
            t[T::VM] = std::max<int32_t>(t[T::VM], px[Canale::Verde]);
            t[T::Vm] = std::min<int32_t>(t[T::Vm], px[Canale::Verde]);
            t[T::BM] = std::max<int32_t>(t[T::BM], px[Canale::Blu]);
            t[T::Bm] = std::min<int32_t>(t[T::Bm], px[Canale::Blu]);
        }
    }
    const double media[3] = {somma[0] / double(pixel), somma[1] / double(pixel), somma[2] / double(pixel)};
    double v[3] = {0, 0, 0};
    for (const Tratto& s : tratti) {
        const uint8_t* px = fotogramma.riga(s.riga) + size_t(s.inizio) * 3;
        for (int32_t c = s.inizio; c <= s.fine; ++c, px += 3)
            for (int k = 0; k < 3; ++k)
                v[k] += (px[k] - media[k]) * (px[k] - media[k]);
    }
    t[T::Xb] = int32_t(ArrotondaPari((box.x0 + box.x1) * 0.5));
    t[T::Yb] = int32_t(ArrotondaPari((box.y0 + box.y1) * 0.5));
    t[T::Lung] = box.x1 - box.x0 + 1;
    t[T::Alt] = box.y1 - box.y0 + 1;
    m[M::gR] = media[Canale::Rosso];
    m[M::gV] = media[Canale::Verde];
    m[M::gB] = media[Canale::Blu];
    m[M::Npix] = double(pixel);
    const double divisore = double(pixel - 1);
    m[M::varR] = pixel > 1 ? v[Canale::Rosso] / divisore : 0.0;
    m[M::varV] = pixel > 1 ? v[Canale::Verde] / divisore : 0.0;
    m[M::varB] = pixel > 1 ? v[Canale::Blu] / divisore : 0.0;
}

TracciaVeicolo TracciaDaRiga(const RigaTrovati& t, int32_t numero, double vx, double vy, double varianzaPosizione,
                             double varianzaVelocita)
{
    TracciaVeicolo v;
    v.Numero = numero;
    v.X = NuovoAsse(t[T::Xb], vx, varianzaPosizione, varianzaVelocita);
    v.Y = NuovoAsse(t[T::Yb], vy, varianzaPosizione, varianzaVelocita);
    v.Larghezza = t[T::Lung];
    v.Altezza = t[T::Alt];
    v.Mossa = true;  // a vehicle of the rows or added by hand is a vehicle
    v.VistaX = t[T::Xb];
    v.VistaY = t[T::Yb];
    return v;
}

// One frame of the method, in stages that each read what the ones before them left: the
// pieces of the mask go to the tracks (shared, assigned, joined as fragments), then the tracks
// are updated, ended and started, and the observed ones written as rows and confirmed.
class PassoInseguimento {
public:
    PassoInseguimento(const ParametriInseguimento& parametri, const ContestoInseguimento& contesto, int32_t W,
                      int32_t H, int32_t f, StatoTracce& stato, std::vector<Pezzo> pezzi)
        : p_(parametri), c_(contesto), W_(W), H_(H), f_(f), tracce_(stato.Tracce), concluse_(stato.Concluse),
          flusso_(stato.Flusso), pezzi_(std::move(pezzi)), previsti_(tracce_.size()), larghi_(tracce_.size()),
          osservato_(tracce_.size()), preso_(pezzi_.size(), 0), assegnata_(tracce_.size(), 0),
          aParte_(tracce_.size(), 0)
    {
        terra_ = p_.ATerra && TerraValida();
    }

    // Every track moves on to this frame; a piece is looked for in its predicted box, and may
    // reach for it as far as the prediction is uncertain (the wide box).
    void Prevedi()
    {
        for (TracciaVeicolo& t : tracce_) {
            PrevediAsse(t.X, p_.RumoreModello);
            PrevediAsse(t.Y, p_.RumoreModello);
        }
        for (size_t i = 0; i < tracce_.size(); ++i) {
            previsti_[i] = RiquadroPrevisto(tracce_[i], 0);
            const double incertezza = std::sqrt(std::max(tracce_[i].X.P00, tracce_[i].Y.P00));
            const double margine = std::min(p_.MargineMassimo, p_.FattoreMargine * incertezza);
            larghi_[i] = RiquadroPrevisto(tracce_[i], margine);
        }
    }

    // A piece over much of the predicted boxes of two or more tracks that are apart is a queue
    // the mask has joined: it is divided among them, one of them a vehicle already numbered.
    // A track seen fewer than VisteCondivisione times takes part only when it is coming in at
    // the picture's edge, and a box inside another's is a piece of that vehicle followed on its
    // own, not another vehicle.
    void Condividi()
    {
        const size_t nt = tracce_.size();
        for (size_t j = 0; j < pezzi_.size(); ++j) {
            std::vector<size_t> fra;
            for (size_t i = 0; i < nt; ++i)
                if ((tracce_[i].Viste >= p_.VisteCondivisione || AlBordo(previsti_[i], W_, H_, p_.BordoTaglio)) &&
                    previsti_[i].area() > 0 &&
                    Intersezione(pezzi_[j].box, previsti_[i]) >= p_.CoperturaCondivisione * previsti_[i].area())
                    fra.push_back(i);
            bool separate = fra.size() >= 2 && std::any_of(fra.begin(), fra.end(), [&](size_t i) {
                return tracce_[i].Numero > 0;
            });
            for (size_t a = 0; a < fra.size() && separate; ++a)
                for (size_t b = a + 1; b < fra.size() && separate; ++b) {
                    const Riquadro &pa = previsti_[fra[a]], &pb = previsti_[fra[b]];
                    separate = IoU(pa, pb) < p_.IoUSeparate &&
                               Intersezione(pa, pb) < p_.InclusioneSeparate * std::min(pa.area(), pb.area());
                }
            if (!separate)
                continue;
            std::vector<Pezzo> parti(fra.size());
            Dividi(pezzi_[j], tracce_, fra, parti);
            for (size_t k = 0; k < fra.size(); ++k) {
                for (const Tratto& t : parti[k].tratti)
                    osservato_[fra[k]].aggiungi(t);
                assegnata_[fra[k]] = 1;
            }
            preso_[j] = 1;
        }
    }

    // The optimal one-to-one assignment of the remaining pieces to the remaining tracks: a
    // pair may be made when the wide box holds a share of the smaller of piece and predicted
    // box, and is worth their overlap over union; a confirmed track is preferred by a little.
    void Assegna()
    {
        std::vector<size_t> righe, colonne;
        for (size_t i = 0; i < tracce_.size(); ++i)
            if (!assegnata_[i])
                righe.push_back(i);
        for (size_t j = 0; j < pezzi_.size(); ++j)
            if (!preso_[j])
                colonne.push_back(j);
        if (righe.empty() || colonne.empty())
            return;
        const size_t n = std::max(righe.size(), colonne.size());
        std::vector<double> costi(n * n, 0.0);
        // A piece inside an established vehicle's wide box is its fragment, not where a new
        // track's vehicle went.
        std::vector<char> diAltra(pezzi_.size(), 0);
        if (terra_)
            for (size_t j = 0; j < pezzi_.size(); ++j)
                for (size_t i = 0; i < tracce_.size() && !diAltra[j]; ++i)
                    diAltra[j] = tracce_[i].Viste >= 2 && Intersezione(pezzi_[j].box, larghi_[i]) >=
                                                              p_.CoperturaFrammento * pezzi_[j].box.area();
        for (size_t r = 0; r < righe.size(); ++r)
            for (size_t c = 0; c < colonne.size(); ++c) {
                const Riquadro& b = pezzi_[colonne[c]].box;
                const double minimo = std::min(b.area(), previsti_[righe[r]].area());
                const double s = minimo > 0 ? Intersezione(b, larghi_[righe[r]]) / minimo : 0.0;
                // Among the pieces it may take, a vehicle prefers the one of its own size and
                // place: a speck inside its box is not it.
                if (s >= p_.CoperturaAssegnazione)
                    costi[r * n + c] = -(p_.ValoreCoppia + IoU(b, previsti_[righe[r]]) +
                                         (tracce_[righe[r]].Numero > 0 ? p_.PremioConfermata : 0.0));
                else if (terra_ && !diAltra[colonne[c]])
                    costi[r * n + c] = -ValoreATerra(tracce_[righe[r]], pezzi_[colonne[c]]);
                // A track seen once has no motion yet to tell its vehicle from the one behind.
                if (terra_ && tracce_[righe[r]].Viste == 1)
                    costi[r * n + c] *= Somiglia(tracce_[righe[r]], colonne[c]);
            }
        const std::vector<int> scelta = AssegnazioneOttima(costi, int(n), int(n));
        for (size_t r = 0; r < righe.size(); ++r) {
            const size_t c = size_t(scelta[r]);
            if (c < colonne.size() && costi[r * n + c] < 0)
                Prendi(righe[r], colonne[c]);
        }
    }

    // Fragments inside a predicted box join its vehicle: the mask often breaks a vehicle
    // whose body matches the road in places.
    void UnisciFrammenti()
    {
        const size_t nt = tracce_.size();
        for (size_t j = 0; j < pezzi_.size(); ++j) {
            if (preso_[j])
                continue;
            double migliore = p_.CoperturaFrammento;
            size_t chi = nt;
            for (size_t i = 0; i < nt; ++i) {
                // A fragment keeps the vehicle's box its size, and is small beside what the
                // vehicle has or lies close to it. Otherwise it is another vehicle: one the mask
                // has just parted from it, or the next of a queue; so is one of a vehicle's size
                // that has lain apart from the rest, large beside it or away from it, for
                // FotogrammiSeparati frames.
                Riquadro unione = osservato_[i].box;
                unione.unisci(pezzi_[j].box);
                // On the ground, a vehicle still cut by an edge grows away from it as it comes in.
                const int32_t b = p_.BordoTaglio;
                const Riquadro& o = osservato_[i].box;
                const bool entra = terra_ && osservato_[i].pixel > 0;
                const bool entraX = entra && ((o.x0 <= b && pezzi_[j].box.x0 > o.x0) ||
                                              (o.x1 >= W_ - 1 - b && pezzi_[j].box.x1 < o.x1));
                const bool entraY = entra && ((o.y0 <= b && pezzi_[j].box.y0 > o.y0) ||
                                              (o.y1 >= H_ - 1 - b && pezzi_[j].box.y1 < o.y1));
                if ((!entraX && unione.x1 - unione.x0 + 1 > tracce_[i].Larghezza + p_.CrescitaFrammento) ||
                    (!entraY && unione.y1 - unione.y0 + 1 > tracce_[i].Altezza + p_.CrescitaFrammento))
                    continue;
                if (osservato_[i].pixel > 0 && pezzi_[j].pixel > p_.QuotaFrammento * double(osservato_[i].pixel) &&
                    !Vicini(osservato_[i], pezzi_[j], p_.DistanzaFrammento))
                    continue;
                if (tracce_[i].Separata + 1 >= p_.FotogrammiSeparati && AParte(osservato_[i], pezzi_[j], p_))
                    continue;
                const double a = Intersezione(pezzi_[j].box, previsti_[i]) / pezzi_[j].box.area();
                if (a >= migliore) {
                    migliore = a;
                    chi = i;
                }
            }
            if (chi < nt) {
                if (AParte(osservato_[chi], pezzi_[j], p_))
                    aParte_[chi] = 1;
                for (const Tratto& t : pezzi_[j].tratti)
                    osservato_[chi].aggiungi(t);
                assegnata_[chi] = 1;
                preso_[j] = 1;
            }
        }
    }

    // On the road plane, a track not yet confirmed whose pieces lie within what an older track
    // holds this frame is a band of that vehicle the mask parted: two vehicles do not stand on
    // one footprint. Its pieces go to the older one, and it is missed. So does it when it holds
    // the older one, and a piece no track took that holds a track's pieces: the rest of it.
    void UnisciNidificate()
    {
        if (!terra_)
            return;
        const auto annidati = [&](const Riquadro& dentro, const Riquadro& fuori, double quota) {
            return dentro.area() > 0 && Intersezione(dentro, fuori) >= quota * dentro.area();
        };
        for (size_t j = 0; j < tracce_.size(); ++j) {
            if (tracce_[j].Numero != 0 || osservato_[j].pixel == 0)
                continue;
            for (size_t i = 0; i < tracce_.size(); ++i) {
                if (i == j || osservato_[i].pixel == 0 || tracce_[i].Viste <= tracce_[j].Viste ||
                    !(annidati(osservato_[j].box, osservato_[i].box, p_.InclusioneNidificata) ||
                      annidati(osservato_[i].box, osservato_[j].box, p_.InclusioneContenuta)))
                    continue;
                for (const Tratto& t : osservato_[j].tratti)
                    osservato_[i].aggiungi(t);
                osservato_[j] = {};
                break;
            }
        }
        for (size_t j = 0; j < pezzi_.size(); ++j) {
            if (preso_[j])
                continue;
            for (size_t i = 0; i < tracce_.size(); ++i) {
                if (osservato_[i].pixel == 0 || !annidati(osservato_[i].box, pezzi_[j].box, p_.InclusioneContenuta))
                    continue;
                for (const Tratto& t : pezzi_[j].tratti)
                    osservato_[i].aggiungi(t);
                preso_[j] = 1;
                break;
            }
        }
    }

    // The filter of every track that observed something takes its box; every other track
    // counts one more frame missed.
    void Aggiorna()
    {
        for (size_t i = 0; i < tracce_.size(); ++i) {
            TracciaVeicolo& t = tracce_[i];
            t.Riga = -1;
            // Less than a vehicle could start from is noise its box covered: the vehicle is missed.
            if (assegnata_[i] && osservato_[i].pixel > 0 && osservato_[i].pixel < p_.PixelMinimi)
                osservato_[i] = {};
            if (!(assegnata_[i] && osservato_[i].pixel > 0)) {
                ++t.Perse;
                continue;
            }
            const Riquadro& b = osservato_[i].box;
            const double cx = (b.x0 + b.x1) * 0.5, cy = (b.y0 + b.y1) * 0.5;
            if (terra_ && t.Viste == 1) {
                // A second sighting gives the motion outright: a prior of rest would keep a fast
                // vehicle's prediction behind it.
                const double passi = std::max(1, f_ - t.UltimoVisto);
                t.X = NuovoAsse(cx, (cx - t.VistaX) / passi, p_.RumoreMisura, 2 * p_.RumoreMisura);
                t.Y = NuovoAsse(cy, (cy - t.VistaY) / passi, p_.RumoreMisura, 2 * p_.RumoreMisura);
            } else {
                CorreggiAsse(t.X, cx, p_.RumoreMisura);
                CorreggiAsse(t.Y, cy, p_.RumoreMisura);
            }
            t.VistaX = cx;
            t.VistaY = cy;
            t.UltimoVisto = f_;
            if (terra_ && t.Numero > 0)
                ImparaFlusso(cx, cy, t.X.Velocita, t.Y.Velocita);
            t.Larghezza = b.x1 - b.x0 + 1;
            t.Altezza = b.y1 - b.y0 + 1;
            t.Mossa = t.Mossa || std::abs((b.x0 + b.x1) * 0.5 - t.OrigineX) > p_.SpostamentoMosso ||
                      std::abs((b.y0 + b.y1) * 0.5 - t.OrigineY) > p_.SpostamentoMosso;
            ++t.Viste;
            t.Perse = 0;
            t.Separata = aParte_[i] ? t.Separata + 1 : 0;
        }
    }

    // A track missed in this frame ends when it was not yet confirmed (its frames in a row are
    // broken), when it has left the picture, or when it has been missed for too long.
    void Chiudi()
    {
        size_t tenute = 0;
        for (size_t i = 0; i < tracce_.size(); ++i) {
            const TracciaVeicolo& t = tracce_[i];
            const bool fuori = t.X.Posizione < 0 || t.X.Posizione >= W_ || t.Y.Posizione < 0 || t.Y.Posizione >= H_;
            if (t.Perse > 0 && (t.Numero == 0 || fuori || t.Perse > p_.PerseMassime)) {
                // Lost in the picture: a later track may yet continue it.
                if (terra_ && t.Numero > 0 && !fuori)
                    concluse_.push_back(t);
                continue;
            }
            if (tenute != i) {
                tracce_[tenute] = std::move(tracce_[i]);
                osservato_[tenute] = std::move(osservato_[i]);
            }
            ++tenute;
        }
        tracce_.erase(tracce_.begin() + std::ptrdiff_t(tenute), tracce_.end());
        osservato_.erase(osservato_.begin() + std::ptrdiff_t(tenute), osservato_.end());
        const int32_t attesa = FotogrammiGiunzione();
        std::erase_if(concluse_, [&](const TracciaVeicolo& t) { return !terra_ || t.UltimoVisto < f_ - attesa; });
    }

    // The pieces no track took start tracks of their own, those whose boxes come within
    // DistanzaNuove pixels as one: a vehicle coming in, often in pieces at first.
    void AvviaTracce()
    {
        std::vector<size_t> resto;
        for (size_t j = 0; j < pezzi_.size(); ++j)
            if (!preso_[j])
                resto.push_back(j);
        std::vector<int32_t> padre(resto.size());
        std::iota(padre.begin(), padre.end(), 0);
        for (size_t a = 0; a < resto.size(); ++a)
            for (size_t b = a + 1; b < resto.size(); ++b)
                if (Intersezione(Allargato(pezzi_[resto[a]].box, p_.DistanzaNuove), pezzi_[resto[b]].box) > 0) {
                    const int32_t ra = Trova(padre, int32_t(a)), rb = Trova(padre, int32_t(b));
                    if (ra != rb)
                        padre[size_t(std::max(ra, rb))] = std::min(ra, rb);
                }
        std::vector<Pezzo> gruppi(resto.size());
        for (size_t a = 0; a < resto.size(); ++a)
            for (const Tratto& t : pezzi_[resto[a]].tratti)
                gruppi[size_t(Trova(padre, int32_t(a)))].aggiungi(t);
        for (Pezzo& g : gruppi) {
            if (g.pixel < p_.PixelMinimi || g.box.x1 - g.box.x0 + 1 < p_.LargMin ||
                g.box.y1 - g.box.y0 + 1 < p_.AltezMin)
                continue;
            TracciaVeicolo t;
            t.X = NuovoAsse((g.box.x0 + g.box.x1) * 0.5, 0, p_.RumoreMisura, p_.VarianzaVelocitaIniziale);
            t.Y = NuovoAsse((g.box.y0 + g.box.y1) * 0.5, 0, p_.RumoreMisura, p_.VarianzaVelocitaIniziale);
            t.Larghezza = g.box.x1 - g.box.x0 + 1;
            t.Altezza = g.box.y1 - g.box.y0 + 1;
            t.OrigineX = t.X.Posizione;
            t.OrigineY = t.Y.Posizione;
            t.VistaX = t.X.Posizione;
            t.VistaY = t.Y.Posizione;
            t.PrimoVisto = t.UltimoVisto = f_;
            // Where confirmed vehicles have moved one way, a new one most likely moves the same.
            if (const auto cella = terra_ ? Cella(t.VistaX, t.VistaY) : std::nullopt) {
                t.X.Velocita = cella->VX;
                t.Y.Velocita = cella->VY;
            }
            t.Viste = 1;
            tracce_.push_back(std::move(t));
            osservato_.push_back(std::move(g));
        }
    }

    // A row for every track observed in this frame, measured in millimetres all at once.
    void MisuraRighe(const ContestoInseguimento& contesto, std::vector<RigaTrovati>& trovati,
                     std::vector<RigaMisure>& misure)
    {
        trovati.clear();
        misure.clear();
        diChi_.clear();
        for (size_t i = 0; i < tracce_.size(); ++i) {
            if (tracce_[i].Perse != 0 || osservato_[i].pixel == 0)
                continue;
            trovati.emplace_back();
            misure.emplace_back();
            Misura(osservato_[i].tratti, osservato_[i].box, contesto.Fotogramma, trovati.back(), misure.back());
            if (terra_)  // the next frame's pairs of a track seen once
                tracce_[i].Colore = {misure.back()[M::gR], misure.back()[M::gV], misure.back()[M::gB]};
            diChi_.push_back(i);
        }
        ConvertiInMillimetri(trovati, misure, contesto.Coeff, H_, contesto.Raddrizzati, contesto.ISOpixel);
    }

    // A number is given only to what lasts, so that noise seldom takes one: a track seen in
    // enough consecutive frames takes a number and hands over its earlier observations; one not
    // yet confirmed keeps this frame's row for later. Only numbered rows stay; returns how many.
    size_t Conferma(double tempo, const DatiInseguimento& dati)
    {
        auto& trovati = dati.Trovati;
        auto& misure = dati.Misure;
        size_t scritte = 0;
        for (size_t r = 0; r < diChi_.size(); ++r) {
            TracciaVeicolo& t = tracce_[diChi_[r]];
            if (t.Numero == 0 && t.Viste >= p_.VisteConferma) {
                t.Numero = terra_ ? Continua(t) : 0;
                if (t.Numero == 0)
                    t.Numero = ++dati.UltimoNumero;
                for (RigaLista& l : t.InAttesa) {
                    l[L::Numero] = t.Numero;
                    dati.Arretrate.push_back(l);
                }
                t.InAttesa.clear();
            }
            if (t.Numero == 0) {
                misure[r][M::Num] = -1;
                t.InAttesa.push_back(RigaDellaLista(trovati[r], misure[r], tempo));
                continue;
            }
            misure[r][M::Num] = t.Numero;
            trovati[scritte] = trovati[r];
            misure[scritte] = misure[r];
            t.Riga = int32_t(scritte++);
        }
        trovati.resize(scritte);
        misure.resize(scritte);
        // A lost track a new one continued is that one now.
        std::erase_if(tracce_, [](const TracciaVeicolo& t) { return t.Numero < 0; });
        return scritte;
    }

private:
    PuntoReale Terra(double x, double y) const
    {
        return ConvertiPixelInMillimetri(c_.Coeff, x, y, H_, c_.Raddrizzati, c_.ISOpixel);
    }

    // A transform that tells distances apart at the picture's centre, and an interval to
    // turn them into speeds; a survey not yet georeferenced has neither.
    bool TerraValida() const
    {
        if (!(c_.Intervallo > 0))
            return false;
        const double x = W_ / 2.0, y = H_ / 2.0;
        const PuntoReale o = Terra(x, y), a = Terra(x + 1, y), b = Terra(x, y + 1);
        const double det = (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X);
        return std::isfinite(det) && std::fabs(det) > 1e-9;
    }

    // mm per frame on the ground of a pixel velocity at a place.
    PuntoReale VelocitaATerra(double x, double y, double vx, double vy) const
    {
        const PuntoReale a = Terra(x, y), b = Terra(x + vx, y + vy);
        return {b.X - a.X, b.Y - a.Y};
    }

    // Whether an offset on the road, from where a track's motion brings it in k frames, is
    // within what that vehicle can be off it: along its way by ErroreGiunzione and a share of
    // the way it went, across it only by ErroreTrasversale and a little more (a lane change);
    // a vehicle at rest by ErroreGiunzione every way.
    bool NelCorridoio(const PuntoReale& scarto, const PuntoReale& v, int32_t k) const
    {
        const double s = std::hypot(v.X, v.Y);
        if (!(s > 500 * c_.Intervallo))  // 0,5 m/s: at rest
            return std::hypot(scarto.X, scarto.Y) <= p_.ErroreGiunzione;
        const double lungo = (scarto.X * v.X + scarto.Y * v.Y) / s;
        const double traverso = (scarto.Y * v.X - scarto.X * v.Y) / s;
        return std::fabs(lungo) <= p_.ErroreGiunzione + p_.QuotaErroreGiunzione * s * k &&
               std::fabs(traverso) <= p_.ErroreTrasversale + p_.QuotaTrasversale * s * k;
    }

    int32_t FotogrammiGiunzione() const
    {
        return c_.Intervallo > 0 ? int32_t(std::ceil(p_.GiunzioneSecondi / c_.Intervallo)) : 0;
    }

    std::array<double, 3> ColoreMedio(const Pezzo& pezzo) const
    {
        std::array<double, 3> somma{};
        int64_t n = 0;
        const MatriceRGB& f = c_.Fotogramma;
        for (const Tratto& t : pezzo.tratti) {
            if (t.riga >= f.altezza() || t.fine >= f.larghezza())
                continue;
            const uint8_t* px = f.riga(t.riga) + size_t(t.inizio) * 3;
            for (int32_t c = t.inizio; c <= t.fine; ++c, px += 3) {
                for (size_t k = 0; k < 3; ++k)
                    somma[k] += px[k];
                ++n;
            }
        }
        for (double& v : somma)
            v /= double(std::max<int64_t>(n, 1));
        return somma;
    }

    // How alike a track just started and a piece look: 1 the same mean colour, 0 from ScalaColore apart.
    double Somiglia(const TracciaVeicolo& t, size_t j)
    {
        if (colori_.size() < pezzi_.size())
            colori_.resize(pezzi_.size());
        if (!colori_[j])
            colori_[j] = ColoreMedio(pezzi_[j]);
        const auto& c = *colori_[j];
        const double d = std::hypot(c[0] - t.Colore[0], c[1] - t.Colore[1], c[2] - t.Colore[2]);
        return std::max(0.0, 1 - d / p_.ScalaColore);
    }

    CellaFlusso* CellaDi(double x, double y) const
    {
        if (flusso_.empty())
            return nullptr;
        const int32_t cx = std::clamp(int32_t(x * ColonneFlusso / std::max(W_, 1)), 0, ColonneFlusso - 1);
        const int32_t cy = std::clamp(int32_t(y * RigheFlusso / std::max(H_, 1)), 0, RigheFlusso - 1);
        return &flusso_[size_t(cy) * ColonneFlusso + size_t(cx)];
    }

    struct MotoCella {
        double VX, VY, UX, UY;  // mean velocity, px per frame, and its direction
    };

    // The cell's motion, when enough vehicles have gone through it the same way: the eighth
    // of the compass with its two neighbours that hold most of its frames.
    std::optional<MotoCella> Cella(double x, double y) const
    {
        const CellaFlusso* c = CellaDi(x, y);
        if (!c)
            return std::nullopt;
        const double totale = std::accumulate(c->Peso.begin(), c->Peso.end(), 0.0);
        double migliore = 0;
        int32_t via = 0;
        for (int32_t s = 0; s < SettoriFlusso; ++s) {
            double w = 0;
            for (int32_t d = -1; d <= 1; ++d)
                w += c->Peso[size_t((s + d + SettoriFlusso) % SettoriFlusso)];
            if (w > migliore) {
                migliore = w;
                via = s;
            }
        }
        if (totale < p_.PesoFlusso || migliore < p_.CoerenzaFlusso * totale)
            return std::nullopt;
        MotoCella m{0, 0, 0, 0};
        for (int32_t d = -1; d <= 1; ++d) {
            const size_t s = size_t((via + d + SettoriFlusso) % SettoriFlusso);
            m.VX += c->Peso[s] * c->VX[s] / migliore;
            m.VY += c->Peso[s] * c->VY[s] / migliore;
        }
        const double v = std::hypot(m.VX, m.VY);
        if (v <= 0)
            return std::nullopt;
        m.UX = m.VX / v;
        m.UY = m.VY / v;
        return m;
    }

    void ImparaFlusso(double x, double y, double vx, double vy)
    {
        const double v = std::hypot(vx, vy);
        if (v < 0.5)
            return;  // a vehicle at rest tells nothing of the way
        if (flusso_.empty())
            flusso_.resize(size_t(ColonneFlusso) * RigheFlusso);
        CellaFlusso& c = *CellaDi(x, y);
        const double resta = 1 - 1 / p_.PesoMassimoFlusso;
        for (double& w : c.Peso)
            w *= resta;
        const double angolo = std::atan2(vy, vx) / (2 * std::numbers::pi);  // turns, -0,5 to 0,5
        const size_t s = size_t(int32_t(std::floor(angolo * SettoriFlusso + 0.5) + SettoriFlusso) % SettoriFlusso);
        c.Peso[s] += 1;
        const double a = 1 / c.Peso[s];
        c.VX[s] += (vx - c.VX[s]) * a;
        c.VY[s] += (vy - c.VY[s]) * a;
    }

    // The worth of a piece the wide box does not reach, for a track on the ground: one just
    // started may have gone anywhere a vehicle can go in a frame (the way its cell's traffic
    // goes, when known); one in motion may be found off its prediction by as much as a joined
    // track may start off its path. Always below a pair the boxes make.
    double ValoreATerra(const TracciaVeicolo& t, const Pezzo& pezzo) const
    {
        const Riquadro& b = pezzo.box;
        const double px = (b.x0 + b.x1) * 0.5, py = (b.y0 + b.y1) * 0.5;
        const bool nuova = t.Viste == 1;
        const double ox = nuova ? t.VistaX : t.X.Posizione, oy = nuova ? t.VistaY : t.Y.Posizione;
        const double passi = std::max(1, f_ - t.UltimoVisto);
        double raggio = p_.VelocitaMassima * c_.Intervallo * passi;
        const PuntoReale da = Terra(ox, oy), a = Terra(px, py);
        const PuntoReale spostamento{a.X - da.X, a.Y - da.Y};
        const double d = std::hypot(spostamento.X, spostamento.Y);
        if (!(d <= raggio))
            return 0;
        if (!nuova) {
            const PuntoReale v = VelocitaATerra(t.VistaX, t.VistaY, t.X.Velocita, t.Y.Velocita);
            if (t.Numero > 0 && !NelCorridoio(spostamento, v, int32_t(passi)))
                return 0;
            raggio = std::min(raggio, p_.ErroreGiunzione + p_.QuotaErroreGiunzione * std::hypot(v.X, v.Y) * passi);
        }
        if (nuova) {
            const double dx = px - t.VistaX, dy = py - t.VistaY, lungo = std::hypot(dx, dy);
            const auto cella = Cella(t.VistaX, t.VistaY);
            if (cella && lungo > 1 &&
                (dx * cella->UX + dy * cella->UY) / lungo < p_.AccordoDirezione)
                return 0;
        }
        const double aT = std::max(t.Larghezza * t.Altezza, 1.0), aP = b.area();
        const double somiglianza = std::sqrt(std::min(aT, aP) / std::max(aT, aP));
        if (somiglianza < p_.SomiglianzaMinima)
            return 0;
        return p_.ValoreCoppia * (1 - d / std::max(raggio, 1.0)) * somiglianza;
    }

    // The number of a lost track that t continues: last seen before t was first, moving the
    // same way at about the same speed, with t starting near where it would be by then. The
    // nearest such; 0 when none. A lost track still kept is ended (number -1).
    int32_t Continua(const TracciaVeicolo& t)
    {
        const int32_t durata = f_ - t.PrimoVisto;
        if (durata <= 0)
            return 0;
        const PuntoReale inizio = Terra(t.OrigineX, t.OrigineY), fine = Terra(t.VistaX, t.VistaY);
        const PuntoReale vn{(fine.X - inizio.X) / durata, (fine.Y - inizio.Y) / durata};
        const double sn = std::hypot(vn.X, vn.Y);
        const double ferma = 500 * c_.Intervallo;  // mm per frame: 0,5 m/s, a vehicle at rest
        TracciaVeicolo* migliore = nullptr;
        double scarto = std::numeric_limits<double>::infinity();
        const auto prova = [&](TracciaVeicolo& o) {
            if (o.Numero <= 0 || o.UltimoVisto >= t.PrimoVisto || o.UltimoVisto < t.PrimoVisto - FotogrammiGiunzione())
                return;
            for (const TracciaVeicolo& a : tracce_)
                if (&a != &o && a.Numero == o.Numero)
                    return;  // carried on by another already
            const int32_t k = t.PrimoVisto - o.UltimoVisto;
            const PuntoReale g = Terra(o.VistaX, o.VistaY);
            const PuntoReale vo = VelocitaATerra(o.VistaX, o.VistaY, o.X.Velocita, o.Y.Velocita);
            const double so = std::hypot(vo.X, vo.Y);
            const PuntoReale dove{inizio.X - (g.X + vo.X * k), inizio.Y - (g.Y + vo.Y * k)};
            if (!NelCorridoio(dove, vo, k))
                return;
            const double errore = std::hypot(dove.X, dove.Y);
            const double tolleranza = p_.ErroreGiunzione + p_.QuotaErroreGiunzione * so * k;
            if (std::max(sn, so) > ferma) {
                if (std::fabs(sn - so) > p_.VelocitaGiunzione * std::max(sn, so))
                    return;
                if (std::min(sn, so) > ferma && (vn.X * vo.X + vn.Y * vo.Y) < p_.AccordoGiunzione * sn * so)
                    return;
            }
            if (errore / tolleranza < scarto) {
                scarto = errore / tolleranza;
                migliore = &o;
            }
        };
        for (TracciaVeicolo& o : tracce_)
            if (o.Perse > 0)
                prova(o);
        for (TracciaVeicolo& o : concluse_)
            prova(o);
        if (!migliore)
            return 0;
        const int32_t numero = migliore->Numero;
        migliore->Numero = -1;
        std::erase_if(concluse_, [](const TracciaVeicolo& o) { return o.Numero < 0; });
        return numero;
    }

    // Track i takes piece j. A piece far larger than an established vehicle's box holds
    // something else too (a vehicle not yet followed, joined by the mask): the vehicle keeps
    // what lies in its box, the rest is left for others as a piece of its own.
    void Prendi(size_t i, size_t j)
    {
        preso_[j] = 1;
        assegnata_[i] = 1;
        const bool ritaglia =
            tracce_[i].Viste >= p_.VisteRitaglio && pezzi_[j].box.area() > p_.RapportoRitaglio * previsti_[i].area();
        if (!ritaglia) {
            for (const Tratto& t : pezzi_[j].tratti)
                osservato_[i].aggiungi(t);
            return;
        }
        const Riquadro b = RiquadroPrevisto(tracce_[i], p_.MargineRitaglio);
        Pezzo resto;
        for (const Tratto& t : pezzi_[j].tratti) {
            if (t.riga < b.y0 || t.riga > b.y1) {
                resto.aggiungi(t);
                continue;
            }
            // A run may lie before the box, across it or after it.
            const Tratto prima{t.riga, t.inizio, std::min(t.fine, b.x0 - 1)};
            const Tratto dentro{t.riga, std::max(t.inizio, b.x0), std::min(t.fine, b.x1)};
            const Tratto dopo{t.riga, std::max(t.inizio, b.x1 + 1), t.fine};
            if (dentro.inizio <= dentro.fine)
                osservato_[i].aggiungi(dentro);
            if (prima.inizio <= prima.fine)
                resto.aggiungi(prima);
            if (dopo.inizio <= dopo.fine)
                resto.aggiungi(dopo);
        }
        if (resto.pixel > 0) {
            pezzi_.push_back(std::move(resto));
            preso_.push_back(0);
        }
    }

    const ParametriInseguimento& p_;
    const ContestoInseguimento& c_;
    const int32_t W_, H_, f_;
    bool terra_ = false;  // the ground is known: gates, motion and joins on it
    std::vector<TracciaVeicolo>& tracce_;
    std::vector<TracciaVeicolo>& concluse_;
    std::vector<CellaFlusso>& flusso_;
    std::vector<Pezzo> pezzi_;  // grows by what a cut leaves over
    std::vector<std::optional<std::array<double, 3>>> colori_;  // of the pieces, as asked for
    // Per track, until Chiudi: the boxes predicted, what it observes in this frame, whether it
    // took something, and whether a piece it took lay apart from the rest.
    std::vector<Riquadro> previsti_, larghi_;
    std::vector<Pezzo> osservato_;  // per track to the end
    std::vector<char> preso_, assegnata_, aParte_;
    std::vector<size_t> diChi_;  // the track of each row MisuraRighe wrote
};

}  // namespace

void InseguiVeicoli(const MascheraCompatta& maschera, const ContestoInseguimento& contesto,
                    const ParametriInseguimento& parametri, int32_t f, const DatiInseguimento& dati)
{
    EstraiSegmentiCompatta(maschera, 0, dati.Segmenti);
    PassoInseguimento passo(parametri, contesto, maschera.larghezza(), maschera.altezza(), f, dati.Tracce,
                            Pezzi(dati.Segmenti));
    passo.Prevedi();
    passo.Condividi();
    passo.Assegna();
    passo.UnisciFrammenti();
    passo.UnisciNidificate();
    passo.Aggiorna();
    passo.Chiudi();
    passo.AvviaTracce();
    passo.MisuraRighe(contesto, dati.Trovati, dati.Misure);
    dati.Tracce.RigheScritte = passo.Conferma(f * contesto.Intervallo, dati);
    dati.Tracce.Fotogramma = f;
}

void AllineaTracce(const std::vector<RigaTrovati>& trovati, const std::vector<RigaMisure>& misure,
                   StatoTracce& stato, const ParametriInseguimento& parametri)
{
    auto& tracce = stato.Tracce;
    std::vector<TracciaVeicolo> tenute;
    for (TracciaVeicolo& t : tracce) {
        if (t.Riga >= 0) {
            if (size_t(t.Riga) >= misure.size() || !(misure[size_t(t.Riga)][M::Num] > -1))
                continue;  // deleted by hand
            const RigaTrovati& r = trovati[size_t(t.Riga)];
            t.Numero = int32_t(misure[size_t(t.Riga)][M::Num]);
            if (std::fabs(r[T::Xb] - t.X.Posizione) > parametri.ToleranzaCorrezione ||
                std::fabs(r[T::Yb] - t.Y.Posizione) > parametri.ToleranzaCorrezione) {
                t.X.Posizione = r[T::Xb];
                t.Y.Posizione = r[T::Yb];
                t.VistaX = r[T::Xb];
                t.VistaY = r[T::Yb];
            }
            t.Larghezza = r[T::Lung];
            t.Altezza = r[T::Alt];
        }
        tenute.push_back(std::move(t));
    }
    for (size_t i = stato.RigheScritte; i < misure.size() && i < trovati.size(); ++i)
        if (misure[i][M::Num] > -1) {
            TracciaVeicolo t = TracciaDaRiga(trovati[i], int32_t(misure[i][M::Num]), 0, 0, parametri.RumoreMisura,
                                             parametri.VarianzaVelocitaIniziale);
            t.Viste = 1;
            t.Riga = int32_t(i);
            t.PrimoVisto = t.UltimoVisto = stato.Fotogramma;
            tenute.push_back(std::move(t));
        }
    // A number the operator gave to a row belongs to that row's track alone.
    std::vector<TracciaVeicolo> uniche;
    for (TracciaVeicolo& t : tenute) {
        bool doppia = false;
        if (t.Riga < 0 && t.Numero > 0)
            for (const TracciaVeicolo& a : tenute)
                doppia = doppia || (a.Riga >= 0 && a.Numero == t.Numero);
        if (!doppia)
            uniche.push_back(std::move(t));
    }
    tracce = std::move(uniche);
    stato.RigheScritte = misure.size();
}

void RicostruisciTracce(const std::vector<RigaTrovati>& trovati, const std::vector<RigaMisure>& misure,
                        const std::vector<RigaLista>& lista, int32_t n, double intervallo,
                        const ParametriInseguimento& parametri, StatoTracce& stato)
{
    stato = {};
    stato.Fotogramma = n;
    stato.RigheScritte = misure.size();
    if (!(intervallo > 0))
        return;
    const auto fotogramma = [&](const RigaLista& r) { return int32_t(std::lround(r[L::Tempo] / intervallo)); };
    // The last two observations of each number before frame n, from the end of the history.
    struct Ultime {
        int trovate = 0;
        RigaLista r[2];
    };
    std::vector<std::pair<int32_t, Ultime>> numeri;
    const auto di = [&](int32_t numero) -> Ultime& {
        for (auto& [k, u] : numeri)
            if (k == numero)
                return u;
        numeri.push_back({numero, {}});
        return numeri.back().second;
    };
    for (size_t k = lista.size(); k-- > 0;) {
        const int32_t fk = fotogramma(lista[k]);
        if (fk < n - parametri.PerseMassime - parametri.StoriaVelocita)
            break;
        if (fk >= n)
            continue;
        Ultime& u = di(int32_t(lista[k][L::Numero]));
        if (u.trovate < 2 && (u.trovate == 0 || fotogramma(u.r[0]) > fk))
            u.r[u.trovate++] = lista[k];
    }
    const auto velocita = [&](const Ultime& u, int col) {
        if (u.trovate < 2)
            return 0.0;
        const int32_t d = fotogramma(u.r[0]) - fotogramma(u.r[1]);
        return d > 0 ? (u.r[0][col] - u.r[1][col]) / d : 0.0;
    };
    for (size_t i = 0; i < misure.size() && i < trovati.size(); ++i) {
        if (!(misure[i][M::Num] > -1))
            continue;
        const int32_t numero = int32_t(misure[i][M::Num]);
        double vx = 0, vy = 0, var = parametri.VarianzaVelocitaIniziale;
        if (Ultime& u = di(numero); u.trovate > 0) {
            const int32_t d = n - fotogramma(u.r[0]);
            vx = d > 0 ? (trovati[i][T::Xb] - u.r[0][L::Xb]) / d : 0.0;
            vy = d > 0 ? (trovati[i][T::Yb] - u.r[0][L::Yb]) / d : 0.0;
            var = parametri.RumoreMisura;  // known from two positions
            u.trovate = -1;  // taken by the current vehicle
        }
        TracciaVeicolo t = TracciaDaRiga(trovati[i], numero, vx, vy, parametri.RumoreMisura, var);
        t.Viste = parametri.VisteConferma;
        t.Riga = int32_t(i);
        t.PrimoVisto = t.UltimoVisto = n;
        stato.Tracce.push_back(std::move(t));
    }
    for (const auto& [numero, u] : numeri) {
        if (u.trovate <= 0)
            continue;
        const int32_t perse = n - fotogramma(u.r[0]);
        if (perse > parametri.PerseMassime)
            continue;
        const double vx = velocita(u, L::Xb), vy = velocita(u, L::Yb);
        TracciaVeicolo t;
        t.Numero = numero;
        const double var = u.trovate == 2 ? parametri.RumoreMisura : parametri.VarianzaVelocitaIniziale;
        t.X = NuovoAsse(u.r[0][L::Xb] + vx * perse, vx, parametri.RumoreMisura, var);
        t.Y = NuovoAsse(u.r[0][L::Yb] + vy * perse, vy, parametri.RumoreMisura, var);
        t.Larghezza = u.r[0][L::LungPx];
        t.Altezza = u.r[0][L::AltPx];
        t.Mossa = true;
        t.Viste = parametri.VisteConferma;
        t.Perse = perse;
        t.VistaX = u.r[0][L::Xb];
        t.VistaY = u.r[0][L::Yb];
        t.PrimoVisto = t.UltimoVisto = n - perse;
        stato.Tracce.push_back(std::move(t));
    }
}
