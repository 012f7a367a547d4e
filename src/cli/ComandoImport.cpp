/*
 * Brings a video into a survey, and reads a video's creation date. ComandoImport has two paths:
 * with --link it makes a survey on the video itself, from a template if one is given; otherwise it
 * imports frames into a folder through ImportaVideoInCartella. Both print the frame count,
 * interval and name first on stdout, and send the frequency warning, if there is one, to stderr.
 * ComandoStartTime prints the date found in the container or fails.
 */
#include "Argomenti.h"
#include "Avanzamento.h"
#include "Comandi.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "rilievo/ImportaVideoRilievo.h"
#include "rilievo/ModelloCamera.h"
#include "rilievo/NuovoRilievo.h"

#include <iostream>

int ComandoImport(int argc, char** argv)
{
    const Argomenti a(argc, argv, 2, {"--base", "--every", "--interval", "--from", "--to", "--template"},
                        {"--link", "--verbose"});
    if (a.posizionali().size() != 2)
        throw ErroreUso("import vuole un video e una cartella");
    MessaggiDelVideo(a.presente("--verbose"));
    // A template has a use on the link path alone, so a plain import refuses it instead of
    // ignoring it without a word.
    if (a.presente("--template") && !a.presente("--link"))
        throw ErroreUso("--template vuole --link");
    if (a.presente("--link")) {
        // These options name the imported frames or choose among them. Linking takes the video
        // whole, so the first one found is refused by name.
        for (const char* opzione : {"--base", "--every", "--interval", "--from", "--to"})
            if (a.presente(opzione))
                throw ErroreUso(std::string("--link usa il video intero, senza ") + opzione);
        const std::filesystem::path cartella = PercorsoDaTesto(a.posizionali()[1]);
        const auto modello = a.valore("--template");
        const EsitoCollegaVideo esito =
            modello ? NuovoRilievoDaModello(PercorsoDaTesto(a.posizionali()[0]), cartella, PercorsoDaTesto(*modello))
                    : NuovoRilievoDaVideo(PercorsoDaTesto(a.posizionali()[0]), cartella);
        const MisureVideo& m = esito.Misure;
        std::cout << "Numero Fotogram.: " << m.NumeroFotogrammi << '\n'
                  << "Intervallo [sec]: " << TestoReale(m.Intervallo) << '\n'
                  << "Nome Fotogrammi: " << esito.NomeFotogrammi << '\n'
                  << "Rilievo: " << TestoDaPercorso(cartella / "Rilievo.vrn") << '\n'
                  << "Fotogrammi di " << m.Larghezza << " x " << m.Altezza << " pixel";
        if (m.Rotazione != 0)
            std::cout << ", ruotati di " << m.Rotazione << " gradi in senso orario";
        std::cout << "\nScarto massimo dal passo costante: " << TestoReale(m.ScartoMassimo) << " s\n";
        // An empty text means there is nothing to warn about. The warning goes to stderr, so
        // stdout keeps just the result lines.
        if (const std::string avviso = AvvisoFrequenzaVideo(PercorsoDaTesto(a.posizionali()[0]), m.Intervallo,
                                                                m.ScartoMassimo);
            !avviso.empty())
            std::cerr << avviso << '\n';
        return 0;
    }
    // Both say which frames to take, and one import follows one rule: below, --interval switches
    // Scelta, while --every leaves it at its default.
    if (a.presente("--every") && a.presente("--interval"))
        throw ErroreUso("--every e --interval si escludono");

    OpzioniImportaVideo o;
    o.Video = PercorsoDaTesto(a.posizionali()[0]);
    o.Cartella = PercorsoDaTesto(a.posizionali()[1]);
    // Options not given keep the defaults of OpzioniImportaVideo. The values stay texts and are
    // not checked here.
    if (auto v = a.valore("--base"))
        o.NomeBase = *v;
    if (auto v = a.valore("--every"))
        o.OgniQuanti = *v;
    if (auto v = a.valore("--interval")) {
        o.Scelta = SceltaFotogrammi::Intervallo;
        // A typed 0.5 is stored as 0,5.
        o.Intervallo = TestoRealeDaOpzione(*v);
    }
    if (auto v = a.valore("--from"))
        o.Da = TestoRealeDaOpzione(*v);
    if (auto v = a.valore("--to"))
        o.A = TestoRealeDaOpzione(*v);

    Fase("l'importazione del video \"" + TestoDaPercorso(o.Video.filename()) + "\"");
    Avanzamento avanzamento("fotogramma");
    const EsitoImportaVideo esito = ImportaVideoInCartella(o, [&](int n, int tot) { avanzamento(n, tot); });
    // Ends the progress line before the results are printed; if the import throws, the destructor
    // ends it instead.
    avanzamento.fine();
    // The first three lines are the main menu's fields, as they are typed there.
    std::cout << "Numero Fotogram.: " << esito.NumeroFotogrammi << '\n'
              << "Intervallo [sec]: " << TestoReale(esito.Intervallo) << '\n'
              << "Nome Fotogrammi: " << o.NomeBase << '\n'
              << "Cartella: " << TestoDaPercorso(o.Cartella) << '\n'
              << "Fotogrammi di " << esito.Larghezza << " x " << esito.Altezza << " pixel";
    if (esito.Rotazione != 0)
        std::cout << ", ruotati di " << esito.Rotazione << " gradi in senso orario";
    std::cout << "\nScarto massimo dal passo costante: " << TestoReale(esito.ScartoMassimo) << " s\n";
    if (const std::string avviso = AvvisoFrequenzaVideo(o.Video, esito.Intervallo, esito.ScartoMassimo);
        !avviso.empty())
        std::cerr << avviso << '\n';
    return 0;
}

int ComandoStartTime(int argc, char** argv)
{
    const Argomenti a(argc, argv, 2, {}, {"--verbose"});
    if (a.posizionali().size() != 1)
        throw ErroreUso("start-time vuole un video");
    MessaggiDelVideo(a.presente("--verbose"));
    const std::filesystem::path video = PercorsoDaTesto(a.posizionali()[0]);
    const std::string data = DataCreazioneDelVideo(video);
    // A missing date is reported as an error that names the absent field, so stdout carries a date
    // or nothing.
    if (data.empty())
        throw Errore("Il video \"" + TestoDaPercorso(video.filename()) +
                     "\" non dice quando è stato girato: il contenitore non ha \"creation_time\"");
    std::cout << data << '\n';
    return 0;
}
