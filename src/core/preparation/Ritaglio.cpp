/*
 * Turns four clicked vertices and a brightness text into a cropped, brightened copy of the
 * sequence. TagliaTuttiFotogrammi parses both inputs, opens the sequence, checks the rectangle
 * against frame 2 and then lets ScriviNuovaSequenza call RitagliaImmagine and SchiarisciImmagine
 * on each frame. The preview uses the same brightness steps on the whole of frame 2, and
 * VerticiDaDisegnare reads the vertex lists back for display.
 */
#include "preparation/Ritaglio.h"

#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "imaging/FileImmagine.h"
#include "preparation/NuovaSequenza.h"
#include "survey/NomiFotogrammi.h"
#include "survey/SezioniRilievo.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

namespace {

std::string Punto(int x, int y)
{
    return "(" + TestoIntero(x) + ", " + TestoIntero(y) + ")";
}

}  // namespace

RettangoloRitaglio CalcolaRettangoloRitaglio(const PuntiArea& vertici)
{
    // The shorter list decides, so the loop below can index both lists without running past an
    // end.
    const size_t indicati = std::min(vertici.Xp.size(), vertici.Yp.size());
    if (indicati < OffArea::Vertici)
        throw Errore("Servono quattro vertici per il ritaglio: ne sono stati indicati " +
                     TestoIntero(static_cast<long long>(indicati)));
    int xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    for (int k = 0; k < OffArea::Vertici; ++k) {
        const int x = LeggiIntero(vertici.Xp[k]);
        const int y = LeggiIntero(vertici.Yp[k]);
        // The first vertex sets all four limits, as starting from 0 would pull the box to the
        // origin. The vertices may come in any order: x values 50, 10, 48, 12 give xmin 10 and
        // xmax 50.
        xmin = k == 0 ? x : std::min(xmin, x);
        xmax = k == 0 ? x : std::max(xmax, x);
        ymin = k == 0 ? y : std::min(ymin, y);
        ymax = k == 0 ? y : std::max(ymax, y);
    }
    if (xmax == xmin || ymax == ymin)
        throw Errore("Il rettangolo di ritaglio da " + Punto(xmin, ymin) + " a " + Punto(xmax, ymax) +
                     " è vuoto: premi \"PulisciTutto\" e indica quattro vertici sul fotogramma");
    // Differences of 32-bit values: computed wide, then checked against the frame.
    const long long larghezza = static_cast<long long>(xmax) - xmin;
    // The far edges are exclusive: y from 20 to 60 gives 40 rows, 20 to 59.
    const long long altezza = static_cast<long long>(ymax) - ymin;
    // This bound also keeps the casts to int below from losing bits.
    if (larghezza > 1'000'000'000 || altezza > 1'000'000'000)
        throw Errore("Il rettangolo di ritaglio da " + Punto(xmin, ymin) + " a " + Punto(xmax, ymax) +
                     " è troppo grande");
    return {xmin, ymin, static_cast<int>(larghezza), static_cast<int>(altezza)};
}

void VerificaRettangoloNelFotogramma(const RettangoloRitaglio& r, int larghezza, int altezza,
                                     std::string_view nomeFotogramma)
{
    // Subtracting on the frame's side avoids an overflowing sum, and the tests for negative values
    // come first so that the subtraction cannot overflow either. A rectangle may touch the edge:
    // Xmin 10 and Larghezza 90 pass in a frame 100 wide.
    if (r.Xmin < 0 || r.Ymin < 0 || r.Larghezza > larghezza - r.Xmin || r.Altezza > altezza - r.Ymin)
        throw Errore("Il rettangolo di ritaglio da " + Punto(r.Xmin, r.Ymin) + " a " +
                     Punto(r.Xmin + r.Larghezza, r.Ymin + r.Altezza) + " esce dal fotogramma " +
                     std::string(nomeFotogramma) + " di " + TestoIntero(larghezza) + " x " + TestoIntero(altezza) +
                     " pixel");
}

int LeggiLuminosita(std::string_view testo)
{
    const int luce = LeggiIntero(testo);
    if (luce < 0 || luce > 255)
        throw Errore("La luminosità \"" + std::string(testo) + "\" non è valida: serve un intero da 0 a 255");
    return luce;
}

