#include "rilievo/Passi.h"

#include "MessaggioDi.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "imaging/FileImmagine.h"
#include "rilievo/Anteprima.h"
#include "rilievo/ApriRilievo.h"
#include "rilievo/ComandiElaborazione.h"
#include "survey/FileRilievo.h"
#include "survey/LetturaRilievo.h"
#include "survey/Memorizza.h"
#include "survey/NomiFotogrammi.h"
#include "survey/TestoNuovoRilievo.h"
#include "tracking/EstrazioneVeicoli.h"
#include "tracking/ImpostaDati.h"
#include "tracking/Maschera.h"
#include "tracking/MetodoPredittivo.h"
#include "tracking/Numerazione.h"
#include "tracking/PrimoPiano.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What the predictive method keeps between frames.
MetodoPredittivo& Predittivo(Rilievo& rilievo)
{
    return dynamic_cast<MetodoPredittivo&>(MetodoDelRilievo(rilievo));
}

using M = ColVeicoliMisure;
using L = ColListaVeicoli;
using T = ColVeicoliTrovati;

constexpr int W = 64, H = 48, Fotogrammi = 8;
constexpr double ISOpixel = 50, Intervallo = 0.5;

// Two vehicles crossing a textured road in opposite directions. Odd widths keep the blob
// centre on a whole pixel, so the centre moves by exactly the step in every frame.
struct Mezzo {
    int x1, passo, riga, larghezza, altezza;
    uint8_t r, g, b;
};
constexpr Mezzo Mezzi[] = {{4, 5, 6, 15, 7, 230, 40, 40}, {50, -4, 28, 9, 7, 30, 30, 220}};

MatriceRGB Strada()
{
    MatriceRGB m(H, W);
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            m.at(r, c, 0) = static_cast<uint8_t>(70 + (c * 7 + r * 3) % 40);
            m.at(r, c, 1) = static_cast<uint8_t>(70 + (c * 5 + r * 11) % 40);
            m.at(r, c, 2) = static_cast<uint8_t>(70 + (c * 3 + r * 2) % 40);
        }
    return m;
}

MatriceRGB Fotogramma(int n)
{
    MatriceRGB m = Strada();
    for (const Mezzo& v : Mezzi) {
        const int x = v.x1 + v.passo * (n - 1);
        for (int r = v.riga; r < v.riga + v.altezza; ++r)
            for (int c = x; c < x + v.larghezza; ++c) {
                m.at(r, c, 0) = v.r;
                m.at(r, c, 1) = v.g;
                m.at(r, c, 2) = v.b;
            }
    }
    return m;
}

std::vector<double> Numeri(const StatoElaborazione& stato)
{
    std::vector<double> numeri;
    for (const RigaMisure& m : stato.VeicoliMisure)
        numeri.push_back(m[M::Num]);
    return numeri;
}

// Everything a step may change.
struct Istantanea {
    std::string numeroAttuale;
    std::vector<RigaTrovati> trovati;
    std::vector<RigaMisure> misure;
    std::vector<RigaPrecedente> precedenti;
    std::vector<RigaLista> lista;
    int32_t ultimo;
    size_t segmenti;
    MatriceRGB fotogramma, differenza;
    bool operator==(const Istantanea&) const = default;
};

}  // namespace

class PassiElaborazione : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device caso;
        cartella_ = fs::temp_directory_path() / ("varnelo_passi_" + std::to_string(caso()));
        fs::create_directories(cartella_);
    }
    void TearDown() override { fs::remove_all(cartella_); }

    // The survey as the data initialisation leaves it, at the start frame 1.
    void Prepara(bool raddrizzati = true, const std::string& intervallo = "0,5")
    {
        rilievo_ = Rilievo{};
        DatiGenerali& g = rilievo_.Generali;
        g.Cartella = TestoDaPercorso(cartella_ / "");
        g.NomeFotogrammi = "cam";
        g.NumeroFotogrammi = std::to_string(Fotogrammi);
        g.Intervallo = intervallo;
        g.Raddrizzati = raddrizzati;
        g.ISOpixel = "50";
        g.FotogrammaSfondo = "si";
        // Unrectified frames go through the identity transform: X = x, Y = H - row.
        rilievo_.Coeff = {1, 0, 0, 0, 1, 0, 0, 0};
        SalvaPng(FileSfondo(g), Strada());
        ScriviFotogrammi();

        ASSERT_EQ(ImpostaDati(g, CaricaImmagine(FileSfondo(g)), rilievo_.Stato), "Inizializzazione dati riuscita");
        rilievo_.Impostazioni.NumeroAttuale = rilievo_.Impostazioni.FotogrammaIniziale;
    }

    void ScriviFotogrammi()
    {
        for (int n = 1; n <= Fotogrammi; ++n) {
            const fs::path file = FileFotogramma(rilievo_.Generali, n);
            if (rilievo_.Generali.Raddrizzati)
                SalvaPng(file, Fotogramma(n));
            else
                SalvaJpeg(file, Fotogramma(n));
        }
    }

    void Avanza(int passi)
    {
        for (int i = 0; i < passi; ++i)
            ASSERT_TRUE(PassoAvanti(rilievo_).Eseguito);
    }

    Istantanea Fotografa() const
    {
        const StatoElaborazione& s = rilievo_.Stato;
        return {rilievo_.Impostazioni.NumeroAttuale, s.VeicoliTrovati, s.VeicoliMisure, s.VeicoliPrecedenti,
                s.ListaVeicoli, s.UltimoNumero, s.Segmenti.size(), s.Fotogramma, s.MatriceDifferenza};
    }

    fs::path cartella_;
    Rilievo rilievo_;
};

