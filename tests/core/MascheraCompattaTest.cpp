/*
 * Feeds the same random input to a bit-packed operation and to its byte counterpart, then compares
 * the two outcomes. Compatta and Espansa carry data between the two forms, so a wrong conversion
 * would show up in the tests of the operations too. Each test seeds its own generator, which makes
 * a failing case repeatable. The last test leaves the single operations and drives the whole chain
 * through a StatoElaborazione reused across frames.
 */
#include "MaschereDiProva.h"

#include "base/TestoNumeri.h"
#include "tracking/EstrazioneVeicoli.h"
#include "tracking/ImpostaDati.h"
#include "tracking/Maschera.h"
#include "tracking/MascheraCompatta.h"
#include "tracking/Rilevamento.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

// The bit-packed mask against the byte versions, which serve as the oracle: every operation
// must give the same bits on seeded random inputs, at widths around the 16-pixel blocks and
// the 64-pixel words.

namespace {

// 200 is three full 64-bit words plus 8 pixels. Widths 1 and 2, like heights 1 and 2, leave no
// interior for a 3x3 pass.
constexpr int Larghezze[] = {1, 2, 3, 15, 16, 17, 63, 64, 65, 127, 128, 129, 200};
constexpr int Altezze[] = {1, 2, 3, 4, 9};

// The threshold test passes its threshold as prova, so there "prova 180" means a threshold of 180.
std::string Caso(int H, int W, int prova) { return TestoIntero(H) + "x" + TestoIntero(W) + " prova " + TestoIntero(prova); }

MascheraCompatta Compatta(const MatriceRGB& m)
{
    MascheraCompatta c;
    CompattaMaschera(m, c);
    return c;
}

MatriceRGB Espansa(const MascheraCompatta& c)
{
    MatriceRGB m;
    EspandiMaschera(c, m);
    return m;
}

// A background and a frame whose bytes differ from it by amounts spread around the
// thresholds being tested, so that every comparison falls on both sides.
void FotogrammaVicino(std::mt19937& gen, int H, int W, MatriceRGB& fotogramma, MatriceRGB& sfondo)
{
    sfondo = FotogrammaCasuale(gen, H, W);
    fotogramma = sfondo;
    // About a quarter of the bytes move by up to 130, another quarter by up to 16 (130 / 8
    // truncated), and the rest stay equal to the background. The clamp keeps large moves from
    // wrapping: 250 + 100 becomes 255, where a bare cast would give 94.
    std::uniform_int_distribution<int> scarto(-130, 130), quale(0, 3);
    for (size_t i = 0; i < fotogramma.size(); ++i) {
        const int q = quale(gen);
        const int v = q == 0 ? scarto(gen) : q == 1 ? scarto(gen) / 8 : 0;
        fotogramma.data()[i] = static_cast<uint8_t>(std::clamp(int(sfondo.data()[i]) + v, 0, 255));
    }
}

}  // namespace

TEST(MascheraCompatta, SogliaUgualeADifferenzaPiuSoglia)
{
    std::mt19937 gen(11);
    // The list goes past both ends of the byte range: at 0 or less no pixel is foreground, at 256
    // or more every pixel is.
    const int32_t soglie[] = {-5, 0, 1, 2, 100, 180, 254, 255, 256, 300};
    for (const int H : Altezze)
        for (const int W : Larghezze)
            for (const int32_t s : soglie) {
                MatriceRGB f, b, attesa;
                FotogrammaVicino(gen, H, W, f, b);
                SottraiSfondo(f, b, attesa);
                ApplicaSoglia(attesa, s);
                MascheraCompatta ottenuta;
                SogliaCompatta(f, b, s, ottenuta);
                ASSERT_EQ(Espansa(ottenuta), attesa) << Caso(H, W, s);
            }
}

TEST(MascheraCompatta, PassiUgualiAllaVersioneAByte)
{
    // scritta starts as another random mask, so that a border written by mistake shows.
    std::mt19937 gen(12);
    for (const int H : Altezze)
        for (const int W : Larghezze)
            for (int prova = 0; prova < 4; ++prova) {
                // Density runs from 0.2 to 0.8. Erosion needs nine foreground pixels in a 3x3
                // block, which random points alone give with a chance of 0.8^9, about 13%, at the
                // top density and hardly at all at the lowest; the two rectangles help the sparse
                // trials.
                const MatriceRGB letta = MascheraCasuale(gen, H, W, 0.2 + 0.2 * prova, 2);
                const MatriceRGB prima = MascheraCasuale(gen, H, W, 0.5, 0);
                MatriceRGB erosa = prima, dilatata = prima;
                Erodi(letta, erosa);
                Dilata(letta, dilatata);
                // Both versions start from the same prima, so pixels that a pass leaves alone must
                // agree as well.
                MascheraCompatta erosaC = Compatta(prima), dilatataC = Compatta(prima);
                ErodiCompatta(Compatta(letta), erosaC);
                DilataCompatta(Compatta(letta), dilatataC);
                ASSERT_EQ(Espansa(erosaC), erosa) << Caso(H, W, prova);
                ASSERT_EQ(Espansa(dilatataC), dilatata) << Caso(H, W, prova);
            }
}

