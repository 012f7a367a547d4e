/*
 * Lays out a survey as a PDF through cairo, top to bottom, one section after another.
 * ScriviRapporto first computes the counts and speeds, then opens the file and passes a single
 * Pagine to the section functions, which add titles, lines, tables and charts in the order of
 * TitoliRapporto. Pagine holds the shared state, the current height y and the page number:
 * whatever is drawn moves y down, and a block that would not fit starts a new page. Code that
 * draws straight on the cairo context must therefore ask for room with Spazio first and move y
 * itself afterwards.
 */
#include "rilievo/Rapporto.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "results/Grafici.h"
#include "rilievo/ConteggiRilievo.h"
#include "rilievo/Risultati.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <optional>
#include <set>

namespace {

// A4 in points.
constexpr double LarghezzaPagina = 595.276, AltezzaPagina = 841.89, Margine = 42, Corpo = 9;
// Works out at 813.89 points, inside the bottom margin: the footer sits below the area the content
// may fill.
constexpr double Piede = AltezzaPagina - Margine + 14;
constexpr ColoreRGB Inchiostro{30, 30, 30}, Titolo{0, 70, 120}, Fondo{235, 240, 245}, Righe{200, 200, 200};

using Tabella = std::vector<std::vector<std::string>>;

// The pages as they fill: a new one when what comes next would not fit.
class Pagine {
public:
    // The context is borrowed and must outlive this object. No page is begun here: the first Nuova
    // or Spazio does it.
    Pagine(cairo_t* cr, std::string nome) : cr_(cr), nome_(std::move(nome)) {}

    cairo_t* cr() const { return cr_; }
    // Top of the free area, growing downwards. It is public because the charts and the frame are
    // drawn from outside and must advance it by the height they take.
    double y = Margine;
    int numero() const { return numero_; }

    // Ends the page in progress and begins the next with its footer. The footer leaves cairo's
    // colour changed, so callers set their own before drawing.
    void Nuova()
    {
        // On the first call there is nothing to end: showing a page then would put a blank one at
        // the front.
        if (numero_ > 0)
            cairo_show_page(cr_);
        ++numero_;
        y = Margine;
        Colore(cr_, {120, 120, 120});
        ScriviTesto(cr_, Margine, Piede, "Orbimetra Varnelo - rapporto del rilievo " + nome_, Corpo * 0.85);
        ScriviTesto(cr_, LarghezzaPagina - Margine, Piede, "pagina " + std::to_string(numero_), Corpo * 0.85,
                    Allineamento::Destra);
    }
    // Keeps 18 points clear above the footer. A fresh page offers 813.89 - 18 - 42 = 753.89
    // points.
    double Libero() const { return Piede - 18 - y; }
    // To be called before drawing, with the full height of what must stay together. Nothing is
    // split here, so the height asked for has to be below the 753.89 points of an empty page.
    void Spazio(double altezza)
    {
        if (numero_ == 0 || altezza > Libero())
            Nuova();
    }
    // seguito is the height of what follows that must share the page with the title, so that a
    // title is not left alone at the bottom.
    void Sezione(const std::string& titolo, double seguito)
    {
        Spazio(Corpo * 3 + seguito);
        // The gap above a title only separates it from earlier content; at the top of a page it is
        // left out.
        if (y > Margine)
            y += Corpo;
        Colore(cr_, Titolo);
        ScriviTesto(cr_, Margine, y + Corpo, titolo, Corpo * 1.5, Allineamento::Sinistra, true);
        y += Corpo * 2.6;
    }
    // Takes 14.4 points of height whatever the length of the text, so a sentence has to fit the
    // width of the page.
    void Riga(const std::string& testo, bool grassetto = false)
    {
        Spazio(Corpo * 1.6);
        Colore(cr_, Inchiostro);
        ScriviTesto(cr_, Margine, y + Corpo * 0.7, testo, Corpo, Allineamento::Sinistra, grassetto);
        y += Corpo * 1.6;
    }

