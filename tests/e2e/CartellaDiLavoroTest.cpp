// The workbook of `results --xlsx`, read back by programs that are not ours: openpyxl finds
// every sheet, the header frozen, the figures stored as numbers and equal to the CSVs';
// LibreOffice turns it into a PDF without a complaint. A file that cannot be written refuses.
#include "base/Codifica.h"
#include "core/survey/CartellaTemporanea.h"
#include "e2e/EseguiCli.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The leading space lets arguments be chained with plus, and the quotes keep a path with spaces,
// such as the workbook's, one argument for the shell.
std::string Tra(const fs::path& p)
{
    return " \"" + p.string() + "\"";
}

// Binary, so the PDF's bytes arrive unchanged. A file that cannot be opened reads as an empty
// string.
std::string Leggi(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Debian's python3-openpyxl lives in the system's Python, which another python3 first on the
// PATH may not see.
std::string PythonConOpenpyxl()
{
    // The import itself is the test: the first interpreter that exits with 0 is taken.
    for (const char* python : {"/usr/bin/python3", "python3"})
        if (EseguiProgramma(python, "-c \"import openpyxl\" >/dev/null 2>&1") == 0)
            return python;
    // Empty means that neither interpreter has openpyxl; the caller tests for that.
    return {};
}

// A small demo survey, processed, counted on two lines, with its workbook.
struct Lavoro {
    // Must stay the first member: the two paths below are initialised from it, and members are
    // built in the order they are declared.
    CartellaTemporanea cartella;
    fs::path risultati = cartella / "risultati";
    fs::path xlsx = cartella / "Risultati del rilievo.xlsx";
    // The three commands depend on each other: demo makes the survey, process fills it, results
    // reads it. A constructor cannot use the ASSERT macros, which return, so a failure here is
    // recorded and the test stops later, when it finds no workbook.
    Lavoro()
    {
        const fs::path rilievo = cartella / "Rilievo.vrn";
        EXPECT_EQ(Esegui("demo" + Tra(cartella.percorso()) + " --frames 120 >/dev/null"), 0);
        EXPECT_EQ(Esegui("process" + Tra(rilievo) + " >/dev/null 2>&1"), 0);
        // The second line's name, "B,ovest", has a comma on purpose: it must be quoted in the CSVs
        // and come back whole in the workbook, where the script looks for it.
        EXPECT_EQ(Esegui("results" + Tra(rilievo) + " --dir" + Tra(risultati) +
                         " --line A:320,0,320,360 --line B,ovest:100,0,100,360 --xlsx" + Tra(xlsx) + " >/dev/null"),
                  0);
    }
};

// Checks the workbook against the CSVs; prints "ok" and nothing else when all holds.
const char* kControllo = R"(
import csv, sys, openpyxl
xlsx, cartella = sys.argv[1], sys.argv[2]
wb = openpyxl.load_workbook(xlsx)
fogli = ['Rilievo', 'Conteggi', 'Totali', 'Matrice OD', 'Movimenti', 'Ora di punta', 'Velocità sezioni',
         'Intertempi', 'Veicoli']
if wb.sheetnames != fogli:
    print('fogli', wb.sheetnames)
testo = {'sezione', 'direzione', 'classe', 'origine', 'destinazione', 'movimento', 'tipo', 'nome', 'unita'}
for foglio, file in [('Conteggi', 'Conteggi.csv'), ('Totali', 'Totali.csv'), ('Matrice OD', 'OD.csv'),
                     ('Movimenti', 'Movimenti.csv'), ('Ora di punta', 'OraDiPunta.csv'),
                     ('Velocità sezioni', 'VelocitaSezioni.csv'), ('Intertempi', 'Intertempi.csv'),
                     ('Veicoli', 'Veicoli.csv')]:
    ws = wb[foglio]
    if ws.freeze_panes != 'A2':
        print(foglio, 'intestazione non bloccata', ws.freeze_panes)
    righe = list(csv.reader(open(cartella + '/' + file, encoding='utf-8', newline='')))
    celle = [[c.value for c in r] for r in ws.iter_rows()]
    if len(celle) != len(righe) or len(righe) < 2:
        print(foglio, len(celle), 'righe contro', len(righe))
        continue
    for r, (riga, valori) in enumerate(zip(righe[1:], celle[1:]), 2):
        for c, (campo, valore) in enumerate(zip(riga, valori)):
            numerica = righe[0][c] not in testo and foglio != 'Matrice OD' or foglio == 'Matrice OD' and c > 0
            if campo == '':
                ok = valore is None
            elif numerica:
                ok = isinstance(valore, (int, float)) and not isinstance(valore, bool) and abs(valore - float(campo)) < 1e-9
            else:
                ok = valore == campo
            if not ok:
                print(foglio, 'riga', r, 'colonna', righe[0][c], repr(campo), repr(valore))
                break
    if foglio == 'Velocità sezioni' and ws.cell(1, 6).value != 'v15 [km/h]':
        print(foglio, 'intestazione', ws.cell(1, 6).value)
dati = {r[0].value: r[1].value for r in wb['Rilievo'].iter_rows() if r[0].value}
if dati.get('Fotogrammi') != 120 or not isinstance(dati.get('Durata [s]'), (int, float)):
    print('Rilievo', dati)
if 'B,ovest' not in dati:
    print('Rilievo senza la sezione B,ovest', dati)
print('ok')
)";

}  // namespace

