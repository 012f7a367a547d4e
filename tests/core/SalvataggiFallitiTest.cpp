// Writes that fail: a read-only folder, a full disk, a folder where the file should be. The
// message names the file, the old file stays whole and the survey is left as it was.
#include "base/Codifica.h"
#include "base/TestoNumeri.h"
#include "core/FileSystemPiccolo.h"
#include "core/MessaggioDi.h"
#include "imaging/FileImmagine.h"
#include "preparation/Sfondo.h"
#include "rilievo/NuovoRilievo.h"
#include "rilievo/Preparazione.h"
#include "rilievo/ConteggiRilievo.h"
#include "rilievo/RaddrizzamentoRilievo.h"
#include "survey/CartellaTemporanea.h"
#include "survey/FileRilievo.h"
#include "survey/NomiFotogrammi.h"
#include "survey/TestoNuovoRilievo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

// Pictures are W wide and H high, and N is both the number of frames written and the count
// declared in the survey. The scan area below must stay inside 64 x 48.
constexpr int W = 64, H = 48, N = 3;

// A pattern that can be recomputed from the seed alone. The seed shifts each byte by 31, modulo
// 256, so seeds 1, 2, 3 and 9 give different pictures; row 1, column 2, channel 0 with seed 1 is 5
// + 4 + 31 = 40.
MatriceRGB Quadro(unsigned seme)
{
    MatriceRGB m(H, W);
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c)
            for (int k = 0; k < 3; ++k)
                m.at(r, c, k) = static_cast<uint8_t>((r * 5 + c * (k + 2) + seme * 31) & 0xFF);
    return m;
}

// Snapshot of a folder as name to bytes. Comparing two of them shows a file that was added,
// removed or changed, leftovers of a failed write included; the map sorts by name, so the order of
// the directory listing does not matter.
std::map<std::string, std::string> Contenuto(const fs::path& cartella)
{
    std::map<std::string, std::string> file;
    for (const auto& voce : fs::directory_iterator(cartella)) {
        // Binary mode keeps line ends as they are on disk, so the comparison is byte for byte.
        std::ifstream in(voce.path(), std::ios::binary);
        file[TestoDaPercorso(voce.path().filename())] = {std::istreambuf_iterator<char>(in),
                                                          std::istreambuf_iterator<char>()};
    }
    return file;
}

// Whether this process can write where permissions say it may not (root can).
bool PermessiIgnorati(const fs::path& cartella)
{
    // Tries a real write instead of asking for the user. The temporary stream is closed at the end
    // of its statement, before the remove; if nothing was created, remove just returns false. Full
    // owner access is given back so the caller can fill the folder.
    fs::permissions(cartella, fs::perms::owner_read | fs::perms::owner_exec);
    const bool scritto = static_cast<bool>(std::ofstream(cartella / "prova"));
    fs::remove(cartella / "prova");
    fs::permissions(cartella, fs::perms::owner_all);
    return scritto;
}

// A survey folder with its frames, survey file and background, inside cartella.
class CartellaRilievo {
public:
    // Needs a folder that exists and is still writable: callers take away the write access or the
    // free space only after construction, so that there are old files to preserve.
    explicit CartellaRilievo(const fs::path& cartella) : cartella_(cartella)
    {
        // A reference into rilievo_: NuovoRilievo sees the values set here, and the file names
        // asked for further down see whatever it changed.
        DatiGenerali& g = rilievo_.Generali;
        g.Luogo = "Varnelo";
        g.NumeroFotogrammi = TestoIntero(N);
        g.Intervallo = "0,5";
        g.NomeFotogrammi = "cam";
        g.ISOpixel = "0";
        NuovoRilievo(rilievo_, File());
        rilievo_.Coeff = {10, 0, 0, 0, 10, 0, 0, 0};
        // X from 4 to 60 and Y from 4 to 44: a rectangle 4 pixels inside each edge of the 64 x 48
        // picture.
        rilievo_.AreaScansione = {{"4", "60", "60", "4"}, {"4", "4", "44", "44"}};
        for (int n = 1; n <= N; ++n)
            SalvaJpeg(FileFotogramma(g, n, false), Quadro(n));
        // Written directly, not through CreaFotogrammaSfondo, so a background is on disk while the
        // survey still says "no". The failed creation then has an old file it could damage.
        SalvaPng(FileSfondo(g, false), Quadro(9));
    }

