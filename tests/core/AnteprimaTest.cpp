/*
 * Checks the threshold preview: stepping to a neighbouring frame, loading it and computing its
 * foreground mask against the road background. The fixture writes four synthetic PNG frames into a
 * temporary folder, so PassoAnteprimaSoglia reads real files located through the survey's general
 * data. Tests that expect a mask first call Inizializza, which fills rilievo.Stato; the expected
 * mask then comes either from plain geometry or from the processing functions run on the same
 * frame. The last tests cover InizializzaDati, which may replace the caller's background, and the
 * box measured from two points.
 */
#include "rilievo/Anteprima.h"

#include "base/Codifica.h"
#include "base/TestoNumeri.h"
#include "core/MessaggioDi.h"
#include "core/survey/CartellaTemporanea.h"
#include "imaging/FileImmagine.h"
#include "rilievo/ComandiElaborazione.h"
#include "survey/NomiFotogrammi.h"
#include "tracking/ImpostaDati.h"
#include "tracking/Maschera.h"
#include "tracking/MascheraCompatta.h"
#include "tracking/PrimoPiano.h"
#include "tracking/Rilevamento.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int W = 40, H = 30;

// Values run from 80 to 109, because a remainder modulo 30 is added to 80, and the step along a
// row differs by channel. The texture stays far below the vehicle's 250.
MatriceRGB Strada()
{
    MatriceRGB m(H, W);
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c)
            for (int k = 0; k < 3; ++k)
                m.at(r, c, k) = static_cast<uint8_t>(80 + (c * (3 + k) + r * 5) % 30);
    return m;
}

// Frame n: the road with a bright vehicle touching nothing but the road, plus speckle.
MatriceRGB Fotogramma(int n)
{
    MatriceRGB m = Strada();
    // The vehicle is 9 rows by 12 columns and moves 3 columns right per frame: frame 2 covers
    // columns 8 to 19, frame 4 columns 14 to 25. It stays clear of the 4-pixel margin that the
    // mask tests treat apart.
    for (int r = 8; r < 17; ++r)
        for (int c = 2 + 3 * n; c < 14 + 3 * n; ++c)
            for (int k = 0; k < 3; ++k)
                m.at(r, c, k) = 250;
    // Seeding with the frame number makes a second call with the same n rebuild the same speckle,
    // so a loaded frame can be compared with Fotogramma(n).
    std::mt19937 caso(static_cast<unsigned>(n));
    for (int i = 0; i < 20; ++i)
        m.at(static_cast<int>(caso() % H), static_cast<int>(caso() % W), 1) = 0;
    return m;
}

}  // namespace

class Anteprima : public ::testing::Test {
protected:
    Anteprima()
    {
        DatiGenerali& g = rilievo.Generali;
        // Appending an empty component makes the folder text end in a separator.
        g.Cartella = TestoDaPercorso(cartella.percorso() / "");
        g.NomeFotogrammi = "cam";
        g.NumeroFotogrammi = "4";
        g.Intervallo = "0,5";
        g.Raddrizzati = true;  // PNG frames: the pixels read are the pixels written
        g.ISOpixel = "50";
        // The file names are derived from g, so the fields above must be set before this loop.
        for (int n = 1; n <= 4; ++n)
            SalvaPng(FileFotogramma(g, n), Fotogramma(n));
        sfondo = Strada();
    }

    // Returns void because ASSERT_EQ can only be used in a function that does.
    void Inizializza() { ASSERT_EQ(ImpostaDati(rilievo.Generali, sfondo, rilievo.Stato), MsgInizializzazioneRiuscita); }

    CartellaTemporanea cartella;
    Rilievo rilievo;
    MatriceRGB sfondo;
};

