/*
 * Checks how a survey's background picture is built from its frames: by mean, by median, with the
 * spread around it, and from a sample of the range. The accumulators take frames one at a time and
 * are compared with slow versions that apply each rule literally. The CreaSfondo fixture then runs
 * the whole path on a real folder: choice of the frames, progress calls, files written, and the
 * flag and settings in the survey text. Refused input must leave both the folder and the survey
 * unchanged.
 */
#include "preparation/Sfondo.h"

#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "imaging/FileImmagine.h"
#include "survey/FileRilievo.h"
#include "survey/Memorizza.h"
#include "survey/SezioniRilievo.h"
#include "survey/NomiFotogrammi.h"
#include "survey/TestoNuovoRilievo.h"
#include "tracking/PrimoPiano.h"

#include "rilievo/NuovoRilievo.h"
#include "rilievo/Preparazione.h"
#include "survey/CartellaTemporanea.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Height comes first, then width. The generator is passed by reference so successive frames
// differ, while the fixed seeds in the tests repeat the same run. The distribution works on int
// because the standard does not allow it on byte types.
MatriceRGB Casuale(int altezza, int larghezza, std::mt19937& gen)
{
    std::uniform_int_distribution<int> byte(0, 255);
    MatriceRGB m(altezza, larghezza);
    for (size_t i = 0; i < m.size(); ++i)
        m.data()[i] = static_cast<uint8_t>(byte(gen));
    return m;
}

// The mean as the rule reads: a real division per byte, rounded halves to even.
MatriceRGB MediaLenta(const std::vector<MatriceRGB>& fotogrammi)
{
    // The copy of the first frame only provides the size, since each byte is overwritten. The list
    // must not be empty and the frames must share one size.
    MatriceRGB media = fotogrammi.front();
    for (size_t i = 0; i < media.size(); ++i) {
        double somma = 0;
        for (const MatriceRGB& f : fotogrammi)
            somma += f.data()[i];
        media.data()[i] = static_cast<uint8_t>(ArrotondaPari(somma / static_cast<double>(fotogrammi.size())));
    }
    return media;
}

TEST(MediaFotogrammi, ComeLaMediaArrotondataPariSuFotogrammiCasuali)
{
    std::mt19937 gen(11);
    // One frame must come back unchanged. Counts 2, 4 and 6 can produce exact halves, which 3 and
    // 9 cannot.
    for (int k : {1, 2, 3, 4, 6, 9}) {
        std::vector<MatriceRGB> fotogrammi;
        MediaFotogrammi media(7, 13);
        for (int i = 0; i < k; ++i) {
            fotogrammi.push_back(Casuale(7, 13, gen));
            media.Aggiungi(fotogrammi.back());
        }
        MatriceRGB risultato;
        media.Media(risultato);
        EXPECT_EQ(risultato, MediaLenta(fotogrammi)) << k << " fotogrammi";
    }
}

TEST(MediaFotogrammi, MetaAlPari)
{
    // Halves on both sides of an even number tell this rounding from plain half-up: 10.5 goes down
    // to 10 and 11.5 up to 12. Four times 255 sums to 1020, so the total must not be kept in a
    // byte.
    const struct { std::vector<uint8_t> valori; uint8_t media; } casi[] = {
        {{10, 11}, 10},     // 10.5 -> 10
        {{11, 12}, 12},     // 11.5 -> 12
        {{0, 0, 255}, 85},  // exact
        {{0, 1, 1}, 1},     // 0.67 -> 1
        {{0, 0, 1}, 0},     // 0.33 -> 0
        {{254, 255}, 254},  // 254.5 -> 254
        {{255, 255, 255, 255}, 255},
    };
    for (const auto& c : casi) {
        MediaFotogrammi media(1, 1);
        for (uint8_t v : c.valori)
            media.Aggiungi(MatriceRGB(1, 1, v));
        MatriceRGB risultato;
        media.Media(risultato);
        EXPECT_EQ(risultato, MatriceRGB(1, 1, c.media)) << int(c.valori[0]) << ", " << int(c.valori[1]);
    }
}

