/*
 * Exercises the manual corrections to the vehicles of a frame: adding one from two clicks, taking
 * one over from the previous frame, editing, deleting, merging and loading by number. An operation
 * works on rows that share one index across VeicoliTrovati and VeicoliMisure, and returns what the
 * picture needs: areas to erase, boxes to draw and overlay changes. Deleting writes -1 as the
 * number and leaves the row in place, so the indexes held by overlays stay valid. Field texts are
 * converted before anything is written, which is why the failure cases compare the whole state
 * with a copy taken earlier.
 */
#include "corrections/Correzioni.h"

#include "MessaggioDi.h"
#include "rilievo/NuovoVeicolo.h"
#include "tracking/ElencoVeicoli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using M = ColVeicoliMisure;
using T = ColVeicoliTrovati;
using S = CambioSovrapposizione;

constexpr int H = 48;
constexpr double ISO = 50;

struct Veicolo {
    int32_t x, y, w, h;
    double X, Y, L, A, numero;
};

// Appends one vehicle to both lists, which must stay the same length. The three mean colours are
// spaced by 10, and the pixel count and variances are fixed, so that the merge results can be
// worked out by hand.
void Aggiungi(StatoElaborazione& stato, const Veicolo& v, double colore = 100)
{
    stato.VeicoliTrovati.push_back({v.x, v.y, v.w, v.h, 200, 10, 210, 20, 220, 30});
    RigaMisure m{};
    m[M::Xr] = v.X;
    m[M::Yr] = v.Y;
    m[M::Lung] = v.L;
    m[M::Alt] = v.A;
    m[M::Num] = v.numero;
    m[M::gR] = colore;
    m[M::gV] = colore + 10;
    m[M::gB] = colore + 20;
    m[M::Npix] = 40;
    m[M::varR] = m[M::varV] = m[M::varB] = 50;
    stato.VeicoliMisure.push_back(m);
}

// Deleted rows are included as -1, so one comparison shows both which vehicles are left and that
// no row was removed or moved.
std::vector<double> Numeri(const StatoElaborazione& stato)
{
    std::vector<double> n;
    for (const RigaMisure& m : stato.VeicoliMisure)
        n.push_back(m[M::Num]);
    return n;
}

// Compares the rows and the last number assigned, the data that corrections write; frame size and
// scale are left out.
bool StessiDati(const StatoElaborazione& a, const StatoElaborazione& b)
{
    return a.VeicoliTrovati == b.VeicoliTrovati && a.VeicoliMisure == b.VeicoliMisure &&
           a.VeicoliPrecedenti == b.VeicoliPrecedenti && a.UltimoNumero == b.UltimoNumero;
}

// A rectified survey 48 pixels high at 50 mm per pixel.
Rilievo RilievoRaddrizzato()
{
    // With this height and scale, a pixel row r lies at Y = (48 - r) x 50 mm: row 12 gives 1800,
    // and Y grows upward while rows grow downward.
    Rilievo r;
    r.Generali.Raddrizzati = true;
    r.Stato.AltezzaFotogramma = H;
    r.Stato.LarghezzaFotogramma = 64;
    r.Stato.ISOpixel = ISO;
    return r;
}

// Goes through the two-click step first, as the dialog does, so the centre and the proposed sizes
// are derived from the corners; the number is the one field the clicks cannot supply.
CampiNuovoVeicolo Box(const char* x1, const char* y1, const char* x2, const char* y2, const char* numero,
                      const Rilievo& rilievo)
{
    CampiNuovoVeicolo c = NuovoVeicoloDaDuePunti(rilievo, x1, y1, x2, y2);
    c.NumeroVeicolo = numero;
    return c;
}

// A hidden overlay is identified by its row alone, so the position, size and hint stay at zero and
// empty. The tests compare whole values, which makes these defaults part of what is expected.
S Nascondi(size_t riga)
{
    return {S::Nascondi, riga, 0, 0, 0, 0, ""};
}

}  // namespace

// ---- Two clicks and the new-vehicle dialog

TEST(NuovoVeicoloDaDuePunti, LOrdineDeiClicNonConta)
{
    // The corners span 21 by 15 pixels, which at 50 mm per pixel gives 1050 by 750. Centre and
    // sizes do not depend on which corner was clicked first, but x1 keeps the first click as it
    // was given.
    const Rilievo r = RilievoRaddrizzato();
    const CampiNuovoVeicolo a = NuovoVeicoloDaDuePunti(r, "10", "20", "31", "5");
    const CampiNuovoVeicolo b = NuovoVeicoloDaDuePunti(r, "31", "5", "10", "20");
    for (const CampiNuovoVeicolo& c : {a, b}) {
        EXPECT_EQ(c.x, "20");  // 20.5 to even
        EXPECT_EQ(c.y, "12");  // 12.5 to even
        EXPECT_EQ(c.Lunghezza, "1050");
        EXPECT_EQ(c.Altezza, "750");
        EXPECT_EQ(c.NumeroVeicolo, "");
    }
    EXPECT_EQ(a.x1, "10");
    EXPECT_EQ(b.x1, "31");
}

