// The detection scorer: a survey's ListaVeicoli boxes against generated ground truth masks,
// through real files (survey text, frames.csv, PNG masks), and once on the real footage.
#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "core/survey/CartellaTemporanea.h"
#include "e2e/EseguiCli.h"
#include "imaging/FileImmagine.h"
#include "Punteggio.h"
#include "survey/FileRilievo.h"
#include "survey/Memorizza.h"
#include "survey/TestoNuovoRilievo.h"
#include "tracking/StatoElaborazione.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kLarghezza = 40, kAltezza = 30;

// A filled rectangle of a mask, inclusive bounds, with its label.
struct Blocco {
    int x0, y0, x1, y1;
    uint8_t etichetta = 255;
};

// Xb, Yb, LungPx, AltPx of an observation.
using Rilevato = std::array<int, 4>;

MatriceRGB Maschera(const std::vector<Blocco>& blocchi)
{
    MatriceRGB m(kAltezza, kLarghezza, 0);
    for (const Blocco& b : blocchi)
        for (int r = b.y0; r <= b.y1; ++r)
            for (int c = b.x0; c <= b.x1; ++c)
                for (int k = 0; k < 3; ++k)
                    m.at(r, c, k) = b.etichetta;
    return m;
}

RigaLista Riga(int fotogramma, double intervallo, const Rilevato& r)
{
    using L = ColListaVeicoli;
    RigaLista riga{};
    riga[L::Numero] = 1;
    riga[L::Tempo] = fotogramma * intervallo;
    riga[L::Xb] = r[0];
    riga[L::Yb] = r[1];
    riga[L::LungPx] = r[2];
    riga[L::AltPx] = r[3];
    return riga;
}

// A survey file as the processing screen stores it, with these ListaVeicoli rows.
void ScriviRilievo(const fs::path& file, const std::string& intervallo, const std::vector<RigaLista>& righe)
{
    DatiGenerali dati;
    dati.Luogo = "prova";
    dati.NumeroFotogrammi = "10";
    dati.Intervallo = intervallo;
    dati.NomeFotogrammi = "cam";
    TestoRilievo testo = TestoNuovoRilievo(dati);
    StatoElaborazione stato;
    stato.ListaVeicoli = righe;
    MemorizzaVeicoli(testo, ImpostazioniElaborazione{}, stato);
    SalvaFileRilievo(testo, file);
}

// A footage folder: groundtruth/frames.csv listing "cam (k).jpg" -> groundtruth/gtk.png for
// every mask given (frame k = index + 1), and the masks.
void ScriviVerita(const fs::path& cartella, const std::vector<MatriceRGB>& maschere)
{
    fs::create_directories(cartella / "groundtruth");
    std::ofstream csv(cartella / "groundtruth" / "frames.csv", std::ios::binary);
    csv << "cam_frame,original_input,original_groundtruth\n";
    for (size_t i = 0; i < maschere.size(); ++i) {
        const std::string k = TestoIntero(static_cast<long long>(i + 1));
        csv << "cam (" << k << ").jpg,input/in" << k << ".jpg,groundtruth/gt" << k << ".png\n";
        SalvaPng(cartella / "groundtruth" / ("gt" + k + ".png"), maschere[i]);
    }
}

struct Atteso {
    long Rilevamenti, Veicoli, Corrispondenze, Divisioni, Unioni;
};

void Confronta(const Punteggio& p, const Atteso& a, const std::string& nome)
{
    EXPECT_EQ(p.Rilevamenti, a.Rilevamenti) << nome;
    EXPECT_EQ(p.Veicoli, a.Veicoli) << nome;
    EXPECT_EQ(p.Corrispondenze, a.Corrispondenze) << nome;
    EXPECT_EQ(p.Divisioni, a.Divisioni) << nome;
    EXPECT_EQ(p.Unioni, a.Unioni) << nome;
}

