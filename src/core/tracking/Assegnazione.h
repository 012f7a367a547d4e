#pragma once

#include <vector>

// The assignment of least total cost (Hungarian algorithm, O(righe^2 x colonne)): costi holds
// righe x colonne finite values, row by row, with righe <= colonne. Returns for each row the
// column given to it; no column is given twice.
std::vector<int> AssegnazioneOttima(const std::vector<double>& costi, int righe, int colonne);
