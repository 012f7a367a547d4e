#include "tracking/Numerazione.h"

#include "base/TestoNumeri.h"
#include "tracking/Assegnazione.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <limits>

namespace {

using M = ColVeicoliMisure;
using L = ColListaVeicoli;
using T = ColVeicoliTrovati;
using P = ColVeicoliPrecedenti;

constexpr double NessunCandidato = std::numeric_limits<double>::infinity();

// (a - b)^2 / b^2, with a from the previous vehicle and b from the current one.
double Relativo(double a, double b)
{
    if (b == 0)
        return a == 0 ? 0 : NessunCandidato;
    const double r = (a - b) * (a - b) / (b * b);
    // A negative variance read from an edited survey makes a square root NaN: such a pair
    // cannot be compared, so it is no match rather than a silent one.
    return std::isfinite(r) ? r : NessunCandidato;
}

// Standard deviation over mean; a channel without spread counts 0 whatever its mean, so a
// pure black channel (mean 0, variance 0) does not divide 0 by 0.
double DevSuMedia(double varianza, double media)
{
    const double dev = std::sqrt(varianza);
    return dev == 0 ? 0 : dev / media;
}

template <typename Riga>
double Area(const Riga& r)
{
    return r[M::Lung] * r[M::Alt];
}

int32_t NumeroIntero(double numero) { return static_cast<int32_t>(std::trunc(numero)); }

// The greedy numbering in detection order; soloNuovi gives every row a new number.
void NumeraInOrdine(StatoElaborazione& stato, bool soloNuovi, double sogliaErrore, const CriteriConfronto& criteri)
{
    for (RigaMisure& corrente : stato.VeicoliMisure) {
        RigaPrecedente* candidato = nullptr;
        if (!soloNuovi) {
            double migliore = 1e9;
            for (RigaPrecedente& p : stato.VeicoliPrecedenti) {
                if (!(p[M::Num] > -1))
                    continue;  // already taken by an earlier current vehicle
                const double e = ErroreConfronto(p, corrente, criteri);
                if (e < migliore) {
                    migliore = e;
                    candidato = &p;
                }
            }
            if (candidato && !(migliore <= sogliaErrore))
                candidato = nullptr;
        }
        if (candidato) {
            corrente[M::Num] = (*candidato)[M::Num];
            (*candidato)[M::Num] = -1;
        } else {
            ++stato.UltimoNumero;
            corrente[M::Num] = stato.UltimoNumero;
        }
    }
}

// The optimal numbering with the position term: rows are the current vehicles, columns the
// free previous ones padded to a square with zeros. A pair within the threshold costs its
// error minus the threshold, any other cell 0, the same as leaving the row without a match:
// the least total is the set of pairs that stay furthest under the threshold in sum.
void NumeraOttima(StatoElaborazione& stato, int32_t f, double sogliaErrore, const CriteriConfronto& criteri)
{
    auto& correnti = stato.VeicoliMisure;
    auto& precedenti = stato.VeicoliPrecedenti;
    const std::vector<CentroPrevisto> previsti = CentriPrevisti(stato, f);
    std::vector<size_t> liberi;
    for (size_t j = 0; j < precedenti.size(); ++j)
        if (precedenti[j][M::Num] > -1)
            liberi.push_back(j);

    const size_t n = correnti.size(), nl = liberi.size(), m = std::max(n, nl);
    std::vector<double> errori(n * nl), costi(n * m, 0);
    const auto entro = [&](size_t i, size_t k) { return errori[i * nl + k] <= sogliaErrore; };
    for (size_t i = 0; i < n; ++i)
        for (size_t k = 0; k < nl; ++k) {
            const RigaPrecedente& p = precedenti[liberi[k]];
            const double e = ErroreConfronto(p, correnti[i], criteri) + ErrorePosizione(p, previsti[liberi[k]], correnti[i]);
            errori[i * nl + k] = e;
            if (entro(i, k))
                costi[i * m + k] = e - sogliaErrore;
        }
    const std::vector<int> colonne = AssegnazioneOttima(costi, int(n), int(m));

    std::vector<int> scelta(n, -1);
    std::vector<char> preso(nl, 0);
    for (size_t i = 0; i < n; ++i) {
        const size_t k = size_t(colonne[i]);
        if (k < nl && entro(i, k)) {
            scelta[i] = int(k);
            preso[k] = 1;
        }
    }
    // A pair exactly at the threshold costs as much as no pair; the bound is inclusive, so it
    // is taken when both vehicles are left free.
    for (size_t i = 0; i < n; ++i)
        for (size_t k = 0; k < nl && scelta[i] < 0; ++k)
            if (!preso[k] && entro(i, k)) {
                scelta[i] = int(k);
                preso[k] = 1;
            }

    for (size_t i = 0; i < n; ++i) {
        if (scelta[i] >= 0) {
            RigaPrecedente& p = precedenti[liberi[size_t(scelta[i])]];
            correnti[i][M::Num] = p[M::Num];
            p[M::Num] = -1;
        } else {
            ++stato.UltimoNumero;
            correnti[i][M::Num] = stato.UltimoNumero;
        }
    }
}

}  // namespace