TEST(NuovoVeicoloDaDuePunti, FotogrammiNonRaddrizzatiPassanoPerLaTrasformazione)
{
    Rilievo r = RilievoRaddrizzato();
    r.Generali.Raddrizzati = false;
    // The sizes must come from the transformed corners and not from the scale per pixel: columns 4
    // and 10 become 8 and 20, so the length is 12; rows 40 and 8 become 24 and 120, so the height
    // is 96.
    r.Coeff = {2, 0, 0, 0, 3, 0, 0, 0};  // X = 2 x, Y = 3 (H - row)
    const CampiNuovoVeicolo c = NuovoVeicoloDaDuePunti(r, "4", "40", "10", "8");
    EXPECT_EQ(c.Lunghezza, "12");
    EXPECT_EQ(c.Altezza, "96");
    // An empty coordinate is an error that names its field, not a zero.
    EXPECT_EQ(MessaggioDi([&] { NuovoVeicoloDaDuePunti(r, "4", "", "10", "8"); }),
              "y1: \"\" non è un numero intero valido");
}

TEST(NuovoVeicolo, NuovoAggiungeRigheSovrapposizioneERiquadro)
{
    Rilievo r = RilievoRaddrizzato();
    Aggiungi(r.Stato, {5, 5, 4, 4, 250, 2150, 200, 200, 1});
    r.Stato.UltimoNumero = 5;
    CampiNuovoVeicolo c = Box("10", "20", "31", "5", "7", r);
    // Real numbers are typed with a decimal comma, so this text must be read as 4200.5.
    c.Lunghezza = "4200,5";
    c.Altezza = "1800";

    const EsitoCorrezioneVeicoli e = NuovoVeicolo(r, c);
    ASSERT_TRUE(e.Eseguita);
    EXPECT_EQ(r.Stato.UltimoNumero, 6);  // raised by one, not to 7
    ASSERT_EQ(r.Stato.VeicoliTrovati.size(), 2u);
    EXPECT_EQ(r.Stato.VeicoliTrovati[1], (RigaTrovati{20, 12, 21, 15, 255, 0, 255, 0, 255, 0}));
    // The position comes from the rounded centre (20, 12), the sizes from the edited fields.
    // Colour, pixel count and variances have no measurement behind them here and take fixed
    // starting values.
    EXPECT_EQ(r.Stato.VeicoliMisure[1],
              (RigaMisure{20 * ISO, (H - 12) * ISO, 4200.5, 1800, 7, 128, 128, 128, 9, 2000, 2000, 2000}));

    ASSERT_EQ(e.Sovrapposizioni.size(), 1u);
    // The overlay starts at the smaller of the clicked coordinates, (10, 5), with the full size of
    // 21 by 15. The drawn box below is instead built outward from the rounded centre, so its top
    // is 4 and not 5.
    EXPECT_EQ(e.Sovrapposizioni[0], (S{S::Aggiungi, 1, 10, 5, 21, 15, "7"}));
    ASSERT_EQ(e.Disegna.size(), 1u);
    const RiquadroVeicolo& q = e.Disegna[0];
    // Half sizes round to even: 10.5 -> 10, 7.5 -> 8.
    EXPECT_EQ((std::array{q.Sinistra, q.Alto, q.Destra, q.Basso}), (std::array{10, 4, 30, 20}));
    EXPECT_EQ((std::array{q.TestoX, q.TestoY}), (std::array{12, 8}));  // 12 above the lower edge
    EXPECT_EQ(q.Numero, "7");
    EXPECT_TRUE(e.Cancella.empty());
    // The list has a header line before the two vehicles.
    EXPECT_EQ(ElencoVeicoli(r.Stato).size(), 3u);
}

TEST(NuovoVeicolo, UltimoNumeroSaleSoloSeMinore)
{
    // A number above the last one raises it by a single step, however large the number is: with 5
    // as the last, both 6 and 40 give 6. A number equal to or below the last leaves it alone.
    const struct { int32_t ultimo, numero, atteso; } casi[] = {{5, 3, 5}, {5, 5, 5}, {5, 6, 6}, {5, 40, 6}, {0, 1, 1}};
    for (const auto& caso : casi) {
        Rilievo r = RilievoRaddrizzato();
        r.Stato.UltimoNumero = caso.ultimo;
        NuovoVeicolo(r, Box("1", "1", "2", "2", std::to_string(caso.numero).c_str(), r));
        EXPECT_EQ(r.Stato.UltimoNumero, caso.atteso) << caso.ultimo << " " << caso.numero;
    }
}

