/*
 * Turns the survey's data and the results of the counts into one .xlsx workbook. The counts'
 * tables are first made as CSV text and parsed back into typed cells, while the sheet of general
 * data is filled straight from the survey. All the tables are built before any file is created.
 * The sheets then go to a temporary workbook, which must be closed before its bytes are read back
 * and written to the file the user named. A failure in the temporary or in the final write becomes
 * an Errore.
 */
#include "rilievo/CartellaDiLavoro.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/FileTesto.h"
#include "base/TestoNumeri.h"
#include "survey/DatiRilievo.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <charconv>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <variant>
#include <vector>

namespace {

using Cella = std::variant<std::monostate, std::string, double>;
// The rows need not be as long as the header, and a cell holding monostate stands for a blank that
// is not written to the sheet.
struct Tabella {
    std::vector<std::string> intestazione;
    std::vector<std::vector<Cella>> righe;
};

// The columns of the counts files that hold names, never figures, whatever the name.
const std::set<std::string> kColonneTesto = {"sezione", "direzione", "classe", "origine", "destinazione",
                                             "movimento", "tipo", "nome", "unita"};

// Splits one record into its fields, dropping the enclosing quotes. For example a,"b ""c"", d"
// gives two fields: a and b "c", d. An empty record still gives one empty field, because the list
// starts with one.
std::vector<std::string> CampiCsv(const std::string& riga)
{
    std::vector<std::string> campi(1);
    bool virgolette = false;
    for (size_t i = 0; i < riga.size(); ++i) {
        const char c = riga[i];
        if (virgolette) {
            // A doubled quote inside quotes is one literal quote; the increment skips its second
            // half, which would otherwise end the quoting.
            if (c == '"' && i + 1 < riga.size() && riga[i + 1] == '"')
                campi.back() += riga[++i];
            else if (c == '"')
                virgolette = false;
            else
                campi.back() += c;
        } else if (c == '"') {
            virgolette = true;
        } else if (c == ',') {
            campi.emplace_back();
        } else {
            campi.back() += c;
        }
    }
    return campi;
}

// A table of the counts files read back: the workbook shows what the CSVs hold.
Tabella DaCsv(const std::string& csv)
{
    Tabella t;
    size_t inizio = 0;
    std::vector<bool> testo;
    while (inizio < csv.size()) {
        // Names never hold a line end unquoted: the files quote them.
        size_t fine = csv.find("\r\n", inizio);
        // An odd number of quotes since the start of the record means this line end lies inside a
        // quoted field, so the search goes on to the next one. Doubled quotes add two and leave
        // the parity as it was.
        while (fine != std::string::npos && std::count(csv.begin() + long(inizio), csv.begin() + long(fine), '"') % 2)
            fine = csv.find("\r\n", fine + 2);
        const std::string riga = csv.substr(inizio, fine == std::string::npos ? std::string::npos : fine - inizio);
        // The last record may lack a line end: it then runs to the end of the text, and moving the
        // start there ends the loop.
        inizio = fine == std::string::npos ? csv.size() : fine + 2;
        std::vector<std::string> campi = CampiCsv(riga);
        // The first record is the header. Since a record has at least one field, the header is not
        // empty after this and the branch runs once. The text columns are marked before the names
        // are moved away.
        if (t.intestazione.empty()) {
            for (size_t c = 0; c < campi.size(); ++c)
                testo.push_back(kColonneTesto.count(campi[c]) > 0);
            t.intestazione = std::move(campi);
            continue;
        }
        std::vector<Cella>& celle = t.righe.emplace_back();
        for (size_t c = 0; c < campi.size(); ++c) {
            const std::string& f = campi[c];
            double v = 0;
            // from_chars ignores the locale and takes only a point as decimal mark. The field
            // becomes a number only if it is consumed whole: "12.5" does, "12a" stays text, and
            // "12" under "nome" stays text because the column is marked. Columns beyond the header
            // are treated as figures.
            const auto [fin, errore] = std::from_chars(f.data(), f.data() + f.size(), v);
            if (f.empty())
                celle.emplace_back();
            else if ((c >= testo.size() || !testo[c]) && errore == std::errc() && fin == f.data() + f.size())
                celle.emplace_back(v);
            else
                celle.emplace_back(f);
        }
    }
    return t;
}

// A stored text that should be a number: the number, else the text as it stands.
Cella Valore(const std::string& testo)
{
    if (testo.empty())
        return {};
    try {
        return LeggiReale(testo);
    } catch (const Errore&) {
        return testo;
    }
}

Tabella DatiDelRilievo(const Rilievo& rilievo, const EsitoConteggi& e, size_t veicoli)
{
    const DatiGenerali& g = rilievo.Generali;
    Tabella t;
    t.intestazione = {"voce", "valore", "", "", "", ""};
    const auto riga = [&](std::vector<Cella> celle) { t.righe.push_back(std::move(celle)); };
    riga({std::string("Luogo"), g.Luogo});
    riga({std::string("Data"), g.Data});
    riga({std::string("Elaboratore"), g.Elaboratore});
    riga({std::string("Fotogrammi"), Valore(g.NumeroFotogrammi)});
    riga({std::string("Intervallo tra i fotogrammi [s]"), Valore(g.Intervallo)});
    riga({std::string("Durata [s]"), e.durata});
    riga({std::string("Veicoli"), double(veicoli)});
    // Without counting lines the sheet ends here, since the settings below describe a count that
    // has no lines to work on.
    if (e.parametri.Linee.empty())
        return t;
    riga({std::string("Intervallo dei conteggi [min]"), double(e.parametri.IntervalloMinuti)});
    riga({std::string("Ora di punta [min]"), double(e.parametri.MinutiPunta)});
    // A limit of 0 or less stands for no limit and is shown as a blank cell, not as a figure.
    riga({std::string("Limite di velocità [km/h]"),
          e.parametri.LimiteVelocita > 0 ? Cella(e.parametri.LimiteVelocita) : Cella()});
    // An empty row still takes up a row number in Foglio, so it shows as a blank line between two
    // blocks.
    riga({});
    riga({std::string("sezione"), std::string("x1 [pixel]"), std::string("y1 [pixel]"), std::string("x2 [pixel]"),
          std::string("y2 [pixel]")});
    for (const LineaConteggio& l : e.parametri.Linee)
        riga({l.Nome, l.x1, l.y1, l.x2, l.y2});
    riga({});
    riga({std::string("classe"), std::string("lunghezza massima [m]"), std::string("autovetture equivalenti")});
    // A class without an upper length holds a value that is not finite, which a sheet cannot store
    // as a number; its cell is left blank.
    for (const ClasseConteggio& k : e.parametri.Classi)
        riga({k.Nome, std::isfinite(k.LunghezzaMassima) ? Cella(k.LunghezzaMassima) : Cella(), k.Equivalenti});
    if (!e.parametri.Movimenti.empty()) {
        riga({});
        riga({std::string("origine"), std::string("destinazione"), std::string("movimento")});
        // Origine and Destinazione are positions in Linee, used here without a range check, so
        // both must be below its size.
        for (const MovimentoConteggio& m : e.parametri.Movimenti)
            riga({e.parametri.Linee[m.Origine].Nome, e.parametri.Linee[m.Destinazione].Nome, m.Nome});
    }
    return t;
}

// Estimates the width of a cell in characters, for sizing the columns. "velocità" takes 9 bytes in
// UTF-8 but counts as 8; a number counts as long as its TestoReale text, and a blank as 0.
size_t Larghezza(const Cella& c)
{
    if (const auto* s = std::get_if<std::string>(&c)) {
        size_t caratteri = 0;  // UTF-8: the bytes that start a character
        for (unsigned char b : *s)
            caratteri += (b & 0xC0) != 0x80;
        return caratteri;
    }
    if (const auto* v = std::get_if<double>(&c))
        return TestoReale(*v).size();
    return 0;
}

// Owns the library's workbook from the constructor to Chiudi, or to the destructor if an exception
// comes first. Copying is forbidden because two owners would close the same workbook. The user's
// file name is kept only for the messages; the library is given the temporary.
class Cartella {
public:
    Cartella(const std::filesystem::path& file, const std::filesystem::path& temporaneo)
        : file_(file), wb_(workbook_new(TestoDaPercorso(temporaneo).c_str()))
    {
        if (!wb_)
            throw Errore("Impossibile scrivere la cartella di lavoro \"" + TestoDaPercorso(file_) + "\"");
        // The format belongs to the workbook and is freed with it, so it needs no release of its
        // own.
        grassetto_ = workbook_add_format(wb_);
        format_set_bold(grassetto_);
        format_set_text_wrap(grassetto_);
        format_set_align(grassetto_, LXW_ALIGN_VERTICAL_TOP);
    }
    // Reached with the workbook still open only when Chiudi was not called, as when a sheet
    // throws. Closing frees the library's memory; the result is ignored because a destructor must
    // not throw.
    ~Cartella()
    {
        if (wb_)
            workbook_close(wb_);
    }
    Cartella(const Cartella&) = delete;
    Cartella& operator=(const Cartella&) = delete;

