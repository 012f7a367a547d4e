/*
 * Turns vehicle tracks and user settings into traffic counts over drawn lines, then into CSV,
 * plain-text tables and a bar chart. LeggiParametriConteggio checks the settings first, and the
 * later steps index its lines and classes without checking again. TrovaAttraversamenti nets each
 * track's line crossings and sorts them by time. From that one list come the interval counts,
 * totals, origin/destination matrix and headways, the last two relying on its time order. The
 * writers and the chart read only those results and the same parameters, so a line or class index
 * must mean the same thing throughout.
 */
#include "counts/Conteggi.h"

#include "base/Errore.h"
#include "base/TestoNumeri.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <tuple>

namespace {

using L = ColListaVeicoli;
using V = ColVelocitaVeicoli;

// Accepts whole numbers from 1 up; 0, negatives, fractions, infinities and NaN all fail.
// TrovaAttraversamenti uses the passing values as map keys, where a NaN would break the ordering.
bool NumeroVeicolo(double n)
{
    return std::isfinite(n) && n >= 1 && n == std::trunc(n);
}

// Negative on side A (the left of the line as drawn, on a picture whose rows grow downward),
// positive on side B, 0 on the line.
double Lato(const LineaConteggio& l, double x, double y)
{
    // A cross product. For a line from (0,0) to (10,0), the point (5,-3) gives 10 * -3 - 0 * 5 =
    // -30, so the upper part of the picture is side A. Swapping the two ends of a line swaps its
    // sides, and with them the directions.
    return (l.x2 - l.x1) * (y - l.y1) - (l.y2 - l.y1) * (x - l.x1);
}

// Where the point falls along the line: 0 at the first end, 1 at the second.
double Lungo(const LineaConteggio& l, double x, double y)
{
    // Projects the point onto the line and divides by the squared length, so the two ends must
    // differ. LeggiParametriConteggio refuses a line whose ends coincide.
    const double dx = l.x2 - l.x1, dy = l.y2 - l.y1;
    return ((x - l.x1) * dx + (y - l.y1) * dy) / (dx * dx + dy * dy);
}

struct Evento {
    double t;
    Verso verso;
};

// The crossings of one track (rows in time order) over one line, before netting.
std::vector<Evento> EventiTraccia(const std::vector<const RigaLista*>& traccia, const LineaConteggio& l)
{
    // Only changes of side between rows off the line matter. A track that touches the line and
    // goes back gives no event, and neither does one that starts on the line, as there is no
    // earlier side to compare with.
    std::vector<Evento> eventi;
    const RigaLista* ultimo = nullptr;  // the last row off the line
    double latoUltimo = 0;
    const RigaLista* primoSulla = nullptr;  // the first row on the line since then
    for (const RigaLista* r : traccia) {
        const double lato = Lato(l, (*r)[L::Xb], (*r)[L::Yb]);
        // A row without a usable position is skipped entirely, so a crossing is interpolated
        // across the gap between its valid neighbours.
        if (!std::isfinite(lato))
            continue;
        if (lato == 0) {
            // Only the first touch is kept: a vehicle that stops on the line is timed when it
            // arrives, not when it leaves.
            if (!primoSulla)
                primoSulla = r;
            continue;
        }
        if (ultimo && (lato < 0) != (latoUltimo < 0)) {
            double t, x, y;
            if (primoSulla) {
                t = (*primoSulla)[L::Tempo];
                x = (*primoSulla)[L::Xb];
                y = (*primoSulla)[L::Yb];
            } else {
                // The side values are proportional to the distance from the line, so their ratio
                // places the crossing. From -30 at 2 s to 10 at 4 s, f = -30 / -40 = 0.75 and t =
                // 3.5 s. The signs differ here, so the divisor is never 0.
                const double f = latoUltimo / (latoUltimo - lato);
                t = (*ultimo)[L::Tempo] + f * ((*r)[L::Tempo] - (*ultimo)[L::Tempo]);
                x = (*ultimo)[L::Xb] + f * ((*r)[L::Xb] - (*ultimo)[L::Xb]);
                y = (*ultimo)[L::Yb] + f * ((*r)[L::Yb] - (*ultimo)[L::Yb]);
            }
            const double u = Lungo(l, x, y);
            // The side test works on the endless line; this keeps only the crossings between its
            // two ends, both included.
            if (u >= 0 && u <= 1)
                eventi.push_back({t, latoUltimo < 0 ? Verso::AB : Verso::BA});
        }
        // Updated even when the crossing fell beyond the ends. Otherwise the old side would linger
        // and a later row could yield a crossing that did not happen there.
        ultimo = r;
        latoUltimo = lato;
        primoSulla = nullptr;
    }
    return eventi;
}

// Picks the first class whose maximum is not below the length, limits included: with maxima 6 and
// infinity, 6.0 goes to the first class and 6.1 to the second. A length above every maximum goes
// to the last class. The list must not be empty, or size() - 1 would wrap around.
size_t ClasseDi(const std::vector<ClasseConteggio>& classi, double lunghezza)
{
    for (size_t c = 0; c < classi.size(); ++c)
        if (lunghezza <= classi[c].LunghezzaMassima)
            return c;
    return classi.size() - 1;
}

// Takes a copy because it sorts. The rank is interpolated between neighbours: for 40, 50, 60, 70,
// 80 it is 0.85 * 4 = 3.4, which gives 70 + 0.4 * 10 = 74. A single value is returned as it is,
// and an empty list gives 0.
double Percentile85(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const double posto = 0.85 * double(v.size() - 1);
    const size_t i = static_cast<size_t>(std::floor(posto));
    const double f = posto - double(i);
    return i + 1 < v.size() ? v[i] + f * (v[i + 1] - v[i]) : v[i];
}

// Expects one speed per counted vehicle, since the number of vehicles is the size of the list.
RigaConteggio Riassumi(size_t sezione, Verso verso, double inizio, double fine, size_t classe,
                       const std::vector<double>& velocita)
{
    RigaConteggio r;
    r.Sezione = sezione;
    r.Direzione = verso;
    r.Inizio = inizio;
    r.Fine = fine;
    r.Classe = classe;
    r.Veicoli = static_cast<int>(velocita.size());
    // Scaled to an hour from the real length of the stretch: 12 vehicles in 300 s are 144 per
    // hour. A stretch of zero length gives 0 instead of a division by zero.
    r.Flusso = fine > inizio ? r.Veicoli * 3600.0 / (fine - inizio) : 0;
    double somma = 0;
    for (double v : velocita)
        somma += v;
    r.VelocitaMedia = velocita.empty() ? 0 : somma / double(velocita.size());
    r.V85 = Percentile85(velocita);
    return r;
}

// The order of the rows in every table by direction. CostruisciConteggi also uses the positions, 0
// for AB and 1 for BA, as an index.
constexpr Verso kVersi[] = {Verso::AB, Verso::BA};

// A value for a message: the digits a double holds beyond 15 would only be noise.
std::string TestoMisura(double valore)
{
    constexpr double kCifreCerte = 1e15;
    return valore < kCifreCerte ? TestoReale(valore) : "oltre " + TestoReale(kCifreCerte);
}

void ControllaDurata(double durata)
{
    // Tested before the sign because NaN < 0 is false and would slip through the second check. A
    // duration of exactly 0 is accepted.
    if (!std::isfinite(durata))
        throw Errore("La durata del rilievo non è un numero finito: controllare \"intervallo [sec]\" e "
                     "\"Numero Fotogram.\" dei dati generali");
    if (durata < 0)
        throw Errore("La durata del rilievo è negativa (" + TestoReale(durata) +
                     " s): controllare \"intervallo [sec]\" dei dati generali");
}

// Four decimals as everywhere, with the point a CSV reader expects.
std::string NumeroCsv(double valore)
{
    std::string testo = TestoReale(valore);
    std::replace(testo.begin(), testo.end(), ',', '.');
    return testo;
}

// A text field, quoted when it holds a comma, a quote or a line end.
std::string TestoCsv(const std::string& testo)
{
    if (testo.find_first_of(",\"\r\n") == std::string::npos)
        return testo;
    std::string q = "\"";
    for (char c : testo) {
        // A quote inside a quoted field is doubled, so a"b is written as "a""b".
        if (c == '"')
            q += '"';
        q += c;
    }
    return q + '"';
}

// TutteLeClassi marks a row that sums all classes and is not an index, so it must be tested before
// Classi is read.
std::string NomeClasse(const ParametriConteggio& p, size_t classe)
{
    return classe == TutteLeClassi ? "tutte" : p.Classi[classe].Nome;
}

}  // namespace

