/*
 * Checks the crop of the survey's frames, from the clicked corners to the files on disk. The first
 * tests take the steps singly: the box around four corners, its fit in the frame, the pixel copy,
 * the brightening and the corners to draw. The fixture then runs the whole command on a small
 * survey of JPEG frames, where the inputs are checked against frame 2 before anything is written,
 * and the new frame name is stored only once the loop has finished. Fast routines are compared
 * with slow, literal versions of the same rule, and refusals by their exact message.
 */
#include "preparation/Ritaglio.h"

#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "imaging/FileImmagine.h"
#include "survey/SezioniRilievo.h"

#include "MessaggioDi.h"
#include "PreparazioneProva.h"
#include "rilievo/Preparazione.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The corners are not a true rectangle. The box runs from the smallest to the largest coordinate:
// X from 110 to 510 and Y from 35 to 310, so 400 x 275 pixels with its origin at (110, 35).
const PuntiArea kEsempio = {{"120", "500", "510", "110"}, {"40", "35", "300", "310"}};

// The crop as the rule reads, pixel by pixel.
MatriceRGB RitaglioLento(const MatriceRGB& f, const RettangoloRitaglio& r)
{
    // The matrix takes rows before columns, while the rectangle lists its width before its height.
    MatriceRGB m(r.Altezza, r.Larghezza);
    for (int riga = 0; riga < r.Altezza; ++riga)
        for (int c = 0; c < r.Larghezza; ++c)
            for (int k = 0; k < 3; ++k)
                m.at(riga, c, k) = f.at(r.Ymin + riga, r.Xmin + c, k);
    return m;
}

uint8_t SchiaritoLento(uint8_t v, int luce)
{
    // Moves the value towards 255 by the share luce/255 of the distance left, so it cannot pass
    // 255. The arithmetic is done in int and the division drops the fraction: 100 with luce 100
    // gives 100 + 15500 / 255 = 160.
    return static_cast<uint8_t>(v + ((255 - v) * luce) / 255);
}

// Lines from the first equal to intestazione: offsets 1.. of the section.
std::vector<std::string> Sezione(const TestoRilievo& t, std::string_view intestazione, int righe)
{
    const auto h = std::find(t.begin(), t.end(), intestazione);
    // A missing heading gives an empty list, which fails the comparison of a whole section. When
    // the heading is found, at least righe lines must follow from it, because the end of the text
    // is not checked.
    return h == t.end() ? std::vector<std::string>{} : std::vector<std::string>(h, h + righe);
}

}  // namespace

TEST(RettangoloRitaglio, ScatolaDeiPrimiQuattroVertici)
{
    EXPECT_EQ(CalcolaRettangoloRitaglio(kEsempio), (RettangoloRitaglio{110, 35, 400, 275}));
    // Lines after the fourth are ignored; blanks around a number are not a fault.
    PuntiArea lunga = kEsempio;
    lunga.Xp.push_back("9999");
    // Not a number on purpose: reading the fifth line at all would raise an error.
    lunga.Yp.push_back("x");
    lunga.Xp[0] = " 120 ";
    EXPECT_EQ(CalcolaRettangoloRitaglio(lunga), (RettangoloRitaglio{110, 35, 400, 275}));
    // Any order of clicks gives the same box.
    EXPECT_EQ(CalcolaRettangoloRitaglio({{"510", "110", "120", "500"}, {"300", "310", "40", "35"}}),
              (RettangoloRitaglio{110, 35, 400, 275}));
}