    // Row 0 holds the header, so data row r goes to sheet row r + 1. With intestazioniDaCsv the
    // column names pass through IntestazioneFoglio; otherwise they are written as they stand.
    void Foglio(const char* nome, const Tabella& t, bool intestazioniDaCsv)
    {
        lxw_worksheet* ws = workbook_add_worksheet(wb_, nome);
        std::vector<size_t> larghezze(t.intestazione.size(), 0);
        for (size_t c = 0; c < t.intestazione.size(); ++c) {
            const std::string testo = intestazioniDaCsv ? IntestazioneFoglio(t.intestazione[c]) : t.intestazione[c];
            worksheet_write_string(ws, 0, lxw_col_t(c), testo.c_str(), grassetto_);
            // A long header wraps on the frozen row rather than widening the column.
            larghezze[c] = std::min<size_t>(Larghezza(Cella(testo)), 16);
        }
        for (size_t r = 0; r < t.righe.size(); ++r) {
            const auto riga = lxw_row_t(r + 1);
            for (size_t c = 0; c < t.righe[r].size(); ++c) {
                const Cella& cella = t.righe[r][c];
                const auto colonna = lxw_col_t(c);
                // Blanks and numbers that are not finite match neither branch, so their cells stay
                // empty.
                if (const auto* s = std::get_if<std::string>(&cella))
                    worksheet_write_string(ws, riga, colonna, s->c_str(), nullptr);
                else if (const auto* v = std::get_if<double>(&cella); v && std::isfinite(*v))
                    worksheet_write_number(ws, riga, colonna, *v, nullptr);
                // A row longer than the header adds columns to the width list, which the loop
                // after this one needs to size them.
                if (c >= larghezze.size())
                    larghezze.resize(c + 1, 0);
                larghezze[c] = std::max(larghezze[c], Larghezza(cella));
            }
        }
        // The width is held between 6 and 40 characters, plus 2 of margin: a longest text of 3
        // gives 8, one of 60 gives 42.
        for (size_t c = 0; c < larghezze.size(); ++c)
            worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), double(std::clamp<size_t>(larghezze[c], 6, 40)) + 2,
                                 nullptr);
        worksheet_freeze_panes(ws, 1, 0);
    }

    void Chiudi()
    {
        // The library writes the file at this call and frees the workbook even when it fails. The
        // pointer is therefore cleared before the throw, or the destructor would close it a second
        // time.
        const lxw_error esito = workbook_close(wb_);
        wb_ = nullptr;
        if (esito != LXW_NO_ERROR)
            throw Errore("Impossibile scrivere la cartella di lavoro \"" + TestoDaPercorso(file_) +
                         "\": " + lxw_strerror(esito));
    }