TEST(NuovoVeicolo, DuePuntiUgualiDannoUnRiquadroNullo)
{
    // A box without extent is still accepted and gets its rows, its overlay and its drawing; the
    // two sides of the drawn box then coincide.
    Rilievo r = RilievoRaddrizzato();
    const EsitoCorrezioneVeicoli e = NuovoVeicolo(r, Box("9", "9", "9", "9", "1", r));
    ASSERT_TRUE(e.Eseguita);
    EXPECT_EQ(r.Stato.VeicoliTrovati[0][T::Lung], 0);
    EXPECT_EQ(e.Sovrapposizioni[0], (S{S::Aggiungi, 0, 9, 9, 0, 0, "1"}));
    EXPECT_EQ(e.Disegna[0].Sinistra, e.Disegna[0].Destra);
}

TEST(NuovoVeicolo, UnCampoNonNumericoNonLasciaRigheAMeta)
{
    // One field is wrong in each case, and the message quotes both its label and its text. "1.5"
    // fails because the decimal separator is the comma.
    const struct { const char *numero, *lunghezza, *altezza, *messaggio; } casi[] = {
        {"7a", "1", "1", "Numero: \"7a\" non è un numero intero valido"},
        {"7", "1.5", "1", "Lunghezza: \"1.5\" non è un numero reale valido"},
        {"7", "1", "", "Altezza: \"\" non è un numero reale valido"},
    };
    for (const auto& caso : casi) {
        Rilievo r = RilievoRaddrizzato();
        Aggiungi(r.Stato, {5, 5, 4, 4, 250, 2150, 200, 200, 1});
        // A copy of the state, not a count of rows, is what reveals a row added to one list only
        // or a last number raised before the conversion failed.
        const StatoElaborazione prima = r.Stato;
        CampiNuovoVeicolo c = Box("10", "20", "31", "5", caso.numero, r);
        c.Lunghezza = caso.lunghezza;
        c.Altezza = caso.altezza;
        EXPECT_EQ(MessaggioDi([&] { NuovoVeicolo(r, c); }), caso.messaggio);
        EXPECT_TRUE(StessiDati(r.Stato, prima)) << caso.messaggio;
    }
}

TEST(GiaPresente, PrendeLaPrimaRigaPrecedenteConQuelNumero)
{
    Rilievo r = RilievoRaddrizzato();
    RigaPrecedente primo{}, secondo{};
    // Each column gets its own value, so a column copied to the wrong place shows up in the
    // comparison below.
    for (int c = 0; c < M::Larghezza; ++c) {
        primo[c] = 10 + c;
        secondo[c] = 50 + c;
    }
    primo[M::Num] = -1;  // already taken by the matching: column 12 still finds it
    primo[ColVeicoliPrecedenti::Numero] = secondo[ColVeicoliPrecedenti::Numero] = 4;
    // After the next line the numbers are 3, 4 and 4, so the first match is the middle row. The
    // outer rows hold values from 50 up, which would give away a wrong choice.
    r.Stato.VeicoliPrecedenti = {secondo, primo, secondo};
    r.Stato.VeicoliPrecedenti[0][ColVeicoliPrecedenti::Numero] = 3;
    r.Stato.UltimoNumero = 2;

    CampiNuovoVeicolo c = Box("10", "20", "31", "5", "4", r);
    c.Lunghezza = "999";  // ignored: the size comes from the previous vehicle
    const EsitoCorrezioneVeicoli e = GiaPresente(r, c);
    ASSERT_TRUE(e.Eseguita);
    EXPECT_EQ(c.Lunghezza, "12");
    EXPECT_EQ(c.Altezza, "13");
    // Taking over a vehicle does not assign a new number, so the last one stays at 2 although 4 is
    // above it.
    EXPECT_EQ(r.Stato.UltimoNumero, 2);
    // Only the position comes from the clicks; sizes, colour, pixel count and variances are copied
    // from the previous row, 12 to 21 apart from the number.
    EXPECT_EQ(r.Stato.VeicoliMisure[0],
              (RigaMisure{20 * ISO, (H - 12) * ISO, 12, 13, 4, 15, 16, 17, 18, 19, 20, 21}));
    EXPECT_EQ(r.Stato.VeicoliTrovati[0], (RigaTrovati{20, 12, 21, 15, 255, 0, 255, 0, 255, 0}));
    // The label stands 14 pixels above the lower edge here, against 12 for a new vehicle.
    EXPECT_EQ(e.Disegna[0].TestoY, 20 - 14);
    EXPECT_EQ(e.Sovrapposizioni[0].Suggerimento, "4");
}

