#include "MessaggioDi.h"
#include "MaschereDiProva.h"
#include "survey/CartellaTemporanea.h"

#include "base/Errore.h"
#include "imaging/FileImmagine.h"
#include "imaging/Lavoratore.h"
#include "imaging/LetturaAnticipata.h"
#include "imaging/SorgenteFotogrammi.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

TEST(Lavoratore, AttendiRilanciaLErroreDelCompito)
{
    Lavoratore l;
    EXPECT_NO_THROW(l.Attendi());  // nothing started
    int fatto = 0;
    l.Avvia([&fatto] { fatto = 7; });
    EXPECT_TRUE(l.Impegnato());
    l.Attendi();
    EXPECT_FALSE(l.Impegnato());
    EXPECT_EQ(fatto, 7);
    l.Avvia([] { throw Errore("guasto nel compito"); });
    EXPECT_EQ(MessaggioDi([&] { l.Attendi(); }), "guasto nel compito");
    l.Avvia([&fatto] { ++fatto; });  // still usable after an error
    l.Attendi();
    EXPECT_EQ(fatto, 8);
}

class LetturaSequenza : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::mt19937 gen(5);
        for (int n = 1; n <= 7; ++n) {
            attese_.push_back(FotogrammaCasuale(gen, 12, 20));
            // PNG is lossless, so what was written is what a read gives.
            SalvaPng(File(n), attese_.back());
        }
    }
    fs::path File(long long n) const { return cartella_ / ("f (" + std::to_string(n) + ").png"); }

    CartellaTemporanea cartella_;
    std::vector<MatriceRGB> attese_;
    std::shared_ptr<SorgenteImmagini> sorgente_ =
        std::make_shared<SorgenteImmagini>([this](long long n) { return File(n); });
};

TEST_F(LetturaSequenza, OgniFotogrammaComeUnaLetturaSemplice)
{
    // Asking ahead in the loop's pattern, asking for frames never announced, and announcing
    // a frame that is then skipped: every load gives the file's own picture.
    LetturaAnticipata lettura;
    MatriceRGB m;
    for (int n = 1; n <= 7; ++n) {
        if (n < 7)
            lettura.Anticipa(*sorgente_, n == 4 ? 6 : n + 1);
        lettura.Carica(*sorgente_, n, m);
        ASSERT_EQ(m, attese_[n - 1]) << n;
    }
}

TEST_F(LetturaSequenza, FotogrammaMancanteStessoErroreDellaLetturaSemplice)
{
    fs::remove(File(3));
    const std::string atteso = MessaggioDi([&] { CaricaImmagine(File(3)); });
    ASSERT_NE(atteso, "(nessun errore)");
    LetturaAnticipata lettura;
    MatriceRGB m;
    EXPECT_TRUE(lettura.Anticipa(*sorgente_, 3));
    lettura.Carica(*sorgente_, 2, m);
    EXPECT_EQ(MessaggioDi([&] { lettura.Carica(*sorgente_, 3, m); }), atteso);
    EXPECT_EQ(m, attese_[1]);  // the failed load left the picture before it

    // Failed ahead, repaired before it is needed: read as it is now.
    EXPECT_TRUE(lettura.Anticipa(*sorgente_, 3));
    lettura.Carica(*sorgente_, 1, m);
    SalvaPng(File(3), attese_[2]);
    lettura.Carica(*sorgente_, 3, m);
    EXPECT_EQ(m, attese_[2]);
}

TEST_F(LetturaSequenza, SorgenteDaUnAltroPossessoreLettaQui)
{
    // The worker must be able to keep its source alive: one on the stack is read by the caller.
    SorgenteImmagini locale([this](long long n) { return File(n); });
    LetturaAnticipata lettura;
    MatriceRGB m;
    EXPECT_FALSE(lettura.Anticipa(locale, 2));
    lettura.Carica(locale, 2, m);
    EXPECT_EQ(m, attese_[1]);

    // Frame 2 of another source over the same files is not the frame held for this one.
    auto altra = std::make_shared<SorgenteImmagini>([this](long long n) { return File(n == 2 ? 5 : n); });
    EXPECT_TRUE(lettura.Anticipa(*altra, 2));
    lettura.Carica(*sorgente_, 2, m);
    EXPECT_EQ(m, attese_[1]);
    lettura.Carica(*altra, 2, m);
    EXPECT_EQ(m, attese_[4]);
}