TEST_F(PassiElaborazione, PrimoPassoNumeraInOrdineDiRilevamento)
{
    Prepara();
    const EsitoPasso esito = PassoAvanti(rilievo_);
    EXPECT_TRUE(esito.Eseguito);
    EXPECT_EQ(esito.Messaggio, "");
    EXPECT_EQ(esito.Fotogramma, 2);
    EXPECT_EQ(rilievo_.Impostazioni.NumeroAttuale, "2");
    EXPECT_EQ(Numeri(rilievo_.Stato), (std::vector<double>{1, 2}));  // top vehicle first
    EXPECT_EQ(rilievo_.Stato.UltimoNumero, 2);
    EXPECT_TRUE(rilievo_.Stato.ListaVeicoli.empty());  // frame 1 is never committed
    EXPECT_EQ(rilievo_.Stato.Fotogramma, Fotogramma(2));
    ASSERT_EQ(esito.Riquadri.size(), 2u);
    EXPECT_EQ(esito.Riquadri[0].Numero, "1");
    EXPECT_EQ(esito.Riquadri[1].Numero, "2");
    // The box lies around the painted vehicle (grown by the clean-up).
    EXPECT_LE(esito.Riquadri[0].Sinistra, Mezzi[0].x1 + Mezzi[0].passo);
    EXPECT_GE(esito.Riquadri[0].Destra, Mezzi[0].x1 + Mezzi[0].passo + Mezzi[0].larghezza - 1);
}

TEST_F(PassiElaborazione, IVeicoliTengonoIlNumeroEStorico)
{
    Prepara();
    Avanza(5);  // frames 2 to 6
    EXPECT_EQ(rilievo_.Impostazioni.NumeroAttuale, "6");
    EXPECT_EQ(Numeri(rilievo_.Stato), (std::vector<double>{1, 2}));
    EXPECT_EQ(rilievo_.Stato.UltimoNumero, 2);

    const auto& lista = rilievo_.Stato.ListaVeicoli;
    ASSERT_EQ(lista.size(), 8u);  // frames 2 to 5, two vehicles each
    for (size_t i = 0; i < lista.size(); ++i) {
        EXPECT_EQ(lista[i][L::Numero], i % 2 + 1) << i;
        EXPECT_EQ(lista[i][L::Tempo], (2 + static_cast<double>(i / 2)) * Intervallo) << i;
    }
    // Each vehicle moves by its step in pixels, times the rectified pixel size.
    for (size_t i = 2; i < lista.size(); ++i)
        EXPECT_EQ(lista[i][L::Xr] - lista[i - 2][L::Xr], Mezzi[i % 2].passo * ISOpixel) << i;
}

TEST_F(PassiElaborazione, AvantiPoiIndietroRiportaLoStato)
{
    Prepara();
    Avanza(3);  // frame 4
    const Istantanea a4 = Fotografa();
    Avanza(1);
    const Istantanea a5 = Fotografa();

    const EsitoPasso esito = PassoIndietro(rilievo_);
    ASSERT_TRUE(esito.Eseguito);
    EXPECT_EQ(esito.Fotogramma, 4);
    const StatoElaborazione& s = rilievo_.Stato;
    EXPECT_EQ(rilievo_.Impostazioni.NumeroAttuale, "4");
    EXPECT_EQ(s.Fotogramma, a4.fotogramma);
    EXPECT_EQ(s.ListaVeicoli, a4.lista);
    EXPECT_EQ(s.UltimoNumero, 2);
    EXPECT_TRUE(s.VeicoliPrecedenti.empty());
    EXPECT_TRUE(s.Segmenti.empty());
    // The vehicles come back in reverse order, without their colour extremes.
    std::vector<RigaMisure> misure(a4.misure.rbegin(), a4.misure.rend());
    EXPECT_EQ(s.VeicoliMisure, misure);
    ASSERT_EQ(s.VeicoliTrovati.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        RigaTrovati atteso = a4.trovati[1 - i];
        atteso[T::RM] = atteso[T::VM] = atteso[T::BM] = 255;
        atteso[T::Rm] = atteso[T::Vm] = atteso[T::Bm] = 0;
        EXPECT_EQ(s.VeicoliTrovati[i], atteso) << i;
    }
    EXPECT_EQ(esito.Riquadri[0].Numero, "2");

    // Forward again: frame 5 is detected afresh and matched to the restored vehicles.
    Avanza(1);
    EXPECT_EQ(rilievo_.Impostazioni.NumeroAttuale, "5");
    EXPECT_EQ(s.VeicoliMisure, a5.misure);
    EXPECT_EQ(s.UltimoNumero, 2);
    ASSERT_EQ(s.ListaVeicoli.size(), a5.lista.size());
    EXPECT_EQ(s.ListaVeicoli[a5.lista.size() - 2], a5.lista.back());  // frame 4 committed in restored order
}