// A step yields a frame when the current number plus the step lies between 1 and NumeroFotogrammi.
// From "4" a step of 1 gives 5, the last frame; from "9" a step of -1 gives 8, past the end, so
// the optional is empty.
TEST(FotogrammaDelPasso, SoloDentroLaSequenza)
{
    DatiGenerali g;
    g.NumeroFotogrammi = "5";
    const struct {
        const char* numero;
        int passo;
        std::optional<int32_t> atteso;
    } casi[] = {
        {"1", 1, 2}, {"4", 1, 5}, {"5", 1, std::nullopt},  // the last frame: forward does nothing
        {"2", -1, 1}, {"1", -1, std::nullopt},              // frame 1: back does nothing
        {"000", 1, 1}, {"9", -1, std::nullopt},             // before any frame; past the end
    };
    for (const auto& c : casi)
        EXPECT_EQ(FotogrammaDelPasso(g, c.numero, c.passo), c.atteso) << c.numero << " " << c.passo;
    EXPECT_EQ(MessaggioDi([&] { FotogrammaDelPasso(g, "7x", 1); }), "\"7x\" non è un numero intero valido");
}

// The later of the two numbers wins: 7 against a start of 1 stays 7, while 3 against a start of 5
// becomes 5.
TEST(NumeroAnteprima, IlFotogrammaInizialeQuandoSiEPrimaDiEsso)
{
    ImpostazioniElaborazione imp;
    imp.NumeroAttuale = "7";
    imp.FotogrammaIniziale = "1";
    EXPECT_EQ(NumeroAnteprima(imp), "7");
    imp.NumeroAttuale = "3";
    imp.FotogrammaIniziale = "5";
    EXPECT_EQ(NumeroAnteprima(imp), "5");
}

TEST_F(Anteprima, UnFotogrammaUgualeAlloSfondoMostraSoloLaBandaDeiBordi)
{
    Inizializza();
    // Frame 2 is overwritten with the bare background before the step from "1" loads it, so no
    // foreground can come from a difference in the picture.
    SalvaPng(FileFotogramma(rilievo.Generali, 2), Strada());
    const auto passo = PassoAnteprimaSoglia(rilievo, sfondo, "1", "180", 1);
    ASSERT_TRUE(passo);
    EXPECT_EQ(passo->Fotogramma, 2);
    EXPECT_EQ(passo->Immagine, Strada());
    const MatriceRGB& m = passo->Maschera;
    ASSERT_EQ(m.altezza(), H);
    ASSERT_EQ(m.larghezza(), W);
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            // The outermost pixel ring is background; the band is the three rows or columns just
            // inside it, here rows 1 to 3 and 26 to 28, columns 1 to 3 and 36 to 38.
            const bool bordo = r == 0 || r == H - 1 || c == 0 || c == W - 1;
            const bool banda = !bordo && (r <= 3 || r >= H - 4 || c <= 3 || c >= W - 4);
            EXPECT_EQ(m.at(r, c, 0), banda ? ValorePrimoPiano : ValoreSfondo) << r << " " << c;
        }
}

TEST_F(Anteprima, DentroLaBandaLaMascheraEQuellaDellElaborazione)
{
    Inizializza();
    for (const char* soglia : {"180", "240"}) {
        const auto passo = PassoAnteprimaSoglia(rilievo, sfondo, "3", soglia, -1);
        ASSERT_TRUE(passo);
        EXPECT_EQ(passo->Fotogramma, 2);
        EXPECT_EQ(passo->Immagine, Fotogramma(2));

        // CalcolaMaschera writes its result into the state it is given, so it works on a copy and
        // leaves the fixture's state alone.
        StatoElaborazione elaborazione = rilievo.Stato;
        CalcolaMaschera(passo->Immagine, LeggiIntero(soglia), elaborazione);
        int primoPiano = 0;
        // Starting at 4 skips the outer ring and the three-pixel band, where the preview differs
        // from the processing mask.
        for (int r = 4; r < H - 4; ++r)
            for (int c = 4; c < W - 4; ++c) {
                EXPECT_EQ(passo->Maschera.at(r, c, 0), elaborazione.MatriceDifferenza.at(r, c, 0)) << r << " " << c;
                primoPiano += passo->Maschera.at(r, c, 0) == ValorePrimoPiano;
            }
        // The vehicle covers 9 x 12 = 108 pixels, so two empty masks that happen to agree would
        // fail here.
        EXPECT_GT(primoPiano, 50) << soglia;  // the vehicle is there
    }
}