    // The first row is the header, repeated on a page the table runs onto. Columns after the
    // first hold numbers and are right-aligned.
    void Tabella(const ::Tabella& t)
    {
        // The header is read as t[0] further down, so a table without rows must stop here. A
        // header needs at least one cell too, since the first column is set apart by index.
        if (t.empty())
            return;
        // Rows may differ in length: the longest sets the number of columns, and shorter ones
        // leave their last cells blank.
        size_t colonne = 0;
        for (const auto& r : t)
            colonne = std::max(colonne, r.size());
        std::vector<double> larghe(colonne, 0);
        // Widths are measured at full size, the header in bold as it will be drawn, plus one Corpo
        // of padding, of which the cells use 0.4 on each side.
        for (size_t i = 0; i < t.size(); ++i)
            for (size_t c = 0; c < t[i].size(); ++c)
                larghe[c] = std::max(larghe[c], LarghezzaTesto(cr_, t[i][c], Corpo, i == 0) + Corpo);
        double totale = 0;
        for (double l : larghe)
            totale += l;
        // Only shrinks, never stretches. The usable width is 595.276 - 84 = 511.276 points: a
        // table 1022.552 wide gets scala 0.5 and text of 4.5 points. The row height stays at
        // 13.95, so the page breaks do not depend on the scale.
        const double scala = std::min(1.0, (LarghezzaPagina - 2 * Margine) / totale);
        const double corpo = Corpo * scala, alta = Corpo * 1.55;
        for (double& l : larghe)
            l *= scala;
        totale *= scala;
        // A column of numbers is right-aligned, one of names left-aligned.
        std::vector<bool> numeri(colonne, true);
        // Judged by the first character of each cell below the header. Empty cells and the "-" for
        // a missing value do not count against a column of numbers, while one cell such as
        // "veicoli" turns its whole column left-aligned.
        for (size_t i = 1; i < t.size(); ++i)
            for (size_t c = 0; c < t[i].size(); ++c)
                if (!t[i][c].empty() && !std::isdigit(static_cast<unsigned char>(t[i][c][0])) && t[i][c][0] != '-')
                    numeri[c] = false;
        // The first column names the rows, so it stays on the left even when its cells begin with
        // a digit, as times do.
        numeri[0] = false;
        // Draws one row at y and moves y below it. It does not check the room left: that is done
        // before each call.
        const auto riga = [&](const std::vector<std::string>& r, bool testata) {
            if (testata) {
                Colore(cr_, Fondo);
                cairo_rectangle(cr_, Margine, y, totale, alta);
                cairo_fill(cr_);
            }
            double x = Margine;
            Colore(cr_, Inchiostro);
            for (size_t c = 0; c < r.size(); ++c) {
                if (!numeri[c])
                    ScriviTesto(cr_, x + corpo * 0.4, y + alta / 2, r[c], corpo, Allineamento::Sinistra, testata);
                else
                    ScriviTesto(cr_, x + larghe[c] - corpo * 0.4, y + alta / 2, r[c], corpo, Allineamento::Destra,
                                testata);
                // Advances by the width of the column even when the cell is empty, which keeps the
                // later cells under their headers.
                x += larghe[c];
            }
            y += alta;
            Colore(cr_, Righe);
            cairo_set_line_width(cr_, 0.5);
            cairo_move_to(cr_, Margine, y);
            cairo_line_to(cr_, Margine + totale, y);
            cairo_stroke(cr_);
        };
        // Asks for the header and up to two rows together, 41.85 points, so that a header is not
        // stranded at the foot of a page.
        Spazio(alta * std::min<size_t>(t.size(), 3));
        riga(t[0], true);
        for (size_t i = 1; i < t.size(); ++i) {
            // Checked row by row because y moves with each. Nuova resets y to the top, and the
            // header is drawn again before the row that did not fit.
            if (alta > Libero()) {
                Nuova();
                riga(t[0], true);
            }
            riga(t[i], false);
        }
        y += Corpo * 0.6;
    }

private:
    cairo_t* cr_;
    std::string nome_;
    // Zero means no page has been begun; Spazio relies on it to open the first one.
    int numero_ = 0;
};

// The dash keeps an empty field visible in the table, and Tabella accepts it in a column of
// numbers.
std::string Oppure(const std::string& testo)
{
    return testo.empty() ? "-" : testo;
}

// The fields of the general data are printed as the texts they are, not parsed. The value column
// always comes out left-aligned, because the row on rectified frames holds "si" or "no".
void DatiGeneraliRilievo(Pagine& p, const Rilievo& r, double durata, size_t veicoli)
{
    p.Sezione(TitoliRapporto[0], Corpo * 12);
    const DatiGenerali& g = r.Generali;
    p.Tabella({{"Dato", "Valore"},
               {"Elaboratore", Oppure(g.Elaboratore)},
               {"Luogo", Oppure(g.Luogo)},
               {"Data", Oppure(g.Data)},
               {"File del rilievo", Oppure(TestoDaPercorso(r.File))},
               {"Numero dei fotogrammi", Oppure(g.NumeroFotogrammi)},
               {"Intervallo fra i fotogrammi [s]", Oppure(g.Intervallo)},
               {"Durata [s]", TestoReale(durata)},
               {"Fotogrammi raddrizzati", g.Raddrizzati ? "si" : "no"},
               {"Metodo di tracciamento", r.Impostazioni.Tracciamento},
               {"Veicoli individuati", TestoIntero(static_cast<long long>(veicoli))}});
}

// A null esito means that no counts were computed, and the table of lines gives way to a sentence.
// The frame is still attempted in that case.
void SezioniEFotogramma(Pagine& p, const Rilievo& r, const ImpostazioniConteggio& conteggio,
                        const EsitoConteggi* esito)
{
    p.Sezione(TitoliRapporto[1], Corpo * 6);
    if (esito) {
        Tabella t{{"Sezione", "X1 [pixel]", "Y1 [pixel]", "X2 [pixel]", "Y2 [pixel]"}};
        for (const SezioneConteggio& s : conteggio.Sezioni)
            t.push_back({s.Nome, s.X1, s.Y1, s.X2, s.Y2});
        p.Tabella(t);
        p.Riga("Classi (lunghezza massima in m): " + TestoClassi(conteggio.Classi));
        p.Riga("Intervallo dei conteggi: " + std::to_string(esito->parametri.IntervalloMinuti) +
               " min; y dei punti contata dal bordo alto del fotogramma");
    } else {
        p.Riga("Il rilievo non ha sezioni di conteggio.");
    }

    MatriceRGB fotogramma;
    std::string perche;
    // A frame that cannot be had does not stop the report: the Errore becomes a line of text and
    // the other sections follow. Other exceptions pass through.
    try {
        fotogramma = FotogrammaConteggi(r);
    } catch (const Errore& e) {
        perche = e.what();
    }
    // Covers both a refused frame, with its reason in perche, and an empty one returned without an
    // error, where perche is blank.
    if (fotogramma.vuota()) {
        p.Riga("Fotogramma non disponibile" + (perche.empty() ? std::string() : ": " + perche));
        return;
    }
    const double largo = LarghezzaPagina - 2 * Margine;
    // Fits the frame to the page width, then caps its height at 330 points, keeping its
    // proportions. A 1920 x 1080 frame is limited by the width, at about 0.266; a 640 x 480 one by
    // the height, at 0.6875, and is drawn 440 x 330.
    double scala = largo / fotogramma.larghezza();
    scala = std::min(scala, 330.0 / fotogramma.altezza());
    const double alto = fotogramma.altezza() * scala;
    // Reserves the caption and the picture as one block, so that the page break cannot fall
    // between them. y0 is read after the caption, which moves y.
    p.Spazio(alto + Corpo * 3);
    p.Riga("Fotogramma 1 con le sezioni di conteggio", true);
    cairo_t* cr = p.cr();
    const double x0 = Margine, y0 = p.y;
    DisegnaMatrice(cr, fotogramma, x0, y0, scala);
    for (const SegnoSezione& s : SegniSezioni(conteggio)) {
        // Half a pixel is added to aim at the centre of the pixel: with scala 0.5, pixel 100 falls
        // at 50.25 points from the edge of the picture, not at 50.
        const double xa = x0 + (s.x1 + 0.5) * scala, ya = y0 + (s.y1 + 0.5) * scala;
        const double xb = x0 + (s.x2 + 0.5) * scala, yb = y0 + (s.y2 + 0.5) * scala;
        cairo_set_line_width(cr, 2);
        Colore(cr, {255, 0, 255});
        cairo_move_to(cr, xa, ya);
        cairo_line_to(cr, xb, yb);
        cairo_stroke(cr);
        // The name on a light patch, readable on any road.
        const double nome = LarghezzaTesto(cr, s.nome, Corpo, true);
        Colore(cr, {255, 255, 255});
        cairo_rectangle(cr, xa + 3, ya + 2, nome + 4, Corpo * 1.3);
        cairo_fill(cr);
        Colore(cr, {150, 0, 150});
        ScriviTesto(cr, xa + 5, ya + 2 + Corpo * 0.65, s.nome, Corpo, Allineamento::Sinistra, true);
    }
    p.y += alto + Corpo;
}

// A figure with one decimal; "-" where there is none (NaN).
std::string Cifra(double valore)
{
    // Rounds to tenths, halves away from zero: 0.25 gives 0.3. Infinite values show the dash as
    // well.
    return std::isfinite(valore) ? TestoReale(std::round(valore * 10) / 10) : "-";
}

std::string Periodo(double inizio, double fine)
{
    return TestoOra(inizio) + "-" + TestoOra(fine);
}

// Turns the list of movement rows into a grid of intervals by movements: a first pass collects the
// columns and the start times, a second fills the cells.
void Movimenti(Pagine& p, const EsitoConteggi& e)
{
    const ParametriConteggio& par = e.parametri;
    p.Sezione(TitoliRapporto[5], Corpo * 8);
    p.Riga("Veicoli di tutte le classi per movimento (dalla prima all'ultima sezione attraversata), "
           "nell'intervallo in cui sono entrati");
    // The movements in the order of the rows, each a column; the intervals down.
    std::vector<std::pair<size_t, size_t>> colonne;
    std::vector<double> inizi;
    for (const RigaMovimento& r : e.movimenti) {
        // Only the rows for all classes together are taken; adding those of single classes would
        // count the same vehicles again.
        if (r.Classe != TutteLeClassi)
            continue;
        // A linear search keeps the movements in the order they are first met, which a sorted
        // container would lose.
        if (std::find(colonne.begin(), colonne.end(), std::pair{r.Origine, r.Destinazione}) == colonne.end())
            colonne.push_back({r.Origine, r.Destinazione});
        // Start times are compared exactly, so rows of the same interval must carry the identical
        // value.
        if (std::find(inizi.begin(), inizi.end(), r.Inizio) == inizi.end())
            inizi.push_back(r.Inizio);
    }
    if (colonne.empty()) {
        p.Riga("Nessun movimento.");
        return;
    }
    // Must come before the grid is filled, since its rows are addressed by position in inizi.
    // Cells start at zero, so a movement with no row in an interval prints 0.
    std::sort(inizi.begin(), inizi.end());
    std::vector<std::vector<int>> veicoli(inizi.size(), std::vector<int>(colonne.size(), 0));
    std::vector<double> fini(inizi.size(), 0);
    for (const RigaMovimento& r : e.movimenti) {
        if (r.Classe != TutteLeClassi)
            continue;
        // Both searches succeed because the first pass, with the same class filter, collected
        // every value looked up here.
        const auto i = size_t(std::find(inizi.begin(), inizi.end(), r.Inizio) - inizi.begin());
        const auto c = size_t(std::find(colonne.begin(), colonne.end(), std::pair{r.Origine, r.Destinazione}) -
                              colonne.begin());
        veicoli[i][c] += r.Veicoli;
        fini[i] = r.Fine;
    }
    // A junction's twelve movements would shrink the text past reading: six to a table.
    constexpr size_t PerTabella = 6;
    // Splits the columns into blocks: 14 movements give tables of 6, 6 and 2, each repeating the
    // intervals and ending with its own totals. These are indexed from the start of the block,
    // hence c - primo.
    for (size_t primo = 0; primo < colonne.size(); primo += PerTabella) {
        const size_t ultimo = std::min(colonne.size(), primo + PerTabella);
        Tabella t{{"Intervallo"}};
        for (size_t c = primo; c < ultimo; ++c)
            t[0].push_back(NomeDelMovimento(par, colonne[c].first, colonne[c].second));
        std::vector<int> totali(ultimo - primo, 0);
        for (size_t i = 0; i < inizi.size(); ++i) {
            t.push_back({Periodo(inizi[i], fini[i])});
            for (size_t c = primo; c < ultimo; ++c) {
                t.back().push_back(TestoIntero(veicoli[i][c]));
                totali[c - primo] += veicoli[i][c];
            }
        }
        t.push_back({"Totale"});
        for (int n : totali)
            t.back().push_back(TestoIntero(n));
        p.Tabella(t);
    }

    p.Sezione(TitoliRapporto[6], Corpo * 8);
    p.Riga("I " + std::to_string(par.MinutiPunta) + " minuti consecutivi più carichi; fattore dell'ora di punta = "
           "volume / (intervalli x intervallo più carico)");
    p.Riga("Unità: veicoli o autovetture equivalenti (aut. eq.); flusso orario per ora; più carico: il volume "
           "dell'intervallo più carico");
    Tabella punta{{"Tipo", "Nome", "Direzione", "Unità", "Periodo", "Volume", "Flusso orario", "Più carico",
                   "Fattore"}};
    // A direction is given only for lines. The factor keeps two decimals, where Cifra would turn
    // 0.83 into 0.8.
    for (const RigaPunta& r : e.punta)
        punta.push_back({TestoTipoPunta(r.Tipo), Oppure(NomePunta(r, par)),
                         r.Tipo == TipoPunta::Sezione ? TestoVerso(r.Direzione) : "-", r.Equivalenti ? "aut. eq." : "veicoli",
                         Periodo(r.Inizio, r.Fine), Cifra(r.Volume), Cifra(r.FlussoOrario), Cifra(r.Massimo),
                         std::isfinite(r.Fattore) ? TestoReale(std::round(r.Fattore * 100) / 100) : "-"});
    p.Tabella(punta);
}

void VelocitaSezioni(Pagine& p, const EsitoConteggi& e)
{
    p.Sezione(TitoliRapporto[8], Corpo * 8);
    // A limit of zero or less means none. The same flag governs the sentence, the header and the
    // cells, so the extra column appears in all of them or in none.
    const bool limite = e.parametri.LimiteVelocita > 0;
    p.Riga("Velocità stimate dei veicoli che hanno attraversato la sezione, sull'intero rilievo" +
           (limite ? "; oltre il limite di " + TestoReale(e.parametri.LimiteVelocita) + " km/h" : std::string()));
    Tabella t{{"Sezione", "Direzione", "Veicoli", "V15 [km/h]", "V50 [km/h]", "V85 [km/h]", "Media [km/h]",
               "Dev. std. [km/h]"}};
    if (limite)
        t[0].push_back("Oltre il limite [%]");
    // Each line and direction ends with its row over the whole survey.
    const auto& righe = e.velocitaSezioni;
    for (size_t i = 0; i < righe.size(); ++i) {
        // A row is the last of its group when the next one has another line or direction, so rows
        // must arrive grouped by both. Of four consecutive rows for one line and direction only
        // the fourth is printed. The test for the end of the list comes first and guards righe[i +
        // 1].
        const bool ultima = i + 1 == righe.size() || righe[i + 1].Sezione != righe[i].Sezione ||
                            righe[i + 1].Direzione != righe[i].Direzione;
        if (!ultima)
            continue;
        const RigaVelocitaSezione& r = righe[i];
        t.push_back({e.parametri.Linee[r.Sezione].Nome, TestoVerso(r.Direzione), TestoIntero(r.Veicoli), Cifra(r.V15),
                     Cifra(r.V50), Cifra(r.V85), Cifra(r.Media), Cifra(r.Deviazione)});
        if (limite)
            t.back().push_back(Cifra(r.OltreLimite));
    }
    p.Tabella(t);
}

// Writes the sections that need counts, so it is called only when there is a result. Sezione in
// the rows is an index into Linee.
void Conteggi(Pagine& p, const EsitoConteggi& e)
{
    // Three panels fit in the 753.89 points of a page. The chart is drawn 8 points shorter than
    // its slot, which leaves a gap before the next.
    constexpr double Pannello = 225;
    p.Sezione(TitoliRapporto[2], Pannello);
    for (size_t s = 0; s < e.parametri.Linee.size(); ++s)
        for (const Verso v : {Verso::AB, Verso::BA}) {
            p.Spazio(Pannello);
            DisegnaPannelloConteggi(p.cr(), {Margine, p.y, LarghezzaPagina - 2 * Margine, Pannello - 8}, e.conteggi,
                                    e.parametri, s, v, Corpo);
            p.y += Pannello;
        }

    p.Sezione(TitoliRapporto[3], Corpo * 8);
    Tabella t{{"Sezione", "Direzione", "Classe", "Veicoli", "Flusso [veic/h]", "Velocità media [km/h]", "V85 [km/h]"}};
    // The mark for all classes is tested before Classe is used as an index, since it stands for no
    // entry of Classi.
    for (const RigaConteggio& r : e.totali)
        t.push_back({e.parametri.Linee[r.Sezione].Nome, TestoVerso(r.Direzione),
                     r.Classe == TutteLeClassi ? "tutte" : e.parametri.Classi[r.Classe].Nome,
                     TestoIntero(r.Veicoli), TestoReale(std::round(r.Flusso * 10) / 10),
                     TestoReale(std::round(r.VelocitaMedia * 10) / 10), TestoReale(std::round(r.V85 * 10) / 10)});
    p.Tabella(t);

    p.Sezione(TitoliRapporto[4], Corpo * 8);
    p.Riga("Veicoli per prima sezione attraversata (righe) e ultima sezione attraversata (colonne)");
    Tabella od{{"da \\ a"}};
    for (const LineaConteggio& l : e.parametri.Linee)
        od[0].push_back(l.Nome);
    // Row i of the matrix belongs to line i, and its cells follow the order of the header, which
    // is also that of Linee.
    for (size_t i = 0; i < e.od.size(); ++i) {
        od.push_back({e.parametri.Linee[i].Nome});
        for (int n : e.od[i])
            od.back().push_back(TestoIntero(n));
    }
    p.Tabella(od);
    Movimenti(p, e);

    p.Sezione(TitoliRapporto[7], Corpo * 8);
    p.Riga("Tempi fra passaggi successivi sulla stessa sezione e direzione: numero per classe di durata");
    Tabella h{{"Sezione", "Direzione", "Intertempi", "Medio [s]"}};
    // Each limit opens a class that runs to the next, and the last is open-ended: limits 0, 2 and
    // 4 would read "0-2 s", "2-4 s" and "4+ s". Distribuzione must hold one number per limit for
    // the cells to match these headers.
    for (size_t k = 0; k < LimitiIntertempi.size(); ++k)
        h[0].push_back(TestoReale(LimitiIntertempi[k]) +
                       (k + 1 < LimitiIntertempi.size() ? "-" + TestoReale(LimitiIntertempi[k + 1]) : "+") + " s");
    for (const RigaIntertempi& r : e.intertempi) {
        h.push_back({e.parametri.Linee[r.Sezione].Nome, TestoVerso(r.Direzione), TestoIntero(r.Numero),
                     TestoReale(std::round(r.Medio * 10) / 10)});
        for (int n : r.Distribuzione)
            h.back().push_back(TestoIntero(n));
    }
    p.Tabella(h);
    VelocitaSezioni(p, e);
}

// The chart and the percentiles in the table come from the same distribution. The number of
// vehicles here is the size of the speed table, while the general data count the distinct numbers
// in ListaVeicoli, so the two need not agree.
void Velocita(Pagine& p, const TabellaVelocitaVeicoli& veicoli)
{
    constexpr double Alto = 260;
    const DistribuzioneVelocita d = CostruisciDistribuzioneVeicoli(veicoli);
    p.Sezione(TitoliRapporto[9], Alto + Corpo * 2);
    p.Riga("Velocità stimata di ciascun veicolo sull'insieme delle sue viste intere");
    DisegnaGraficoVelocita(p.cr(), {Margine, p.y, LarghezzaPagina - 2 * Margine, Alto}, d, "veicoli", Corpo);
    p.y += Alto + Corpo;
    const auto v = [&](double quota) { return TestoIntero(static_cast<long long>(PercentileVelocita(d, quota))); };
    p.Tabella({{"Veicoli", "V15 [km/h]", "V50 [km/h]", "V85 [km/h]", "Vmed [km/h]", "Vmax [km/h]"},
               {TestoIntero(static_cast<long long>(veicoli.size())), v(0.15), v(0.5), v(0.85),
                TestoReale(std::round(d.Vmed * 10) / 10), TestoIntero(d.Vmax)}});
}

}  // namespace