private:
    std::filesystem::path file_;
    lxw_workbook* wb_;
    lxw_format* grassetto_ = nullptr;
};

}  // namespace

std::string IntestazioneFoglio(const std::string& colonna)
{
    // The first suffix that matches wins, so "_veic_h" must come before "_h": "portata_veic_h"
    // becomes "portata [veicoli/h]", whereas the other order would give "portata veic [/h]".
    static const std::pair<const char*, const char*> kUnita[] = {
        {"_veic_h", " [veicoli/h]"}, {"_kmh", " [km/h]"}, {"_percento", " [%]"}, {"_h", " [/h]"},
        {"_s", " [s]"},              {"_m", " [m]"},
    };
    std::string nome = colonna, unita;
    for (const auto& [coda, testo] : kUnita) {
        const std::string c = coda;
        // The name must be longer than the suffix, so that removing the unit never leaves an empty
        // header.
        if (nome.size() > c.size() && nome.compare(nome.size() - c.size(), c.size(), c) == 0) {
            nome.erase(nome.size() - c.size());
            unita = testo;
            break;
        }
    }
    std::replace(nome.begin(), nome.end(), '_', ' ');
    return nome + unita;
}

void ScriviCartellaDiLavoro(const std::filesystem::path& file, const Rilievo& rilievo, const EsitoConteggi& e,
                            const TabellaVelocitaVeicoli& veicoli)
{
    // The survey's data come first; what refuses comes before the file is touched.
    const Tabella dati = DatiDelRilievo(rilievo, e, veicoli.size());
    // The order must follow FogliCartellaDiLavoro from its second name on, since the loop below
    // pairs table i with name i + 1; the first name is for the survey's data.
    const Tabella tabelle[] = {
        DaCsv(CsvConteggi(e.conteggi, e.parametri)),   DaCsv(CsvConteggi(e.totali, e.parametri)),
        DaCsv(CsvOD(e.od, e.parametri)),               DaCsv(CsvMovimenti(e.movimenti, e.parametri)),
        DaCsv(CsvPunta(e.punta, e.parametri)),         DaCsv(CsvVelocitaSezioni(e.velocitaSezioni, e.parametri)),
        DaCsv(CsvIntertempi(e.intertempi, e.parametri)), DaCsv(CsvVelocitaVeicoli(veicoli)),
    };
    // The library writes where it is told and says why it failed in English on the console:
    // it writes to a temporary of ours, and the file the user named is written as every other.
    static std::atomic<unsigned> conta{0};
    std::error_code ec;
    const std::filesystem::path temporaneo =
        std::filesystem::temp_directory_path(ec) /
        ("varnelo-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "-" +
         std::to_string(conta++) + ".xlsx");
    // Removes the temporary on every way out, exceptions included. It is declared before the block
    // that holds the workbook, so the file is closed by the time it is removed.
    struct Rimuovi {
        const std::filesystem::path& p;
        ~Rimuovi()
        {
            std::error_code e;
            std::filesystem::remove(p, e);
        }
    } rimuovi{temporaneo};
    {
        Cartella cartella(file, temporaneo);
        cartella.Foglio(FogliCartellaDiLavoro[0], dati, false);
        for (size_t i = 0; i < std::size(tabelle); ++i)
            cartella.Foglio(FogliCartellaDiLavoro[i + 1], tabelle[i], true);
        // Closed by hand rather than left to the destructor, because only Chiudi reports a failed
        // write.
        cartella.Chiudi();
    }
    std::ifstream in(temporaneo, std::ios::binary);
    const std::string byte{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A finished workbook is never empty, so no bytes means that the temporary could not be read;
    // this is reported as an I/O error and the user's file is not written.
    const std::error_code causa = byte.empty() ? std::make_error_code(std::errc::io_error) : ScriviFileIntero(file, byte);
    if (causa) {
        std::string perche = causa == std::errc::no_such_file_or_directory ? "la cartella che lo deve contenere non c'è"
                                                                           : CausaScrittura(causa);
        throw Errore("Impossibile scrivere la cartella di lavoro \"" + TestoDaPercorso(file) + "\"" +
                     (perche.empty() ? "" : ": " + perche));
    }
}
