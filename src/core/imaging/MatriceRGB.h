#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

// A picture as bytes: one contiguous buffer, rows top to bottom, 3 bytes per pixel in the
// order red, green, blue. Frames, backgrounds and work matrices all have this type.
class MatriceRGB {
public:
    MatriceRGB() = default;
    MatriceRGB(int altezza, int larghezza, uint8_t valore = 0) { ridimensiona(altezza, larghezza, valore); }

    // New size, every byte set to valore (a new matrix is zero-filled).
    void ridimensiona(int altezza, int larghezza, uint8_t valore = 0)
    {
        assert(altezza >= 0 && larghezza >= 0);
        altezza_ = altezza;
        larghezza_ = larghezza;
        dati_.assign(static_cast<size_t>(altezza) * static_cast<size_t>(larghezza) * 3, valore);
    }
    void riempi(uint8_t valore) { dati_.assign(dati_.size(), valore); }

    int altezza() const { return altezza_; }    // rows
    int larghezza() const { return larghezza_; }  // columns
    bool vuota() const { return dati_.empty(); }
    size_t byteRiga() const { return static_cast<size_t>(larghezza_) * 3; }

    uint8_t* riga(int r) { return dati_.data() + static_cast<size_t>(r) * byteRiga(); }
    const uint8_t* riga(int r) const { return dati_.data() + static_cast<size_t>(r) * byteRiga(); }
    uint8_t& at(int r, int c, int canale)
    {
        assert(r >= 0 && r < altezza_ && c >= 0 && c < larghezza_ && canale >= 0 && canale < 3);
        return riga(r)[static_cast<size_t>(c) * 3 + canale];
    }
    uint8_t at(int r, int c, int canale) const
    {
        assert(r >= 0 && r < altezza_ && c >= 0 && c < larghezza_ && canale >= 0 && canale < 3);
        return riga(r)[static_cast<size_t>(c) * 3 + canale];
    }
    uint8_t* data() { return dati_.data(); }
    const uint8_t* data() const { return dati_.data(); }
    size_t size() const { return dati_.size(); }

    friend bool operator==(const MatriceRGB&, const MatriceRGB&) = default;

private:
    int altezza_ = 0;
    int larghezza_ = 0;
    std::vector<uint8_t> dati_;
};

using MatriceImmagine = MatriceRGB;

namespace Canale {
inline constexpr int Rosso = 0, Verde = 1, Blu = 2;
}
