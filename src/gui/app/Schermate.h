#pragma once

class TCreaSfondo;
class TImportaVideo;
class TPuliziaFotogramma;
class TRitaglioFotogrammi;

// The step screens the main menu opens, created once at start-up (see CreaSchermate). A
// screen not built yet is null; its launcher then only checks the picture it starts from.
struct Schermate {
    TCreaSfondo* CreaSfondo = nullptr;
    TRitaglioFotogrammi* RitaglioFotogrammi = nullptr;
    TPuliziaFotogramma* PuliziaFotogramma = nullptr;
    TImportaVideo* ImportaVideo = nullptr;  // the video import dialog, beside the survey commands
};
