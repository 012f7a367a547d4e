#include "MessaggioDi.h"
#include "MaschereDiProva.h"
#include "survey/CartellaTemporanea.h"

#include "imaging/FileImmagine.h"
#include "imaging/Lavoratore.h"
#include "imaging/LetturaAnticipata.h"
#include "imaging/SorgenteFotogrammi.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <stdexcept>
#include <string>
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
