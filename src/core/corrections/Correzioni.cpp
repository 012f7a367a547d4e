/*
 * Turns the texts of the correction dialogs into edits of two parallel tables,
 * stato.VeicoliTrovati (pixel box and colour extremes) and stato.VeicoliMisure (real position and
 * size, colour statistics, number), where one index stands for the same vehicle in both. Rows are
 * not removed here: the number -1 marks a deleted one, so the indexes held by overlays stay good.
 * An operation reads its texts first, then writes the rows and lists the areas, boxes and overlay
 * changes for the screen. Deleting, modifying and merging end in Eseguita, which adds the
 * neighbours to redraw; adding a vehicle ends in AggiungiBox, which erases nothing.
 */
#include "corrections/Correzioni.h"

#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "georef/Trasformazione.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <utility>

namespace {

using M = ColVeicoliMisure;
using T = ColVeicoliTrovati;
using P = ColVeicoliPrecedenti;

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The result must fit an int32_t,
// since the cast does not check it.
int32_t Arrotonda(double valore)
{
    return static_cast<int32_t>(ArrotondaPari(valore));
}

// Twice the half may differ from the side by one: a side of 5 gives 2, a side of 7 gives 4.
int32_t MezzoLato(int32_t lato)
{
    return Arrotonda(lato * 0.5);
}

// The red box of a row, with the number text a given height above its lower edge.
RiquadroVeicolo Riquadro(size_t riga, const RigaTrovati& t, std::string testo, int32_t alzoTesto)
{
    const int32_t a = MezzoLato(t[T::Lung]), b = MezzoLato(t[T::Alt]);
    RiquadroVeicolo r;
    r.Riga = riga;
    r.Sinistra = t[T::Xb] - a;
    r.Destra = t[T::Xb] + a;
    r.Alto = t[T::Yb] - b;
    r.Basso = t[T::Yb] + b;
    r.Larghezza = t[T::Lung];
    r.Altezza = t[T::Alt];
    r.TestoX = r.Sinistra + 2;
    r.TestoY = r.Basso - alzoTesto;
    r.Numero = std::move(testo);
    return r;
}

// Reaches two pixels past the box on the left and top and one on the right and bottom: centre 100
// and side 20 give columns 88 to 111 for a box from 90 to 110. It depends on the size stored now,
// so callers take it before they change the row.
AreaDaCancellare AreaRiquadro(const RigaTrovati& t)
{
    const int32_t a = MezzoLato(t[T::Lung]), b = MezzoLato(t[T::Alt]);
    return {t[T::Xb] - a - 2, t[T::Yb] - b - 2, t[T::Xb] + a + 1, t[T::Yb] + b + 1};
}

// The overlay sits over the box, its corner at the centre less half the size, truncated.
CambioSovrapposizione Sovrapposizione(CambioSovrapposizione::Tipo azione, size_t riga, const RigaTrovati& t,
                                      std::string suggerimento)
{
    CambioSovrapposizione s;
    s.Azione = azione;
    s.Riga = riga;
    // Integer division, unlike MezzoLato: with a side of 7 the overlay starts 3 pixels before the
    // centre and the red box 4.
    s.Sinistra = t[T::Xb] - t[T::Lung] / 2;
    s.Alto = t[T::Yb] - t[T::Alt] / 2;
    s.Larghezza = t[T::Lung];
    s.Altezza = t[T::Alt];
    s.Suggerimento = std::move(suggerimento);
    return s;
}

CambioSovrapposizione Nascosta(size_t riga)
{
    CambioSovrapposizione s;
    s.Azione = CambioSovrapposizione::Nascondi;
    s.Riga = riga;
    return s;
}

// Edges are inclusive on both sides: an area ending at column 111 touches a box that starts at
// 111, not one that starts at 112.
bool SiToccano(const AreaDaCancellare& area, const RiquadroVeicolo& r)
{
    return r.Sinistra <= area.Destra && r.Destra >= area.Sinistra && r.Alto <= area.Basso && r.Basso >= area.Alto;
}

// Erasing a box also wipes whatever of a neighbouring box lay under it; the numbered
// vehicles touched are drawn again so that every listed vehicle keeps its whole box.
EsitoCorrezioneVeicoli Eseguita(const StatoElaborazione& stato, EsitoCorrezioneVeicoli esito)
{
    esito.Eseguita = true;
    // Counts the boxes the operation drew itself, before the loop appends others. The search below
    // stops there, because each appended row comes from a different i and cannot repeat.
    const size_t propri = esito.Disegna.size();
    for (size_t i = 0; i < stato.VeicoliTrovati.size(); ++i) {
        // Deleted rows stay in the tables but must not come back on the drawing, so callers set
        // the number to -1 before they call this.
        if (stato.VeicoliMisure[i][M::Num] <= -1)
            continue;
        const auto gia = std::find_if(esito.Disegna.begin(), esito.Disegna.begin() + static_cast<std::ptrdiff_t>(propri),
                                      [i](const RiquadroVeicolo& r) { return r.Riga == i; });
        if (gia != esito.Disegna.begin() + static_cast<std::ptrdiff_t>(propri))
            continue;
        // A neighbour's label is made again from its stored number, as the tables do not hold the
        // text once typed for it.
        RiquadroVeicolo r = Riquadro(i, stato.VeicoliTrovati[i], TestoReale(stato.VeicoliMisure[i][M::Num]), 14);
        if (std::any_of(esito.Cancella.begin(), esito.Cancella.end(),
                        [&r](const AreaDaCancellare& a) { return SiToccano(a, r); }))
            esito.Disegna.push_back(std::move(r));
    }
    return esito;
}

// Eseguita keeps its default false, which promises unchanged tables: return this only before the
// first write to stato.
EsitoCorrezioneVeicoli Rifiutata(std::string_view messaggio)
{
    EsitoCorrezioneVeicoli esito;
    esito.Messaggio = messaggio;
    return esito;
}

// Deleted rows are not skipped: asked for -1, it returns the first of them, and EliminaTuttiTranne
// relies on that. When several rows share a number, the lowest index wins.
std::optional<size_t> PrimaRigaConNumero(const StatoElaborazione& stato, double numero)
{
    for (size_t i = 0; i < stato.VeicoliMisure.size(); ++i)
        if (stato.VeicoliMisure[i][M::Num] == numero)
            return i;
    return std::nullopt;
}

// The box of the new-vehicle dialog, all its texts read.
struct BoxNuovo {
    // x and y are the centre, w and h the full sides.
    int32_t x = 0, y = 0, w = 0, h = 0;
    int32_t numero = 0;
};

BoxNuovo LeggiBox(const CampiNuovoVeicolo& campi)
{
    BoxNuovo b;
    const int32_t x1 = LeggiInteroCampo(campi.x1, "x1"), y1 = LeggiInteroCampo(campi.y1, "y1");
    const int32_t x2 = LeggiInteroCampo(campi.x2, "x2"), y2 = LeggiInteroCampo(campi.y2, "y2");
    // The corners may come in either order. The size follows them alone, while the centre is read
    // from its own fields and may have been edited.
    b.w = std::abs(x2 - x1);
    b.h = std::abs(y2 - y1);
    b.x = LeggiInteroCampo(campi.x, "x");
    b.y = LeggiInteroCampo(campi.y, "y");
    b.numero = LeggiInteroCampo(campi.NumeroVeicolo, "Numero");
    return b;
}

// Appends the two rows of a box, its overlay and its drawing; the caller fills the rest of
// the measures row.
EsitoCorrezioneVeicoli AggiungiBox(ConversioneReale conversione, StatoElaborazione& stato, const BoxNuovo& b,
                                   RigaMisure misure, const std::string& testo, int32_t alzoTesto)
{
    const PuntoReale centro = ConvertiPixelInMillimetri(conversione.Coeff, b.x, b.y, stato.AltezzaFotogramma,
                                                        conversione.Raddrizzati, stato.ISOpixel);
    // Position and number replace whatever the caller put in these columns, such as those
    // GiaPresente copies from the previous vehicle.
    misure[M::Xr] = centro.X;
    misure[M::Yr] = centro.Y;
    misure[M::Num] = b.numero;
    // The last six columns get fixed values, since no picture is read here to measure them.
    const RigaTrovati trovati{b.x, b.y, b.w, b.h, 255, 0, 255, 0, 255, 0};
    // Taken before the push, this is the index of the new row. Both tables must have the same
    // length on entry and each grows by one, or the index would name different vehicles.
    const size_t r = stato.VeicoliTrovati.size();
    stato.VeicoliTrovati.push_back(trovati);
    stato.VeicoliMisure.push_back(misure);

    // Nothing is erased when a box is added, so no neighbour needs redrawing and Eseguita is not
    // called.
    EsitoCorrezioneVeicoli esito;
    esito.Eseguita = true;
    esito.Sovrapposizioni.push_back(Sovrapposizione(CambioSovrapposizione::Aggiungi, r, trovati, testo));
    esito.Disegna.push_back(Riquadro(r, trovati, testo, alzoTesto));
    return esito;
}

}  // namespace

