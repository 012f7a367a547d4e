/*
 * Rebuilds a survey's background, advances its vehicle tables frame by frame and readies the
 * folder a processed survey is written to. A run reads its settings once through
 * ParametriDellaCorsa and hands them to each step; PassoAvantiControllato refuses duplicate
 * numbers, takes the step and compares the vehicles before and after it. PassoDellaCorsa records
 * the points found in the survey's own review list, while ElaboraFinoA loops to a target frame on
 * a copy of that list. The two output-folder functions do nothing when the output lies in the
 * survey's own folder.
 */
#include "rilievo/ElaboraRilievo.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/FileTesto.h"
#include "base/TestoNumeri.h"
#include "imaging/FileImmagine.h"
#include "imaging/LetturaAnticipata.h"
#include "rilievo/ComandiElaborazione.h"
#include "rilievo/Passi.h"
#include "rilievo/Preparazione.h"
#include "survey/FileRilievo.h"
#include "survey/Memorizza.h"
#include "survey/NomiFotogrammi.h"
#include "tracking/ImpostaDati.h"
#include "tracking/Numerazione.h"

#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

void RicostruisciSfondo(Rilievo& rilievo, const std::string& da, const std::string& a, bool geometriaCambiata,
                        const AvanzamentoSfondo& avanzamento)
{
    DatiGenerali& dati = rilievo.Generali;
    StatoElaborazione& stato = rilievo.Stato;
    stato.Sfondo = CreaFotogrammaSfondo(rilievo, da, a, avanzamento);
    // The list and the last number are set aside before ImpostaDati, which starts both afresh in
    // stato; taken after it, the stored vehicles would be lost.
    std::vector<RigaLista> lista = std::move(stato.ListaVeicoli);
    const int32_t ultimo = stato.UltimoNumero;
    ImpostaDati(dati, stato.Sfondo, stato);
    if (geometriaCambiata) {
        stato.VeicoliTrovati.clear();
        stato.VeicoliMisure.clear();
        stato.VeicoliPrecedenti.clear();
        rilievo.Controlli.Ritaglia(std::numeric_limits<int32_t>::max(), stato.UltimoNumero);
    } else {
        // With the geometry unchanged, the saved list and its last number go back together, so
        // that numbering continues from the vehicles already listed.
        stato.ListaVeicoli = std::move(lista);
        stato.UltimoNumero = ultimo;
    }
    FotogrammiDelRilievo(rilievo).Carica(LeggiInteroCampo(rilievo.Impostazioni.NumeroAttuale, CampoNumeroAttuale),
                                         stato.Fotogramma);
    AvviaMetodo(rilievo);
}

ParametriElaborazione* ParametriDellaCorsa(const Rilievo& rilievo, std::optional<ParametriElaborazione>& letti)
{
    // Once letti holds a value it is reused and the fields are not read again, so the caller must
    // keep the same optional for the whole run. While RifiutoDelPasso gives a message the result
    // is null, and the next call tries again.
    if (!letti && RifiutoDelPasso(rilievo).empty())
        letti = LeggiParametriElaborazione(rilievo.Impostazioni, rilievo.Generali);
    return letti ? &*letti : nullptr;
}

