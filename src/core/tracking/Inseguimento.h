#pragma once

#include "georef/Coefficienti.h"
#include "imaging/MatriceRGB.h"
#include "survey/TabelleVeicoli.h"
#include "tracking/SfondoVivo.h"

#include <array>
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
    // The frames it was first and last observed in, and its centre then: where a later track
    // that continues it must come from.
    int32_t PrimoVisto = 0, UltimoVisto = 0;
    double VistaX = 0, VistaY = 0;
    // Mean colour of its pixels when last seen, on the road plane only: in dense traffic at a
    // long interval the vehicle behind may lie as near as the vehicle itself.
    std::array<double, 3> Colore{};
    friend bool operator==(const TracciaVeicolo&, const TracciaVeicolo&) = default;
};

// The motion learnt per part of the picture from the confirmed vehicles: per cell and eighth
// of the compass, the frames that went that way (the older weighing less) and their mean
// velocity, px per frame. A vote, so that a few tracks that took the vehicle behind for their
// own, in dense traffic at a long interval, do not turn the way the rest go.
inline constexpr int32_t SettoriFlusso = 8;
struct CellaFlusso {
    std::array<double, SettoriFlusso> Peso{}, VX{}, VY{};
    friend bool operator==(const CellaFlusso&, const CellaFlusso&) = default;
};
inline constexpr int32_t ColonneFlusso = 16, RigheFlusso = 12;

struct StatoTracce {
    std::vector<TracciaVeicolo> Tracce;
    int32_t Fotogramma = 0;  // the frame the tracks stand at; 0: none yet
    size_t RigheScritte = 0; // current vehicles the method wrote; rows after them came by hand
    // On the road plane only: numbered tracks lost in the picture, kept a while for a later
    // track to continue, and the motion learnt (empty until the first confirmed vehicle moves).
    std::vector<TracciaVeicolo> Concluse;
    std::vector<CellaFlusso> Flusso;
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

// The settings of the method. The defaults hold for every footage; only the least box and
// whether to reason on the road plane are taken from the survey's settings.
struct ParametriInseguimento {
    // What a vehicle is, and how long its number lives.
    int32_t LargMin = 5, AltezMin = 5;  // px, the least box that can start a vehicle
    int32_t PixelMinimi = 30;   // least foreground of a vehicle: less in its box is noise, not the vehicle
    int32_t VisteConferma = 3;  // frames in a row that confirm a number: noise seldom lasts so long
    int32_t PerseMassime = 8;   // most missed frames a vehicle is kept over: one hidden or lost by the mask awhile

    // The filter, per axis, constant velocity in pixels.
    double RumoreModello = 1.0;  // px^2 per frame: the change of speed a random acceleration brings in a step
    double RumoreMisura = 4.0;   // px^2: the jitter of a box centre, from the mask's ragged edge
    double VarianzaVelocitaIniziale = 100.0;  // px^2 per frame^2: a new track's speed, unknown to some 10 px a frame

    // The predicted box, and the wide one around it that a piece must reach to be the track's.
    double FattoreMargine = 2.0;   // standard deviations of the predicted position the wide box allows
    double MargineMassimo = 15.0;  // px: the wide box of a track missed for long does not reach over its neighbours

    // A piece over the boxes of several tracks: a queue the mask joined, divided among them.
    int32_t BordoTaglio = 2;      // px: a box this near the picture's edge is cut by it (the mask's outer border)
    int32_t VisteCondivisione = 2;  // a track seen fewer times is too new to divide for, unless coming in at the edge
    double CoperturaCondivisione = 0.5;  // least share of a predicted box the piece covers for that track to share
    double IoUSeparate = 0.3;     // predicted boxes overlapping this much are not apart: no queue
    double InclusioneSeparate = 0.5;  // of the smaller box inside the other: from this much on, a piece of that vehicle

    // The one-to-one assignment of the other pieces to the other tracks.
    double CoperturaAssegnazione = 0.2;  // least share of the smaller of piece and box in the wide box: less is a graze
    double ValoreCoppia = 0.1;      // a pair's worth besides its overlap: one reaching only the wide box is still taken
    double PremioConfermata = 0.1;  // extra worth of a numbered track: a number is not lost to a newcomer by a whisker
    int32_t VisteRitaglio = 3;      // observations after which a vehicle's box is trusted to cut a larger piece to it
    double RapportoRitaglio = 1.8;  // times the predicted box a piece must exceed to hold something else too
    double MargineRitaglio = 3.0;   // px around the predicted box that the cut leaves to the vehicle

    // The fragments left: each joins the vehicle whose predicted box holds most of it.
    double CoperturaFrammento = 0.7;  // least share of a fragment's box inside the predicted box
    int32_t CrescitaFrammento = 2;    // px a fragment may widen the vehicle's box by: more is another vehicle beside it
    double QuotaFrammento = 0.33;     // of the vehicle's pixels: a fragment larger than that must lie near them
    int32_t DistanzaFrammento = 6;    // px: how near
    int32_t FotogrammiSeparati = 4;   // frames a piece of a vehicle's size lies apart before it is another vehicle