TEST(GiaPresente, SenzaPrecedentiONumeroAssenteNonCambiaNulla)
{
    Rilievo r = RilievoRaddrizzato();
    Aggiungi(r.Stato, {5, 5, 4, 4, 250, 2150, 200, 200, 1});
    const StatoElaborazione prima = r.Stato;
    // Number 1 does exist among the current vehicles, which must not count: the search covers the
    // previous frame only.
    CampiNuovoVeicolo c = Box("10", "20", "31", "5", "1", r);
    const CampiNuovoVeicolo campiPrima = c;
    EsitoCorrezioneVeicoli e = GiaPresente(r, c);
    EXPECT_FALSE(e.Eseguita);
    EXPECT_EQ(e.Messaggio, "Veicolo NON TROVATO fra quelli PRECEDENTI");
    EXPECT_TRUE(StessiDati(r.Stato, prima));
    EXPECT_EQ(c.Lunghezza, campiPrima.Lunghezza);

    // A list that is not empty but lacks the number has to end the same way as an empty one.
    RigaPrecedente p{};
    p[ColVeicoliPrecedenti::Numero] = 2;
    r.Stato.VeicoliPrecedenti = {p};
    e = GiaPresente(r, c);
    EXPECT_EQ(e.Messaggio, "Veicolo NON TROVATO fra quelli PRECEDENTI");
    EXPECT_EQ(r.Stato.VeicoliMisure.size(), 1u);
}

// ---- Operations on one detection

class Operazioni : public testing::Test {
protected:
    // Row 0 has a number of its own, while rows 1 and 2 share number 2, so the tests can tell the
    // first match from a later one. The colours differ in each row for the same reason.
    Operazioni()
    {
        Aggiungi(stato, {20, 30, 10, 8, 1000, 900, 500, 400, 1}, 100);
        Aggiungi(stato, {50, 10, 6, 6, 2500, 1900, 300, 300, 2}, 200);
        Aggiungi(stato, {50, 40, 6, 6, 2500, 400, 300, 300, 2}, 50);  // a duplicate number
    }
    StatoElaborazione stato;
};

TEST_F(Operazioni, CampiEColoreDelVeicolo)
{
    stato.VeicoliMisure[0][M::gR] = 100.5;   // to even: 100
    stato.VeicoliMisure[0][M::gV] = 101.5;   // 102
    stato.VeicoliMisure[0][M::gB] = 254.51;  // 255
    EXPECT_EQ(ColoreDelVeicolo(stato, 0), (ColoreVeicolo{100, 102, 255}));
    stato.VeicoliMisure[0][M::Lung] = 500.25;
    // The fields are texts ready for editing: real sizes use the decimal comma, pixel sizes are
    // whole, and the vehicle to merge with starts out empty.
    const CampiOperazioni c = CampiDelVeicolo(stato, 0, "1");
    EXPECT_EQ(c.NuovoNumero, "1");
    EXPECT_EQ(c.Lunghezza, "500,25");
    EXPECT_EQ(c.Altezza, "400");
    EXPECT_EQ(c.Lnp, "10");
    EXPECT_EQ(c.Anp, "8");
    EXPECT_EQ(c.VeicoloUnito, "");
}

TEST_F(Operazioni, EliminaLasciaLaRigaConMenoUno)
{
    const EsitoCorrezioneVeicoli e = EliminaVeicolo(stato, 0);
    ASSERT_TRUE(e.Eseguita);
    EXPECT_EQ(Numeri(stato), (std::vector<double>{-1, 2, 2}));
    EXPECT_EQ(stato.VeicoliTrovati.size(), 3u);
    // The erased area is a little larger than the box, so the outline goes too: a box from (15,
    // 26) to (25, 34) grows by 2 to the left and top and by 1 to the right and bottom.
    EXPECT_EQ(e.Cancella, (std::vector<AreaDaCancellare>{{13, 24, 26, 35}}));
    EXPECT_EQ(e.Sovrapposizioni, (std::vector<S>{Nascondi(0)}));
    EXPECT_TRUE(e.Disegna.empty());
    EXPECT_EQ(ElencoVeicoli(stato).size(), 3u);  // header and two vehicles
}