EsitoPassoControllato PassoAvantiControllato(Rilievo& rilievo, LetturaAnticipata* lettura,
                                             const ControlliAttivi& attivi, ParametriElaborazione* parametri)
{
    EsitoPassoControllato esito;
    StatoElaborazione& stato = rilievo.Stato;
    // Checked before anything is touched: two current vehicles with the same number end the call
    // with Passo not executed and only the message set. Callers therefore have to look at
    // Eseguito, not just at Punti.
    if (NumerazioneUguale(stato)) {
        // The rows are reported at the current frame, taken from the settings already read or,
        // without them, from the survey's field.
        if (attivi[static_cast<size_t>(TipoControllo::NumeroDoppio)])
            esito.Punti = NumeriDoppi(stato, parametri ? parametri->Attuale
                                                       : LeggiInteroCampo(rilievo.Impostazioni.NumeroAttuale,
                                                                          CampoNumeroAttuale));
        esito.Passo.Messaggio = MessaggioNumerazioneUguale;
        return esito;
    }
    // Taken before PassoAvanti, which changes the tables in stato; ControllaPasso needs both sides
    // of the step.
    const VeicoliPrima prima = FotografaVeicoli(stato);
    // Declared at function level because parametri may point into it until ControllaPasso has used
    // the thresholds.
    std::optional<ParametriElaborazione> propri;
    if (!parametri)
        parametri = ParametriDellaCorsa(rilievo, propri);
    esito.Passo = parametri ? PassoAvanti(rilievo, *parametri, lettura) : PassoAvanti(rilievo, lettura);
    // A step taken has read its settings.
    if (esito.Passo.Eseguito)
        esito.Punti = ControllaPasso(prima, stato, esito.Passo.Fotogramma, parametri->SogliaErrore, parametri->Criteri,
                                     parametri->ePosizione, attivi);
    return esito;
}

EsitoPassoCorsa PassoDellaCorsa(Rilievo& rilievo, LetturaAnticipata* lettura, ParametriElaborazione* parametri)
{
    EsitoPassoCorsa esito;
    esito.Controllato = PassoAvantiControllato(rilievo, lettura, TuttiIControlli, parametri);
    // Registra works on the survey's own review list here, so the points stay recorded after the
    // run stops.
    esito.Fermate = rilievo.Controlli.Registra(esito.Controllato.Punti);
    return esito;
}

EsitoElaborazione ElaboraFinoA(Rilievo& rilievo, int32_t fine,
                               const std::function<void(int32_t fotogramma)>& avanzamento,
                               std::vector<PuntoDaControllare>* punti,
                               std::vector<std::vector<PuntoDaControllare>>* fermate)
{
    EsitoElaborazione esito;
    LetturaAnticipata lettura;
    // A copy, so that Registra can work out where a run would stop without adding anything to
    // rilievo.Controlli. It lives across the loop, each step being judged with the points of the
    // steps before it.
    PuntiDaControllare revisione = rilievo.Controlli;
    std::optional<ParametriElaborazione> parametri;
    int32_t attuale = LeggiInteroCampo(rilievo.Impostazioni.NumeroAttuale, CampoNumeroAttuale);
    // With the current frame at 12 and fine at 12 or less, the loop is never entered: Passi stays
    // 0 and Interruzione empty, which reads as a run that reached its end.
    while (attuale < fine) {
        EsitoPassoControllato controllato;
        // A step that throws has changed nothing, so the steps before it are whole.
        try {
            ParametriElaborazione* letti = ParametriDellaCorsa(rilievo, parametri);
            if (punti || fermate)
                controllato = PassoAvantiControllato(rilievo, &lettura, TuttiIControlli, letti);
            else
                controllato.Passo = letti ? PassoAvanti(rilievo, *letti, &lettura) : PassoAvanti(rilievo, &lettura);
        } catch (const Errore& e) {
            // Only Errore becomes an interruption; other exceptions leave the function. Passi
            // already counts the steps completed before this one.
            esito.Interruzione = e.what();
            return esito;
        }
        // A refused step's points say why it was refused.
        if (punti)
            punti->insert(punti->end(), controllato.Punti.begin(), controllato.Punti.end());
        if (fermate)
            if (std::vector<PuntoDaControllare> f = revisione.Registra(controllato.Punti); !f.empty())
                fermate->push_back(std::move(f));
        const EsitoPasso& passo = controllato.Passo;
        if (!passo.Eseguito) {
            esito.Interruzione = passo.Messaggio;
            return esito;
        }
        // The frame comes from the step's result, which is what brings the loop to its end. It is
        // updated only after the refusal check, so a refused step is neither counted nor reported
        // to avanzamento.
        attuale = passo.Fotogramma;
        ++esito.Passi;
        if (avanzamento)
            avanzamento(passo.Fotogramma);
    }
    return esito;
}

