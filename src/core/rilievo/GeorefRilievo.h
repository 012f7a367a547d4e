#pragma once

#include "georef/CalcoloCoefficienti.h"
#include "georef/Lente.h"
#include "georef/PuntiCliccati.h"
#include "rilievo/Rilievo.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// The georeferencing and scan-area screens on the survey: clicks into its point lists, the
// marks drawn of them, the fit of the transform and the store of the lists into the text.

// A click on pixel (colonna, riga) of a frame altezza rows high, as AggiungiPuntoFisso and
// AggiungiVerticeArea do on the survey's lists.
void AggiungiPuntoFisso(Rilievo& rilievo, int colonna, int riga, int altezza);
std::optional<Tratto> AggiungiVerticeArea(Rilievo& rilievo, int colonna, int riga, int altezza);

// The crosses of the fixed points and the scan-area polygon, on a frame altezza rows high.
Segni SegniPuntiFissi(const Rilievo& rilievo, int altezza);
Segni SegniAreaScansione(const Rilievo& rilievo, int altezza);
// The red cross drawn at a clicked pixel.
std::array<Tratto, 2> CroceDelClic(int colonna, int riga);

// "Calcola Coefficienti": the fit of the fixed points becomes the survey's transform (all 0
// when the matrix is not invertible); the report says the rest. A list that is not numbers
// refuses with nothing changed.
EsitoCoefficienti CalcolaCoefficienti(Rilievo& rilievo);
// The same on frames of the given size, the report closing with the camera the transform
// implies (RapportoCamera) after an empty line.
EsitoCoefficienti CalcolaCoefficienti(Rilievo& rilievo, int larghezza, int altezza);
// "Distanza fra 2 Punti" through the survey's transform.
std::vector<std::string> DistanzaFra2Punti(const Rilievo& rilievo);
// Between the fixed points a and b (from 0).
std::vector<std::string> DistanzaFra2Punti(const Rilievo& rilievo, size_t a, size_t b);

// "Memorizza dati": the fixed points, or the scan area, written into the survey text.
void MemorizzaPuntiFissi(Rilievo& rilievo);
void MemorizzaAreaScansione(Rilievo& rilievo);

// The frame after one step (passo +1 or -1) on these screens, as FotogrammaDopoPasso.
int FotogrammaDopoPasso(const Rilievo& rilievo, int attuale, int passo);

// The zoom lens over the screen, as CalcolaInquadraturaLente.
InquadraturaLente InquadraturaDellaLente(int px, int py, int larghezzaLente, int altezzaLente, int passo,
                                         int larghezzaSchermo, int altezzaSchermo);
