#include "imaging/LetturaAnticipata.h"

#include "imaging/FileImmagine.h"

#include <utility>

bool LetturaAnticipata::Anticipa(const std::filesystem::path& file)
{
    if (!file_.empty())
        return false;
    file_ = file;
    lavoratore_.Avvia([this] { CaricaImmagine(file_, immagine_); });
    return true;
}

void LetturaAnticipata::Carica(const std::filesystem::path& file, MatriceRGB& destinazione)
{
    if (file_.empty() || file_ != file) {
        CaricaImmagine(file, destinazione);
        return;
    }
    bool riuscito = true;
    try {
        lavoratore_.Attendi();
    } catch (...) {
        riuscito = false;
    }
    file_.clear();  // only now: the task reads it
    if (riuscito)
        std::swap(destinazione, immagine_);
    else
        CaricaImmagine(file, destinazione);
}
