#pragma once

#include <stdexcept>
#include <string>

// The one error type of the core: its text is the message the user reads, in Italian.
class Errore : public std::runtime_error {
public:
    explicit Errore(const std::string& messaggio) : std::runtime_error(messaggio) {}
};
