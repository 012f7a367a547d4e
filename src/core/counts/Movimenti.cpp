/*
 * Turns the list of line crossings into the movement, peak period and speed tables, and writes
 * each of them as CSV text. Crossings are first reduced to one path per vehicle and counted per
 * movement, interval and class. The peak search then runs over those movement rows and over the
 * line counts made elsewhere, so the movements must be built before the peaks. The speed table is
 * separate and reads the crossings directly. All builders share the same interval arithmetic, and
 * NaN marks a figure that cannot be computed until the CSV writers turn it into an empty field.
 */
#include "counts/Movimenti.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr Verso kVersi[] = {Verso::AB, Verso::BA};

// The interval of a time, as CostruisciConteggi puts it: past the last one, or not a number, in the last.
size_t IntervalloDi(double t, double passo, size_t intervalli)
{
    // std::max(t, 0.0) keeps a NaN t, because the comparison inside it is false. The test on the
    // next line is then false as well, so NaN ends in the last interval. The cast to size_t is
    // reached only by values known to fit. With a passo of 900 and 4 intervals, t = 1000 gives 1
    // and t = 3600 gives 4, held to 3. There must be at least one interval, or intervalli - 1
    // wraps round.
    const double k = std::floor(std::max(t, 0.0) / passo);
    return k < double(intervalli - 1) ? static_cast<size_t>(k) : intervalli - 1;
}

std::pair<double, double> Limiti(size_t i, size_t intervalli, double passo, double durata)
{
    // Multiplied from the index rather than accumulated, so that the same interval always gets the
    // identical double; CostruisciPunta compares starts for equality.
    const double inizio = double(i) * passo;
    return {inizio, intervalli == 1 ? durata : std::min(durata, inizio + passo)};
}

// A figure of the tables: empty when it is not a number.
std::string Campo(double valore)
{
    return std::isnan(valore) ? std::string() : NumeroCsvConteggi(valore);
}

// The busiest run of `lunghezza` consecutive values of serie (starting at the first on a tie).
RigaPunta Punta(const std::vector<double>& serie, const std::vector<std::pair<double, double>>& limiti,
                size_t lunghezza)
{
    // Example with 15-minute intervals, lunghezza 2 and serie 4, 10, 6, 8: the runs sum to 14, 16
    // and 14, so the run starting at index 1 wins. Its volume is 16, its busiest interval 10, its
    // hourly flow 16 * 3600 / 1800 = 32 and its factor 16 / (2 * 10) = 0.8.
    RigaPunta r;
    if (serie.empty())
        return r;
    const size_t n = std::min(lunghezza, serie.size());
    size_t migliore = 0;
    // Starting below zero lets the first full run win even when every value is 0, so a series
    // without vehicles still gets real limits.
    double somma = 0, massima = -1;
    for (size_t i = 0; i < serie.size(); ++i) {
        // somma is a sliding window: the new value enters and the one n places back leaves, so it
        // covers a full run only once i + 1 reaches n.
        somma += serie[i];
        if (i >= n)
            somma -= serie[i - n];
        // Rounded sums of PCU must not let a later equal run win.
        if (i + 1 >= n && somma > massima + 1e-9) {
            massima = somma;
            migliore = i + 1 - n;
        }
    }
    r.Inizio = limiti[migliore].first;
    r.Fine = limiti[migliore + n - 1].second;
    // Added up afresh over the chosen run, so the rounding left in the sliding sum does not reach
    // the reported volume.
    r.Volume = 0;
    for (size_t i = migliore; i < migliore + n; ++i) {
        r.Volume += serie[i];
        r.Massimo = std::max(r.Massimo, serie[i]);
    }
    // Divided by the real span of the run, since the survey's last interval can be shorter than
    // the others. The test avoids a division by zero for a survey of no length.
    r.FlussoOrario = r.Fine > r.Inizio ? r.Volume * 3600 / (r.Fine - r.Inizio) : 0;
    r.Fattore = r.Massimo > 0 ? r.Volume / (double(n) * r.Massimo) : kNaN;
    return r;
}

}  // namespace

// Takes its own copy because it sorts. For 40, 50, 60, 70 and p = 0.85 the position is 0.85 * 3 =
// 2.55, which gives 60 + 0.55 * 10 = 65.5. Values must not contain NaN, which would break the
// sort's ordering.
double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return kNaN;
    std::sort(v.begin(), v.end());
    const double posto = p * double(v.size() - 1);
    const size_t i = static_cast<size_t>(std::floor(posto));
    const double f = posto - double(i);
    // At p = 1, or with a single value, there is no next rank to interpolate towards.
    return i + 1 < v.size() ? v[i] + f * (v[i + 1] - v[i]) : v[i];
}