int ScriviRapporto(const std::filesystem::path& file, const Rilievo& rilievo, const ImpostazioniConteggio& conteggio)
{
    // Everything computed before the file is touched: a refusal leaves no half report.
    std::optional<EsitoConteggi> esito;
    // Without lines esito stays empty, and that alone decides below which sections are written.
    if (!conteggio.Sezioni.empty())
        esito = CalcolaConteggi(rilievo, conteggio);
    // The speeds already computed with the counts are reused; they are worked out separately only
    // when there are no counts.
    const TabellaVelocitaVeicoli veicoli = esito ? esito->veicoli : VelocitaVeicoliDi(rilievo);
    const double durata = esito ? esito->durata : DurataRilievo(rilievo);

    const std::string nome = TestoDaPercorso(file);
    const std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> superficie(
        cairo_pdf_surface_create(nome.c_str(), LarghezzaPagina, AltezzaPagina), cairo_surface_destroy);
    // Cairo reports a failed creation through the status of the surface it returns, not with a
    // null pointer.
    if (cairo_surface_status(superficie.get()) != CAIRO_STATUS_SUCCESS)
        throw Errore("Impossibile scrivere il rapporto \"" + nome + "\"");
    const std::string titolo = "Rapporto del rilievo " + TestoDaPercorso(rilievo.File.filename());
    cairo_pdf_surface_set_metadata(superficie.get(), CAIRO_PDF_METADATA_TITLE, titolo.c_str());
    cairo_pdf_surface_set_metadata(superficie.get(), CAIRO_PDF_METADATA_CREATOR, "Orbimetra Varnelo");
    int pagine = 0;
    {
        // The inner block releases the context, and Pagine which borrows it, before the surface is
        // finished.
        const std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(superficie.get()), cairo_destroy);
        Pagine p(cr.get(), TestoDaPercorso(rilievo.File.filename()));
        // The heading is drawn directly, without Spazio, so the first page has to be opened by
        // hand.
        p.Nuova();
        Colore(cr.get(), Titolo);
        ScriviTesto(cr.get(), Margine, p.y + 10, titolo, 18, Allineamento::Sinistra, true);
        p.y += 30;
        // A number may appear in many rows of the list and is counted once: 1, 1, 2, 2, 3 make
        // three vehicles.
        std::set<double> numeri;
        for (const RigaLista& r : rilievo.Stato.ListaVeicoli)
            numeri.insert(r[ColListaVeicoli::Numero]);
        DatiGeneraliRilievo(p, rilievo, durata, numeri.size());
        SezioniEFotogramma(p, rilievo, conteggio, esito ? &*esito : nullptr);
        if (esito)
            Conteggi(p, *esito);
        Velocita(p, veicoli);
        pagine = p.numero();
        // Nuova ends only the page before the one it opens, so the last page is ended here.
        cairo_show_page(cr.get());
    }
    // Finishing writes out what cairo still holds, so an error such as a full disk may show only
    // in the status read after it. Leaving this to the destructor would lose the error.
    cairo_surface_finish(superficie.get());
    if (cairo_surface_status(superficie.get()) != CAIRO_STATUS_SUCCESS)
        throw Errore("Impossibile scrivere il rapporto \"" + nome + "\": " +
                     cairo_status_to_string(cairo_surface_status(superficie.get())));
    return pagine;
}