const char* TestoVerso(Verso verso)
{
    // The arrow is written as its UTF-8 bytes. The literals are split because A and B are hex
    // digits, and a \x escape would swallow a letter that follows it directly.
    return verso == Verso::AB ? "A\xE2\x86\x92" "B" : "B\xE2\x86\x92" "A";
}

// Converts the text settings into checked numbers and throws an Errore at the first one that is
// not acceptable. The lines must be read before the movements, which refer to them by name.
ParametriConteggio LeggiParametriConteggio(const ImpostazioniConteggio& impostazioni)
{
    ParametriConteggio p;
    std::set<std::string> nomi;
    for (const SezioneConteggio& s : impostazioni.Sezioni) {
        LineaConteggio l{s.Nome, double(LeggiIntero(s.X1)), double(LeggiIntero(s.Y1)), double(LeggiIntero(s.X2)),
                         double(LeggiIntero(s.Y2))};
        if (l.Nome.empty())
            throw Errore("Una sezione di conteggio non ha nome");
        if (l.x1 == l.x2 && l.y1 == l.y2)
            throw Errore("La sezione \"" + l.Nome + "\" ha i due estremi nello stesso punto");
        // insert reports false for a name already present. Names must be unique because a movement
        // finds its sections by name alone.
        if (!nomi.insert(l.Nome).second)
            throw Errore("Due sezioni di conteggio si chiamano \"" + l.Nome + "\"");
        p.Linee.push_back(std::move(l));
    }
    if (impostazioni.Classi.empty())
        throw Errore("Serve almeno una classe di veicoli");
    // Starts below every number, so the first class is not held to any minimum.
    double prima = -std::numeric_limits<double>::infinity();
    for (const ClasseLunghezza& c : impostazioni.Classi) {
        if (c.Nome.empty())
            throw Errore("Una classe di veicoli non ha nome");
        // An empty maximum means no limit. Only the last class can have one, since nothing that
        // follows can be greater than infinity.
        const double limite = c.LunghezzaMassima.empty() ? std::numeric_limits<double>::infinity()
                                                         : LeggiReale(c.LunghezzaMassima);
        // Strictly increasing, because ClasseDi stops at the first match and a class with an equal
        // or lower maximum would never be chosen. Written as a negation so that a NaN is refused
        // too.
        if (!(limite > prima))
            throw Errore("Le lunghezze massime delle classi devono crescere da una classe alla seguente");
        prima = limite;
        // The usual value for the class name stands unless the user typed one, which must then be
        // positive and finite.
        double equivalenti = EquivalentiPredefiniti(c.Nome);
        if (!c.Equivalenti.empty()) {
            equivalenti = LeggiReale(c.Equivalenti);
            if (!(equivalenti > 0) || !std::isfinite(equivalenti))
                throw Errore("Le autovetture equivalenti della classe \"" + c.Nome + "\" devono essere un numero positivo");
        }
        p.Classi.push_back({c.Nome, limite, equivalenti});
    }
    p.IntervalloMinuti = LeggiIntero(impostazioni.IntervalloMinuti);
    if (p.IntervalloMinuti != 1 && p.IntervalloMinuti != 5 && p.IntervalloMinuti != 15 && p.IntervalloMinuti != 60)
        throw Errore("L'intervallo dei conteggi è di 1, 5, 15 o 60 minuti");

    // Turns a section name into its index in p.Linee. The movement is passed along only so that
    // the message can quote both of its ends.
    const auto indice = [&](const std::string& nome, const NomeMovimento& m) {
        for (size_t s = 0; s < p.Linee.size(); ++s)
            if (p.Linee[s].Nome == nome)
                return s;
        throw Errore("Il movimento \"" + m.Nome + "\" va da \"" + m.Origine + "\" a \"" + m.Destinazione +
                     "\", ma non c'è una sezione \"" + nome + "\"");
    };
    for (const NomeMovimento& m : impostazioni.Movimenti) {
        if (m.Nome.empty())
            throw Errore("Il movimento da \"" + m.Origine + "\" a \"" + m.Destinazione + "\" non ha nome");
        const MovimentoConteggio nuovo{indice(m.Origine, m), indice(m.Destinazione, m), m.Nome};
        // An ordered pair of sections may have one name only, as NomeDelMovimento returns the
        // first match. The reverse pair is a different movement, and origin and destination may be
        // the same section.
        for (const MovimentoConteggio& v : p.Movimenti)
            if (v.Origine == nuovo.Origine && v.Destinazione == nuovo.Destinazione)
                throw Errore("Il movimento da \"" + m.Origine + "\" a \"" + m.Destinazione + "\" ha due nomi");
        p.Movimenti.push_back(nuovo);
    }
    if (!impostazioni.MinutiPunta.empty()) {
        p.MinutiPunta = LeggiIntero(impostazioni.MinutiPunta);
        // The peak must be made of whole counting intervals: with 15 minutes, 60 is accepted and
        // 50 is refused. The interval was checked above, so the remainder never divides by 0.
        if (p.MinutiPunta < p.IntervalloMinuti || p.MinutiPunta > 24 * 60 || p.MinutiPunta % p.IntervalloMinuti != 0)
            throw Errore("L'ora di punta dura un numero intero di intervalli dei conteggi (" +
                         TestoIntero(p.IntervalloMinuti) + " minuti), fino a un giorno: " +
                         TestoIntero(p.MinutiPunta) + " minuti non lo sono");
    }
    if (!impostazioni.LimiteVelocita.empty()) {
        p.LimiteVelocita = LeggiReale(impostazioni.LimiteVelocita);
        if (!(p.LimiteVelocita > 0) || !std::isfinite(p.LimiteVelocita))
            throw Errore("Il limite di velocità deve essere un numero positivo di km/h");
    }
    return p;
}

