#pragma once

#include "imaging/Lavoratore.h"
#include "imaging/MatriceRGB.h"

#include <filesystem>

// Decodes a frame on a second core while the caller works on another. A loop over frames
// asks for the next frame and then loads the current one:
//     lettura.Anticipa(file(n + 1));
//     lettura.Carica(file(n), fotogramma);
// The worker takes a frame only when it holds none, so it decodes every other frame while
// the caller decodes the others and does the work. Nothing is allocated per frame: the
// decoded picture is handed over by swapping buffers. A frame given and never loaded keeps
// the worker from taking another, so a loop that turns back uses a new LetturaAnticipata.
class LetturaAnticipata {
public:
    // Gives file to the worker unless it already holds one; returns whether it took it.
    bool Anticipa(const std::filesystem::path& file);

    // Loads file into destinazione exactly as CaricaImmagine does: from the worker when that
    // is the file it holds (waiting for it), here otherwise. When the worker failed, the file
    // is read again here, so that a missing or damaged frame gives the same error, at the
    // same point, as a plain read. A file changed after Anticipa is read as it was then.
    void Carica(const std::filesystem::path& file, MatriceRGB& destinazione);

private:
    MatriceRGB immagine_;
    std::filesystem::path file_;  // the file the worker holds; empty when none
    Lavoratore lavoratore_;       // last: stops before the data its task uses
};