// The slow, obvious labelling: every moving pixel starts with its own raster index and takes
// the least index among its 8 moving neighbours until nothing changes, so a group's label is
// the index of its first pixel.
std::vector<RiquadroPixel> VeicoliLenti(const MatriceRGB& m)
{
    const int H = m.altezza(), W = m.larghezza();
    std::vector<int> etichetta(static_cast<size_t>(H * W), -1);
    for (int i = 0; i < H * W; ++i)
        if (m.at(i / W, i % W, 0) == 255)
            etichetta[static_cast<size_t>(i)] = i;
    for (bool cambiato = true; cambiato;) {
        cambiato = false;
        for (int i = 0; i < H * W; ++i) {
            if (etichetta[static_cast<size_t>(i)] < 0)
                continue;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    const int r = i / W + dr, c = i % W + dc;
                    if (r < 0 || r >= H || c < 0 || c >= W)
                        continue;
                    const int e = etichetta[static_cast<size_t>(r * W + c)];
                    if (e >= 0 && e < etichetta[static_cast<size_t>(i)]) {
                        etichetta[static_cast<size_t>(i)] = e;
                        cambiato = true;
                    }
                }
        }
    }
    std::map<int, std::pair<RiquadroPixel, int>> gruppi;
    for (int i = 0; i < H * W; ++i) {
        const int e = etichetta[static_cast<size_t>(i)];
        if (e < 0)
            continue;
        const int r = i / W, c = i % W;
        auto [it, nuovo] = gruppi.try_emplace(e, RiquadroPixel{c, r, c, r}, 0);
        RiquadroPixel& b = it->second.first;
        b.Sinistra = std::min<int64_t>(b.Sinistra, c);
        b.Destra = std::max<int64_t>(b.Destra, c);
        b.Alto = std::min<int64_t>(b.Alto, r);
        b.Basso = std::max<int64_t>(b.Basso, r);
        ++it->second.second;
    }
    std::vector<RiquadroPixel> riquadri;
    for (const auto& [e, g] : gruppi)
        if (g.second >= 30)
            riquadri.push_back(g.first);
    return riquadri;
}

class PunteggioTest : public ::testing::Test {
protected:
    CartellaTemporanea temporanea;
    fs::path rilievo = temporanea / "Rilievo.vrn";
    fs::path verita = temporanea / "verita";
};

}  // namespace

// Each case is one frame of one footage folder and one survey, scored alone: rows of the
// other frames must not leak into it.
TEST_F(PunteggioTest, ContaCorrispondenzeDivisioniEUnioni)
{
    const struct Caso {
        const char* nome;
        std::vector<Blocco> maschera;
        std::vector<Rilevato> rilevati;
        std::optional<std::array<int, 4>> ignora;
        Atteso atteso;
    } casi[] = {
        {"riquadro identico", {{10, 5, 16, 11}}, {{13, 8, 6, 6}}, {}, {1, 1, 1, 0, 0}},
        {"IoU 0,3 esatto conta", {{10, 5, 15, 9}}, {{9, 7, 6, 4}}, {}, {1, 1, 1, 0, 0}},
        {"IoU 50/167 appena sotto", {{10, 5, 19, 14}}, {{10, 8, 8, 12}}, {}, {1, 1, 0, 0, 0}},
        {"IoU 42/139 appena sopra", {{10, 5, 19, 14}}, {{11, 7, 8, 8}}, {}, {1, 1, 1, 0, 0}},
        // AltPx 5: half 2,5 rounds to 2, rows 5..9 (IoU 0,357); rounded up it would be 0,26.
        {"metà lato pari per arrotondamento", {{10, 5, 15, 9}}, {{8, 7, 11, 5}}, {}, {1, 1, 1, 0, 0}},
        {"divisione: due rilevamenti in un veicolo", {{5, 5, 24, 14}}, {{10, 10, 8, 8}, {20, 10, 8, 8}}, {},
         {2, 1, 1, 1, 0}},
        {"unione: un rilevamento su due veicoli", {{5, 5, 11, 11}, {15, 5, 21, 11}}, {{13, 8, 16, 6}}, {},
         {1, 2, 1, 0, 1}},
        // A ties with both vehicles (0,4) and takes the first; B (0,33 with the first) is left
        // without one, as greedy matching in decreasing IoU does.
        {"pari IoU: vince il veicolo più basso", {{4, 5, 9, 9}, {13, 5, 18, 9}}, {{11, 7, 14, 4}, {7, 7, 6, 12}},
         {}, {2, 2, 1, 0, 1}},
        {"29 pixel non sono un veicolo, 30 sì", {{0, 2, 28, 2}, {30, 20, 34, 25}}, {{32, 22, 4, 6}}, {},
         {1, 1, 1, 0, 0}},
        // Two blocks of 16 pixels touching at a corner are one vehicle of 32.
        {"connessione diagonale", {{5, 5, 8, 8}, {9, 9, 12, 12}}, {{9, 9, 8, 8}}, {}, {1, 1, 1, 0, 0}},
        // Only 255 is a moving object: the unknown-motion strip does not join the two halves.
        {"solo l'etichetta 255", {{5, 5, 9, 8}, {10, 5, 10, 8, 170}, {11, 5, 15, 8}, {20, 20, 30, 25, 50}}, {}, {},
         {0, 0, 0, 0, 0}},
        // Inside (30,0)-(39,9): the vehicle at the top right, its detection, and a detection
        // centred on each of the corners (30,9) and (39,0); the pair at the left counts.
        {"rettangolo ignorato", {{32, 1, 38, 7}, {5, 5, 11, 11}},
         {{35, 4, 6, 6}, {8, 8, 6, 6}, {30, 9, 20, 2}, {39, 0, 2, 2}},
         std::array<int, 4>{30, 0, 39, 9}, {1, 1, 1, 0, 0}},
        {"centro appena fuori dal rettangolo", {{5, 5, 11, 11}}, {{29, 9, 2, 2}}, std::array<int, 4>{30, 0, 39, 9},
         {1, 1, 0, 0, 0}},
    };
    const double intervallo = 0.04;
    std::vector<MatriceRGB> maschere;
    std::vector<RigaLista> righe;
    for (size_t i = 0; i < std::size(casi); ++i) {
        maschere.push_back(Maschera(casi[i].maschera));
        for (const Rilevato& r : casi[i].rilevati)
            righe.push_back(Riga(static_cast<int>(i + 1), intervallo, r));
    }
    ScriviVerita(verita, maschere);
    ScriviRilievo(rilievo, "0,04", righe);

    for (size_t i = 0; i < std::size(casi); ++i) {
        OpzioniPunteggio opzioni;
        opzioni.Da = opzioni.A = static_cast<int>(i + 1);
        opzioni.Ignora = casi[i].ignora;
        Confronta(CalcolaPunteggio(rilievo, verita, opzioni), casi[i].atteso, casi[i].nome);
    }
}

