#pragma once

#include "imaging/MatriceRGB.h"
#include "rilievo/Rilievo.h"

#include <cstdint>
#include <optional>
#include <string>

// The side windows of the processing screen that browse frames on their own: the frame
// viewer and the threshold preview. They read the survey and never change it.

// The frame a viewer's step goes to from the number it shows: that number + passo when it
// lies within 1 .. the number of frames, else none (the step does nothing and says nothing).
std::optional<int32_t> FotogrammaDelPasso(const DatiGenerali& dati, const std::string& numeroAttuale,
                                          int32_t passo);

// The number the threshold preview starts from: the current frame, or the start frame when
// the current one is below it (the picture is still the current frame's).
std::string NumeroAnteprima(const ImpostazioniElaborazione& impostazioni);

struct PassoAnteprima {
    int32_t Fotogramma = 0;   // the frame now on show
    MatriceRGB Immagine;      // that frame as loaded
    MatriceRGB Maschera;      // its mask (0 foreground), empty before the data initialisation
};

// One step of the threshold preview: the frame passo away from numeroAttuale (none at the
// ends), differenced against sfondo, thresholded with soglia and cleaned on two buffers of
// its own, both zero-filled. The alternate buffer's zero border takes part in the clean-up
// passes, so the mask shows a band of foreground three pixels inside the edges; within the
// band it equals the processing screen's mask. Before the data initialisation (frame size
// 0) the frame is loaded but no mask is made. Everything is read before any result is
// returned: a threshold that is not an integer, a missing frame or a frame of another size
// than the background throws Errore. The mask is the survey's tracking method's
// (MetodoTracciamento::MascheraAnteprima), with what its steps learnt; soglia is read only by
// a method that reads the single threshold.
std::optional<PassoAnteprima> PassoAnteprimaSoglia(const Rilievo& rilievo, const MatriceRGB& sfondo,
                                                   const std::string& numeroAttuale, const std::string& soglia,
                                                   int32_t passo);
