/*
 * Checks AssegnazioneOttima, which gives each row its own column at the least total cost, against
 * an exhaustive search on small random matrices. Costs are stored row by row, and the result holds
 * the chosen column for each row.
 */
#include "tracking/Assegnazione.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

namespace {

// Expects valid column indices, which is why the random test asserts their range first. With no
// rows the total is 0.
double Totale(const std::vector<double>& costi, int colonne, const std::vector<int>& scelta)
{
    double totale = 0;
    for (size_t r = 0; r < scelta.size(); ++r)
        totale += costi[r * size_t(colonne) + size_t(scelta[r])];
    return totale;
}

// Every way of giving the rows distinct columns: the obvious oracle for small sizes.
double MinimoEsaustivo(const std::vector<double>& costi, int righe, int colonne)
{
    // next_permutation visits every order only when it starts from the sorted one, hence iota.
    std::vector<int> perm(static_cast<size_t>(colonne));
    std::iota(perm.begin(), perm.end(), 0);
    double minimo = std::numeric_limits<double>::infinity();
    do {
        // The first righe entries are the columns given to the rows, so righe must not exceed
        // colonne.
        minimo = std::min(minimo, Totale(costi, colonne, std::vector<int>(perm.begin(), perm.begin() + righe)));
    } while (std::next_permutation(perm.begin(), perm.end()));
    return minimo;
}

}  // namespace

TEST(AssegnazioneOttima, UgualeAllaRicercaEsaustiva)
{
    std::mt19937 gen(20240613);
    for (int prova = 0; prova < 300; ++prova) {
        // Sizes reach 7 columns, at most 5040 permutations; rows go from 0 to colonne.
        const int colonne = 1 + int(gen() % 7);
        const int righe = int(gen() % uint32_t(colonne + 1));
        std::vector<double> costi(size_t(righe) * size_t(colonne));
        // Few distinct values make ties, where a faulty update shows; negative costs too.
        const bool pochiValori = prova % 2 == 0;
        for (double& c : costi)
            c = pochiValori ? double(int(gen() % 4)) - 2 : std::uniform_real_distribution<double>(-5, 5)(gen);

        const std::vector<int> scelta = AssegnazioneOttima(costi, righe, colonne);
        ASSERT_EQ(scelta.size(), size_t(righe));
        std::vector<int> ordinate = scelta;
        std::sort(ordinate.begin(), ordinate.end());
        EXPECT_EQ(std::adjacent_find(ordinate.begin(), ordinate.end()), ordinate.end()) << "colonna data due volte";
        for (int c : scelta)
            ASSERT_TRUE(c >= 0 && c < colonne);
        // Totals are compared, not choices, since ties allow several optimal answers.
        EXPECT_NEAR(Totale(costi, colonne, scelta), MinimoEsaustivo(costi, righe, colonne), 1e-9)
            << righe << " x " << colonne << ", prova " << prova;
    }
}

TEST(AssegnazioneOttima, NonGolosa)
{
    // Row 0 alone would take column 0; the least total gives it column 1.
    const std::vector<double> costi = {1, 2,
                                       1, 10};
    // Greedy choice costs 1 + 10 = 11; the expected one costs 2 + 1 = 3.
    EXPECT_EQ(AssegnazioneOttima(costi, 2, 2), (std::vector<int>{1, 0}));
    EXPECT_TRUE(AssegnazioneOttima({}, 0, 0).empty());
}