TEST_F(Operazioni, CancellareUnRiquadroRidisegnaIVicini)
{
    // Its box runs from column 24 to 30 and the erased area reaches column 26, so erasing damages
    // this neighbour and it has to be drawn again. The deleted row itself must not be.
    Aggiungi(stato, {27, 30, 6, 6, 1300, 900, 300, 300, 5});  // overlaps the box of row 0
    const EsitoCorrezioneVeicoli e = EliminaVeicolo(stato, 0);
    ASSERT_EQ(e.Disegna.size(), 1u);
    EXPECT_EQ(e.Disegna[0].Riga, 3u);
    EXPECT_EQ(e.Disegna[0].Numero, "5");
}

TEST_F(Operazioni, ModificaScriveNumeroEMisureAttornoAlloStessoCentro)
{
    CampiOperazioni c = CampiDelVeicolo(stato, 0, "1");
    c.NuovoNumero = "9";
    c.Lunghezza = "650,5";
    c.Altezza = "410";
    c.Lnp = "13";
    c.Anp = "9";
    const EsitoCorrezioneVeicoli e = ModificaVeicolo(stato, 0, c);
    ASSERT_TRUE(e.Eseguita);
    // The centre and the colour limits stay as they were; only the two pixel sizes change.
    EXPECT_EQ(stato.VeicoliTrovati[0], (RigaTrovati{20, 30, 13, 9, 200, 10, 210, 20, 220, 30}));
    EXPECT_EQ(stato.VeicoliMisure[0][M::Num], 9);
    EXPECT_EQ(stato.VeicoliMisure[0][M::Lung], 650.5);
    EXPECT_EQ(stato.VeicoliMisure[0][M::Alt], 410);
    EXPECT_EQ(stato.VeicoliMisure[0][M::Xr], 1000);
    EXPECT_EQ(e.Cancella, (std::vector<AreaDaCancellare>{{13, 24, 26, 35}}));  // the old box
    // The overlay moves because the same centre now carries a larger box: 20 - 13 / 2 = 14 and 30
    // - 9 / 2 = 26 in whole numbers.
    EXPECT_EQ(e.Sovrapposizioni, (std::vector<S>{{S::Sposta, 0, 14, 26, 13, 9, "9"}}));
    ASSERT_EQ(e.Disegna.size(), 1u);
    EXPECT_EQ((std::array{e.Disegna[0].Sinistra, e.Disegna[0].Alto, e.Disegna[0].Destra, e.Disegna[0].Basso}),
              (std::array{14, 26, 26, 34}));  // 6.5 -> 6, 4.5 -> 4
    EXPECT_EQ(e.Disegna[0].TestoY, 34 - 14);
}

TEST_F(Operazioni, ModificaSenzaCambiRiscriveLeMisureAQuattroDecimali)
{
    // The fields carry four decimals, so confirming the dialog untouched still rounds the stored
    // length, here to 500.1235. The pixel sizes are whole numbers and come back exactly.
    stato.VeicoliMisure[0][M::Lung] = 500.123456;
    const auto prima = stato.VeicoliTrovati;
    ModificaVeicolo(stato, 0, CampiDelVeicolo(stato, 0, "1"));
    EXPECT_EQ(stato.VeicoliMisure[0][M::Lung], 500.1235);
    EXPECT_EQ(stato.VeicoliTrovati, prima);
}

TEST_F(Operazioni, ModificaConUnCampoNonNumericoNonCambiaNulla)
{
    const StatoElaborazione prima = stato;
    // Each field is spoiled in turn while the others, including a changed number, stay valid. A
    // field written before a later one was converted would make the states differ.
    for (auto campo : {&CampiOperazioni::Lnp, &CampiOperazioni::Anp, &CampiOperazioni::Lunghezza,
                       &CampiOperazioni::Altezza, &CampiOperazioni::NuovoNumero}) {
        CampiOperazioni c = CampiDelVeicolo(stato, 0, "7");
        c.*campo = "x";
        EXPECT_NE(MessaggioDi([&] { ModificaVeicolo(stato, 0, c); }), "(nessun errore)");
        EXPECT_TRUE(StessiDati(stato, prima));
    }
    CampiOperazioni c = CampiDelVeicolo(stato, 0, "7");
    // The pixel sizes are whole numbers, so a text that would do for a real size is refused here.
    c.Anp = "4,5";
    EXPECT_EQ(MessaggioDi([&] { ModificaVeicolo(stato, 0, c); }),
              "Altezza [pixel]: \"4,5\" non è un numero intero valido");
}

