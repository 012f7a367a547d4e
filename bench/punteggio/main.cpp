// varnelo-score: precision, recall, splits and merges of a processed survey's vehicle boxes
// against per-pixel ground truth masks or the boxes of a COCO file.
#include "Argomenti.h"
#include "Punteggio.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/TestoNumeri.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

namespace {

// Printed to stderr after the message of a usage error. The values it quotes are set elsewhere: K
// 1 is the initial value of FilePrimo and IoU 0,5 is the fraction in the SogliaCoco constants, so
// a change there has to be copied into this text by hand.
constexpr const char* kUso =
    "Uso: varnelo-score RILIEVO.vrn CARTELLA_VERITA --frames DA:A [--ignore X0,Y0,X1,Y1] [--line Y]\n"
    "     varnelo-score RILIEVO.vrn VERITA.json --frames DA:A [--first-file K] [--region X1,Y1,X2,Y2,X3,Y3...]...\n"
    "\n"
    "  confronta i riquadri dei veicoli di LISTA VEICOLI nei fotogrammi da DA ad A (compresi)\n"
    "  con le maschere di CARTELLA_VERITA (groundtruth/frames.csv dà la maschera di \"cam (k).jpg\")\n"
    "  e stampa rilevamenti, veicoli, corrispondenze, precisione, richiamo, divisioni e unioni;\n"
    "  con --ignore non conta ciò che ha il centro del riquadro nel rettangolo (pixel compresi);\n"
    "  poi le cifre del tracciamento (tracce vere, numeri, IDF1, cambi di identità, numeri per\n"
    "  traccia) e, con --line, le tracce e i numeri il cui centro attraversa la riga Y\n"
    "\n"
    "  con un file COCO (.json) confronta i riquadri con i \"bbox\" dell'immagine di ogni fotogramma\n"
    "  (il fotogramma n è l'immagine \"(n - 1 + K).jpg\", K 1 se non dato), IoU almeno 0,5, e stampa\n"
    "  rilevamenti, veicoli, corrispondenze, precisione, richiamo, F1, divisioni e unioni; con\n"
    "  --region (ripetibile) conta solo ciò che ha il centro del riquadro in uno dei poligoni\n"
    "  (vertici in pixel del fotogramma, riga dall'alto)\n"
    "\n"
    "Errori: messaggio su stderr e stato 1; errori d'uso: stato 2.\n";

// Upper bound handed to InteroOpzione, held as long long to match the values it is compared with.
// Keeping options within it is what lets the casts to int below lose nothing.
constexpr long long kMassimo = std::numeric_limits<int>::max();

// Splits on each separator and keeps empty pieces, so the result has one piece more than there are
// separators: "5:9" gives "5" and "9", "1,,3" gives three pieces with an empty middle one, and an
// empty text gives one empty piece. Callers rely on this when they check the number of pieces.
std::vector<std::string> Parti(const std::string& testo, char separatore)
{
    std::vector<std::string> parti;
    for (size_t inizio = 0;;) {
        // Without a further separator find returns npos, the largest size_t, and min turns it into
        // the end of the text.
        const size_t fine = std::min(testo.find(separatore, inizio), testo.size());
        parti.push_back(testo.substr(inizio, fine - inizio));
        if (fine == testo.size())
            return parti;
        // After a trailing separator this equals the text's size, where find and substr are still
        // valid; the next pass adds an empty last piece and returns.
        inizio = fine + 1;
    }
}

// --frames DA:A, both scorers' range of frames.
void LeggiFotogrammi(const Argomenti& a, int& da, int& fino)
{
    const auto fotogrammi = a.valore("--frames");
    if (!fotogrammi)
        throw ErroreUso("manca --frames DA:A");
    const auto da_a = Parti(*fotogrammi, ':');
    if (da_a.size() != 2)
        throw ErroreUso("--frames vuole DA:A");
    da = static_cast<int>(InteroOpzione("--frames", da_a[0], 1, kMassimo));
    // The first frame just read is the minimum here, so it has to be read first: 5:5 is a range of
    // one frame, while 5:4 falls below the minimum.
    fino = static_cast<int>(InteroOpzione("--frames", da_a[1], da, kMassimo));
}

OpzioniPunteggio LeggiOpzioni(const Argomenti& a)
{
    OpzioniPunteggio opzioni;
    LeggiFotogrammi(a, opzioni.Da, opzioni.A);
    if (const auto ignora = a.valore("--ignore")) {
        const auto v = Parti(*ignora, ',');
        if (v.size() != 4)
            throw ErroreUso("--ignore vuole X0,Y0,X1,Y1");
        std::array<int, 4> r{};
        r[0] = static_cast<int>(InteroOpzione("--ignore", v[0], -kMassimo, kMassimo));
        r[1] = static_cast<int>(InteroOpzione("--ignore", v[1], -kMassimo, kMassimo));
        // The far corner takes the near one as its minimum, which keeps the inclusive rectangle
        // from being empty: 10,20,10,20 is a single pixel. Corners may be negative, so the
        // rectangle can start outside the frame.
        r[2] = static_cast<int>(InteroOpzione("--ignore", v[2], r[0], kMassimo));
        r[3] = static_cast<int>(InteroOpzione("--ignore", v[3], r[1], kMassimo));
        opzioni.Ignora = r;
    }
    if (const auto linea = a.valore("--line"))
        opzioni.Linea = static_cast<int>(InteroOpzione("--line", *linea, 0, kMassimo));
    return opzioni;
}

OpzioniPunteggioCoco LeggiOpzioniCoco(const Argomenti& a)
{
    // Tested before --frames is read, so a mask-only option is reported first even when --frames
    // is missing too.
    if (a.valore("--ignore") || a.valore("--line"))
        throw ErroreUso("--ignore e --line valgono solo con le maschere");
    OpzioniPunteggioCoco opzioni;
    LeggiFotogrammi(a, opzioni.Da, opzioni.A);
    // Zero is accepted, for sequences whose first image is "(0).jpg". With K 100, frame 3 is image
    // "(102).jpg".
    if (const auto primo = a.valore("--first-file"))
        opzioni.FilePrimo = InteroOpzione("--first-file", *primo, 0, kMassimo);
    for (const std::string& regione : a.valori("--region")) {
        const auto v = Parti(regione, ',');
        // Six numbers make the three vertices a polygon needs. The even count also keeps v[i + 1]
        // in range in the loop below.
        if (v.size() < 6 || v.size() % 2 != 0)
            throw ErroreUso("--region vuole almeno tre vertici X,Y");
        Poligono poligono;
        // Braces evaluate left to right, so X is parsed before Y: 0,0,10,0,10,10 becomes (0,0),
        // (10,0), (10,10).
        for (size_t i = 0; i < v.size(); i += 2)
            poligono.push_back({InteroOpzione("--region", v[i], -kMassimo, kMassimo),
                                InteroOpzione("--region", v[i + 1], -kMassimo, kMassimo)});
        opzioni.Regione.push_back(std::move(poligono));
    }
    return opzioni;
}

// Decides by the text alone, without looking at the disk. The match is case-sensitive and needs
// something before the extension, so "GT.JSON" and a bare ".json" are both taken as mask folders.
bool FileCoco(const std::string& verita) { return verita.size() > 5 && verita.ends_with(".json"); }

// Three decimals are enough for a figure; the text is a project real text.
std::string Frazione(double valore) { return TestoReale(ArrotondaPari(valore * 1000.0) / 1000.0); }

}  // namespace