// Every method of the table, on the same survey: both vehicles followed with numbers of
// their own, a step back puts the frame before and its history back, the step again gives
// the same rows (a method may order a frame's rows its own way), and the survey stored
// names the method it was processed with.
TEST_F(PassiElaborazione, OgniMetodoSegueIVeicoliETornaIndietro)
{
    const auto ordinati = [](auto righe) {
        std::sort(righe.begin(), righe.end());
        return righe;
    };
    ASSERT_GE(MetodiTracciamento().size(), 2u);
    for (const VoceMetodo& voce : MetodiTracciamento()) {
        SCOPED_TRACE(voce.Nome);
        Prepara();
        rilievo_.Impostazioni.Tracciamento = voce.Nome;
        Avanza(5);
        const std::vector<double> numeri = ordinati(Numeri(rilievo_.Stato));
        EXPECT_EQ(numeri.size(), 2u);
        EXPECT_EQ(std::adjacent_find(numeri.begin(), numeri.end()), numeri.end());
        const Istantanea prima = Fotografa();
        Avanza(1);
        const Istantanea dopo = Fotografa();
        const std::vector<double> numeriDopo = ordinati(Numeri(rilievo_.Stato));
        ASSERT_TRUE(PassoIndietro(rilievo_).Eseguito);
        EXPECT_EQ(Fotografa().lista, prima.lista);
        EXPECT_EQ(Fotografa().fotogramma, prima.fotogramma);
        EXPECT_EQ(ordinati(Numeri(rilievo_.Stato)), numeri);
        Avanza(1);
        EXPECT_EQ(ordinati(Fotografa().lista), ordinati(dopo.lista));
        EXPECT_EQ(ordinati(Numeri(rilievo_.Stato)), numeriDopo);

        rilievo_.Testo = TestoNuovoRilievo(rilievo_.Generali);
        MemorizzaVeicoli(rilievo_);
        EXPECT_EQ(LeggiRilievo(rilievo_.Testo).Impostazioni->Tracciamento, voce.Nome);
    }
}

// A method the program does not know is refused by name, never read as another one.
TEST_F(PassiElaborazione, UnMetodoSconosciutoRifiutaLApertura)
{
    Prepara();
    TestoRilievo testo = TestoNuovoRilievo(rilievo_.Generali);
    ImpostazioniElaborazione imp;
    imp.Tracciamento = "Predittivo";
    MemorizzaParametriAggiuntivi(testo, imp);
    SalvaFileRilievo(testo, cartella_ / "Rilievo.vrn");
    Rilievo aperto;
    aperto.Generali.Luogo = "prima";
    EXPECT_EQ(MessaggioDi([&] { ApriRilievo(cartella_ / "Rilievo.vrn", aperto); }),
              "Tracciamento (PARAMETRI AGGIUNTIVI): \"Predittivo\" non è un metodo di tracciamento (criteri, predittivo)");
    EXPECT_EQ(aperto.Generali.Luogo, "prima");
    EXPECT_TRUE(aperto.File.empty());
}

TEST_F(PassiElaborazione, FotogrammiFinitiNonCambiaNulla)
{
    Prepara();
    Avanza(Fotogrammi - 1);
    const Istantanea fine = Fotografa();
    for (int volta = 0; volta < 2; ++volta) {
        const EsitoPasso esito = PassoAvanti(rilievo_);
        EXPECT_FALSE(esito.Eseguito);
        EXPECT_EQ(esito.Messaggio, "Fotogrammi finiti");
        EXPECT_TRUE(Fotografa() == fine);
    }

    Prepara();
    const Istantanea inizio = Fotografa();
    const EsitoPasso esito = PassoIndietro(rilievo_);
    EXPECT_FALSE(esito.Eseguito);
    EXPECT_EQ(esito.Messaggio, "Fotogrammi finiti");
    EXPECT_TRUE(Fotografa() == inizio);
}

TEST_F(PassiElaborazione, IndietroDaDueMostraIlPrimoSenzaVeicoli)
{
    Prepara();
    Avanza(1);
    const EsitoPasso esito = PassoIndietro(rilievo_);
    ASSERT_TRUE(esito.Eseguito);
    EXPECT_EQ(rilievo_.Impostazioni.NumeroAttuale, "1");
    EXPECT_TRUE(esito.Riquadri.empty());
    EXPECT_TRUE(rilievo_.Stato.VeicoliMisure.empty());
    EXPECT_EQ(rilievo_.Stato.Fotogramma, Fotogramma(1));
}

