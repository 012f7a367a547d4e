#pragma once

class TAreaScansione;
class TCreaSfondo;
class TGeoref_Comandi;
class TGeoref_ImgRaddr;
class TGeoref_Zoom;
class TGeoreferenzia;

// The step screens the main menu opens, created once at start-up (see CreaSchermate). A
// screen not built yet is null; its launcher then only checks the picture it starts from.
struct Schermate {
    TGeoreferenzia* Georeferenzia = nullptr;
    TGeoref_Comandi* GeorefComandi = nullptr;
    TGeoref_Zoom* GeorefZoom = nullptr;
    TGeoref_ImgRaddr* GeorefImgRaddr = nullptr;
    TAreaScansione* AreaScansione = nullptr;
    TCreaSfondo* CreaSfondo = nullptr;
};
