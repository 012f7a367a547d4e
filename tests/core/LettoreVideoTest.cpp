// The video reader's seek policy on a scripted decoder: which seeks and decodes a sequence of
// requests costs, that frame n is the same picture however it is reached, and that every
// failure names the frame.
#include "imaging/LettoreVideo.h"

#include "base/Errore.h"
#include "MessaggioDi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Frames 1..numero in presentation order, grouped behind the key frames. After a seek to an
// open key frame, the frames it shows first (aperte of them) and the one after it come out
// patched, as when their references in the group before were never decoded. Frames in
// nonRiferiti may be dropped when the reader allows it, and take the frames their packet also
// carries (insieme) with them.
class DecodificatoreFinto final : public DecodificatoreVideo {
public:
    int64_t numero = 30;
    std::vector<ChiaveVideo> chiavi = {{1}, {11}, {21}};
    int64_t aperte = 2;
    std::set<int64_t> nonRiferiti;
    std::map<int64_t, int64_t> insieme;
    std::set<int64_t> guasti;            // always come out patched
    std::set<int64_t> mancanti;          // never come out
    int64_t rottoAl = 0;                 // decoding it fails outright
    int64_t fineAl = 0;                  // the stream ends after it
    bool conversioneRotta = false;

    // What the reader asked for: "cerca k", and every frame decoded ("n"), or dropped ("-n").
    std::vector<std::string> registro;
    std::vector<bool> fermate;  // fermaAllaChiave of each Imposta

    int64_t Numero() const override { return numero; }
    void Tronca(int64_t n) override { numero = n; }
    const std::vector<ChiaveVideo>& Chiavi() const override { return chiavi; }

    void Cerca(int chiave) override
    {
        registro.push_back("cerca " + std::to_string(chiave));
        prossimo_ = 1;
        guastiFinoA_ = guastoDopo_ = 0;
        if (chiave >= 0) {
            const ChiaveVideo& c = chiavi[static_cast<size_t>(chiave)];
            prossimo_ = c.aperta ? std::max<int64_t>(1, c.numero - aperte) : c.numero;
            guastiFinoA_ = c.aperta ? c.numero - 1 : 0;
            guastoDopo_ = c.aperta ? c.numero + 1 : 0;
        }
        corrente_ = 0;
        svaniti_.clear();
    }
    void Imposta(int64_t, int64_t scartabili, bool fermaAllaChiave) override
    {
        scartabili_ = scartabili;
        fermate.push_back(fermaAllaChiave);
    }
    bool Prossimo(FotogrammaDecodificato& uscita) override
    {
        for (;;) {
            const int64_t fine = fineAl ? fineAl : numero;
            if (prossimo_ > fine)
                return false;
            const int64_t m = prossimo_++;
            if (svaniti_.count(m) || mancanti.count(m))
                continue;
            if (nonRiferiti.count(m) && m <= scartabili_) {
                registro.push_back("-" + std::to_string(m));
                if (insieme.count(m))
                    svaniti_.insert(insieme.at(m));
                continue;
            }
            registro.push_back(std::to_string(m));
            if (m == rottoAl)
                throw GuastoVideo{"", true};
            corrente_ = m;
            uscita.numero = m;
            uscita.guasto = m <= guastiFinoA_ || m == guastoDopo_ || guasti.count(m);
            return true;
        }
    }
    void Lascia() override { corrente_ = 0; }
    void Tieni(int posto) override { posti_[posto] = corrente_; }
    void Converti(int posto, MatriceRGB& destinazione) override
    {
        const int64_t m = posto < 0 ? corrente_ : posti_.at(posto);
        if (m == 0)
            throw Errore("nessun fotogramma da convertire");
        if (conversioneRotta)
            throw Errore("formato dei pixel non convertibile");
        destinazione = Immagine(m);
    }

    static MatriceRGB Immagine(int64_t m)
    {
        MatriceRGB i(1, 2);
        i.at(0, 0, 0) = static_cast<uint8_t>(m % 256);
        i.at(0, 1, 0) = static_cast<uint8_t>(m / 256);
        return i;
    }

    std::vector<std::string> Registro() { return std::exchange(registro, {}); }

private:
    int64_t prossimo_ = 1;
    int64_t guastiFinoA_ = 0, guastoDopo_ = 0;
    int64_t scartabili_ = 0;
    int64_t corrente_ = 0;
    std::set<int64_t> svaniti_;
    std::map<int, int64_t> posti_;
};

using Registro = std::vector<std::string>;

Registro Da(int64_t primo, int64_t ultimo, Registro prima = {})
{
    for (int64_t m = primo; m <= ultimo; ++m)
        prima.push_back(std::to_string(m));
    return prima;
}

}  // namespace

