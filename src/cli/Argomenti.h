#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A command line mistake: the usage is printed and the exit status is 2.
struct ErroreUso : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Positional arguments and --options of one command.
class Argomenti {
public:
    Argomenti(int argc, char** argv, int primo, const std::vector<std::string>& conValore,
              const std::vector<std::string>& senzaValore);

    const std::vector<std::string>& posizionali() const { return posizionali_; }
    std::optional<std::string> valore(const std::string& opzione) const;
    bool presente(const std::string& opzione) const;
    // Every value of a repeatable option, in the order given.
    std::vector<std::string> valori(const std::string& opzione) const;

private:
    std::vector<std::string> posizionali_;
    std::vector<std::pair<std::string, std::string>> opzioni_;
};

long long InteroOpzione(const std::string& opzione, const std::string& testo, long long minimo, long long massimo);

// A decimal point typed on the command line is read as the decimal comma of number texts.
std::string TestoRealeDaOpzione(std::string testo);