TEST_F(PassiElaborazione, NumerazioneUgualeBloccaIlPasso)
{
    Prepara();
    Avanza(2);
    auto& misure = rilievo_.Stato.VeicoliMisure;
    misure[1][M::Num] = misure[0][M::Num];
    const Istantanea prima = Fotografa();
    const EsitoPasso esito = PassoAvanti(rilievo_);
    EXPECT_FALSE(esito.Eseguito);
    EXPECT_EQ(esito.Messaggio, "ATTENZIONE !!!!! Veicoli con  numerazione UGUALE");
    EXPECT_TRUE(Fotografa() == prima);

    misure[1][M::Num] = -1;  // deleted: no longer a duplicate, and not committed
    ASSERT_TRUE(PassoAvanti(rilievo_).Eseguito);
    EXPECT_EQ(rilievo_.Stato.ListaVeicoli.size(), 2u + 1u);
}

TEST_F(PassiElaborazione, PassoFallitoNonCambiaNulla)
{
    const struct {
        const char* caso;
        std::function<void(Rilievo&)> guasta;
        std::string messaggio;  // exact, or the quoted file name the codec's message must hold
        bool esatto;
    } casi[] = {
        {"missing frame file", [](Rilievo& r) { fs::remove(FileFotogramma(r.Generali, 4)); }, "cam (4).png", false},
        {"unreadable frame file",
         [](Rilievo& r) {
             std::ofstream(FileFotogramma(r.Generali, 4), std::ios::binary | std::ios::trunc) << "non un'immagine";
         },
         "cam (4).png", false},
        {"frame of another size",
         [](Rilievo& r) { SalvaPng(FileFotogramma(r.Generali, 4), MatriceRGB(H + 2, W, 90)); },
         "Il fotogramma \"cam (4).png\" misura 64 x 50 pixel, lo sfondo 64 x 48", true},
        {"threshold", [](Rilievo& r) { r.Impostazioni.Soglia = "12a"; }, "Soglia (PARAMETRI): \"12a\" non è un numero intero valido", true},
        {"error threshold", [](Rilievo& r) { r.Impostazioni.SogliaErrore = "cinque"; },
         "Soglia Errore (PARAMETRI): \"cinque\" non è un numero reale valido", true},
        {"minimum run", [](Rilievo& r) { r.Impostazioni.LargMin = "5,5"; },
         "Larg. Min (PARAMETRI): \"5,5\" non è un numero intero valido", true},
        {"minimum rows", [](Rilievo& r) { r.Impostazioni.AltezMin = ""; },
         "Altez. Min (PARAMETRI): \"\" non è un numero intero valido", true},
        {"start frame", [](Rilievo& r) { r.Impostazioni.FotogrammaIniziale = "uno"; },
         "Fotogr. Ini (PARAMETRI): \"uno\" non è un numero intero valido", true},
        {"number of frames", [](Rilievo& r) { r.Generali.NumeroFotogrammi = "otto"; },
         "Numero Fotogram. (DATI GENERALI): \"otto\" non è un numero intero valido", true},
        {"current frame", [](Rilievo& r) { r.Impostazioni.NumeroAttuale = "-1,5"; },
         "Fotogramma (PARAMETRI): \"-1,5\" non è un numero intero valido", true},
        {"data not initialised", [](Rilievo& r) { r.Stato.MatriceLavoro = MatriceRGB(); },
         "Dati non inizializzati: usare \"Inizializza i dati\"", true},
        {"union distance",
         [](Rilievo& r) {
             r.Impostazioni.Gruppi = Raggruppamento::Contatto;
             r.Impostazioni.DistanzaUnione = "101";
         },
         "La distanza di unione deve essere fra 0 e 100 pixel, non 101", true},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        Prepara();
        Avanza(2);  // frame 3 with vehicles 1 and 2
        const Rilievo sano = rilievo_;
        c.guasta(rilievo_);
        const Istantanea prima = Fotografa();
        try {
            PassoAvanti(rilievo_);
            ADD_FAILURE() << "no error";
        } catch (const Errore& e) {
            if (c.esatto)
                EXPECT_EQ(e.what(), c.messaggio);
            else
                EXPECT_NE(std::string(e.what()).find(c.messaggio), std::string::npos) << e.what();
        }
        EXPECT_TRUE(Fotografa() == prima);

        // Repaired, the step runs and commits frame 3 once.
        rilievo_.Generali = sano.Generali;
        rilievo_.Impostazioni = sano.Impostazioni;
        rilievo_.Stato.MatriceLavoro = sano.Stato.MatriceLavoro;
        ScriviFotogrammi();
        ASSERT_TRUE(PassoAvanti(rilievo_).Eseguito);
        EXPECT_EQ(rilievo_.Stato.ListaVeicoli.size(), 4u);
        EXPECT_EQ(rilievo_.Impostazioni.NumeroAttuale, "4");
    }
}

