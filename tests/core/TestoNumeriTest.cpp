#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/TestoNumeri.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <random>
#include <string>

TEST(TestoReale, ArrotondaAQuattroDecimaliPariEVirgola)
{
    const struct { double valore; const char* testo; } casi[] = {
        {0.5, "0,5"}, {2, "2"}, {1.23456, "1,2346"}, {-1, "-1"}, {12.5, "12,5"},
        {0.123456, "0,1235"}, {0, "0"}, {-0.00001, "0"}, {-0.25, "-0,25"},
        {0.03125, "0,0312"},     // 312.5 ten-thousandths: half to even, down
        {0.09375, "0,0938"},     // 937.5 ten-thousandths: half to even, up
        {1234567.0, "1234567"},  // no thousands separator
        {1e20, "100000000000000000000"},  // no exponent, however large
    };
    for (const auto& c : casi)
        EXPECT_EQ(TestoReale(c.valore), c.testo) << c.valore;
}

TEST(TestoIntero, DecimaleSenzaZeri)
{
    EXPECT_EQ(TestoIntero(0), "0");
    EXPECT_EQ(TestoIntero(-12), "-12");
    EXPECT_EQ(TestoIntero(2147483647), "2147483647");
}

TEST(LeggiNumeri, RileggeCioCheScrive)
{
    for (double v : {0.5, 2.0, -1.0, 1.2346, 12345.0625, -0.0001})
        EXPECT_EQ(LeggiReale(TestoReale(v)), v) << v;
    EXPECT_EQ(LeggiReale("1,23456"), 1.2346);  // at most four decimals count
    EXPECT_EQ(LeggiReale(" 7 "), 7.0);
    EXPECT_EQ(LeggiIntero("-12"), -12);
    EXPECT_EQ(LeggiIntero("000"), 0);
}

// Whatever the reader makes of a real text, the writer writes back to the same value, at
// every magnitude: else opening and saving a survey would change its tables.
TEST(LeggiNumeri, OgniValoreLettoSiRileggeUguale)
{
    std::mt19937_64 gen(12);
    std::uniform_int_distribution<int> cifre(1, 40), decimali(0, 8), cifra(0, 9);
    for (int i = 0; i < 20000; ++i) {
        std::string testo = gen() % 2 ? "-" : "";
        for (int k = cifre(gen); k > 0; --k)
            testo += char('0' + cifra(gen));
        if (const int d = decimali(gen)) {
            testo += ',';
            for (int k = 0; k < d; ++k)
                testo += char('0' + cifra(gen));
        }
        const double letto = LeggiReale(testo);
        EXPECT_EQ(LeggiReale(TestoReale(letto)), letto) << testo << " -> " << TestoReale(letto);
    }
    // Found by fuzzing the reader: a vehicle value near 1e15 lost its fraction on saving.
    EXPECT_EQ(TestoReale(LeggiReale("999999999999990,1235")), "999999999999990");
    EXPECT_EQ(TestoReale(LeggiReale("99999999999,4")), "99999999999,4");
    EXPECT_EQ(TestoReale(LeggiReale("100000000000,5")), "100000000000");  // whole from 1e11 on, half to even
    EXPECT_EQ(TestoReale(LeggiReale("100000000001,5")), "100000000002");
}

TEST(LeggiNumeri, RifiutaCitandoIlTesto)
{
    const struct { const char* testo; const char* messaggio; } interi[] = {
        {"12a", "\"12a\" non è un numero intero valido"},
        {"", "\"\" non è un numero intero valido"},
        {"1,5", "\"1,5\" non è un numero intero valido"},
        {"99999999999", "\"99999999999\" non è un numero intero valido"},
        {"+-3", "\"+-3\" non è un numero intero valido"},
    };
    for (const auto& c : interi) {
        try {
            LeggiIntero(c.testo);
            ADD_FAILURE() << c.testo;
        } catch (const Errore& e) {
            EXPECT_STREQ(e.what(), c.messaggio);
        }
    }
    const struct { const char* testo; const char* messaggio; } reali[] = {
        {"1.5", "\"1.5\" non è un numero reale valido"},
        {"", "\"\" non è un numero reale valido"},
        {",", "\",\" non è un numero reale valido"},
        {"1,2,3", "\"1,2,3\" non è un numero reale valido"},
        {"1e5", "\"1e5\" non è un numero reale valido"},
        {"-", "\"-\" non è un numero reale valido"},
    };
    for (const auto& c : reali) {
        try {
            LeggiReale(c.testo);
            ADD_FAILURE() << c.testo;
        } catch (const Errore& e) {
            EXPECT_STREQ(e.what(), c.messaggio);
        }
    }
}

