#pragma once

#include "imaging/MatriceRGB.h"
#include "imaging/SorgenteFotogrammi.h"

#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// Decodes frames on a second core, a few ahead of the caller, into a small ring. A loop over
// frames announces the next ones and then loads the current one:
//     lettura.Anticipa(sorgente, n + 1, ultimo);
//     lettura.Carica(sorgente, n, fotogramma);
// The worker decodes the announced frames in order while the caller works; when decoding is
// the faster, the caller finds its frame ready and never waits. With pictures, a caller that
// would wait decodes a frame of the ring itself, so that both cores share the decoding when it
// is the slower. A video decodes in order, so there only the worker decodes. Nothing is
// allocated per frame once the ring is full: pictures are handed over by swapping buffers.
// Loading frame n lets go of the frames before it from the same source, so a loop that turns
// back uses a new LetturaAnticipata. The worker shares the ownership of the source it reads
// from, so a source the caller lets go meanwhile stays whole until the worker is done.
class LetturaAnticipata {
public:
    static constexpr int Posti = 4;  // frames held ahead

    LetturaAnticipata();
    // Stops at once: frames not started are dropped, the one being decoded is finished.
    ~LetturaAnticipata();
    LetturaAnticipata(const LetturaAnticipata&) = delete;
    LetturaAnticipata& operator=(const LetturaAnticipata&) = delete;

    // Puts frame n of sorgente in the ring unless it is there; returns whether it is there now
    // (false when the ring is full). A source that no std::shared_ptr owns is not read ahead.
    bool Anticipa(SorgenteFotogrammi& sorgente, long long n);
    // Frames da, da + 1, ... up to a, as many as the ring has room for.
    void Anticipa(SorgenteFotogrammi& sorgente, long long da, long long a);

    // Loads frame n of sorgente into destinazione exactly as sorgente.Carica does: from the
    // ring when it holds that frame (waiting for it), here otherwise. When the worker failed,
    // the frame is read again here, so that a missing or damaged frame gives the same error,
    // at the same point, as a plain read. A file changed after it was read ahead is read as
    // it was then.
    void Carica(SorgenteFotogrammi& sorgente, long long n, MatriceRGB& destinazione);

private:
    enum class Stato { Libero, Atteso, InCorso, Pronto, Fallito };
    struct Posto {
        std::shared_ptr<SorgenteFotogrammi> sorgente;
        long long numero = 0;
        Stato stato = Stato::Libero;
        bool abbandonato = false;  // decoding still, for nobody
        MatriceRGB immagine;
    };
    Posto* Trova(const SorgenteFotogrammi& sorgente, long long n);
    Posto* PrimoAtteso(const SorgenteFotogrammi* sorgente);
    // Frees a slot nobody is decoding into; one being decoded is freed when done.
    static void Lascia(Posto& posto, std::shared_ptr<SorgenteFotogrammi>& daRilasciare);
    // Outside the lock: the slot is the decoder's alone while in progress.
    static Stato Decodifica(Posto& posto);
    void Ciclo();

    std::array<Posto, Posti> posti_;
    std::mutex mutex_;
    std::condition_variable lavoro_, fatto_;
    bool chiudi_ = false;
    std::thread thread_;  // last: started once the rest is built
};