TEST_F(PassiElaborazione, RaggruppamentoPerCatenaComeSempreOPerContatto)
{
    // A vehicle leaning three columns more every row: the chains break where the left edge
    // jumps more than 2 pixels, the contact keeps it whole.
    Prepara();
    MatriceRGB obliquo = Strada();
    for (int r = 10; r < 25; ++r)
        for (int c = 2 + 3 * (r - 10); c < 14 + 3 * (r - 10); ++c)
            for (int k = 0; k < 3; ++k)
                obliquo.at(r, c, k) = 240;
    SalvaPng(FileFotogramma(rilievo_.Generali, 2), obliquo);
    const Rilievo iniziale = rilievo_;

    // The default: exactly the chain of runs over the step's mask.
    ASSERT_TRUE(PassoAvanti(rilievo_).Eseguito);
    const StatoElaborazione& s = rilievo_.Stato;
    std::vector<Segmento> segmenti;
    std::vector<RigaTrovati> trovati;
    std::vector<RigaMisure> misure;
    EstraiSegmentiCompatta(s.Maschera, 5, segmenti);
    RaggruppaSegmenti(segmenti, 5, obliquo, trovati, misure);
    ConvertiInMillimetri(trovati, misure, rilievo_.Coeff, H, true, ISOpixel);
    ASSERT_FALSE(trovati.empty());
    EXPECT_LT(trovati[0][T::Alt], 15);  // a short piece: the rest breaks into chains too short to count
    EXPECT_EQ(s.VeicoliTrovati, trovati);
    ASSERT_EQ(s.VeicoliMisure.size(), misure.size());
    for (size_t i = 0; i < misure.size(); ++i) {
        misure[i][M::Num] = s.VeicoliMisure[i][M::Num];
        EXPECT_EQ(s.VeicoliMisure[i], misure[i]) << i;
    }

    rilievo_ = iniziale;
    rilievo_.Impostazioni.Gruppi = Raggruppamento::Contatto;
    ASSERT_TRUE(PassoAvanti(rilievo_).Eseguito);
    ASSERT_EQ(s.VeicoliTrovati.size(), 1u);
    EXPECT_EQ(s.VeicoliTrovati[0][T::Alt], 15 + 4);  // the rows, grown by the clean-up
}

TEST_F(PassiElaborazione, LetturaAnticipataDaGliStessiPassi)
{
    Prepara();
    std::vector<Istantanea> semplici;
    for (int passo = 1; passo < Fotogrammi; ++passo) {
        ASSERT_TRUE(PassoAvanti(rilievo_).Eseguito);
        semplici.push_back(Fotografa());
    }
    Prepara();
    LetturaAnticipata lettura;
    for (int passo = 1; passo < Fotogrammi; ++passo) {
        ASSERT_TRUE(PassoAvanti(rilievo_, &lettura).Eseguito);
        ASSERT_TRUE(Fotografa() == semplici[passo - 1]) << "passo " << passo;
    }
}

TEST_F(PassiElaborazione, LetturaAnticipataFotogrammaMancanteComeSenza)
{
    // Frame 5 is missing when the step to frame 4 hands it to the worker: the step to frame 5
    // fails as a plain one would, changes nothing, and runs once the frame is back.
    Prepara();
    LetturaAnticipata lettura;
    fs::remove(FileFotogramma(rilievo_.Generali, 5));
    for (int passo = 1; passo <= 3; ++passo)
        ASSERT_TRUE(PassoAvanti(rilievo_, &lettura).Eseguito);
    const Istantanea prima = Fotografa();
    const Rilievo copia = rilievo_;
    const std::string atteso = MessaggioDi([&] { Rilievo r = copia; PassoAvanti(r); });
    EXPECT_EQ(MessaggioDi([&] { PassoAvanti(rilievo_, &lettura); }), atteso);
    EXPECT_TRUE(Fotografa() == prima);

    ScriviFotogrammi();
    ASSERT_TRUE(PassoAvanti(rilievo_, &lettura).Eseguito);
    EXPECT_EQ(rilievo_.Impostazioni.NumeroAttuale, "5");
}

TEST_F(PassiElaborazione, IndietroFallitoNonCambiaNulla)
{
    Prepara();
    Avanza(2);
    fs::remove(FileFotogramma(rilievo_.Generali, 2));
    const Istantanea prima = Fotografa();
    EXPECT_THROW(PassoIndietro(rilievo_), Errore);
    EXPECT_TRUE(Fotografa() == prima);
}

TEST_F(PassiElaborazione, FotogrammaInizialePiuAvanti)
{
    // A current frame below the start frame jumps to the start frame itself.
    Prepara();
    rilievo_.Impostazioni.FotogrammaIniziale = "5";
    const EsitoPasso esito = PassoAvanti(rilievo_);
    ASSERT_TRUE(esito.Eseguito);
    EXPECT_EQ(esito.Fotogramma, 5);
    EXPECT_EQ(rilievo_.Stato.Fotogramma, Fotogramma(5));
    EXPECT_EQ(Numeri(rilievo_.Stato), (std::vector<double>{1, 2}));
}

