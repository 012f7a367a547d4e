#include "Argomenti.h"
#include "Comandi.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/FileTesto.h"
#include "base/TestoNumeri.h"
#include "rilievo/ApriRilievo.h"
#include "rilievo/CartellaDiLavoro.h"
#include "rilievo/ConteggiRilievo.h"
#include "rilievo/Immagini.h"
#include "rilievo/ImportaVideoRilievo.h"
#include "rilievo/Risultati.h"

#include <iostream>
#include <tuple>

namespace {

// The list of the files a run wrote, with their sizes and checksums.
constexpr const char* NomeElencoRisultati = "ElencoRisultati.csv";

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
    ScriviTabellaTesto(file, righe);
}

// A --dir that does not exist yet is made, with the folders above it; the survey's own folder
// must exist already, since the survey was read from it.
void CreaCartellaRisultati(const std::filesystem::path& cartella)
{
    const std::string nome = "\"" + TestoDaPercorso(cartella) + "\"";
    std::error_code ec;
    if (std::filesystem::is_directory(cartella, ec))
        return;
    if (std::filesystem::exists(cartella, ec))
        throw Errore("Impossibile creare la cartella " + nome + ": esiste un file con questo nome");
    std::filesystem::create_directories(cartella, ec);
    if (ec) {
        const std::string perche = CausaScrittura(ec);
        throw Errore("Impossibile creare la cartella " + nome + (perche.empty() ? "" : ": " + perche));
    }
}

}  // namespace

EsitoApertura ApriRilievoPerRisultati(const std::filesystem::path& file, Rilievo& rilievo)
{
    Fase("l'apertura del rilievo \"" + TestoDaPercorso(file.filename()) + "\"");
    EsitoApertura apertura = ApriRilievo(file, rilievo);
    if (!apertura.AvvisoVideo.empty())
        std::cerr << apertura.AvvisoVideo << '\n';
    if (!apertura.ErroreCoefficienti.empty())
        std::cerr << "Coefficienti non calcolati: " << apertura.ErroreCoefficienti << '\n';
    if (!apertura.AvvisoFotogrammi.empty())
        std::cerr << apertura.AvvisoFotogrammi << '\n';
    return apertura;
}

// NOME:X1,Y1,X2,Y2, the name up to the last colon.
SezioneConteggio LineaDaTesto(const std::string& testo)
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

int ComandoResults(int argc, char** argv)
{
    const Argomenti a(argc, argv, 2, {"--dir", "--centre1", "--centre2", "--correct", "--line", "--interval-min", "--xlsx"}, {"--verbose"});
    if (a.posizionali().size() != 1)
        throw ErroreUso("results vuole un file di rilievo");
    MessaggiDelVideo(a.presente("--verbose"));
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
        linee.push_back(LineaDaTesto(l));
    const auto minuti = a.valore("--interval-min");

    const std::filesystem::path file = PercorsoDaTesto(a.posizionali()[0]);
    Rilievo rilievo;
    ApriRilievoPerRisultati(file, rilievo);
    const std::filesystem::path cartella =
        a.valore("--dir") ? PercorsoDaTesto(*a.valore("--dir")) : PercorsoDaTesto(rilievo.Generali.Cartella);

    // The lines given replace the stored ones for this run only; the survey file is not written.
    ImpostazioniConteggio conteggio = rilievo.Conteggio;
    if (!linee.empty())
        conteggio.Sezioni = linee;
    if (minuti)
        conteggio.IntervalloMinuti = *minuti;
    const bool conta = !conteggio.Sezioni.empty();
    Fase("il calcolo dei risultati");
    EsitoConteggi conteggi;
    if (conta)
        conteggi = CalcolaConteggi(rilievo, conteggio);

    // The vehicles' bodies are the costly part: fitted once for both.
    const TestiRisultati r = CalcolaRisultati(rilievo, impostazioni, correggi, conta ? &conteggi.veicoli : nullptr);
    Fase("la scrittura dei risultati in \"" + TestoDaPercorso(cartella) + "\"");

    // Made only once everything is computed, so that a refused run leaves no empty folder.
    CreaCartellaRisultati(cartella);
    // Without its list a set is not one run's: the old list goes before the first file changes,
    // and the new one comes after the last.
    const std::filesystem::path elenco = cartella / NomeElencoRisultati;
    std::error_code ec;
    if (std::filesystem::is_regular_file(elenco, ec))
        std::filesystem::remove(elenco, ec);
    std::vector<std::filesystem::path> scritti;
    for (const auto& [nome, righe] : {std::pair{"RisultatiTemporali.txt", &r.temporale},
                                      std::pair{"RisultatiVeicolari.txt", &r.veicolare},
                                      std::pair{"DistribuzioneVelocita.txt", &r.distribuzione},
                                      std::pair{"RiepilogoVeicoli.txt", &r.riepilogo}}) {
        scritti.push_back(cartella / nome);
        ScriviTabella(scritti.back(), *righe);
    }
    scritti.push_back(cartella / "GraficoVelocita.png");
    SalvaImmaginePng(scritti.back(), r.grafico);
    scritti.push_back(cartella / NomeFileVeicoli);
    ScriviVelocitaVeicoli(scritti.back(), r.veicoli);
    if (conta) {
        ScriviConteggi(cartella, conteggi);
        for (const char* f : FileConteggi)
            scritti.push_back(cartella / f);
    }
    ScriviFileTesto(elenco, ElencoFile(scritti));
    // The workbook is a deliverable of its own, wherever it goes: not one of the folder's files.
    const auto xlsx = a.valore("--xlsx");
    if (xlsx) {
        Fase("la scrittura della cartella di lavoro");
        ScriviCartellaDiLavoro(PercorsoDaTesto(*xlsx), rilievo, conteggi, r.veicoli);
    }

    if (correggi)
        std::cout << "Errori risolti: " << r.correzioni << '\n';
    std::cout << "Risultati scritti in " << TestoDaPercorso(cartella) << ": RisultatiTemporali.txt, "
              << "RisultatiVeicolari.txt, DistribuzioneVelocita.txt, RiepilogoVeicoli.txt, GraficoVelocita.png, "
              << NomeFileVeicoli;
    if (conta)
        for (const char* f : FileConteggi)
            std::cout << ", " << f;
    std::cout << ", " << NomeElencoRisultati << '\n';
    if (xlsx)
        std::cout << "Cartella di lavoro scritta in " << *xlsx << '\n';
    return 0;
}
