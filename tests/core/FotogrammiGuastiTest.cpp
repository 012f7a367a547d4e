// Broken frames met half-way through the loops over a sequence: each is refused with a message
// naming the file, and the survey is left as the failure rules say.
#include "base/Codifica.h"
#include "base/TestoNumeri.h"
#include "core/MessaggioDi.h"
#include "imaging/FileImmagine.h"
#include "imaging/LetturaAnticipata.h"
#include "preparation/Sfondo.h"
#include "rilievo/ApriRilievo.h"
#include "rilievo/Passi.h"
#include "rilievo/Preparazione.h"
#include "rilievo/RaddrizzamentoRilievo.h"
#include "survey/CartellaTemporanea.h"
#include "survey/FileRilievo.h"
#include "survey/Memorizza.h"
#include "survey/SezioniRilievo.h"
#include "survey/NomiFotogrammi.h"
#include "survey/TestoNuovoRilievo.h"
#include "tracking/ImpostaDati.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace {

// The expected messages spell out 64 x 48, 64 x 50 and "cam (6)", so these values cannot change
// without them. N is also tied to the read-ahead by a static_assert below.
constexpr int W = 64, H = 48, N = 6;

// Cartella and Fifo stand where the frame should be: neither is a regular file.
enum class Guasto { Troncato, CrcErrato, NonImmagine, AltraMisura, Sparito, Cartella, Fifo };

// A slanted pattern with a little noise, different in each channel: 80 plus 0 to 39 plus 0 to 7,
// so values run from 80 to 126. It takes the raw output of mt19937, which the standard fixes, so a
// seed gives the same picture everywhere.
MatriceRGB Quadro(int altezza, int larghezza, unsigned seme)
{
    std::mt19937 gen(seme);
    MatriceRGB m(altezza, larghezza);
    for (int r = 0; r < altezza; ++r)
        for (int c = 0; c < larghezza; ++c)
            for (int k = 0; k < 3; ++k)
                m.at(r, c, k) = static_cast<uint8_t>(80 + (r * 2 + c * (k + 1)) % 40 + gen() % 8);
    return m;
}

