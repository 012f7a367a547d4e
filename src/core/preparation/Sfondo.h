#pragma once

#include "imaging/MatriceRGB.h"
#include "imaging/SorgenteFotogrammi.h"
#include "survey/DatiRilievo.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

inline constexpr const char* MessaggioSfondoSalvato = "Fotogramma di sfondo salvato";

// The per-byte mean of frames of one size: each channel of each pixel is averaged on its own.
class MediaFotogrammi {
public:
    MediaFotogrammi(int altezza, int larghezza);

    int altezza() const { return altezza_; }
    int larghezza() const { return larghezza_; }
    uint32_t numero() const { return numero_; }

    // The frame must have the accumulator's size.
    void Aggiungi(const MatriceRGB& fotogramma);
    // The mean of the frames added so far (at least one), rounded halves to even.
    void Media(MatriceRGB& destinazione) const;

private:
    int altezza_;
    int larghezza_;
    uint32_t numero_ = 0;
    std::vector<uint32_t> somme_;  // one per byte of the picture
};

// The per-byte median of frames of one size: each channel of each pixel on its own, the lower
// of the two middle values when the number of frames is even. Found one bit at a time, from
// the highest: every pass reads all the frames again and counts, per byte, the values that
// agree with the bits found so far and have a 0 in the next one. So memory does not grow with
// the number of frames (9 bytes per picture byte) and the result is exact.
class MedianaFotogrammi {
public:
    MedianaFotogrammi(int altezza, int larghezza, uint32_t numeroFotogrammi);

    int altezza() const { return altezza_; }
    int larghezza() const { return larghezza_; }
    static constexpr int Passate = 8;

    // Each pass adds every frame once, in any order, then calls FinePassata. The frame must
    // have the accumulator's size.
    void Aggiungi(const MatriceRGB& fotogramma);
    void FinePassata();
    // After the eighth pass.
    void Mediana(MatriceRGB& destinazione) const;

private:
    int altezza_;
    int larghezza_;
    uint32_t numero_;
    int bit_ = 7;  // the bit this pass decides
    std::vector<uint8_t> prefisso_;  // the bits decided so far
    std::vector<uint32_t> rango_;    // rank of the median among the values still agreeing
    std::vector<uint32_t> conta_;    // this pass: agreeing values with a 0 at bit_
};

// The per-pixel spread of frames around a background: per pixel, the median over the frames of
// the largest channel deviation from the background, rounded up to one of the levels (one
// count per level and pixel, so one pass and no frame kept). Levels ascend, at most 16; a
// median above the last level is the last.
// With compensaDeriva, for frames spread over a survey: each frame's deviation is taken after
// its light change from the background, block by block (DerivaPerBlocco), is taken off, since
// frames far apart in time differ by the light, which is not noise; and a pixel's level is the
// lower quartile instead of the median, since such frames hold traffic by design, and a far
// lane can be busy in more than half of them.
class DispersioneFotogrammi {
public:
    DispersioneFotogrammi(const MatriceRGB& sfondo, const uint8_t* livelli, int numeroLivelli,
                          bool compensaDeriva = false);
    // The frame must have the background's size.
    void Aggiungi(const MatriceRGB& fotogramma);
    // Grey picture of the background's size (three equal channels).
    void Dispersione(MatriceRGB& destinazione) const;

private:
    const MatriceRGB& sfondo_;
    std::vector<uint8_t> livelli_;
    bool compensaDeriva_;
    std::vector<std::array<int16_t, 3>> deriva_;
    uint32_t numero_ = 0;
    std::vector<uint16_t> conta_;  // per pixel and level: frames within the level
};

// Called after each frame read: frames done so far and frames in the range.
using AvanzamentoSfondo = std::function<void(int fatti, int totale)>;

// The frames of da..a that build a background: campione of them spread evenly from da to a
// (both included), or all of them when campione is 0 or the range holds no more.
std::vector<int32_t> FotogrammiDelloSfondo(int32_t da, int32_t a, int32_t campione);

// Builds the background frame from the frames of da..a (integer texts) of the survey that
// FotogrammiDelloSfondo picks, read from fotogrammi, by the mean or the median (the median reads
// the frames eight times, and the progress counts every read):
// the rectified ".png" frames or the ".jpg" ones by the survey's flag. Writes it as
// "FotogrammaSfondoR.png" or "FotogrammaSfondoO.png" in the survey folder and returns it. A
// range outside 1 <= da <= a <= number of frames, a missing or unreadable frame or a frame
// whose size differs from frame da refuses with an Errore: then no file is written.
MatriceRGB CreaFotogrammaSfondo(const DatiGenerali& dati, SorgenteFotogrammi& fotogrammi, MetodoSfondo metodo,
                                std::string_view da, std::string_view a, int32_t campione = 0,
                                const AvanzamentoSfondo& avanzamento = {});

// Reads the same frames once more and writes their spread around sfondo (DispersioneFotogrammi
// on the given levels, compensating the drift when the frames are not consecutive) as
// FileDispersioneSfondo; returns it. Errors as CreaFotogrammaSfondo.
MatriceRGB CreaDispersioneSfondo(const DatiGenerali& dati, SorgenteFotogrammi& fotogrammi, const MatriceRGB& sfondo,
                                 std::string_view da, std::string_view a, int32_t campione, const uint8_t* livelli,
                                 int numeroLivelli, const AvanzamentoSfondo& avanzamento = {});