CampiNuovoVeicolo NuovoVeicoloDaDuePunti(ConversioneReale conversione, const StatoElaborazione& stato, std::string x1,
                                         std::string y1, std::string x2, std::string y2)
{
    const int32_t px1 = LeggiInteroCampo(x1, "x1"), py1 = LeggiInteroCampo(y1, "y1");
    const int32_t px2 = LeggiInteroCampo(x2, "x2"), py2 = LeggiInteroCampo(y2, "y2");
    const auto reale = [&](int32_t x, int32_t y) {
        return ConvertiPixelInMillimetri(conversione.Coeff, x, y, stato.AltezzaFotogramma, conversione.Raddrizzati,
                                         stato.ISOpixel);
    };
    // The corners are converted one by one and subtracted afterwards, so the size is the distance
    // along the real X and Y axes.
    const PuntoReale p1 = reale(px1, py1), p2 = reale(px2, py2);

    CampiNuovoVeicolo campi;
    campi.x1 = std::move(x1);
    campi.y1 = std::move(y1);
    campi.x2 = std::move(x2);
    campi.y2 = std::move(y2);
    // One operand becomes a double before the sum, which therefore cannot overflow int32_t.
    // Corners 101 and 104 give 102.5, written as "102".
    campi.x = TestoIntero(Arrotonda(std::abs(static_cast<double>(px1) + px2) * 0.5));
    campi.y = TestoIntero(Arrotonda(std::abs(static_cast<double>(py1) + py2) * 0.5));
    campi.Lunghezza = TestoReale(std::fabs(p2.X - p1.X));
    campi.Altezza = TestoReale(std::fabs(p2.Y - p1.Y));
    // The default "000" would read as vehicle 0; an empty text makes LeggiBox refuse until a
    // number is typed.
    campi.NumeroVeicolo.clear();
    return campi;
}

