/*
 * Runs the command named by the first argument and turns what it throws into a message on stderr
 * and an exit status. The command gets argc and argv whole, and its return value becomes the
 * status. The step text set through Fase is shared with the commands: they replace it as they
 * advance, and the handler for exhausted memory reads it back.
 */
#include "Argomenti.h"
#include "Comandi.h"

#include "base/Errore.h"

#include "Versione.h"

#include <cstring>
#include <new>
#include <utility>
#include <iostream>

namespace {

// One text for three uses: on stderr when no command is given or after a usage error, on stdout
// for help. It ends with its own newline, so the code that prints it adds none. Its option names
// must stay in step with the lists the commands hand to Argomenti, and its last line with the
// statuses main returns.
constexpr const char* kUso =
    "Uso: varnelo-cli COMANDO [opzioni]\n"
    "\n"
    "  demo DIR [--frames N] [--seed S] [--size WxH] [--single] [--scenario NOME] [--video FILE]\n"
    "      scrive in DIR un rilievo dimostrativo: fotogrammi \"cam (n).jpg\" (o il video FILE, MPEG-4,\n"
    "      a cui il rilievo è collegato, con --video), \"Rilievo.vrn\"\n"
    "      e \"verita.txt\" con la velocità e la posizione vera di ogni veicolo; più veicoli\n"
    "      in vista insieme sulle due corsie, uno alla volta con --single; NOME è due-sensi\n"
    "      (la scena di sempre), tre-corsie, coda, 10fps, obliqua (telecamera ruotata di 25\n"
    "      gradi), rumore (rumore del sensore e JPEG di qualità 60), intervallo-lungo\n"
    "      (autostrada a 0,5 s: un veicolo vicino si sposta più della sua lunghezza),\n"
    "      foschia (velo che cresce con la distanza, veicoli di colore vicino all'asfalto, poco\n"
    "      rumore), cinque-corsie (cinque corsie viste dall'alto, traffico fitto, auto di 30\n"
    "      pixel a 0,3 s), corpi (veicoli con la loro altezza visti da un palo, a 0,1 s) o\n"
    "      incrocio (quattro rami visti dall'alto a 0,5 s, svolte, una sezione per ramo e\n"
    "      \"movimenti.txt\" con il movimento vero di ogni veicolo)\n"
    "  import VIDEO DIR [--base cam] [--every K | --interval S] [--from T0] [--to T1] | --link\n"
    "         [--template MODELLO.vrn] [--verbose]\n"
    "      scrive in DIR un fotogramma ogni K del video (o il più vicino a ogni S secondi) fra i secondi\n"
    "      T0 e T1 come \"cam (n).jpg\"; stampa il numero dei fotogrammi e l'intervallo vero fra loro;\n"
    "      con --link scrive DIR/Rilievo.vrn sul video così com'è, e con --template ne prende dal\n"
    "      rilievo MODELLO della stessa telecamera punti fissi, aree, sezioni di conteggio, classi e\n"
    "      impostazioni, senza veicoli né sfondo; rifiuta fotogrammi di un'altra misura\n"
    "  start-time VIDEO [--verbose]\n"
    "      stampa quando il video è stato girato, come dice il suo \"creation_time\" (ISO 8601)\n"
    "  process RILIEVO.vrn [--background DA:A | --background-median DA:A] [--rectify --scale K]\n"
    "          [--until N] [--output FILE] [--criteria LISTA] [--grouping catena|contatto]\n"
    "          [--merge-distance PX] [--tracking criteri|predittivo] [--accept-video] [--stops]\n"
    "          [--verbose]\n"
    "      apre il rilievo, costruisce lo sfondo se richiesto o se manca, raddrizza se richiesto,\n"
    "      scansiona i fotogrammi fino a N, memorizza i veicoli e salva il rilievo; LISTA sono i\n"
    "      criteri di confronto spuntati al posto di quelli del rilievo, separati da virgole\n"
    "      (eLunghezza, eAltezza, eArea, eGradiente, eNumeroPixel, eVarianza, eDeviazione,\n"
    "      eDevSuMedia, ePosizione); lo sfondo è la media dei fotogrammi, o la mediana con\n"
    "      --background-median o se il rilievo la sceglie; --grouping e --merge-distance\n"
    "      (pixel fra due parti unite per contatto) e --tracking (numerazione per criteri o\n"
    "      predittiva) sostituiscono le scelte del rilievo; --accept-video usa il video collegato\n"
    "      anche se è cambiato e ne registra i dati; --stops stampa ogni fermata che \"Elabora\n"
    "      fino alla fine\" farebbe con i punti da controllare del rilievo, e quante sono\n"
    "  results RILIEVO.vrn [--dir DIR] [--centre1 X,Y] [--centre2 X,Y] [--correct L,N]\n"
    "                      [--line NOME:X1,Y1,X2,Y2 ...] [--interval-min 1|5|15|60] [--xlsx FILE]\n"
    "                      [--verbose]\n"
    "      scrive le tabelle dei risultati, la distribuzione delle velocità, il riepilogo e il grafico;\n"
    "      --xlsx scrive anche una cartella di lavoro con un foglio per tabella\n"
    "  report RILIEVO.vrn FILE.pdf [--line NOME:X1,Y1,X2,Y2 ...] [--interval-min 1|5|15|60]\n"
    "      scrive il rapporto in PDF: dati generali, fotogramma con le sezioni, conteggi per\n"
    "      intervallo, totali, matrice origine-destinazione, movimenti, ora di punta,\n"
    "      intertempi, velocità per sezione e distribuzione delle velocità con V85;\n"
    "      le sezioni date sostituiscono quelle del rilievo, che non viene scritto\n"
    "  --verbose (import, start-time, process, results)\n"
    "      mostra anche i messaggi di FFmpeg sul video, in inglese\n"
    "  --version\n"
    "      stampa la versione\n"
    "\n"
    "Errori: messaggio su stderr e stato 1, il rilievo resta com'era; errori d'uso: stato 2.\n";

}  // namespace

