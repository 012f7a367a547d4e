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
#include "tracking/SfondoVivo.h"

#include <vector>

std::optional<int32_t> FotogrammaDelPasso(const DatiGenerali& dati, const std::string& numeroAttuale,
                                          int32_t passo)
{
    const int64_t f = int64_t{LeggiIntero(numeroAttuale)} + passo;
    if (f < 1 || f > LeggiInteroCampo(dati.NumeroFotogrammi, CampoNumeroFotogrammi))
        return std::nullopt;
    return static_cast<int32_t>(f);
}

std::string NumeroAnteprima(const ImpostazioniElaborazione& impostazioni)
{
    return LeggiInteroCampo(impostazioni.NumeroAttuale, CampoNumeroAttuale) <
                   LeggiInteroCampo(impostazioni.FotogrammaIniziale, CampoFotogrammaIniziale)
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
    FotogrammiDelRilievo(rilievo).Carica(*f, passoAnteprima.Immagine);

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
        // The method's own foreground: against the background the steps learnt, while they
        // stand at the current frame (its mask is then the step's own, and the next frame's the
        // next step's but at a check); else against the range, on the thresholds the steps use
        // (read here when no step has yet).
        const SfondoVivo& vivo = rilievo.Stato.Vivo;
        const size_t pixel = size_t(H) * size_t(W);
        const bool dalVivo = vivo.Fotogramma > 0 && TestoIntero(vivo.Fotogramma) == rilievo.Impostazioni.NumeroAttuale &&
                             vivo.Sfondo.altezza() == H && vivo.Sfondo.larghezza() == W && vivo.Soglie.size() == pixel;
        std::vector<uint8_t> proprie;
        const std::vector<uint8_t>* soglie = dalVivo ? &vivo.Soglie : &rilievo.Stato.SogliePixel;
        if (soglie->size() != pixel) {
            SogliePerPixel(LeggiDispersione(rilievo), H, W, proprie);
            soglie = &proprie;
        }
        MascheraCompatta maschera, lavoro;
        CalcolaPrimoPiano(fotogramma, dalVivo ? vivo.Sfondo : sfondo, *soglie, maschera, lavoro);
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