TEST_F(Anteprima, ColTracciamentoPredittivoLaMascheraEQuellaDelMetodo)
{
    Inizializza();
    rilievo.Impostazioni.Tracciamento = std::string(ValorePredittivo);
    // Builds the expected mask by calling the foreground method directly and expanding its compact
    // result. Here the whole mask is compared, border included.
    auto primoPiano = [&](const std::vector<uint8_t>& soglie) {
        MascheraCompatta maschera, lavoro;
        CalcolaPrimoPiano(Fotogramma(2), sfondo, soglie, maschera, lavoro);
        MatriceRGB m;
        EspandiMaschera(maschera, m);
        return m;
    };
    // No spread yet: the fixed threshold, and the Soglia field is not read.
    std::vector<uint8_t> soglie(size_t(H) * size_t(W), uint8_t(SogliaSenzaDispersione));
    // "18o" is refused as a number in the other mode, so getting a result here shows that the text
    // is not parsed.
    auto passo = PassoAnteprimaSoglia(rilievo, sfondo, "1", "18o", 1);
    ASSERT_TRUE(passo);
    EXPECT_EQ(passo->Maschera, primoPiano(soglie));
    EXPECT_NE(std::count(passo->Maschera.data(), passo->Maschera.data() + passo->Maschera.size(), ValorePrimoPiano),
              0);  // the vehicle is there

    // A spread so wide that the vehicle stays under every pixel's threshold: it is read.
    SalvaPng(FileDispersioneSfondo(rilievo.Generali), MatriceRGB(H, W, 40));
    // Same step and same state as before; the new spread file alone changes the outcome, so it
    // must be looked up again on this call.
    passo = PassoAnteprimaSoglia(rilievo, sfondo, "1", "180", 1);
    ASSERT_TRUE(passo);
    SogliePerPixel(MatriceRGB(H, W, 40), H, W, soglie);
    EXPECT_EQ(passo->Maschera, primoPiano(soglie));
    EXPECT_EQ(std::count(passo->Maschera.data(), passo->Maschera.data() + passo->Maschera.size(), ValorePrimoPiano),
              0);
}

// Without initialisation and with an empty background the frame is still loaded and returned; an
// empty mask marks that none was computed.
TEST_F(Anteprima, PrimaDellInizializzazioneCaricaSenzaMaschera)
{
    const auto passo = PassoAnteprimaSoglia(rilievo, MatriceRGB{}, "1", "180", 1);
    ASSERT_TRUE(passo);
    EXPECT_EQ(passo->Fotogramma, 2);
    EXPECT_EQ(passo->Immagine, Fotogramma(2));
    EXPECT_TRUE(passo->Maschera.vuota());
}

// Frames 5 and 0 do not exist in a sequence of four: the result is an empty optional, not an
// exception.
TEST_F(Anteprima, AgliEstremiNonFaNulla)
{
    Inizializza();
    EXPECT_FALSE(PassoAnteprimaSoglia(rilievo, sfondo, "4", "180", 1));
    EXPECT_FALSE(PassoAnteprimaSoglia(rilievo, sfondo, "1", "180", -1));
}

TEST_F(Anteprima, RifiutiNominanoLaCausa)
{
    Inizializza();
    EXPECT_EQ(MessaggioDi([&] { PassoAnteprimaSoglia(rilievo, sfondo, "1", "18o", 1); }),
              "\"18o\" non è un numero intero valido");
    std::filesystem::remove(FileFotogramma(rilievo.Generali, 3));
    EXPECT_NE(MessaggioDi([&] { PassoAnteprimaSoglia(rilievo, sfondo, "2", "180", 1); }).find("cam (3).png"),
              std::string::npos);
    // The matrix takes height then width, while the message gives width x height: 20 rows by 40
    // columns reads as 40 x 20.
    SalvaPng(FileFotogramma(rilievo.Generali, 3), MatriceRGB(20, 40, 90));
    EXPECT_EQ(MessaggioDi([&] { PassoAnteprimaSoglia(rilievo, sfondo, "2", "180", 1); }),
              "Il fotogramma \"cam (3).png\" misura 40 x 20 pixel, lo sfondo 40 x 30");
}