    // Track life.
    double SpostamentoMosso = 3.0;  // px off its first centre past which a track has moved: past a still blob's jitter
    int32_t DistanzaNuove = 2;      // px between boxes of leftover pieces that start one track: a vehicle broken up
    double ToleranzaCorrezione = 1.0;  // px a row may lie off its track; beyond, the row as the operator left it wins
    int32_t StoriaVelocita = 2;  // frames before the last PerseMassime searched for a rebuilt track's earlier position
    int32_t MargineProtetto = 4;  // px around a track's box the live background leaves alone: its edge and its motion

    // On the road plane (the survey's transform and interval), when ATerra is set and the
    // transform is a real one: a vehicle moves at most so fast, is at least so large, and
    // a number lost awhile is taken up by the track that continues it.
    bool ATerra = false;
    double VelocitaMassima = 55600;  // mm/s, 200 km/h: the farthest a new track's vehicle can be one frame on
    double SomiglianzaMinima = 0.4;  // least sqrt of the ratio of the areas of a new track's box and a piece
    double CoerenzaFlusso = 0.8;     // least share of a cell's frames within an eighth either side of its way
    double PesoFlusso = 3;           // frames of confirmed vehicles a cell needs for its motion to be known
    double PesoMassimoFlusso = 30;   // frames a cell's mean stretches over: it follows a change of traffic
    double AccordoDirezione = 0.7;   // least cosine between a new track's first move and its cell's direction
    double ErroreGiunzione = 3000;   // mm a continuing track may start off the lost one's path, besides
    double QuotaErroreGiunzione = 0.25;  // this share of the way the lost one went meanwhile
    double ErroreTrasversale = 1500;     // mm across the way: half a lane, so the lane beside is another's
    double QuotaTrasversale = 0.05;      // and this share of the way, for a lane change
    double GiunzioneSecondi = 3.0;   // s a lost number waits for a track that continues it
    double AccordoGiunzione = 0.8;   // least cosine between the two tracks' ground velocities
    double VelocitaGiunzione = 0.4;  // most relative difference of their ground speeds
    double InclusioneNidificata = 0.8;  // share of a new track's box inside an older one's that makes it a part of it
    double ScalaColore = 30;          // RGB distance of mean colours at which a new track's pair is worth nothing
    double InclusioneContenuta = 0.6;   // share of an older track's box inside a newer one's, or a leftover piece's
};

// The frame of the method and how its pixels become millimetres.
struct ContestoInseguimento {
    const MatriceRGB& Fotogramma;
    const Coefficienti& Coeff;
    bool Raddrizzati = false;
    double ISOpixel = 0;
    double Intervallo = 0;
};

// What one frame of the method reads and rewrites besides the mask. Tracce and UltimoNumero
// go on from frame to frame; Trovati and Misure are rebuilt, one row per confirmed vehicle
// observed, with its number (box = its pieces' bounding box); Arretrate gets the earlier
// observations of every vehicle confirmed in the frame (time k x intervallo for frame k);
// Segmenti is scratch, left holding the frame's runs.
struct Segmento;
struct DatiInseguimento {
    StatoTracce& Tracce;
    int32_t& UltimoNumero;
    std::vector<RigaTrovati>& Trovati;
    std::vector<RigaMisure>& Misure;
    std::vector<RigaLista>& Arretrate;
    std::vector<Segmento>& Segmenti;
};

// One frame f of the method over the mask in `maschera` (bits): the pieces of the mask,
// the tracks' predicted boxes, the pieces shared, assigned and joined to them, the tracks
// updated, ended and started, and the numbers confirmed, new ones from UltimoNumero + 1.
class MascheraCompatta;
void InseguiVeicoli(const MascheraCompatta& maschera, const ContestoInseguimento& contesto,
                    const ParametriInseguimento& parametri, int32_t f, const DatiInseguimento& dati);

// Brings the tracks in line with the current vehicles as the operator left them. The track
// of a row it wrote takes the row's number and size, and its centre when the two lie more
// than ToleranzaCorrezione apart; a deleted row (number -1, or gone) ends it. A numbered row
// no track wrote (a vehicle added by hand) starts a confirmed track at rest, and a track that
// wrote no row ends when a row's track carries its number.
void AllineaTracce(const std::vector<RigaTrovati>& trovati, const std::vector<RigaMisure>& misure,
                   StatoTracce& tracce, const ParametriInseguimento& parametri);

// The tracks as far as the survey's rows tell them, for frame n: every numbered current
// vehicle, with the velocity from its last observation before n in the history, and every
// other number seen in the last PerseMassime frames of the history, moved on to n by the
// velocity of its last two observations (at rest when seen once).
void RicostruisciTracce(const std::vector<RigaTrovati>& trovati, const std::vector<RigaMisure>& misure,
                        const std::vector<RigaLista>& lista, int32_t n, double intervallo,
                        const ParametriInseguimento& parametri, StatoTracce& tracce);