TEST(RettangoloRitaglio, RifiutiColMotivo)
{
    // When the two lists differ in length the shorter one counts, so three X and four Y are
    // reported as 3. A box without height is refused even when it has a width, as in the last
    // case.
    const struct { PuntiArea vertici; const char* messaggio; } casi[] = {
        {{{"1", "2", "3"}, {"1", "2", "3", "4"}}, "Servono quattro vertici per il ritaglio: ne sono stati indicati 3"},
        {{{}, {}}, "Servono quattro vertici per il ritaglio: ne sono stati indicati 0"},
        {{{"1", "12a", "3", "4"}, {"1", "2", "3", "4"}}, "\"12a\" non è un numero intero valido"},
        // The zero placeholders of a new survey, or four clicks on one line.
        {{{"0", "0", "0", "0"}, {"0", "0", "0", "0"}},
         "Il rettangolo di ritaglio da (0, 0) a (0, 0) è vuoto: premi \"PulisciTutto\" e indica quattro vertici sul "
         "fotogramma"},
        {{{"5", "9", "9", "5"}, {"7", "7", "7", "7"}},
         "Il rettangolo di ritaglio da (5, 7) a (9, 7) è vuoto: premi \"PulisciTutto\" e indica quattro vertici sul "
         "fotogramma"},
    };
    for (const auto& c : casi)
        EXPECT_EQ(MessaggioDi([&] { CalcolaRettangoloRitaglio(c.vertici); }), c.messaggio);
}

TEST(RettangoloRitaglio, DentroIlFotogrammaOppureRifiutato)
{
    const struct { RettangoloRitaglio r; bool dentro; } casi[] = {
        {{0, 0, 40, 30}, true},    // the whole frame
        {{10, 5, 30, 25}, true},   // touching the right and bottom edges
        {{-1, 0, 10, 10}, false},
        {{0, -1, 10, 10}, false},
        {{11, 0, 30, 10}, false},  // one column beyond
        {{0, 6, 10, 25}, false},   // one row beyond
    };
    for (const auto& c : casi) {
        // MessaggioDi returns "(nessun errore)" when the call raises nothing, so the comparison
        // tells acceptance from refusal.
        const std::string m = MessaggioDi([&] { VerificaRettangoloNelFotogramma(c.r, 40, 30, "\"cam (2).jpg\""); });
        EXPECT_EQ(m == "(nessun errore)", c.dentro) << m;
    }
    // The message gives the far corner and not the size: 110 + 400 = 510 and 35 + 275 = 310, both
    // beyond 500 x 300.
    EXPECT_EQ(MessaggioDi([] { VerificaRettangoloNelFotogramma({110, 35, 400, 275}, 500, 300, "\"cam (2).jpg\""); }),
              "Il rettangolo di ritaglio da (110, 35) a (510, 310) esce dal fotogramma \"cam (2).jpg\" di 500 x 300 "
              "pixel");
}

TEST(RitagliaImmagine, ComeLaCopiaPixelPerPixel)
{
    // A fixed seed gives the same pixels at each run, so a failure can be repeated.
    std::mt19937 gen(7);
    const MatriceRGB f = MatriceCasuale(23, 31, gen);
    // The whole frame, a single pixel inside, the last pixel of the last row, a box in the middle
    // and a band of full width that ends on the bottom edge.
    const RettangoloRitaglio casi[] = {{0, 0, 31, 23}, {5, 3, 1, 1}, {30, 22, 1, 1}, {2, 9, 17, 14}, {0, 11, 31, 4}};
    MatriceRGB uscita;  // reused with changing sizes, as the loop would
    for (const auto& r : casi) {
        RitagliaImmagine(f, r, uscita);
        EXPECT_EQ(uscita, RitaglioLento(f, r)) << r.Xmin << "," << r.Ymin << " " << r.Larghezza << "x" << r.Altezza;
    }
}

TEST(Schiarisci, FormulaCoiValoriNoti)
{
    // L = 100: 0 -> 100, 100 -> 160, 200 -> 221, 255 -> 255.
    MatriceRGB m(1, 2);
    const uint8_t valori[] = {0, 100, 200, 255, 100, 0};
    // The six bytes fill two pixels of three channels. The formula treats each byte alike,
    // whatever its channel.
    std::copy(std::begin(valori), std::end(valori), m.data());
    SchiarisciImmagine(m, 100);
    EXPECT_EQ(std::vector<uint8_t>(m.data(), m.data() + 6), (std::vector<uint8_t>{100, 160, 221, 255, 160, 100}));
}

