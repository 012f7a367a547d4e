#include "base/TestoNumeri.h"

#include "base/Codifica.h"
#include "base/Errore.h"

#include <charconv>
#include <cstdint>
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
    // rint follows the current rounding mode, which nothing here changes from
    // round-to-nearest-even; std::round would send halves away from zero. nearbyint rounds
    // alike but saves and restores the floating-point state at every call.
    return std::rint(valore);
}

std::string TestoIntero(long long valore)
{
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, valore);
    return std::string(buf, r.ptr);
}

std::string TestoReale(double valore)
{
    std::string t;
    AggiungiReale(t, valore);
    return t;
}

void AggiungiReale(std::string& out, double valore)
{
    if (std::isnan(valore)) {
        out += "NaN";
        return;
    }
    if (std::isinf(valore)) {
        out += valore > 0 ? "INF" : "-INF";
        return;
    }
    char buf[400];
    if (std::fabs(valore) < kSoloInteri) {
        const double scalato = ArrotondaPari(valore * 10000.0);
        long long n = static_cast<long long>(scalato);
        const bool negativo = n < 0;
        unsigned long long a = negativo ? 0ULL - static_cast<unsigned long long>(n)
                                        : static_cast<unsigned long long>(n);
        unsigned long long intera = a / 10000, frazione = a % 10000;
        char* p = buf;
        if (negativo)
            *p++ = '-';
        p = std::to_chars(p, buf + sizeof buf, intera).ptr;
        if (frazione != 0) {
            *p++ = ',';
            const char dec[4] = {char('0' + frazione / 1000), char('0' + frazione / 100 % 10),
                                 char('0' + frazione / 10 % 10), char('0' + frazione % 10)};
            int len = 4;
            while (dec[len - 1] == '0')
                --len;
            for (int k = 0; k < len; ++k)
                *p++ = dec[k];
        }
        out.append(buf, p);
        return;
    }
    auto r = std::to_chars(buf, buf + sizeof buf, ArrotondaPari(valore), std::chars_format::fixed, 0);
    out.append(buf, r.ptr);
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
    const auto arrotondato = [](double valore) {
        return std::fabs(valore) < kSoloInteri ? ArrotondaPari(valore * 10000.0) / 10000.0 : ArrotondaPari(valore);
    };
    {
        // The tables' numbers, read in one pass. Fewer than 16 digits are a whole number a
        // double holds exactly, and a power of ten up to 1e15 is exact too: their quotient,
        // rounded once, is the nearest double to the text, as from_chars gives it. Anything
        // else is read below.
        const char* p = t.data();
        const char* const fine = p + t.size();
        bool negativo = false;
        if (p < fine && (*p == '-' || *p == '+'))
            negativo = *p++ == '-';
        int64_t intero = 0;
        int cifre = 0, decimali = -1;
        for (; p < fine && cifre <= 15; ++p) {
            if (Cifra(*p)) {
                intero = intero * 10 + (*p - '0');
                ++cifre;
                decimali += decimali >= 0;
            } else if (*p == ',' && decimali < 0) {
                decimali = 0;
            } else {
                break;
            }
        }
        if (p == fine && cifre > 0 && cifre <= 15) {
            constexpr double kPotenze[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
            const double valore = static_cast<double>(intero) / kPotenze[decimali < 0 ? 0 : decimali];
            return arrotondato(negativo ? -valore : valore);
        }
    }
    // Grammar: [+-] digits [ , digits ] with at least one digit in all. A text that fits goes
    // to a buffer on the stack, a longer one to the heap.
    char breve[64];
    std::string lungo;
    if (t.size() > sizeof breve)
        lungo.resize(t.size());
    char* const numero = t.size() > sizeof breve ? lungo.data() : breve;
    char* fine = numero;
    size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
        if (t[i] == '-')
            *fine++ = '-';
        ++i;
    }
    int cifre = 0;
    bool virgola = false;
    bool valido = true;
    for (; i < t.size(); ++i) {
        if (Cifra(t[i])) {
            *fine++ = t[i];
            ++cifre;
        } else if (t[i] == ',' && !virgola) {
            virgola = true;
            *fine++ = '.';
        } else {
            valido = false;
            break;
        }
    }
    double valore = 0;
    if (valido && cifre > 0) {
        auto r = std::from_chars(numero, fine, valore, std::chars_format::fixed);
        valido = r.ec == std::errc() && r.ptr == fine && std::isfinite(valore);
    } else {
        valido = false;
    }
    if (!valido)
        throw Errore(Citazione(testo) + " non è un numero reale valido");
    return arrotondato(valore);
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
