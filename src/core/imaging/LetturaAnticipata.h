#pragma once

#include "imaging/Lavoratore.h"
#include "imaging/MatriceRGB.h"
#include "imaging/SorgenteFotogrammi.h"

#include <memory>

// Decodes a frame on a second core while the caller works on another. A loop over frames
// asks for the next frame and then loads the current one:
//     lettura.Anticipa(sorgente, n + 1);
//     lettura.Carica(sorgente, n, fotogramma);
// For pictures the worker takes a frame only when it holds none, so it decodes every other
// frame while the caller decodes the others and does the work. A video decodes in order, so
// there the worker decodes every frame: a frame asked for while it holds another is started
// as soon as that one is loaded, and the caller only works. Nothing is allocated per frame:
// the decoded picture is handed over by swapping buffers. A frame given and never loaded
// keeps the worker from taking another, so a loop that turns back uses a new
// LetturaAnticipata. The worker shares the ownership of the source it reads from, so a source
// the caller lets go meanwhile stays whole until the worker is done.
class LetturaAnticipata {
public:
    // Gives frame n of sorgente to the worker unless it already holds one; returns whether it
    // took it. A video frame not taken waits for the one held to be loaded. A source that no
    // std::shared_ptr owns is not read ahead.
    bool Anticipa(SorgenteFotogrammi& sorgente, long long n);

    // Loads frame n of sorgente into destinazione exactly as sorgente.Carica does: from the
    // worker when that is the frame it holds (waiting for it), here otherwise. When the worker
    // failed, the frame is read again here, so that a missing or damaged frame gives the same
    // error, at the same point, as a plain read. A file changed after Anticipa is read as it
    // was then.
    void Carica(SorgenteFotogrammi& sorgente, long long n, MatriceRGB& destinazione);

private:
    struct Richiesta {
        std::shared_ptr<SorgenteFotogrammi> sorgente;  // none: no frame
        long long numero = 0;
        bool Di(const SorgenteFotogrammi& s, long long n) const { return sorgente.get() == &s && numero == n; }
    };
    void Avvia(Richiesta richiesta);

    MatriceRGB immagine_;
    Richiesta tenuta_;      // the frame the worker holds
    Richiesta successiva_;  // a video frame to start once tenuta_ is loaded
    Lavoratore lavoratore_;  // last: stops before the data its task uses
};
