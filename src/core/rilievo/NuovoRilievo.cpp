/*
 * Creates a survey file and brings the open survey into line with it. NuovoRilievo prepares the
 * text, settings and review list in local variables, saves the text, and only afterwards moves
 * them into the survey. NuovoRilievoDaVideo fills the general data from a linked video and hands
 * them to NuovoRilievo, after the two folder helpers have run their checks.
 */
#include "rilievo/NuovoRilievo.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "rilievo/VideoRilievo.h"
#include "survey/FileRilievo.h"
#include "survey/Memorizza.h"
#include "survey/NomiFotogrammi.h"
#include "survey/TestoNuovoRilievo.h"

#include <utility>

void NuovoRilievo(Rilievo& rilievo, const std::filesystem::path& file)
{
    if (rilievo.Generali.Luogo.empty())
        throw Errore(MessaggioLuogoMancante);
    TestoRilievo testo = TestoNuovoRilievo(rilievo.Generali);
    // The screens show what the new text holds, or the first store would write the previous
    // survey's settings over it.
    ImpostazioniElaborazione impostazioni = ImpostazioniNuovoRilievo();
    MemorizzaParametriAggiuntivi(testo, impostazioni);
    PuntiDaControllare controlli = PuntiDaControllareNuovoRilievo();
    MemorizzaControlli(testo, controlli);
    // A survey on a video remembers which video, as the survey in the file's folder finds it.
    if (FotogrammiDaVideo(rilievo.Generali)) {
        // A copy is used because rilievo.Generali must keep its present folder until the save has
        // succeeded.
        DatiGenerali la = rilievo.Generali;
        la.Cartella = CartellaDelRilievo(file);
        MemorizzaIdentitaVideo(testo, IdentitaDelVideo(FileVideo(la)));
    }
    // The last step expected to refuse: an exception up to here leaves rilievo untouched, and the
    // assignments below follow only a written file.
    SalvaFileRilievo(testo, file);

    rilievo.Impostazioni = std::move(impostazioni);
    rilievo.Controlli = std::move(controlli);

    rilievo.Testo = std::move(testo);
    // A leftover notice would make every forward step refuse, since RifiutoDelPasso returns it
    // before anything else.
    rilievo.AvvisoVideo.clear();
    rilievo.Generali.FotogrammaSfondo = "no";
    rilievo.Generali.Raddrizzati = false;
    rilievo.Generali.Cartella = CartellaDelRilievo(file);
    rilievo.File = file;
}

void RifiutaCartellaConRilievo(const std::filesystem::path& cartella)
{
    std::error_code ec;
    // With an error_code, exists returns false instead of throwing when the path cannot be
    // examined, so only a file actually found refuses here.
    if (std::filesystem::exists(cartella / "Rilievo.vrn", ec))
        throw Errore("Nella cartella \"" + TestoDaPercorso(cartella) +
                     "\" c'è già un rilievo \"Rilievo.vrn\": scegli un'altra cartella");
}

void CreaCartellaRilievo(const std::filesystem::path& cartella)
{
    std::error_code ec;
    // An existing folder ends the test at its first half and nothing is created. Otherwise
    // create_directories makes missing parents too and resets ec, so the message gives its own
    // result, not that of is_directory.
    if (!std::filesystem::is_directory(cartella, ec) && (!std::filesystem::create_directories(cartella, ec) || ec))
        throw Errore("La cartella \"" + TestoDaPercorso(cartella) + "\" non si può creare (" + ec.message() + ")");
}

EsitoCollegaVideo NuovoRilievoDaVideo(const std::filesystem::path& video, const std::filesystem::path& cartella)
{
    const std::filesystem::path file = cartella / "Rilievo.vrn";
    RifiutaCartellaConRilievo(cartella);
    const EsitoCollegaVideo esito = CollegaVideo(video, cartella);
    CreaCartellaRilievo(cartella);
    Rilievo rilievo;
    DatiGenerali& g = rilievo.Generali;
    // The stem drops the extension, so "strada.mp4" gives the place "strada". NuovoRilievo refuses
    // an empty place, so this must be set before the call.
    g.Luogo = TestoDaPercorso(video.stem());
    g.NumeroFotogrammi = TestoIntero(esito.Misure.NumeroFotogrammi);
    g.Intervallo = TestoReale(esito.Misure.Intervallo);
    g.NomeFotogrammi = esito.NomeFotogrammi;
    NuovoRilievo(rilievo, file);
    return esito;
}