TEST(LettoreVideo, SeekEDecodifichePerOgniRichiesta)
{
    DecodificatoreFinto d;
    LettoreVideo lettore(d, "\"v.mp4\"");
    MatriceRGB m;
    const struct {
        int64_t n;
        Registro atteso;
        const char* perche;
    } passi[] = {
        {1, {"cerca 0", "1"}, "a reader just opened seeks"},
        {2, {"2"}, "the next frame decodes on"},
        {5, {"3", "4", "5"}, "a frame a little ahead in the same group decodes on"},
        {4, {}, "a step back is a frame kept"},
        {15, Da(11, 15, {"cerca 1"}), "a frame in a later group seeks to its key frame"},
        {12, {}, "kept"},
        {25, Da(21, 25, {"cerca 2"}), ""},
        {28, Da(26, 28), "the decoder is past the key frame of 28: decoding on costs no more"},
        {3, Da(1, 3, {"cerca 0"}), "a jump back past the frames kept seeks"},
        {30, Da(21, 30, {"cerca 2"}), ""},
    };
    for (const auto& p : passi) {
        lettore.Carica(p.n, m);
        EXPECT_EQ(m, DecodificatoreFinto::Immagine(p.n)) << p.n;
        EXPECT_EQ(d.Registro(), p.atteso) << p.n << ": " << p.perche;
    }
}

TEST(LettoreVideo, FermaAllaChiaveSoloSuUnSalto)
{
    DecodificatoreFinto d;
    LettoreVideo lettore(d, "\"v.mp4\"");
    MatriceRGB m;
    for (int64_t n : {1, 2, 3, 5, 6, 15})
        lettore.Carica(n, m);
    // The next frame goes on reading in order; a seek, or a frame beyond the next, stops at a
    // closed key frame after it.
    EXPECT_EQ(d.fermate, (std::vector<bool>{true, false, false, true, false, true}));
}

TEST(LettoreVideo, ScartaINonRiferitiPrimaDegliUltimi)
{
    DecodificatoreFinto d;
    d.numero = 60;
    d.chiavi = {{1}, {41}};
    for (int64_t m = 2; m <= 40; m += 2)
        d.nonRiferiti.insert(m);
    LettoreVideo lettore(d, "\"v.mp4\"");
    MatriceRGB m;
    lettore.Carica(30, m);
    EXPECT_EQ(m, DecodificatoreFinto::Immagine(30));
    // Frames up to 30 - FotogrammiTenuti are dropped when nothing refers to them; the last
    // few are decoded and kept for steps back.
    Registro atteso = {"cerca 0"};
    for (int64_t k = 1; k <= 30; ++k)
        atteso.push_back((k % 2 == 0 && k <= 30 - LettoreVideo::FotogrammiTenuti ? "-" : "") + std::to_string(k));
    EXPECT_EQ(d.Registro(), atteso);
    for (int64_t k = 30 - LettoreVideo::FotogrammiTenuti + 1; k <= 30; ++k) {
        lettore.Carica(k, m);
        EXPECT_EQ(m, DecodificatoreFinto::Immagine(k)) << k;
    }
    EXPECT_EQ(d.Registro(), Registro{});
}

