#pragma once

#include <optional>
#include <vector>

// A dense matrix [row][column] of doubles, as every matrix of the transform fit.
using Matrice = std::vector<std::vector<double>>;

Matrice MatriceZero(int righe, int colonne);

// Index of the first row r, i < r < n, whose entry A[r][i] is not exactly 0; n when none.
int CercaPivot(const Matrice& A, int i, int n);
// Exchanges rows i and j over columns 0..n-1.
void ScambiaRighe(Matrice& A, int i, int j, int n);

// Inverse of the n x n matrix A by Gauss-Jordan elimination without a search for the largest
// pivot: a row is exchanged only when its pivot is exactly 0. A is overwritten. Nothing when
// a pivot is exactly 0 with no row to exchange, or smaller in size than 1e-12 times the
// largest entry of A as given (a rounding residue of a singular matrix).
std::optional<Matrice> InvertiMatrice(Matrice& A, int n);