// The typed Lunghezza and Altezza are not read, so a bad text there does not stop the operation;
// they are overwritten once the previous vehicle is found.
EsitoCorrezioneVeicoli GiaPresente(ConversioneReale conversione, StatoElaborazione& stato, CampiNuovoVeicolo& campi)
{
    const BoxNuovo b = LeggiBox(campi);
    const auto& precedenti = stato.VeicoliPrecedenti;
    const auto p = std::find_if(precedenti.begin(), precedenti.end(),
                                [&b](const RigaPrecedente& r) { return r[P::Numero] == b.numero; });
    if (p == precedenti.end())
        return Rifiutata(MessaggioNonTrovatoPrecedenti);

    RigaMisure misure{};
    // The first M::Larghezza columns of a previous row must hold the same measures, in the same
    // order, as RigaMisure; a column moved in one layout only would mix them up here.
    std::copy(p->begin(), p->begin() + M::Larghezza, misure.begin());
    campi.Lunghezza = TestoReale(misure[M::Lung]);
    campi.Altezza = TestoReale(misure[M::Alt]);
    return AggiungiBox(conversione, stato, b, misure, campi.NumeroVeicolo, 14);
}

EsitoCorrezioneVeicoli NuovoVeicolo(ConversioneReale conversione, StatoElaborazione& stato,
                                    const CampiNuovoVeicolo& campi)
{
    const BoxNuovo b = LeggiBox(campi);
    RigaMisure misure{};
    misure[M::Lung] = LeggiRealeCampo(campi.Lunghezza, "Lunghezza");
    misure[M::Alt] = LeggiRealeCampo(campi.Altezza, "Altezza");
    // These fixed statistics count like measured ones if the row is merged later: UnisciVeicoli
    // averages the means and adds up Npix.
    misure[M::gR] = misure[M::gV] = misure[M::gB] = 128;
    misure[M::Npix] = 9;
    misure[M::varR] = misure[M::varV] = misure[M::varB] = 2000;

    int32_t& ultimo = stato.UltimoNumero;
    // From 7, a typed 12 leaves 8 and a typed 5 leaves 7. All the fields have been read by now, so
    // a refused text does not use up a number.
    if (ultimo < b.numero)
        ++ultimo;  // by one, not to the typed number: the next new vehicles keep their sequence
    return AggiungiBox(conversione, stato, b, misure, campi.NumeroVeicolo, 12);
}