std::vector<RigaMovimento> CostruisciMovimenti(const std::vector<Attraversamento>& attraversamenti,
                                               const ParametriConteggio& p, double durata)
{
    const double passo = p.IntervalloMinuti * 60.0;
    const size_t intervalli = IntervalliConteggio(p, durata);
    const size_t classi = p.Classi.size();

    struct Percorso {
        size_t prima, ultima, classe;
        double t;
    };
    std::map<double, Percorso> percorsi;  // crossings come in time order
    for (const Attraversamento& a : attraversamenti) {
        // try_emplace leaves an existing entry alone, so origin, class and time stay those of the
        // first crossing, and later crossings only move the last line. This relies on the input
        // being in time order.
        const auto [voce, nuovo] = percorsi.try_emplace(a.Numero, Percorso{a.Sezione, a.Sezione, a.Classe, a.T});
        if (!nuovo)
            voce->second.ultima = a.Sezione;
    }
    // Only the movements made or named: the pairs of many lines would be mostly empty.
    // (origin, destination) -> [interval][class]
    std::map<std::pair<size_t, size_t>, std::vector<int>> veicoli;
    // Finds or creates the counts of a movement in one flat vector, interval by interval. With 3
    // classes, class 2 of interval 1 is at 1 * 3 + 2 = 5. The resize fills a new vector with zeros
    // and does nothing to an existing one, so counts already made survive.
    const auto movimento = [&](size_t o, size_t d) -> std::vector<int>& {
        auto& v = veicoli[{o, d}];
        v.resize(intervalli * classi, 0);
        return v;
    };
    for (const auto& [numero, q] : percorsi)
        ++movimento(q.prima, q.ultima)[IntervalloDi(q.t, passo, intervalli) * classi + q.classe];
    // Called only for its side effect: a named movement that no vehicle made gets its rows of
    // zeros, and one already counted is unchanged.
    for (const MovimentoConteggio& m : p.Movimenti)
        movimento(m.Origine, m.Destinazione);

    std::vector<RigaMovimento> righe;
    for (const auto& [od, n] : veicoli) {
        const auto [o, d] = od;
        for (size_t i = 0; i < intervalli; ++i) {
            const auto [inizio, fine] = Limiti(i, intervalli, passo, durata);
            RigaMovimento tutte{o, d, inizio, fine, TutteLeClassi, 0, 0};
            for (size_t c = 0; c < classi; ++c) {
                const int k = n[i * classi + c];
                righe.push_back({o, d, inizio, fine, c, k, k * p.Classi[c].Equivalenti});
                // The all-classes row is summed from the class rows, so its passenger car units
                // respect each class's own equivalent.
                tutte.Veicoli += k;
                tutte.Equivalenti += righe.back().Equivalenti;
            }
            righe.push_back(tutte);
        }
    }
    return righe;
}

