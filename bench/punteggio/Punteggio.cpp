/*
 * Scores the vehicles a processed survey detected against the true ones, taken either from
 * per-frame masks or from a COCO file. Both entry points read the detections once, sorted by
 * frame, and walk them with one iterator in step with the frame loop. Each frame's boxes, truth
 * and detected, go into the ConteggioFotogramma buffers, whose Conta adds to a running Punteggio;
 * Rapporti turns the totals into ratios after the last frame. The mask route also links true
 * vehicles from frame to frame into tracks and measures how steadily the survey's numbers follow
 * them. Boxes hold whole pixels with both edges included.
 */
#include "Punteggio.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "imaging/FileImmagine.h"
#include "survey/FileRilievo.h"
#include "survey/LetturaRilievo.h"
#include "tracking/Assegnazione.h"
#include "tracking/StatoElaborazione.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace fs = std::filesystem;

namespace {

using L = ColListaVeicoli;

// Minimum intersection over union of a match, as the fraction 3/10 so that the test is exact.
constexpr int64_t kSogliaNumeratore = 3, kSogliaDenominatore = 10;

// Pixel values of a detection beyond this come from no frame; refusing them keeps every area
// product of the scoring inside 64 bits.
constexpr double kMassimoPixel = 1e8;

std::string Nome(const fs::path& file) { return "\"" + TestoDaPercorso(file.filename()) + "\""; }

[[noreturn]] void RifiutaRilievo(const fs::path& file, const std::string& motivo)
{
    throw Errore("Impossibile leggere il rilievo " + Nome(file) + ": " + motivo);
}

// The inverse of NumeroFotogrammaVerita: the two must keep the same form, since this one names in
// the messages the frames the other looks for.
std::string NomeFotogrammaVerita(long long k) { return "cam (" + TestoIntero(k) + ").jpg"; }

// k of a name "cam (k).jpg"; empty for any other text.
std::optional<long long> NumeroFotogrammaVerita(std::string_view nome)
{
    // For "cam (12).jpg" the 5 leading and 5 trailing characters go and "12" is left. The strict
    // size test refuses "cam ().jpg", which has no digits.
    constexpr std::string_view prima = "cam (", dopo = ").jpg";
    if (!nome.starts_with(prima) || !nome.ends_with(dopo) || nome.size() <= prima.size() + dopo.size())
        return std::nullopt;
    const std::string_view numero = nome.substr(prima.size(), nome.size() - prima.size() - dopo.size());
    // Digits only: a sign or a space makes it some other text, not a frame name.
    if (!std::all_of(numero.begin(), numero.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    try {
        return LeggiIntero(numero);
    } catch (const Errore&) {
        return std::nullopt;  // too large for any frame
    }
}

// One observation of the survey: its frame worked out from its time, its box and the vehicle
// number given to it.
struct Rilevamento {
    int64_t fotogramma;
    RiquadroPixel riquadro;
    int64_t numero;
};

// Edges are included, so columns 10..12 are 3 wide. Each side is clamped at 0 on its own: the
// intersection of boxes apart in both directions has two negative sides, whose product would
// otherwise be a positive area.
int64_t Area(const RiquadroPixel& r)
{
    return std::max<int64_t>(0, r.Destra - r.Sinistra + 1) * std::max<int64_t>(0, r.Basso - r.Alto + 1);
}

// Whole pixels, the half dropped: 10..13 has its centre at 11. The ignored rectangle, the region,
// the splits and the line crossings all go by this same centre.
int64_t CentroX(const RiquadroPixel& r) { return (r.Sinistra + r.Destra) / 2; }
int64_t CentroY(const RiquadroPixel& r) { return (r.Alto + r.Basso) / 2; }

bool Contiene(const RiquadroPixel& r, int64_t x, int64_t y)
{
    return x >= r.Sinistra && x <= r.Destra && y >= r.Alto && y <= r.Basso;
}

bool ContieneCentro(const RiquadroPixel& esterno, const RiquadroPixel& r)
{
    return Contiene(esterno, CentroX(r), CentroY(r));
}

// The box the processing screen draws around an observation.
RiquadroPixel RiquadroRilevamento(const RigaLista& riga)
{
    // Half the side is rounded, then laid on both sides of the centre, so the box is an odd number
    // of pixels wide: centre 100 and length 8 give 96..104, 9 columns.
    const auto mezzo = [](double lato) { return static_cast<int64_t>(ArrotondaPari(lato * 0.5)); };
    // The conversions need finite values of moderate size; LeggiRilevamenti refuses the others
    // before it calls this.
    const auto xb = static_cast<int64_t>(riga[L::Xb]);
    const auto yb = static_cast<int64_t>(riga[L::Yb]);
    const int64_t mezzaLarghezza = mezzo(riga[L::LungPx]);
    const int64_t mezzaAltezza = mezzo(riga[L::AltPx]);
    return {xb - mezzaLarghezza, yb - mezzaAltezza, xb + mezzaLarghezza, yb + mezzaAltezza};
}

// The observations of frames da..a with their boxes, grouped by frame in list order.
std::vector<Rilevamento> LeggiRilevamenti(const fs::path& file, int da, int a)
{
    // Outside the try: an error in reading the file itself goes up as it is, while one in its
    // contents is reworded below with the file's name.
    const TestoRilievo testo = LeggiFileRilievo(file);
    LetturaRilievo lettura;
    try {
        lettura = LeggiRilievo(testo);
    } catch (const Errore& e) {
        RifiutaRilievo(file, e.what());
    }
    if (!lettura.Generali)
        RifiutaRilievo(file, "manca la sezione DATI GENERALI");
    double intervallo = 0;
    try {
        intervallo = LeggiReale(lettura.Generali->Intervallo);
    } catch (const Errore& e) {
        RifiutaRilievo(file, std::string("l'intervallo fra i fotogrammi: ") + e.what());
    }
    // Written as a negation so that NaN is refused too; the interval divides each time below.
    if (!(intervallo > 0))
        RifiutaRilievo(file, "l'intervallo fra i fotogrammi (" + lettura.Generali->Intervallo + ") non è positivo");

    std::vector<Rilevamento> rilevamenti;
    for (size_t i = 0; i < lettura.ListaVeicoli.size(); ++i) {
        const RigaLista& riga = lettura.ListaVeicoli[i];
        // Time over interval seldom comes out whole in floating point, hence the rounding: 0.48 s
        // at 0.04 s a frame is frame 12.
        const double fotogramma = ArrotondaPari(riga[L::Tempo] / intervallo);
        // The negated test also skips a NaN, and what passes lies within da..a, so the conversion
        // to an integer below is well defined.
        if (!(fotogramma >= da && fotogramma <= a))
            continue;
        // Checked after the range test, so a bad box in a frame that is not scored does not stop
        // the count. The negation catches NaN here as well.
        for (int c : {L::Xb, L::Yb, L::LungPx, L::AltPx})
            if (!(std::fabs(riga[c]) <= kMassimoPixel))
                RifiutaRilievo(file, "il riquadro della riga " + TestoIntero(static_cast<long long>(i + 1)) +
                        " di LISTA VEICOLI è fuori misura");
        rilevamenti.push_back({static_cast<int64_t>(fotogramma), RiquadroRilevamento(riga),
                               static_cast<int64_t>(riga[L::Numero])});
    }
    // The scoring loops take frames in rising order and never go back, so an unsorted row would be
    // missed. The sort is stable to keep list order within a frame, which decides ties in Prima.
    std::stable_sort(rilevamenti.begin(), rilevamenti.end(),
                     [](const Rilevamento& x, const Rilevamento& y) { return x.fotogramma < y.fotogramma; });
    return rilevamenti;
}

// The mask file of every frame da..a, from "groundtruth/frames.csv" (a header line, then
// "cam (k).jpg,input file,mask file" with the mask relative to the footage folder).
std::map<long long, fs::path> LeggiMaschere(const fs::path& cartella, int da, int a)
{
    const fs::path elenco = cartella / "groundtruth" / "frames.csv";
    // Binary, so that the bytes are the same on each platform; the '\r' of a Windows line end is
    // taken off below.
    std::ifstream in(elenco, std::ios::binary);
    if (!in)
        throw Errore("Impossibile leggere l'elenco delle maschere " + Nome(elenco) + " in " +
                     Citazione(TestoDaPercorso(cartella)));
    // The extra parentheses keep this from being parsed as a function declaration. The
    // string_views below point into this string, so it must not change while they are in use.
    const std::string byte((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw Errore("Impossibile leggere l'elenco delle maschere " + Nome(elenco));

    std::map<long long, fs::path> maschere;
    size_t numeroRiga = 0;
    std::vector<std::string_view> colonne;
    for (size_t inizio = 0; inizio < byte.size();) {
        // A last line without '\n' ends at the end of the text; the start then moves past the size
        // and the loop stops.
        const size_t fine = std::min(byte.find('\n', inizio), byte.size());
        std::string_view riga(byte.data() + inizio, fine - inizio);
        inizio = fine + 1;
        ++numeroRiga;
        if (!riga.empty() && riga.back() == '\r')
            riga.remove_suffix(1);
        colonne.clear();
        // A plain split at commas, with no quoting. Even an empty line yields one empty column, so
        // colonne[0] exists.
        for (size_t c = 0;;) {
            const size_t virgola = std::min(riga.find(',', c), riga.size());
            colonne.push_back(riga.substr(c, virgola - c));
            if (virgola == riga.size())
                break;
            c = virgola + 1;
        }
        // Rows of other frames (and the header) are not looked at.
        const std::optional<long long> k = NumeroFotogrammaVerita(colonne[0]);
        // When a frame is listed twice, the first row counts.
        if (!k || *k < da || *k > a || maschere.count(*k))
            continue;
        if (colonne.size() < 3 || colonne[2].empty())
            throw Errore("Nell'elenco delle maschere " + Nome(elenco) + " la riga " +
                         TestoIntero(static_cast<long long>(numeroRiga)) + " non ha il file della maschera");
        maschere.emplace(*k, cartella / PercorsoDaTesto(colonne[2]));
    }
    // After this check the map holds da..a without gaps. The tracking relies on it: two successive
    // entries are two successive frames.
    for (long long k = da; k <= a; ++k)
        if (!maschere.count(k))
            throw Errore("Il fotogramma \"" + NomeFotogrammaVerita(k) + "\" non è nell'elenco delle maschere " +
                         Nome(elenco));
    return maschere;
}

// Two boxes that overlap, by their indexes. CalcolaPunteggio uses it also to link frames: there
// rilevamento is a vehicle of the frame before and veicolo one of the current frame.
struct Coppia {
    int64_t intersezione, unione;
    size_t rilevamento, veicolo;
};

// Pairs by decreasing intersection over union, compared as exact fractions; ties by the lower
// detection, then the lower vehicle.
bool Prima(const Coppia& x, const Coppia& y)
{
    // Cross products instead of divisions: 30/100 against 40/160 gives 30*160 = 4800 and 40*100 =
    // 4000, so the first comes before. The unions must be positive, which both places that build
    // pairs ensure.
    const int64_t sx = x.intersezione * y.unione, sy = y.intersezione * x.unione;
    if (sx != sy)
        return sx > sy;
    // Index pairs differ within a list, so no two entries compare equal and the sorted order does
    // not depend on the sort algorithm.
    if (x.rilevamento != y.rilevamento)
        return x.rilevamento < y.rilevamento;
    return x.veicolo < y.veicolo;
}

// Work buffers of one frame's count, kept from one frame to the next.
struct ConteggioFotogramma {
    // The mask scoring keeps these defaults; the COCO scoring puts its own threshold here.
    int64_t sogliaNumeratore = kSogliaNumeratore, sogliaDenominatore = kSogliaDenominatore;
    // Filled by the caller for each frame before Conta, which does not clear them.
    std::vector<RiquadroPixel> rilevamenti, veicoli;
    std::vector<Coppia> coppie;
    std::vector<uint8_t> rilevamentoPreso, veicoloPreso;
    std::vector<int> veicoloDi;  // per detection: the vehicle matched, -1 when none

    // Greedy matching: the pairs that reach the threshold are taken from the best down, each box
    // at most once. Totals are added to p without a reset, so one Punteggio gathers the whole
    // range; veicoloDi stays valid until the next call.
    void Conta(Punteggio& p)
    {
        p.Rilevamenti += static_cast<long>(rilevamenti.size());
        p.Veicoli += static_cast<long>(veicoli.size());

        coppie.clear();
        for (size_t d = 0; d < rilevamenti.size(); ++d)
            for (size_t v = 0; v < veicoli.size(); ++v) {
                const RiquadroPixel& r = rilevamenti[d];
                const RiquadroPixel& q = veicoli[v];
                const RiquadroPixel comune = {std::max(r.Sinistra, q.Sinistra), std::max(r.Alto, q.Alto),
                                              std::min(r.Destra, q.Destra), std::min(r.Basso, q.Basso)};
                const int64_t intersezione = Area(comune);
                const int64_t unione = Area(r) + Area(q) - intersezione;
                // The ratio test without a division: intersection 30 and union 100 give 300 >=
                // 300, so a pair exactly at 3/10 is a match.
                if (unione > 0 && intersezione * sogliaDenominatore >= unione * sogliaNumeratore)
                    coppie.push_back({intersezione, unione, d, v});
            }
        std::sort(coppie.begin(), coppie.end(), Prima);
        rilevamentoPreso.assign(rilevamenti.size(), 0);
        veicoloPreso.assign(veicoli.size(), 0);
        veicoloDi.assign(rilevamenti.size(), -1);
        // A pair is dropped if either box already went to a better one; the other box may still be
        // matched by a later pair.
        for (const Coppia& c : coppie)
            if (!rilevamentoPreso[c.rilevamento] && !veicoloPreso[c.veicolo]) {
                rilevamentoPreso[c.rilevamento] = veicoloPreso[c.veicolo] = 1;
                veicoloDi[c.rilevamento] = int(c.veicolo);
                ++p.Corrispondenze;
            }

        // True once two centres fall inside the box; it stops at the second, as the exact number
        // is not needed.
        const auto almenoDue = [](const RiquadroPixel& esterno, const std::vector<RiquadroPixel>& altri) {
            int n = 0;
            for (const RiquadroPixel& r : altri)
                if (ContieneCentro(esterno, r) && ++n == 2)
                    return true;
            return false;
        };
        // Splits and merges look at centres only, whatever was matched. A vehicle covered by three
        // detections is still one split, because the bool adds 0 or 1.
        for (const RiquadroPixel& v : veicoli)
            p.Divisioni += almenoDue(v, rilevamenti);
        for (const RiquadroPixel& d : rilevamenti)
            p.Unioni += almenoDue(d, veicoli);
    }
};

// To be called once the counts are final. With 10 detections, 8 vehicles and 6 matches: precision
// 0.6, recall 0.75, F1 12/18 = 0.67. A zero denominator gives 0, not NaN.
void Rapporti(Punteggio& p)
{
    p.Precisione = p.Rilevamenti > 0 ? double(p.Corrispondenze) / double(p.Rilevamenti) : 0.0;
    p.Richiamo = p.Veicoli > 0 ? double(p.Corrispondenze) / double(p.Veicoli) : 0.0;
    p.F1 = p.Rilevamenti + p.Veicoli > 0 ? 2.0 * double(p.Corrispondenze) / double(p.Rilevamenti + p.Veicoli) : 0.0;
}

[[noreturn]] void RifiutaCoco(const fs::path& file, const std::string& motivo)
{
    throw Errore("Impossibile leggere la verità COCO " + Nome(file) + ": " + motivo);
}

// Columns (or rows) whose pixel centre c + 0.5 lies in [inizio, inizio + lato).
std::pair<int64_t, int64_t> PixelCoperti(double inizio, double lato)
{
    // The first centre at or after the start, and the last one before the end. Start 10.2 and side
    // 3 give ceil(9.7) = 10 and ceil(12.7) - 1 = 12. Start 10.6 and side 0.3 give 11 and 10, an
    // end below the start: no pixel covered.
    return {static_cast<int64_t>(std::ceil(inizio - 0.5)), static_cast<int64_t>(std::ceil(inizio + lato - 0.5)) - 1};
}

// The truth boxes of every COCO image named "k.jpg", by k; images of other names are left out.
std::map<long long, std::vector<RiquadroPixel>> LeggiCoco(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        RifiutaCoco(file, fs::exists(file) ? "impossibile aprire il file" : "il file non esiste");
    nlohmann::json coco;
    try {
        coco = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        RifiutaCoco(file, std::string("non è JSON valido (") + e.what() + ")");
    }
    std::map<long long, std::vector<RiquadroPixel>> riquadri;
    try {
        std::map<long long, long long> fileDi;  // image id -> k
        for (const auto& immagine : coco.at("images")) {
            const std::string nome = immagine.at("file_name").get<std::string>();
            // The last four characters are cut before the ".jpg" test on the next line; the min
            // keeps a shorter name from wrapping the unsigned size.
            const std::string_view numero = std::string_view(nome).substr(0, nome.size() - std::min<size_t>(4, nome.size()));
            if (!nome.ends_with(".jpg") || numero.empty() ||
                !std::all_of(numero.begin(), numero.end(), [](char c) { return c >= '0' && c <= '9'; }))
                continue;
            long long k = 0;
            if (std::from_chars(numero.data(), numero.data() + numero.size(), k).ec != std::errc{})
                continue;  // too large for any frame
            fileDi[immagine.at("id").get<long long>()] = k;
            // Creates the entry even if no annotation follows: an image without vehicles counts as
            // an empty frame, whereas an absent one makes CalcolaPunteggioCoco fail.
            riquadri[k];
        }
        for (const auto& annotazione : coco.at("annotations")) {
            // The images have all been read by now, so an id not found belongs to an image left
            // out above.
            const auto k = fileDi.find(annotazione.at("image_id").get<long long>());
            if (k == fileDi.end())
                continue;
            // COCO gives x, y, width and height, so elements 0 and 2 make the columns and 1 and 3
            // the rows.
            const auto& b = annotazione.at("bbox");
            const std::array<double, 4> v = {b.at(0).get<double>(), b.at(1).get<double>(), b.at(2).get<double>(),
                                             b.at(3).get<double>()};
            // NaN fails this comparison too, so the conversions in PixelCoperti get only finite,
            // bounded values.
            if (!std::all_of(v.begin(), v.end(), [](double x) { return std::fabs(x) <= kMassimoPixel; }))
                RifiutaCoco(file, "un riquadro è fuori misura");
            const auto [sinistra, destra] = PixelCoperti(v[0], v[2]);
            const auto [alto, basso] = PixelCoperti(v[1], v[3]);
            // A box that covers no pixel centre is no vehicle one can find.
            if (destra >= sinistra && basso >= alto)
                riquadri[k->second].push_back({sinistra, alto, destra, basso});
        }
    } catch (const nlohmann::json::exception& e) {
        RifiutaCoco(file, std::string("manca un campo COCO (") + e.what() + ")");
    }
    return riquadri;
}

}  // namespace

// Even-odd rule: each edge crossed to the right of the point flips the answer. The polygon closes
// itself, j being the vertex before i. In the square 0..10 the left and top edges are inside, the
// right and bottom ones outside: (0,0) is in, (10,5) is not.
bool DentroPoligono(const Poligono& poligono, int64_t x, int64_t y)
{
    bool dentro = false;
    for (size_t i = 0, j = poligono.size() - 1; i < poligono.size(); j = i++) {
        const auto [xi, yi] = poligono[i];
        const auto [xj, yj] = poligono[j];
        // A vertex on row y counts as above or below, never both, so a ray through it is not
        // counted twice. Horizontal edges are skipped here, so yj - yi below is not zero.
        if ((yi > y) == (yj > y))
            continue;
        // The edge crosses row y right of x: (x - xi) < (xj - xi) (y - yi) / (yj - yi), kept exact.
        const int64_t sinistra = (x - xi) * (yj - yi), destra = (xj - xi) * (y - yi);
        // Multiplying by a negative yj - yi turns the inequality round. For (5,5) and the edge
        // from (10,10) back to (10,0): 50 > 0, a crossing.
        if (yj > yi ? sinistra < destra : sinistra > destra)
            dentro = !dentro;
    }
    return dentro;
}

// Fills the counts and their ratios only; tracks and identities are not computed on this route.
Punteggio CalcolaPunteggioCoco(const fs::path& rilievo, const fs::path& coco, const OpzioniPunteggioCoco& opzioni)
{
    if (opzioni.Da < 1 || opzioni.A < opzioni.Da)
        throw Errore("L'intervallo di fotogrammi " + TestoIntero(opzioni.Da) + ":" + TestoIntero(opzioni.A) +
                     " è vuoto");
    for (const Poligono& p : opzioni.Regione)
        if (p.size() < 3)
            throw Errore("Un poligono della regione ha meno di 3 vertici");

    const std::vector<Rilevamento> rilevamenti = LeggiRilevamenti(rilievo, opzioni.Da, opzioni.A);
    const std::map<long long, std::vector<RiquadroPixel>> verita = LeggiCoco(coco);
    // With no region, nothing is left out. The same test goes to vehicles and detections, so that
    // what lies outside is neither a miss nor a false alarm.
    const auto fuori = [&](const RiquadroPixel& r) {
        if (opzioni.Regione.empty())
            return false;
        return std::none_of(opzioni.Regione.begin(), opzioni.Regione.end(),
                            [&](const Poligono& p) { return DentroPoligono(p, CentroX(r), CentroY(r)); });
    };

    Punteggio p;
    ConteggioFotogramma conteggio;
    conteggio.sogliaNumeratore = SogliaCocoNumeratore;
    conteggio.sogliaDenominatore = SogliaCocoDenominatore;
    auto prossimo = rilevamenti.begin();
    for (long long n = opzioni.Da; n <= opzioni.A; ++n) {
        // Survey frames start at 1, files at FilePrimo: with FilePrimo 0, frame 1 is "0.jpg"; with
        // 1, the numbers agree.
        const long long k = n - 1 + opzioni.FilePrimo;
        const auto immagine = verita.find(k);
        if (immagine == verita.end())
            throw Errore("Il fotogramma \"" + NomeFotogrammaVerita(n) + "\" non ha l'immagine \"" + TestoIntero(k) +
                         ".jpg\" nella verità COCO " + Nome(coco));
        conteggio.veicoli.clear();
        for (const RiquadroPixel& v : immagine->second)
            if (!fuori(v))
                conteggio.veicoli.push_back(v);
        conteggio.rilevamenti.clear();
        // Detections outside the region are stepped over as well; otherwise the iterator would
        // stay on this frame and the later ones would get none.
        for (; prossimo != rilevamenti.end() && prossimo->fotogramma == n; ++prossimo)
            if (!fuori(prossimo->riquadro))
                conteggio.rilevamenti.push_back(prossimo->riquadro);
        conteggio.Conta(p);
    }
    Rapporti(p);
    return p;
}

// Finds the connected groups of moving pixels and returns their boxes, in the order a row by row
// scan meets them. The result refers to a member that the next call overwrites.
const std::vector<RiquadroPixel>& VeicoliVerita::Trova(const MatriceRGB& maschera)
{
    const int H = maschera.altezza(), W = maschera.larghezza();
    visitati_.assign(static_cast<size_t>(H) * static_cast<size_t>(W), 0);
    riquadri_.clear();
    const auto inMovimento = [&](int r, int c) { return maschera.at(r, c, 0) == EtichettaMovimento; };
    for (int r0 = 0; r0 < H; ++r0)
        for (int c0 = 0; c0 < W; ++c0) {
            const size_t i0 = static_cast<size_t>(r0) * static_cast<size_t>(W) + static_cast<size_t>(c0);
            if (visitati_[i0] || !inMovimento(r0, c0))
                continue;
            // Depth-first flood fill with an explicit stack: a vehicle may span the frame.
            visitati_[i0] = 1;
            pila_.assign(1, static_cast<int32_t>(i0));
            RiquadroPixel riquadro{c0, r0, c0, r0};
            long pixel = 0;
            while (!pila_.empty()) {
                const int32_t i = pila_.back();
                pila_.pop_back();
                ++pixel;
                // Back from the linear index: with W = 640, i = 1283 is row 2, column 3.
                const int r = i / W, c = i % W;
                riquadro.Sinistra = std::min<int64_t>(riquadro.Sinistra, c);
                riquadro.Destra = std::max<int64_t>(riquadro.Destra, c);
                riquadro.Alto = std::min<int64_t>(riquadro.Alto, r);
                riquadro.Basso = std::max<int64_t>(riquadro.Basso, r);
                // Diagonal neighbours join too. The pixel itself (dr = dc = 0) is already marked,
                // so it needs no test of its own.
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc) {
                        const int rv = r + dr, cv = c + dc;
                        if (rv < 0 || rv >= H || cv < 0 || cv >= W)
                            continue;
                        const int32_t j = rv * W + cv;
                        if (!visitati_[static_cast<size_t>(j)] && inMovimento(rv, cv)) {
                            visitati_[static_cast<size_t>(j)] = 1;
                            pila_.push_back(j);
                        }
                    }
            }
            // Smaller groups are discarded, but their pixels stay marked and are not filled again.
            if (pixel >= PixelMinimiVeicolo)
                riquadri_.push_back(riquadro);
        }
    return riquadri_;
}

// Scores against the masks and adds tracking figures. In each frame Conta must run before the
// identity step, which reads veicoloDi, and the tracks must be linked before it too, since it
// looks up the track of the matched vehicle.
Punteggio CalcolaPunteggio(const fs::path& rilievo, const fs::path& cartellaVerita, const OpzioniPunteggio& opzioni)
{
    if (opzioni.Da < 1 || opzioni.A < opzioni.Da)
        throw Errore("L'intervallo di fotogrammi " + TestoIntero(opzioni.Da) + ":" + TestoIntero(opzioni.A) +
                     " è vuoto");
    // Edges are included, so a rectangle of a single pixel is accepted.
    if (opzioni.Ignora && ((*opzioni.Ignora)[0] > (*opzioni.Ignora)[2] || (*opzioni.Ignora)[1] > (*opzioni.Ignora)[3]))
        throw Errore("Il rettangolo da ignorare è vuoto: X0 e Y0 vanno fino a X1 e Y1");

    const std::vector<Rilevamento> rilevamenti = LeggiRilevamenti(rilievo, opzioni.Da, opzioni.A);
    const std::map<long long, fs::path> maschere = LeggiMaschere(cartellaVerita, opzioni.Da, opzioni.A);
    const auto ignorato = [&](const RiquadroPixel& r) {
        if (!opzioni.Ignora)
            return false;
        const auto& g = *opzioni.Ignora;
        return Contiene({g[0], g[1], g[2], g[3]}, CentroX(r), CentroY(r));
    };

    Punteggio p;
    MatriceRGB maschera;
    VeicoliVerita verita;
    ConteggioFotogramma conteggio;
    auto prossimo = rilevamenti.begin();
    // Tracking: the truth track of every vehicle of the frame before, the matches (truth
    // track, number) of every frame, and each track's and number's box centres in frame order.
    std::vector<RiquadroPixel> veicoliPrima;
    std::vector<long> traccePrima;
    std::map<std::pair<long, int64_t>, long> coppieId;  // (track, number) -> frames matched
    std::map<long, int64_t> ultimoNumero;               // track -> number at its last match
    std::map<long, std::vector<int64_t>> centriTraccia;  // track -> centre rows
    std::map<int64_t, std::vector<int64_t>> centriNumero;
    std::map<long, std::vector<int64_t>> numeriTraccia;  // track -> numbers matched, in order
    for (const auto& [k, file] : maschere) {
        CaricaImmagine(file, maschera);
        conteggio.veicoli.clear();
        for (const RiquadroPixel& v : verita.Trova(maschera))
            if (!ignorato(v))
                conteggio.veicoli.push_back(v);
        conteggio.rilevamenti.clear();
        // Runs parallel to conteggio.rilevamenti: the same index d serves here and in veicoloDi,
        // so both are filled under the same condition.
        std::vector<int64_t> numeri;
        for (; prossimo != rilevamenti.end() && prossimo->fotogramma == k; ++prossimo)
            if (!ignorato(prossimo->riquadro)) {
                conteggio.rilevamenti.push_back(prossimo->riquadro);
                numeri.push_back(prossimo->numero);
                // Matched or not, each detection that is not ignored is recorded here, so numbers
                // given to false detections count in Numeri.
                centriNumero[prossimo->numero].push_back(CentroY(prossimo->riquadro));
            }
        conteggio.Conta(p);

        // Link this frame's vehicles to the frame before by the largest overlap, one to one.
        std::vector<long> tracce(conteggio.veicoli.size(), -1);
        // No minimum overlap here: one shared pixel is enough to link. Only the frame before is
        // kept, so a vehicle missing from one mask, or moved clear of its old box, starts a new
        // track.
        std::vector<Coppia> legami;
        for (size_t v = 0; v < conteggio.veicoli.size(); ++v)
            for (size_t u = 0; u < veicoliPrima.size(); ++u) {
                const RiquadroPixel& a = conteggio.veicoli[v];
                const RiquadroPixel& b = veicoliPrima[u];
                const RiquadroPixel comune = {std::max(a.Sinistra, b.Sinistra), std::max(a.Alto, b.Alto),
                                              std::min(a.Destra, b.Destra), std::min(a.Basso, b.Basso)};
                const int64_t i = (comune.Destra >= comune.Sinistra && comune.Basso >= comune.Alto) ? Area(comune) : 0;
                if (i > 0)
                    legami.push_back({i, Area(a) + Area(b) - i, u, v});
            }
        std::sort(legami.begin(), legami.end(), Prima);
        std::vector<uint8_t> usato(veicoliPrima.size(), 0);
        for (const Coppia& l : legami)
            if (!usato[l.rilevamento] && tracce[l.veicolo] < 0) {
                usato[l.rilevamento] = 1;
                tracce[l.veicolo] = traccePrima[l.rilevamento];
            }
        for (size_t v = 0; v < tracce.size(); ++v) {
            // The running count serves as the id of a new track, so the ids are consecutive.
            if (tracce[v] < 0)
                tracce[v] = p.TracceVerita++;
            centriTraccia[tracce[v]].push_back(CentroY(conteggio.veicoli[v]));
        }
        for (size_t d = 0; d < numeri.size(); ++d) {
            const int v = conteggio.veicoloDi[d];
            if (v < 0)
                continue;
            const long t = tracce[size_t(v)];
            ++coppieId[{t, numeri[d]}];
            const auto u = ultimoNumero.find(t);
            // Compared with the track's last match, however many frames ago: 4, none, 4 is no
            // change, while 4, none, 7 is one.
            if (u != ultimoNumero.end() && u->second != numeri[d])
                ++p.CambiIdentita;
            ultimoNumero[t] = numeri[d];
            auto& visti = numeriTraccia[t];
            // Distinct numbers only: the sequence 4, 7, 4 makes two identity changes but two
            // numbers.
            if (std::find(visti.begin(), visti.end(), numeri[d]) == visti.end())
                visti.push_back(numeri[d]);
        }
        // These two share their indexes and must be replaced together. The boxes are copied
        // because the next frame reuses the buffer.
        veicoliPrima = conteggio.veicoli;
        traccePrima = std::move(tracce);
    }

    // IDF1: truth tracks and numbers paired one to one to hold the most matched frames.
    std::vector<long> idTracce;
    std::vector<int64_t> idNumeri;
    for (const auto& [coppia, n] : coppieId) {
        if (std::find(idTracce.begin(), idTracce.end(), coppia.first) == idTracce.end())
            idTracce.push_back(coppia.first);
        if (std::find(idNumeri.begin(), idNumeri.end(), coppia.second) == idNumeri.end())
            idNumeri.push_back(coppia.second);
    }
    // The matrix is made square; the rows or columns added cost 0, so a track or number left over
    // adds nothing.
    const size_t lato = std::max(idTracce.size(), idNumeri.size());
    long idtp = 0;
    if (lato > 0) {
        std::vector<double> costi(lato * lato, 0.0);
        for (const auto& [coppia, n] : coppieId) {
            const size_t r = size_t(std::find(idTracce.begin(), idTracce.end(), coppia.first) - idTracce.begin());
            const size_t c = size_t(std::find(idNumeri.begin(), idNumeri.end(), coppia.second) - idNumeri.begin());
            // Negated, so that the lowest cost is the most matched frames. If track 0 matched
            // number 5 in 30 frames and number 8 in 10, and track 1 matched number 5 in 25, then
            // 0-8 with 1-5 gives 35 and beats 0-5 alone with 30.
            costi[r * lato + c] = -double(n);
        }
        const std::vector<int> scelta = AssegnazioneOttima(costi, int(lato), int(lato));
        for (size_t r = 0; r < lato; ++r)
            idtp += long(-costi[r * lato + size_t(scelta[r])]);
    }
    // With those 35 frames, 70 detections and 70 vehicles: 70/140 = 0.5.
    p.IDF1 = p.Rilevamenti + p.Veicoli > 0 ? 2.0 * double(idtp) / double(p.Rilevamenti + p.Veicoli) : 0.0;
    p.Numeri = long(centriNumero.size());
    // Numbers seen in a single frame of the scored range.
    for (const auto& [numero, centri] : centriNumero)
        p.NumeriSingoli += centri.size() == 1;
    long numeriAbbinati = 0;
    for (const auto& [t, visti] : numeriTraccia)
        numeriAbbinati += long(visti.size());
    // The mean is over tracks matched at least once; the others have no entry in numeriTraccia.
    p.NumeriPerTraccia = numeriTraccia.empty() ? 0.0 : double(numeriAbbinati) / double(numeriTraccia.size());
    if (opzioni.Linea) {
        const int64_t y = *opzioni.Linea;
        const auto attraversa = [y](const std::vector<int64_t>& centri) {
            // A centre on the line belongs to the far side: rows 98 then 100 cross y = 100. Fewer
            // than two centres cannot cross.
            for (size_t i = 1; i < centri.size(); ++i)
                if ((centri[i - 1] < y) != (centri[i] < y))
                    return true;
            return false;
        };
        long numeriDiTracceAttraverso = 0;
        for (const auto& [t, centri] : centriTraccia)
            if (attraversa(centri)) {
                ++p.TracceAttraverso;
                const auto n = numeriTraccia.find(t);
                // Here a track that was never matched adds 0 numbers but still counts in the
                // denominator, unlike in NumeriPerTraccia.
                numeriDiTracceAttraverso += n == numeriTraccia.end() ? 0 : long(n->second.size());
            }
        for (const auto& [numero, centri] : centriNumero)
            p.NumeriAttraverso += attraversa(centri);
        p.NumeriPerTracciaAttraverso =
            p.TracceAttraverso > 0 ? double(numeriDiTracceAttraverso) / double(p.TracceAttraverso) : 0.0;
    }
    Rapporti(p);
    return p;
}