// The background argument is both input and output: with "si" the stored file replaces the
// caller's image as well as the one in the state. A successful call also moves NumeroAttuale to
// the initial frame.
TEST_F(Anteprima, InizializzaDatiPrendeLoSfondoDelRilievoSeCe)
{
    rilievo.Impostazioni.FotogrammaIniziale = "3";
    MatriceRGB media(H, W, 7);

    rilievo.Generali.FotogrammaSfondo = "no";  // the media the launcher loaded is used
    EsitoInizializzazione esito = InizializzaDati(rilievo, media);
    EXPECT_EQ(esito.Messaggio, MsgInizializzazioneRiuscita);
    EXPECT_EQ(esito.NumeroFotogrammi, 4);
    EXPECT_EQ(rilievo.Stato.Sfondo, MatriceRGB(H, W, 7));
    EXPECT_EQ(rilievo.Impostazioni.NumeroAttuale, "3");

    rilievo.Generali.FotogrammaSfondo = "si";
    SalvaPng(FileSfondo(rilievo.Generali), Strada());
    InizializzaDati(rilievo, media);
    EXPECT_EQ(media, Strada());
    EXPECT_EQ(rilievo.Stato.Sfondo, Strada());

    // A refused initialisation changes nothing.
    rilievo.Impostazioni.NumeroAttuale = "4";
    rilievo.Generali.Intervallo = "mezzo";
    // A third, different background is put on disk, and NumeroAttuale differs from the initial
    // frame, so a partial update before the refusal would show up below.
    SalvaPng(FileSfondo(rilievo.Generali), MatriceRGB(H, W, 1));
    EXPECT_EQ(MessaggioDi([&] { InizializzaDati(rilievo, media); }),
              "Intervallo [sec] (DATI GENERALI): \"mezzo\" non è un numero reale valido");
    EXPECT_EQ(media, Strada());
    EXPECT_EQ(rilievo.Stato.Sfondo, Strada());
    EXPECT_EQ(rilievo.Impostazioni.NumeroAttuale, "4");
}

TEST_F(Anteprima, RiquadroDaDuePuntiInOgniOrdine)
{
    Inizializza();  // rectified, 50 mm per pixel
    const struct {
        int x1, y1, x2, y2;
        int X, Y;
        double lunghezza, altezza;
    } casi[] = {
        {10, 4, 20, 9, 15, 6, 500, 250},  // centre 6.5 rounds to even: 6
        {20, 9, 10, 4, 15, 6, 500, 250},  // the reverse order
        {20, 4, 10, 9, 15, 6, 500, 250},  // the other diagonal
        {0, 0, 5, 7, 2, 4, 250, 350},     // 2.5 -> 2, 3.5 -> 4
        {8, 8, 8, 8, 8, 8, 0, 0},         // one pixel twice
    };
    for (const auto& c : casi) {
        const RiquadroDuePunti r = RiquadroDaDuePunti(rilievo, c.x1, c.y1, c.x2, c.y2, H);
        // The corners come back in the order given, not sorted; the centre and the sizes do not
        // depend on that order.
        EXPECT_EQ((std::array{r.x1, r.y1, r.x2, r.y2}), (std::array{c.x1, c.y1, c.x2, c.y2}));
        EXPECT_EQ(r.X, c.X) << c.x1 << "," << c.y1;
        EXPECT_EQ(r.Y, c.Y) << c.x1 << "," << c.y1;
        EXPECT_DOUBLE_EQ(r.Lunghezza, c.lunghezza) << c.x1 << "," << c.y1;
        EXPECT_DOUBLE_EQ(r.Altezza, c.altezza) << c.x1 << "," << c.y1;
    }
    // Unrectified frames go through the transform, with y counted up from the bottom edge.
    rilievo.Generali.Raddrizzati = false;
    // These coefficients scale x by 2 and y by 3, so the box of 10 x 5 pixels measures 20 x 15.
    // Counting y from the bottom leaves the difference of 5 unchanged.
    rilievo.Coeff = {2, 0, 0, 0, 3, 0, 0, 0};
    const RiquadroDuePunti r = RiquadroDaDuePunti(rilievo, 10, 4, 20, 9, H);
    EXPECT_DOUBLE_EQ(r.Lunghezza, 20);
    EXPECT_DOUBLE_EQ(r.Altezza, 15);
}