// Binary mode keeps line ends and picture data as they are on disk. A file that cannot be opened
// gives an empty string, not an error.
std::string Byte(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Scrivi(const fs::path& file, const std::string& byte)
{
    // The stream is a temporary: it is flushed and closed at the end of this statement, so whoever
    // reads the file next finds all the bytes.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << byte;
}

// Every file of the folder with its bytes: what a failed loop may leave behind is compared whole.
std::map<std::string, std::string> Contenuto(const fs::path& cartella)
{
    // Comparing two of these maps shows a file added, removed or changed. Every entry is opened
    // for reading, and a pipe with no writer would block there, so this goes with faults that
    // leave regular files or none.
    std::map<std::string, std::string> file;
    for (const auto& voce : fs::directory_iterator(cartella))
        file[TestoDaPercorso(voce.path().filename())] = Byte(voce.path());
    return file;
}

// Must return void, because ASSERT_EQ leaves the function with a plain return. The file must be
// whole on entry: two of the faults are made from its own bytes.
void Guasta(const fs::path& file, Guasto g)
{
    std::string byte = Byte(file);
    switch (g) {
    case Guasto::Troncato:
        Scrivi(file, byte.substr(0, byte.size() / 2));
        break;
    case Guasto::CrcErrato:
        // The checksum of the last IDAT chunk, just before the 12 bytes of IEND.
        byte[byte.size() - 13] ^= 0x5A;
        // XOR with a non-zero value is sure to change the byte. The picture data stay intact, so
        // the stored checksum alone disagrees.
        Scrivi(file, byte);
        break;
    case Guasto::NonImmagine:
        Scrivi(file, "questo non è un fotogramma\r\n");
        break;
    case Guasto::AltraMisura:
        // A sound picture in the format its extension promises, 64 x 50 instead of 64 x 48: it
        // decodes, and the size check has to refuse it.
        if (file.extension() == ".png")
            SalvaPng(file, Quadro(H + 2, W, 99));
        else
            SalvaJpeg(file, Quadro(H + 2, W, 99));
        break;
    case Guasto::Sparito:
        fs::remove(file);
        break;
    case Guasto::Cartella:
        fs::remove(file);
        fs::create_directory(file);
        break;
    case Guasto::Fifo:
        // The name must be free first, since mkfifo fails on one that exists.
        fs::remove(file);
#ifndef _WIN32
        ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
#endif
        break;
    }
}

// Puts the frame back whatever stands in its place.
void Ripara(const fs::path& file, const std::string& byte)
{
    // Removes a file, an empty folder or a pipe alike, and does nothing if the name is already
    // free. Writing straight away would fail on a folder and wait for a reader on a pipe.
    fs::remove(file);
    Scrivi(file, byte);
}

// The faults a test can make here: a pipe only where the system has them.
bool Possibile(Guasto g)
{
#ifdef _WIN32
    return g != Guasto::Fifo;
#else
    (void)g;
    return true;
#endif
}

// One row of a table of faults: nome labels the failures through SCOPED_TRACE, and messaggio is
// the whole text expected, compared exactly. Text in parentheses comes from the decoding library's
// own diagnosis.
struct Caso {
    const char* nome;
    bool raddrizzati;  // which sequence the loop reads: ".png" or ".jpg"
    Guasto guasto;
    std::string messaggio;
};

// Gives each test a fresh folder with the same six frames saved both as JPEG and as PNG, and a
// survey that refers to them. Tests work on copies of rilievo_, so one case does not pass its
// changes on to the next.
class FotogrammiGuasti : public ::testing::Test {
protected:
    void SetUp() override
    {
        DatiGenerali& g = rilievo_.Generali;
        g.Luogo = "Varnelo";
        g.NumeroFotogrammi = TestoIntero(N);
        g.Intervallo = "0,5";
        g.NomeFotogrammi = "cam";
        g.ISOpixel = "0";
        // The text is made before Cartella is set on the next line. Appending an empty path there
        // gives the folder name its closing separator.
        rilievo_.Testo = TestoNuovoRilievo(g);
        g.Cartella = TestoDaPercorso(cartella_.percorso() / "");
        rilievo_.Coeff = {10, 0, 0, 0, 10, 0, 0, 0};
        // Taken in pairs, the two lists give the corners (4, 4), (60, 4), (60, 44) and (4, 44), a
        // rectangle 4 short of each side of a 64 x 48 frame.
        rilievo_.AreaScansione = {{"4", "60", "60", "4"}, {"4", "4", "44", "44"}};
        for (int n = 1; n <= N; ++n) {
            // The frame number is the seed, so frames differ from one another while the JPEG and
            // the PNG of one number start from the same picture.
            SalvaJpeg(FileFotogramma(g, n, false), Quadro(H, W, n));
            SalvaPng(FileFotogramma(g, n, true), Quadro(H, W, n));
        }
    }

    fs::path Fotogramma(int n, bool raddrizzati) const { return FileFotogramma(rilievo_.Generali, n, raddrizzati); }

    CartellaTemporanea cartella_;
    Rilievo rilievo_;
};

}  // namespace