TEST(Schiarisci, ComeLaFormulaSuMatriciCasuali)
{
    std::mt19937 gen(13);
    for (int luce : {0, 1, 37, 100, 128, 254, 255}) {
        const MatriceRGB origine = MatriceCasuale(9, 14, gen);
        MatriceRGB m = origine;
        SchiarisciImmagine(m, luce);
        for (size_t i = 0; i < m.size(); ++i)
            ASSERT_EQ(m.data()[i], SchiaritoLento(origine.data()[i], luce)) << "L = " << luce << ", byte " << i;
        // The two ends of the range are also checked without the formula: 0 must change nothing
        // and 255 must give plain white.
        if (luce == 0) {
            EXPECT_EQ(m, origine);
        }
        if (luce == 255) {
            EXPECT_EQ(m, MatriceRGB(9, 14, 255));
        }
    }
}

TEST(Schiarisci, LuminositaFraZeroE255)
{
    EXPECT_EQ(LeggiLuminosita("0"), 0);
    EXPECT_EQ(LeggiLuminosita(" 255"), 255);
    // A whole number outside the range gets the message about brightness; a text that is not a
    // whole number gets the general one, as "1,5" does below.
    EXPECT_EQ(MessaggioDi([] { LeggiLuminosita("256"); }),
              "La luminosità \"256\" non è valida: serve un intero da 0 a 255");
    EXPECT_EQ(MessaggioDi([] { LeggiLuminosita("-1"); }),
              "La luminosità \"-1\" non è valida: serve un intero da 0 a 255");
    EXPECT_EQ(MessaggioDi([] { LeggiLuminosita("1,5"); }), "\"1,5\" non è un numero intero valido");
}

TEST(VerticiDaDisegnare, NienteSeVuotiOPosti)
{
    EXPECT_TRUE(VerticiDaDisegnare({}).empty());
    // Four corners at zero are the placeholders of a new survey, so they count as not yet clicked.
    EXPECT_TRUE(VerticiDaDisegnare({{"0", "0", "0", "0"}, {"0", "0", "0", "0"}}).empty());
    EXPECT_EQ(VerticiDaDisegnare({{"100", "300", "300", "100"}, {"50", "50", "200", "200"}}),
              (std::vector<VerticeRitaglio>{{100, 50}, {300, 50}, {300, 200}, {100, 200}}));
    // Every clicked line is drawn, not only four.
    EXPECT_EQ(VerticiDaDisegnare({{"5", "-5", "7"}, {"1", "2", "3"}}).size(), 3u);
    EXPECT_EQ(MessaggioDi([] { VerticiDaDisegnare({{"5", "x"}, {"1", "2"}}); }), "\"x\" non è un numero intero valido");
}

// ---- On a survey

class TagliaTutti : public RilievoDaPreparare {
protected:
    void SetUp() override
    {
        // Wide and high enough for the example box, whose far corner is (510, 310).
        Prepara(520, 320);
        rilievo.AreaRitaglio = kEsempio;
    }

    // Expects a refusal with that message, nothing written and the survey unchanged.
    void AttendiRifiuto(const std::string& luce, const std::string& messaggio)
    {
        // The copy is taken before the call, so that a refusal which had already touched the
        // survey's text would show.
        const Rilievo prima = rilievo;
        EXPECT_EQ(MessaggioDi([&] { TagliaTuttiFotogrammi(rilievo, luce); }), messaggio);
        EXPECT_EQ(Contati("camTagliato"), 0);
        EXPECT_EQ(rilievo.Testo, prima.Testo);
        EXPECT_EQ(rilievo.Generali.NomeFotogrammi, "cam");
    }
};

