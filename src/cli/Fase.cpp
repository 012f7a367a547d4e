/*
 * Keeps one process-wide text naming the step in progress, which main prints when memory runs out.
 */
#include "Comandi.h"

#include <utility>

namespace {

std::string& Attuale()
{
    static std::string fase;
    return fase;
}

}  // namespace

void Fase(std::string cosa)
{
    Attuale() = std::move(cosa);
}

const std::string& FaseAttuale()
{
    return Attuale();
}
