#pragma once

#include "georef/Coefficienti.h"
#include "imaging/MatriceRGB.h"
#include "survey/TabelleVeicoli.h"
#include "tracking/SfondoVivo.h"

#include <cstdint>
#include <deque>
#include <vector>

// The predictive method's tracks: each vehicle's box moved on by a constant-velocity Kalman
// filter in pixels, the foreground pieces joined or divided by the predicted boxes, and the
// life of a number (confirmed after a few frames, kept over a few missed ones).

// One axis of a track: position and velocity (px, px per frame) and their covariance.
struct AsseKalman {
    double Posizione = 0, Velocita = 0;
    double P00 = 0, P01 = 0, P11 = 0;
    friend bool operator==(const AsseKalman&, const AsseKalman&) = default;
};

struct TracciaVeicolo {
    int32_t Numero = 0;  // 0 while not yet confirmed
    AsseKalman X, Y;     // centre of the box
    double Larghezza = 0, Altezza = 0;  // px, of the last observed box
    int32_t Viste = 0;   // frames observed in all
    int32_t Perse = 0;   // frames missed since the last observation
    int32_t Separata = 0;  // consecutive frames it took in a piece of a vehicle's size set apart from the rest
    int32_t Riga = -1;   // row of the current vehicles it wrote, -1 when none
    // The centre where it was first seen, and whether it has moved from there since (a track
    // taken from the rows counts as moved): what never moves is what the background lost.
    double OrigineX = 0, OrigineY = 0;
    bool Mossa = false;
    // Observations of a track not yet confirmed, written into the history when it is.
    std::vector<RigaLista> InAttesa;
    friend bool operator==(const TracciaVeicolo&, const TracciaVeicolo&) = default;
};

struct StatoTracce {
    std::vector<TracciaVeicolo> Tracce;
    int32_t Fotogramma = 0;  // the frame the tracks stand at; 0: none yet
    size_t RigheScritte = 0; // current vehicles the method wrote; rows after them came by hand
    friend bool operator==(const StatoTracce&, const StatoTracce&) = default;
};

// What a backward step from frame A restores: everything the forward step from Da to A
// changed, as it was before it.
struct IstantaneaPasso {
    int32_t Da = 0, A = 0;
    StatoTracce Tracce;
    std::vector<RigaTrovati> VeicoliTrovati;
    std::vector<RigaMisure> VeicoliMisure;
    int32_t UltimoNumero = 0;
    size_t InizioCoda = 0;             // the history before this row was not touched
    std::vector<RigaLista> Coda;       // the history from InizioCoda on, before the step
    size_t ListaDopo = 0;              // the history's length after the step
    // The live background: whether the step started it again from the range (a backward step
    // leaves it to be started again), the pixels its check changed, and the reference before.
    bool SfondoAvviato = false;
    std::vector<PixelRiappreso> SfondoPrima;
    int32_t RiferimentoPrima = 0;
};

// The settings of the method; the defaults are the method's, for every footage.
struct ParametriInseguimento {
    int32_t LargMin = 5, AltezMin = 5;  // px, the least box that can start a vehicle
    int32_t PixelMinimi = 30;           // and the least foreground it holds
    int32_t VisteConferma = 3;          // consecutive observations that confirm a number
    int32_t PerseMassime = 8;           // missed frames after which a vehicle ends
};

// One frame of the method over the mask in `maschera` (bits) of frame f: pieces, prediction,
// association, track life; rebuilds VeicoliTrovati and VeicoliMisure (one row per confirmed
// vehicle observed, with its number; box = the pieces' bounding box), gives new numbers from
// ultimoNumero + 1, and appends to arretrate the earlier observations of every vehicle
// confirmed in this frame (time k x intervallo for frame k).
struct ContestoInseguimento {
    const MatriceRGB& Fotogramma;
    const Coefficienti& Coeff;
    bool Raddrizzati = false;
    double ISOpixel = 0;
    double Intervallo = 0;
};
class MascheraCompatta;
struct Segmento;
void InseguiVeicoli(const MascheraCompatta& maschera, const ContestoInseguimento& contesto,
                    const ParametriInseguimento& parametri, int32_t f, std::vector<Segmento>& segmenti,
                    StatoTracce& tracce, int32_t& ultimoNumero, std::vector<RigaTrovati>& trovati,
                    std::vector<RigaMisure>& misure, std::vector<RigaLista>& arretrate);

// Brings the tracks in line with the current vehicles as the operator left them: a row a
// track wrote takes the row's number and box (a deleted row, number -1, ends it); a numbered
// row no track wrote (a vehicle added by hand) starts a confirmed track at rest.
void AllineaTracce(const std::vector<RigaTrovati>& trovati, const std::vector<RigaMisure>& misure,
                   StatoTracce& tracce);

// The tracks as far as the survey's rows tell them, for frame n: every numbered current
// vehicle, and every number seen in the last PerseMassime frames of the history, moved on by
// the velocity of its last two observations.
void RicostruisciTracce(const std::vector<RigaTrovati>& trovati, const std::vector<RigaMisure>& misure,
                        const std::vector<RigaLista>& lista, int32_t n, double intervallo,
                        const ParametriInseguimento& parametri, StatoTracce& tracce);
