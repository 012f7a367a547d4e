#include "Argomenti.h"
#include "Comandi.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "imaging/FileImmagine.h"
#include "rilievo/ApriRilievo.h"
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

}  // namespace

int ComandoResults(int argc, char** argv)
{
    const Argomenti a(argc, argv, 2, {"--dir", "--centre1", "--centre2", "--correct"}, {});
    if (a.posizionali().size() != 1)
        throw ErroreUso("results vuole un file di rilievo");
    ImpostazioniRisultati impostazioni;
    if (auto v = a.valore("--centre1"))
        std::tie(impostazioni.Centri.Xc1, impostazioni.Centri.Yc1) = Coppia("--centre1", *v);
    if (auto v = a.valore("--centre2"))
        std::tie(impostazioni.Centri.Xc2, impostazioni.Centri.Yc2) = Coppia("--centre2", *v);
    const bool correggi = a.presente("--correct");
    if (correggi)
        std::tie(impostazioni.VelocitaControllo, impostazioni.NumeroControllo) = Coppia("--correct", *a.valore("--correct"));

    const std::filesystem::path file = PercorsoDaTesto(a.posizionali()[0]);
    Rilievo rilievo;
    const EsitoApertura apertura = ApriRilievo(file, rilievo);
    if (!apertura.ErroreCoefficienti.empty())
        std::cerr << "Coefficienti non calcolati: " << apertura.ErroreCoefficienti << '\n';
    const std::filesystem::path cartella =
        a.valore("--dir") ? PercorsoDaTesto(*a.valore("--dir")) : PercorsoDaTesto(rilievo.Generali.Cartella);
    if (!std::filesystem::is_directory(cartella))
        throw Errore("La cartella \"" + TestoDaPercorso(cartella) + "\" non esiste");

    const TestiRisultati r = CalcolaRisultati(rilievo, impostazioni, correggi);
    ScriviTabella(cartella / "RisultatiTemporali.txt", r.temporale);
    ScriviTabella(cartella / "RisultatiVeicolari.txt", r.veicolare);
    ScriviTabella(cartella / "DistribuzioneVelocita.txt", r.distribuzione);
    ScriviTabella(cartella / "RiepilogoVeicoli.txt", r.riepilogo);
    SalvaPng(cartella / "GraficoVelocita.png", r.grafico);
    ScriviVelocitaVeicoli(cartella / NomeFileVeicoli, r.veicoli);

    if (correggi)
        std::cout << "Errori risolti: " << r.correzioni << '\n';
    std::cout << "Risultati scritti in " << TestoDaPercorso(cartella) << ": RisultatiTemporali.txt, "
              << "RisultatiVeicolari.txt, DistribuzioneVelocita.txt, RiepilogoVeicoli.txt, GraficoVelocita.png, "
              << NomeFileVeicoli << '\n';
    return 0;
}
