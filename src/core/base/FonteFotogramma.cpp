/*
 * Builds the quoted label that names a frame's source in messages, and tells video files by the
 * suffix of their name.
 */
#include "base/FonteFotogramma.h"

#include "base/Codifica.h"
#include "base/TestoNumeri.h"

#include <algorithm>
#include <array>
#include <string>

std::string NomeFonte(const FonteFotogramma& fonte)
{
    std::string nome(1, '"');
    nome += TestoDaPercorso(fonte.File.filename());
    nome += '"';
    return fonte.Video() ? TestoIntero(fonte.Numero) + " di " + nome : nome;
}

bool SuffissoVideo(std::string_view nome)
{
    static constexpr std::array<std::string_view, 14> kSuffissi = {
        ".mp4", ".m4v", ".mov", ".avi", ".mkv", ".webm", ".mts", ".m2ts", ".ts", ".mpg", ".mpeg", ".wmv", ".flv", ".3gp",
    };
    // The last dot decides: "cam.mp4.txt" gives ".txt" and is no video.
    const size_t punto = nome.find_last_of('.');
    if (punto == std::string_view::npos)
        return false;
    std::string suffisso(nome.substr(punto));
    // Only A to Z are folded, so ".MP4" matches whatever the locale.
    std::transform(suffisso.begin(), suffisso.end(), suffisso.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return std::find(kSuffissi.begin(), kSuffissi.end(), suffisso) != kSuffissi.end();
}