// The lower middle value of each byte, by sorting.
MatriceRGB MedianaLenta(const std::vector<MatriceRGB>& fotogrammi)
{
    MatriceRGB mediana = fotogrammi.front();
    std::vector<uint8_t> valori(fotogrammi.size());
    for (size_t i = 0; i < mediana.size(); ++i) {
        for (size_t k = 0; k < fotogrammi.size(); ++k)
            valori[k] = fotogrammi[k].data()[i];
        std::sort(valori.begin(), valori.end());
        // The index (n - 1) / 2 is 2 for five values, the true middle, and 1 for four values, the
        // lower of the two middle ones.
        mediana.data()[i] = valori[(valori.size() - 1) / 2];
    }
    return mediana;
}

// Runs the accumulator through its whole protocol: size and number of frames at construction, then
// Passate passes that each receive every frame once, then the result.
MatriceRGB Mediana(const std::vector<MatriceRGB>& fotogrammi)
{
    MedianaFotogrammi m(fotogrammi.front().altezza(), fotogrammi.front().larghezza(),
                        static_cast<uint32_t>(fotogrammi.size()));
    // Each pass starts one frame later: with three frames, pass 0 feeds 0, 1, 2 and pass 1 feeds
    // 1, 2, 0.
    for (int p = 0; p < MedianaFotogrammi::Passate; ++p) {
        // Any order within a pass.
        for (size_t k = 0; k < fotogrammi.size(); ++k)
            m.Aggiungi(fotogrammi[(k + size_t(p)) % fotogrammi.size()]);
        // Closes the pass once all its frames are in; the last one is closed too, before the
        // result is read.
        m.FinePassata();
    }
    MatriceRGB risultato;
    m.Mediana(risultato);
    return risultato;
}

TEST(MedianaFotogrammi, ComeLOrdinamentoSuFotogrammiCasualiEValoriRipetuti)
{
    std::mt19937 gen(12);
    for (int k : {1, 2, 3, 4, 7, 10}) {
        std::vector<MatriceRGB> fotogrammi;
        for (int i = 0; i < k; ++i)
            fotogrammi.push_back(Casuale(5, 9, gen));
        EXPECT_EQ(Mediana(fotogrammi), MedianaLenta(fotogrammi)) << k << " fotogrammi";
    }
    // Few distinct values, the extremes among them: ties at every bit.
    std::uniform_int_distribution<int> scelta(0, 3);
    // 127 and 128 differ in all eight bits though they are neighbours, and so do 0 and 255. With
    // four values, five or eight frames must repeat at least one at each byte.
    const uint8_t valori[] = {0, 127, 128, 255};
    for (int k : {2, 5, 8}) {
        std::vector<MatriceRGB> fotogrammi;
        for (int i = 0; i < k; ++i) {
            MatriceRGB f(3, 4);
            for (size_t b = 0; b < f.size(); ++b)
                f.data()[b] = valori[scelta(gen)];
            fotogrammi.push_back(f);
        }
        EXPECT_EQ(Mediana(fotogrammi), MedianaLenta(fotogrammi)) << k << " fotogrammi";
    }
}

TEST(MedianaFotogrammi, IgnoraIlTrafficoCheLaMediaTrattiene)
{
    // A vehicle crossing one pixel in two frames of five: the median keeps the road.
    std::vector<MatriceRGB> fotogrammi(5, MatriceRGB(1, 1, 100));
    // Sorted, the values are 100, 100, 100, 250, 250 and the middle one is 100. The mean is (300 +
    // 500) / 5 = 160, so the vehicle shows in it.
    fotogrammi[1] = fotogrammi[3] = MatriceRGB(1, 1, 250);
    EXPECT_EQ(Mediana(fotogrammi), MatriceRGB(1, 1, 100));
    EXPECT_EQ(MediaLenta(fotogrammi), MatriceRGB(1, 1, 160));
    // Even count: the lower of the two middle values.
    EXPECT_EQ(Mediana({MatriceRGB(1, 1, 10), MatriceRGB(1, 1, 11)}), MatriceRGB(1, 1, 10));
}

// A new survey in a folder of N generated frames, in both sequences.
class CreaSfondo : public ::testing::Test {
protected:
    static constexpr int N = 5;

