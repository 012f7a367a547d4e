/*
 * Paints a mask over a frame and then whitens the masked pixels throughout the sequence.
 * DipingiDisco marks or erases discs on a mask from PulitoreVuoto, and PulisciImmagine applies it
 * to one frame through PixelDaTogliere. PulisciTuttiFotogrammi checks the mask against frame 2,
 * then passes PulisciImmagine as the callback of ScriviNuovaSequenza.
 */
#include "preparation/Pulizia.h"

#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "preparation/NuovaSequenza.h"

#include <algorithm>
#include <cassert>

MatriceRGB PulitoreVuoto(int altezza, int larghezza)
{
    return MatriceRGB(altezza, larghezza, 255);
}

void DipingiDisco(MatriceRGB& pulitore, int x, int y, int raggio, bool cancella)
{
    assert(raggio >= 0);
    // Squares are kept in 64 bits, since a radius above 46340 would overflow a 32-bit square.
    const long long r2 = static_cast<long long>(raggio) * raggio;
    const int primaRiga = std::max(0, y - raggio), ultimaRiga = std::min(pulitore.altezza() - 1, y + raggio);
    for (int riga = primaRiga; riga <= ultimaRiga; ++riga) {
        const long long dy = riga - y;
        // The columns of this row inside the circle: the largest dx with dx^2 <= r2 - dy^2.
        const long long resto = r2 - dy * dy;
        // Half the width of the disc on this row. With raggio 5 and dy 3, resto is 16 and dx stops
        // at 4, giving columns x - 4 to x + 4; at dy 5 resto is 0 and one column remains.
        long long dx = 0;
        while ((dx + 1) * (dx + 1) <= resto)
            ++dx;
        const int prima = static_cast<int>(std::max<long long>(0, x - dx));
        const int ultima = static_cast<int>(std::min<long long>(pulitore.larghezza() - 1, x + dx));
        uint8_t* p = pulitore.riga(riga);
        // A row whose columns all fall outside the mask has prima greater than ultima, so nothing
        // is painted.
        for (int c = prima; c <= ultima; ++c) {
            p[3 * c + Canale::Rosso] = 255;
            // Green alone tells magenta from white, so the brush and the eraser share the other
            // two channels.
            p[3 * c + Canale::Verde] = cancella ? 255 : 0;
            p[3 * c + Canale::Blu] = 255;
        }
    }
}

void PulisciImmagine(MatriceRGB& fotogramma, const MatriceRGB& pulitore)
{
    assert(fotogramma.altezza() == pulitore.altezza() && fotogramma.larghezza() == pulitore.larghezza());
    uint8_t* f = fotogramma.data();
    const uint8_t* m = pulitore.data();
    const size_t n = fotogramma.size();
    // Equal sizes make index i address the same pixel in both buffers; the step of 3 keeps it on a
    // pixel's first byte.
    for (size_t i = 0; i < n; i += 3)
        if (PixelDaTogliere(m + i))
            f[i] = f[i + 1] = f[i + 2] = 255;
}

void VerificaPulitore(const MatriceRGB& pulitore, std::string_view nomePulitore, int larghezza, int altezza,
                      std::string_view nomeFotogramma)
{
    if (pulitore.larghezza() != larghezza || pulitore.altezza() != altezza)
        throw Errore("Il fotogramma pulitore " + std::string(nomePulitore) + " misura " +
                     TestoIntero(pulitore.larghezza()) + " x " + TestoIntero(pulitore.altezza()) +
                     " pixel, diverso dal fotogramma " + std::string(nomeFotogramma) + " (" + TestoIntero(larghezza) +
                     " x " + TestoIntero(altezza) + " pixel)");
}

std::string PulisciTuttiFotogrammi(const DatiGenerali& dati, SorgenteFotogrammi& fotogrammi,
                                   const MatriceRGB& pulitore, const AvanzamentoPreparazione& avanzamento)
{
    const SequenzaDaPreparare sequenza = ApriSequenza(dati, fotogrammi, SuffissoPulizia);
    // Checked here because ScriviNuovaSequenza compares frames with frame 2 and knows nothing of
    // the mask.
    if (pulitore.larghezza() != sequenza.Riferimento.larghezza() ||
        pulitore.altezza() != sequenza.Riferimento.altezza())
        throw Errore(MessaggioMisureDiverse("Il fotogramma pulitore", pulitore.larghezza(), pulitore.altezza(),
                                            sequenza));

    ScriviNuovaSequenza(
        dati, fotogrammi, sequenza,
        [&](MatriceRGB& fotogramma) -> const MatriceRGB& {
            PulisciImmagine(fotogramma, pulitore);
            return fotogramma;
        },
        avanzamento);

    return sequenza.NuovoNome;
}
