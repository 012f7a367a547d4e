// libFuzzer target: any bytes as a survey file, through the reader and into a survey's state,
// then opened as the program opens it, one frame processed, and the results and counts made.
// Besides crashes, hangs and runaway allocations (the sanitizers and libFuzzer's limits), it
// stops on three broken promises: a text the reader accepts must survive the file round trip,
// what the program writes back from a survey it read must read back the same, and a survey
// it opened and stored must open again. An Errore anywhere is a refusal, a fine outcome.
#include "CartellaProva.h"
#include "core/VideoDiProva.h"

#include "base/Errore.h"
#include "base/FonteFotogramma.h"
#include "imaging/FileImmagine.h"
#include "imaging/FotogrammiVideo.h"
#include "rilievo/ApriRilievo.h"
#include "rilievo/ConteggiRilievo.h"
#include "rilievo/Passi.h"
#include "rilievo/Risultati.h"
#include "survey/FileRilievo.h"
#include "survey/LetturaRilievo.h"
#include "survey/Memorizza.h"
#include "survey/SezioniRilievo.h"
#include "survey/TestoNuovoRilievo.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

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

constexpr int kFotogrammi = 3, kAltezza = 12, kLarghezza = 16;
constexpr const char* kVideo = "cam.avi";

// A grey road with a bright 4 x 4 vehicle moving 4 pixels a frame: enough for a step to find
// something, small enough to keep an execution in milliseconds.
MatriceRGB Fotogramma(int n)
{
    MatriceRGB m(kAltezza, kLarghezza, 90);
    for (int r = 4; r < 8; ++r)
        for (int c = 4 * (n - 1); c < 4 * n; ++c)
            for (int k = 0; k < 3; ++k)
                m.at(r, c, k) = 230;
    return m;
}

// Written once per process: the frames as JPEG and as rectified PNG, the same frames as a
// video, the backgrounds and the background spreads the predictive method reads.
void ScriviFotogrammi(const std::filesystem::path& d)
{
    std::vector<MatriceRGB> fotogrammi;
    for (int n = 1; n <= kFotogrammi; ++n) {
        fotogrammi.push_back(Fotogramma(n));
        const std::string nome = "cam (" + std::to_string(n) + ")";
        SalvaJpeg(d / (nome + ".jpg"), fotogrammi.back());
        SalvaPng(d / (nome + ".png"), fotogrammi.back());
    }
    ScriviVideoDiProva(d / kVideo, fotogrammi, VideoDiProva{});
    for (const char* lato : {"O", "R"}) {
        SalvaPng(d / (std::string("FotogrammaSfondo") + lato + ".png"), MatriceRGB(kAltezza, kLarghezza, 90));
        SalvaPng(d / (std::string("DispersioneSfondo") + lato + ".png"), MatriceRGB(kAltezza, kLarghezza, 3));
    }
    MessaggiFFmpeg(false);
}

const std::filesystem::path& CartellaRilievo()
{
    static const CartellaProva cartella("varnelo-fuzz-rilievo-");
    static const bool scritti = (ScriviFotogrammi(cartella.percorso()), true);
    (void)scritti;
    return cartella.percorso();
}

// The survey pointed at the generated frames: in every DATI GENERALI, three frames and the
// base name "cam", or the video when the survey names one. A line starting with "*" is left
// alone, so that a header inside the section stays where the fuzzer put it.
TestoRilievo SuiFotogrammiDiProva(TestoRilievo testo)
{
    const auto sostituisci = [&](size_t riga, const std::string& valore) {
        if (riga < testo.size() && !testo[riga].starts_with('*'))
            testo[riga] = valore;
    };
    for (size_t h = 0; h < testo.size(); ++h)
        if (testo[h] == IntestazioneDatiGenerali) {
            const size_t nome = h + OffDatiGenerali::NomeFotogrammi;
            const bool video = nome < testo.size() && SuffissoVideo(testo[nome]);
            sostituisci(h + OffDatiGenerali::NumeroFotogrammi, std::to_string(kFotogrammi));
            sostituisci(nome, video ? kVideo : "cam");
        }
    return testo;
}

template <typename F>
void Prova(F&& operazione)
{
    try {
        operazione();
    } catch (const Errore&) {
    }
}

// The program's path from the file on: open, one step forward, results, counts, store.
void ApriEdElabora(const TestoRilievo& testo)
{
    const std::filesystem::path file = CartellaRilievo() / "Rilievo.vrn";
    {
        std::ofstream uscita(file, std::ios::binary | std::ios::trunc);
        uscita << ByteDaTestoRilievo(SuiFotogrammiDiProva(testo));
        Verifica(static_cast<bool>(uscita.flush()), "rilievo scritto");
    }
    Rilievo rilievo = RilievoPieno();
    try {
        ApriRilievo(file, rilievo);
    } catch (const Errore&) {
        return;
    }
    Prova([&] { PassoAvanti(rilievo); });
    Prova([&] { CalcolaRisultati(rilievo, ImpostazioniRisultati{}, true); });
    Prova([&] {
        Risultati risultati;
        RisultatiVelocitaUnaPerVeicolo(risultati, rilievo);
    });
    Prova([&] { CalcolaConteggi(rilievo, rilievo.Conteggio); });

    MemorizzaVeicoli(rilievo);
    try {
        VerificaRilievoIntero(rilievo.Testo, LeggiRilievo(rilievo.Testo));
    } catch (const Errore& e) {
        std::fprintf(stderr, "%s\n", e.what());
        Verifica(false, "il rilievo memorizzato si riapre");
    }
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
    try {
        ApplicaLettura(lettura, rilievo);
    } catch (const Errore&) {
        // A tracking method no longer known: refused before anything changed.
        Verifica(rilievo.Stato.ListaVeicoli.size() == righePrima, "un rifiuto lascia il rilievo com'era");
        return 0;
    }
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

    ApriEdElabora(testo);
    return 0;
}
