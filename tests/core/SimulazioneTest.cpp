/*
 * Checks the drawing of one playback frame: the rectangle primitive alone, then the boxes of the
 * vehicles seen at that frame's time, then the choice of first and next frame, and last the frame
 * read from a survey's folder. Expected pictures come from a slow rectangle painter, which a
 * random comparison first sets against the real one, so the later tests can use it as their
 * reference. Vehicle rows are built with a box given by its centre and size in pixels, and they
 * reach the drawing either directly or through the time table made from them.
 */
#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "imaging/FileImmagine.h"
#include "MessaggioDi.h"
#include "OsservazioniProva.h"
#include "results/Disegno.h"
#include "results/Simulazione.h"
#include "rilievo/Risultati.h"
#include "survey/CartellaTemporanea.h"

#include <gtest/gtest.h>

#include <random>

namespace {

ColoreRGB Colore(const MatriceRGB& m, int riga, int colonna)
{
    return {m.at(riga, colonna, 0), m.at(riga, colonna, 1), m.at(riga, colonna, 2)};
}

void Metti(MatriceRGB& m, int riga, int colonna, ColoreRGB c)
{
    m.at(riga, colonna, 0) = c.r;
    m.at(riga, colonna, 1) = c.g;
    m.at(riga, colonna, 2) = c.b;
}

// The obvious canvas rectangle, pixel by pixel: [x1, x2) x [y1, y2), its outer ring in the pen.
void RettangoloLento(MatriceRGB& m, long long x1, long long y1, long long x2, long long y2, ColoreRGB penna,
                     ColoreRGB pennello)
{
    // Walking the picture's own pixels clips the rectangle without changing its corners: the ring
    // is found from the unclipped corners, so a side beyond the edge is not drawn along the edge
    // instead. With x2 <= x1 or y2 <= y1 nothing is painted, and a rectangle one pixel wide is all
    // pen.
    for (int r = 0; r < m.altezza(); ++r)
        for (int c = 0; c < m.larghezza(); ++c) {
            if (c < x1 || c >= x2 || r < y1 || r >= y2)
                continue;
            const bool bordo = c == x1 || c == x2 - 1 || r == y1 || r == y2 - 1;
            Metti(m, r, c, bordo ? penna : pennello);
        }
}

// x and y are the centre of the box, not its corner: 10, 8 with size 5 x 4 spans 7.5 to 12.5 and 6
// to 10. The colour means stay real numbers here, so a case can pass a fraction or a value above
// 255.
RigaLista Scatola(double numero, double tempo, double x, double y, double w, double h, double R, double G, double B)
{
    RigaLista r = Osservazione(numero, tempo, 0, 0);
    r[ColListaVeicoli::Xb] = x;
    r[ColListaVeicoli::Yb] = y;
    r[ColListaVeicoli::LungPx] = w;
    r[ColListaVeicoli::AltPx] = h;
    r[ColListaVeicoli::gR] = R;
    r[ColListaVeicoli::gV] = G;
    r[ColListaVeicoli::gB] = B;
    return r;
}

}  // namespace

TEST(Disegno, RettangoloComeLaVersioneLenta)
{
    // The seed is fixed, so a failing rectangle comes back on the next run. Coordinates from -10
    // to 40 on a picture 23 wide and 17 high give rectangles inside, across and wholly outside the
    // edges, and unsorted corners give empty ones.
    std::mt19937 caso(4242);
    std::uniform_int_distribution<int> coordinata(-10, 40), byte(0, 255);
    MatriceRGB veloce(17, 23);
    // On a random background a pixel painted by mistake shows up almost surely, which a plain one
    // could hide.
    for (size_t i = 0; i < veloce.size(); ++i)
        veloce.data()[i] = static_cast<uint8_t>(byte(caso));
    MatriceRGB lenta = veloce;
    for (int prova = 0; prova < 300; ++prova) {
        const long long x1 = coordinata(caso), y1 = coordinata(caso), x2 = coordinata(caso), y2 = coordinata(caso);
        const ColoreRGB penna{uint8_t(byte(caso)), uint8_t(byte(caso)), uint8_t(byte(caso))};
        const ColoreRGB pennello{uint8_t(byte(caso)), uint8_t(byte(caso)), uint8_t(byte(caso))};
        DisegnaRettangolo(veloce, x1, y1, x2, y2, penna, pennello);
        RettangoloLento(lenta, x1, y1, x2, y2, penna, pennello);
        // Both pictures keep the earlier rectangles, so one difference would repeat in each later
        // round; ASSERT stops at the first, with its corners.
        ASSERT_EQ(veloce, lenta) << x1 << ", " << y1 << " - " << x2 << ", " << y2;
    }
}

