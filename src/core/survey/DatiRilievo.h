#pragma once

#include "survey/SezioniRilievo.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Everything the screens show in their fields lives here as texts (UTF-8): a text is read
// as a number only by the operation that needs it, so a bad field fails exactly there.

// The survey text: the lines of the survey file, in memory as UTF-8.
using TestoRilievo = std::vector<std::string>;

// The main menu's general data.
struct DatiGenerali {
    std::string Cartella;  // survey folder, with a trailing path separator; empty: none
    std::string Elaboratore;
    std::string Luogo;
    std::string Data;
    std::string NumeroFotogrammi;  // integer text
    std::string Intervallo;        // real text, s
    std::string NomeFotogrammi;    // base name of the frame files
    bool Raddrizzati = false;      // the later steps read the rectified ".png" sequence
    std::string ISOpixel;          // real text, mm per rectified pixel
    std::string FotogrammaSfondo = "no";  // "si" once a background file exists
};

// The number fields as their screen captions them, with the survey section that stores them,
// to name a field whose text is not a number. The current frame has no caption of its own.
inline constexpr std::string_view CampoNumeroFotogrammi = "Numero Fotogram. (DATI GENERALI)";
inline constexpr std::string_view CampoIntervallo = "Intervallo [sec] (DATI GENERALI)";
inline constexpr std::string_view CampoISOpixel = "ISO pixel [mm] (DATI GENERALI)";
inline constexpr std::string_view CampoNumeroAttuale = "Fotogramma (PARAMETRI)";
inline constexpr std::string_view CampoFotogrammaIniziale = "Fotogr. Ini (PARAMETRI)";
inline constexpr std::string_view CampoSoglia = "Soglia (PARAMETRI)";
inline constexpr std::string_view CampoAltezMin = "Altez. Min (PARAMETRI)";
inline constexpr std::string_view CampoLargMin = "Larg. Min (PARAMETRI)";
inline constexpr std::string_view CampoSogliaErrore = "Soglia Errore (PARAMETRI)";

// Four vertices of the crop area (y from the top) or of the scan area (y from the bottom),
// one integer text per line.
struct PuntiArea {
    std::vector<std::string> Xp, Yp;
};

// Fixed points: pixel x, pixel y counted upward from the bottom edge, real X and Y in mm.
struct PuntiFissi {
    std::vector<std::string> Xp, Yp, Xr, Yr;
};

// The matching criteria, in the order of the survey file's PARAMETRI flags.
enum Criterio : int {
    eLunghezza = 0,
    eAltezza,
    eArea,
    eGradiente,
    eNumeroPixel,
    eVarianza,
    eDeviazione,
    eDevSuMedia,
    NumeroCriteri
};

// How the background frame is built from its range of frames, per byte.
enum class MetodoSfondo { Media, Mediana };

// How the foreground of a frame is grouped into vehicles: runs chained row by row, or the
// mask's 8-connected components joined when they lie close to each other.
enum class Raggruppamento { Catena, Contatto };

// A counting line drawn on the processed frames: its name and its two ends, in frame pixels
// with the row counted from the top, as typed or clicked.
struct SezioneConteggio {
    std::string Nome, X1, Y1, X2, Y2;
};

// A class of vehicles by length: up to LunghezzaMassima metres (a real text); empty: no bound.
// Equivalenti: passenger car units per vehicle (a real text); empty: the usual factor of a
// class of that name (EquivalentiPredefiniti), which is how a survey stored before reads.
struct ClasseLunghezza {
    std::string Nome, LunghezzaMassima, Equivalenti = {};
};

// The name the user gives to the movement from one counting line to another ("da Nord a Est").
struct NomeMovimento {
    std::string Origine, Destinazione, Nome;
};

