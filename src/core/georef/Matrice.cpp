/*
 * Inverts small dense matrices in place: the same row operations that turn A into the identity are
 * applied to an identity matrix, which thereby becomes the inverse. The caller's A is consumed
 * even when the inversion fails.
 */
#include "georef/Matrice.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace {

constexpr double TolleranzaPivot = 1e-12;

}  // namespace

Matrice MatriceZero(int righe, int colonne)
{
    assert(righe >= 0 && colonne >= 0);
    return Matrice(static_cast<size_t>(righe), std::vector<double>(static_cast<size_t>(colonne), 0.0));
}

int CercaPivot(const Matrice& A, int i, int n)
{
    for (int r = i + 1; r < n; ++r)
        if (A[r][i] != 0.0)
            return r;
    return n;
}

void ScambiaRighe(Matrice& A, int i, int j, int n)
{
    for (int c = 0; c < n; ++c)
        std::swap(A[i][c], A[j][c]);
}

std::optional<Matrice> InvertiMatrice(Matrice& A, int n)
{
    assert(static_cast<int>(A.size()) >= n);
    double massimo = 0.0;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            massimo = std::max(massimo, std::fabs(A[r][c]));
    // Relative to the largest entry, so scaling the whole matrix does not change which pivots are
    // accepted.
    const double soglia = TolleranzaPivot * massimo;

    Matrice inversa = MatriceZero(n, n);
    for (int i = 0; i < n; ++i)
        inversa[i][i] = 1.0;

    for (int i = 0; i < n; ++i) {
        if (A[i][i] == 0.0) {
            const int c = CercaPivot(A, i, n);
            if (c == n)
                return std::nullopt;
            // Both matrices must exchange the same rows, or the result would no longer belong to
            // A.
            ScambiaRighe(A, i, c, n);
            ScambiaRighe(inversa, i, c, n);
        }
        // Copied first, because the loop below overwrites A[i][i] with 1.
        const double p = A[i][i];
        // Written so that a NaN pivot fails as well.
        if (!(std::fabs(p) >= soglia))
            return std::nullopt;
        for (int c = 0; c < n; ++c) {
            A[i][c] /= p;
            inversa[i][c] /= p;
        }
        for (int j = 0; j < n; ++j) {
            if (j == i)
                continue;
            // Saved before the row changes: at c == i the subtraction clears A[j][i], and later
            // columns still need the factor.
            const double d = A[j][i];
            for (int c = 0; c < n; ++c) {
                A[j][c] -= d * A[i][c];
                inversa[j][c] -= d * inversa[i][c];
            }
        }
    }
    return inversa;
}
