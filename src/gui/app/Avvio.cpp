#include "gui/app/Avvio.h"

#include "gui/corrections/SchermataCorrezione.h"
#include "gui/corrections/TEliminaTuttiTranne.h"
#include "gui/corrections/TNuovoVeicolo.h"
#include "gui/corrections/TOperazioniEmergenza.h"
#include "gui/corrections/TOperazioniVeicoli.h"
#include "gui/georef/TAreaScansione.h"
#include "gui/georef/TGeoref_Comandi.h"
#include "gui/georef/TGeoref_ImgRaddr.h"
#include "gui/georef/TGeoref_Zoom.h"
#include "gui/georef/TGeoreferenzia.h"
#include "gui/preparation/TCreaSfondo.h"
#include "gui/preparation/TImportaVideo.h"
#include "gui/preparation/TPuliziaFotogramma.h"
#include "gui/preparation/TRitaglioFotogrammi.h"
#include "gui/results/TRisultati.h"
#include "gui/results/TSimulazione.h"
#include "gui/tracking/TElaborazione.h"
#include "gui/tracking/TFotoPrecedente.h"
#include "gui/tracking/TRegolazioneSoglia.h"
#include "gui/tracking/TVediFotogrammi.h"

#include <QApplication>
#include <QLineEdit>

#include <clocale>

namespace {

// The processing screen gets its side windows, hands its clicks and keys to the dialogs that
// correct the vehicles, and "Mostra risultati" to the results screen; the dialogs redraw
// through the screen.
void CollegaElaborazione(TMenuGEN& menu, const Schermate& s)
{
    TElaborazione* e = s.Elaborazione;
    e->ImpostaFotoPrecedente(s.FotoPrecedente);
    e->ImpostaVediFotogrammi(s.VediFotogrammi);
    e->ImpostaRegolazioneSoglia(s.RegolazioneSoglia);
    const LegameElaborazione legame{e->Contenitore, [e] { e->AggiornaVeicoli(); }, [e] { e->SvuotaAngoli(); }};
    s.NuovoVeicolo->Collega(legame);
    s.OperazioniVeicoli->Collega(legame);
    s.OperazioniEmergenza->Collega(legame);
    s.EliminaTuttiTranne->Collega(legame);
    e->nuovoVeicolo = [e, n = s.NuovoVeicolo](const RiquadroDuePunti&) {
        n->Apri(e->x1_TXT->text(), e->y1_TXT->text(), e->x2_TXT->text(), e->y2_TXT->text());
    };
    e->operazioniVeicolo = [o = s.OperazioniVeicoli](int riga, const QString& numero) {
        o->Apri(static_cast<size_t>(riga), numero);
    };
    e->emergenza = [o = s.OperazioniEmergenza] { o->Apri(); };
    e->eliminaTuttiTranne = [o = s.EliminaTuttiTranne] { o->Apri(); };
    e->mostraRisultati = [&menu, r = s.Risultati] { menu.dialoghi().MostraModale(*r); };
}

}  // namespace

std::unique_ptr<TMenuGEN> CreaSchermate(Dialoghi& dialoghi)
{
    auto menu = std::make_unique<TMenuGEN>(dialoghi);
    Schermate s;
    // The system's order after TMenuGEN: TGeoreferenzia, TGeoref_Comandi, TGeoref_Zoom,
    // TGeoref_ImgRaddr, TAreaScansione, TCreaSfondo, TRitaglioFotogrammi, TElaborazione,
    // TOperazioniVeicoli, TNuovoVeicolo, TFotoPrecedente, TVediFotogrammi, TRisultati,
    // TSimulazione, TRegolazioneSoglia, TOperazioniEmergenza, TEliminaTuttiTranne,
    // TPuliziaFotogramma. Each is created here, in that order; a screen registers its
    // English captions and its section owner from its constructor. A screen that opens one
    // created after it is handed that one here, so that screens never include each other both ways.
    s.Georeferenzia = new TGeoreferenzia(*menu);
    TGeoreferenzia* g = s.Georeferenzia;
    s.GeorefComandi = new TGeoref_Comandi(*menu, *g, g->fotogramma(), [g] { g->PulisciLucido(); });
    s.GeorefZoom = new TGeoref_Zoom(*g);
    g->ImpostaPannelli(s.GeorefComandi, s.GeorefZoom);
    s.GeorefImgRaddr = new TGeoref_ImgRaddr(*menu, *s.GeorefComandi);
    s.GeorefComandi->ImpostaImmagine(s.GeorefImgRaddr);
    s.AreaScansione = new TAreaScansione(*menu, *s.GeorefZoom);
    s.CreaSfondo = new TCreaSfondo(*menu);
    s.RitaglioFotogrammi = new TRitaglioFotogrammi(*menu);
    s.Elaborazione = new TElaborazione(*menu);
    s.OperazioniVeicoli = new TOperazioniVeicoli(*menu);
    s.NuovoVeicolo = new TNuovoVeicolo(*menu);
    s.FotoPrecedente = new TFotoPrecedente(*s.Elaborazione);
    s.VediFotogrammi = new TVediFotogrammi(*menu, *s.Elaborazione);
    s.Risultati = new TRisultati(*menu);
    s.Simulazione = new TSimulazione(*menu, *s.Risultati, s.Risultati->risultati());
    s.Risultati->ImpostaSimulazione(s.Simulazione);
    s.RegolazioneSoglia = new TRegolazioneSoglia(*menu, *s.Elaborazione);
    s.OperazioniEmergenza = new TOperazioniEmergenza(*menu);
    s.EliminaTuttiTranne = new TEliminaTuttiTranne(*menu);
    s.PuliziaFotogramma = new TPuliziaFotogramma(*menu);
    s.RitaglioFotogrammi->ImpostaPulizia(s.PuliziaFotogramma);
    // Beyond the system's nineteen: the video import dialog of the main menu.
    s.ImportaVideo = new TImportaVideo(*menu);
    CollegaElaborazione(*menu, s);
    menu->ImpostaSchermate(s);
    return menu;
}

void ImpostaApplicazione()
{
    QApplication::setApplicationName(QStringLiteral("Orbimetra Varnelo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orbimetra Varnelo"));
    // QApplication has set the C locale from the desktop; number texts never go through it,
    // and keeping it "C" means nothing can pick up a desktop's separator by accident.
    std::setlocale(LC_NUMERIC, "C");
}