std::vector<RigaPunta> CostruisciPunta(const std::vector<RigaConteggio>& conteggi,
                                       const std::vector<RigaMovimento>& movimenti, const ParametriConteggio& p)
{
    // Whole intervals in the peak period, such as 60 / 15 = 4. Both lower bounds of 1 keep the
    // division defined and the run at least one interval long.
    const size_t lunghezza = size_t(std::max(1, p.MinutiPunta / std::max(1, p.IntervalloMinuti)));
    struct Serie {
        std::vector<double> veicoli, equivalenti;
        std::vector<std::pair<double, double>> limiti;
        // Rows come interval after interval: a new start opens the next one.
        void Aggiungi(double inizio, double fine, double n, double e)
        {
            // Exact comparison of doubles works here because all rows of an interval carry the
            // same computed start. Rows of one series must arrive grouped by interval, otherwise
            // an interval would be opened twice.
            if (limiti.empty() || limiti.back().first != inizio) {
                limiti.emplace_back(inizio, fine);
                veicoli.push_back(0);
                equivalenti.push_back(0);
            }
            veicoli.back() += n;
            equivalenti.back() += e;
        }
    };
    std::vector<RigaPunta> righe;
    // Punta returns a row holding figures only, so the identity is copied from modello field by
    // field. A new identifying field in RigaPunta has to be copied here too.
    const auto aggiungi = [&](const Serie& s, RigaPunta modello) {
        for (bool equivalenti : {false, true}) {
            RigaPunta r = Punta(equivalenti ? s.equivalenti : s.veicoli, s.limiti, lunghezza);
            r.Tipo = modello.Tipo;
            r.Sezione = modello.Sezione;
            r.Direzione = modello.Direzione;
            r.Origine = modello.Origine;
            r.Destinazione = modello.Destinazione;
            r.Equivalenti = equivalenti;
            righe.push_back(r);
        }
    };

    // Two series per line, at s * 2 for A→B and s * 2 + 1 for B→A, the order of kVersi.
    std::vector<Serie> perSezione(p.Linee.size() * 2);
    // Each row must have a real class index, since it is used to look up the equivalent; rows of
    // TutteLeClassi cannot be passed in conteggi.
    for (const RigaConteggio& c : conteggi)
        perSezione[c.Sezione * 2 + (c.Direzione == Verso::AB ? 0 : 1)].Aggiungi(
            c.Inizio, c.Fine, c.Veicoli, c.Veicoli * p.Classi[c.Classe].Equivalenti);
    for (size_t s = 0; s < p.Linee.size(); ++s)
        for (size_t v = 0; v < 2; ++v) {
            RigaPunta m;
            m.Tipo = TipoPunta::Sezione;
            m.Sezione = s;
            m.Direzione = kVersi[v];
            aggiungi(perSezione[s * 2 + v], m);
        }
    std::map<std::pair<size_t, size_t>, Serie> perMovimento;
    for (const RigaMovimento& r : movimenti)
        if (r.Classe == TutteLeClassi)
            perMovimento[{r.Origine, r.Destinazione}].Aggiungi(r.Inizio, r.Fine, r.Veicoli, r.Equivalenti);
    // All movements together: the movements' series summed interval by interval (they share the intervals).
    Serie totale;
    for (const auto& [od, serie] : perMovimento) {
        RigaPunta m;
        m.Tipo = TipoPunta::Movimento;
        m.Origine = od.first;
        m.Destinazione = od.second;
        aggiungi(serie, m);
        // The first movement supplies the limits and the length of the total, so every movement
        // must cover the same intervals.
        if (totale.limiti.empty()) {
            totale.limiti = serie.limiti;
            totale.veicoli.assign(serie.veicoli.size(), 0);
            totale.equivalenti.assign(serie.veicoli.size(), 0);
        }
        for (size_t i = 0; i < serie.veicoli.size(); ++i) {
            totale.veicoli[i] += serie.veicoli[i];
            totale.equivalenti[i] += serie.equivalenti[i];
        }
    }
    if (!perMovimento.empty()) {
        RigaPunta m;
        m.Tipo = TipoPunta::Totale;
        // The peak is searched again on the summed series, because movements can peak at different
        // times and their own peaks do not add up to it.
        aggiungi(totale, m);
    }
    return righe;
}

std::vector<RigaVelocitaSezione> CostruisciVelocitaSezioni(const std::vector<Attraversamento>& attraversamenti,
                                                           const ParametriConteggio& p, double durata)
{
    const double passo = p.IntervalloMinuti * 60.0;
    const size_t intervalli = IntervalliConteggio(p, durata);
    // [line][direction][interval], the last interval + 1 for the whole survey
    std::vector<std::vector<double>> velocita(p.Linee.size() * 2 * (intervalli + 1));
    auto posto = [&](size_t s, size_t v, size_t i) { return (s * 2 + v) * (intervalli + 1) + i; };
    for (const Attraversamento& a : attraversamenti) {
        // Written as a negated comparison so that NaN is rejected along with zero and negative
        // speeds.
        if (!(a.Velocita > 0) || !std::isfinite(a.Velocita))
            continue;
        const size_t v = a.Direzione == Verso::AB ? 0 : 1;
        velocita[posto(a.Sezione, v, IntervalloDi(a.T, passo, intervalli))].push_back(a.Velocita);
        // Every speed is stored a second time for the whole survey, since its percentiles cannot
        // be derived from those of the intervals.
        velocita[posto(a.Sezione, v, intervalli)].push_back(a.Velocita);
    }
    std::vector<RigaVelocitaSezione> righe;
    for (size_t s = 0; s < p.Linee.size(); ++s)
        for (size_t v = 0; v < 2; ++v)
            for (size_t i = 0; i <= intervalli; ++i) {
                const auto [inizio, fine] = i < intervalli ? Limiti(i, intervalli, passo, durata)
                                                           : std::pair<double, double>{0, durata};
                const std::vector<double>& x = velocita[posto(s, v, i)];
                RigaVelocitaSezione r;
                r.Sezione = s;
                r.Direzione = kVersi[v];
                r.Inizio = inizio;
                r.Fine = fine;
                // Counts the usable speeds only, so it can be lower than the vehicles counted on
                // the same line.
                r.Veicoli = int(x.size());
                r.V15 = Percentile(x, 0.15);
                r.V50 = Percentile(x, 0.50);
                r.V85 = Percentile(x, 0.85);
                double somma = 0, quadrati = 0, oltre = 0;
                for (double y : x) {
                    somma += y;
                    oltre += p.LimiteVelocita > 0 && y > p.LimiteVelocita;
                }
                r.Media = x.empty() ? kNaN : somma / double(x.size());
                for (double y : x)
                    quadrati += (y - r.Media) * (y - r.Media);
                // For 50, 60 and 70 the mean is 60, the squares add up to 200 and the result is
                // sqrt(200 / 2) = 10. One value is handled apart because n - 1 would be 0.
                r.Deviazione = x.empty() ? kNaN : x.size() == 1 ? 0 : std::sqrt(quadrati / double(x.size() - 1));
                r.OltreLimite = x.empty() || !(p.LimiteVelocita > 0) ? kNaN : 100 * oltre / double(x.size());
                righe.push_back(r);
            }
    return righe;
}

