/*
 * Prepares the processing state for a new run by building each buffer and number in locals first,
 * then moving them into the state in one final block.
 */
#include "tracking/ImpostaDati.h"

#include "base/TestoNumeri.h"

#include <utility>

std::string_view ImpostaDati(const DatiGenerali& dati, const MatriceRGB& sfondo, StatoElaborazione& stato)
{
    // The pixel size text is read only for rectified frames, so a bad one cannot refuse the
    // others.
    const double isoPixel = dati.Raddrizzati ? LeggiRealeCampo(dati.ISOpixel, CampoISOpixel) : 0.0;
    const double intervallo = LeggiRealeCampo(dati.Intervallo, CampoIntervallo);

    // Everything that can fail (the texts, the allocations) happens before the state changes.
    const int H = sfondo.altezza();
    const int W = sfondo.larghezza();
    // Copied because the caller keeps its background; the move below then hands over this copy's
    // contents.
    MatriceRGB copiaSfondo = sfondo;
    MatriceRGB differenza(H, W, 255);
    MatriceRGB lavoro(H, W, 255);
    MascheraCompatta maschera, nuova, lavoroCompatto;
    maschera.ridimensiona(H, W);  // background, as the bytes of differenza
    nuova.ridimensiona(H, W);
    lavoroCompatto.ridimensiona(H, W);

    stato.Sfondo = std::move(copiaSfondo);
    stato.LarghezzaFotogramma = W;
    stato.AltezzaFotogramma = H;
    stato.ISOpixel = isoPixel;
    stato.Intervallo = intervallo;
    stato.MatriceDifferenza = std::move(differenza);
    stato.MatriceLavoro = std::move(lavoro);
    stato.Maschera = std::move(maschera);
    stato.MascheraNuova = std::move(nuova);
    stato.MascheraLavoro = std::move(lavoroCompatto);
    // List and counter restart together, since old rows left here could share numbers with new
    // vehicles.
    stato.ListaVeicoli.clear();
    stato.UltimoNumero = 0;
    return MsgInizializzazioneRiuscita;
}