// The lookup is exact, capitals included. A name not in the table counts as one car.
double EquivalentiPredefiniti(const std::string& nomeClasse)
{
    static const std::map<std::string, double> usuali = {
        {"leggero", 1}, {"auto", 1}, {"furgone", 1}, {"pesante", 2}, {"autocarro", 2},
        {"moto", 0.5}, {"autoarticolato", 2.3},
    };
    const auto u = usuali.find(nomeClasse);
    return u != usuali.end() ? u->second : 1;
}

// Both indices must be valid lines. A pair the user did not name gets the two section names joined
// by an arrow.
std::string NomeDelMovimento(const ParametriConteggio& p, size_t o, size_t d)
{
    for (const MovimentoConteggio& m : p.Movimenti)
        if (m.Origine == o && m.Destinazione == d)
            return m.Nome;
    return p.Linee[o].Nome + "\xE2\x86\x92" + p.Linee[d].Nome;
}

// Groups the rows by vehicle, finds each track's events on each line and keeps only the net
// crossings. The grouped rows are pointers into lista, while the result holds plain values and
// does not depend on it.
std::vector<Attraversamento> TrovaAttraversamenti(const std::vector<RigaLista>& lista,
                                                   const TabellaVelocitaVeicoli& veicoli,
                                                   const ParametriConteggio& parametri)
{
    std::map<double, std::vector<const RigaLista*>> tracce;
    for (const RigaLista& r : lista)
        if (NumeroVeicolo(r[L::Numero]))
            tracce[r[L::Numero]].push_back(&r);
    // If a vehicle number appears twice in the table, the last row wins.
    std::map<double, const RigaVelocitaVeicoli*> misure;
    for (const RigaVelocitaVeicoli& v : veicoli)
        misure[v[V::Numero]] = &v;

    std::vector<Attraversamento> esito;
    for (auto& [numero, traccia] : tracce) {
        // Rows with the same time keep their order in the list, so the result does not depend on
        // how the sort treats ties.
        std::stable_sort(traccia.begin(), traccia.end(),
                         [](const RigaLista* a, const RigaLista* b) { return (*a)[L::Tempo] < (*b)[L::Tempo]; });
        // A track with no row in the speed table is still counted, with speed and length 0, and
        // its class follows from that length.
        const auto m = misure.find(numero);
        const double velocita = m != misure.end() ? (*m->second)[V::Velocita] : 0;
        const double lunghezza = m != misure.end() ? (*m->second)[V::Lunghezza] : 0;
        for (size_t s = 0; s < parametri.Linee.size(); ++s) {
            const std::vector<Evento> eventi = EventiTraccia(traccia, parametri.Linee[s]);
            // A vehicle wavering over the line must not count several times: AB, BA, AB nets to +1
            // and leaves one crossing, the last AB. With AB, BA the net is 0, the loop below takes
            // nothing, and the direction chosen here has no effect.
            int netto = 0;
            for (const Evento& e : eventi)
                netto += e.verso == Verso::AB ? 1 : -1;
            const Verso verso = netto > 0 ? Verso::AB : Verso::BA;
            // The last |netto| crossings of the net direction, in time order.
            std::vector<double> tempi;
            for (auto e = eventi.rbegin(); e != eventi.rend() && tempi.size() < size_t(std::abs(netto)); ++e)
                if (e->verso == verso)
                    tempi.insert(tempi.begin(), e->t);
            for (double t : tempi)
                esito.push_back({s, numero, t, verso, velocita, lunghezza, ClasseDi(parametri.Classi, lunghezza)});
        }
    }
    // The time order is a contract: CostruisciOD takes first and last from it, and
    // CostruisciIntertempi subtracts neighbours. Section and vehicle number settle equal times, so
    // the output order is repeatable.
    std::sort(esito.begin(), esito.end(), [](const Attraversamento& a, const Attraversamento& b) {
        return std::tie(a.T, a.Sezione, a.Numero) < std::tie(b.T, b.Sezione, b.Numero);
    });
    return esito;
}