TEST_F(Operazioni, RiproporzionaScalaLeMisureInPixel)
{
    CampiOperazioni c = CampiDelVeicolo(stato, 0, "1");
    // With the sizes unedited the ratio of new to stored size is 1, so the first call must leave
    // both pixel sizes alone.
    Riproporziona(stato, 0, c);
    EXPECT_EQ(c.Lnp, "10");
    EXPECT_EQ(c.Anp, "8");
    c.Lunghezza = "625";  // 10 x 1.25 = 12.5 -> 12
    c.Altezza = "1100";   // 8 x 2.75 = 22
    Riproporziona(stato, 0, c);
    EXPECT_EQ(c.Lnp, "12");
    EXPECT_EQ(c.Anp, "22");
    EXPECT_EQ(stato.VeicoliTrovati[0][T::Lung], 10);  // only a proposal
}

TEST_F(Operazioni, RiproporzionaConMisuraNullaNonScriveNulla)
{
    // The length alone could be scaled, 10 x 1000 / 500 = 20, but a zero height makes its own
    // ratio impossible. Both sizes therefore have to be checked before either field is written.
    stato.VeicoliMisure[0][M::Alt] = 0;
    CampiOperazioni c = CampiDelVeicolo(stato, 0, "1");
    c.Lunghezza = "1000";
    EXPECT_EQ(MessaggioDi([&] { Riproporziona(stato, 0, c); }), MessaggioAltezzaNulla);
    EXPECT_EQ(c.Lnp, "10");  // not half-updated
    // Both sizes are zero now, and the length is the one reported.
    stato.VeicoliMisure[0][M::Lung] = 0;
    EXPECT_EQ(MessaggioDi([&] { Riproporziona(stato, 0, c); }), MessaggioLunghezzaNulla);
}

// ---- Merge

namespace {

// Holds the two vehicles to merge, then the expected real centre and size, then the expected pixel
// centre and size.
struct CasoUnione {
    const char* nome;
    Veicolo a, b;
    double X, Y, L, A;
    int32_t x, y, w, h;
};

}  // namespace

TEST(UnisciVeicoli, GeometriaDellUnione)
{
    // In the discordant case the pixel width would run from a's left edge, 35, to b's right edge,
    // also 35. That gives 0, so the width of 10 holds instead. The height follows the rows, from
    // 16 to 34, and gives 18.
    const CasoUnione casi[] = {
        // Side by side: the length runs from a's left edge to b's right edge; the centre is the
        // mean of the two centres (1350), not the centre of the extent (1400).
        {"affiancati", {20, 30, 10, 8, 1000, 500, 500, 400, 1}, {34, 30, 14, 8, 1700, 500, 700, 400, 2},
         1350, 500, 1300, 400, 27, 30, 26, 8},
        {"affiancati, b a sinistra", {34, 30, 14, 8, 1700, 500, 700, 400, 1}, {20, 30, 10, 8, 1000, 500, 500, 400, 2},
         1350, 500, 1300, 400, 27, 30, 26, 8},
        // One inside the other with the same centre: every size is the mean of the two.
        {"uno dentro l'altro", {20, 30, 20, 16, 1000, 500, 1000, 800, 1}, {20, 30, 6, 4, 1000, 500, 300, 200, 2},
         1000, 500, 650, 500, 20, 30, 13, 10},
        // b above a on the frame: the height runs from b's top to a's bottom; the pixel
        // centre rounds halves to even (30.5 -> 30, 20.5 -> 20).
        {"uno sopra l'altro", {20, 30, 10, 8, 1000, 500, 500, 400, 1}, {21, 11, 10, 8, 1000, 1450, 500, 400, 2},
         1000, 975, 500, 1350, 20, 20, 11, 27},
        // The pixel width follows the real X order and the pixel height the pixel row order:
        // where the frame disagrees with the real coordinates, the lower bounds hold.
        {"ordini discordi", {40, 30, 10, 8, 1000, 500, 500, 400, 1}, {30, 20, 10, 8, 1200, 400, 500, 400, 2},
         1100, 450, 700, 400, 35, 25, 10, 18},
    };
    for (const CasoUnione& c : casi) {
        StatoElaborazione s;
        Aggiungi(s, c.a, 100);
        Aggiungi(s, c.b, 200);
        // The first limit of b lies outside a's pair on both sides and the other two lie inside,
        // so the merged row must take the larger upper and the smaller lower value of each pair:
        // 250 and 5 from b, the rest from a.
        s.VeicoliTrovati[1] = {c.b.x, c.b.y, c.b.w, c.b.h, 250, 5, 100, 50, 90, 40};
        s.VeicoliMisure[1][M::Npix] = 60;
        s.VeicoliMisure[1][M::varR] = 150;
        CampiOperazioni campi = CampiDelVeicolo(s, 0, "1");
        campi.VeicoloUnito = "2";
        const EsitoCorrezioneVeicoli e = UnisciVeicoli(s, 0, campi);
        ASSERT_TRUE(e.Eseguita) << c.nome;
        const RigaMisure& m = s.VeicoliMisure[0];
        EXPECT_EQ((std::array{m[M::Xr], m[M::Yr], m[M::Lung], m[M::Alt]}), (std::array{c.X, c.Y, c.L, c.A})) << c.nome;
        EXPECT_EQ(s.VeicoliTrovati[0], (RigaTrovati{c.x, c.y, c.w, c.h, 250, 5, 210, 20, 220, 30})) << c.nome;
        // Colours and variances are plain means, not weighted by the pixel counts of 40 and 60:
        // weighting would give 160 for the first colour instead of 150. The pixel counts are
        // added.
        EXPECT_EQ((std::array{m[M::gR], m[M::gV], m[M::gB], m[M::Npix], m[M::varR], m[M::varV]}),
                  (std::array<double, 6>{150, 160, 170, 100, 100, 50}))
            << c.nome;
        EXPECT_EQ(Numeri(s), (std::vector<double>{1, -1})) << c.nome;
    }
}