// Frame n is the same picture in order, after a jump from anywhere, and after a step back,
// through open groups (whose first frames need the group before) and frames that vanish with a
// dropped one they share a packet with.
TEST(LettoreVideo, FotogrammaUgualeComunqueRaggiunto)
{
    const struct {
        const char* nome;
        std::vector<ChiaveVideo> chiavi;
        std::map<int64_t, int64_t> insieme;
    } casi[] = {
        {"gruppi chiusi", {{1}, {11}, {21}, {31}}, {}},
        {"gruppi aperti", {{1}, {11, true}, {21, true}, {31, true}}, {}},
        {"senza chiave all'inizio", {{5}, {25, true}}, {}},
        {"impacchettati", {{1}, {21}}, {{3, 17}, {5, 9}, {23, 39}}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        std::mt19937 gen(11);
        for (int giro = 0; giro < 20; ++giro) {
            DecodificatoreFinto d;
            d.numero = 40;
            d.chiavi = c.chiavi;
            d.insieme = c.insieme;
            for (int64_t m = 2; m <= 40; m += 3)
                if (std::none_of(c.chiavi.begin(), c.chiavi.end(),
                                 [&](const ChiaveVideo& k) { return k.numero == m; }))
                    d.nonRiferiti.insert(m);
            for (const auto& [m, altro] : c.insieme)
                d.nonRiferiti.insert(m);
            LettoreVideo lettore(d, "\"v.mp4\"");
            MatriceRGB m;
            int64_t n = 1 + static_cast<int64_t>(gen() % 40);
            for (int passo = 0; passo < 30; ++passo) {
                // Steps forward, steps back, and jumps.
                const unsigned scelta = gen() % 4;
                n = scelta == 0 ? n + 1 : scelta == 1 ? n - 1 : 1 + static_cast<int64_t>(gen() % 40);
                n = std::clamp<int64_t>(n, 1, 40);
                lettore.Carica(n, m);
                ASSERT_EQ(m, DecodificatoreFinto::Immagine(n))
                    << "giro " << giro << ", passo " << passo << ", fotogramma " << n;
            }
        }
    }
}

TEST(LettoreVideo, OgniGuastoNominaIlFotogramma)
{
    const struct {
        const char* perche;
        void (*prepara)(DecodificatoreFinto&);
        int64_t n;
        const char* messaggio;
    } casi[] = {
        {"before the first frame", [](DecodificatoreFinto&) {}, 0,
         "Il video \"v.mp4\" ha 30 fotogrammi: il fotogramma 0 non c'è"},
        {"beyond the end", [](DecodificatoreFinto&) {}, 31,
         "Il video \"v.mp4\" ha 30 fotogrammi: il fotogramma 31 non c'è"},
        {"the decoder fails on it", [](DecodificatoreFinto& d) { d.rottoAl = 14; }, 14,
         "Il fotogramma 14 del video \"v.mp4\" è danneggiato"},
        {"the decoder fails before it", [](DecodificatoreFinto& d) { d.rottoAl = 12; }, 14,
         "Il fotogramma 14 del video \"v.mp4\" è danneggiato"},
        {"it comes out patched from every key frame", [](DecodificatoreFinto& d) { d.guasti = {14}; }, 14,
         "Il fotogramma 14 del video \"v.mp4\" è danneggiato"},
        {"the stream ends first", [](DecodificatoreFinto& d) { d.fineAl = 13; }, 14,
         "Il fotogramma 14 del video \"v.mp4\" non si può leggere (il video finisce prima)"},
        {"it never comes out", [](DecodificatoreFinto& d) { d.mancanti = {14}; }, 14,
         "Il fotogramma 14 del video \"v.mp4\" non si può leggere (fotogramma mancante)"},
        {"its pixels do not convert", [](DecodificatoreFinto& d) { d.conversioneRotta = true; }, 14,
         "Il fotogramma 14 del video \"v.mp4\" non si può leggere (formato dei pixel non convertibile)"},
    };
    for (const auto& c : casi) {
        DecodificatoreFinto d;
        c.prepara(d);
        LettoreVideo lettore(d, "\"v.mp4\"");
        MatriceRGB m;
        EXPECT_EQ(MessaggioDi([&] { lettore.Carica(c.n, m); }), c.messaggio) << c.perche;
        // A refusal leaves the reader to seek afresh: the frame before still reads.
        d.rottoAl = 0, d.guasti.clear(), d.conversioneRotta = false;
        if (c.n > 1 && c.n <= d.numero) {
            lettore.Carica(c.n - 1, m);
            EXPECT_EQ(m, DecodificatoreFinto::Immagine(c.n - 1)) << c.perche;
        }
    }
}

// A video cut short counts up to the first frame of its last group that does not come out whole.
TEST(LettoreVideo, TagliaCodaContaIFotogrammiInteri)
{
    const struct {
        const char* perche;
        std::vector<ChiaveVideo> chiavi;
        std::set<int64_t> guasti;
        int64_t rottoAl;
        int64_t numero;
    } casi[] = {
        {"whole", {{1}, {11}, {21}}, {}, 0, 30},
        {"a patched frame in the last group", {{1}, {11}, {21}}, {26}, 0, 25},
        {"the decoder fails in the last group", {{1}, {11}, {21}}, {}, 28, 27},
        {"an open last group is read from the group before", {{1}, {11}, {21, true}}, {15}, 0, 14},
        {"damage before the last group is not looked for", {{1}, {11}, {21}}, {15}, 0, 30},
    };
    for (const auto& c : casi) {
        DecodificatoreFinto d;
        d.chiavi = c.chiavi;
        d.guasti = c.guasti;
        d.rottoAl = c.rottoAl;
        LettoreVideo lettore(d, "\"v.mp4\"");
        lettore.TagliaCoda();
        EXPECT_EQ(lettore.Numero(), c.numero) << c.perche;
        MatriceRGB m;
        EXPECT_EQ(MessaggioDi([&] { lettore.Carica(c.numero + 1, m); }),
                  "Il video \"v.mp4\" ha " + std::to_string(c.numero) + " fotogrammi: il fotogramma " +
                      std::to_string(c.numero + 1) + " non c'è")
            << c.perche;
    }
}