// A partial interval counts as a whole one: 3700 s at 15 minutes is 3700 / 900 = 4.11, hence 5.
// There is at least one interval, even for a duration of 0.
size_t IntervalliConteggio(const ParametriConteggio& parametri, double durata)
{
    ControllaDurata(durata);
    const double passo = parametri.IntervalloMinuti * 60.0;
    // Counted as a double first: the count of a huge length does not fit an integer.
    const double intervalli = durata > passo ? std::ceil(durata / passo) : 1;
    // Without lines there is nothing to allocate, but the count must still fit the cast below.
    const double barre = intervalli * 2 * double(std::max<size_t>(parametri.Linee.size(), 1));
    // Refused here, before CostruisciConteggi allocates its cells and before the cast. The limit
    // is on intervals times lines times two directions; the number of classes does not enter.
    if (barre > double(BarreConteggioMassime)) {
        const size_t linee = parametri.Linee.size();
        throw Errore("Il rilievo dura " + TestoMisura(durata) + " s: a intervalli di " +
                     TestoIntero(parametri.IntervalloMinuti) + (parametri.IntervalloMinuti == 1 ? " minuto" : " minuti") +
                     " sono " + TestoMisura(intervalli) + " intervalli per sezione e verso, " + TestoMisura(barre) +
                     " per " + TestoIntero(static_cast<long long>(linee)) + (linee == 1 ? " sezione" : " sezioni") +
                     " nei due versi, più dei " + TestoIntero(BarreConteggioMassime) +
                     " che i conteggi ammettono. Controllare \"intervallo [sec]\" e \"Numero Fotogram.\" dei dati "
                     "generali, o scegliere un intervallo dei conteggi più lungo o meno sezioni");
    }
    return static_cast<size_t>(intervalli);
}