    fs::path File() const { return cartella_ / "Rilievo.vrn"; }
    Rilievo& rilievo() { return rilievo_; }

    // Every write of the survey fails with its message, which ends with the cause, and nothing
    // on disk or in the survey changes.
    void AttendiScrittureFallite(const std::string& causa)
    {
        SCOPED_TRACE(causa);
        // Taken when the folder already refuses writes, so on a full disk the filler file is part
        // of the snapshot too.
        const auto prima = Contenuto(cartella_);
        const Rilievo intatto = rilievo_;
        // The edited line makes the new text differ from the saved one; with equal text, a write
        // that got through would leave the same bytes and go unnoticed.
        TestoRilievo nuovo = rilievo_.Testo;
        nuovo[2] = "Bianchi";
        EXPECT_EQ(MessaggioDi([&] { SalvaFileRilievo(nuovo, File()); }), "Impossibile salvare il rilievo \"Rilievo.vrn\": " + causa);
        EXPECT_EQ(MessaggioDi([&] { CreaFotogrammaSfondo(rilievo_, "1", "3"); }),
                  "Il file \"FotogrammaSfondoO.png\" non si può scrivere: " + causa);
        // The first output already fails, so the message names frame 1 and no rectified frame
        // appears in the folder.
        EXPECT_EQ(MessaggioDi([&] { RaddrizzaTuttiFotogrammi(rilievo_, "1", {}); }),
                  "Il file \"cam (1).png\" non si può scrivere: " + causa);
        EXPECT_EQ(Contenuto(cartella_), prima);
        EXPECT_EQ(rilievo_.Testo, intatto.Testo);
        // The flags may change only once the files are written; otherwise the survey would
        // announce a background or rectified frames that do not exist.
        EXPECT_EQ(rilievo_.Generali.FotogrammaSfondo, "no");
        EXPECT_FALSE(rilievo_.Generali.Raddrizzati);
    }

private:
    fs::path cartella_;
    Rilievo rilievo_;
};

}  // namespace

TEST(SalvataggiFalliti, CartellaInSolaLettura)
{
    CartellaTemporanea temporanea;
    const fs::path cartella = temporanea / "rilievo";
    fs::create_directories(cartella);
    // The probe runs on the empty folder, before the survey is built, so its trial file never
    // mixes with the survey's files.
    if (!PermessiIgnorati(cartella)) {
        CartellaRilievo r(cartella);
        // The folder loses its write permission but the files inside keep theirs. The refusal
        // expected for the existing files therefore depends on a save needing to create a name in
        // the folder.
        fs::permissions(cartella, fs::perms::owner_read | fs::perms::owner_exec);
        r.AttendiScrittureFallite("permesso negato");
        // Write access comes back so that the folder's content can be deleted again.
        fs::permissions(cartella, fs::perms::owner_all);
        return;
    }
    // Permissions do not stop this process: a file system mounted read-only does.
    FileSystemPiccolo piccolo(cartella, 1024);
    if (!piccolo.Montato())
        GTEST_SKIP() << "i permessi non fermano questo processo e " << piccolo.Motivo();
    // The survey goes in while the file system is still writable; SoloLettura comes after. It is
    // asserted because on a writable disk the saves would succeed and the failures below would say
    // nothing useful.
    CartellaRilievo r(cartella);
    ASSERT_TRUE(piccolo.SoloLettura());
    r.AttendiScrittureFallite("il disco è in sola lettura");
}

TEST(SalvataggiFalliti, DiscoPieno)
{
    CartellaTemporanea temporanea;
    const fs::path cartella = temporanea / "rilievo";
    FileSystemPiccolo piccolo(cartella, 256);
    if (!piccolo.Montato())
        GTEST_SKIP() << "disco pieno non simulabile: " << piccolo.Motivo();
    CartellaRilievo r(cartella);
    {
        // Fill what is left, a block at a time, until the disk refuses.
        std::ofstream riempi(cartella / "riempitivo", std::ios::binary);
        const std::string blocco(4096, 'x');
        // The flush after each block brings the refusal into the loop condition, instead of
        // leaving it in the stream's buffer. The inner scope closes the file, which stays on disk
        // and keeps the space taken.
        while (riempi.write(blocco.data(), static_cast<std::streamsize>(blocco.size())) && riempi.flush()) {
        }
    }
    r.AttendiScrittureFallite("spazio su disco esaurito");
}

