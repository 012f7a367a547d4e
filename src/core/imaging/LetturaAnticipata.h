#pragma once

#include "base/FonteFotogramma.h"
#include "imaging/Lavoratore.h"
#include "imaging/MatriceRGB.h"

// Decodes a frame on a second core while the caller works on another. A loop over frames
// asks for the next frame and then loads the current one:
//     lettura.Anticipa(fonte(n + 1));
//     lettura.Carica(fonte(n), fotogramma);
// For pictures the worker takes a frame only when it holds none, so it decodes every other
// frame while the caller decodes the others and does the work. A video decodes in order, so
// there the worker decodes every frame: a frame asked for while it holds another is started
// as soon as that one is loaded, and the caller only works. Nothing is allocated per frame:
// the decoded picture is handed over by swapping buffers. A frame given and never loaded
// keeps the worker from taking another, so a loop that turns back uses a new
// LetturaAnticipata.
class LetturaAnticipata {
public:
    // Gives fonte to the worker unless it already holds one; returns whether it took it.
    // A video frame not taken waits for the one held to be loaded.
    bool Anticipa(const FonteFotogramma& fonte);

    // Loads fonte into destinazione exactly as CaricaImmagine does: from the worker when that
    // is the frame it holds (waiting for it), here otherwise. When the worker failed, the frame
    // is read again here, so that a missing or damaged frame gives the same error, at the
    // same point, as a plain read. A file changed after Anticipa is read as it was then.
    void Carica(const FonteFotogramma& fonte, MatriceRGB& destinazione);

private:
    void Avvia(const FonteFotogramma& fonte);

    MatriceRGB immagine_;
    FonteFotogramma fonte_;      // the frame the worker holds; an empty File when none
    FonteFotogramma successiva_;  // a video frame to start once fonte_ is loaded
    Lavoratore lavoratore_;      // last: stops before the data its task uses
};