TEST_F(Operazioni, UnioneAssorbeLaPrimaRigaERinumera)
{
    const RigaTrovati b = stato.VeicoliTrovati[1];
    const RigaMisure terza = stato.VeicoliMisure[2];
    // Two rows carry number 2. The merge takes the first, row 1, and row 2 must come out untouched
    // and still numbered 2.
    CampiOperazioni c = CampiDelVeicolo(stato, 0, "1");
    c.VeicoloUnito = "2,0";  // read as a decimal number
    c.NuovoNumero = "8";
    const EsitoCorrezioneVeicoli e = UnisciVeicoli(stato, 0, c);
    ASSERT_TRUE(e.Eseguita);
    EXPECT_EQ(Numeri(stato), (std::vector<double>{8, -1, 2}));
    EXPECT_EQ(stato.VeicoliTrovati[1], b);  // row b keeps its values
    EXPECT_EQ(stato.VeicoliMisure[2], terza);
    // Both areas come from the boxes as they were before the merge; a's is the same one that
    // deleting row 0 would erase.
    EXPECT_EQ(e.Cancella, (std::vector<AreaDaCancellare>{{45, 5, 54, 14}, {13, 24, 26, 35}}));  // b, then a
    const RigaTrovati& a = stato.VeicoliTrovati[0];
    ASSERT_EQ(e.Sovrapposizioni.size(), 2u);
    EXPECT_EQ(e.Sovrapposizioni[0], Nascondi(1));
    // The expected position is worked out from the merged row, so the overlay has to be moved
    // after the geometry is written and not before.
    EXPECT_EQ(e.Sovrapposizioni[1],
              (S{S::Sposta, 0, a[T::Xb] - a[T::Lung] / 2, a[T::Yb] - a[T::Alt] / 2, a[T::Lung], a[T::Alt], "8"}));
    ASSERT_FALSE(e.Disegna.empty());
    EXPECT_EQ(e.Disegna[0].Riga, 0u);
    EXPECT_EQ(e.Disegna[0].Numero, "8");
    EXPECT_EQ(ElencoVeicoli(stato).size(), 3u);
}

TEST_F(Operazioni, UnioneRifiutataNonCambiaNulla)
{
    const StatoElaborazione prima = stato;
    // A refusal is a normal return with Eseguita false and nothing to redraw, unlike an unreadable
    // field, which raises an error. An empty field is refused without any message.
    const struct { const char* unito; size_t riga; std::string_view messaggio; } rifiuti[] = {
        {"", 0, ""},  // nothing to merge with
        {"4", 0, "Veicolo NON trovato"},
        {"1", 0, MessaggioUnioneConSeStesso},
        {"2", 1, MessaggioUnioneConSeStesso},  // row 2 carries 2 as well, but row 1 comes first
    };
    for (const auto& caso : rifiuti) {
        CampiOperazioni c = CampiDelVeicolo(stato, caso.riga, "1");
        c.VeicoloUnito = caso.unito;
        const EsitoCorrezioneVeicoli e = UnisciVeicoli(stato, caso.riga, c);
        EXPECT_FALSE(e.Eseguita) << caso.unito;
        EXPECT_EQ(e.Messaggio, caso.messaggio) << caso.unito;
        EXPECT_TRUE(e.Cancella.empty() && e.Disegna.empty() && e.Sovrapposizioni.empty());
        EXPECT_TRUE(StessiDati(stato, prima)) << caso.unito;
    }
    const struct { const char *unito, *numero, *messaggio; } errori[] = {
        // The new number is read before row b loses its number.
        {"2", "1x", "Numero: \"1x\" non è un numero intero valido"},
        {"2a", "1", "Unisci con: \"2a\" non è un numero reale valido"},
    };
    for (const auto& caso : errori) {
        CampiOperazioni c = CampiDelVeicolo(stato, 0, caso.numero);
        c.VeicoloUnito = caso.unito;
        EXPECT_EQ(MessaggioDi([&] { UnisciVeicoli(stato, 0, c); }), caso.messaggio);
        EXPECT_TRUE(StessiDati(stato, prima)) << caso.messaggio;
    }
}

