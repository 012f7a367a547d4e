#pragma once

#include "survey/DatiRilievo.h"
#include "survey/TabelleVeicoli.h"

#include <string>

// The stores by which each step writes its own section of the survey text. A store whose
// section is missing writes nothing. "In place" overwrites lines at fixed offsets from the
// first line equal to the section's header; an offset beyond the end of the text is not
// written. Values are stored as typed: nothing here reads them as numbers.

// DATI GENERALI offset 12 := the new base name (cropping, cleaning).
void MemorizzaNomeBase(TestoRilievo& testo, const std::string& nomeBase);
// DATI GENERALI offset 16 := the pixel size text (test rectification).
void MemorizzaISOpixel(TestoRilievo& testo, const std::string& isoPixel);
// DATI GENERALI offset 14 := "si", offset 16 := the pixel size text (rectification of all frames).
void MemorizzaRaddrizzati(TestoRilievo& testo, const std::string& isoPixel);

// AREA RITAGLIO / AREA SCANSIONE offsets 2-5 and 7-10 := lines 1-4 of Xp and Yp.
// Lists with fewer than four lines refuse with an Errore and change nothing.
void MemorizzaAreaRitaglio(TestoRilievo& testo, const PuntiArea& area);
void MemorizzaAreaScansione(TestoRilievo& testo, const PuntiArea& area);

// FOTOGRAMMA SFONDO offset 1 := "si", at every FOTOGRAMMA SFONDO header.
void MemorizzaSfondo(TestoRilievo& testo);

// Removes the first PUNTI FISSI section and writes the points as a new one: just before
// the "*****LISTA VEICOLI*****" line when there is one, so that the next vehicle store
// keeps it, else at the end. Four lists of different lengths refuse with an Errore and
// change nothing: their section would be cut wrongly by the next store.
void MemorizzaPuntiFissi(TestoRilievo& testo, const PuntiFissi& punti);

// PARAMETRI AGGIUNTIVI: the value lines after the labels "ePosizione" := "1" or "0", "Sfondo"
// := "media" or "mediana", "Raggruppamento" := "catena" or "contatto", "Distanza di unione"
// := its text, "Tracciamento" := the method's name (written only when it is not "criteri" or
// when the label is already there), "Fotogrammi dello sfondo" := its integer text (written only
// when not 0 or when the label is already there) (each pair appended when the label is missing); the pairs of other labels are
// kept as they are. The section is placed right after PARAMETRI (created there when
// missing); without PARAMETRI it stays where it is, moved before the "*****LISTA VEICOLI*****"
// line if it lay after it, and when neither section exists nothing is written.
void MemorizzaParametriAggiuntivi(TestoRilievo& testo, const ImpostazioniElaborazione& impostazioni);

// PARAMETRI AGGIUNTIVI: the value lines after the "Video ..." labels := the identity's texts
// (each pair appended when the label is missing), the other pairs kept; a text without the
// section gets it as MemorizzaParametriAggiuntivi places it, with the default settings.
void MemorizzaIdentitaVideo(TestoRilievo& testo, const IdentitaVideo& video);

// Replaces the first SEZIONI DI CONTEGGIO section by the given settings, written just before
// the "*****LISTA VEICOLI*****" line (so the vehicle store keeps it), or at the end when there
// is none. Stores the texts as typed; a name or value holding a TAB or a line end refuses with
// an Errore and changes nothing, since it would split its line.
void MemorizzaSezioniConteggio(TestoRilievo& testo, const ImpostazioniConteggio& conteggio);

// Replaces the first PUNTI DA CONTROLLARE section by the given one, where it stood when that is
// before the "*****LISTA VEICOLI*****" line, else just before that line (so the vehicle store
// keeps it), or at the end when there is none.
void MemorizzaPuntiDaControllare(TestoRilievo& testo, const SezionePuntiDaControllare& sezione);

// PARAMETRI offsets 2, 4 (both the current frame number, so a reopened survey resumes
// there), 6, 8, 10, 12 and 14..21 in place, PARAMETRI AGGIUNTIVI as above, then the four
// vehicle sections as the new tail from the "*****LISTA VEICOLI*****" line on (at the end
// when there is none). Every other section inside the old tail (PUNTI FISSI of an older
// file, or any section of a file in another order) is kept, in its order, just before the
// new tail.
void MemorizzaVeicoli(TestoRilievo& testo, const ImpostazioniElaborazione& impostazioni,
                      const TabelleVeicoli& stato);
