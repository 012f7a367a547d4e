#pragma once

#include "imaging/LetturaAnticipata.h"
#include "preparation/Sfondo.h"
#include "rilievo/Passi.h"
#include "rilievo/Rilievo.h"
#include "tracking/Controlli.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Processing a survey without a screen: a new background under the stored tables, then the
// forward steps up to a frame, with the frames decoded on the second core as well.

// Builds the background over frames da..a (by the survey's method), re-initialises the data on
// it and loads the current frame. The vehicle tables stored in the survey stay, unless
// geometriaCambiata says the frames were just rectified: then ListaVeicoli and UltimoNumero
// start afresh, as the data initialisation leaves them, and the current and previous vehicles
// are cleared, with the review list.
void RicostruisciSfondo(Rilievo& rilievo, const std::string& da, const std::string& a, bool geometriaCambiata,
                        const AvanzamentoSfondo& avanzamento = {});

// One forward step with the checks of the kinds ticked in attivi. When the current vehicles
// share a number the step is not taken: Passo says so as PassoAvanti would, and Punti names
// the rows (when that kind is ticked).
struct EsitoPassoControllato {
    EsitoPasso Passo;
    std::vector<PuntoDaControllare> Punti;
};
// parametri: the settings as the caller read them, following the current frame; none: read here.
EsitoPassoControllato PassoAvantiControllato(Rilievo& rilievo, LetturaAnticipata* lettura,
                                             const ControlliAttivi& attivi = TuttiIControlli,
                                             ParametriElaborazione* parametri = nullptr);

// One step of a run to the end: the step checked for every kind, its points into the survey's
// review list; Fermate are those that stop the run here (PuntiDaControllare::Registra). A step
// not taken stops it too.
struct EsitoPassoCorsa {
    EsitoPassoControllato Controllato;
    std::vector<PuntoDaControllare> Fermate;
};
EsitoPassoCorsa PassoDellaCorsa(Rilievo& rilievo, LetturaAnticipata* lettura, ParametriElaborazione* parametri);

// The settings of a run of steps in letti, read at the first step that gets as far as reading
// them (RifiutoDelPasso: a step refused before that is refused as a single step is); none then.
ParametriElaborazione* ParametriDellaCorsa(const Rilievo& rilievo, std::optional<ParametriElaborazione>& letti);

// Steps forward until the current frame is fine (nothing when it already is); after each step
// avanzamento gets the frame now current, and punti, when given, gains the step's points to
// check of every kind, and fermate, when given, each stop a run to the end would make there
// with the survey's review (its points that stop it), the survey's own review left as it was.
// A step that fails (a frame that cannot be read, a size that differs) or is refused stops the
// run there: the steps taken stay, with the survey at the frame before,
// as after any other stop, and Interruzione holds the message. What went wrong before the
// first step is no different: the survey is as it was.
struct EsitoElaborazione {
    int32_t Passi = 0;
    std::string Interruzione;  // empty: the run reached fine
};
EsitoElaborazione ElaboraFinoA(Rilievo& rilievo, int32_t fine,
                               const std::function<void(int32_t fotogramma)>& avanzamento = {},
                               std::vector<PuntoDaControllare>* punti = nullptr,
                               std::vector<std::vector<PuntoDaControllare>>* fermate = nullptr);

// A survey written as uscita in a folder other than its own opens there only if it finds its
// frames from there: a video is named again for that folder (PortaNellaCartellaUscita), while
// pictures ("Nome Fotogrammi" is a plain base name) must be in that folder too. raddrizzati:
// the survey written reads the rectified pictures, which are never a video. Refuses, naming the
// first frame it would miss; nothing to check for the survey's own folder.
void VerificaCartellaUscita(const Rilievo& rilievo, const std::filesystem::path& uscita, bool raddrizzati);

// Brings beside uscita, when it lies in another folder, what the survey reads there besides
// its frames: the background picture and, when there is one, the noise picture, copied byte for
// byte and each written whole; a survey on a video gets the video's name for that folder in its
// text. A file that cannot be read or written refuses with an Errore naming it.
void PortaNellaCartellaUscita(Rilievo& rilievo, const std::filesystem::path& uscita);