// ---- Load by number, delete all but one

TEST_F(Operazioni, CaricaTrovaLaPrimaRigaEPoiLaSeconda)
{
    EsitoCarica c = CaricaVeicolo(stato, "2");
    ASSERT_EQ(c.Riga, 1u);
    EXPECT_EQ(c.Campi.NuovoNumero, "2");
    EXPECT_EQ(c.Campi.Lnp, "6");
    EXPECT_EQ(c.Colore, (ColoreVeicolo{200, 210, 220}));
    // Once row 1 is marked as deleted it no longer carries 2, so the same search moves on to row
    // 2. This is how a duplicate number is reached.
    EliminaVeicolo(stato, *c.Riga);
    EXPECT_EQ(CaricaVeicolo(stato, "2").Riga, 2u);
    EXPECT_EQ(CaricaVeicolo(stato, "-1").Riga, 1u);  // the first deleted row

    c = CaricaVeicolo(stato, "5");
    EXPECT_FALSE(c.Riga);
    EXPECT_EQ(c.Messaggio, "Veicolo NON trovato");
    // Loading reads the number as a whole number, whereas the merge field also takes decimal text
    // such as "2,0".
    EXPECT_EQ(MessaggioDi([&] { CaricaVeicolo(stato, "2,5"); }), "Numero: \"2,5\" non è un numero intero valido");
}

TEST_F(Operazioni, EliminaTuttiTranne)
{
    // The fourth row is deleted before the cases start, so it has to stay at -1 whichever number
    // is kept.
    Aggiungi(stato, {5, 40, 4, 4, 250, 400, 200, 200, 3});
    EliminaVeicolo(stato, 3);  // already deleted: stays so
    const struct { const char* numero; std::vector<double> numeri; } casi[] = {
        {"2", {-1, 2, 2, -1}},   // several rows carry the number: none is deleted
        {"1", {1, -1, -1, -1}},
        {"9", {-1, -1, -1, -1}},  // a number nobody carries: everything goes
    };
    for (const auto& caso : casi) {
        // A fresh copy for each case, since the deletions of one would otherwise carry over into
        // the next.
        StatoElaborazione s = stato;
        const EsitoCorrezioneVeicoli e = EliminaTuttiTranne(s, caso.numero);
        EXPECT_TRUE(e.Eseguita);
        EXPECT_EQ(Numeri(s), caso.numeri) << caso.numero;
        EXPECT_EQ(s.VeicoliTrovati, stato.VeicoliTrovati);
        for (size_t i = 0; i < caso.numeri.size(); ++i) {
            // Overlays are looked up one by one because their order is not part of what is
            // expected. A surviving row must not be hidden; row 3 was deleted earlier, so whether
            // it is hidden again is left open.
            const bool nascosta = std::find(e.Sovrapposizioni.begin(), e.Sovrapposizioni.end(),
                                            Nascondi(i)) != e.Sovrapposizioni.end();
            if (caso.numeri[i] != -1) {
                EXPECT_FALSE(nascosta) << caso.numero << " riga " << i;
            } else if (i != 3) {
                EXPECT_TRUE(nascosta) << caso.numero << " riga " << i;
            }
        }
    }
}

TEST(EliminaTuttiTranne, FotogrammaVuotoENumeroNonValido)
{
    // With no rows there is nothing to delete, and the operation still counts as carried out.
    StatoElaborazione vuoto;
    const EsitoCorrezioneVeicoli e = EliminaTuttiTranne(vuoto, "3");
    EXPECT_TRUE(e.Eseguita && e.Cancella.empty() && e.Sovrapposizioni.empty());

    StatoElaborazione s;
    Aggiungi(s, {20, 30, 10, 8, 1000, 900, 500, 400, 1});
    // A valid number that nobody carries deletes everything, so unreadable text must raise an
    // error before the first row is marked and not pass for such a number.
    EXPECT_EQ(MessaggioDi([&] { EliminaTuttiTranne(s, "uno"); }), "Numero: \"uno\" non è un numero intero valido");
    EXPECT_EQ(Numeri(s), (std::vector<double>{1}));
}