TEST(Simulazione, ScatoleDelFotogrammaColColoreMedioEBordoRosso)
{
    // The expected mean of vehicle 7 comes from 100.7, 200.2 and 300: the fraction is cut, not
    // rounded, and 300 keeps its low 8 bits, 300 - 256 = 44.
    const ColoreRGB grigio{50, 50, 50}, rosso{255, 0, 0}, medio{100, 200, 44};
    MatriceRGB fotogramma(20, 24, 50);
    const std::vector<RigaLista> lista = {
        Scatola(5, 0.2, 3, 3, 2, 2, 0, 0, 0),  // frame 2
        // Frame 3 as read back from a survey file: 0.3 is not 3 x 0.1 in the last bits.
        Scatola(7, LeggiReale("0,3"), 10, 8, 5, 4, 100.7, 200.2, 300),
        Scatola(8, LeggiReale("0,3"), 22, 18, 6, 6, 10, 20, 30),  // reaches past the frame's edges
        Scatola(9, 0.4, 5, 5, 4, 4, 0, 0, 0),  // frame 4
    };
    const FotogrammaSimulazione esito = DisegnaFotogrammaSimulazione(fotogramma, lista, 3, 0.1);

    // Vehicle 7: (7.5, 6) - (12.5, 10) rounds to columns 8..11, rows 6..9.
    MatriceRGB atteso = fotogramma;
    // Halves go to the even neighbour, 7.5 to 8 but 12.5 to 12, so a box 5 wide is drawn 4 wide.
    RettangoloLento(atteso, 8, 6, 12, 10, rosso, medio);
    RettangoloLento(atteso, 19, 15, 25, 21, rosso, {10, 20, 30});
    EXPECT_EQ(esito.immagine, atteso);
    // Single pixels with literal colours, so that the check does not rest on the slow painter
    // alone: two opposite corners of the ring, two inner pixels, and the first column past the
    // box.
    EXPECT_EQ(Colore(esito.immagine, 6, 8), rosso);
    EXPECT_EQ(Colore(esito.immagine, 7, 9), medio);
    EXPECT_EQ(Colore(esito.immagine, 8, 10), medio);
    EXPECT_EQ(Colore(esito.immagine, 9, 11), rosso);
    EXPECT_EQ(Colore(esito.immagine, 7, 12), grigio);
    EXPECT_EQ(Colore(esito.immagine, 19, 23), (ColoreRGB{10, 20, 30}));  // the border lies outside
    EXPECT_EQ(Colore(esito.immagine, 4, 4), grigio);                     // frames 2 and 4 not drawn

    // Each label sits at the centre of its box, before any rounding of the sides, in the order of
    // the list and with the colour of the fill.
    const std::vector<EtichettaVeicolo> etichette = {{10, 8, "7", medio}, {21, 17, "8", {10, 20, 30}}};
    EXPECT_EQ(esito.etichette, etichette);
    EXPECT_EQ(esito.tempo, "0,3");
    EXPECT_EQ(Colore(fotogramma, 6, 8), grigio);  // the frame itself is untouched
}

TEST(Simulazione, FotogrammaSenzaVeicoli)
{
    const MatriceRGB fotogramma(6, 8, 7);
    // The second list has a vehicle numbered 1, like the frame, but seen at time 2 while frame 1
    // is at time 1: rows are chosen by time, not by number.
    for (const auto& lista : {std::vector<RigaLista>{}, std::vector<RigaLista>{Scatola(1, 2, 3, 3, 2, 2, 0, 0, 0)}}) {
        const FotogrammaSimulazione esito = DisegnaFotogrammaSimulazione(fotogramma, lista, 1, 1);
        EXPECT_EQ(esito.immagine, fotogramma);
        EXPECT_TRUE(esito.etichette.empty());
        EXPECT_EQ(esito.tempo, "1");
    }
}

TEST(Simulazione, PrimoFotogramma)
{
    // The start is one frame before the given number but not below 1: 5 gives 4, while 1 and 000
    // both give 1.
    const struct { const char* numero; long long primo; } casi[] = {{"5", 4}, {"2", 1}, {"1", 1}, {"000", 1}};
    for (const auto& c : casi)
        EXPECT_EQ(PrimoFotogrammaSimulazione(c.numero), c.primo) << c.numero;
    EXPECT_THROW(PrimoFotogrammaSimulazione("x"), Errore);
}