RigaLista RigaDellaLista(const RigaTrovati& t, const RigaMisure& m, double tempo)
{
    RigaLista l{};
    l[L::Numero] = m[M::Num];
    l[L::Xr] = m[M::Xr];
    l[L::Yr] = m[M::Yr];
    l[L::Lunghezza] = m[M::Lung];
    l[L::Altezza] = m[M::Alt];
    l[L::gR] = m[M::gR];
    l[L::gV] = m[M::gV];
    l[L::gB] = m[M::gB];
    l[L::Tempo] = tempo;
    l[L::Npix] = m[M::Npix];
    l[L::varR] = m[M::varR];
    l[L::varV] = m[M::varV];
    l[L::varB] = m[M::varB];
    l[L::Xb] = t[T::Xb];
    l[L::Yb] = t[T::Yb];
    l[L::LungPx] = t[T::Lung];
    l[L::AltPx] = t[T::Alt];
    return l;
}

bool NumerazioneUguale(const StatoElaborazione& stato)
{
    const auto& righe = stato.VeicoliMisure;
    for (size_t i = 0; i < righe.size(); ++i) {
        if (!(righe[i][M::Num] > -1))
            continue;
        for (size_t j = i + 1; j < righe.size(); ++j)
            if (righe[j][M::Num] > -1 && righe[j][M::Num] == righe[i][M::Num])
                return true;
    }
    return false;
}

void RegistraFotogramma(StatoElaborazione& stato, int32_t n)
{
    assert(stato.VeicoliTrovati.size() == stato.VeicoliMisure.size());
    stato.VeicoliPrecedenti.clear();
    // Frame 1 is never committed: its vehicles can only come from the new-vehicle dialog.
    if (n <= 1)
        return;
    const double tempo = n * stato.Intervallo;
    for (size_t i = 0; i < stato.VeicoliMisure.size(); ++i) {
        const RigaMisure& m = stato.VeicoliMisure[i];
        const double numero = m[M::Num];
        if (!(numero > -1))
            continue;
        const RigaTrovati& t = stato.VeicoliTrovati[i];

        stato.ListaVeicoli.push_back(RigaDellaLista(t, m, tempo));

        if (numero > stato.UltimoNumero)
            stato.UltimoNumero = NumeroIntero(numero);

        RigaPrecedente p{};
        std::copy(m.begin(), m.end(), p.begin());
        p[ColVeicoliPrecedenti::Numero] = numero;
        stato.VeicoliPrecedenti.push_back(p);
    }
}

double ErroreConfronto(const RigaPrecedente& P, const RigaMisure& C, const CriteriConfronto& criteri)
{
    double errore = 0;
    if (criteri[eLunghezza])
        errore += Relativo(P[M::Lung], C[M::Lung]);
    if (criteri[eAltezza])
        errore += Relativo(P[M::Alt], C[M::Alt]);
    if (criteri[eArea])
        errore += Relativo(Area(P), Area(C));
    if (criteri[eGradiente])
        errore += Relativo(P[M::gR], C[M::gR]) + Relativo(P[M::gV], C[M::gV]) + Relativo(P[M::gB], C[M::gB]);
    if (criteri[eNumeroPixel])
        errore += Relativo(P[M::Npix], C[M::Npix]);
    if (criteri[eVarianza])
        errore += Relativo(P[M::varR], C[M::varR]) + Relativo(P[M::varV], C[M::varV]) +
                  Relativo(P[M::varB], C[M::varB]);
    if (criteri[eDeviazione])
        errore += Relativo(std::sqrt(P[M::varR]), std::sqrt(C[M::varR])) +
                  Relativo(std::sqrt(P[M::varV]), std::sqrt(C[M::varV])) +
                  Relativo(std::sqrt(P[M::varB]), std::sqrt(C[M::varB]));
    if (criteri[eDevSuMedia])
        errore += Relativo(DevSuMedia(P[M::varR], P[M::gR]), DevSuMedia(C[M::varR], C[M::gR])) +
                  Relativo(DevSuMedia(P[M::varV], P[M::gV]), DevSuMedia(C[M::varV], C[M::gV])) +
                  Relativo(DevSuMedia(P[M::varB], P[M::gB]), DevSuMedia(C[M::varB], C[M::gB]));
    return errore;
}