TEST(LeggiNumeri, IgnoranoLaLocaleDelProcesso)
{
    // A desktop toolkit may set a decimal-comma locale; the texts must not change.
    const char* prima = std::setlocale(LC_ALL, nullptr);
    const std::string salvata = prima ? prima : "C";
    for (const char* nome : {"it_IT.UTF-8", "de_DE.UTF-8", "C"}) {
        std::setlocale(LC_ALL, nome);
        EXPECT_EQ(TestoReale(1.5), "1,5");
        EXPECT_EQ(LeggiReale("2,25"), 2.25);
    }
    std::setlocale(LC_ALL, salvata.c_str());
}

// The reader takes short numbers as a whole number over a power of ten: the same double as the
// correctly rounded parse of the text, at every length around the 15 digits where it hands over.
TEST(LeggiNumeri, StessoValoreDellaLetturaCorretta)
{
    const auto corretta = [](std::string testo) {
        for (char& c : testo)
            if (c == ',')
                c = '.';
        double v = 0;
        std::from_chars(testo.data(), testo.data() + testo.size(), v, std::chars_format::fixed);
        return std::fabs(v) < 1e11 ? std::nearbyint(v * 10000.0) / 10000.0 : std::nearbyint(v);
    };
    std::mt19937_64 gen(3);
    std::uniform_int_distribution<int> cifre(1, 18), cifra(0, 9);
    for (int i = 0; i < 50000; ++i) {
        const int n = cifre(gen);
        const int virgola = static_cast<int>(gen() % static_cast<unsigned>(n + 1));  // n: none
        std::string testo = gen() % 3 == 0 ? "-" : "";
        for (int k = 0; k < n; ++k) {
            if (k == virgola && k > 0)
                testo += ',';
            testo += char('0' + cifra(gen));
        }
        const double letto = LeggiReale(testo);
        EXPECT_EQ(std::signbit(letto), std::signbit(corretta(testo))) << testo;
        ASSERT_EQ(letto, corretta(testo)) << testo;
    }
    for (const char* t : {"-0", "0,", ",5", "-,0001", "000000000000001,5", "0,99995", "123456789012345"})
        EXPECT_EQ(LeggiReale(t), corretta(t)) << t;
}

// ASCII runs are copied whole, the rest converted byte by byte: the same text either way.
TEST(Codifica, TestiLunghiMistiComeCarattereperCarattere)
{
    std::mt19937 gen(8);
    std::string byte;
    for (int i = 0; i < 5000; ++i)
        byte += static_cast<char>(gen() % 7 == 0 ? 0x80 + gen() % 128 : 0x20 + gen() % 95);
    std::string atteso;
    for (char b : byte)
        atteso += Utf8DaWindows1252(std::string_view(&b, 1));
    const std::string utf8 = Utf8DaWindows1252(byte);
    EXPECT_EQ(utf8, atteso);
    EXPECT_EQ(Windows1252DaUtf8(utf8), byte);
    std::string aggiunto = "x";
    AggiungiWindows1252DaUtf8(aggiunto, utf8);
    EXPECT_EQ(aggiunto, "x" + byte);
}

TEST(Codifica, Windows1252AndataERitorno)
{
    const std::string utf8 = "città € “x” ñ";
    const std::string byte = Windows1252DaUtf8(utf8);
    EXPECT_EQ(byte, "citt\xE0 \x80 \x93x\x94 \xF1");
    EXPECT_EQ(Utf8DaWindows1252(byte), utf8);
    EXPECT_EQ(Windows1252DaUtf8("日本"), "??");           // not in the code page
    EXPECT_EQ(Windows1252DaUtf8("a\xC3"), "a?");          // truncated sequence
    EXPECT_EQ(TestoDaPercorso(PercorsoDaTesto("città (1).jpg")), "città (1).jpg");
}