TEST_F(PassiElaborazione, FotogrammiJpegNonRaddrizzati)
{
    Prepara(false);
    const EsitoPasso esito = PassoAvanti(rilievo_);
    ASSERT_TRUE(esito.Eseguito);
    const StatoElaborazione& s = rilievo_.Stato;
    ASSERT_EQ(s.VeicoliMisure.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        // The identity transform: millimetres equal pixels, Y counted up from the bottom.
        EXPECT_EQ(s.VeicoliMisure[i][M::Xr], s.VeicoliTrovati[i][T::Xb]) << i;
        EXPECT_EQ(s.VeicoliMisure[i][M::Yr], H - s.VeicoliTrovati[i][T::Yb]) << i;
    }
}

TEST_F(PassiElaborazione, MemorizzaVeicoliScriveLeSezioni)
{
    Prepara();
    Avanza(2);
    EXPECT_EQ(MemorizzaVeicoli(rilievo_), "Dati memorizzati");
    const auto& testo = rilievo_.Testo;
    EXPECT_NE(std::find(testo.begin(), testo.end(), "*****LISTA VEICOLI*****"), testo.end());
    EXPECT_NE(std::find(testo.begin(), testo.end(), "*****VEICOLI PRECEDENTI*****"), testo.end());
}

TEST_F(PassiElaborazione, RilievoRiapertoTornaIndietro)
{
    // 3 x 0,1 s is 0,30000000000000004 in memory and "0,3" in the survey file.
    Prepara(true, "0,1");
    rilievo_.Testo = TestoNuovoRilievo(rilievo_.Generali);
    MemorizzaRaddrizzati(rilievo_.Testo, rilievo_.Generali.ISOpixel);
    Avanza(3);  // frame 4; frames 2 and 3 committed
    const Istantanea a4 = Fotografa();
    PassoIndietro(rilievo_);
    const Istantanea a3 = Fotografa();
    Avanza(1);
    MemorizzaVeicoli(rilievo_);
    const fs::path file = cartella_ / "Rilievo.vrn";
    SalvaFileRilievo(rilievo_.Testo, file);

    Rilievo riaperto;
    riaperto.Generali = rilievo_.Generali;
    ImpostaDati(riaperto.Generali, CaricaImmagine(FileSfondo(riaperto.Generali)), riaperto.Stato);
    ApplicaLettura(LeggiRilievo(LeggiFileRilievo(file)), riaperto);
    ASSERT_EQ(riaperto.Impostazioni.NumeroAttuale, "4");
    ASSERT_EQ(riaperto.Stato.ListaVeicoli.size(), a4.lista.size());
    ASSERT_NE(riaperto.Stato.ListaVeicoli.back()[L::Tempo], 3 * 0.1);

    const EsitoPasso esito = PassoIndietro(riaperto);
    ASSERT_TRUE(esito.Eseguito);
    EXPECT_EQ(riaperto.Impostazioni.NumeroAttuale, "3");
    // Frame 3 was committed a second time in restored order (2, 1), so it comes back as 1, 2.
    EXPECT_EQ(Numeri(riaperto.Stato), (std::vector<double>{1, 2}));
    EXPECT_EQ(riaperto.Stato.ListaVeicoli.size(), a3.lista.size());
}

// The predictive method on the same two vehicles.
class PassiPredittivi : public PassiElaborazione {
protected:
    void SetUp() override
    {
        PassiElaborazione::SetUp();
        Prepara();
        rilievo_.Impostazioni.Tracciamento = std::string(ValorePredittivo);
    }

    // The frames each number holds in the history.
    std::map<double, std::vector<double>> FotogrammiPerNumero() const
    {
        std::map<double, std::vector<double>> f;
        for (const RigaLista& r : rilievo_.Stato.ListaVeicoli)
            f[r[L::Numero]].push_back(r[L::Tempo] / Intervallo);
        return f;
    }
};

TEST_F(PassiPredittivi, NumeroConfermatoDopoTreFotogrammiConLeRigheDiPrima)
{
    Avanza(2);  // frames 2 and 3: seen, not yet confirmed
    EXPECT_TRUE(rilievo_.Stato.VeicoliMisure.empty());
    EXPECT_TRUE(rilievo_.Stato.ListaVeicoli.empty());
    Avanza(1);  // frame 4 confirms both
    EXPECT_EQ(Numeri(rilievo_.Stato), (std::vector<double>{1, 2}));
    Avanza(3);  // frame 7: 2..6 committed
    EXPECT_EQ(FotogrammiPerNumero(), (std::map<double, std::vector<double>>{{1, {2, 3, 4, 5, 6}}, {2, {2, 3, 4, 5, 6}}}));
    // Frame order kept, so the history reads back as before.
    const auto& lista = rilievo_.Stato.ListaVeicoli;
    for (size_t i = 1; i < lista.size(); ++i)
        EXPECT_LE(lista[i - 1][L::Tempo], lista[i][L::Tempo]) << i;
    // The box is the vehicle's own: the painted rectangle.
    const RigaTrovati& t = rilievo_.Stato.VeicoliTrovati[0];
    EXPECT_EQ(t[T::Lung], Mezzi[0].larghezza);
    EXPECT_EQ(t[T::Alt], Mezzi[0].altezza);
    EXPECT_EQ(t[T::Xb], Mezzi[0].x1 + Mezzi[0].passo * 6 + Mezzi[0].larghezza / 2);
}

