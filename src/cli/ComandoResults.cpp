#include "Argomenti.h"
#include "Comandi.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "imaging/FotogrammiVideo.h"
#include "imaging/FileImmagine.h"
#include "rilievo/ApriRilievo.h"
#include "rilievo/ConteggiRilievo.h"
#include "rilievo/Risultati.h"
#include "survey/FileRilievo.h"

#include <fstream>
#include <iostream>
#include <tuple>

namespace {

std::pair<std::string, std::string> Coppia(const std::string& opzione, const std::string& testo)
{
    const auto virgola = testo.find(',');
    if (virgola == std::string::npos)
        throw ErroreUso(opzione + " vuole due valori separati da una virgola");
    return {testo.substr(0, virgola), testo.substr(virgola + 1)};
}

// Tab-separated text as the results screen's lists hold it, with the survey file's line ends
// and code page, so that a spreadsheet on the operator's machine reads it as it is.
void ScriviTabella(const std::filesystem::path& file, const std::vector<std::string>& righe)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << ByteDaTestoRilievo(righe);
    if (!out.flush())
        throw Errore("Impossibile scrivere il file \"" + TestoDaPercorso(file) + "\"");
}

// NOME:X1,Y1,X2,Y2, the name up to the last colon.
SezioneConteggio Linea(const std::string& testo)
{
    const auto dueP = testo.rfind(':');
    std::vector<std::string> numeri;
    if (dueP != std::string::npos && dueP > 0) {
        size_t inizio = dueP + 1;
        while (true) {
            const auto virgola = testo.find(',', inizio);
            numeri.push_back(testo.substr(inizio, virgola == std::string::npos ? std::string::npos : virgola - inizio));
            if (virgola == std::string::npos)
                break;
            inizio = virgola + 1;
        }
    }
    if (numeri.size() != 4)
        throw ErroreUso("--line vuole NOME:X1,Y1,X2,Y2");
    return {testo.substr(0, dueP), numeri[0], numeri[1], numeri[2], numeri[3]};
}

}  // namespace

int ComandoResults(int argc, char** argv)
{
    const Argomenti a(argc, argv, 2, {"--dir", "--centre1", "--centre2", "--correct", "--line", "--interval-min"}, {"--verbose"});
    if (a.posizionali().size() != 1)
        throw ErroreUso("results vuole un file di rilievo");
    MessaggiFFmpeg(a.presente("--verbose"));
    ImpostazioniRisultati impostazioni;
    if (auto v = a.valore("--centre1"))
        std::tie(impostazioni.Centri.Xc1, impostazioni.Centri.Yc1) = Coppia("--centre1", *v);
    if (auto v = a.valore("--centre2"))
        std::tie(impostazioni.Centri.Xc2, impostazioni.Centri.Yc2) = Coppia("--centre2", *v);
    const bool correggi = a.presente("--correct");
    if (correggi)
        std::tie(impostazioni.VelocitaControllo, impostazioni.NumeroControllo) = Coppia("--correct", *a.valore("--correct"));

    std::vector<SezioneConteggio> linee;
    for (const std::string& l : a.valori("--line"))
        linee.push_back(Linea(l));
    const auto minuti = a.valore("--interval-min");

    const std::filesystem::path file = PercorsoDaTesto(a.posizionali()[0]);
    Rilievo rilievo;
    const EsitoApertura apertura = ApriRilievo(file, rilievo);
    if (!apertura.ErroreCoefficienti.empty())
        std::cerr << "Coefficienti non calcolati: " << apertura.ErroreCoefficienti << '\n';
    const std::filesystem::path cartella =
        a.valore("--dir") ? PercorsoDaTesto(*a.valore("--dir")) : PercorsoDaTesto(rilievo.Generali.Cartella);
    if (!std::filesystem::is_directory(cartella))
        throw Errore("La cartella \"" + TestoDaPercorso(cartella) + "\" non esiste");

    // The lines given replace the stored ones for this run only; the survey file is not written.
    ImpostazioniConteggio conteggio = rilievo.Conteggio;
    if (!linee.empty())
        conteggio.Sezioni = linee;
    if (minuti)
        conteggio.IntervalloMinuti = *minuti;
    const bool conta = !conteggio.Sezioni.empty();
    EsitoConteggi conteggi;
    if (conta)
        conteggi = CalcolaConteggi(rilievo, conteggio);

    const TestiRisultati r = CalcolaRisultati(rilievo, impostazioni, correggi);
    ScriviTabella(cartella / "RisultatiTemporali.txt", r.temporale);
    ScriviTabella(cartella / "RisultatiVeicolari.txt", r.veicolare);
    ScriviTabella(cartella / "DistribuzioneVelocita.txt", r.distribuzione);
    ScriviTabella(cartella / "RiepilogoVeicoli.txt", r.riepilogo);
    SalvaPng(cartella / "GraficoVelocita.png", r.grafico);
    ScriviVelocitaVeicoli(cartella / NomeFileVeicoli, r.veicoli);

    if (conta)
        ScriviConteggi(cartella, conteggi);

    if (correggi)
        std::cout << "Errori risolti: " << r.correzioni << '\n';
    std::cout << "Risultati scritti in " << TestoDaPercorso(cartella) << ": RisultatiTemporali.txt, "
              << "RisultatiVeicolari.txt, DistribuzioneVelocita.txt, RiepilogoVeicoli.txt, GraficoVelocita.png, "
              << NomeFileVeicoli;
    if (conta)
        for (const char* f : FileConteggi)
            std::cout << ", " << f;
    std::cout << '\n';
    return 0;
}