ColoreVeicolo ColoreDelVeicolo(const StatoElaborazione& stato, size_t riga)
{
    assert(riga < stato.VeicoliMisure.size());
    const RigaMisure& m = stato.VeicoliMisure[riga];
    const auto componente = [](double media) {
        // Clamped while still a double, so the cast gets a value from 0 to 255: 127.5 gives 128
        // and 300 gives 255.
        return static_cast<int>(std::clamp(ArrotondaPari(media), 0.0, 255.0));
    };
    return {componente(m[M::gR]), componente(m[M::gV]), componente(m[M::gB])};
}

CampiOperazioni CampiDelVeicolo(const StatoElaborazione& stato, size_t riga, std::string numero)
{
    assert(riga < stato.VeicoliMisure.size());
    const RigaMisure& m = stato.VeicoliMisure[riga];
    const RigaTrovati& t = stato.VeicoliTrovati[riga];
    CampiOperazioni campi;
    // The caller's text is kept rather than the stored number, so a typed "007" stays as written.
    campi.NuovoNumero = std::move(numero);
    campi.Lunghezza = TestoReale(m[M::Lung]);
    campi.Altezza = TestoReale(m[M::Alt]);
    campi.Lnp = TestoIntero(t[T::Lung]);
    campi.Anp = TestoIntero(t[T::Alt]);
    campi.VeicoloUnito.clear();
    return campi;
}

EsitoCorrezioneVeicoli EliminaVeicolo(StatoElaborazione& stato, size_t riga)
{
    assert(riga < stato.VeicoliMisure.size());
    // Must come before Eseguita, which would otherwise find this row touching its own erased area
    // and draw it again.
    stato.VeicoliMisure[riga][M::Num] = -1;
    EsitoCorrezioneVeicoli esito;
    esito.Sovrapposizioni.push_back(Nascosta(riga));
    esito.Cancella.push_back(AreaRiquadro(stato.VeicoliTrovati[riga]));
    return Eseguita(stato, std::move(esito));
}

EsitoCorrezioneVeicoli ModificaVeicolo(StatoElaborazione& stato, size_t riga, const CampiOperazioni& campi)
{
    assert(riga < stato.VeicoliMisure.size());
    const int32_t w = LeggiInteroCampo(campi.Lnp, "Lunghezza [pixel]");
    const int32_t h = LeggiInteroCampo(campi.Anp, "Altezza [pixel]");
    const double L = LeggiRealeCampo(campi.Lunghezza, "Lunghezza [mm]");
    const double A = LeggiRealeCampo(campi.Altezza, "Altezza [mm]");
    const int32_t n = LeggiInteroCampo(campi.NuovoNumero, "Numero");

    RigaTrovati& t = stato.VeicoliTrovati[riga];
    RigaMisure& m = stato.VeicoliMisure[riga];
    EsitoCorrezioneVeicoli esito;
    // Uses the old size, so it must precede the writes to t: after a box shrinks, the new area
    // would miss the old outline.
    esito.Cancella.push_back(AreaRiquadro(t));
    m[M::Lung] = L;
    m[M::Alt] = A;
    m[M::Num] = n;
    t[T::Lung] = w;
    t[T::Alt] = h;
    esito.Sovrapposizioni.push_back(Sovrapposizione(CambioSovrapposizione::Sposta, riga, t, campi.NuovoNumero));
    esito.Disegna.push_back(Riquadro(riga, t, campi.NuovoNumero, 14));
    return Eseguita(stato, std::move(esito));
}