    void SetUp() override
    {
        rilievo_.Generali.Luogo = "Ponte";
        rilievo_.Generali.Intervallo = "0,04";
        rilievo_.Generali.NomeFotogrammi = "cam";
        rilievo_.Generali.NumeroFotogrammi = TestoIntero(N);
        NuovoRilievo(rilievo_, cartella_.percorso() / "Rilievo.vrn");
        // The settings of a survey stored without the new-survey labels: the mean, "criteri".
        rilievo_.Impostazioni = ImpostazioniElaborazione{};
        std::mt19937 gen(3);
        for (int n = 1; n <= N; ++n) {
            // PNG loses nothing, so the generated picture is kept as the expected content. The
            // JPEG of the same number gets other random bytes, which exposes a read from the wrong
            // sequence.
            png_.push_back(Casuale(6, 8, gen));
            SalvaPng(cartella_.percorso() / ("cam (" + TestoIntero(n) + ").png"), png_.back());
            SalvaJpeg(cartella_.percorso() / ("cam (" + TestoIntero(n) + ").jpg"), Casuale(6, 8, gen));
        }
    }

    // Frames da to a, numbered from 1 and both included: Png(2, 4) copies the elements at index 1,
    // 2 and 3.
    std::vector<MatriceRGB> Png(int da, int a) const { return {png_.begin() + da - 1, png_.begin() + a}; }

    // Expects a refusal containing motivo, with nothing written and the survey unchanged.
    void AttendiRifiuto(const std::string& da, const std::string& a, const std::string& motivo)
    {
        const Rilievo prima = rilievo_;
        // ADD_FAILURE does not leave the function, so the checks on the text and the folder run
        // even when the range is wrongly accepted. They expect the flag at "no", so no background
        // may have been created earlier in the same test.
        try {
            CreaFotogrammaSfondo(rilievo_, da, a);
            ADD_FAILURE() << da << ".." << a << " accepted";
        } catch (const Errore& e) {
            EXPECT_NE(std::string(e.what()).find(motivo), std::string::npos) << e.what();
        }
        EXPECT_EQ(rilievo_.Testo, prima.Testo);
        EXPECT_EQ(rilievo_.Generali.FotogrammaSfondo, "no");
        EXPECT_FALSE(fs::exists(cartella_.percorso() / "FotogrammaSfondoR.png"));
        EXPECT_FALSE(fs::exists(cartella_.percorso() / "FotogrammaSfondoO.png"));
    }

    CartellaTemporanea cartella_;
    Rilievo rilievo_;
    // The frame numbered n is at index n - 1.
    std::vector<MatriceRGB> png_;
};

