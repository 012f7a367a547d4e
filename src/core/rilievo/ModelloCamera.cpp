/*
 * Builds a new survey's text by copying a template section by section, and surrounds that copy
 * with the steps that link a video and write the file. NuovoRilievoDaModello reads the template
 * and its first frame, links the video and compares the two frame sizes; only then does it call
 * TestoDaModello, create the folder, record the video's identity and save. TestoDaModello itself
 * touches no file and works on copies, so the template's lines stay as they were read.
 */
#include "rilievo/ModelloCamera.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "imaging/SorgenteFotogrammi.h"
#include "rilievo/NuovoRilievo.h"
#include "rilievo/SorgentiRilievo.h"
#include "rilievo/VideoRilievo.h"
#include "survey/FileRilievo.h"
#include "survey/LetturaRilievo.h"
#include "survey/Memorizza.h"
#include "survey/NomiFotogrammi.h"
#include "survey/SezioniRilievo.h"

#include <algorithm>
#include <array>

namespace {

// Compared with the whole header line: a section is dropped only when its header equals one of
// these exactly.
constexpr std::array<std::string_view, 4> kVeicoli = {IntestazioneListaVeicoli, IntestazioneVeicoliMisure,
                                                      IntestazioneVeicoliTrovati, IntestazioneVeicoliPrecedenti};
// A label missing from this list is copied into the new survey together with the template's value.
constexpr std::array<std::string_view, 5> kEtichetteVideo = {EtichettaVideoByte, EtichettaVideoFotogrammi,
                                                             EtichettaVideoIntervallo, EtichettaVideoDurata,
                                                             EtichettaVideoImpronta};

// The length test demands at least one character between the two runs of asterisks. A line of ten
// asterisks would pass both the prefix and the suffix test; eleven characters make the shortest
// header accepted.
bool Intestazione(const std::string& riga)
{
    return riga.size() > 10 && riga.starts_with("*****") && riga.ends_with("*****");
}

}  // namespace

TestoRilievo TestoDaModello(const TestoRilievo& modello, const std::string& numeroFotogrammi,
                            const std::string& intervallo, const std::string& nomeFotogrammi)
{
    TestoRilievo testo;
    size_t i = 0;
    while (i < modello.size()) {
        size_t fine = i + 1;
        while (fine < modello.size() && !Intestazione(modello[fine]))
            ++fine;
        const std::string& intestazione = modello[i];
        std::vector<std::string> sezione(modello.begin() + long(i), modello.begin() + long(fine));
        i = fine;
        auto poni = [&](size_t scarto, const std::string& valore) {
            if (scarto < sezione.size())
                sezione[scarto] = valore;
        };
        if (std::find(kVeicoli.begin(), kVeicoli.end(), intestazione) != kVeicoli.end())
            continue;
        if (intestazione == IntestazioneDatiGenerali) {
            poni(OffDatiGenerali::NumeroFotogrammi, numeroFotogrammi);
            poni(OffDatiGenerali::Intervallo, intervallo);
            poni(OffDatiGenerali::NomeFotogrammi, nomeFotogrammi);
            poni(OffDatiGenerali::Raddrizzati, "no");
        } else if (intestazione == IntestazioneFotogrammaSfondo) {
            poni(OffFotogrammaSfondo::Flag, "no");
        } else if (intestazione == IntestazioneParametri) {
            poni(OffParametri::NumeroAttuale, "1");
            poni(OffParametri::FotogrammaIniziale, "1");
        } else if (intestazione == IntestazioneParametriAggiuntivi) {
            std::vector<std::string> tenute = {sezione[0]};
            // After the header the lines go in pairs, label then value, so a dropped label takes
            // its value with it. With A, 1, a video label, 99, B, 2 the turns are k = 1, 3 and 5,
            // and A, 1, B, 2 remain. A last label without a value is kept alone.
            for (size_t k = 1; k < sezione.size(); k += 2) {
                if (std::find(kEtichetteVideo.begin(), kEtichetteVideo.end(), sezione[k]) != kEtichetteVideo.end())
                    continue;
                tenute.push_back(sezione[k]);
                if (k + 1 < sezione.size())
                    tenute.push_back(sezione[k + 1]);
            }
            sezione = std::move(tenute);
        } else if (intestazione == IntestazionePuntiDaControllare) {
            // The tab is part of the prefix, so lines that merely begin with the same word
            // survive, as do the section's other lines.
            const std::string punto = std::string(EtichettaPunto) + '\t';
            std::erase_if(sezione, [&](const std::string& riga) { return riga.starts_with(punto); });
        }
        testo.insert(testo.end(), sezione.begin(), sezione.end());
    }
    return testo;
}