// Sorts the speeds into one cell per line, direction, interval and class, then makes a row of
// every cell. Empty cells give rows of zeros, so the tables have no holes and the chart sees every
// interval.
std::vector<RigaConteggio> CostruisciConteggi(const std::vector<Attraversamento>& attraversamenti,
                                              const ParametriConteggio& parametri, double durata)
{
    const double passo = parametri.IntervalloMinuti * 60.0;
    const size_t intervalli = IntervalliConteggio(parametri, durata);
    const size_t classi = parametri.Classi.size();
    // [line][direction][interval][class] -> speeds
    std::vector<std::vector<double>> velocita(parametri.Linee.size() * 2 * intervalli * classi);
    auto posto = [&](size_t s, size_t v, size_t i, size_t c) { return ((s * 2 + v) * intervalli + i) * classi + c; };
    for (const Attraversamento& a : attraversamenti) {
        // A time past the last interval counts in the last one; so does one that is not a number,
        // which no cast to an index could take.
        const double k = std::floor(std::max(a.T, 0.0) / passo);
        // Compared as doubles before the cast, and any comparison with NaN is false, so such a
        // time takes the second branch. Negative times were already raised to 0 and fall in the
        // first interval.
        const size_t i = k < double(intervalli - 1) ? static_cast<size_t>(k) : intervalli - 1;
        velocita[posto(a.Sezione, a.Direzione == Verso::AB ? 0 : 1, i, a.Classe)].push_back(a.Velocita);
    }
    std::vector<RigaConteggio> righe;
    righe.reserve(velocita.size());
    for (size_t s = 0; s < parametri.Linee.size(); ++s)
        for (size_t v = 0; v < 2; ++v)
            for (size_t i = 0; i < intervalli; ++i) {
                const double inizio = double(i) * passo;
                // The last interval ends with the survey, so its flow uses its true length: at 15
                // minutes, 3700 s leaves 3600 to 3700, where 2 vehicles make 72 per hour.
                const double fine = intervalli == 1 ? durata : std::min(durata, inizio + passo);
                for (size_t c = 0; c < classi; ++c)
                    righe.push_back(Riassumi(s, kVersi[v], inizio, fine, c, velocita[posto(s, v, i, c)]));
            }
    return righe;
}

std::vector<RigaConteggio> CostruisciTotali(const std::vector<Attraversamento>& attraversamenti,
                                            const ParametriConteggio& parametri, double durata)
{
    ControllaDurata(durata);
    std::vector<RigaConteggio> righe;
    for (size_t s = 0; s < parametri.Linee.size(); ++s)
        for (Verso verso : kVersi) {
            std::vector<double> tutte;
            // One pass more than there are classes: the last gathers them all. Its V85 needs the
            // single speeds, as it cannot be worked out from the V85 of each class.
            for (size_t c = 0; c <= parametri.Classi.size(); ++c) {
                const bool insieme = c == parametri.Classi.size();
                std::vector<double> velocita;
                for (const Attraversamento& a : attraversamenti)
                    if (a.Sezione == s && a.Direzione == verso && (insieme || a.Classe == c))
                        velocita.push_back(a.Velocita);
                righe.push_back(Riassumi(s, verso, 0, durata, insieme ? TutteLeClassi : c, velocita));
            }
        }
    return righe;
}

// Every vehicle adds one to the cell of its first and last section, whatever lies between and in
// whichever direction it crossed: sections 0, 2, 1 count in [0][1]. A vehicle with a single
// crossing ends up on the diagonal. Section indices must be below linee.
MatriceOD CostruisciOD(const std::vector<Attraversamento>& attraversamenti, size_t linee)
{
    MatriceOD od(linee, std::vector<int>(linee, 0));
    std::map<double, std::pair<size_t, size_t>> primaUltima;  // crossings come in time order
    for (const Attraversamento& a : attraversamenti) {
        // try_emplace inserts only at the vehicle's first crossing, which fills both ends; later
        // crossings move just the last one.
        const auto [voce, nuova] = primaUltima.try_emplace(a.Numero, a.Sezione, a.Sezione);
        if (!nuova)
            voce->second.second = a.Sezione;
    }
    for (const auto& [numero, pu] : primaUltima)
        ++od[pu.first][pu.second];
    return od;
}

// Measures the time between successive vehicles on the same line in the same direction, so n
// crossings give n - 1 gaps. Lines with no gaps still get their two rows, with a mean of 0.
std::vector<RigaIntertempi> CostruisciIntertempi(const std::vector<Attraversamento>& attraversamenti, size_t linee)
{
    std::vector<RigaIntertempi> righe;
    for (size_t s = 0; s < linee; ++s)
        for (Verso verso : kVersi) {
            RigaIntertempi r;
            r.Sezione = s;
            r.Direzione = verso;
            double precedente = 0, somma = 0;
            bool primo = true;
            for (const Attraversamento& a : attraversamenti) {
                if (a.Sezione != s || a.Direzione != verso)
                    continue;
                if (!primo) {
                    const double gap = a.T - precedente;
                    somma += gap;
                    ++r.Numero;
                    // Searches down from the highest limit, so each class includes its lower
                    // bound: were the limits 0, 2 and 4, a gap of 2 would fall in the second
                    // class. A gap below every limit stays in the first.
                    size_t k = LimitiIntertempi.size() - 1;
                    while (k > 0 && gap < LimitiIntertempi[k])
                        --k;
                    ++r.Distribuzione[k];
                }
                primo = false;
                precedente = a.T;
            }
            r.Medio = r.Numero > 0 ? somma / r.Numero : 0;
            righe.push_back(r);
        }
    return righe;
}

// The columns must follow the order of the header. Names go through TestoCsv and numbers through
// NumeroCsv, whose decimal point keeps a comma from splitting a field.
std::string CsvAttraversamenti(const std::vector<Attraversamento>& attraversamenti, const ParametriConteggio& p)
{
    std::string csv = "sezione,numero,t_s,direzione,velocita_kmh,lunghezza_m,classe\r\n";
    for (const Attraversamento& a : attraversamenti)
        csv += TestoCsv(p.Linee[a.Sezione].Nome) + ',' + NumeroCsv(a.Numero) + ',' + NumeroCsv(a.T) + ',' +
               TestoVerso(a.Direzione) + ',' + NumeroCsv(a.Velocita) + ',' + NumeroCsv(a.Lunghezza) + ',' +
               TestoCsv(p.Classi[a.Classe].Nome) + "\r\n";
    return csv;
}