TEST_F(CreaSfondo, RaddrizzatiMediaDeiPngScrittaEMarcata)
{
    rilievo_.Generali.Raddrizzati = true;
    // A hand-edited survey may repeat the section: every header gets the flag.
    rilievo_.Testo.push_back(std::string(IntestazioneFotogrammaSfondo));
    rilievo_.Testo.push_back("no");
    TestoRilievo atteso = rilievo_.Testo;
    // The bound skips a header on the last line, which has no value line after it to change.
    for (size_t i = 0; i + 1 < atteso.size(); ++i)
        if (atteso[i] == IntestazioneFotogrammaSfondo)
            atteso[i + 1] = "si";
    // Without a difference here, the final comparison would pass even if the call never touched
    // the text.
    ASSERT_NE(atteso, rilievo_.Testo);
    // The method goes with the other added settings, right after PARAMETRI.
    MemorizzaParametriAggiuntivi(atteso, rilievo_.Impostazioni);

    std::vector<std::pair<int, int>> avanzamento;
    const MatriceRGB sfondo = CreaFotogrammaSfondo(
        rilievo_, "2", "4", [&](int fatti, int totale) { avanzamento.emplace_back(fatti, totale); });

    EXPECT_EQ(sfondo, MediaLenta(Png(2, 4)));
    // The picture returned and the one on disk must be the same. The R name goes with the
    // rectified sequence, and the O name must not appear.
    EXPECT_EQ(CaricaImmagine(cartella_.percorso() / "FotogrammaSfondoR.png"), sfondo);
    EXPECT_FALSE(fs::exists(cartella_.percorso() / "FotogrammaSfondoO.png"));
    // Progress counts frames done, not frame numbers: the range 2 to 4 reports 1, 2, 3 out of 3.
    EXPECT_EQ(avanzamento, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(rilievo_.Generali.FotogrammaSfondo, "si");
    EXPECT_EQ(rilievo_.Testo, atteso);
}

TEST_F(CreaSfondo, MedianaLettaOttoVolteEMemorizzata)
{
    rilievo_.Generali.Raddrizzati = true;
    rilievo_.Impostazioni.Sfondo = MetodoSfondo::Mediana;
    std::vector<std::pair<int, int>> avanzamento;
    const MatriceRGB sfondo = CreaFotogrammaSfondo(
        rilievo_, "1", "4", [&](int fatti, int totale) { avanzamento.emplace_back(fatti, totale); });

    EXPECT_EQ(sfondo, MedianaLenta(Png(1, 4)));
    // Makes sure the two methods give different pictures on these frames, so a median setting that
    // was ignored could not pass.
    EXPECT_NE(sfondo, MediaLenta(Png(1, 4)));
    EXPECT_EQ(CaricaImmagine(cartella_.percorso() / "FotogrammaSfondoR.png"), sfondo);
    // Four frames read in each of eight passes make 32 steps, reported as one progress that does
    // not restart at each pass.
    ASSERT_EQ(avanzamento.size(), 32u);
    EXPECT_EQ(avanzamento.front(), (std::pair{1, 32}));
    EXPECT_EQ(avanzamento.back(), (std::pair{32, 32}));
    // The label is searched from the section header onwards, so an equal line earlier in the text
    // is not taken for it. The value stands on the line after the label.
    const auto sezione = std::find(rilievo_.Testo.begin(), rilievo_.Testo.end(), "*****PARAMETRI AGGIUNTIVI*****");
    ASSERT_NE(sezione, rilievo_.Testo.end());
    const auto etichetta = std::find(sezione, rilievo_.Testo.end(), "Sfondo");
    ASSERT_NE(etichetta, rilievo_.Testo.end());
    EXPECT_EQ(*(etichetta + 1), "mediana");
}

TEST_F(CreaSfondo, IlRilievoSalvatoPortaSi)
{
    // The background is created in memory and on disk first, then the text is saved and read
    // again: the flag must survive the trip through the file.
    CreaFotogrammaSfondo(rilievo_, "1", "2");
    SalvaFileRilievo(rilievo_.Testo, cartella_.percorso() / "Rilievo.vrn");
    const TestoRilievo letto = LeggiFileRilievo(cartella_.percorso() / "Rilievo.vrn");
    const auto intestazione = std::find(letto.begin(), letto.end(), IntestazioneFotogrammaSfondo);
    ASSERT_NE(intestazione, letto.end());
    ASSERT_NE(intestazione + 1, letto.end());
    EXPECT_EQ(*(intestazione + 1), "si");
}

TEST_F(CreaSfondo, UnSoloFotogrammaDaLuiStesso)
{
    rilievo_.Generali.Raddrizzati = true;
    // The mean of one frame is that frame, so equality shows exactly which one was read. The last
    // number of the range is accepted, and so are spaces around a number.
    EXPECT_EQ(CreaFotogrammaSfondo(rilievo_, "5", "5"), png_[4]);
    EXPECT_EQ(CreaFotogrammaSfondo(rilievo_, " 1 ", "1"), png_[0]);
}

TEST_F(CreaSfondo, NonRaddrizzatiLeggeIJpegEScriveO)
{
    // JPEG is lossy, so the expected mean comes from the files as decoded, not from the pictures
    // that were generated.
    std::vector<MatriceRGB> jpeg;
    for (int n = 1; n <= N; ++n)
        jpeg.push_back(CaricaImmagine(cartella_.percorso() / ("cam (" + TestoIntero(n) + ").jpg")));
    const MatriceRGB sfondo = CreaFotogrammaSfondo(rilievo_, "1", TestoIntero(N));
    EXPECT_EQ(sfondo, MediaLenta(jpeg));
    EXPECT_EQ(CaricaImmagine(cartella_.percorso() / "FotogrammaSfondoO.png"), sfondo);
    EXPECT_FALSE(fs::exists(cartella_.percorso() / "FotogrammaSfondoR.png"));
}

// The spread as it reads: per pixel, the deviations sorted, the middle one (the lower of two)
// rounded up to a level.
MatriceRGB DispersioneLenta(const std::vector<MatriceRGB>& fotogrammi, const MatriceRGB& sfondo)
{
    MatriceRGB d(sfondo.altezza(), sfondo.larghezza());
    for (int r = 0; r < sfondo.altezza(); ++r)
        for (int c = 0; c < sfondo.larghezza(); ++c) {
            std::vector<int> scarti;
            for (const MatriceRGB& f : fotogrammi) {
                int m = 0;
                // A pixel has one deviation, the largest among its three channels: differences of
                // 3, 12 and 7 count as 12.
                for (int k = 0; k < 3; ++k)
                    m = std::max(m, std::abs(f.riga(r)[3 * c + k] - sfondo.riga(r)[3 * c + k]));
                scarti.push_back(m);
            }
            std::sort(scarti.begin(), scarti.end());
            const int mezzo = scarti[(scarti.size() - 1) / 2];
            // The last level is the fallback for a deviation above them all. The search takes the
            // first level not below the middle value, so it relies on the levels being in
            // ascending order.
            uint8_t livello = std::end(LivelliDispersione)[-1];
            for (uint8_t l : LivelliDispersione)
                if (l >= mezzo) {
                    livello = l;
                    break;
                }
            // The level is repeated in the three channels, so the spread is a grey picture.
            for (int k = 0; k < 3; ++k)
                d.riga(r)[3 * c + k] = livello;
        }
    return d;
}

TEST_F(CreaSfondo, DispersioneSoloColTracciamentoPredittivo)
{
    rilievo_.Generali.Raddrizzati = true;
    // Asked for after the flag is set, so that the path belongs to the rectified sequence.
    const fs::path dispersione = FileDispersioneSfondo(rilievo_.Generali);
    std::vector<std::pair<int, int>> avanzamento;
    auto conta = [&](int fatti, int totale) { avanzamento.emplace_back(fatti, totale); };

    rilievo_.Impostazioni.Tracciamento = std::string(ValorePredittivo);
    // The spread measures deviations from the finished background, so the frames have to be read
    // again after the mean is known.
    const MatriceRGB sfondo = CreaFotogrammaSfondo(rilievo_, "1", "5", conta);
    // A second pass over the range, with its own progress.
    EXPECT_EQ(avanzamento, (std::vector<std::pair<int, int>>{
                               {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));
    ASSERT_TRUE(fs::exists(dispersione));
    EXPECT_EQ(CaricaImmagine(dispersione), DispersioneLenta(Png(1, 5), sfondo));
    EXPECT_EQ(std::find(rilievo_.Testo.begin(), rilievo_.Testo.end(), "Tracciamento")[1], "predittivo");

    // "criteri" reads the frames once, as before the method existed, and drops the spread
    // of the earlier background.
    rilievo_.Impostazioni.Tracciamento = std::string(ValoreCriteri);
    // Both calls append to the same list, so it is emptied to count the second run alone.
    avanzamento.clear();
    CreaFotogrammaSfondo(rilievo_, "1", "4", conta);
    EXPECT_EQ(avanzamento.size(), 4u);
    EXPECT_FALSE(fs::exists(dispersione));
    EXPECT_FALSE(fs::exists(cartella_.percorso() / "DispersioneSfondoO.png"));
}

TEST_F(CreaSfondo, IntervalliFuoriDai1aNRifiutati)
{
    rilievo_.Generali.Raddrizzati = true;
    // The first case checks the whole sentence, the others the part that names the bad input.
    // Numbers out of range or in the wrong order appear as "da .. a ..", while text that is not a
    // whole number, the empty one included, is quoted as typed.
    const struct { const char* da; const char* a; const char* motivo; } casi[] = {
        {"0", "3", "Intervallo di fotogrammi non valido: da 0 a 3. Deve essere 1 <= da <= a <= 5"},
        {"4", "3", "da 4 a 3"},
        {"2", "6", "da 2 a 6"},
        {"-1", "-1", "da -1 a -1"},
        {"1,5", "3", "\"1,5\""},
        {"", "3", "\"\""},
    };
    for (const auto& c : casi)
        AttendiRifiuto(c.da, c.a, c.motivo);
}

TEST_F(CreaSfondo, FotogrammiGuastiRifiutatiColNome)
{
    rilievo_.Generali.Raddrizzati = true;
    std::mt19937 gen(5);
    // The matrix takes height then width, while the message gives width first: 6 rows by 9 columns
    // reads "9 x 6". The size is compared with the first frame of the range.
    SalvaPng(cartella_.percorso() / "cam (3).png", Casuale(6, 9, gen));
    // Both methods must refuse in the same words. The second round also depends on the first
    // having written nothing.
    for (MetodoSfondo metodo : {MetodoSfondo::Media, MetodoSfondo::Mediana}) {
        rilievo_.Impostazioni.Sfondo = metodo;
        AttendiRifiuto("1", "4", "Il fotogramma \"cam (3).png\" misura 9 x 6 pixel, diverso dal fotogramma "
                                 "\"cam (1).png\" (8 x 6 pixel)");
    }
    fs::remove(cartella_.percorso() / "cam (3).png");
    AttendiRifiuto("2", "4", "\"cam (3).png\" non esiste");
}

}  // namespace

TEST(FotogrammiDelloSfondo, SparsiDalPrimoAllUltimo)
{
    // The chosen frames are evenly spaced with both ends included. For 1 to 400 with four frames
    // the step is 399 / 3 = 133, giving 1, 134, 267 and 400. A single frame is the first of the
    // range, and a range that runs backwards gives an empty list.
    const struct { int32_t da, a, campione; std::vector<int32_t> attesi; } casi[] = {
        {1, 5, 0, {1, 2, 3, 4, 5}},   // 0: every frame
        {1, 5, 5, {1, 2, 3, 4, 5}},
        {1, 5, 9, {1, 2, 3, 4, 5}},   // more than the range holds
        {1, 5, 2, {1, 5}},
        {1, 5, 1, {1}},
        {1, 400, 4, {1, 134, 267, 400}},
        {10, 20, 3, {10, 15, 20}},
        {5, 4, 3, {}},
    };
    for (const auto& c : casi)
        EXPECT_EQ(FotogrammiDelloSfondo(c.da, c.a, c.campione), c.attesi) << c.da << ".." << c.a << " / " << c.campione;
}

TEST_F(CreaSfondo, FotogrammiSparsiSullIntervalloConLaLoroDispersione)
{
    rilievo_.Generali.Raddrizzati = true;
    // With two frames the range 1 to 5 is reduced to its ends, so only frames 1 and 5 enter the
    // mean, and the spread is taken on the same two.
    rilievo_.Impostazioni.FotogrammiSfondo = 2;
    rilievo_.Impostazioni.Tracciamento = std::string(ValorePredittivo);
    std::vector<std::pair<int, int>> avanzamento;
    const MatriceRGB sfondo = CreaFotogrammaSfondo(
        rilievo_, "1", "5", [&](int fatti, int totale) { avanzamento.emplace_back(fatti, totale); });

    const std::vector<MatriceRGB> scelti = {png_[0], png_[4]};
    EXPECT_EQ(sfondo, MediaLenta(scelti));
    // The total is the number of chosen frames, not the width of the range, and the second pass
    // for the spread starts again from 1.
    EXPECT_EQ(avanzamento, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}, {1, 2}, {2, 2}}));
    EXPECT_EQ(std::find(rilievo_.Testo.begin(), rilievo_.Testo.end(), "Fotogrammi dello sfondo")[1], "2");
    // Frames far apart differ by the light: the spread is taken after each block's drift.
    MatriceRGB attesa;
    // The last argument turns on the drift compensation. The expected picture comes from the
    // accumulator itself, so what is checked here is that sampled frames are processed with that
    // option; the effect of the option has its own test below.
    DispersioneFotogrammi dispersione(sfondo, LivelliDispersione, int(std::size(LivelliDispersione)), true);
    for (const MatriceRGB& f : scelti)
        dispersione.Aggiungi(f);
    dispersione.Dispersione(attesa);
    EXPECT_EQ(CaricaImmagine(FileDispersioneSfondo(rilievo_.Generali)), attesa);
}

TEST(DispersioneFotogrammi, LaDerivaDellaLuceNonERumore)
{
    const MatriceRGB sfondo(20, 40, 100);
    MatriceRGB chiaro(20, 40, 120);  // the whole picture 20 levels brighter
    chiaro.at(3, 5, 1) = 150;         // and one pixel off by 30 beyond it
    // With one frame the middle deviation is that frame's own. Without compensation, 20 rises to
    // level 25 and the odd pixel's 50 exceeds the last level and stays at 40. With it, the 20
    // common to the picture is removed: 0 rises to 2 and the remaining 30 to 40.
    const uint8_t livelli[] = {2, 10, 25, 40};
    for (const bool compensa : {false, true}) {
        DispersioneFotogrammi d(sfondo, livelli, 4, compensa);
        d.Aggiungi(chiaro);
        MatriceRGB m;
        d.Dispersione(m);
        EXPECT_EQ(m.at(0, 0, 0), compensa ? 2 : 25) << compensa;
        // The pixel was altered in channel 1 but is read in channel 0, because the largest
        // deviation sets the level of all three.
        EXPECT_EQ(m.at(3, 5, 0), compensa ? 40 : 40) << compensa;
    }
}