namespace {

// The folder uscita lies in, when it is not the survey's own.
std::optional<std::filesystem::path> AltraCartella(const Rilievo& rilievo, const std::filesystem::path& uscita)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // absolute comes first because a bare file name has an empty parent path: "esito.txt" alone
    // has to mean the working folder. weakly_canonical then resolves links and dots, so one folder
    // spelled in two ways compares equal, and it accepts a path whose last parts do not exist yet.
    const fs::path cartella = fs::weakly_canonical(fs::absolute(uscita, ec).parent_path(), ec);
    const fs::path propria = fs::weakly_canonical(PercorsoDaTesto(rilievo.Generali.Cartella), ec);
    if (cartella.lexically_normal() == propria.lexically_normal())
        return std::nullopt;
    return cartella;
}

std::string LeggiByte(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::string byte;
    if (in)
        byte.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file opens normally and yields an empty string; it is not refused.
    if (!in.is_open() || in.bad())
        throw Errore("Impossibile leggere il file \"" + TestoDaPercorso(file) + "\"");
    return byte;
}

}  // namespace

void VerificaCartellaUscita(const Rilievo& rilievo, const std::filesystem::path& uscita, bool raddrizzati)
{
    const auto cartella = AltraCartella(rilievo, uscita);
    if (!cartella || (FotogrammiDaVideo(rilievo.Generali) && !raddrizzati))
        return;
    // A copy of the general data pointed at the output folder, so FileFotogramma builds the very
    // path the written survey would look for. Only frame 1 is tested, not the whole sequence.
    DatiGenerali la = rilievo.Generali;
    la.Cartella = CartellaDelRilievo(uscita);
    const std::filesystem::path primo = FileFotogramma(la, 1, raddrizzati);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(primo, ec))
        throw Errore("Il rilievo \"" + TestoDaPercorso(uscita.filename()) + "\" non troverebbe i suoi fotogrammi: \"" +
                     TestoDaPercorso(primo.filename()) + "\" non è nella cartella \"" + TestoDaPercorso(*cartella) +
                     "\"; scrivilo nella cartella del rilievo o copia là i fotogrammi");
}

void PortaNellaCartellaUscita(Rilievo& rilievo, const std::filesystem::path& uscita)
{
    const auto cartella = AltraCartella(rilievo, uscita);
    if (!cartella)
        return;
    const DatiGenerali& dati = rilievo.Generali;
    // Read first: a file that cannot be read refuses before anything is written.
    std::vector<std::pair<std::filesystem::path, std::string>> copie;
    // The background is read only when the survey says it has one, and from then on it is
    // required: LeggiByte throws if it cannot be opened.
    if (dati.FotogrammaSfondo == "si")
        copie.emplace_back(FileSfondo(dati).filename(), LeggiByte(FileSfondo(dati)));
    std::error_code ec;
    // The noise picture is optional. With the error code overload, a file that is absent or cannot
    // be queried is just skipped.
    if (std::filesystem::is_regular_file(FileDispersioneSfondo(dati), ec))
        copie.emplace_back(FileDispersioneSfondo(dati).filename(), LeggiByte(FileDispersioneSfondo(dati)));
    for (const auto& [nome, byte] : copie)
        ScriviFileTesto(*cartella / nome, byte);
    // Done last, after the copies are written, so a failed write leaves the survey's text
    // unchanged. Only Testo gets the new name; Generali keeps pointing at the video in use.
    if (FotogrammiDaVideo(dati))
        MemorizzaNomeBase(rilievo.Testo, NomeVideoNelRilievo(FileVideo(dati), *cartella));
}
