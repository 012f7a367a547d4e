/*
 * Sorts the words of a command line into positional arguments and options, then answers lookups on
 * them. The constructor makes a single pass from the index given and throws ErroreUso on an
 * unknown option or a missing value. Options stay in the order typed, and the lookups scan that
 * list.
 */
#include "Argomenti.h"

#include <algorithm>
#include <charconv>

Argomenti::Argomenti(int argc, char** argv, int primo, const std::vector<std::string>& conValore,
                     const std::vector<std::string>& senzaValore)
{
    auto tra = [](const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    };
    for (int i = primo; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--", 0) != 0) {
            posizionali_.push_back(a);
        } else if (tra(senzaValore, a)) {
            opzioni_.emplace_back(a, "");
        } else if (tra(conValore, a)) {
            // The next word is taken as the value whatever it looks like: in --frames --single,
            // --single becomes the value of --frames.
            if (i + 1 >= argc)
                throw ErroreUso("manca il valore di " + a);
            opzioni_.emplace_back(a, argv[++i]);
        } else {
            throw ErroreUso("opzione sconosciuta " + a);
        }
    }
}

std::optional<std::string> Argomenti::valore(const std::string& opzione) const
{
    // Scanned from the end, so the last of repeated options wins: --seed 1 --seed 2 gives 2.
    for (auto it = opzioni_.rbegin(); it != opzioni_.rend(); ++it)
        if (it->first == opzione)
            return it->second;
    return std::nullopt;
}

std::vector<std::string> Argomenti::valori(const std::string& opzione) const
{
    std::vector<std::string> v;
    for (const auto& [nome, valore] : opzioni_)
        if (nome == opzione)
            v.push_back(valore);
    return v;
}

bool Argomenti::presente(const std::string& opzione) const { return valore(opzione).has_value(); }

long long InteroOpzione(const std::string& opzione, const std::string& testo, long long minimo, long long massimo)
{
    long long v = 0;
    auto r = std::from_chars(testo.data(), testo.data() + testo.size(), v);
    // The number has to fill the whole text: 12x stops at x and is refused, as are an empty text,
    // a leading plus and an overflow.
    if (r.ec != std::errc() || r.ptr != testo.data() + testo.size() || v < minimo || v > massimo)
        throw ErroreUso(opzione + ": \"" + testo + "\" non è valido");
    return v;
}

std::string TestoRealeDaOpzione(std::string testo)
{
    std::replace(testo.begin(), testo.end(), '.', ',');
    return testo;
}