const char* TestoTipoPunta(TipoPunta tipo)
{
    switch (tipo) {
    case TipoPunta::Sezione:
        return "sezione";
    case TipoPunta::Movimento:
        return "movimento";
    case TipoPunta::Totale:
        break;
    }
    return "tutti i movimenti";
}

const char* TestoUnitaPunta(bool equivalenti)
{
    return equivalenti ? "autovetture equivalenti" : "veicoli";
}

std::string NomePunta(const RigaPunta& r, const ParametriConteggio& p)
{
    switch (r.Tipo) {
    case TipoPunta::Sezione:
        return p.Linee[r.Sezione].Nome;
    case TipoPunta::Movimento:
        return NomeDelMovimento(p, r.Origine, r.Destinazione);
    case TipoPunta::Totale:
        break;
    }
    return {};
}

std::string CsvMovimenti(const std::vector<RigaMovimento>& righe, const ParametriConteggio& p)
{
    std::string csv = "origine,destinazione,movimento,inizio_s,fine_s,classe,veicoli,autovetture_equivalenti\r\n";
    for (const RigaMovimento& r : righe)
        csv += TestoCsvConteggi(p.Linee[r.Origine].Nome) + ',' + TestoCsvConteggi(p.Linee[r.Destinazione].Nome) + ',' +
               TestoCsvConteggi(NomeDelMovimento(p, r.Origine, r.Destinazione)) + ',' + NumeroCsvConteggi(r.Inizio) +
               ',' + NumeroCsvConteggi(r.Fine) + ',' + TestoCsvConteggi(NomeClasseConteggio(p, r.Classe)) + ',' +
               NumeroCsvConteggi(r.Veicoli) + ',' + NumeroCsvConteggi(r.Equivalenti) + "\r\n";
    return csv;
}

std::string CsvPunta(const std::vector<RigaPunta>& righe, const ParametriConteggio& p)
{
    std::string csv = "tipo,nome,direzione,unita,inizio_s,fine_s,volume,flusso_orario_h,intervallo_massimo,"
                      "fattore_ora_di_punta\r\n";
    for (const RigaPunta& r : righe)
        csv += std::string(TestoTipoPunta(r.Tipo)) + ',' + TestoCsvConteggi(NomePunta(r, p)) + ',' +
               (r.Tipo == TipoPunta::Sezione ? TestoVerso(r.Direzione) : "") + ',' + TestoUnitaPunta(r.Equivalenti) +
               ',' + NumeroCsvConteggi(r.Inizio) + ',' + NumeroCsvConteggi(r.Fine) + ',' + NumeroCsvConteggi(r.Volume) +
               ',' + NumeroCsvConteggi(r.FlussoOrario) + ',' + NumeroCsvConteggi(r.Massimo) + ',' + Campo(r.Fattore) +
               "\r\n";
    return csv;
}

std::string CsvVelocitaSezioni(const std::vector<RigaVelocitaSezione>& righe, const ParametriConteggio& p)
{
    // The last column's name carries the speed limit when there is one, so the header text changes
    // with the parameters.
    std::string csv = "sezione,direzione,inizio_s,fine_s,veicoli,v15_kmh,v50_kmh,v85_kmh,velocita_media_kmh,"
                      "deviazione_standard_kmh,oltre_" +
                      (p.LimiteVelocita > 0 ? NumeroCsvConteggi(p.LimiteVelocita) + "_kmh" : std::string("limite")) +
                      "_percento\r\n";
    for (const RigaVelocitaSezione& r : righe)
        csv += TestoCsvConteggi(p.Linee[r.Sezione].Nome) + ',' + TestoVerso(r.Direzione) + ',' +
               NumeroCsvConteggi(r.Inizio) + ',' + NumeroCsvConteggi(r.Fine) + ',' + NumeroCsvConteggi(r.Veicoli) +
               ',' + Campo(r.V15) + ',' + Campo(r.V50) + ',' + Campo(r.V85) + ',' + Campo(r.Media) + ',' +
               Campo(r.Deviazione) + ',' + Campo(r.OltreLimite) + "\r\n";
    return csv;
}
