#include "rilievo/Anteprima.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "imaging/FileImmagine.h"
#include "rilievo/ComandiElaborazione.h"
#include "survey/NomiFotogrammi.h"
#include "tracking/Maschera.h"
#include "tracking/MascheraCompatta.h"
#include "tracking/PrimoPiano.h"

#include <vector>

std::optional<int32_t> FotogrammaDelPasso(const DatiGenerali& dati, const std::string& numeroAttuale,
                                          int32_t passo)
{
    const int64_t f = int64_t{LeggiIntero(numeroAttuale)} + passo;
    if (f < 1 || f > LeggiIntero(dati.NumeroFotogrammi))
        return std::nullopt;
    return static_cast<int32_t>(f);
}

std::string NumeroAnteprima(const ImpostazioniElaborazione& impostazioni)
{
    return LeggiIntero(impostazioni.NumeroAttuale) < LeggiIntero(impostazioni.FotogrammaIniziale)
               ? impostazioni.FotogrammaIniziale
               : impostazioni.NumeroAttuale;
}

std::optional<PassoAnteprima> PassoAnteprimaSoglia(const Rilievo& rilievo, const MatriceRGB& sfondo,
                                                   const std::string& numeroAttuale, const std::string& soglia,
                                                   int32_t passo)
{
    const std::optional<int32_t> f = FotogrammaDelPasso(rilievo.Generali, numeroAttuale, passo);
    if (!f)
        return std::nullopt;
    const bool predittivo = rilievo.Impostazioni.Tracciamento == MetodoTracciamento::Predittivo;
    // The predictive method has no single threshold: the field is not read.
    const int32_t s = predittivo ? 0 : LeggiIntero(soglia);
    PassoAnteprima passoAnteprima;
    passoAnteprima.Fotogramma = *f;
    const FonteFotogramma file = FonteDelFotogramma(rilievo.Generali, *f);
    CaricaImmagine(file, passoAnteprima.Immagine);

    const int H = rilievo.Stato.AltezzaFotogramma;
    const int W = rilievo.Stato.LarghezzaFotogramma;
    if (H == 0 || W == 0)
        return passoAnteprima;
    const MatriceRGB& fotogramma = passoAnteprima.Immagine;
    if (fotogramma.altezza() != H || fotogramma.larghezza() != W || sfondo.altezza() != H ||
        sfondo.larghezza() != W)
        throw Errore("Il fotogramma " + NomeFonte(file) + " misura " +
                     TestoIntero(fotogramma.larghezza()) + " x " + TestoIntero(fotogramma.altezza()) +
                     " pixel, lo sfondo " + TestoIntero(sfondo.larghezza()) + " x " + TestoIntero(sfondo.altezza()));

    if (predittivo) {
        // The step's own foreground, on the thresholds it uses (read here when no step has yet).
        std::vector<uint8_t> proprie;
        const std::vector<uint8_t>* soglie = &rilievo.Stato.SogliePixel;
        if (soglie->size() != size_t(H) * size_t(W)) {
            SogliePerPixel(LeggiDispersione(rilievo), H, W, proprie);
            soglie = &proprie;
        }
        MascheraCompatta maschera, lavoro;
        CalcolaPrimoPiano(fotogramma, sfondo, *soglie, maschera, lavoro);
        EspandiMaschera(maschera, passoAnteprima.Maschera);
        return passoAnteprima;
    }

    // Fresh zero-filled buffers each step, never the processing state's work matrices.
    MatriceRGB& differenza = passoAnteprima.Maschera;
    MatriceRGB lavoro(H, W, 0);
    differenza.ridimensiona(H, W, 0);
    SottraiSfondo(fotogramma, sfondo, differenza);
    ApplicaSoglia(differenza, s);
    PulisciMaschera(differenza, lavoro);
    return passoAnteprima;
}
