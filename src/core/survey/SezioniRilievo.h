#pragma once

#include <array>
#include <string_view>

// The layout of the survey text: the header lines and the fixed offsets of the values
// from their header (header = offset 0). Label lines are written but never compared.

inline constexpr std::string_view IntestazioneDatiGenerali = "*****DATI GENERALI*****";
inline constexpr std::string_view IntestazioneAreaRitaglio = "*****AREA RITAGLIO*****";
inline constexpr std::string_view IntestazionePuntiFissi = "*****PUNTI FISSI*****";
inline constexpr std::string_view IntestazioneAreaScansione = "*****AREA SCANSIONE*****";
inline constexpr std::string_view IntestazioneFotogrammaSfondo = "*****FOTOGRAMMA SFONDO*****";
inline constexpr std::string_view IntestazioneParametri = "*****PARAMETRI*****";
// Label and value line pairs, right after PARAMETRI; a reader skips a label it does not know.
inline constexpr std::string_view IntestazioneParametriAggiuntivi = "*****PARAMETRI AGGIUNTIVI*****";
inline constexpr std::string_view IntestazioneListaVeicoli = "*****LISTA VEICOLI*****";
inline constexpr std::string_view IntestazioneVeicoliMisure = "*****VEICOLI MISURE*****";
inline constexpr std::string_view IntestazioneVeicoliTrovati = "*****VEICOLI TROVATI*****";
inline constexpr std::string_view IntestazioneVeicoliPrecedenti = "*****VEICOLI PRECEDENTI*****";
// One line per item, its fields separated by TAB, the first naming the kind:
//   Sezione<TAB>name<TAB>x1<TAB>y1<TAB>x2<TAB>y2   a counting line, frame pixels, row from the top
//   Classe<TAB>name<TAB>largest length in m[<TAB>passenger car units]   empty length: no bound; in the order of the classes
//   Intervallo<TAB>minutes
//   Movimento<TAB>origin line<TAB>destination line<TAB>name
//   Punta<TAB>minutes of the peak period
//   Limite<TAB>speed limit in km/h
// The last three, and the units, are written only when given.
// A line of another kind is skipped; the section ends at the next line starting with "*".
inline constexpr std::string_view IntestazioneSezioniConteggio = "*****SEZIONI DI CONTEGGIO*****";
inline constexpr std::string_view EtichettaSezione = "Sezione";
inline constexpr std::string_view EtichettaClasse = "Classe";
inline constexpr std::string_view EtichettaIntervallo = "Intervallo";
inline constexpr std::string_view EtichettaNomeMovimento = "Movimento";
inline constexpr std::string_view EtichettaPunta = "Punta";
inline constexpr std::string_view EtichettaLimite = "Limite";
// The review of the runs to the end, one line per item, fields separated by TAB:
//   Controllo<TAB>kind<TAB>1 or 0        whether a run to the end stops on that kind
//   Fermate<TAB>ValoreUnaPerEvento or ValoreOgniPasso
//   Punto<TAB>frame<TAB>number<TAB>kind<TAB>left<TAB>top<TAB>right<TAB>bottom<TAB>1 or 0 (it stopped a run)
// kinds by the names of the review list; the box in frame pixels, rows from the top. A line of
// another kind is skipped; the section ends at the next line starting with "*".
inline constexpr std::string_view IntestazionePuntiDaControllare = "*****PUNTI DA CONTROLLARE*****";
inline constexpr std::string_view EtichettaControllo = "Controllo";
inline constexpr std::string_view EtichettaFermate = "Fermate";
inline constexpr std::string_view ValoreUnaPerEvento = "una per evento";
inline constexpr std::string_view ValoreOgniPasso = "ogni passo";
inline constexpr std::string_view EtichettaPunto = "Punto";

struct OffDatiGenerali {
    static constexpr int Elaboratore = 2, Luogo = 4, Data = 6, NumeroFotogrammi = 8;
    static constexpr int Intervallo = 10, NomeFotogrammi = 12, Raddrizzati = 14, ISOpixel = 16;
    static constexpr int Righe = 17;
};

// AREA RITAGLIO and AREA SCANSIONE: four x values from offset 2, four y values from 7.
struct OffArea {
    static constexpr int PrimaX = 2, PrimaY = 7, Vertici = 4;
    static constexpr int Righe = 11;
};

struct OffFotogrammaSfondo {
    static constexpr int Flag = 1;
    static constexpr int Righe = 2;
};

// PARAMETRI: the flags of the matching criteria from offset 14, in the order of Criterio.
struct OffParametri {
    static constexpr int NumeroAttuale = 2, FotogrammaIniziale = 4, Soglia = 6, AltezMin = 8;
    static constexpr int LargMin = 10, SogliaErrore = 12, PrimoCriterio = 14;
    static constexpr int Righe = 22;
};

// Labels of PARAMETRI AGGIUNTIVI; flag values are "1" or "0".
inline constexpr std::string_view EtichettaPosizione = "ePosizione";
inline constexpr std::string_view EtichettaSfondo = "Sfondo";  // ValoreMedia or ValoreMediana
inline constexpr std::string_view ValoreMedia = "media";
inline constexpr std::string_view ValoreMediana = "mediana";
inline constexpr std::string_view EtichettaRaggruppamento = "Raggruppamento";  // ValoreCatena or ValoreContatto
inline constexpr std::string_view ValoreCatena = "catena";
inline constexpr std::string_view ValoreContatto = "contatto";
inline constexpr std::string_view EtichettaDistanzaUnione = "Distanza di unione";  // integer text, px
inline constexpr std::string_view EtichettaTracciamento = "Tracciamento";  // a tracking method's name
inline constexpr std::string_view ValoreCriteri = "criteri";
inline constexpr std::string_view ValorePredittivo = "predittivo";
inline constexpr std::string_view EtichettaFotogrammiSfondo = "Fotogrammi dello sfondo";  // integer text, 0: all
// The predictive method follows the vehicles on the road plane: gates, sizes and the joining of
// numbers from the transform and the interval. A flag, "0" without the label.
inline constexpr std::string_view EtichettaInseguimentoATerra = "Inseguimento a terra";
// The stored speed chart with axes, units and a legend. A flag, "0" without the label.
inline constexpr std::string_view EtichettaGraficiConAssi = "Grafici con assi";
// What identifies the video of a survey on a video, as it was when the survey was linked to
// it; written only for such a survey. Integer texts, seconds as real texts, 16 hex digits.
inline constexpr std::string_view EtichettaVideoByte = "Video byte";
inline constexpr std::string_view EtichettaVideoFotogrammi = "Video fotogrammi";
inline constexpr std::string_view EtichettaVideoIntervallo = "Video intervallo [sec]";
inline constexpr std::string_view EtichettaVideoDurata = "Video durata [sec]";
inline constexpr std::string_view EtichettaVideoImpronta = "Video impronta";  // of the first 64 KiB

// Label lines of the point lists.
inline constexpr std::string_view EtichettaXPixel = "X [pixel]";
inline constexpr std::string_view EtichettaYPixel = "Y [pixel]";
inline constexpr std::string_view EtichettaXmm = "X [mm]";
inline constexpr std::string_view EtichettaYmm = "Y [mm]";