// The counts' settings, stored in SEZIONI DI CONTEGGIO.
struct ImpostazioniConteggio {
    std::vector<SezioneConteggio> Sezioni;
    std::vector<ClasseLunghezza> Classi = {{"leggero", "7,5", "1"}, {"pesante", "", "2"}};
    std::string IntervalloMinuti = "15";  // 1, 5, 15 or 60
    std::vector<NomeMovimento> Movimenti;
    std::string MinutiPunta;     // the peak period, minutes; empty: 60
    std::string LimiteVelocita;  // km/h, a real text; empty: none
};

// PUNTI DA CONTROLLARE as read: the kinds by name, in the order of the section; Controlli: the
// kinds that stop a run.
struct PuntoSalvato {
    int32_t Fotogramma = 0, Numero = 0;
    std::string Tipo;
    int32_t Sinistra = 0, Alto = 0, Destra = 0, Basso = 0;
    bool Fermata = false;
    bool operator==(const PuntoSalvato&) const = default;
};
struct SezionePuntiDaControllare {
    std::vector<std::pair<std::string, bool>> Controlli;  // kind, checked
    bool UnaFermataPerEvento = false;
    std::vector<PuntoSalvato> Punti;
    bool operator==(const SezionePuntiDaControllare&) const = default;
};

// What identifies the video of a survey on a video (the labels "Video ..." of PARAMETRI
// AGGIUNTIVI), as texts: a replaced file with another frame rate or length would make every
// speed wrong without a word.
struct IdentitaVideo {
    std::string Byte;        // the file's size
    std::string Fotogrammi;  // frames counted as the survey reads them
    std::string Intervallo;  // mean seconds between frames
    std::string Durata;      // seconds, as the container says
    std::string Impronta;    // FNV-1a of the first 64 KiB, 16 hex digits
    bool operator==(const IdentitaVideo&) const = default;
};

// The processing screen's settings, with the screen's initial texts.
struct ImpostazioniElaborazione {
    std::string NumeroAttuale = "000";  // current frame number
    std::string FotogrammaIniziale = "1";
    std::string Soglia = "180";
    std::string AltezMin = "5";
    std::string LargMin = "5";
    std::string SogliaErrore = "5";
    std::array<bool, NumeroCriteri> Criteri = {true, false, false, false, false, false, false, false};
    // The ninth criterion, position against the predicted position. Kept apart from the
    // eight above: it is stored in PARAMETRI AGGIUNTIVI, not among the PARAMETRI flags.
    bool ePosizione = false;
    // Also kept in PARAMETRI AGGIUNTIVI. The background method is the background screen's
    // choice, stored with these so that a survey reopens with it.
    MetodoSfondo Sfondo = MetodoSfondo::Media;
    Raggruppamento Gruppi = Raggruppamento::Catena;
    std::string DistanzaUnione = "2";  // px between two components joined by contact
    // The tracking method by its name in the survey text; the open refuses a name that no
    // method has. Without the label a survey keeps the matching criteria.
    std::string Tracciamento{ValoreCriteri};
    // How many frames of the background's range build it, spread evenly from its first to its
    // last; 0: every frame of the range.
    int32_t FotogrammiSfondo = 0;
    // The predictive method reasons on the road plane (the survey's transform and interval);
    // without the label it follows the boxes in pixels.
    bool InseguimentoATerra = false;
    // The charts with axes, units and a legend for the stored speed chart; without the label
    // the picture stays the one without text.
    bool GraficiConAssi = false;
};

// What a survey made new gets: a background that no stretch of traffic spoils and the
// method that follows each vehicle's motion. A survey stored without these labels keeps
// the defaults above.
inline constexpr int32_t FotogrammiSfondoNuovoRilievo = 100;
inline ImpostazioniElaborazione ImpostazioniNuovoRilievo()
{
    ImpostazioniElaborazione impostazioni;
    impostazioni.Sfondo = MetodoSfondo::Mediana;
    impostazioni.Tracciamento = ValorePredittivo;
    impostazioni.FotogrammiSfondo = FotogrammiSfondoNuovoRilievo;
    impostazioni.InseguimentoATerra = true;
    impostazioni.GraficiConAssi = true;
    return impostazioni;
}