// The playback reads TabellaTemporale: the same boxes as from the ListaVeicoli rows it was
// built from, whatever happens to ListaVeicoli afterwards.
TEST(Simulazione, DallaTabellaTemporaleComeDallaLista)
{
    MatriceRGB fotogramma(20, 24, 50);
    std::vector<RigaLista> lista = {
        Scatola(5, 0.2, 3, 3, 2, 2, 1, 2, 3),
        Scatola(7, LeggiReale("0,3"), 10, 8, 5, 4, 100.7, 200.2, 300),
        Scatola(8, LeggiReale("0,3"), 22, 18, 6, 6, 10, 20, 30),
        Scatola(9, 0.4, 5, 5, 4, 4, 0, 0, 0),
    };
    const TabellaRisultati temporale = CostruisciTabellaTemporale(lista, {});
    // Frames 1 and 5 have no vehicle and 2 to 4 have some, so empty and filled pictures are both
    // compared.
    for (long long n = 1; n <= 5; ++n) {
        const FotogrammaSimulazione dallaLista = DisegnaFotogrammaSimulazione(fotogramma, lista, n, 0.1);
        const FotogrammaSimulazione dallaTabella = DisegnaFotogrammaSimulazione(fotogramma, temporale, n, 0.1);
        EXPECT_EQ(dallaTabella.immagine, dallaLista.immagine) << n;
        EXPECT_EQ(dallaTabella.etichette, dallaLista.etichette) << n;
        EXPECT_EQ(dallaTabella.tempo, dallaLista.tempo) << n;
    }
    lista.clear();
    EXPECT_EQ(DisegnaFotogrammaSimulazione(fotogramma, temporale, 3, 0.1).etichette.size(), 2u);
}

TEST(Simulazione, PassoDentroIFotogrammi)
{
    DatiGenerali dati;
    dati.NumeroFotogrammi = "4";
    // Only the frame reached has to lie in 1 to 4, not the one left: 000 steps on to 1, while 4 +
    // 1, 1 - 1 and -3 + 1 give no frame.
    const struct { const char* numero; int passo; std::optional<long long> atteso; } casi[] = {
        {"1", 1, 2}, {"3", 1, 4}, {"4", 1, std::nullopt}, {"9", 1, std::nullopt},
        {"2", -1, 1}, {"1", -1, std::nullopt}, {"000", 1, 1}, {"-3", 1, std::nullopt},
    };
    for (const auto& c : casi)
        EXPECT_EQ(PassoSimulazione(c.numero, dati, c.passo), c.atteso) << c.numero << " " << c.passo;
    EXPECT_EQ(MessaggioDi([&] { PassoSimulazione("2a", dati, 1); }), "\"2a\" non è un numero intero valido");
    dati.NumeroFotogrammi = "";
    // The number of frames is needed as well: left empty, it throws even though "2" is a valid
    // number.
    EXPECT_THROW(PassoSimulazione("2", dati, 1), Errore);
}

TEST(Simulazione, FotogrammaDelRilievoDaFileConLIntervalloDellElaborazione)
{
    CartellaTemporanea cartella;
    Rilievo rilievo;
    rilievo.Generali.Cartella = TestoDaPercorso(cartella.percorso() / "");
    rilievo.Generali.NomeFotogrammi = "cam";
    rilievo.Stato.Intervallo = 0.5;
    // The two files for frame 3 differ in size and grey, so the result tells which one was read.
    MatriceRGB jpg(12, 16, 90), png(12, 16, 30);
    SalvaPng(cartella / "cam (3).png", png);
    SalvaJpeg(cartella / "cam (3).jpg", jpg);
    const TabellaRisultati temporale = CostruisciTabellaTemporale({Scatola(4, 1.5, 8, 6, 4, 4, 9, 9, 9)}, {});

    const FotogrammaSimulazione nonRaddrizzato = FotogrammaSimulazioneDi(rilievo, temporale, 3);
    EXPECT_EQ(nonRaddrizzato.tempo, "1,5");
    // JPEG is lossy, so the expected picture starts from the file as read back, not from the
    // matrix that was saved.
    MatriceRGB atteso = CaricaImmagine(cartella / "cam (3).jpg");
    RettangoloLento(atteso, 6, 4, 10, 8, {255, 0, 0}, {9, 9, 9});
    EXPECT_EQ(nonRaddrizzato.immagine, atteso);

    // From here the PNG is the source; it is lossless, so the saved matrix itself serves as the
    // expected background.
    rilievo.Generali.Raddrizzati = true;
    atteso = png;
    RettangoloLento(atteso, 6, 4, 10, 8, {255, 0, 0}, {9, 9, 9});
    EXPECT_EQ(FotogrammaSimulazioneDi(rilievo, temporale, 3).immagine, atteso);

    // The rectified flag is still set, so the missing file named in the error is the PNG.
    const std::string errore = MessaggioDi([&] { FotogrammaSimulazioneDi(rilievo, temporale, 4); });
    EXPECT_NE(errore.find("cam (4).png"), std::string::npos) << errore;
}
