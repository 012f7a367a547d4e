/*
 * Turns the demo command's options into an OpzioniDemo, has ScriviDemo write the survey and prints
 * what it made. Options not given leave the fields of OpzioniDemo at their defaults. The texts are
 * checked first, so a usage mistake is reported before ScriviDemo is called.
 */
#include "Argomenti.h"
#include "Avanzamento.h"
#include "Comandi.h"
#include "Demo.h"

#include "base/Codifica.h"

#include <iostream>

int ComandoDemo(int argc, char** argv)
{
    const Argomenti a(argc, argv, 2, {"--frames", "--seed", "--size", "--scenario", "--video"}, {"--single"});
    if (a.posizionali().size() != 1)
        throw ErroreUso("demo vuole una cartella");
    OpzioniDemo o;
    o.cartella = PercorsoDaTesto(a.posizionali()[0]);
    o.unoAllaVolta = a.presente("--single");
    if (auto v = a.valore("--scenario")) {
        const auto scenario = ScenarioDaNome(*v);
        if (!scenario)
            throw ErroreUso("--scenario vuole due-sensi, tre-corsie, coda, 10fps, obliqua, rumore, intervallo-lungo, "
                            "foschia, cinque-corsie, corpi o incrocio");
        o.scenario = *scenario;
    }
    if (auto v = a.valore("--video"))
        o.video = PercorsoDaTesto(*v);
    if (auto v = a.valore("--frames"))
        o.fotogrammi = int(InteroOpzione("--frames", *v, 2, 1000000));
    // The upper bound is the largest uint32_t, so the cast loses nothing.
    if (auto v = a.valore("--seed"))
        o.seme = uint32_t(InteroOpzione("--seed", *v, 0, 4294967295LL));
    if (auto v = a.valore("--size")) {
        // Splits at the first x: 640x480 gives 640 and 480, while 640x480x2 leaves 480x2, which
        // InteroOpzione refuses.
        const auto x = v->find('x');
        if (x == std::string::npos)
            throw ErroreUso("--size vuole LARGHEZZAxALTEZZA");
        o.larghezza = int(InteroOpzione("--size", v->substr(0, x), 160, 8192));
        o.altezza = int(InteroOpzione("--size", v->substr(x + 1), 90, 8192));
    }
    Fase("la scrittura del rilievo dimostrativo");
    Avanzamento avanzamento("fotogramma");
    const EsitoDemo esito = ScriviDemo(o, [&](int n, int tot) { avanzamento(n, tot); });
    // Ends the progress line on stderr before the results go to stdout.
    avanzamento.fine();
    std::cout << "Rilievo: " << TestoDaPercorso(esito.rilievo) << '\n'
              << "Verità: " << TestoDaPercorso(esito.verita) << '\n'
              << "Fotogrammi: " << o.fotogrammi << ", senza traffico: 1.." << esito.fotogrammiSenzaTraffico << '\n'
              << "Veicoli: " << esito.veicoli << '\n';
    return 0;
}