namespace {

// Frames that take a while to decode, and a frame that fails: what the ring does with a slow
// or a failing decoder, without files.
class SorgenteLenta final : public SorgenteFotogrammi {
public:
    SorgenteLenta(int ultimo, int guasto, bool inOrdine) : ultimo_(ultimo), guasto_(guasto), inOrdine_(inOrdine) {}

    void Carica(long long n, MatriceRGB& destinazione) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        letture_.fetch_add(1);
        if (n < 1 || n > ultimo_)
            throw Errore("il fotogramma " + std::to_string(n) + " non c'è");
        if (n == guasto_ && !riparato_.load())
            throw Errore("guasto al fotogramma " + std::to_string(n));
        destinazione.ridimensiona(2, 3, static_cast<uint8_t>(n));
    }
    using SorgenteFotogrammi::Carica;
    FonteFotogramma Fonte(long long n) const override { return {"lenta", n}; }
    bool InOrdine() const override { return inOrdine_; }

    int letture() const { return letture_.load(); }
    std::atomic<bool> riparato_{false};

private:
    int ultimo_, guasto_;
    bool inOrdine_;
    std::atomic<int> letture_{0};
};

}  // namespace

TEST(LetturaAnticipataAnello, InOrdineFinoAllaFineConUnGuastoAMeta)
{
    // The loop's pattern to the end of the frames, for pictures (the caller helps decode) and
    // for a video (the worker decodes alone): every frame is its own, a frame that fails ahead
    // fails here as a plain read would, and the ring never reads past the last frame.
    for (const bool inOrdine : {false, true}) {
        SCOPED_TRACE(inOrdine ? "video" : "immagini");
        const int ultimo = 40, guasto = 17;
        auto sorgente = std::make_shared<SorgenteLenta>(ultimo, guasto, inOrdine);
        LetturaAnticipata lettura;
        MatriceRGB m;
        for (int n = 1; n <= ultimo; ++n) {
            lettura.Anticipa(*sorgente, n + 1, ultimo);
            if (n == guasto) {
                EXPECT_EQ(MessaggioDi([&] { lettura.Carica(*sorgente, n, m); }), "guasto al fotogramma 17");
                EXPECT_EQ(m.at(0, 0, 0), guasto - 1);  // left as it was
                sorgente->riparato_ = true;  // repaired, the step is repeated
            }
            lettura.Carica(*sorgente, n, m);
            ASSERT_EQ(m, MatriceRGB(2, 3, static_cast<uint8_t>(n))) << n;
        }
        EXPECT_LE(sorgente->letture(), ultimo + 2);  // the failed frame read three times at most
    }
}

TEST(LetturaAnticipataAnello, SaltiEFotogrammiMaiCaricati)
{
    // Frames announced and then skipped are let go, so the ring keeps reading ahead.
    auto sorgente = std::make_shared<SorgenteLenta>(100, 0, false);
    LetturaAnticipata lettura;
    MatriceRGB m;
    for (int n = 1; n <= 100; n += 7) {
        lettura.Anticipa(*sorgente, n + 1, 100);
        lettura.Carica(*sorgente, n, m);
        ASSERT_EQ(m.at(0, 0, 0), n);
    }
    EXPECT_TRUE(lettura.Anticipa(*sorgente, 99));
}

TEST(LetturaAnticipataAnello, FermataAMetaNonAspettaIlResto)
{
    // A run stopped midway: the ring is dropped with frames announced and not loaded; it does
    // not decode them all first, and the source, let go by the caller, stays whole until then.
    auto sorgente = std::make_shared<SorgenteLenta>(1000, 0, true);
    std::weak_ptr<SorgenteLenta> debole = sorgente;
    {
        LetturaAnticipata lettura;
        MatriceRGB m;
        for (int n = 1; n <= 3; ++n) {
            lettura.Anticipa(*sorgente, n + 1, 1000);
            lettura.Carica(*sorgente, n, m);
        }
        sorgente.reset();
        EXPECT_FALSE(debole.expired());  // held by the frames in the ring
    }
    EXPECT_TRUE(debole.expired());
}
