/*
 * Turns the rows of ListaVeicoli into one row of measures per vehicle, and that table into a speed
 * distribution, a screen listing and a CSV text. Costruisci groups the rows by vehicle number, and
 * MisuraVeicolo fits the direction and speed of each group from its whole views with
 * PendenzaRobusta. When a camera is given, the same direction goes on to MisuraDimensioni, which
 * replaces the provisional length with a measured body. Positions and lengths are handled in
 * millimetres and stored as metres and km/h. The distribution and the two texts read only the
 * finished table.
 */
#include "results/VelocitaVeicoli.h"

#include "base/Errore.h"
#include "base/TestoNumeri.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <thread>

namespace {

using L = ColListaVeicoli;
using V = ColVelocitaVeicoli;

// Up to this many points every pair is taken; beyond it the pairs half a series apart.
constexpr size_t kTuttiICoppie = 200;

// Reorders valori in place, so a caller must not rely on its order afterwards. With an even count,
// nth_element leaves the smaller half in front of position m, and the largest of that half is the
// lower middle value: {4, 1, 3, 2} gives m = 2, alto = 3, basso = 2 and the result 2.5. An empty
// vector gives 0.
double Mediana(std::vector<double>& valori)
{
    if (valori.empty())
        return 0;
    const size_t m = valori.size() / 2;
    std::nth_element(valori.begin(), valori.begin() + std::ptrdiff_t(m), valori.end());
    const double alto = valori[m];
    if (valori.size() % 2 == 1)
        return alto;
    const double basso = *std::max_element(valori.begin(), valori.begin() + std::ptrdiff_t(m));
    return (basso + alto) / 2;
}

// Rows with a number that is zero, negative, fractional or not finite belong to no vehicle. This
// also keeps NaN out of the map keys in Costruisci, where it would break the ordering.
bool NumeroVeicolo(double n)
{
    return std::isfinite(n) && n >= 1 && n == std::trunc(n);
}

// Positions are in mm and times in s: 10000 mm/s is 10 m/s, hence 36 km/h.
double KmhDaMmAlSecondo(double v)
{
    return v * 3.6 / 1000;
}

void MisuraDimensioni(const std::vector<RigaLista>& lista, const std::vector<bool>& intere,
                      const std::vector<size_t>& righe, double vx, double vy, const Ripresa& ripresa,
                      RigaVelocitaVeicoli& v)
{
    std::vector<const RigaLista*> viste;
    for (size_t i : righe)
        if (intere[i])
            viste.push_back(&lista[i]);
    // Never seen whole: the parts in view, along the travel all the same, and flagged.
    const bool parti = viste.empty();
    if (parti)
        for (size_t i : righe)
            viste.push_back(&lista[i]);
    const CorpoVeicolo corpo = MisuraCorpo(viste, vx, vy, ripresa);
    // Without a positive length, v keeps what MisuraVeicolo stored before the call: the median
    // length, width and height 0, and RipiegoPianta 1.
    if (corpo.Lunghezza <= 0)
        return;
    v[V::Lunghezza] = corpo.Lunghezza / 1000;
    v[V::LarghezzaVeicolo] = corpo.Larghezza / 1000;
    v[V::AltezzaVeicolo] = corpo.Altezza / 1000;
    v[V::RipiegoPianta] = corpo.Ripiego || parti ? 1 : 0;
}

// righe must hold at least one index, since front and back are read at once; Costruisci creates a
// group only together with its first row. First and last mean table order, not smallest and
// largest time.
RigaVelocitaVeicoli MisuraVeicolo(const std::vector<RigaLista>& lista, const std::vector<bool>& intere,
                                  const std::vector<size_t>& righe, const Ripresa* ripresa)
{
    const RigaLista& primo = lista[righe.front()];
    const RigaLista& ultimo = lista[righe.back()];
    RigaVelocitaVeicoli v{};
    v[V::Numero] = primo[L::Numero];
    v[V::Osservazioni] = double(righe.size());
    v[V::TInizio] = primo[L::Tempo];
    v[V::TFine] = ultimo[L::Tempo];
    const double durata = ultimo[L::Tempo] - primo[L::Tempo];
    const double distanza = std::hypot(ultimo[L::Xr] - primo[L::Xr], ultimo[L::Yr] - primo[L::Yr]);
    // Rows at one instant, or a last row earlier than the first, give 0 instead of a division by
    // zero or a negative speed.
    v[V::VelocitaPrimoUltimo] = durata > 0 ? KmhDaMmAlSecondo(distanza / durata) : 0;

    std::vector<double> t, X, Y, lunghezze;
    for (size_t i : righe)
        if (intere[i]) {
            t.push_back(lista[i][L::Tempo]);
            X.push_back(lista[i][L::Xr]);
            Y.push_back(lista[i][L::Yr]);
            lunghezze.push_back(lista[i][L::Lunghezza]);
        }
    v[V::VisteIntere] = double(t.size());
    // With no whole view at all, the median length is taken over every row of the vehicle.
    if (lunghezze.empty())
        for (size_t i : righe)
            lunghezze.push_back(lista[i][L::Lunghezza]);
    // A provisional length with its flag set; MisuraDimensioni overwrites both when it obtains a
    // body.
    v[V::Lunghezza] = Mediana(lunghezze) / 1000;
    v[V::RipiegoPianta] = 1;

    // A slope needs two distinct times. Without them PendenzaRobusta would return 0, and a moving
    // vehicle would be listed as standing still.
    const bool dueIstanti = !t.empty() && std::any_of(t.begin(), t.end(), [&](double x) { return x != t.front(); });
    if (!dueIstanti) {
        v[V::Velocita] = v[V::VelocitaPrimoUltimo];
        v[V::Ripiego] = 1;
        if (ripresa && righe.size() > 1) {
            // At most one whole view: the direction from every row.
            std::vector<double> ta, Xa, Ya;
            for (size_t i : righe) {
                ta.push_back(lista[i][L::Tempo]);
                Xa.push_back(lista[i][L::Xr]);
                Ya.push_back(lista[i][L::Yr]);
            }
            MisuraDimensioni(lista, intere, righe, PendenzaRobusta(ta, Xa), PendenzaRobusta(ta, Ya), *ripresa, v);
        }
        return v;
    }
    // The direction of travel on the ground, then the position along it.
    const double vx = PendenzaRobusta(t, X), vy = PendenzaRobusta(t, Y);
    // A zero modulus means there is no direction to project on. The speed then stays at the 0 of
    // the initialised row with Ripiego 0, and the median length is kept.
    const double modulo = std::hypot(vx, vy);
    if (modulo > 0) {
        std::vector<double> s(t.size());
        // Scalar product with the unit vector of travel. With vx = 3000 and vy = 4000 the modulus
        // is 5000, and the point (300, 400) lies at (900000 + 1600000) / 5000 = 500 mm along the
        // path.
        for (size_t k = 0; k < t.size(); ++k)
            s[k] = (X[k] * vx + Y[k] * vy) / modulo;
        v[V::Velocita] = KmhDaMmAlSecondo(std::fabs(PendenzaRobusta(t, s)));
        if (ripresa)
            MisuraDimensioni(lista, intere, righe, vx, vy, *ripresa, v);
    }
    return v;
}

}  // namespace

