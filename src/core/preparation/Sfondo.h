#pragma once

#include "imaging/MatriceRGB.h"
#include "survey/Rilievo.h"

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

// Called after each frame read: frames done so far and frames in the range.
using AvanzamentoSfondo = std::function<void(int fatti, int totale)>;

// Builds the background frame from frames da..a (integer texts) of the survey: the rectified
// ".png" frames or the ".jpg" ones by the survey's flag. Writes it as "FotogrammaSfondoR.png"
// or "FotogrammaSfondoO.png" in the survey folder, stores "si" at every FOTOGRAMMA SFONDO
// header of the survey text and sets the background flag of the general data; returns the
// background. A range outside 1 <= da <= a <= number of frames, a missing or unreadable frame
// or a frame whose size differs from frame da refuses with an Errore: then no file is
// written and the survey is unchanged.
MatriceRGB CreaFotogrammaSfondo(Rilievo& rilievo, std::string_view da, std::string_view a,
                                const AvanzamentoSfondo& avanzamento = {});