// The last frame breaks while the background is being built. The call must fail with the exact
// message, leave the folder as it stood just after the break, and leave the survey without a
// background.
TEST_F(FotogrammiGuasti, SfondoRifiutaSenzaScrivereNulla)
{
    const Caso casi[] = {
        {"truncated JPEG", false, Guasto::Troncato, "Il file \"cam (6).jpg\" è troncato (Premature end of JPEG file)"},
        {"truncated PNG", true, Guasto::Troncato, "Il file \"cam (6).png\" è troncato"},
        {"bad CRC", true, Guasto::CrcErrato, "Il file \"cam (6).png\" è danneggiato (IDAT: CRC error)"},
        {"not a JPEG", false, Guasto::NonImmagine, "Il file \"cam (6).jpg\" non è un'immagine JPEG"},
        {"not a PNG", true, Guasto::NonImmagine, "Il file \"cam (6).png\" non è un'immagine PNG"},
        {"other size", false, Guasto::AltraMisura,
         "Il fotogramma \"cam (6).jpg\" misura 64 x 50 pixel, diverso dal fotogramma \"cam (1).jpg\" (64 x 48 pixel)"},
        {"vanished", true, Guasto::Sparito, "Il file \"cam (6).png\" non esiste"},
    };
    // A background built before stays as it was.
    SalvaPng(FileSfondo(rilievo_.Generali, false), Quadro(H, W, 50));
    // Both sequences get an old background, since the cases use both. Seeds 50 and 51 are outside
    // the frames' 1 to 6, so neither is a copy of a frame.
    SalvaPng(FileSfondo(rilievo_.Generali, true), Quadro(H, W, 51));
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        Rilievo rilievo = rilievo_;
        rilievo.Generali.Raddrizzati = c.raddrizzati;
        const Rilievo prima = rilievo;
        // The last frame: the read-ahead takes it only once frame 2 is loaded.
        static_assert(N == 2 + LetturaAnticipata::Posti);
        // The static_assert makes Posti 4: when frame 1 is reported done, the read-ahead can have
        // reached frames 2 to 5, and frame 6 is still to be read. With a longer read-ahead it
        // could be loaded whole before the break.
        const fs::path guasto = Fotogramma(N, c.raddrizzati);
        const std::string sano = Byte(guasto);
        auto cartella = Contenuto(cartella_.percorso());
        int letti = 0;
        // The frame breaks while the frames before it are being read.
        EXPECT_EQ(MessaggioDi([&] {
                      CreaFotogrammaSfondo(rilievo, "1", TestoIntero(N), [&](int fatti, int) {
                          letti = fatti;
                          if (fatti == 1) {
                              Guasta(guasto, c.guasto);
                              // Taken again after the break, because the fault itself changes the
                              // folder; what differs later is the work of the failed call.
                              cartella = Contenuto(cartella_.percorso());
                          }
                      });
                  }),
                  c.messaggio);
        // Frames 1 to 5 were reported done, so the failure came at frame 6 and not earlier.
        EXPECT_EQ(letti, N - 1);
        EXPECT_EQ(Contenuto(cartella_.percorso()), cartella);
        EXPECT_EQ(rilievo.Testo, prima.Testo);
        EXPECT_EQ(rilievo.Generali.FotogrammaSfondo, "no");
        // Plain writing is enough here: the faults of this table leave a regular file or nothing
        // at all.
        Scrivi(guasto, sano);
    }
}