TEST_F(TagliaTutti, OgniFotogrammaAlRettangoloNomeEAreaMemorizzati)
{
    std::vector<std::pair<int, int>> avanzamento;
    // The callback gets the frames done and the total after each frame, so the first call says 1
    // and the last says 3 of 3.
    TagliaTuttiFotogrammi(rilievo, "0", [&](int fatti, int totale) { avanzamento.emplace_back(fatti, totale); });

    EXPECT_EQ(avanzamento, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(Contati("camTagliato"), N);
    for (int n = 1; n <= N; ++n) {
        const MatriceRGB tagliato = CaricaImmagine(File("camTagliato", n));
        ASSERT_EQ(tagliato.larghezza(), 400);
        ASSERT_EQ(tagliato.altezza(), 275);
        // The exact pixels of the rectangle, re-encoded once.
        const MatriceRGB atteso = RitaglioLento(CaricaImmagine(File("cam", n)), {110, 35, 400, 275});
        // JPEG loses detail, so the expected crop goes through the same encoding before the
        // comparison; the bare pixels could differ from the file's.
        EXPECT_EQ(tagliato, DopoJpeg(atteso, cartella.percorso())) << n;
    }
    // The source frames stay.
    EXPECT_EQ(Contati("cam"), N);

    EXPECT_EQ(rilievo.Generali.NomeFotogrammi, "camTagliato");
    // The frame name is the twelfth line after the heading. It must change in the text as well as
    // in the fields, or the stored survey would still point to the uncropped frames.
    EXPECT_EQ(Sezione(rilievo.Testo, IntestazioneDatiGenerali, 13).back(), "camTagliato");
    EXPECT_EQ(Sezione(rilievo.Testo, IntestazioneAreaRitaglio, 11),
              (std::vector<std::string>{"*****AREA RITAGLIO*****", "X [pixel]", "120", "500", "510", "110",
                                        "Y [pixel]", "40", "35", "300", "310"}));

    // A second crop crops the cropped frames and appends the suffix again.
    rilievo.AreaRitaglio = {{"0", "10", "10", "0"}, {"0", "0", "5", "5"}};
    // The corners now refer to the 400 x 275 frames, since the survey's name already points to
    // them.
    TagliaTuttiFotogrammi(rilievo, "0");
    EXPECT_EQ(rilievo.Generali.NomeFotogrammi, "camTagliatoTagliato");
    EXPECT_EQ(CaricaImmagine(File("camTagliatoTagliato", 3)).larghezza(), 10);
}

TEST_F(TagliaTutti, LuminositaApplicataDopoIlTaglio)
{
    TagliaTuttiFotogrammi(rilievo, "255");
    // Full brightness turns the crop white, and a flat white image comes back from JPEG unchanged,
    // so no encoding of the expected image is needed.
    for (int n = 1; n <= N; ++n)
        EXPECT_EQ(CaricaImmagine(File("camTagliato", n)), MatriceRGB(275, 400, 255));

    // The first crop renamed the frames in the survey. Without this line the second would start
    // from the white ones and write under a doubled suffix.
    rilievo.Generali.NomeFotogrammi = "cam";
    TagliaTuttiFotogrammi(rilievo, "100");
    // The order matters for the expected image too: crop, brighten, then a single encoding.
    MatriceRGB atteso = RitaglioLento(CaricaImmagine(File("cam", 2)), {110, 35, 400, 275});
    SchiarisciImmagine(atteso, 100);
    EXPECT_EQ(CaricaImmagine(File("camTagliato", 2)), DopoJpeg(atteso, cartella.percorso()));
}

TEST_F(TagliaTutti, RifiutiPrimaDiScrivere)
{
    // The cases share one survey, so each fault is put right before the next is tried; otherwise
    // an earlier refusal would hide the later one.
    AttendiRifiuto("256", "La luminosità \"256\" non è valida: serve un intero da 0 a 255");
    AttendiRifiuto("x", "\"x\" non è un numero intero valido");

    rilievo.AreaRitaglio = {{"120", "500", "510"}, {"40", "35", "300"}};
    AttendiRifiuto("0", "Servono quattro vertici per il ritaglio: ne sono stati indicati 3");

    // The largest X is 521 in a frame 520 wide, one pixel too many.
    rilievo.AreaRitaglio = {{"120", "500", "521", "110"}, {"40", "35", "300", "310"}};
    AttendiRifiuto("0", "Il rettangolo di ritaglio da (110, 35) a (521, 310) esce dal fotogramma \"cam (2).jpg\" di "
                        "520 x 320 pixel");

    rilievo.AreaRitaglio = kEsempio;
    rilievo.Generali.NumeroFotogrammi = "0";
    AttendiRifiuto("0", "Il rilievo non ha fotogrammi (numero di fotogrammi: \"0\")");
    rilievo.Generali.NumeroFotogrammi = "3";

    // Frame 1 is still there, yet nothing may be written: frame 2 is loaded for the size check
    // before the loop starts.
    fs::remove(File("cam", 2));
    AttendiRifiuto("0", MessaggioDi([&] { CaricaImmagine(File("cam", 2)); }));
}

TEST_F(TagliaTutti, UnFotogrammaGuastoFermaIlCicloELoNomina)
{
    // Frame 3 of another size: frames 1 and 2 are written, the survey is unchanged.
    SalvaJpeg(File("cam", 3), FotogrammaLiscio(3, 320, 530));
    // Taken after the odd frame is saved, because only the survey in memory is compared.
    const Rilievo prima = rilievo;
    EXPECT_EQ(MessaggioDi([&] { TagliaTuttiFotogrammi(rilievo, "0"); }),
              "Il fotogramma \"cam (3).jpg\" misura 530 x 320 pixel, diverso dal fotogramma \"cam (2).jpg\" (520 x "
              "320 pixel)");
    // Files written before the fault stay on disk, but the survey keeps pointing to the source
    // frames, so the crop can be run again.
    EXPECT_EQ(Contati("camTagliato"), 2);
    EXPECT_EQ(rilievo.Testo, prima.Testo);
    EXPECT_EQ(rilievo.Generali.NomeFotogrammi, "cam");

    // A missing frame: named by the reader's message.
    fs::remove(File("cam", 3));
    // The expected text comes from the loader itself, so the test holds if its wording changes, as
    // long as it names the file.
    const std::string mancante = MessaggioDi([&] { CaricaImmagine(File("cam", 3)); });
    EXPECT_NE(mancante.find("\"cam (3).jpg\""), std::string::npos) << mancante;
    EXPECT_EQ(MessaggioDi([&] { TagliaTuttiFotogrammi(rilievo, "0"); }), mancante);
    EXPECT_EQ(rilievo.Testo, prima.Testo);
}

TEST_F(TagliaTutti, AnteprimaDalFileOgniVolta)
{
    const MatriceRGB secondo = CaricaImmagine(File("cam", 2));
    // With brightness 0 the preview is frame 2 exactly as loaded, neither cropped nor encoded
    // again.
    EXPECT_EQ(AnteprimaLuminosita(rilievo, "0"), secondo);
    MatriceRGB atteso = secondo;
    SchiarisciImmagine(atteso, 50);
    EXPECT_EQ(AnteprimaLuminosita(rilievo, "50"), atteso);
    // Going back to 0 after 50 must give the original pixels: a preview built on the one before
    // would stay brighter.
    EXPECT_EQ(AnteprimaLuminosita(rilievo, "0"), secondo);
    EXPECT_EQ(MessaggioDi([&] { AnteprimaLuminosita(rilievo, "300"); }),
              "La luminosità \"300\" non è valida: serve un intero da 0 a 255");
}