double PendenzaRobusta(const std::vector<double>& t, const std::vector<double>& y)
{
    // Surplus values of the longer series are ignored.
    const size_t n = std::min(t.size(), y.size());
    std::vector<double> pendenze;
    // The points need not be sorted by time: swapping a pair changes the sign of both differences
    // and leaves the slope the same. Pairs at equal times are dropped, as they would divide by
    // zero.
    auto coppia = [&](size_t i, size_t j) {
        const double dt = t[j] - t[i];
        if (dt != 0 && std::isfinite(dt))
            pendenze.push_back((y[j] - y[i]) / dt);
    };
    if (n <= kTuttiICoppie) {
        pendenze.reserve(n * (n - (n > 0)) / 2);
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j < n; ++j)
                coppia(i, j);
    } else {
        // For n = 201, meta is 100 and the 101 pairs (0, 100) to (100, 200) are taken, against
        // 20100 for all pairs. The wide spacing also keeps position noise small in each slope.
        const size_t meta = n / 2;
        for (size_t i = 0; i + meta < n; ++i)
            coppia(i, i + meta);
    }
    return Mediana(pendenze);
}

namespace {

TabellaVelocitaVeicoli Costruisci(const std::vector<RigaLista>& lista, const std::vector<bool>& intere,
                                  const Ripresa* ripresa)
{
    std::map<double, std::vector<size_t>> righe;  // number -> its rows, in table order
    for (size_t i = 0; i < lista.size(); ++i)
        if (NumeroVeicolo(lista[i][L::Numero]))
            righe[lista[i][L::Numero]].push_back(i);
    // Gives each vehicle a position k, ascending by number as the map is. The pointers stay valid
    // because the map is not changed from here on.
    std::vector<const std::vector<size_t>*> veicoli;
    veicoli.reserve(righe.size());
    for (const auto& [numero, sue] : righe)
        veicoli.push_back(&sue);
    // Sized before any thread starts, so no write can move the rows; each k is written by one
    // thread alone and needs no lock.
    TabellaVelocitaVeicoli tabella(veicoli.size());
    // Each vehicle's body is a fit of its own: the cores share the vehicles.
    const auto misura = [&](size_t da, size_t passo) {
        // Interleaved shares: with 8 threads, share 1 takes vehicles 1, 9, 17 and so on.
        for (size_t k = da; k < veicoli.size(); k += passo)
            tabella[k] = MisuraVeicolo(lista, intere, *veicoli[k], ripresa);
    };
    // hardware_concurrency may return 0 when the count is unknown, and clamp turns that into 1.
    // Without a camera there is no body to fit, so one thread does the work.
    const size_t fili = ripresa ? std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8) : 1;
    // Threads start only with at least two vehicles for each: with 8 of them, 15 vehicles are
    // still measured here in sequence.
    if (fili <= 1 || veicoli.size() < 2 * fili) {
        misura(0, 1);
        return tabella;
    }
    // An exception leaving a thread's function would end the program, so each share stores its own
    // in a separate slot.
    std::vector<std::exception_ptr> errori(fili);
    {
        // The jthreads join when this block closes. Only after that are tabella and errori
        // complete and fit to be read.
        std::vector<std::jthread> lavoro;
        for (size_t f = 1; f < fili; ++f)
            lavoro.emplace_back([&, f] {
                try {
                    misura(f, fili);
                } catch (...) {
                    errori[f] = std::current_exception();
                }
            });
        try {
            misura(0, fili);
        } catch (...) {
            errori[0] = std::current_exception();
        }
    }
    // The lowest share that failed decides which exception the caller sees; the partly filled
    // table is dropped.
    for (const std::exception_ptr& e : errori)
        if (e)
            std::rethrow_exception(e);
    return tabella;
}

}  // namespace

