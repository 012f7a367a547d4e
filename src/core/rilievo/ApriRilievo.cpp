#include "rilievo/ApriRilievo.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "georef/CalcoloCoefficienti.h"
#include "rilievo/VideoRilievo.h"
#include "imaging/FileImmagine.h"
#include "survey/FileRilievo.h"
#include "survey/LetturaRilievo.h"
#include "survey/NomiFotogrammi.h"
#include "tracking/ImpostaDati.h"

#include <utility>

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
    if (FotogrammiDaVideo(nuovo.Generali)) {
        const std::filesystem::path video = FileVideo(nuovo.Generali);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(video, ec))
            throw Errore("Il video del rilievo \"" + TestoDaPercorso(video.filename()) + "\" non si trova (" +
                         TestoDaPercorso(video) + ")");
    }
    nuovo.AvvisoVideo.clear();
    if (FotogrammiDaVideo(nuovo.Generali) && lettura.Video)
        nuovo.AvvisoVideo = ConfrontaVideo(FileVideo(nuovo.Generali), *lettura.Video);

    EsitoApertura esito;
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
        const int32_t attuale = LeggiIntero(imp.NumeroAttuale);
        CaricaImmagine(FonteDelFotogramma(nuovo.Generali, attuale), stato.Fotogramma);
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
    }

    // The predictive method's thresholds are read by its first step, which also tells when
    // the noise file is missing.
    rilievo = std::move(nuovo);
    return esito;
}