int main(int argc, char** argv)
{
    try {
        // Options of both modes are accepted here, since the mode is known only from the second
        // positional argument; each branch then refuses the other mode's options.
        const Argomenti a(argc, argv, 1, {"--frames", "--ignore", "--line", "--first-file", "--region"}, {});
        if (a.posizionali().size() != 2)
            throw ErroreUso("servono il file di rilievo e la cartella della verità");
        if (FileCoco(a.posizionali()[1])) {
            // Options are parsed before the scorer runs, so a usage error shows up before any
            // scoring work starts.
            const OpzioniPunteggioCoco opzioni = LeggiOpzioniCoco(a);
            const Punteggio p = CalcolaPunteggioCoco(PercorsoDaTesto(a.posizionali()[0]),
                                                     PercorsoDaTesto(a.posizionali()[1]), opzioni);
            std::cout << "Rilevamenti: " << TestoIntero(p.Rilevamenti) << '\n'
                      << "Veicoli: " << TestoIntero(p.Veicoli) << '\n'
                      << "Corrispondenze: " << TestoIntero(p.Corrispondenze) << '\n'
                      << "Precisione: " << Frazione(p.Precisione) << '\n'
                      << "Richiamo: " << Frazione(p.Richiamo) << '\n'
                      << "F1: " << Frazione(p.F1) << '\n'
                      << "Divisioni: " << TestoIntero(p.Divisioni) << '\n'
                      << "Unioni: " << TestoIntero(p.Unioni) << '\n';
            return 0;
        }
        if (a.valore("--first-file") || !a.valori("--region").empty())
            throw ErroreUso("--first-file e --region valgono solo con un file COCO (.json)");
        const OpzioniPunteggio opzioni = LeggiOpzioni(a);
        const Punteggio p =
            CalcolaPunteggio(PercorsoDaTesto(a.posizionali()[0]), PercorsoDaTesto(a.posizionali()[1]), opzioni);
        // Printing starts only once the scorer has returned, so a scoring error leaves stdout
        // empty.
        std::cout << "Rilevamenti: " << TestoIntero(p.Rilevamenti) << '\n'
                  << "Veicoli: " << TestoIntero(p.Veicoli) << '\n'
                  << "Corrispondenze: " << TestoIntero(p.Corrispondenze) << '\n'
                  << "Precisione: " << Frazione(p.Precisione) << '\n'
                  << "Richiamo: " << Frazione(p.Richiamo) << '\n'
                  << "Divisioni: " << TestoIntero(p.Divisioni) << '\n'
                  << "Unioni: " << TestoIntero(p.Unioni) << '\n'
                  << "Tracce vere: " << TestoIntero(p.TracceVerita) << '\n'
                  << "Numeri: " << TestoIntero(p.Numeri) << '\n'
                  << "Numeri con una riga: " << TestoIntero(p.NumeriSingoli) << '\n'
                  << "IDF1: " << Frazione(p.IDF1) << '\n'
                  << "Cambi di identità: " << TestoIntero(p.CambiIdentita) << '\n'
                  << "Numeri per traccia: " << Frazione(p.NumeriPerTraccia) << '\n';
        if (opzioni.Linea)
            std::cout << "Tracce attraverso la linea: " << TestoIntero(p.TracceAttraverso) << '\n'
                      << "Numeri attraverso la linea: " << TestoIntero(p.NumeriAttraverso) << '\n'
                      << "Numeri per traccia attraverso la linea: " << Frazione(p.NumeriPerTracciaAttraverso)
                      << '\n';
        return 0;
    } catch (const ErroreUso& e) {
        // Status 2 lets a calling script tell a wrong command line from a scoring failure, which
        // ends with 1 and no usage text.
        std::cerr << "varnelo-score: " << e.what() << "\n\n" << kUso;
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "varnelo-score: " << e.what() << '\n';
        return 1;
    }
}
