#pragma once

// The true crossings of a demo survey's counting lines, from its truth file: what the counts
// of the program are held to.
#include "base/TestoNumeri.h"
#include "e2e/Tabelle.h"
#include "georef/Trasformazione.h"
#include "rilievo/ApriRilievo.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

inline const std::string AB = "A\xE2\x86\x92" "B", BA = "B\xE2\x86\x92" "A";

struct Linea {
    std::string nome;
    int x1, y1, x2, y2;
};

struct Passaggio {
    double t, X, Y;
};

// The true crossings: the true centre, moving along its lane, passes the line's image on the
// ground (a straight line, the transform being projective) within the line's two ends.
struct VeroAttraversamento {
    int veicolo;
    size_t linea;
    double t;
    std::string verso;
};

// altezza: the frames' height, 0 for the one a processed survey knows.
inline std::vector<VeroAttraversamento> VeriAttraversamenti(const std::filesystem::path& cartella,
                                                            const std::vector<Linea>& linee, int altezza = 0)
{
    Rilievo rilievo;
    ApriRilievo(cartella / "Rilievo.vrn", rilievo);
    const int H = altezza > 0 ? altezza : rilievo.Stato.AltezzaFotogramma;
    auto terra = [&](double x, double riga) {
        return ConvertiPixelInMillimetri(rilievo.Coeff, x, riga, H, false, 0);
    };
    std::map<int, std::vector<Passaggio>> veri;
    const auto verita = LeggiTabella(cartella / "verita.txt", '\t');
    for (size_t i = 1; i < verita.size(); ++i) {
        const std::vector<std::string>& c = verita[i];
        veri[LeggiIntero(c[0])].push_back({LeggiReale(c[6]), LeggiReale(c[7]), LeggiReale(c[8])});
    }
    std::vector<VeroAttraversamento> esito;
    for (size_t k = 0; k < linee.size(); ++k) {
        const Linea& l = linee[k];
        const PuntoReale p1 = terra(l.x1, l.y1), p2 = terra(l.x2, l.y2);
        // Side A is the left of the line as drawn on the picture: the point one pixel to the
        // left of its middle, walking from the first end to the second, with rows downward.
        const double dx = l.x2 - l.x1, dy = l.y2 - l.y1, n = std::hypot(dx, dy);
        const PuntoReale a = terra((l.x1 + l.x2) / 2.0 + dy / n, (l.y1 + l.y2) / 2.0 - dx / n);
        auto lato = [&](double X, double Y) { return (p2.X - p1.X) * (Y - p1.Y) - (p2.Y - p1.Y) * (X - p1.X); };
        const bool latoANegativo = lato(a.X, a.Y) < 0;
        for (const auto& [id, passaggi] : veri)
            for (size_t i = 1; i < passaggi.size(); ++i) {
                const Passaggio &p = passaggi[i - 1], &q = passaggi[i];
                const double sp = lato(p.X, p.Y), sq = lato(q.X, q.Y);
                if ((sp < 0) == (sq < 0) || sp == 0)
                    continue;
                const double f = sp / (sp - sq);
                const double X = p.X + f * (q.X - p.X), Y = p.Y + f * (q.Y - p.Y);
                const double u = ((X - p1.X) * (p2.X - p1.X) + (Y - p1.Y) * (p2.Y - p1.Y)) /
                                 ((p2.X - p1.X) * (p2.X - p1.X) + (p2.Y - p1.Y) * (p2.Y - p1.Y));
                if (u < 0 || u > 1)
                    continue;
                esito.push_back({id, k, p.t + f * (q.t - p.t), ((sp < 0) == latoANegativo) ? AB : BA});
            }
    }
    return esito;
}

