#pragma once

#include "survey/DatiRilievo.h"
#include "survey/TabelleVeicoli.h"

#include <optional>
#include <string>
#include <vector>

// What a survey text holds, read section by section as the open reads it, without
// changing any state. Every line equal to one of the thirteen headers is read at once, in the
// order of the text, with offsets from that line; a line beyond the end reads as "".
// A header that occurs twice is read twice: what is assigned keeps the last occurrence.
// An empty optional means the text has no such section.
// The settings of PARAMETRI AGGIUNTIVI, defaults as a survey without the section has them.
struct ParametriAggiuntivi {
    bool ePosizione = false;
    MetodoSfondo Sfondo = MetodoSfondo::Media;
    Raggruppamento Gruppi = Raggruppamento::Catena;
    std::string DistanzaUnione = ImpostazioniElaborazione{}.DistanzaUnione;
    std::string Tracciamento{ValoreCriteri};  // any text: the open checks it against the methods
    int32_t FotogrammiSfondo = 0;
    bool InseguimentoATerra = false;
    bool GraficiConAssi = false;

    void Applica(ImpostazioniElaborazione& impostazioni) const;
};

struct LetturaRilievo {
    // DATI GENERALI (Cartella and FotogrammaSfondo are not part of it).
    struct TestiGenerali {
        std::string Elaboratore, Luogo, Data, NumeroFotogrammi, Intervallo, NomeFotogrammi, ISOpixel;
    };
    std::optional<TestiGenerali> Generali;
    // Offset 14: only exactly "si" or "no" sets it; any other text leaves the flag as it was
    // (also as a previous DATI GENERALI section of the same text left it).
    std::optional<bool> Raddrizzati;

    std::optional<PuntiArea> AreaRitaglio;
    // PUNTI FISSI: n counts the lines from offset 2 up to the first line starting with "X"
    // or "Y" (an empty line counts as a value); the section may stand anywhere.
    std::optional<PuntiFissi> Punti;
    std::optional<PuntiArea> AreaScansione;
    std::optional<std::string> FotogrammaSfondo;  // offset 1 as written

    // PARAMETRI: the six texts, and each criterion ticked only by exactly "1"; ePosizione
    // is that of PARAMETRI AGGIUNTIVI wherever that section stands, unticked without it.
    std::optional<ImpostazioniElaborazione> Impostazioni;
    // PARAMETRI AGGIUNTIVI: label and value line pairs up to the next line starting with
    // "*"; a label not known is skipped with its value. ePosizione is ticked only by exactly
    // "1" after its label; a section without the label leaves it unticked. The background
    // method and the grouping change only on one of their two exact values; the union
    // distance is kept as written. Whatever the section lacks keeps its default.
    std::optional<ParametriAggiuntivi> Aggiuntivi;
    // The "Video ..." labels of PARAMETRI AGGIUNTIVI, when the section has any of them (the
    // others read as ""); a survey without them is not checked against its video.
    std::optional<IdentitaVideo> Video;

    // Reading PARAMETRI runs the data initialisation, which empties ListaVeicoli and sets
    // UltimoNumero to 0. So when a PARAMETRI section was read, AzzeraListaVeicoli is set
    // and ListaVeicoli holds only the rows of the LISTA VEICOLI sections after the last
    // PARAMETRI; otherwise it holds the rows of every LISTA VEICOLI section, to be appended.
    bool AzzeraListaVeicoli = false;
    std::vector<RigaLista> ListaVeicoli;
    std::optional<std::vector<RigaMisure>> VeicoliMisure;
    std::optional<std::vector<RigaTrovati>> VeicoliTrovati;
    std::optional<std::vector<RigaPrecedente>> VeicoliPrecedenti;

    // The value UltimoNumero has after the read: the running maximum of the vehicle numbers
    // (ListaVeicoli column Numero, VeicoliMisure column Num, truncated; it starts at 0 and
    // is never lowered) set after each LISTA VEICOLI and VEICOLI MISURE section, and 0 after
    // a PARAMETRI section. Empty when none of these sections occurs.
    std::optional<int32_t> UltimoNumero;

    // SEZIONI DI CONTEGGIO: the sections in order; the classes replace the default ones
    // only when the section lists at least one; missing fields read as "".
    std::optional<ImpostazioniConteggio> Conteggio;

    // PUNTI DA CONTROLLARE: the "Controllo" lines in order, "Fermate" set only by exactly
    // ValoreUnaPerEvento, the points in order; a flag is set only by exactly "1". A number of a
    // point that is not an integer refuses, naming the line.
    std::optional<SezionePuntiDaControllare> PuntiDaControllare;
};

// Reads every section of the survey text. Refuses with an Errore naming the line (from 1)
// and the section: a vehicle value that is empty or not a number, a row with more values
// than its table has columns, a vehicle number too large, a base name that is not a plain
// file name. Empty lines of a vehicle section are skipped; fewer values leave the other
// columns at 0; a section's rows end at the first line starting with "*".
LetturaRilievo LeggiRilievo(const TestoRilievo& testo);

// What the open asks of a survey beyond what LeggiRilievo reads, so that nothing of it is
// lost or half-read: the five sections every survey starts with (DATI GENERALI, AREA
// RITAGLIO, AREA SCANSIONE, FOTOGRAMMA SFONDO, PARAMETRI); every section of fixed length
// whole, with no header inside it; every line that is not empty belonging to a section (a
// damaged header leaves its lines outside any); the four vehicle sections all or none, with
// as many rows in VEICOLI MISURE as in VEICOLI TROVATI, since each describes the same vehicles
// row by row. Refuses with an Errore naming the line or the section.
void VerificaRilievoIntero(const TestoRilievo& testo, const LetturaRilievo& lettura);