// Frames are summed over the range; a row belongs to frame round(Tempo / Intervallo) even when
// the interval has four decimals, and rows of frames outside the range are left out.
TEST_F(PunteggioTest, SommaIFotogrammiDellIntervallo)
{
    const double intervallo = 0.0333;
    const std::vector<Blocco> due = {{5, 5, 11, 11}, {20, 5, 26, 11}};
    ScriviVerita(verita, {Maschera(due), Maschera(due), Maschera({}), Maschera(due), Maschera(due)});
    // Frame 4's rows come first in the list, frame 2 has a false detection, frame 5 is outside.
    ScriviRilievo(rilievo, "0,0333",
                  {Riga(4, intervallo, {8, 8, 6, 6}), Riga(2, intervallo, {8, 8, 6, 6}),
                   Riga(2, intervallo, {23, 8, 6, 6}), Riga(2, intervallo, {35, 25, 2, 2}),
                   Riga(3, intervallo, {35, 25, 2, 2}), Riga(5, intervallo, {23, 8, 6, 6}),
                   Riga(1, intervallo, {23, 8, 6, 6})});

    const Punteggio p = CalcolaPunteggio(rilievo, verita, {2, 4, {}});
    Confronta(p, {5, 4, 3, 0, 0}, "fotogrammi 2..4");
    EXPECT_DOUBLE_EQ(p.Precisione, 3.0 / 5.0);
    EXPECT_DOUBLE_EQ(p.Richiamo, 3.0 / 4.0);

    const Punteggio vuoto = CalcolaPunteggio(rilievo, verita, {3, 3, {}});
    Confronta(vuoto, {1, 0, 0, 0, 0}, "fotogramma 3");
    EXPECT_EQ(vuoto.Precisione, 0.0);
    EXPECT_EQ(vuoto.Richiamo, 0.0);  // no vehicles: 0, not a division by zero
}