// Frame 4 breaks during the run. The PNGs of the frames before it stay, but the survey must not
// count as rectified, because the sequence is incomplete.
TEST_F(FotogrammiGuasti, RaddrizzamentoLasciaIPngGiaScrittiEIlRilievo)
{
    const Caso casi[] = {
        {"truncated JPEG", false, Guasto::Troncato, "Il file \"cam (4).jpg\" è troncato (Premature end of JPEG file)"},
        {"not a JPEG", false, Guasto::NonImmagine, "Il file \"cam (4).jpg\" non è un'immagine JPEG"},
        {"other size", false, Guasto::AltraMisura, "Il fotogramma \"cam (4).jpg\" è di 64 x 50 pixel, il primo di 64 x 48"},
        {"vanished", false, Guasto::Sparito, "Il file \"cam (4).jpg\" non esiste"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        // SetUp made these PNGs, and an earlier case may have left some too. Without removing
        // them, the check on which ones exist would prove nothing.
        for (int n = 1; n <= N; ++n)
            fs::remove(Fotogramma(n, true));
        Rilievo rilievo = rilievo_;
        const fs::path guasto = Fotogramma(4, false);
        const std::string sano = Byte(guasto);
        EXPECT_EQ(MessaggioDi([&] {
                      // After two frames are done, frame 4 is broken; frame 3 is still sound and
                      // gets its PNG.
                      RaddrizzaTuttiFotogrammi(rilievo, "1", {}, [&](int fatti, int) {
                          if (fatti == 2)
                              Guasta(guasto, c.guasto);
                      });
                  }),
                  c.messaggio);
        // PNGs 1, 2 and 3 exist; 4, 5 and 6 do not, so the loop stops at the fault instead of
        // skipping the bad frame.
        for (int n = 1; n <= N; ++n)
            EXPECT_EQ(fs::exists(Fotogramma(n, true)), n <= 3) << n;
        EXPECT_EQ(rilievo.Testo, rilievo_.Testo);
        EXPECT_FALSE(rilievo.Generali.Raddrizzati);
        EXPECT_EQ(rilievo.Generali.ISOpixel, "0");
        EXPECT_EQ(rilievo.Generali.FotogrammaSfondo, "no");
        Scrivi(guasto, sano);
    }
}

// A step that meets a broken frame must leave tables, matrices and current number as they were, so
// that the same step can run once the frame is mended.
TEST_F(FotogrammiGuasti, PassoAvantiNonCambiaNullaEPoiRiprende)
{
    const Caso casi[] = {
        {"truncated JPEG", false, Guasto::Troncato, "Il file \"cam (4).jpg\" è troncato (Premature end of JPEG file)"},
        {"truncated PNG", true, Guasto::Troncato, "Il file \"cam (4).png\" è troncato"},
        {"bad CRC", true, Guasto::CrcErrato, "Il file \"cam (4).png\" è danneggiato (IDAT: CRC error)"},
        {"not a PNG", true, Guasto::NonImmagine, "Il file \"cam (4).png\" non è un'immagine PNG"},
        {"other size", true, Guasto::AltraMisura, "Il fotogramma \"cam (4).png\" misura 64 x 50 pixel, lo sfondo 64 x 48"},
        {"vanished", false, Guasto::Sparito, "Il file \"cam (4).jpg\" non esiste"},
        {"folder", false, Guasto::Cartella, "Il file \"cam (4).jpg\" non è un file normale"},
        {"pipe", true, Guasto::Fifo, "Il file \"cam (4).png\" non è un file normale"},
    };
    for (const Caso& c : casi) {
        if (!Possibile(c.guasto))
            continue;
        SCOPED_TRACE(c.nome);
        Rilievo rilievo = rilievo_;
        rilievo.Generali.Raddrizzati = c.raddrizzati;
        rilievo.Generali.ISOpixel = c.raddrizzati ? "10" : "0";
        // Fills Stato with a 64 x 48 background, the size that the message for a frame of another
        // size quotes. Failure is told by the returned text, hence the comparison.
        ASSERT_EQ(ImpostaDati(rilievo.Generali, Quadro(H, W, 7), rilievo.Stato), MsgInizializzazioneRiuscita);
        rilievo.Impostazioni.NumeroAttuale = "1";
        // Two sound steps go from frame 1 to 3, so the failing step has a state from real work to
        // preserve, and frame 4 is the next it needs.
        ASSERT_TRUE(PassoAvanti(rilievo).Eseguito);
        ASSERT_TRUE(PassoAvanti(rilievo).Eseguito);
        const fs::path guasto = Fotogramma(4, c.raddrizzati);
        const std::string sano = Byte(guasto);
        Guasta(guasto, c.guasto);

        // Copied after the two steps and just before the failing one, so every comparison below
        // concerns that step alone.
        const Rilievo prima = rilievo;
        EXPECT_EQ(MessaggioDi([&] { PassoAvanti(rilievo); }), c.messaggio);
        const StatoElaborazione &s = rilievo.Stato, &p = prima.Stato;
        EXPECT_EQ(rilievo.Testo, prima.Testo);
        EXPECT_EQ(rilievo.Impostazioni.NumeroAttuale, "3");
        EXPECT_EQ(s.ListaVeicoli, p.ListaVeicoli);
        EXPECT_EQ(s.VeicoliTrovati, p.VeicoliTrovati);
        EXPECT_EQ(s.VeicoliMisure, p.VeicoliMisure);
        EXPECT_EQ(s.VeicoliPrecedenti, p.VeicoliPrecedenti);
        EXPECT_EQ(s.UltimoNumero, p.UltimoNumero);
        EXPECT_TRUE(s.Fotogramma == p.Fotogramma);
        EXPECT_TRUE(s.MatriceDifferenza == p.MatriceDifferenza);

        // Mended, the same step runs.
        Ripara(guasto, sano);
        // Landing on frame 4 shows that the failed attempt did not use up a number: a retry
        // neither skips a frame nor repeats one.
        const EsitoPasso passo = PassoAvanti(rilievo);
        EXPECT_TRUE(passo.Eseguito);
        EXPECT_EQ(passo.Fotogramma, 4);
    }
}

// Opening tells two kinds of fault apart. A missing or unreadable frame, or a missing video, gives
// a notice and the data still open; a missing background or a bad parameter makes the call fail
// and leaves the survey already in memory untouched.
TEST_F(FotogrammiGuasti, AperturaSenzaIlFotogrammaApreIDatiEAvvisa)
{
    // A survey stopped at frame 3 with two observations, its background built.
    TabelleVeicoli tabelle;
    // The braces set every column to zero before the vehicle number is filled in.
    RigaLista riga{};
    riga[ColListaVeicoli::Numero] = 1;
    tabelle.ListaVeicoli = {riga, riga};
    ImpostazioniElaborazione impostazioni;
    impostazioni.NumeroAttuale = "3";
    TestoRilievo testo = rilievo_.Testo;
    MemorizzaSfondo(testo);
    MemorizzaVeicoli(testo, impostazioni, tabelle);
    const fs::path file = cartella_ / "Rilievo.vrn";
    SalvaFileRilievo(testo, file);
    const fs::path sfondo = FileSfondo(rilievo_.Generali, false);
    // Opening needs this file as well as the text: the end of the test removes it and expects a
    // refusal.
    SalvaPng(sfondo, Quadro(H, W, 50));

    // Each notice is the cause followed by this ending, so the table below differs in the cause
    // alone.
    const std::string dopo = std::string(".\n") + MessaggioSenzaFotogrammi;
    const struct {
        const char* nome;
        // Empty for the sound case, which shows that the notice stays blank and the frame is
        // loaded when nothing is wrong.
        std::optional<Guasto> guasto;
        std::string avviso;
    } casi[] = {
        {"whole", std::nullopt, ""},
        {"vanished", Guasto::Sparito, "Il file \"cam (3).jpg\" non esiste" + dopo},
        {"truncated", Guasto::Troncato, "Il file \"cam (3).jpg\" è troncato (Premature end of JPEG file)" + dopo},
        {"folder", Guasto::Cartella, "Il file \"cam (3).jpg\" non è un file normale" + dopo},
        {"pipe", Guasto::Fifo, "Il file \"cam (3).jpg\" non è un file normale" + dopo},
    };
    // Frame 3 is the current one stored in the file, so it is the one that opening tries to load.
    const fs::path terzo = Fotogramma(3, false);
    const std::string sano = Byte(terzo);
    for (const auto& c : casi) {
        if (c.guasto && !Possibile(*c.guasto))
            continue;
        SCOPED_TRACE(c.nome);
        if (c.guasto)
            Guasta(terzo, *c.guasto);
        // A new object for each case, so what is checked can come from the file alone and not from
        // an earlier opening.
        Rilievo rilievo;
        const EsitoApertura esito = ApriRilievo(file, rilievo);
        EXPECT_EQ(esito.AvvisoFotogrammi, c.avviso);
        // The success message is the same with or without the frame: the fault goes into
        // AvvisoFotogrammi and no exception is thrown.
        EXPECT_EQ(esito.Messaggio, std::string(MsgInizializzazioneRiuscita) + "\n" + MessaggioDatiCaricati);
        EXPECT_EQ(rilievo.Stato.ListaVeicoli, tabelle.ListaVeicoli);
        EXPECT_TRUE(rilievo.Stato.Sfondo == CaricaImmagine(sfondo));
        // With a fault the frame is left empty, while tables and background are loaded all the
        // same.
        if (c.guasto)
            EXPECT_TRUE(rilievo.Stato.Fotogramma.vuota());
        else
            EXPECT_TRUE(rilievo.Stato.Fotogramma == CaricaImmagine(terzo));
        Ripara(terzo, sano);
    }

    // Every frame gone: the step names the one it needs and changes nothing.
    for (int n = 1; n <= N; ++n)
        fs::remove(Fotogramma(n, false));
    // Opening succeeds with no frame left. The step then needs frame 4, the one after the stored
    // 3, and its message names that one.
    Rilievo rilievo;
    ApriRilievo(file, rilievo);
    EXPECT_EQ(MessaggioDi([&] { PassoAvanti(rilievo); }), "Il file \"cam (4).jpg\" non esiste");
    EXPECT_EQ(rilievo.Impostazioni.NumeroAttuale, "3");
    EXPECT_EQ(rilievo.Stato.ListaVeicoli, tabelle.ListaVeicoli);

    // Linked to a video that is gone: the same notice, naming the video.
    TestoRilievo video = testo;
    // Changes a copy, since testo with its "cam" frames is used again at the end.
    MemorizzaNomeBase(video, "sparito.mp4");
    SalvaFileRilievo(video, file);
    const EsitoApertura esito = ApriRilievo(file, rilievo);
    // The path is worked out from the survey just opened, so the expected notice holds whatever
    // temporary folder the test was given.
    EXPECT_EQ(esito.AvvisoFotogrammi, "Il video del rilievo \"sparito.mp4\" non si trova (" +
                                          TestoDaPercorso(FileVideo(rilievo.Generali)) + ")" + dopo);
    EXPECT_EQ(rilievo.Stato.ListaVeicoli, tabelle.ListaVeicoli);

    // Any other fault still refuses, and the survey stays as it was.
    fs::remove(sfondo);
    // From here on the survey in memory is the one linked to the video, and both refusals below
    // must leave it so.
    const Rilievo prima = rilievo;
    EXPECT_EQ(MessaggioDi([&] { ApriRilievo(file, rilievo); }), "Il file \"FotogrammaSfondoO.png\" non esiste");
    EXPECT_EQ(rilievo.Testo, prima.Testo);
    EXPECT_EQ(rilievo.Generali.NomeFotogrammi, "sparito.mp4");
    // The background is put back so that the next refusal can come from the bad number alone.
    SalvaPng(sfondo, Quadro(H, W, 50));
    const auto parametri = std::find(testo.begin(), testo.end(), IntestazioneParametri);
    ASSERT_NE(parametri, testo.end());
    // The value sits at a fixed distance from the section's heading, hence the search for that
    // line first. With a decimal comma, "-1,5" is a number but not a whole one.
    parametri[OffParametri::NumeroAttuale] = "-1,5";
    SalvaFileRilievo(testo, file);
    EXPECT_EQ(MessaggioDi([&] { ApriRilievo(file, rilievo); }),
              "Fotogramma (PARAMETRI): \"-1,5\" non è un numero intero valido");
    // The file just refused names the "cam" frames and memory still holds the video, so a text
    // replaced before the check would show up here.
    EXPECT_EQ(rilievo.Testo, prima.Testo);
}
