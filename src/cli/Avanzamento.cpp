#include "Avanzamento.h"

#include "base/TestoNumeri.h"

#include <cmath>
#include <iostream>

double Avanzamento::secondi() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inizio_).count();
}

void Avanzamento::operator()(int fatti, int totale)
{
    fatti_ = fatti;
    totale_ = totale;
    const auto ora = std::chrono::steady_clock::now();
    if (fatti < totale && ora - ultima_ < std::chrono::milliseconds(100))
        return;
    ultima_ = ora;
    scrivi();
}

void Avanzamento::scrivi()
{
    const double s = secondi();
    const double alSecondo = s > 0 ? fatti_ / s : 0;
    std::cerr << '\r' << cosa_ << ' ' << fatti_ << '/' << totale_ << " ("
              << TestoReale(std::round(alSecondo * 10) / 10) << " fotogrammi/s)" << std::flush;
    scritta_ = true;
}

Avanzamento::~Avanzamento()
{
    if (!scritta_)
        return;
    try {
        scrivi();
    } catch (...) {
        // Out of memory for the figures: the line still ends.
    }
    std::cerr << '\n';
}

void Avanzamento::fine()
{
    // The last count reached, also when a stop came between two writes.
    if (scritta_) {
        scrivi();
        std::cerr << '\n';
    }
    scritta_ = false;
}