// The two readers are independent: either one is enough to run its half, and the test is skipped
// only when both are absent.
TEST(CartellaDiLavoro, SiRileggeConOpenpyxlEDiventaPdf)
{
    const std::string python = PythonConOpenpyxl();
    const bool soffice = EseguiProgramma("soffice", "--version >/dev/null 2>&1") == 0;
    if (python.empty() && !soffice)
        GTEST_SKIP() << "né python3-openpyxl né LibreOffice (soffice): la cartella di lavoro non si può rileggere";
    Lavoro lavoro;
    // Fatal, since both halves below need the workbook.
    ASSERT_TRUE(fs::is_regular_file(lavoro.xlsx));

    if (python.empty()) {
        std::cout << "python3-openpyxl assente: la cartella di lavoro non è riletta con openpyxl\n";
    } else {
        const fs::path script = lavoro.cartella / "controllo.py", esito = lavoro.cartella / "controllo.txt";
        // The temporary stream closes at the end of this statement, so the script is fully on disk
        // before Python starts.
        std::ofstream(script) << kControllo;
        // The exit status alone is not enough: on a mismatch the script prints a line, carries on
        // and still exits with 0. It tells only of a script that broke off, for instance on a
        // missing sheet.
        EXPECT_EQ(EseguiProgramma(python, Tra(script) + Tra(lavoro.xlsx) + Tra(lavoro.risultati) + " >" + Tra(esito) +
                                              " 2>&1"),
                  0);
        // Exact match, so one line about a wrong cell before the final "ok" fails the test.
        // Standard error goes to the same file, so a Python warning fails it too, and the text
        // shows which cell was wrong.
        EXPECT_EQ(Leggi(esito), "ok\n");
    }

    if (!soffice) {
        std::cout << "LibreOffice (soffice) assente: la cartella di lavoro non è convertita in PDF\n";
        return;
    }
    // A profile of its own, so that no other LibreOffice running here is disturbed or waited for.
    const fs::path profilo = lavoro.cartella / "profilo", uscita = lavoro.cartella / "soffice.txt";
    EXPECT_EQ(EseguiProgramma("soffice", "-env:UserInstallation=file://" + profilo.string() +
                                             " --headless --convert-to pdf --outdir" + Tra(lavoro.cartella.percorso()) +
                                             Tra(lavoro.xlsx) + " >" + Tra(uscita) + " 2>&1"),
              0);
    const fs::path pdf = lavoro.cartella / "Risultati del rilievo.pdf";
    // The existence of the PDF is checked apart from the exit status, and soffice's own output is
    // shown if it is missing.
    ASSERT_TRUE(fs::is_regular_file(pdf)) << Leggi(uscita);
    EXPECT_EQ(Leggi(pdf).substr(0, 5), "%PDF-");
    // What it says is the file it converted; a machine without Java adds a line about that.
    std::istringstream righe(Leggi(uscita));
    // A line passes if it starts with "convert " or mentions javaldx. Any other line, even an
    // empty one, is reported as a failure, and the loop goes on to show them all.
    for (std::string riga; std::getline(righe, riga);)
        if (riga.find("convert ") != 0 && riga.find("javaldx") == std::string::npos)
            ADD_FAILURE() << "soffice: " << riga;
}

// The workbook is asked for in a folder, "manca", that nobody creates. The command must end with
// 1, name the file in its message and leave nothing at that path.
TEST(CartellaDiLavoro, FileNonScrivibileRifiutato)
{
    CartellaTemporanea cartella;
    const fs::path rilievo = cartella / "Rilievo.vrn";
    // Fatal here and on the next line: without a processed survey, results could fail for another
    // reason and the exit status would prove nothing.
    ASSERT_EQ(Esegui("demo" + Tra(cartella.percorso()) + " --single --frames 60 >/dev/null"), 0);
    ASSERT_EQ(Esegui("process" + Tra(rilievo) + " >/dev/null 2>&1"), 0);
    const fs::path xlsx = cartella / "manca" / "R.xlsx", errore = cartella / "errore.txt";
    // Only standard error is kept, so the message has to be found there and not in the normal
    // output.
    EXPECT_EQ(Esegui("results" + Tra(rilievo) + " --dir" + Tra(cartella / "r") + " --xlsx" + Tra(xlsx) + " >/dev/null 2>" +
                     Tra(errore)),
              1);
    // Looks for the sentence anywhere in the output, so text before or after it does not matter,
    // but the full path must be quoted in it.
    EXPECT_NE(Leggi(errore).find("Impossibile scrivere la cartella di lavoro \"" + TestoDaPercorso(xlsx) + "\""),
              std::string::npos)
        << Leggi(errore);
    EXPECT_FALSE(fs::exists(xlsx));
}