TEST_F(PunteggioTest, ErroriNominanoIlFile)
{
    ScriviVerita(verita, {Maschera({}), Maschera({})});
    fs::remove(verita / "groundtruth" / "gt2.png");
    ScriviRilievo(rilievo, "0,04", {});
    const fs::path senzaIntervallo = temporanea / "Zero.vrn";
    ScriviRilievo(senzaIntervallo, "0", {});
    const fs::path altraVerita = temporanea / "vuota";
    fs::create_directories(altraVerita);

    const struct {
        fs::path rilievo, verita;
        OpzioniPunteggio opzioni;
        std::string messaggio;
    } casi[] = {
        {rilievo, verita, {1, 2, {}}, "Il file \"gt2.png\" non esiste"},
        {rilievo, verita, {2, 3, {}},
         "Il fotogramma \"cam (3).jpg\" non è nell'elenco delle maschere \"frames.csv\""},
        {temporanea / "Manca.vrn", verita, {1, 1, {}},
         "Impossibile leggere il rilievo \"Manca.vrn\": il file non esiste"},
        {senzaIntervallo, verita, {1, 1, {}},
         "Impossibile leggere il rilievo \"Zero.vrn\": l'intervallo fra i fotogrammi (0) non è positivo"},
        {rilievo, altraVerita, {1, 1, {}},
         "Impossibile leggere l'elenco delle maschere \"frames.csv\" in " + Citazione(TestoDaPercorso(altraVerita))},
        {rilievo, verita, {2, 1, {}}, "L'intervallo di fotogrammi 2:1 è vuoto"},
    };
    for (const auto& c : casi) {
        try {
            CalcolaPunteggio(c.rilievo, c.verita, c.opzioni);
            ADD_FAILURE() << "nessun errore: " << c.messaggio;
        } catch (const Errore& e) {
            EXPECT_EQ(std::string(e.what()), c.messaggio);
        }
    }
}

// The fast flood fill against the slow labelling, on random masks of the four labels around
// the density where 8-connected groups start to merge.
// Two vehicles drive down across row 10, three rows a frame; A changes number on the line,
// B keeps its own, and a false detection of one row comes and goes.
TEST_F(PunteggioTest, CifreDelTracciamento)
{
    const double intervallo = 0.04;
    std::vector<MatriceRGB> maschere;
    std::vector<RigaLista> righe;
    auto riga = [&](int fotogramma, int numero, const Rilevato& r) {
        righe.push_back(Riga(fotogramma, intervallo, r));
        righe.back()[ColListaVeicoli::Numero] = numero;
    };
    for (int k = 1; k <= 4; ++k) {
        const int y0 = 2 + 3 * (k - 1);  // truth centres 5, 8, 11, 14
        maschere.push_back(Maschera({{5, y0, 11, y0 + 6}, {25, y0, 31, y0 + 6}}));
        riga(k, k <= 2 ? 1 : 2, {8, y0 + 3, 6, 6});
        riga(k, 3, {28, y0 + 3, 6, 6});
    }
    riga(2, 4, {36, 26, 2, 2});
    ScriviVerita(verita, maschere);
    ScriviRilievo(rilievo, "0,04", righe);

    OpzioniPunteggio opzioni{1, 4, {}, 10};
    const Punteggio p = CalcolaPunteggio(rilievo, verita, opzioni);
    Confronta(p, {9, 8, 8, 0, 0}, "quattro fotogrammi");
    EXPECT_EQ(p.TracceVerita, 2);
    EXPECT_EQ(p.Numeri, 4);
    EXPECT_EQ(p.NumeriSingoli, 1);
    EXPECT_EQ(p.CambiIdentita, 1);
    EXPECT_DOUBLE_EQ(p.NumeriPerTraccia, 1.5);
    // Paired one to one: A with 1 (or 2) for 2 frames, B with 3 for 4.
    EXPECT_DOUBLE_EQ(p.IDF1, 2.0 * 6 / 17);
    // Both tracks cross; of the numbers only 3 does (1 stops above the row, 2 starts below).
    EXPECT_EQ(p.TracceAttraverso, 2);
    EXPECT_EQ(p.NumeriAttraverso, 1);
    EXPECT_DOUBLE_EQ(p.NumeriPerTracciaAttraverso, 1.5);

    // Without a line nothing is counted across one.
    opzioni.Linea.reset();
    const Punteggio senza = CalcolaPunteggio(rilievo, verita, opzioni);
    EXPECT_EQ(senza.TracceAttraverso, 0);
    EXPECT_EQ(senza.NumeriAttraverso, 0);
    EXPECT_DOUBLE_EQ(senza.IDF1, p.IDF1);
}

