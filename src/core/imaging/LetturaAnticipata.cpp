#include "imaging/LetturaAnticipata.h"

#include "imaging/FileImmagine.h"

#include <utility>

void LetturaAnticipata::Avvia(const FonteFotogramma& fonte)
{
    fonte_ = fonte;
    lavoratore_.Avvia([this] { CaricaImmagine(fonte_, immagine_); });
}

bool LetturaAnticipata::Anticipa(const FonteFotogramma& fonte)
{
    if (!fonte_.File.empty()) {
        if (fonte.Video() && fonte_.Video() && !(fonte == fonte_))
            successiva_ = fonte;
        return false;
    }
    Avvia(fonte);
    return true;
}

void LetturaAnticipata::Carica(const FonteFotogramma& fonte, MatriceRGB& destinazione)
{
    if (fonte_.File.empty() || !(fonte_ == fonte)) {
        CaricaImmagine(fonte, destinazione);
        return;
    }
    bool riuscito = true;
    try {
        lavoratore_.Attendi();
    } catch (...) {
        riuscito = false;
    }
    fonte_ = {};  // only now: the task reads it
    const FonteFotogramma successiva = std::exchange(successiva_, FonteFotogramma{});
    if (!riuscito) {
        CaricaImmagine(fonte, destinazione);
        return;
    }
    std::swap(destinazione, immagine_);
    if (!successiva.File.empty())
        Avvia(successiva);
}
