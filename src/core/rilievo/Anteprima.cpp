/*
 * Finds the frame a side window moves to and builds the threshold preview for it.
 * PassoAnteprimaSoglia picks the frame through FotogrammaDelPasso, loads it, checks its size
 * against the survey and the background, and lets the tracking method draw the mask. The survey is
 * taken as const, and the results go into a structure of their own.
 */
#include "rilievo/Anteprima.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "imaging/FileImmagine.h"
#include "survey/NomiFotogrammi.h"

#include <memory>

std::optional<int32_t> FotogrammaDelPasso(const DatiGenerali& dati, const std::string& numeroAttuale,
                                          int32_t passo)
{
    // Added in 64 bits, so a number near the end of the int32 range cannot overflow before the
    // range check.
    const int64_t f = int64_t{LeggiIntero(numeroAttuale)} + passo;
    if (f < 1 || f > LeggiInteroCampo(dati.NumeroFotogrammi, CampoNumeroFotogrammi))
        return std::nullopt;
    return static_cast<int32_t>(f);
}

std::string NumeroAnteprima(const ImpostazioniElaborazione& impostazioni)
{
    // The comparison is numeric, but the chosen field is returned as its original text.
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
    // The survey's own method, with what its steps learnt; a fresh one when it has none yet.
    std::unique_ptr<MetodoTracciamento> fresco;
    const MetodoTracciamento* metodo = rilievo.Metodo.Se(rilievo.Impostazioni.Tracciamento);
    // fresco owns the new method and must live until the mask is drawn, since metodo only points
    // to it.
    if (!metodo) {
        fresco = CreaMetodo(rilievo.Impostazioni.Tracciamento);
        metodo = fresco.get();
    }
    // A method without a single threshold does not read the field.
    const int32_t s = metodo->LeggeSogliaERaggruppamento() ? LeggiIntero(soglia) : 0;
    PassoAnteprima passoAnteprima;
    passoAnteprima.Fotogramma = *f;
    const FonteFotogramma file = FonteDelFotogramma(rilievo.Generali, *f);
    CaricaImmagine(file, passoAnteprima.Immagine);

    const int H = rilievo.Stato.AltezzaFotogramma;
    const int W = rilievo.Stato.LarghezzaFotogramma;
    // A frame size of 0 means there is nothing to compare with, so the loaded picture is returned
    // with an empty mask.
    if (H == 0 || W == 0)
        return passoAnteprima;
    const MatriceRGB& fotogramma = passoAnteprima.Immagine;
    // Frame and background must both match the size held in the survey's state before they are
    // compared pixel by pixel.
    if (fotogramma.altezza() != H || fotogramma.larghezza() != W || sfondo.altezza() != H ||
        sfondo.larghezza() != W)
        throw Errore("Il fotogramma " + NomeFonte(file) + " misura " +
                     TestoIntero(fotogramma.larghezza()) + " x " + TestoIntero(fotogramma.altezza()) +
                     " pixel, lo sfondo " + TestoIntero(sfondo.larghezza()) + " x " + TestoIntero(sfondo.altezza()));
    // The current frame as the steps left it; a text that is none matches no frame.
    int32_t attuale = 0;
    // An unreadable current number is no reason to refuse the preview: attuale stays 0, which is
    // below the first frame number, 1.
    try {
        attuale = LeggiIntero(rilievo.Impostazioni.NumeroAttuale);
    } catch (const Errore&) {
    }
    metodo->MascheraAnteprima(rilievo.Generali, rilievo.Stato, fotogramma, sfondo, s, attuale, passoAnteprima.Maschera);
    return passoAnteprima;
}