void Riproporziona(const StatoElaborazione& stato, size_t riga, CampiOperazioni& campi)
{
    assert(riga < stato.VeicoliMisure.size());
    const double L1 = LeggiRealeCampo(campi.Lunghezza, "Lunghezza [mm]");
    const double A1 = LeggiRealeCampo(campi.Altezza, "Altezza [mm]");
    const RigaMisure& m = stato.VeicoliMisure[riga];
    const RigaTrovati& t = stato.VeicoliTrovati[riga];
    // The stored size is the divisor below, so zero is refused here with a message of its own.
    if (m[M::Lung] == 0)
        throw Errore(std::string(MessaggioLunghezzaNulla));
    if (m[M::Alt] == 0)
        throw Errore(std::string(MessaggioAltezzaNulla));
    const auto proporzione = [](std::string_view campo, double pixel, double nuova, double vecchia) {
        // With 40 pixels stored for 4000 mm, a typed 4500 proposes 45.
        const double v = ArrotondaPari(pixel * nuova / vecchia);
        // Written as a negated <= so that NaN, which fails every comparison, is refused too. The
        // bound keeps the proposal readable as an int32_t by ModificaVeicolo.
        if (!(std::fabs(v) <= std::numeric_limits<int32_t>::max()))
            throw Errore(std::string(campo) + " [pixel] proposta fuori misura: " + TestoReale(v));
        return TestoIntero(static_cast<long long>(v));
    };
    // Both proposals are computed before either field changes, so a refused height leaves the
    // width text as it was.
    std::string lnp = proporzione("Lunghezza", t[T::Lung], L1, m[M::Lung]);
    std::string anp = proporzione("Altezza", t[T::Alt], A1, m[M::Alt]);
    campi.Lnp = std::move(lnp);
    campi.Anp = std::move(anp);
}

EsitoCorrezioneVeicoli UnisciVeicoli(StatoElaborazione& stato, size_t riga, const CampiOperazioni& campi)
{
    assert(riga < stato.VeicoliMisure.size());
    // Eseguita is false and Messaggio empty: no change and no notice.
    if (campi.VeicoloUnito.empty())
        return {};
    const double unito = LeggiRealeCampo(campi.VeicoloUnito, "Unisci con");
    const int32_t n = LeggiInteroCampo(campi.NuovoNumero, "Numero");
    const std::optional<size_t> trovata = PrimaRigaConNumero(stato, unito);
    if (!trovata)
        return Rifiutata(MessaggioVeicoloNonTrovato);
    // Also reached when another row further down shares the number, because only the first match
    // is considered.
    if (*trovata == riga)
        return Rifiutata(MessaggioUnioneConSeStesso);

    RigaTrovati& ta = stato.VeicoliTrovati[riga];
    RigaMisure& ma = stato.VeicoliMisure[riga];
    const RigaTrovati tb = stato.VeicoliTrovati[*trovata];
    RigaMisure& mb = stato.VeicoliMisure[*trovata];

    // Half sizes are exact halves: only the final pixel values are rounded.
    const double Xa = ma[M::Xr], Xb = mb[M::Xr], Ya = ma[M::Yr], Yb = mb[M::Yr];
    const double La = ma[M::Lung], Lb = mb[M::Lung], Aa = ma[M::Alt], Ab = mb[M::Alt];
    const double xa = ta[T::Xb], xb = tb[T::Xb], ya = ta[T::Yb], yb = tb[T::Yb];
    const double wa = ta[T::Lung], wb = tb[T::Lung], ha = ta[T::Alt], hb = tb[T::Alt];

    double L, A;
    int32_t w, h;
    // Real X decides which box lies to the right, for millimetres and pixels alike. The span runs
    // from the left edge of one to the right edge of the other: columns 100 and 130 with widths 40
    // and 30 give 145 - 80 = 65.
    if (Xb >= Xa) {
        L = (Xb + Lb / 2) - (Xa - La / 2);
        w = Arrotonda((xb + wb / 2) - (xa - wa / 2));
    } else {
        L = (Xa + La / 2) - (Xb - Lb / 2);
        w = Arrotonda((xa + wa / 2) - (xb - wb / 2));
    }
    if (L < (La + Lb) / 2)
        L = std::fabs(La + Lb) / 2;
    // The span equals the centre distance plus half the two widths, so it drops below that half
    // when the pixel columns run against real X. With xa 100, xb 90 and widths 40 and 20 it is 20,
    // raised here to 30.
    if ((wa + wb) / 2 > w)
        w = Arrotonda(std::fabs(wa + wb) / 2);
    // Real Y grows as the pixel row falls, so the one higher on the frame is ordered by rows.
    if (yb < ya) {
        A = (Yb + Ab / 2) - (Ya - Aa / 2);
        // Rows grow downward, so the lower edge is the centre plus half the height: rows 200 and
        // 170 with heights 40 and 20 give 220 - 160 = 60.
        h = Arrotonda((ya + ha / 2) - (yb - hb / 2));
    } else {
        A = (Ya + Aa / 2) - (Yb - Ab / 2);
        h = Arrotonda((yb + hb / 2) - (ya - ha / 2));
    }
    // The rows chose the branch, so A falls under the mean of the two heights where real Y
    // disagrees with them; the mean then replaces it.
    if (A < (Aa + Ab) / 2)
        A = std::fabs(Aa + Ab) / 2;
    if ((ha + hb) / 2 > h)
        h = Arrotonda(std::fabs(ha + hb) / 2);

    EsitoCorrezioneVeicoli esito;
    esito.Sovrapposizioni.push_back(Nascosta(*trovata));
    mb[M::Num] = -1;
    ma[M::Num] = n;
    esito.Cancella.push_back(AreaRiquadro(tb));
    // Both areas must be taken before ta is overwritten below, or the old outline of this row
    // would stay on the drawing.
    esito.Cancella.push_back(AreaRiquadro(ta));

    ma[M::Xr] = (Xa + Xb) / 2;
    ma[M::Yr] = (Ya + Yb) / 2;
    ma[M::Lung] = L;
    ma[M::Alt] = A;
    // The plain mean of the two centres, whatever their sizes: 100 and 130 give 115.
    ta[T::Xb] = Arrotonda((xa + xb) / 2);
    ta[T::Yb] = Arrotonda((ya + yb) / 2);
    ta[T::Lung] = w;
    ta[T::Alt] = h;
    // Both rows weigh the same, however many Npix each has. Only the number of mb has changed so
    // far, so its statistics can still be read.
    for (int c : {M::gR, M::gV, M::gB, M::varR, M::varV, M::varB})
        ma[c] = (ma[c] + mb[c]) / 2;
    ma[M::Npix] += mb[M::Npix];
    // The maxima take the larger value and the minima below the smaller, so the merged range
    // covers both.
    for (int c : {T::RM, T::VM, T::BM})
        ta[c] = std::max(ta[c], tb[c]);
    for (int c : {T::Rm, T::Vm, T::Bm})
        ta[c] = std::min(ta[c], tb[c]);

    esito.Sovrapposizioni.push_back(Sovrapposizione(CambioSovrapposizione::Sposta, riga, ta, campi.NuovoNumero));
    esito.Disegna.push_back(Riquadro(riga, ta, campi.NuovoNumero, 14));
    return Eseguita(stato, std::move(esito));
}