EsitoCollegaVideo NuovoRilievoDaModello(const std::filesystem::path& video, const std::filesystem::path& cartella,
                                        const std::filesystem::path& modello)
{
    const std::string nomeModello = "\"" + TestoDaPercorso(modello.filename()) + "\"";
    TestoRilievo testoModello;
    LetturaRilievo lettura;
    try {
        // One try block covers reading, parsing and checking, so that each refusal names the
        // template. It has to come first, because lettura.Generali is dereferenced below.
        testoModello = LeggiFileRilievo(modello);
        lettura = LeggiRilievo(testoModello);
        VerificaRilievoIntero(testoModello, lettura);
    } catch (const Errore& e) {
        throw Errore("Il modello " + nomeModello + " non si può usare: " + e.what());
    }
    // The frames as the template's camera gives them, before any crop or rectification.
    DatiGenerali generali;
    generali.Cartella = CartellaDelRilievo(modello);
    generali.NomeFotogrammi = lettura.Generali->NomeFotogrammi;
    MatriceRGB fotogramma;
    try {
        SorgentiRilievo sorgenti;
        // The frame is decoded only for its width and height; its pixels are not used.
        sorgenti.Di(generali, false).Carica(1, fotogramma);
    } catch (const Errore& e) {
        throw Errore("Del modello " + nomeModello +
                     " non si legge il primo fotogramma, che dà la misura dei fotogrammi della telecamera: " +
                     e.what());
    }

    const std::filesystem::path file = cartella / "Rilievo.vrn";
    RifiutaCartellaConRilievo(cartella);
    const EsitoCollegaVideo esito = CollegaVideo(video, cartella);
    const MisureVideo& m = esito.Misure;
    // Width and height are compared separately, so 1920 x 1080 against 1080 x 1920 is refused as
    // well. The test stands before the folder is created.
    if (m.Larghezza != fotogramma.larghezza() || m.Altezza != fotogramma.altezza())
        throw Errore("Il video \"" + TestoDaPercorso(video.filename()) + "\" ha fotogrammi di " +
                     TestoIntero(m.Larghezza) + " x " + TestoIntero(m.Altezza) + " pixel, il modello " + nomeModello +
                     " di " + TestoIntero(fotogramma.larghezza()) + " x " + TestoIntero(fotogramma.altezza()) +
                     ": non è la stessa telecamera");
    TestoRilievo testo =
        TestoDaModello(testoModello, TestoIntero(m.NumeroFotogrammi), TestoReale(m.Intervallo), esito.NomeFotogrammi);
    CreaCartellaRilievo(cartella);
    DatiGenerali nuovo;
    nuovo.Cartella = CartellaDelRilievo(file);
    nuovo.NomeFotogrammi = esito.NomeFotogrammi;
    // The video is looked up through general data that carry the new survey's folder, not the
    // template's. This comes before the save, so an identity that cannot be read leaves no survey
    // file.
    MemorizzaIdentitaVideo(testo, IdentitaDelVideo(FileVideo(nuovo)));
    SalvaFileRilievo(testo, file);
    return esito;
}
