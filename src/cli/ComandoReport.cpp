#include "Argomenti.h"
#include "Comandi.h"

#include "base/Codifica.h"
#include "rilievo/ApriRilievo.h"
#include "rilievo/Rapporto.h"

#include <iostream>

int ComandoReport(int argc, char** argv)
{
    const Argomenti a(argc, argv, 2, {"--line", "--interval-min"}, {});
    if (a.posizionali().size() != 2)
        throw ErroreUso("report vuole un file di rilievo e il file PDF da scrivere");
    const std::filesystem::path file = PercorsoDaTesto(a.posizionali()[0]);
    const std::filesystem::path pdf = PercorsoDaTesto(a.posizionali()[1]);
    std::vector<SezioneConteggio> linee;
    for (const std::string& l : a.valori("--line"))
        linee.push_back(LineaDaTesto(l));

    Rilievo rilievo;
    // Without frames the report leaves out the picture, not the counts.
    ApriRilievoPerRisultati(file, rilievo);

    // As for results: the lines given are this run's only; the survey file is not written.
    ImpostazioniConteggio conteggio = rilievo.Conteggio;
    if (!linee.empty())
        conteggio.Sezioni = linee;
    if (const auto minuti = a.valore("--interval-min"))
        conteggio.IntervalloMinuti = *minuti;
    Fase("la scrittura del rapporto \"" + TestoDaPercorso(pdf) + "\"");
    const int pagine = ScriviRapporto(pdf, rilievo, conteggio);
    std::cout << "Rapporto scritto in " << TestoDaPercorso(pdf) << ": " << pagine << (pagine == 1 ? " pagina" : " pagine")
              << '\n';
    return 0;
}