std::vector<CentroPrevisto> CentriPrevisti(const StatoElaborazione& stato, int32_t f)
{
    const auto& precedenti = stato.VeicoliPrecedenti;
    // The last two observations of each previous vehicle, latest first, from the end of the
    // history; rows of one frame are contiguous and frames in order, so one pass back finds them.
    struct Osservazioni {
        int trovate = 0;
        std::array<double, 2> t{}, X{}, Y{};
    };
    std::vector<Osservazioni> viste(precedenti.size());
    size_t incomplete = precedenti.size();
    for (size_t k = stato.ListaVeicoli.size(); k-- > 0 && incomplete > 0;) {
        const RigaLista& r = stato.ListaVeicoli[k];
        for (size_t j = 0; j < precedenti.size(); ++j) {
            Osservazioni& o = viste[j];
            if (o.trovate == 2 || r[L::Numero] != precedenti[j][P::Numero])
                continue;
            // Another row of the same frame (a hand-edited history) is no earlier observation.
            if (o.trovate == 1 && !(r[L::Tempo] < o.t[0]))
                continue;
            o.t[o.trovate] = r[L::Tempo];
            o.X[o.trovate] = r[L::Xr];
            o.Y[o.trovate] = r[L::Yr];
            if (++o.trovate == 2)
                --incomplete;
        }
    }

    const double tempo = f * stato.Intervallo;
    std::vector<CentroPrevisto> centri(precedenti.size());
    for (size_t j = 0; j < precedenti.size(); ++j) {
        CentroPrevisto& c = centri[j];
        c.X = precedenti[j][M::Xr];
        c.Y = precedenti[j][M::Yr];
        const Osservazioni& o = viste[j];
        if (o.trovate < 2)
            continue;
        c.VelocitaNota = true;
        const double trascorso = (tempo - o.t[0]) / (o.t[0] - o.t[1]);
        c.X += (o.X[0] - o.X[1]) * trascorso;
        c.Y += (o.Y[0] - o.Y[1]) * trascorso;
    }
    return centri;
}

double ErrorePosizione(const RigaPrecedente& P, const CentroPrevisto& previsto, const RigaMisure& C)
{
    const double dx = C[M::Xr] - previsto.X, dy = C[M::Yr] - previsto.Y;
    const double lunghezza = std::max({std::fabs(P[M::Lung]), std::fabs(P[M::Alt]), std::fabs(C[M::Lung]),
                                       std::fabs(C[M::Alt])});
    const double scala = previsto.VelocitaNota ? lunghezza / 2 : lunghezza;
    if (scala == 0)
        return dx == 0 && dy == 0 ? 0 : NessunCandidato;
    const double r = (dx * dx + dy * dy) / (scala * scala);
    return std::isfinite(r) ? r : NessunCandidato;
}

void NumeraVeicoli(StatoElaborazione& stato, int32_t f, double sogliaErrore, const CriteriConfronto& criteri,
                   bool posizione)
{
    const bool soloNuovi = f == 2 || stato.VeicoliPrecedenti.empty();
    if (posizione && !soloNuovi)
        NumeraOttima(stato, f, sogliaErrore, criteri);
    else
        NumeraInOrdine(stato, soloNuovi, sogliaErrore, criteri);
}

void RipristinaFotogramma(StatoElaborazione& stato, int32_t m)
{
    stato.VeicoliPrecedenti.clear();
    stato.Segmenti.clear();
    stato.VeicoliTrovati.clear();
    stato.VeicoliMisure.clear();

    const double tempo = m * stato.Intervallo;
    const double tolleranza = std::fabs(stato.Intervallo) * 0.5;
    auto& lista = stato.ListaVeicoli;
    size_t primoRipristinato = lista.size();
    for (size_t k = lista.size(); k-- > 0;) {
        const RigaLista& r = lista[k];
        const double scarto = r[L::Tempo] - tempo;
        if (std::fabs(scarto) <= tolleranza) {
            RigaMisure mis{};
            mis[M::Num] = r[L::Numero];
            mis[M::Xr] = r[L::Xr];
            mis[M::Yr] = r[L::Yr];
            mis[M::Lung] = r[L::Lunghezza];
            mis[M::Alt] = r[L::Altezza];
            mis[M::gR] = r[L::gR];
            mis[M::gV] = r[L::gV];
            mis[M::gB] = r[L::gB];
            mis[M::Npix] = r[L::Npix];
            mis[M::varR] = r[L::varR];
            mis[M::varV] = r[L::varV];
            mis[M::varB] = r[L::varB];
            RigaTrovati tro{};
            tro[T::Xb] = static_cast<int32_t>(ArrotondaPari(r[L::Xb]));
            tro[T::Yb] = static_cast<int32_t>(ArrotondaPari(r[L::Yb]));
            tro[T::Lung] = static_cast<int32_t>(ArrotondaPari(r[L::LungPx]));
            tro[T::Alt] = static_cast<int32_t>(ArrotondaPari(r[L::AltPx]));
            // The colour extremes are not kept in the history.
            for (int c : {T::RM, T::VM, T::BM})
                tro[c] = 255;
            for (int c : {T::Rm, T::Vm, T::Bm})
                tro[c] = 0;
            stato.VeicoliTrovati.push_back(tro);
            stato.VeicoliMisure.push_back(mis);
            primoRipristinato = k;
        } else if (scarto < -tolleranza) {
            break;  // an earlier frame: the rows of frame m are behind us
        }
    }
    // The restored rows are the last ones of the history; should rows of a later frame follow
    // them, only the restored rows go, never an observation of another frame.
    size_t tenute = primoRipristinato;
    for (size_t k = primoRipristinato; k < lista.size(); ++k)
        if (!(std::fabs(lista[k][L::Tempo] - tempo) <= tolleranza))
            lista[tenute++] = lista[k];
    lista.resize(tenute);
}
