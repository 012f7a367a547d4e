/*
 * Converts text between UTF-8 and Windows-1252, and between UTF-8 and file paths. Both conversions
 * copy ASCII runs whole and go through a code point for the rest, with one table serving both
 * directions. Bytes that do not decode and characters with no Windows-1252 byte become "?" instead
 * of raising an error.
 */
#include "base/Codifica.h"

#include <array>
#include <cstdint>

namespace {

// 0x80..0x9F of Windows-1252; the five unassigned bytes map to the C1 control of the
// same value, as Windows itself decodes them.
constexpr std::array<char32_t, 32> kAlti = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Stops at three bytes, so cp must be below 0x10000; the highest the table gives is 0x2122. For
// 0x20AC the bytes are E2 82 AC.
void AggiungiUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Where the run of ASCII bytes from i ends: those are the same in both encodings, copied whole.
size_t FineAscii(std::string_view t, size_t i)
{
    while (i < t.size() && static_cast<unsigned char>(t[i]) < 0x80)
        ++i;
    return i;
}

// Searches the table backwards: 0x20AC is entry 0 and gives byte 0x80. A code point from 0x80 to
// 0x9F passes only if it is one of the five the table maps to themselves.
char ByteDa(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    for (size_t i = 0; i < kAlti.size(); ++i)
        if (kAlti[i] == cp)
            return static_cast<char>(0x80 + i);
    return '?';
}

}  // namespace

std::string Citazione(std::string_view utf8)
{
    constexpr size_t kCaratteri = 60;
    size_t fine = 0;
    // The count moves only at the start of a character, so the cut falls before the 61st and
    // splits none; a text of exactly 60 runs to its end and gets no "…".
    for (size_t caratteri = 0; fine < utf8.size(); ++fine) {
        // A character starts at every byte that is not a UTF-8 continuation byte.
        if ((static_cast<unsigned char>(utf8[fine]) & 0xC0) != 0x80 && caratteri++ == kCaratteri)
            break;
    }
    std::string citata = "\"";
    citata.append(utf8.substr(0, fine));
    if (fine < utf8.size())
        citata += "…";
    citata += '"';
    return citata;
}

std::string Utf8DaWindows1252(std::string_view byte)
{
    std::string out;
    out.reserve(byte.size());
    for (size_t i = 0; i < byte.size();) {
        const size_t ascii = FineAscii(byte, i);
        out.append(byte, i, ascii - i);
        if ((i = ascii) == byte.size())
            break;
        const auto b = static_cast<unsigned char>(byte[i++]);
        // FineAscii stopped here, so b is at least 0x80 and the index stays within 0..31. From
        // 0xA0 up, byte and code point are equal.
        AggiungiUtf8(out, b < 0xA0 ? kAlti[b - 0x80] : b);
    }
    return out;
}

std::string Windows1252DaUtf8(std::string_view utf8)
{
    std::string out;
    AggiungiWindows1252DaUtf8(out, utf8);
    return out;
}

void AggiungiWindows1252DaUtf8(std::string& out, std::string_view utf8)
{
    out.reserve(out.size() + utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const size_t ascii = FineAscii(utf8, i);
        out.append(utf8, i, ascii - i);
        if ((i = ascii) == utf8.size())
            break;
        const auto b = static_cast<unsigned char>(utf8[i]);
        // The lead byte's high bits tell how many continuation bytes follow; -1 marks a byte that
        // cannot start a character.
        int seguito = (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        if (seguito < 0 || i + seguito >= utf8.size()) {
            out += '?';
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three
        // following bytes.
        char32_t cp = b & (0x3F >> seguito);
        bool valido = true;
        for (int k = 1; k <= seguito; ++k) {
            const auto c = static_cast<unsigned char>(utf8[i + k]);
            if ((c & 0xC0) != 0x80) {
                valido = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        // Only the lead byte is skipped, so what follows is decoded afresh: C3 41 gives "?A".
        if (!valido) {
            out += '?';
            ++i;
            continue;
        }
        out += ByteDa(cp);
        i += seguito + 1;
    }
}

std::string CaratteriFuoriWindows1252(std::string_view utf8)
{
    std::string fuori;
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const size_t lunghezza = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
        const std::string_view carattere = utf8.substr(i, lunghezza);
        // A real "?" converts to itself and must not count as missing. Other characters are
        // converted one at a time, so a "?" in the result points to this one.
        if (carattere != "?" && Windows1252DaUtf8(carattere).find('?') != std::string::npos &&
            fuori.find(carattere) == std::string::npos)
            fuori += carattere;
        // The piece's own size, since substr shortens a sequence cut off at the end.
        i += carattere.size();
    }
    return fuori;
}

std::filesystem::path PercorsoDaTesto(std::string_view utf8)
{
    // The char8_t string tells path that the bytes are UTF-8; plain char would be read in the
    // platform's narrow encoding.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string TestoDaPercorso(const std::filesystem::path& percorso)
{
    const std::u8string u = percorso.u8string();
    return std::string(u.begin(), u.end());
}
