#include "base/TestoNumeri.h"

#include "base/Codifica.h"
#include "base/Errore.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

std::string_view SenzaSpazi(std::string_view t)
{
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
        t.remove_suffix(1);
    return t;
}

bool Cifra(char c) { return c >= '0' && c <= '9'; }

// From here on a real text is a whole number, written and read alike. Below it, value x 10000
// in doubles is exact enough that a value read back from its own text is the same double;
// above it the product loses units, and a survey opened and saved would change its values.
constexpr double kSoloInteri = 1e11;

}  // namespace

double ArrotondaPari(double valore)
{
    // nearbyint follows the current rounding mode, which nothing here changes from
    // round-to-nearest-even; std::round would send halves away from zero.
    return std::nearbyint(valore);
}

std::string TestoIntero(long long valore)
{
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, valore);
    return std::string(buf, r.ptr);
}

std::string TestoReale(double valore)
{
    if (std::isnan(valore))
        return "NaN";
    if (std::isinf(valore))
        return valore > 0 ? "INF" : "-INF";
    if (std::fabs(valore) < kSoloInteri) {
        const double scalato = ArrotondaPari(valore * 10000.0);
        long long n = static_cast<long long>(scalato);
        const bool negativo = n < 0;
        unsigned long long a = negativo ? 0ULL - static_cast<unsigned long long>(n)
                                        : static_cast<unsigned long long>(n);
        unsigned long long intera = a / 10000, frazione = a % 10000;
        std::string t = negativo ? "-" : "";
        char buf[32];
        auto r = std::to_chars(buf, buf + sizeof buf, intera);
        t.append(buf, r.ptr);
        if (frazione != 0) {
            char dec[5] = {char('0' + frazione / 1000), char('0' + frazione / 100 % 10),
                           char('0' + frazione / 10 % 10), char('0' + frazione % 10), 0};
            int len = 4;
            while (dec[len - 1] == '0')
                --len;
            t += ',';
            t.append(dec, len);
        }
        return t;
    }
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, ArrotondaPari(valore), std::chars_format::fixed, 0);
    return std::string(buf, r.ptr);
}

int32_t LeggiIntero(std::string_view testo)
{
    const std::string_view t = SenzaSpazi(testo);
    int32_t valore = 0;
    const char* inizio = t.data();
    const char* fine = t.data() + t.size();
    if (!t.empty() && t.front() == '+')
        ++inizio;
    auto r = std::from_chars(inizio, fine, valore);
    if (t.empty() || r.ec != std::errc() || r.ptr != fine || (inizio != t.data() && *inizio == '-'))
        throw Errore(Citazione(testo) + " non è un numero intero valido");
    return valore;
}

double LeggiReale(std::string_view testo)
{
    const std::string_view t = SenzaSpazi(testo);
    // Grammar: [+-] digits [ , digits ] with at least one digit in all.
    std::string numero;
    numero.reserve(t.size());
    size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
        if (t[i] == '-')
            numero += '-';
        ++i;
    }
    int cifre = 0;
    bool virgola = false;
    bool valido = true;
    for (; i < t.size(); ++i) {
        if (Cifra(t[i])) {
            numero += t[i];
            ++cifre;
        } else if (t[i] == ',' && !virgola) {
            virgola = true;
            numero += '.';
        } else {
            valido = false;
            break;
        }
    }
    double valore = 0;
    if (valido && cifre > 0) {
        auto r = std::from_chars(numero.data(), numero.data() + numero.size(), valore,
                                 std::chars_format::fixed);
        valido = r.ec == std::errc() && r.ptr == numero.data() + numero.size() && std::isfinite(valore);
    } else {
        valido = false;
    }
    if (!valido)
        throw Errore(Citazione(testo) + " non è un numero reale valido");
    return std::fabs(valore) < kSoloInteri ? ArrotondaPari(valore * 10000.0) / 10000.0 : ArrotondaPari(valore);
}

int32_t LeggiInteroCampo(std::string_view testo, std::string_view campo)
{
    try {
        return LeggiIntero(testo);
    } catch (const Errore& e) {
        throw Errore(std::string(campo) + ": " + e.what());
    }
}

double LeggiRealeCampo(std::string_view testo, std::string_view campo)
{
    try {
        return LeggiReale(testo);
    } catch (const Errore& e) {
        throw Errore(std::string(campo) + ": " + e.what());
    }
}
