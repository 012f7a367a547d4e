/*
 * Finds the composition offsets of one track by walking the nested boxes of an MP4 file.
 * LeggiComposizioneMp4 seeks from one top-level header to the next until moov, then loads that
 * box's content into memory; Scatole and Figlia descend from there through trak, mdia, minf and
 * stbl. Composizione expands the runs into a vector of its own, so the result outlives the buffer.
 * A run table that does not fit its box or the sample count gives no result instead of a partial
 * one.
 */
#include "imaging/TabellaMp4.h"

#include <algorithm>
#include <fstream>
#include <string_view>

namespace {

// A sample table larger than this is not read whole: the packets are scanned instead.
constexpr uint64_t kMassimoMoov = uint64_t{512} << 20;

// Big-endian, as MP4 stores its numbers: bytes 0, 0, 1, 2 give 258.
uint32_t B32(const uint8_t* p)
{
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

uint64_t B64(const uint8_t* p)
{
    return uint64_t{B32(p)} << 32 | B32(p + 4);
}

// Points into the buffer being walked and owns nothing, so it must not outlive that buffer.
struct Scatola {
    std::string_view tipo;
    const uint8_t* dati = nullptr;  // the content, after the header
    uint64_t dimensione = 0;
};

// The boxes one after another in [inizio, fine); false when one runs past the end.
template <class Visita>
bool Scatole(const uint8_t* inizio, const uint8_t* fine, Visita&& visita)
{
    const uint8_t* p = inizio;
    while (fine - p >= 8) {
        uint64_t misura = B32(p);
        uint64_t testa = 8;
        if (misura == 1) {
            if (fine - p < 16)
                return false;
            misura = B64(p + 8);
            testa = 16;
        } else if (misura == 0) {
            misura = static_cast<uint64_t>(fine - p);
        }
        // A size of 5, say, is less than the 8-byte header: the content's length would wrap
        // around.
        if (misura < testa || misura > static_cast<uint64_t>(fine - p))
            return false;
        // A visitor that returns false has what it wants: the walk ends early and still counts as
        // good.
        if (!visita(Scatola{{reinterpret_cast<const char*>(p + 4), 4}, p + testa, misura - testa}))
            return true;
        p += misura;
    }
    return p == fine;
}

const uint8_t* Fine(const Scatola& s)
{
    return s.dati + s.dimensione;
}

// The content of the first box of that type among the children of s.
std::optional<Scatola> Figlia(const Scatola& s, std::string_view tipo)
{
    std::optional<Scatola> trovata;
    Scatole(s.dati, Fine(s), [&](const Scatola& f) {
        if (f.tipo != tipo)
            return true;
        trovata = f;
        return false;
    });
    return trovata;
}

std::optional<uint32_t> IdTraccia(const Scatola& trak)
{
    const std::optional<Scatola> tkhd = Figlia(trak, "tkhd");
    if (!tkhd || tkhd->dimensione < 4)
        return std::nullopt;
    // Version 1 stores the two times before the ID in 8 bytes each instead of 4, so the ID starts
    // at byte 20 rather than 12.
    const uint64_t posto = tkhd->dati[0] == 1 ? 4 + 16 : 4 + 8;
    if (tkhd->dimensione < posto + 4)
        return std::nullopt;
    return B32(tkhd->dati + posto);
}

std::optional<ComposizioneMp4> Composizione(const Scatola& stbl)
{
    ComposizioneMp4 c;
    const std::optional<Scatola> stsz = Figlia(stbl, "stsz");
    if (!stsz || stsz->dimensione < 12)
        return std::nullopt;
    c.Campioni = B32(stsz->dati + 8);
    const std::optional<Scatola> ctts = Figlia(stbl, "ctts");
    if (!ctts)
        return c;
    if (ctts->dimensione < 8)
        return std::nullopt;
    const uint32_t voci = B32(ctts->dati + 4);
    // Each run takes 8 bytes after an 8-byte head: a content of 40 bytes holds at most 4 runs.
    if ((ctts->dimensione - 8) / 8 < voci)
        return std::nullopt;
    c.Spostamenti.reserve(static_cast<size_t>(c.Campioni));
    for (uint32_t i = 0; i < voci; ++i) {
        const uint8_t* v = ctts->dati + 8 + 8 * uint64_t{i};
        const int32_t quanti = static_cast<int32_t>(B32(v));
        const int32_t spostamento = static_cast<int32_t>(B32(v + 4));  // signed in both versions, as FFmpeg reads it
        // FFmpeg drops the whole table at a run it cannot take; so does the scan's result.
        if (quanti <= 0 || static_cast<int64_t>(c.Spostamenti.size()) + quanti > c.Campioni)
            return std::nullopt;
        // Runs are spread out to one value a sample: 2 samples at 0 and 1 at 512 give 0, 0, 512.
        // For the shift below, four runs at -10, -30, -50 and -70 end at 30.
        c.Spostamenti.insert(c.Spostamenti.end(), static_cast<size_t>(quanti), spostamento);
        // FFmpeg leaves the last two runs out of its shift.
        if (uint64_t{i} + 2 < voci && spostamento < 0 && spostamento != INT32_MIN)
            c.SpostamentoDts = std::max<int64_t>(c.SpostamentoDts, -int64_t{spostamento});
    }
    return c;
}

}  // namespace

std::optional<ComposizioneMp4> LeggiComposizioneMp4(const std::filesystem::path& file, int traccia)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    in.seekg(0, std::ios::end);
    const uint64_t lunghezza = static_cast<uint64_t>(in.tellg());
    // The top-level boxes, read by their headers alone, up to 'moov'.
    uint64_t posto = 0;
    uint64_t misuraMoov = 0, testaMoov = 0;
    while (posto + 8 <= lunghezza) {
        uint8_t testa[16];
        in.seekg(static_cast<std::streamoff>(posto));
        if (!in.read(reinterpret_cast<char*>(testa), 8))
            return std::nullopt;
        uint64_t misura = B32(testa);
        uint64_t t = 8;
        if (misura == 1) {
            if (!in.read(reinterpret_cast<char*>(testa + 8), 8))
                return std::nullopt;
            misura = B64(testa + 8);
            t = 16;
        } else if (misura == 0) {
            misura = lunghezza - posto;
        }
        // Compared with the bytes left rather than by adding to posto, a sum that a huge 64-bit
        // size could wrap.
        if (misura < t || misura > lunghezza - posto)
            return std::nullopt;
        const std::string_view tipo(reinterpret_cast<const char*>(testa + 4), 4);
        if (tipo == "moof")
            return std::nullopt;  // fragments: the sample table is not in moov alone
        if (tipo == "moov" && !misuraMoov) {
            // The loop stops with posto still at the start of moov, which the read of its content
            // relies on.
            misuraMoov = misura;
            testaMoov = t;
            break;
        }
        posto += misura;
    }
    if (!misuraMoov || misuraMoov - testaMoov > kMassimoMoov)
        return std::nullopt;
    std::vector<uint8_t> moov(static_cast<size_t>(misuraMoov - testaMoov));
    in.seekg(static_cast<std::streamoff>(posto + testaMoov));
    if (!in.read(reinterpret_cast<char*>(moov.data()), static_cast<std::streamsize>(moov.size())))
        return std::nullopt;
    std::optional<ComposizioneMp4> risultato;
    bool mvex = false;
    Scatole(moov.data(), moov.data() + moov.size(), [&](const Scatola& s) {
        if (s.tipo == "mvex")
            mvex = true;
        // The walk goes on once the track is found, because an mvex box may come after it.
        if (s.tipo != "trak" || risultato)
            return true;
        // A track whose ID cannot be read is an empty optional, which compares unequal, so it is
        // passed over.
        if (IdTraccia(s) != static_cast<uint32_t>(traccia))
            return true;
        const std::optional<Scatola> mdia = Figlia(s, "mdia");
        const std::optional<Scatola> minf = mdia ? Figlia(*mdia, "minf") : std::nullopt;
        const std::optional<Scatola> stbl = minf ? Figlia(*minf, "stbl") : std::nullopt;
        if (stbl)
            risultato = Composizione(*stbl);
        return true;
    });
    if (mvex)
        return std::nullopt;
    return risultato;
}
