#pragma once

#include "base/Errore.h"

#include <functional>
#include <string>

// The message of the Errore a command throws, so that a test compares it word for word.
inline std::string MessaggioDi(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Errore& e) {
        return e.what();
    }
    return "(nessun errore)";
}