TabellaVelocitaVeicoli CostruisciVelocitaVeicoli(const std::vector<RigaLista>& lista, const std::vector<bool>& intere)
{
    return Costruisci(lista, intere, nullptr);
}

TabellaVelocitaVeicoli CostruisciVelocitaVeicoli(const std::vector<RigaLista>& lista, const std::vector<bool>& intere,
                                                 const Ripresa& ripresa)
{
    return Costruisci(lista, intere, &ripresa);
}

// Each vehicle counts once, so unlike the per-step distribution nothing is taken off the count of
// speed 0.
DistribuzioneVelocita CostruisciDistribuzioneVeicoli(const TabellaVelocitaVeicoli& veicoli)
{
    using D = ColDistribuzione;
    // A vehicle without a span of time has no speed to count.
    std::vector<double> velocita;
    for (const RigaVelocitaVeicoli& v : veicoli)
        if (v[V::TFine] != v[V::TInizio] && std::isfinite(v[V::Velocita]))
            velocita.push_back(ArrotondaPari(v[V::Velocita]));
    // Starting from 0 leaves the single row of speed 0 when no vehicle has a speed.
    double vmax = 0;
    for (double v : velocita)
        vmax = std::max(vmax, v);
    // Must come before the rows are allocated, because their number is Vmax + 1.
    if (vmax > static_cast<double>(VelocitaMassimaDistribuzione))
        throw Errore("La velocità di " + TestoReale(vmax) + " km/h è troppo alta per la curva delle velocità");

    DistribuzioneVelocita d;
    d.Vmax = static_cast<long long>(vmax);
    d.righe.assign(static_cast<size_t>(d.Vmax) + 1, RigaDistribuzione{});
    for (double v : velocita)
        if (v >= 0)
            d.righe[static_cast<size_t>(v)][D::Numero] += 1;
    double somma = 0, conte = 0;
    bool primo = true;
    for (size_t v = 0; v < d.righe.size(); ++v) {
        RigaDistribuzione& riga = d.righe[v];
        // The share is of the vehicles counted, not of all rows in the table: 1 of 4 counted
        // vehicles gives 25.
        if (!velocita.empty())
            riga[D::Percentuale] = riga[D::Numero] * 100 / double(velocita.size());
        if (riga[D::Numero] <= 0)
            continue;
        if (primo)
            d.Vmin = static_cast<long long>(v);
        primo = false;
        // The mean is built from the rounded speeds: one vehicle at 50 and three at 54 give 212 /
        // 4 = 53.
        somma += riga[D::Numero] * double(v);
        conte += riga[D::Numero];
        d.Cmax = std::max(d.Cmax, riga[D::Numero]);
    }
    d.Vmed = conte > 0 ? somma / conte : 0;
    return d;
}

