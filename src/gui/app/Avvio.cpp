#include "app/Avvio.h"

#include "georef/TAreaScansione.h"
#include "georef/TGeoref_Comandi.h"
#include "georef/TGeoref_ImgRaddr.h"
#include "georef/TGeoref_Zoom.h"
#include "georef/TGeoreferenzia.h"
#include "preparation/TCreaSfondo.h"
#include "preparation/TImportaVideo.h"
#include "preparation/TPuliziaFotogramma.h"
#include "preparation/TRitaglioFotogrammi.h"
#include "tracking/TElaborazione.h"
#include "tracking/TFotoPrecedente.h"
#include "tracking/TRegolazioneSoglia.h"
#include "tracking/TVediFotogrammi.h"
#include "results/TRisultati.h"
#include "results/TSimulazione.h"

#include <QApplication>

#include <clocale>

std::unique_ptr<TMenuGEN> CreaSchermate(Dialoghi& dialoghi)
{
    auto menu = std::make_unique<TMenuGEN>(dialoghi);
    Schermate s;
    // The system's order after TMenuGEN: TGeoreferenzia, TGeoref_Comandi, TGeoref_Zoom,
    // TGeoref_ImgRaddr, TAreaScansione, TCreaSfondo, TRitaglioFotogrammi, TElaborazione,
    // TOperazioniVeicoli, TNuovoVeicolo, TFotoPrecedente, TVediFotogrammi, TRisultati,
    // TSimulazione, TRegolazioneSoglia, TOperazioniEmergenza, TEliminaTuttiTranne,
    // TPuliziaFotogramma. Each is created here, in that order, as it is built; a screen
    // registers its English captions and its section owner from its constructor.
    s.Georeferenzia = new TGeoreferenzia(*menu);
    s.GeorefComandi = new TGeoref_Comandi(*menu, *s.Georeferenzia);
    s.GeorefZoom = new TGeoref_Zoom(*s.Georeferenzia);
    s.GeorefImgRaddr = new TGeoref_ImgRaddr(*menu, *s.GeorefComandi);
    s.AreaScansione = new TAreaScansione(*menu, *s.GeorefZoom);
    s.CreaSfondo = new TCreaSfondo(*menu);
    s.RitaglioFotogrammi = new TRitaglioFotogrammi(*menu);
    s.PuliziaFotogramma = new TPuliziaFotogramma(*menu);
    s.ImportaVideo = new TImportaVideo(*menu);
    s.Elaborazione = new TElaborazione(*menu);
    s.FotoPrecedente = new TFotoPrecedente(*s.Elaborazione);
    s.VediFotogrammi = new TVediFotogrammi(*s.Elaborazione);
    s.RegolazioneSoglia = new TRegolazioneSoglia(*s.Elaborazione);
    s.Risultati = new TRisultati(*menu);
    s.Simulazione = new TSimulazione(*s.Risultati);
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
