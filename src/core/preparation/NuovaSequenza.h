#pragma once

#include "base/FonteFotogramma.h"
#include "imaging/MatriceRGB.h"
#include "imaging/SorgenteFotogrammi.h"
#include "preparation/Ritaglio.h"
#include "survey/DatiRilievo.h"

#include <filesystem>
#include <functional>
#include <string>

// What the crop and the cleaning share: a new ".jpg" sequence made frame by frame from the
// survey's unrectified one (pictures or a video), under the base name plus a suffix (a video's
// name without its suffix). fotogrammi reads the unrectified sequence.

struct SequenzaDaPreparare {
    int Totale = 0;                            // frames 1..Totale
    FonteFotogramma FonteRiferimento;          // frame 2, on which the operator marked the frame
    MatriceRGB Riferimento;                    // its pixels
    std::string NuovoNome;                     // base name + suffix, checked
};

// Reads the number of frames and frame 2 and checks the new base name; writes nothing.
SequenzaDaPreparare ApriSequenza(const DatiGenerali& dati, SorgenteFotogrammi& fotogrammi,
                                 const std::string& suffisso);

// "Il fotogramma "x" misura 50 x 40 pixel, diverso dal fotogramma "cam (2).jpg" (40 x 30 pixel)".
std::string MessaggioMisureDiverse(std::string_view cosa, int larghezza, int altezza,
                                   const SequenzaDaPreparare& sequenza);
std::string NomeTraVirgolette(const std::filesystem::path& file);

// For n = 1..Totale: reads frame n (refusing another size than frame 2), lets lavora turn it
// into the picture to write (it may work in place and return its argument), writes it under
// the new name and reports. Stops at the first error, leaving the frames already written.
void ScriviNuovaSequenza(const DatiGenerali& dati, SorgenteFotogrammi& fotogrammi,
                         const SequenzaDaPreparare& sequenza,
                         const std::function<const MatriceRGB&(MatriceRGB& fotogramma)>& lavora,
                         const AvanzamentoPreparazione& avanzamento);
