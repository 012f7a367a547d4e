/*
 * Turns clicks into stored point texts and stored texts back into things to draw or measure.
 * Clicks count rows from the top while the lists count y from the bottom, so each path flips y
 * with the frame height, which must be the same when storing and when drawing. The distance check
 * instead feeds the stored values directly to the projective transform, which expects y upward.
 */
#include "georef/PuntiCliccati.h"

#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "georef/Trasformazione.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int MezzoLatoCroce = 8;

void AggiungiCroce(Segni& segni, int colonna, int riga)
{
    for (const Tratto& s : CroceDi(colonna, riga))
        segni.Rossi.push_back(s);
}

}  // namespace

std::array<Tratto, 2> CroceDi(int colonna, int riga)
{
    return {Tratto{colonna - MezzoLatoCroce, riga, colonna + MezzoLatoCroce - 1, riga},
            Tratto{colonna, riga - MezzoLatoCroce, colonna, riga + MezzoLatoCroce - 1}};
}

int RigaDaY(int y, int altezza)
{
    // The flip is its own inverse: with altezza 1080, row 80 is stored as y = 1000, and y = 1000
    // gives row 80 again.
    return altezza - y;
}

void AggiungiPuntoFisso(PuntiFissi& punti, int colonna, int riga, int altezza)
{
    punti.Xp.push_back(TestoIntero(colonna));
    punti.Yp.push_back(TestoIntero(altezza - riga));
}

std::optional<Tratto> AggiungiVerticeArea(PuntiArea& area, int colonna, int riga, int altezza)
{
    std::optional<Tratto> lato;
    // The previous vertex is parsed before anything is appended; that order is what keeps both
    // lists unchanged when its text is refused.
    if (!area.Xp.empty() && !area.Yp.empty()) {
        const int x = LeggiIntero(area.Xp.back());
        const int y = LeggiIntero(area.Yp.back());
        lato = Tratto{x, RigaDaY(y, altezza), colonna, riga};
    }
    area.Xp.push_back(TestoIntero(colonna));
    area.Yp.push_back(TestoIntero(altezza - riga));
    return lato;
}

Segni SegniPuntiFissi(const PuntiFissi& punti, int altezza)
{
    Segni segni;
    // An x without its y, or the reverse, gets no cross, unlike the area below, where a missing y
    // is an error.
    const size_t n = std::min(punti.Xp.size(), punti.Yp.size());
    for (size_t i = 0; i < n; ++i) {
        const int x = static_cast<int>(ArrotondaPari(LeggiReale(punti.Xp[i])));
        const int y = static_cast<int>(ArrotondaPari(LeggiReale(punti.Yp[i])));
        AggiungiCroce(segni, x, RigaDaY(y, altezza));
    }
    return segni;
}

Segni SegniAreaScansione(const PuntiArea& area, int altezza)
{
    Segni segni;
    std::vector<int> x, riga;
    // Wider than int so that adding many x values cannot overflow.
    long long somma = 0;
    for (size_t i = 0; i < area.Xp.size(); ++i) {
        x.push_back(LeggiIntero(area.Xp[i]));
        // A y line the list lacks reads as an empty text, which is not a number.
        riga.push_back(RigaDaY(LeggiIntero(i < area.Yp.size() ? area.Yp[i] : std::string()), altezza));
        somma += x.back();
    }
    // Tested only after all the lines are read, so a bad text is refused even when the x values
    // add up to 0.
    if (x.empty() || somma == 0)
        return segni;
    for (size_t i = 1; i < x.size(); ++i)
        segni.Blu.push_back({x[i - 1], riga[i - 1], x[i], riga[i]});
    // With two vertices this retraces the only side; a single vertex gets just its cross.
    if (x.size() > 1)
        segni.Blu.push_back({x.front(), riga.front(), x.back(), riga.back()});
    for (size_t i = 0; i < x.size(); ++i)
        AggiungiCroce(segni, x[i], riga[i]);
    return segni;
}

std::vector<std::string> DistanzaFra2Punti(const Coefficienti& coeff, const PuntiFissi& punti)
{
    if (punti.Xp.size() < 2 || punti.Yp.size() < 2)
        throw Errore("Servono due punti fissi per misurare la distanza fra i primi due");
    return DistanzaFra2Punti(coeff, punti, 0, 1);
}

std::vector<std::string> DistanzaFra2Punti(const Coefficienti& coeff, const PuntiFissi& punti, size_t a, size_t b)
{
    // Both indices are checked before any list is read. The message counts from 1, so index 0 is
    // reported as point 1.
    for (size_t k : {a, b})
        if (k >= punti.Xp.size() || k >= punti.Yp.size())
            throw Errore("Il punto " + std::to_string(k + 1) + " non ha x e y in pixel");
    const PuntoReale p1 = TrasformazioneProiettiva(coeff, LeggiReale(punti.Xp[a]), LeggiReale(punti.Yp[a]));
    const PuntoReale p2 = TrasformazioneProiettiva(coeff, LeggiReale(punti.Xp[b]), LeggiReale(punti.Yp[b]));
    // The transform yields millimetres: real points (0, 0) and (3000, 4000) are 5000 apart,
    // reported as 5 m.
    const double distanza = std::hypot(p2.X - p1.X, p2.Y - p1.Y);
    return {"",
            "X1: " + TestoReale(p1.X) + "\tY1: " + TestoReale(p1.Y) + "\tX2: " + TestoReale(p2.X) +
                "\tY2: " + TestoReale(p2.Y),
            "distanza: " + TestoReale(distanza / 1000.0) + " m"};
}

int FotogrammaDopoPasso(int attuale, int passo, const DatiGenerali& dati)
{
    const int nuovo = attuale + passo;
    // The frame count is read only for a forward step, so stepping back works even if that field
    // is unreadable, and also from a number beyond the last frame: 12 of 10 goes to 11.
    if (nuovo < 1 || (passo > 0 && nuovo > LeggiInteroCampo(dati.NumeroFotogrammi, CampoNumeroFotogrammi)))
        return attuale;
    return nuovo;
}
