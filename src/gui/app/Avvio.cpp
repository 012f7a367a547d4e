#include "app/Avvio.h"

#include "corrections/TEliminaTuttiTranne.h"
#include "corrections/TNuovoVeicolo.h"
#include "corrections/TOperazioniEmergenza.h"
#include "corrections/TOperazioniVeicoli.h"
#include "preparation/TCreaSfondo.h"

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
    s.CreaSfondo = new TCreaSfondo(*menu);
    s.OperazioniVeicoli = new TOperazioniVeicoli(*menu);
    s.NuovoVeicolo = new TNuovoVeicolo(*menu);
    s.OperazioniEmergenza = new TOperazioniEmergenza(*menu);
    s.EliminaTuttiTranne = new TEliminaTuttiTranne(*menu);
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