// Serves both the interval rows and the totals: NomeClasse also handles the rows that cover all
// classes.
std::string CsvConteggi(const std::vector<RigaConteggio>& righe, const ParametriConteggio& p)
{
    std::string csv = "sezione,direzione,inizio_s,fine_s,classe,veicoli,flusso_veic_h,velocita_media_kmh,v85_kmh\r\n";
    for (const RigaConteggio& r : righe)
        csv += TestoCsv(p.Linee[r.Sezione].Nome) + ',' + TestoVerso(r.Direzione) + ',' + NumeroCsv(r.Inizio) + ',' +
               NumeroCsv(r.Fine) + ',' + TestoCsv(NomeClasse(p, r.Classe)) + ',' + NumeroCsv(r.Veicoli) + ',' +
               NumeroCsv(r.Flusso) + ',' + NumeroCsv(r.VelocitaMedia) + ',' + NumeroCsv(r.V85) + "\r\n";
    return csv;
}

// Rows are origins and columns destinations, both in the order of p.Linee, so the matrix must have
// been built with the same number of lines.
std::string CsvOD(const MatriceOD& od, const ParametriConteggio& p)
{
    std::string csv = "origine";
    for (const LineaConteggio& l : p.Linee)
        csv += ',' + TestoCsv(l.Nome);
    csv += "\r\n";
    for (size_t o = 0; o < od.size(); ++o) {
        csv += TestoCsv(p.Linee[o].Nome);
        for (int n : od[o])
            csv += ',' + NumeroCsv(n);
        csv += "\r\n";
    }
    return csv;
}

std::string CsvIntertempi(const std::vector<RigaIntertempi>& righe, const ParametriConteggio& p)
{
    std::string csv = "sezione,direzione,intertempi,intertempo_medio_s";
    // The column names come from LimitiIntertempi, so they change along with the classes. The last
    // class has no upper bound and ends in "_in_su".
    for (size_t k = 0; k < LimitiIntertempi.size(); ++k)
        csv += ",da_" + NumeroCsv(LimitiIntertempi[k]) +
               (k + 1 < LimitiIntertempi.size() ? "_a_" + NumeroCsv(LimitiIntertempi[k + 1]) : std::string("_in_su")) +
               "_s";
    csv += "\r\n";
    for (const RigaIntertempi& r : righe) {
        csv += TestoCsv(p.Linee[r.Sezione].Nome) + ',' + TestoVerso(r.Direzione) + ',' + NumeroCsv(r.Numero) + ',' +
               NumeroCsv(r.Medio);
        for (int n : r.Distribuzione)
            csv += ',' + NumeroCsv(n);
        csv += "\r\n";
    }
    return csv;
}

// Puts the four results in one list of tab-separated lines, with empty lines between the blocks.
// Unlike the CSV, numbers keep the form TestoReale gives them.
std::vector<std::string> TestoConteggi(const std::vector<RigaConteggio>& conteggi, const std::vector<RigaConteggio>& totali,
                                       const MatriceOD& od, const std::vector<RigaIntertempi>& intertempi,
                                       const ParametriConteggio& p)
{
    std::vector<std::string> righe{"sezione\tdirezione\tinizio\tfine\tclasse\tveicoli\tflusso\tVmedia\tV85"};
    const auto tabella = [&](const std::vector<RigaConteggio>& t) {
        for (const RigaConteggio& r : t)
            righe.push_back(p.Linee[r.Sezione].Nome + '\t' + TestoVerso(r.Direzione) + '\t' + TestoReale(r.Inizio) +
                            '\t' + TestoReale(r.Fine) + '\t' + NomeClasse(p, r.Classe) + '\t' +
                            TestoIntero(r.Veicoli) + '\t' + TestoReale(r.Flusso) + '\t' +
                            TestoReale(r.VelocitaMedia) + '\t' + TestoReale(r.V85));
    };
    tabella(conteggi);
    righe.emplace_back();
    righe.emplace_back("Totali");
    tabella(totali);
    righe.emplace_back();
    std::string intestazione = "Origine / destinazione";
    for (const LineaConteggio& l : p.Linee)
        intestazione += '\t' + l.Nome;
    righe.push_back(intestazione);
    for (size_t o = 0; o < od.size(); ++o) {
        std::string riga = p.Linee[o].Nome;
        for (int n : od[o])
            riga += '\t' + TestoIntero(n);
        righe.push_back(riga);
    }
    righe.emplace_back();
    std::string testata = "sezione\tdirezione\tintertempi\tmedio [s]";
    for (size_t k = 0; k < LimitiIntertempi.size(); ++k)
        testata += '\t' + TestoReale(LimitiIntertempi[k]) +
                   (k + 1 < LimitiIntertempi.size() ? "-" + TestoReale(LimitiIntertempi[k + 1]) : std::string("+")) +
                   " s";
    righe.push_back(testata);
    for (const RigaIntertempi& r : intertempi) {
        std::string riga = p.Linee[r.Sezione].Nome + '\t' + TestoVerso(r.Direzione) + '\t' + TestoIntero(r.Numero) +
                           '\t' + TestoReale(r.Medio);
        for (int n : r.Distribuzione)
            riga += '\t' + TestoIntero(n);
        righe.push_back(riga);
    }
    return righe;
}