void SchiarisciImmagine(MatriceRGB& immagine, int luce)
{
    assert(luce >= 0 && luce <= 255);
    if (luce == 0)
        return;
    // The division is done once per possible value instead of once per byte. With luce 51, v = 100
    // gives 100 + 155 * 51 / 255 = 131. Since luce is at most 255, the result stays within a byte.
    std::array<uint8_t, 256> tabella;
    for (int v = 0; v < 256; ++v)
        tabella[v] = static_cast<uint8_t>(v + ((255 - v) * luce) / 255);
    uint8_t* byte = immagine.data();
    const size_t n = immagine.size();
    for (size_t i = 0; i < n; ++i)
        byte[i] = tabella[byte[i]];
}

// Copies row by row, so destinazione must be a different picture from fotogramma: resizing it
// would disturb the source, and memcpy does not allow overlap.
void RitagliaImmagine(const MatriceRGB& fotogramma, const RettangoloRitaglio& r, MatriceRGB& destinazione)
{
    assert(r.Xmin >= 0 && r.Ymin >= 0 && r.Xmin + r.Larghezza <= fotogramma.larghezza() &&
           r.Ymin + r.Altezza <= fotogramma.altezza());
    // A destination that already has the right size keeps its buffer, which lets one picture serve
    // the whole sequence.
    if (destinazione.altezza() != r.Altezza || destinazione.larghezza() != r.Larghezza)
        destinazione.ridimensiona(r.Altezza, r.Larghezza);
    const size_t byteRiga = destinazione.byteRiga();
    for (int riga = 0; riga < r.Altezza; ++riga)
        std::memcpy(destinazione.riga(riga), fotogramma.riga(r.Ymin + riga) + static_cast<size_t>(r.Xmin) * 3,
                    byteRiga);
}

std::vector<VerticeRitaglio> VerticiDaDisegnare(const PuntiArea& vertici)
{
    std::vector<VerticeRitaglio> punti;
    // Only the x values are summed, in 64 bits; when they cancel out, the points are dropped
    // whatever their y values.
    long long somma = 0;
    // Lines after the fourth are kept here too, unlike in CalcolaRettangoloRitaglio.
    for (size_t i = 0; i < vertici.Xp.size(); ++i) {
        const int x = LeggiIntero(vertici.Xp[i]);
        // A y line missing from a list edited by hand reads as an empty text.
        const int y = LeggiIntero(i < vertici.Yp.size() ? std::string_view(vertici.Yp[i]) : std::string_view());
        punti.push_back({x, y});
        somma += x;
    }
    if (somma == 0)
        punti.clear();
    return punti;
}

MatriceRGB AnteprimaLuminosita(SorgenteFotogrammi& fotogrammi, std::string_view luceTesto)
{
    // Parsed before the frame is loaded, so an invalid text fails without reading a picture.
    const int luce = LeggiLuminosita(luceTesto);
    MatriceRGB fotogramma = fotogrammi.Carica(2);
    SchiarisciImmagine(fotogramma, luce);
    return fotogramma;
}

std::string TagliaTuttiFotogrammi(const DatiGenerali& dati, SorgenteFotogrammi& fotogrammi, const PuntiArea& area,
                                  std::string_view luceTesto, const AvanzamentoPreparazione& avanzamento)
{
    const RettangoloRitaglio rettangolo = CalcolaRettangoloRitaglio(area);
    const int luce = LeggiLuminosita(luceTesto);
    const SequenzaDaPreparare sequenza = ApriSequenza(dati, fotogrammi, SuffissoRitaglio);
    VerificaRettangoloNelFotogramma(rettangolo, sequenza.Riferimento.larghezza(), sequenza.Riferimento.altezza(),
                                    NomeFonte(sequenza.FonteRiferimento));

    // Allocated once at the final size and declared outside the callback, so the reference it
    // returns is still valid while the JPEG is saved.
    MatriceRGB tagliata(rettangolo.Altezza, rettangolo.Larghezza);
    ScriviNuovaSequenza(
        dati, fotogrammi, sequenza,
        [&](MatriceRGB& fotogramma) -> const MatriceRGB& {
            RitagliaImmagine(fotogramma, rettangolo, tagliata);
            // Brightening after the crop touches only the pixels that are kept.
            SchiarisciImmagine(tagliata, luce);
            return tagliata;
        },
        avanzamento);

    return sequenza.NuovoNome;
}