EsitoCarica CaricaVeicolo(const StatoElaborazione& stato, std::string_view numero)
{
    // Only a whole number is accepted: "12,5" throws here, though UnisciVeicoli reads it. A valid
    // number that no row carries gives a message instead, with Campi and Colore at their defaults.
    const int32_t n = LeggiInteroCampo(numero, "Numero");
    EsitoCarica esito;
    esito.Riga = PrimaRigaConNumero(stato, n);
    if (!esito.Riga) {
        esito.Messaggio = MessaggioVeicoloNonTrovato;
        return esito;
    }
    esito.Campi = CampiDelVeicolo(stato, *esito.Riga, std::string(numero));
    esito.Colore = ColoreDelVeicolo(stato, *esito.Riga);
    return esito;
}

EsitoCorrezioneVeicoli EliminaTuttiTranne(StatoElaborazione& stato, std::string_view numero)
{
    const int32_t k = LeggiInteroCampo(numero, "Numero");
    EsitoCorrezioneVeicoli esito;
    for (size_t i = 0; i < stato.VeicoliMisure.size(); ++i) {
        const double v = stato.VeicoliMisure[i][M::Num];
        if (v == k)
            continue;
        // As loading v and deleting it: the first row with v, which is row i itself unless
        // v is -1 (an already deleted row, deleted again to no effect).
        const size_t j = *PrimaRigaConNumero(stato, v);
        // Rows numbered 5, -1, 7 with 7 to keep: row 0 is deleted, then row 1 finds row 0 as the
        // first -1 and lists it again, and row 2 stays. Two rows numbered 5 are both deleted,
        // since the first is already -1 when the second is searched.
        stato.VeicoliMisure[j][M::Num] = -1;
        esito.Sovrapposizioni.push_back(Nascosta(j));
        esito.Cancella.push_back(AreaRiquadro(stato.VeicoliTrovati[j]));
    }
    // Called once after the loop, when all the deletions are in the table, so no row about to
    // vanish is redrawn as a neighbour.
    return Eseguita(stato, std::move(esito));
}
