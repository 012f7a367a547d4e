#include "rilievo/ApriRilievo.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "georef/CalcoloCoefficienti.h"
#include "imaging/FileImmagine.h"
#include "rilievo/VideoRilievo.h"
#include "survey/FileRilievo.h"
#include "survey/LetturaRilievo.h"
#include "survey/NomiFotogrammi.h"
#include "tracking/ImpostaDati.h"

#include <system_error>
#include <utility>

namespace {

// Why the survey's video cannot be read, or empty when it can (or the survey has pictures).
std::string VideoMancante(const DatiGenerali& dati)
{
    if (!FotogrammiDaVideo(dati))
        return {};
    const std::filesystem::path video = FileVideo(dati);
    std::error_code ec;
    const auto stato = std::filesystem::status(video, ec);
    const std::string nome = "Il video del rilievo \"" + TestoDaPercorso(video.filename()) + "\"";
    if (!std::filesystem::exists(stato))
        return nome + " non si trova (" + TestoDaPercorso(video) + ")";
    if (!std::filesystem::is_regular_file(stato))
        return nome + " non è un file normale (" + TestoDaPercorso(video) + ")";
    return {};
}

std::string AvvisoFotogrammi(const std::string& motivo)
{
    return motivo + ".\n" + std::string(MessaggioSenzaFotogrammi);
}

}  // namespace

EsitoApertura ApriRilievo(const std::filesystem::path& file, Rilievo& rilievo)
{
    TestoRilievo testo = LeggiFileRilievo(file);
    const LetturaRilievo lettura = LeggiRilievo(testo);
    VerificaRilievoIntero(testo, lettura);

    Rilievo nuovo = rilievo;
    nuovo.Testo = std::move(testo);
    nuovo.Generali.Cartella = CartellaDelRilievo(file);
    nuovo.File = file;
    ApplicaLettura(lettura, nuovo);

    EsitoApertura esito;
    const std::string videoMancante = VideoMancante(nuovo.Generali);
    if (!videoMancante.empty())
        esito.AvvisoFotogrammi = AvvisoFotogrammi(videoMancante);
    nuovo.AvvisoVideo.clear();
    if (videoMancante.empty() && FotogrammiDaVideo(nuovo.Generali) && lettura.Video)
        nuovo.AvvisoVideo = ConfrontaVideo(FileVideo(nuovo.Generali), *lettura.Video);
    esito.AvvisoVideo = nuovo.AvvisoVideo;
    if (lettura.Punti) {
        esito.PuntiFissiLetti = true;
        nuovo.Coeff = {};
        try {
            const EsitoCoefficienti fit = CalcolaCoefficienti(*lettura.Punti);
            nuovo.Coeff = fit.Coeff;
            esito.RapportoCoefficienti = fit.Rapporto;
            esito.ScartiElevati = fit.ScartiElevati;
        } catch (const Errore& e) {
            // A mistyped point must not lock the operator out of the survey: it opens, and
            // the georeferencing panel shows the points to mend.
            esito.ErroreCoefficienti = e.what();
        }
    }

    if (lettura.Impostazioni) {
        esito.ParametriLetti = true;
        esito.Messaggio = std::string(MsgInizializzazioneRiuscita) + "\n" + MessaggioDatiCaricati;
        ImpostazioniElaborazione& imp = nuovo.Impostazioni;
        StatoElaborazione& stato = nuovo.Stato;
        // The frame reached, as stored; its number is read here so a bad text refuses the open.
        const int32_t attuale = LeggiInteroCampo(imp.NumeroAttuale, CampoNumeroAttuale);
        MatriceRGB sfondo = stato.Sfondo;
        if (nuovo.Generali.FotogrammaSfondo == "si")
            CaricaImmagine(FileSfondo(nuovo.Generali), sfondo);
        // The initialisation empties ListaVeicoli and zeroes UltimoNumero; the reading has
        // already applied both in the file's order, so what it read is kept.
        std::vector<RigaLista> lista = std::move(stato.ListaVeicoli);
        const int32_t ultimo = stato.UltimoNumero;
        ImpostaDati(nuovo.Generali, sfondo, stato);
        stato.ListaVeicoli = std::move(lista);
        stato.UltimoNumero = ultimo;
        stato.Segmenti.clear();
        imp.NumeroAttuale = imp.FotogrammaIniziale;
        // Last, since it alone may fail without refusing the open.
        if (videoMancante.empty()) {
            try {
                FotogrammiDelRilievo(nuovo).Carica(attuale, stato.Fotogramma);
            } catch (const Errore& e) {
                stato.Fotogramma = MatriceRGB();
                esito.AvvisoFotogrammi = AvvisoFotogrammi(e.what());
            }
        } else {
            stato.Fotogramma = MatriceRGB();
        }
    }

    // The predictive method's thresholds are read by its first step, which also tells when
    // the noise file is missing.
    rilievo = std::move(nuovo);
    return esito;
}