// Takes the highest stacked bar over all lines and directions, so that every panel has the same
// scale and they can be compared by eye.
ScalaConteggi ScalaGraficoConteggi(const std::vector<RigaConteggio>& conteggi)
{
    // Vehicles of every class per line, direction and interval start.
    std::map<std::tuple<size_t, int, double>, int> barre;
    std::set<double> inizi;
    for (const RigaConteggio& r : conteggi) {
        // A row for all classes would count its vehicles a second time.
        if (r.Classe == TutteLeClassi)
            continue;
        barre[{r.Sezione, r.Direzione == Verso::AB ? 0 : 1, r.Inizio}] += r.Veicoli;
        inizi.insert(r.Inizio);
    }
    int piuAlta = 0;
    for (const auto& [chiave, n] : barre)
        piuAlta = std::max(piuAlta, n);
    ScalaConteggi s;
    s.intervalli = inizi.size();
    // With no vehicles the scale is built for 1, so RigaValore does not get a maximum based on 0.
    s.massimo = RotondoSopra(std::max(piuAlta, 1), 5);
    s.passo = PassoRotondo(s.massimo, 5);
    return s;
}

std::vector<VoceLegenda> LegendaConteggi(const ParametriConteggio& p)
{
    std::vector<VoceLegenda> voci;
    // The colour depends on the class index, as for the bars in DisegnaPannelloConteggi; the two
    // must stay in step.
    for (size_t c = 0; c < p.Classi.size(); ++c)
        voci.push_back({p.Classi[c].Nome, ColoreClasse(c)});
    return voci;
}

std::string TestoOra(double secondi)
{
    // Seconds are dropped, not rounded: 119 s is 00:01. The small addition keeps a whole minute
    // that arrives a hair low from losing one. Negative times show as 00:00, and hours go on past
    // a day: 90000 s is 25:00.
    const auto minuti = static_cast<long long>(std::floor(std::max(secondi, 0.0) / 60 + 1e-9));
    const long long ore = minuti / 60, resto = minuti % 60;
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a chain of +.
    std::string testo(ore < 10 ? "0" : "");
    testo += std::to_string(ore);
    testo += resto < 10 ? ":0" : ":";
    testo += std::to_string(resto);
    return testo;
}

