/*
 * Solves the least-cost assignment by bringing in one row at a time: each row grows a shortest
 * augmenting path over reduced costs until it reaches a free column, then the columns along that
 * path change hands. The potentials and the holders in rigaDi carry over from row to row, while
 * minimo and usata start afresh. Indices are 1-based inside and become 0-based in the result.
 */
#include "tracking/Assegnazione.h"

#include <algorithm>
#include <cassert>
#include <limits>

std::vector<int> AssegnazioneOttima(const std::vector<double>& costi, int righe, int colonne)
{
    // With more rows than columns a late row would find no free column, c1 would stay 0 and the
    // search would not end.
    assert(righe >= 0 && righe <= colonne && costi.size() == size_t(righe) * size_t(colonne));
    const double infinito = std::numeric_limits<double>::infinity();
    const auto costo = [&](int r, int c) { return costi[size_t(r - 1) * size_t(colonne) + size_t(c - 1)]; };

    // Row and column potentials; column 0 is a sentinel through which each row enters.
    // rigaDi[c] is the row holding column c (0: free), via[c] the column before c on the
    // shortest augmenting path.
    std::vector<double> u(size_t(righe) + 1, 0), v(size_t(colonne) + 1, 0), minimo(size_t(colonne) + 1);
    std::vector<int> rigaDi(size_t(colonne) + 1, 0), via(size_t(colonne) + 1, 0);
    std::vector<char> usata(size_t(colonne) + 1);
    for (int r = 1; r <= righe; ++r) {
        rigaDi[0] = r;
        int c0 = 0;
        std::fill(minimo.begin(), minimo.end(), infinito);
        std::fill(usata.begin(), usata.end(), 0);
        do {
            usata[size_t(c0)] = 1;
            const int r0 = rigaDi[size_t(c0)];
            double delta = infinito;
            int c1 = 0;
            for (int c = 1; c <= colonne; ++c) {
                if (usata[size_t(c)])
                    continue;
                const double ridotto = costo(r0, c) - u[size_t(r0)] - v[size_t(c)];
                if (ridotto < minimo[size_t(c)]) {
                    minimo[size_t(c)] = ridotto;
                    via[size_t(c)] = c0;
                }
                if (minimo[size_t(c)] < delta) {
                    delta = minimo[size_t(c)];
                    c1 = c;
                }
            }
            // Shifting the potentials by delta keeps the held pairs at reduced cost zero; minimo
            // drops by the same amount to stay comparable.
            for (int c = 0; c <= colonne; ++c) {
                if (usata[size_t(c)]) {
                    u[size_t(rigaDi[size_t(c)])] += delta;
                    v[size_t(c)] -= delta;
                } else {
                    minimo[size_t(c)] -= delta;
                }
            }
            c0 = c1;
        } while (rigaDi[size_t(c0)] != 0);
        // Walks back to the sentinel, handing each column the row of the one before it. With costs
        // {1, 2} and {1, 5}, row 2 takes column 1 and pushes row 1 to column 2, for a total of 3
        // instead of 6.
        do {
            const int c1 = via[size_t(c0)];
            rigaDi[size_t(c0)] = rigaDi[size_t(c1)];
            c0 = c1;
        } while (c0 != 0);
    }

    std::vector<int> colonnaDi(size_t(righe), -1);
    for (int c = 1; c <= colonne; ++c)
        if (rigaDi[size_t(c)] != 0)
            colonnaDi[size_t(rigaDi[size_t(c)] - 1)] = c - 1;
    return colonnaDi;
}
