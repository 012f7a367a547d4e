#pragma once

class TAreaScansione;
class TCreaSfondo;
class TImportaVideo;
class TPuliziaFotogramma;
class TRitaglioFotogrammi;
class TGeoref_Comandi;
class TGeoref_ImgRaddr;
class TGeoref_Zoom;
class TGeoreferenzia;
class TElaborazione;
class TFotoPrecedente;
class TRegolazioneSoglia;
class TVediFotogrammi;
class TRisultati;
class TSimulazione;
class TEliminaTuttiTranne;
class TNuovoVeicolo;
class TOperazioniEmergenza;
class TOperazioniVeicoli;

// The step screens the main menu opens, created once at start-up (see CreaSchermate). A
// screen not built yet is null; its launcher then only checks the picture it starts from.
struct Schermate {
    TGeoreferenzia* Georeferenzia = nullptr;
    TGeoref_Comandi* GeorefComandi = nullptr;
    TGeoref_Zoom* GeorefZoom = nullptr;
    TGeoref_ImgRaddr* GeorefImgRaddr = nullptr;
    TAreaScansione* AreaScansione = nullptr;
    TCreaSfondo* CreaSfondo = nullptr;
    TRitaglioFotogrammi* RitaglioFotogrammi = nullptr;
    TPuliziaFotogramma* PuliziaFotogramma = nullptr;
    TImportaVideo* ImportaVideo = nullptr;  // the video import dialog, beside the survey commands
    TElaborazione* Elaborazione = nullptr;
    TFotoPrecedente* FotoPrecedente = nullptr;
    TVediFotogrammi* VediFotogrammi = nullptr;
    TRegolazioneSoglia* RegolazioneSoglia = nullptr;
    TRisultati* Risultati = nullptr;
    TSimulazione* Simulazione = nullptr;
    TOperazioniVeicoli* OperazioniVeicoli = nullptr;
    TNuovoVeicolo* NuovoVeicolo = nullptr;
    TOperazioniEmergenza* OperazioniEmergenza = nullptr;
    TEliminaTuttiTranne* EliminaTuttiTranne = nullptr;
};
