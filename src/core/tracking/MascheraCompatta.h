#pragma once

#include "imaging/MatriceRGB.h"

#include <cstdint>
#include <vector>

// The fast form of the detection mask: one bit per pixel, 64 pixels per word. Bit c of word k
// of a row is column 64k + c; 1 is foreground. Bits past the last column are always 0. Every
// operation on it (here, in Maschera.h and in EstrazioneVeicoli.h) gives exactly what its byte
// counterpart gives on the same mask, border rules included.
class MascheraCompatta {
public:
    // New size, every pixel background; the buffer is reused when the size is unchanged.
    void ridimensiona(int altezza, int larghezza);

    int altezza() const { return altezza_; }
    int larghezza() const { return larghezza_; }
    int paroleRiga() const { return parole_; }
    bool stessaMisura(const MatriceRGB& m) const { return m.altezza() == altezza_ && m.larghezza() == larghezza_; }

    uint64_t* riga(int r) { return dati_.data() + static_cast<size_t>(r) * parole_; }
    const uint64_t* riga(int r) const { return dati_.data() + static_cast<size_t>(r) * parole_; }
    bool primoPiano(int r, int c) const { return (riga(r)[c >> 6] >> (c & 63)) & 1; }

    friend bool operator==(const MascheraCompatta&, const MascheraCompatta&) = default;

private:
    int altezza_ = 0;
    int larghezza_ = 0;
    int parole_ = 0;  // words per row
    std::vector<uint64_t> dati_;
};

// Between the two forms: foreground is channel 0 equal to ValorePrimoPiano.
void CompattaMaschera(const MatriceRGB& matrice, MascheraCompatta& maschera);
void EspandiMaschera(const MascheraCompatta& maschera, MatriceRGB& matrice);

// matrice holds vecchia as bytes (all three channels); rewrites only the pixels where nuova
// differs, so that matrice then holds nuova. All three have the same size.
void AggiornaMatriceMaschera(const MascheraCompatta& nuova, const MascheraCompatta& vecchia, MatriceRGB& matrice);