// Draws one line and direction. It takes the full counts, not just its own rows, because the scale
// and the number of slots are shared by all panels.
void DisegnaPannelloConteggi(cairo_t* cr, const Riquadro& tutto, const std::vector<RigaConteggio>& conteggi,
                             const ParametriConteggio& p, size_t sezione, Verso verso, double corpo)
{
    const ScalaConteggi scala = ScalaGraficoConteggi(conteggi);
    cairo_save(cr);
    // cairo_save does not cover the current path, so one left by the caller would be drawn with
    // the first stroke or fill.
    cairo_new_path(cr);
    Colore(cr, {30, 30, 30});
    const std::string titolo = sezione < p.Linee.size()
                                   ? "Sezione " + p.Linee[sezione].Nome + ", " + TestoVerso(verso)
                                   : std::string("Nessuna sezione di conteggio");
    ScriviTesto(cr, tutto.x + corpo * 0.5, tutto.y + corpo, titolo, corpo * 1.1, Allineamento::Sinistra, true);
    const double dopoTitolo = tutto.x + corpo * 1.5 + LarghezzaTesto(cr, titolo, corpo * 1.1, true);
    // Starts at a fixed column unless the title reaches further, so legends line up from panel to
    // panel. The bottom of the legend then pushes the plot area down.
    const double fineLegenda = DisegnaLegenda(cr, std::max(dopoTitolo, tutto.x + corpo * 18), tutto.y + corpo,
                                              tutto.destra(), LegendaConteggi(p), corpo);
    const double cima = std::max(tutto.y + corpo * 2.4, fineLegenda + corpo * 0.6);
    const Riquadro area{tutto.x + corpo * 5.5, cima, tutto.larghezza - corpo * 6.5, tutto.fondo() - corpo * 3.4 - cima};
    // Too small to plot: title and legend remain. This exit must undo cairo_save as well.
    if (area.larghezza <= 1 || area.altezza <= 1) {
        cairo_restore(cr);
        return;
    }

    DisegnaAsseValori(cr, area, scala.massimo, scala.passo, "veicoli per intervallo", corpo);
    // The intervals in time order, each a slot; the classes stacked from the axis up.
    std::map<double, std::vector<int>> perIntervallo;
    for (const RigaConteggio& r : conteggi) {
        if (r.Classe == TutteLeClassi)
            continue;
        // The slot is created before the section is tested, so intervals without vehicles here
        // still take their place and the time axis is the same in every panel.
        std::vector<int>& classi = perIntervallo[r.Inizio];
        classi.resize(p.Classi.size(), 0);
        if (r.Sezione == sezione && r.Direzione == verso && r.Classe < classi.size())
            classi[r.Classe] += r.Veicoli;
    }
    const double slot = area.larghezza / double(std::max<size_t>(perIntervallo.size(), 1));
    // A few long intervals make no slabs: a bar is at most 6 letters wide.
    const double barra = std::min(std::max(slot * 0.72, std::min(slot, 1.0)), corpo * 6);
    size_t i = 0;
    for (const auto& [inizio, classi] : perIntervallo) {
        const double x = area.x + double(i) * slot + (slot - barra) / 2;
        int sotto = 0;
        for (size_t c = 0; c < classi.size(); ++c) {
            if (classi[c] <= 0)
                continue;
            // Vertical positions grow downward, so y2, the top of the piece, is the smaller one
            // and the height is y1 - y2. Each class starts at the count reached by those below it.
            const double y1 = RigaValore(area, scala.massimo, sotto), y2 = RigaValore(area, scala.massimo, sotto + classi[c]);
            Colore(cr, ColoreClasse(c));
            cairo_rectangle(cr, x, y2, barra, y1 - y2);
            cairo_fill(cr);
            sotto += classi[c];
        }
        ++i;
    }

    // As many hh:mm as fit without touching; a tick under every labelled slot.
    Colore(cr, {30, 30, 30});
    cairo_set_line_width(cr, 1);
    const double largoOra = LarghezzaTesto(cr, "00:00", corpo) + corpo;
    // Labels every round stretch of time (10 min, 1 h, ...) that leaves room between them.
    const size_t minimo = std::max<size_t>(1, static_cast<size_t>(std::ceil(largoOra / slot)));
    size_t ogni = minimo;
    for (const long long minuti : {1LL, 2LL, 5LL, 10LL, 15LL, 30LL, 60LL, 120LL, 180LL, 360LL, 720LL, 1440LL}) {
        const long long passo = std::max(p.IntervalloMinuti, 1);
        // A stretch must be a whole number of intervals and leave enough room. With 5-minute
        // intervals and a minimum of 3 slots, 1 and 2 do not divide, 5 and 10 are too tight, and
        // 15 gives a label every 3 slots. If none fits, the minimum stays.
        if (minuti % passo == 0 && size_t(minuti / passo) >= minimo) {
            ogni = size_t(minuti / passo);
            break;
        }
    }
    i = 0;
    for (const auto& [inizio, classi] : perIntervallo) {
        if (i % ogni == 0) {
            // The half pixel centres the line, 1 wide, on a column of pixels instead of smearing
            // it over two.
            const double x = std::round(area.x + (double(i) + 0.5) * slot) + 0.5;
            cairo_move_to(cr, x, area.fondo());
            cairo_line_to(cr, x, area.fondo() + 4);
            cairo_stroke(cr);
            ScriviTesto(cr, x, area.fondo() + corpo * 1.1, TestoOra(inizio), corpo, Allineamento::Centro);
        }
        ++i;
    }
    ScriviTesto(cr, area.x + area.larghezza / 2, area.fondo() + corpo * 2.6,
                "inizio dell'intervallo di " + std::to_string(p.IntervalloMinuti) +
                    " min [hh:mm dall'inizio del rilievo]",
                corpo, Allineamento::Centro);
    cairo_restore(cr);
}

MatriceRGB DisegnaGraficoConteggi(const std::vector<RigaConteggio>& conteggi, const ParametriConteggio& p,
                                  int larghezzaMinima)
{
    const ScalaConteggi scala = ScalaGraficoConteggi(conteggi);
    constexpr double corpo = 11;
    // A slot of 22 pixels reads; a picture stays below what the screen's pixmaps take.
    const double slot = std::clamp((32000.0 - corpo * 6.5) / double(std::max<size_t>(scala.intervalli, 1)), 1.0, 22.0);
    const int larghezza = std::max({LarghezzaMinimaGraficoConteggi, std::min(larghezzaMinima, 32000),
                                    int(std::ceil(corpo * 6.5 + slot * double(scala.intervalli)))});
    // Two panels per line, one for each direction. With no lines a single panel is still drawn,
    // and its title says that there is no section.
    const size_t pannelli = std::max<size_t>(1, p.Linee.size() * 2);
    const int altezza = int(pannelli) * AltezzaPannelloConteggi;
    return DisegnaImmagine(larghezza, altezza, [&](cairo_t* cr) {
        for (size_t k = 0; k < pannelli; ++k)
            DisegnaPannelloConteggi(cr, {0, double(k) * AltezzaPannelloConteggi, double(larghezza), AltezzaPannelloConteggi},
                                    conteggi, p, p.Linee.empty() ? 0 : k / 2, k % 2 == 0 ? Verso::AB : Verso::BA,
                                    corpo);
    });
}

// NumeroCsv has internal linkage, so other source files reach it through this wrapper and write
// numbers just as the CSV functions here do.
std::string NumeroCsvConteggi(double valore)
{
    return NumeroCsv(valore);
}

// Gives other source files the same quoting rules as the CSV functions here.
std::string TestoCsvConteggi(const std::string& testo)
{
    return TestoCsv(testo);
}

// Accepts TutteLeClassi as well as a valid class index, like the function it calls.
std::string NomeClasseConteggio(const ParametriConteggio& parametri, size_t classe)
{
    return NomeClasse(parametri, classe);
}