TEST_F(PassiPredittivi, IndietroRiportaLoStatoEsatto)
{
    for (int passi : {2, 3, 5}) {  // before, at and after the confirmation
        SCOPED_TRACE(passi);
        Prepara();
        rilievo_.Impostazioni.Tracciamento = std::string(ValorePredittivo);
        Avanza(passi);
        const Istantanea prima = Fotografa();
        const StatoTracce tracce = Predittivo(rilievo_).Tracce;
        Avanza(1);
        const Istantanea dopo = Fotografa();
        ASSERT_TRUE(PassoIndietro(rilievo_).Eseguito);
        Istantanea tornato = Fotografa();
        tornato.segmenti = prima.segmenti;  // the runs are scratch of the step
        tornato.differenza = prima.differenza;
        tornato.precedenti = prima.precedenti;
        EXPECT_EQ(tornato.numeroAttuale, prima.numeroAttuale);
        EXPECT_EQ(tornato.trovati, prima.trovati);
        EXPECT_EQ(tornato.misure, prima.misure);
        EXPECT_EQ(tornato.lista, prima.lista);
        EXPECT_EQ(tornato.ultimo, prima.ultimo);
        EXPECT_EQ(tornato.fotogramma, prima.fotogramma);
        EXPECT_EQ(Predittivo(rilievo_).Tracce, tracce);
        Avanza(1);
        const Istantanea ancora = Fotografa();
        EXPECT_EQ(ancora.misure, dopo.misure);
        EXPECT_EQ(ancora.trovati, dopo.trovati);
        EXPECT_EQ(ancora.lista, dopo.lista);
        EXPECT_EQ(ancora.differenza, dopo.differenza);
    }
}

// The background range held a vehicle that is gone from the frames: its ghost stands still
// and is taken back into the background, and the backward step over the check that did it
// restores the live background exactly.
TEST_F(PassiPredittivi, IlFantasmaDiUnVeicoloDelloSfondoTornaStrada)
{
    constexpr int ultimo = 70;
    rilievo_.Generali.NumeroFotogrammi = std::to_string(ultimo);
    for (int n = Fotogrammi + 1; n <= ultimo; ++n)
        SalvaPng(FileFotogramma(rilievo_.Generali, n), Strada());  // the two vehicles are gone
    MatriceRGB& sfondo = rilievo_.Stato.Sfondo;
    for (int r = 40; r < 46; ++r)
        for (int c = 20; c < 34; ++c) {
            sfondo.at(r, c, 0) = 200;
            sfondo.at(r, c, 1) = 200;
            sfondo.at(r, c, 2) = 30;
        }
    const auto fantasma = [&] {
        return std::count_if(rilievo_.Stato.VeicoliTrovati.begin(), rilievo_.Stato.VeicoliTrovati.end(),
                             [](const RigaTrovati& t) { return t[T::Yb] > 36; });
    };

    Avanza(10);  // frame 11: the ghost is a vehicle, as it was before the background was learnt again
    EXPECT_EQ(fantasma(), 1);
    Avanza(43);  // frame 54: still is not yet enough
    EXPECT_EQ(fantasma(), 1);
    const Istantanea prima = Fotografa();
    const StatoTracce tracce = Predittivo(rilievo_).Tracce;
    const SfondoVivo vivo = Predittivo(rilievo_).Vivo;
    ASSERT_EQ(vivo.FotogrammaRiferimento, 50);

    Avanza(1);  // frame 55, a check: the ghost has stood still since frame 2
    EXPECT_EQ(fantasma(), 0);
    EXPECT_EQ(Predittivo(rilievo_).Vivo.Sfondo.at(42, 25, 0), Strada().at(42, 25, 0));
    const Istantanea dopo = Fotografa();
    // The threshold preview goes by the background learnt so far: on the current frame it
    // shows the step's own mask, ghost gone. A frame typed in that the steps do not stand at
    // has its foreground against the range, ghost there.
    const auto anteprima = [&](const char* numero, int passo) {
        const auto a = PassoAnteprimaSoglia(rilievo_, rilievo_.Stato.Sfondo, numero, "", passo);
        return a ? a->Maschera : MatriceRGB{};
    };
    EXPECT_EQ(anteprima("55", 0), rilievo_.Stato.MatriceDifferenza);
    EXPECT_EQ(anteprima("55", 0).at(42, 25, 0), ValoreSfondo);
    rilievo_.Impostazioni.NumeroAttuale = "30";
    EXPECT_EQ(anteprima("55", 0).at(42, 25, 0), ValorePrimoPiano);
    rilievo_.Impostazioni.NumeroAttuale = "55";

    ASSERT_TRUE(PassoIndietro(rilievo_).Eseguito);
    EXPECT_EQ(Predittivo(rilievo_).Vivo.Sfondo, vivo.Sfondo);
    EXPECT_EQ(Predittivo(rilievo_).Vivo.Soglie, vivo.Soglie);
    EXPECT_EQ(Predittivo(rilievo_).Vivo.Riferimento, vivo.Riferimento);
    EXPECT_EQ(Predittivo(rilievo_).Vivo.FotogrammaRiferimento, vivo.FotogrammaRiferimento);
    EXPECT_EQ(Predittivo(rilievo_).Vivo.Fotogramma, vivo.Fotogramma);
    EXPECT_EQ(Predittivo(rilievo_).Tracce, tracce);
    EXPECT_EQ(Fotografa().lista, prima.lista);
    Avanza(1);
    EXPECT_EQ(Fotografa().trovati, dopo.trovati);
    EXPECT_EQ(Fotografa().differenza, dopo.differenza);

    // The preview of the next frame, not a check, is the mask the next step makes.
    const MatriceRGB prossima = anteprima("55", 1);
    Avanza(1);
    EXPECT_EQ(prossima, rilievo_.Stato.MatriceDifferenza);

    Avanza(ultimo - 56);
    EXPECT_EQ(fantasma(), 0);
}