TEST(MascheraCompatta, PuliziaUgualeAllaVersioneAByte)
{
    std::mt19937 gen(13);
    const int altezze[] = {1, 2, 3, 5, 17, 40};
    for (const int H : altezze)
        for (const int W : Larghezze)
            for (int prova = 0; prova < 4; ++prova) {
                MatriceRGB d = MascheraCasuale(gen, H, W, 0.1 + 0.25 * prova, 4);
                // The work mask has to start as background: its border is read by later passes but
                // not written.
                MatriceRGB l(H, W, ValoreSfondo);
                MascheraCompatta dC = Compatta(d), lC = Compatta(l);
                PulisciMaschera(d, l);
                PulisciMascheraCompatta(dC, lC);
                ASSERT_EQ(Espansa(dC), d) << Caso(H, W, prova);
                // The work mask's border stays background for the next frame.
                for (int r = 0; r < H; ++r)
                    for (int c = 0; c < W; ++c) {
                        if (r == 0 || c == 0 || r == H - 1 || c == W - 1)
                            ASSERT_FALSE(lC.primoPiano(r, c)) << Caso(H, W, prova) << " " << r << "," << c;
                    }
            }
}

TEST(MascheraCompatta, SegmentiUgualiAllaVersioneAByte)
{
    // Includes runs from column 0, runs reaching the last column and runs crossing words.
    std::mt19937 gen(14);
    const int32_t minimi[] = {-1, 0, 1, 5, 70};
    for (const int H : Altezze)
        for (const int W : Larghezze)
            for (int prova = 0; prova < 4; ++prova) {
                const MatriceRGB m = MascheraCasuale(gen, H, W, 0.15 + 0.25 * prova, 6);
                for (const int32_t largMin : minimi) {
                    // ottenuti starts with a leftover run, so the size check fails if the
                    // extraction appends instead of replacing.
                    std::vector<Segmento> attesi, ottenuti{{1, 2, 3, 4}};
                    EstraiSegmenti(m, largMin, attesi);
                    EstraiSegmentiCompatta(Compatta(m), largMin, ottenuti);
                    ASSERT_EQ(ottenuti.size(), attesi.size()) << Caso(H, W, prova);
                    for (size_t i = 0; i < attesi.size(); ++i) {
                        const Segmento& a = attesi[i];
                        const Segmento& o = ottenuti[i];
                        ASSERT_TRUE(a.riga == o.riga && a.inizio == o.inizio && a.lunghezza == o.lunghezza &&
                                    a.fine == o.fine)
                            << Caso(H, W, prova) << " segmento " << i;
                    }
                }
            }
}

TEST(MascheraCompatta, AggiornaRiscriveSoloICambiamenti)
{
    std::mt19937 gen(15);
    for (const int W : Larghezze) {
        const MatriceRGB vecchia = MascheraCasuale(gen, 5, W, 0.4, 1);
        const MatriceRGB nuova = MascheraCasuale(gen, 5, W, 0.4, 1);
        // matrice must begin as the mask given in the second argument, since the update works from
        // the change between the two packed masks.
        MatriceRGB matrice = vecchia;
        AggiornaMatriceMaschera(Compatta(nuova), Compatta(vecchia), matrice);
        ASSERT_EQ(matrice, nuova) << W;
    }
}

TEST(MascheraCompatta, CalcolaMascheraLasciaLaMatriceDellaVersioneAByte)
{
    // Frame after frame the state's byte mask, kept up to date by changes only, equals the
    // plain sequence of difference, threshold and the six passes; so do the runs.
    std::mt19937 gen(16);
    const int H = 37, W = 131;
    MatriceRGB sfondo = FotogrammaCasuale(gen, H, W);
    StatoElaborazione stato;
    DatiGenerali dati;
    dati.Intervallo = "1";
    ImpostaDati(dati, sfondo, stato);
    for (int n = 0; n < 6; ++n) {
        MatriceRGB f = sfondo;
        const MatriceRGB macchie = MascheraCasuale(gen, H, W, 0.01, 5 + n);
        // Adding 128 modulo 256 moves a byte by 128 up or down: 50 becomes 178, 200 becomes 72.
        // The stored difference is then 127 or 128, both below 180, so each spot pixel is
        // foreground before the clean-up.
        for (int r = 0; r < H; ++r)
            for (int c = 0; c < W; ++c)
                if (macchie.at(r, c, 0) == ValorePrimoPiano)
                    f.at(r, c, n % 3) = static_cast<uint8_t>(f.at(r, c, n % 3) + 128);
        // The expected mask is rebuilt with a fresh work matrix each time, while stato is carried
        // from one frame to the next.
        MatriceRGB d, l(H, W, ValoreSfondo);
        SottraiSfondo(f, sfondo, d);
        ApplicaSoglia(d, 180);
        PulisciMaschera(d, l);

        CalcolaMaschera(f, 180, stato);
        ASSERT_EQ(stato.MatriceDifferenza, d) << "fotogramma " << n;
        std::vector<Segmento> attesi;
        EstraiSegmenti(d, 2, attesi);
        MisuraVeicoli(f, ParametriRilevamento{180, 1, 2}, Coefficienti{}, true, stato);
        ASSERT_EQ(stato.Segmenti.size(), attesi.size()) << "fotogramma " << n;
    }
}