TEST(VeicoliVerita, ComeLEtichettaturaLenta)
{
    std::mt19937 generatore(20240611);
    VeicoliVerita veloce;  // one finder for every mask: its buffers are reused
    const uint8_t etichette[] = {0, 50, 170};
    for (int prova = 0; prova < 60; ++prova) {
        const double densita = 0.15 + 0.05 * (prova % 8);
        const int H = 5 + static_cast<int>(generatore() % 40), W = 5 + static_cast<int>(generatore() % 50);
        MatriceRGB m(H, W, 0);
        std::uniform_real_distribution<double> u(0, 1);
        for (int r = 0; r < H; ++r)
            for (int c = 0; c < W; ++c)
                m.at(r, c, 0) = u(generatore) < densita ? 255 : etichette[generatore() % 3];
        EXPECT_EQ(veloce.Trova(m), VeicoliLenti(m)) << "prova " << prova;
    }
}

#ifdef VARNELO_SCORE
namespace {

int EseguiScore(const std::string& argomenti, const fs::path& uscita)
{
    return EseguiProgramma(VARNELO_SCORE, argomenti + " > \"" + uscita.string() + "\" 2>&1");
}

std::string Leggi(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST_F(PunteggioTest, StrumentoStampaIlPunteggio)
{
    // Frame 1: a match and a false detection at the top right; frame 2: a missed vehicle.
    ScriviVerita(verita, {Maschera({{5, 5, 11, 11}}), Maschera({{5, 5, 11, 11}})});
    ScriviRilievo(rilievo, "0,04", {Riga(1, 0.04, {8, 8, 6, 6}), Riga(1, 0.04, {35, 3, 2, 2})});
    const fs::path uscita = temporanea / "uscita.txt";
    const std::string file = "\"" + rilievo.string() + "\" \"" + verita.string() + "\"";

    ASSERT_EQ(EseguiScore(file + " --frames 1:2", uscita), 0) << Leggi(uscita);
    EXPECT_EQ(Leggi(uscita), "Rilevamenti: 2\nVeicoli: 2\nCorrispondenze: 1\nPrecisione: 0,5\nRichiamo: 0,5\n"
                             "Divisioni: 0\nUnioni: 0\nTracce vere: 1\nNumeri: 1\nNumeri con una riga: 0\n"
                             "IDF1: 0,5\nCambi di identità: 0\nNumeri per traccia: 1\n");
    ASSERT_EQ(EseguiScore(file + " --frames 1:2 --line 20", uscita), 0) << Leggi(uscita);
    EXPECT_NE(Leggi(uscita).find("\nTracce attraverso la linea: 0\nNumeri attraverso la linea: 0\n"
                                 "Numeri per traccia attraverso la linea: 0\n"),
              std::string::npos)
        << Leggi(uscita);
    ASSERT_EQ(EseguiScore(file + " --frames 1:2 --ignore 30,0,39,9", uscita), 0) << Leggi(uscita);
    EXPECT_NE(Leggi(uscita).find("Precisione: 1\n"), std::string::npos) << Leggi(uscita);

    for (const char* uso : {"", " --frames 1", " --frames 2:1", " --frames 1:2 --ignore 1,2,3", " --frames x:2",
                            " --frames 1:2 --line x"})
        EXPECT_EQ(EseguiScore(file + uso, uscita), 2) << uso << '\n' << Leggi(uscita);
    EXPECT_EQ(EseguiScore(file + " --frames 1:3", uscita), 1);
    EXPECT_NE(Leggi(uscita).find("cam (3).jpg"), std::string::npos) << Leggi(uscita);
}
#endif

// The real footage, whose masks are palette PNGs: the ground truth's own boxes (found by the
// slow labelling) stored as detections of frames 2..3 score 1 and 1.
TEST(PunteggioFootage, IRiquadriDellaVeritaSonoPerfetti)
{
    const fs::path cartella = fs::path(VARNELO_SHARED_DATA) / "cdnet-highway";
    if (!fs::exists(cartella / "groundtruth" / "frames.csv"))
        GTEST_SKIP() << "footage not found: " << cartella.string();
    CartellaTemporanea temporanea;
    std::vector<RigaLista> righe;
    // cam (k).jpg goes with gt(469 + k).png.
    for (const auto& [k, maschera] : {std::pair{2, "gt000471.png"}, std::pair{3, "gt000472.png"}}) {
        for (const RiquadroPixel& b : VeicoliLenti(CaricaImmagine(cartella / "groundtruth" / maschera))) {
            const auto xb = static_cast<int>((b.Sinistra + b.Destra) / 2), yb = static_cast<int>((b.Alto + b.Basso) / 2);
            righe.push_back(Riga(k, 0.04, {xb, yb, static_cast<int>(b.Destra - b.Sinistra),
                                           static_cast<int>(b.Basso - b.Alto)}));
        }
    }
    ASSERT_FALSE(righe.empty());
    const fs::path rilievo = temporanea / "Rilievo.vrn";
    ScriviRilievo(rilievo, "0,04", righe);

    const Punteggio p = CalcolaPunteggio(rilievo, cartella, {2, 3, {}});
    EXPECT_EQ(p.Rilevamenti, static_cast<long>(righe.size()));
    EXPECT_EQ(p.Veicoli, static_cast<long>(righe.size()));
    EXPECT_EQ(p.Precisione, 1.0);
    EXPECT_EQ(p.Richiamo, 1.0);
}

// ---------------------------------------------------------------------------------------------
// COCO truth: boxes per image, no identities.
namespace {

// A COCO file with one image "k.jpg" per entry (ids from 1) and its boxes [x, y, w, h].
void ScriviCoco(const fs::path& file, const std::vector<std::pair<int, std::vector<std::array<double, 4>>>>& immagini)
{
    std::ostringstream immaginiJson, annotazioni;
    int id = 0, annotazione = 0;
    for (const auto& [k, riquadri] : immagini) {
        immaginiJson << (id ? "," : "") << "{\"id\":" << ++id << ",\"width\":40,\"height\":30,\"file_name\":\"" << k
                     << ".jpg\"}";
        for (const auto& b : riquadri)
            annotazioni << (annotazione ? "," : "") << "{\"id\":" << ++annotazione << ",\"image_id\":" << id
                        << ",\"category_id\":3,\"bbox\":[" << b[0] << "," << b[1] << "," << b[2] << "," << b[3]
                        << "],\"iscrowd\":0}";
    }
    std::ofstream(file, std::ios::binary) << "{\"images\":[" << immaginiJson.str() << "],\"annotations\":["
                                          << annotazioni.str() << "],\"categories\":[{\"id\":3,\"name\":\"car\"}]}";
}

}  // namespace

TEST(DentroPoligono, RegolaPariDispari)
{
    const Poligono quadrato = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Poligono elle = {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}};
    const Poligono triangoloOrario = {{0, 0}, {0, 10}, {10, 0}};
    const struct {
        const Poligono* poligono;
        int64_t x, y;
        bool dentro;
        const char* nome;
    } casi[] = {
        {&quadrato, 5, 5, true, "centro del quadrato"},     {&quadrato, 15, 5, false, "a destra"},
        {&quadrato, -1, 5, false, "a sinistra"},           {&quadrato, 5, 11, false, "sotto"},
        {&elle, 2, 8, true, "braccio lungo della L"},      {&elle, 8, 2, true, "braccio corto della L"},
        {&elle, 8, 8, false, "nell'incavo della L"},       {&triangoloOrario, 2, 2, true, "triangolo orario"},
        {&triangoloOrario, 8, 8, false, "oltre l'ipotenusa"},
    };
    for (const auto& c : casi)
        EXPECT_EQ(DentroPoligono(*c.poligono, c.x, c.y), c.dentro) << c.nome;
}

// Each case is one frame with its COCO image "k.jpg", k = frame number, scored alone.
TEST_F(PunteggioTest, CocoCorrispondenzeARiquadri)
{
    const Poligono sinistra = {{0, 0}, {20, 0}, {20, 30}, {0, 30}};
    const struct Caso {
        const char* nome;
        std::vector<std::array<double, 4>> verita;
        std::vector<Rilevato> rilevati;
        std::vector<Poligono> regione;
        Atteso atteso;
    } casi[] = {
        // The detection {13, 8, 6, 6} holds columns 10..16 and rows 5..11.
        {"riquadro identico", {{10, 5, 7, 7}}, {{13, 8, 6, 6}}, {}, {1, 1, 1, 0, 0}},
        // Columns 10..18, rows 5..9 against columns 14..19: 25 / 50.
        {"IoU 1/2 esatto conta", {{14, 5, 6, 5}}, {{14, 7, 8, 4}}, {}, {1, 1, 1, 0, 0}},
        {"IoU 25/55 appena sotto", {{14, 5, 7, 5}}, {{14, 7, 8, 4}}, {}, {1, 1, 0, 0, 0}},
        // 0,3 matches against masks, not against COCO boxes.
        {"IoU 0,4 non basta", {{10, 5, 7, 7}}, {{13, 11, 6, 6}}, {}, {1, 1, 0, 0, 0}},
        // A box holds the pixels whose centre it covers: x 14,4..20,4 holds columns 14..19, so
        // 25 / 50 as above (as a continuous box it would be 23 / 52); 14,6..20,6 holds 15..20.
        {"riquadro fratto: 14,4 copre la colonna 14", {{14.4, 5, 6, 5}}, {{14, 7, 8, 4}}, {}, {1, 1, 1, 0, 0}},
        {"riquadro fratto: 14,6 non la copre", {{14.6, 5, 6, 5}}, {{14, 7, 8, 4}}, {}, {1, 1, 0, 0, 0}},
        {"un riquadro che non copre centri non è un veicolo", {{10.6, 5, 0.8, 3}}, {}, {}, {0, 0, 0, 0, 0}},
        {"divisione e unione", {{5, 5, 20, 10}, {30, 20, 4, 4}, {35, 20, 4, 4}}, {{10, 10, 8, 8}, {20, 10, 8, 8}, {34, 22, 8, 4}},
         {}, {3, 3, 0, 1, 1}},
        // The vehicle and detection on the right (centre column 32) are left out.
        {"regione", {{5, 5, 7, 7}, {29, 5, 7, 7}}, {{8, 8, 6, 6}, {32, 8, 6, 6}}, {sinistra}, {1, 1, 1, 0, 0}},
        {"regione di due poligoni", {{5, 5, 7, 7}, {29, 5, 7, 7}}, {{8, 8, 6, 6}, {32, 8, 6, 6}},
         {sinistra, {{25, 0}, {39, 0}, {39, 29}}}, {2, 2, 2, 0, 0}},
    };
    std::vector<std::pair<int, std::vector<std::array<double, 4>>>> immagini;
    std::vector<RigaLista> righe;
    for (size_t i = 0; i < std::size(casi); ++i) {
        immagini.push_back({static_cast<int>(i + 1), casi[i].verita});
        for (const Rilevato& r : casi[i].rilevati)
            righe.push_back(Riga(static_cast<int>(i + 1), 0.3, r));
    }
    const fs::path coco = temporanea / "GT.json";
    ScriviCoco(coco, immagini);
    ScriviRilievo(rilievo, "0,3", righe);

    for (size_t i = 0; i < std::size(casi); ++i) {
        OpzioniPunteggioCoco opzioni;
        opzioni.Da = opzioni.A = static_cast<int>(i + 1);
        opzioni.Regione = casi[i].regione;
        Confronta(CalcolaPunteggioCoco(rilievo, coco, opzioni), casi[i].atteso, casi[i].nome);
    }

    // Summed over frames 1..3: 3 detections, 3 vehicles, 2 matches.
    const Punteggio p = CalcolaPunteggioCoco(rilievo, coco, {1, 3, 1, {}});
    EXPECT_DOUBLE_EQ(p.Precisione, 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(p.Richiamo, 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(p.F1, 2.0 / 3.0);
    EXPECT_EQ(p.TracceVerita, 0);  // no identities in COCO boxes
}

// Frame n is the image "(n - 1 + K).jpg": a truth numbered from 0 is one image off.
TEST_F(PunteggioTest, CocoPrimoFile)
{
    const fs::path coco = temporanea / "GT.json";
    ScriviCoco(coco, {{0, {}}, {1, {{10, 5, 7, 7}}}, {2, {}}});
    ScriviRilievo(rilievo, "0,3", {Riga(2, 0.3, {13, 8, 6, 6})});
    EXPECT_EQ(CalcolaPunteggioCoco(rilievo, coco, {2, 2, 0, {}}).Corrispondenze, 1);
    const Punteggio uno = CalcolaPunteggioCoco(rilievo, coco, {2, 2, 1, {}});
    EXPECT_EQ(uno.Corrispondenze, 0);
    EXPECT_EQ(uno.Veicoli, 0);
}

TEST_F(PunteggioTest, CocoErroriNominanoIlFile)
{
    ScriviRilievo(rilievo, "0,3", {});
    const fs::path coco = temporanea / "GT.json";
    ScriviCoco(coco, {{1, {}}});
    const fs::path rotto = temporanea / "Rotto.json", senzaCampi = temporanea / "Campi.json";
    std::ofstream(rotto, std::ios::binary) << "{\"images\": [";
    std::ofstream(senzaCampi, std::ios::binary) << "{\"images\": [{\"id\": 1, \"file_name\": \"1.jpg\"}]}";

    const struct {
        fs::path verita;
        OpzioniPunteggioCoco opzioni;
        std::string inizio;  // the message, up to what the JSON library adds
    } casi[] = {
        {coco, {1, 2, 1, {}}, "Il fotogramma \"cam (2).jpg\" non ha l'immagine \"2.jpg\" nella verità COCO \"GT.json\""},
        {temporanea / "Manca.json", {1, 1, 1, {}}, "Impossibile leggere la verità COCO \"Manca.json\": il file non esiste"},
        {rotto, {1, 1, 1, {}}, "Impossibile leggere la verità COCO \"Rotto.json\": non è JSON valido ("},
        {senzaCampi, {1, 1, 1, {}}, "Impossibile leggere la verità COCO \"Campi.json\": manca un campo COCO ("},
        {coco, {1, 1, 1, {{{0, 0}, {5, 5}}}}, "Un poligono della regione ha meno di 3 vertici"},
        {coco, {2, 1, 1, {}}, "L'intervallo di fotogrammi 2:1 è vuoto"},
    };
    for (const auto& c : casi) {
        try {
            CalcolaPunteggioCoco(rilievo, c.verita, c.opzioni);
            ADD_FAILURE() << "nessun errore: " << c.inizio;
        } catch (const Errore& e) {
            EXPECT_EQ(std::string(e.what()).substr(0, c.inizio.size()), c.inizio);
        }
    }
}

#ifdef VARNELO_SCORE
TEST_F(PunteggioTest, StrumentoConVeritaCoco)
{
    // Frame 1: a match at the left and a false detection at the right; frame 2: a missed vehicle.
    const fs::path coco = temporanea / "GT.json";
    ScriviCoco(coco, {{0, {{10, 5, 7, 7}}}, {1, {{10, 5, 7, 7}}}});
    ScriviRilievo(rilievo, "0,3", {Riga(1, 0.3, {13, 8, 6, 6}), Riga(1, 0.3, {35, 8, 2, 2})});
    const fs::path uscita = temporanea / "uscita.txt";
    const std::string file = "\"" + rilievo.string() + "\" \"" + coco.string() + "\"";

    ASSERT_EQ(EseguiScore(file + " --frames 1:2 --first-file 0", uscita), 0) << Leggi(uscita);
    EXPECT_EQ(Leggi(uscita), "Rilevamenti: 2\nVeicoli: 2\nCorrispondenze: 1\nPrecisione: 0,5\nRichiamo: 0,5\n"
                             "F1: 0,5\nDivisioni: 0\nUnioni: 0\n");
    ASSERT_EQ(EseguiScore(file + " --frames 1:2 --first-file 0 --region 0,0,20,0,20,29 --region 0,0,20,29,0,29", uscita),
              0)
        << Leggi(uscita);
    EXPECT_NE(Leggi(uscita).find("Precisione: 1\n"), std::string::npos) << Leggi(uscita);

    for (const char* uso : {" --frames 1:1 --region 0,0,1,1", " --frames 1:1 --region 0,0,1,1,2", " --frames 1:1 --line 3",
                            " --frames 1:1 --ignore 0,0,1,1", " --first-file 0", " --frames 1:1 --first-file -1"})
        EXPECT_EQ(EseguiScore(file + uso, uscita), 2) << uso << '\n' << Leggi(uscita);
    // Without a COCO file the COCO options are a mistake of use.
    const fs::path cartella = temporanea / "verita";
    ScriviVerita(cartella, {Maschera({})});
    EXPECT_EQ(EseguiScore("\"" + rilievo.string() + "\" \"" + cartella.string() + "\" --frames 1:1 --first-file 0", uscita),
              2);
    EXPECT_EQ(EseguiScore(file + " --frames 1:3", uscita), 1);
    EXPECT_NE(Leggi(uscita).find("\"2.jpg\""), std::string::npos) << Leggi(uscita);
}
#endif