// The count tables of an earlier run stay whole when a later run meets a full disk.
TEST(SalvataggiFalliti, ConteggiSuDiscoPieno)
{
    CartellaTemporanea temporanea;
    const fs::path cartella = temporanea / "risultati";
    FileSystemPiccolo piccolo(cartella, 256);
    if (!piccolo.Montato())
        GTEST_SKIP() << "disco pieno non simulabile: " << piccolo.Motivo();
    Rilievo rilievo;
    rilievo.Generali.Intervallo = "0,5";
    rilievo.Generali.NumeroFotogrammi = "7200";
    ImpostazioniConteggio una;
    una.Sezioni = {{"Nord", "0", "10", "60", "10"}};
    // The first run, with space available, writes the tables that must survive. The size check
    // then asks for as many files as FileConteggi lists.
    ScriviConteggi(cartella, CalcolaConteggi(rilievo, una));
    const auto prima = Contenuto(cartella);
    ASSERT_EQ(prima.size(), std::size(FileConteggi));
    {
        std::ofstream riempi(cartella / "riempitivo", std::ios::binary);
        const std::string blocco(4096, 'x');
        while (riempi.write(blocco.data(), static_cast<std::streamsize>(blocco.size())) && riempi.flush()) {
        }
    }
    // A second section gives the later run different results, so a table that was overwritten
    // would differ from the snapshot.
    ImpostazioniConteggio due = una;
    due.Sezioni.push_back({"Sud", "0", "40", "60", "40"});
    EXPECT_EQ(MessaggioDi([&] { ScriviConteggi(cartella, CalcolaConteggi(rilievo, due)); }),
              "Spazio su disco esaurito: impossibile scrivere \"" + TestoDaPercorso(cartella / "Attraversamenti.csv") +
                  "\"");
    // The filler was created after the snapshot, so it has to go before the two are compared.
    fs::remove(cartella / "riempitivo");
    EXPECT_EQ(Contenuto(cartella), prima);
}

TEST(SalvataggiFalliti, CartellaAlPostoDelFile)
{
    CartellaTemporanea temporanea;
    const fs::path cartella = temporanea / "rilievo";
    fs::create_directories(cartella);
    CartellaRilievo r(cartella);
    Rilievo& rilievo = r.rilievo();

    // The folder stays writable here; the obstacle is a directory that holds the name of the
    // output.
    fs::remove(cartella / "FotogrammaSfondoO.png");
    fs::create_directory(cartella / "FotogrammaSfondoO.png");
    EXPECT_EQ(MessaggioDi([&] { CreaFotogrammaSfondo(rilievo, "1", "3"); }),
              "Il file \"FotogrammaSfondoO.png\" non si può scrivere: esiste una cartella con questo nome");
    EXPECT_EQ(rilievo.Generali.FotogrammaSfondo, "no");

    // Blocking the second output shows a failure halfway: frame 1 is written and stays, frame 2
    // fails, frame 3 is never reached. The text and the flag must still be those from before the
    // run.
    fs::create_directory(cartella / "cam (2).png");
    const TestoRilievo testo = rilievo.Testo;
    EXPECT_EQ(MessaggioDi([&] { RaddrizzaTuttiFotogrammi(rilievo, "1", {}); }),
              "Il file \"cam (2).png\" non si può scrivere: esiste una cartella con questo nome");
    EXPECT_TRUE(fs::is_regular_file(cartella / "cam (1).png"));  // written before the failure, it stays
    EXPECT_TRUE(fs::is_directory(cartella / "cam (2).png"));
    EXPECT_FALSE(fs::exists(cartella / "cam (3).png"));
    EXPECT_EQ(rilievo.Testo, testo);
    EXPECT_FALSE(rilievo.Generali.Raddrizzati);

    // A new survey onto a folder: refused, and the survey keeps its text and folder.
    fs::create_directory(cartella / "Nuovo.vrn");
    const Rilievo prima = rilievo;
    EXPECT_EQ(MessaggioDi([&] { NuovoRilievo(rilievo, cartella / "Nuovo.vrn"); }),
              "Impossibile salvare il rilievo \"Nuovo.vrn\": esiste una cartella con questo nome");
    EXPECT_EQ(rilievo.Testo, prima.Testo);
    EXPECT_EQ(rilievo.Generali.Cartella, prima.Generali.Cartella);
}