TEST_F(PassiPredittivi, LeCorrezioniValgonoPerIPassiDopo)
{
    Avanza(4);  // frame 5
    auto& misure = rilievo_.Stato.VeicoliMisure;
    ASSERT_EQ(misure.size(), 2u);
    misure[0][M::Num] = 9;   // renumbered by hand
    misure[1][M::Num] = -1;  // deleted by hand
    Avanza(1);
    EXPECT_EQ(Numeri(rilievo_.Stato), (std::vector<double>{9}));
    // A survey reopened has no tracks: they come back from the rows, with the same numbers.
    Avanza(1);
    Predittivo(rilievo_).Tracce = {};
    Predittivo(rilievo_).Storia.clear();
    Avanza(1);
    EXPECT_EQ(Numeri(rilievo_.Stato).front(), 9);
}

TEST_F(PassiPredittivi, SenzaDispersioneSogliaFissaEAvviso)
{
    // Chosen after the background was built: there is no spread beside it.
    const EsitoPasso primo = PassoAvanti(rilievo_);
    ASSERT_TRUE(primo.Eseguito);
    EXPECT_NE(primo.Messaggio.find("DispersioneSfondoR.png"), std::string::npos) << primo.Messaggio;
    EXPECT_NE(primo.Messaggio.find("soglia fissa 30"), std::string::npos) << primo.Messaggio;
    EXPECT_NE(primo.Messaggio.find("costruire di nuovo lo sfondo"), std::string::npos) << primo.Messaggio;
    const std::vector<uint8_t>& soglie = Predittivo(rilievo_).SogliePixel;
    ASSERT_EQ(soglie.size(), size_t(rilievo_.Stato.LarghezzaFotogramma) * size_t(rilievo_.Stato.AltezzaFotogramma));
    EXPECT_TRUE(std::all_of(soglie.begin(), soglie.end(), [](uint8_t s) { return s == SogliaSenzaDispersione; }));
    // Said once, not at every step.
    const EsitoPasso secondo = PassoAvanti(rilievo_);
    ASSERT_TRUE(secondo.Eseguito);
    EXPECT_EQ(secondo.Messaggio, "");

    // With a spread of the background's size the thresholds are its own, and nothing is said.
    MatriceRGB dispersione(rilievo_.Stato.AltezzaFotogramma, rilievo_.Stato.LarghezzaFotogramma);
    std::fill(dispersione.data(), dispersione.data() + dispersione.size(), uint8_t{10});
    SalvaPng(FileDispersioneSfondo(rilievo_.Generali), dispersione);
    EXPECT_EQ(AvviaMetodo(rilievo_), "");
    EXPECT_TRUE(std::all_of(soglie.begin(), soglie.end(), [](uint8_t s) { return s == 59; }));  // 4 x 1.4826 x 10

    // Saved and opened again without the spread, the first step says it again.
    fs::remove(FileDispersioneSfondo(rilievo_.Generali));
    rilievo_.Testo = TestoNuovoRilievo(rilievo_.Generali);
    MemorizzaRaddrizzati(rilievo_.Testo, rilievo_.Generali.ISOpixel);
    MemorizzaSfondo(rilievo_.Testo);
    MemorizzaVeicoli(rilievo_);
    SalvaFileRilievo(rilievo_.Testo, cartella_ / "Rilievo.vrn");
    Rilievo riaperto;
    ApriRilievo(cartella_ / "Rilievo.vrn", riaperto);
    ASSERT_EQ(riaperto.Impostazioni.Tracciamento, std::string(ValorePredittivo));
    const EsitoPasso riaperto1 = PassoAvanti(riaperto);
    ASSERT_TRUE(riaperto1.Eseguito) << riaperto1.Messaggio;
    EXPECT_NE(riaperto1.Messaggio.find("soglia fissa 30"), std::string::npos) << riaperto1.Messaggio;

    // "criteri" keeps no thresholds and reads nothing.
    rilievo_.Impostazioni.Tracciamento = std::string(ValoreCriteri);
    EXPECT_EQ(AvviaMetodo(rilievo_), "");
    EXPECT_EQ(MetodoDelRilievo(rilievo_).Nome(), ValoreCriteri);
}