namespace {

// Centimetres are all a box model can tell.
std::string TestoDimensioni(const RigaVelocitaVeicoli& v)
{
    auto metri = [](double m) { return TestoReale(std::round(m * 100) / 100); };
    return '\t' + metri(v[V::Lunghezza]) + '\t' + metri(v[V::LarghezzaVeicolo]) + '\t' + metri(v[V::AltezzaVeicolo]) +
           '\t' + (v[V::RipiegoPianta] != 0 ? TestoRipiegoPianta : "corpo");
}

}  // namespace

std::vector<std::string> TestoVelocitaVeicoli(const TabellaVelocitaVeicoli& veicoli)
{
    // The column order is repeated by hand in the loop below and in TestoDimensioni; a change must
    // be made in all of them.
    std::vector<std::string> righe{"n\tVel\tVel adattata\tviste intere\tstima\tLung [m]\tLarg [m]\tAlt [m]\tmisura"};
    righe.reserve(veicoli.size() + 1);
    for (const RigaVelocitaVeicoli& v : veicoli)
        righe.push_back(TestoReale(v[V::Numero]) + '\t' + TestoReale(v[V::VelocitaPrimoUltimo]) + '\t' +
                        TestoReale(v[V::Velocita]) + '\t' + TestoReale(v[V::VisteIntere]) + '\t' +
                        (v[V::Ripiego] != 0 ? TestoRipiego : "adattata") + TestoDimensioni(v));
    return righe;
}

namespace {

// Four decimals as everywhere, with the point a CSV reader expects.
std::string NumeroCsv(double valore)
{
    std::string testo = TestoReale(valore);
    // A decimal comma would otherwise split the number into two fields.
    std::replace(testo.begin(), testo.end(), ',', '.');
    return testo;
}

}  // namespace

std::string CsvVelocitaVeicoli(const TabellaVelocitaVeicoli& veicoli)
{
    std::string csv = "numero,osservazioni,viste_intere,t_inizio_s,t_fine_s,lunghezza_m,velocita_kmh,"
                      "velocita_primo_ultimo_kmh,ripiego_primo_ultimo,larghezza_m,altezza_m,ripiego_pianta\r\n";
    for (const RigaVelocitaVeicoli& v : veicoli) {
        // Fields follow the indices of ColVelocitaVeicoli, so the header names above must stay in
        // that same order.
        for (int c = 0; c < V::Larghezza; ++c) {
            if (c > 0)
                csv += ',';
            csv += NumeroCsv(v[size_t(c)]);
        }
        csv += "\r\n";
    }
    return csv;
}