int main(int argc, char** argv)
{
    // Without this test argv[1] could be a null pointer, from which no string can be built.
    if (argc < 2) {
        std::cerr << kUso;
        return 2;
    }
    const std::string comando = argv[1];
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "\"" + text + "\"".
    std::string fase = "il comando \"";
    fase += comando;
    fase += '"';
    // Set before the try, so that memory exhausted before a command names its first step still
    // gives a complete sentence. For results the text starts as il comando "results" and later
    // becomes "il calcolo dei risultati".
    Fase(std::move(fase));
    try {
        // Help that was asked for is a success, hence stdout and status 0. Arguments after it are
        // not looked at.
        if (comando == "help" || comando == "--help") {
            std::cout << kUso;
            return 0;
        }
        if (comando == "--version") {
            std::cout << "varnelo-cli " << VersioneVarnelo << '\n';
            return 0;
        }
        // Names are compared whole and case counts, so "Results" matches none of them and ends at
        // the throw below. A new command needs a branch here and an entry in kUso.
        if (comando == "demo")
            return ComandoDemo(argc, argv);
        if (comando == "import")
            return ComandoImport(argc, argv);
        if (comando == "start-time")
            return ComandoStartTime(argc, argv);
        if (comando == "process")
            return ComandoProcess(argc, argv);
        if (comando == "results")
            return ComandoResults(argc, argv);
        if (comando == "report")
            return ComandoReport(argc, argv);
        // Thrown inside the try so that the first handler deals with it: for "foo" it prints
        // "varnelo-cli: comando sconosciuto foo", an empty line and the usage, and the status is
        // 2.
        throw ErroreUso("comando sconosciuto " + comando);
    } catch (const ErroreUso& e) {
        // This handler comes before the one for Errore, so a wrong command line gets the usage and
        // status 2 whatever ErroreUso derives from.
        std::cerr << "varnelo-cli: " << e.what() << "\n\n" << kUso;
        return 2;
    } catch (const Errore& e) {
        std::cerr << "varnelo-cli: " << e.what() << '\n';
        return 1;
    } catch (const std::bad_alloc&) {
        // What was being done is all the operator can act on: a smaller range, a survey split.
        std::cerr << "varnelo-cli: Memoria esaurita: impossibile completare " << FaseAttuale() << '\n';
        return 1;
    } catch (const std::exception& e) {
        // Must stay last: std::bad_alloc and Errore both derive from std::exception, so placed
        // higher this handler would take them too, and the step in progress would go unreported.
        std::cerr << "varnelo-cli: " << e.what() << '\n';
        return 1;
    }
}
