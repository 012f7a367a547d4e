// libFuzzer target: any bytes as a survey file, through the reader and into a survey's state.
// Besides crashes, hangs and runaway allocations (the sanitizers and libFuzzer's limits), it
// stops on two broken promises: a text the reader accepts must survive the file round trip,
// and what the program writes back from a survey it read must read back the same.
#include "base/Errore.h"
#include "rilievo/ApriRilievo.h"
#include "survey/FileRilievo.h"
#include "survey/LetturaRilievo.h"
#include "survey/Memorizza.h"
#include "survey/TestoNuovoRilievo.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void Verifica(bool condizione, const char* cosa)
{
    if (!condizione) {
        std::fprintf(stderr, "violato: %s\n", cosa);
        std::abort();
    }
}

// A survey that already holds something, so that the open's "keep what the file has no
// section for" and "append to ListaVeicoli" paths run on real data.
Rilievo RilievoPieno()
{
    Rilievo r;
    r.Generali.Luogo = "prima";
    r.Generali.NomeFotogrammi = "cam";
    r.AreaRitaglio = {{"1", "2", "3", "4"}, {"5", "6", "7", "8"}};
    RigaLista riga{};
    riga[ColListaVeicoli::Numero] = 4;
    r.Stato.ListaVeicoli = {riga};
    r.Stato.UltimoNumero = 4;
    r.Testo = TestoNuovoRilievo(r.Generali);
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dati, size_t dimensione)
{
    const std::string_view byte(reinterpret_cast<const char*>(dati), dimensione);
    const TestoRilievo testo = TestoRilievoDaByte(byte);
    Verifica(TestoRilievoDaByte(ByteDaTestoRilievo(testo)) == testo, "il testo sopravvive al salvataggio");

    LetturaRilievo lettura;
    try {
        lettura = LeggiRilievo(testo);
    } catch (const Errore&) {
        return 0;  // refused with a message: the outcome a hostile file should have
    }

    Rilievo rilievo = RilievoPieno();
    const size_t righePrima = rilievo.Stato.ListaVeicoli.size();
    ApplicaLettura(lettura, rilievo);
    Verifica(rilievo.Stato.ListaVeicoli.size() ==
                 (lettura.AzzeraListaVeicoli ? 0 : righePrima) + lettura.ListaVeicoli.size(),
             "ListaVeicoli sostituita o accodata");
    Verifica(rilievo.Stato.UltimoNumero >= 0, "UltimoNumero non negativo");

    // The vehicle tables as the store writes them: the reader must take them back unchanged.
    TestoRilievo scritto = TestoNuovoRilievo(DatiGenerali{});
    StatoElaborazione tabelle;
    tabelle.ListaVeicoli = lettura.ListaVeicoli;
    tabelle.VeicoliMisure = lettura.VeicoliMisure.value_or(std::vector<RigaMisure>{});
    tabelle.VeicoliTrovati = lettura.VeicoliTrovati.value_or(std::vector<RigaTrovati>{});
    tabelle.VeicoliPrecedenti = lettura.VeicoliPrecedenti.value_or(std::vector<RigaPrecedente>{});
    MemorizzaVeicoli(scritto, ImpostazioniElaborazione{}, tabelle);
    const LetturaRilievo riletta = LeggiRilievo(TestoRilievoDaByte(ByteDaTestoRilievo(scritto)));
    Verifica(riletta.ListaVeicoli == tabelle.ListaVeicoli, "ListaVeicoli riletta");
    Verifica(riletta.VeicoliMisure == tabelle.VeicoliMisure, "VeicoliMisure riletta");
    Verifica(riletta.VeicoliTrovati == tabelle.VeicoliTrovati, "VeicoliTrovati riletta");
    Verifica(riletta.VeicoliPrecedenti == tabelle.VeicoliPrecedenti, "VeicoliPrecedenti riletta");
    return 0;
}
