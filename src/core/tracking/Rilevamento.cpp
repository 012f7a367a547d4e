#include "tracking/Rilevamento.h"

#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "tracking/EstrazioneVeicoli.h"
#include "tracking/GruppiContatto.h"
#include "tracking/Maschera.h"

#include <cassert>
#include <string>
#include <utility>

namespace {

std::string Dimensioni(const MatriceRGB& m)
{
    return TestoIntero(m.larghezza()) + " x " + TestoIntero(m.altezza());
}

// Every pass indexes the frame with the background's size: another size would read
// outside one of them.
void VerificaDimensioni(const MatriceRGB& fotogramma, const MatriceRGB& sfondo)
{
    if (fotogramma.altezza() != sfondo.altezza() || fotogramma.larghezza() != sfondo.larghezza())
        throw Errore("Il fotogramma (" + Dimensioni(fotogramma) + " pixel) ha dimensioni diverse dallo sfondo (" +
                     Dimensioni(sfondo) + " pixel)");
}

}  // namespace

void CalcolaMaschera(const MatriceRGB& fotogramma, int32_t soglia, StatoElaborazione& stato)
{
    VerificaDimensioni(fotogramma, stato.Sfondo);
    assert(stato.LarghezzaFotogramma == stato.Sfondo.larghezza() &&
           stato.AltezzaFotogramma == stato.Sfondo.altezza());
    // The data initialisation sizes the work matrix and fills it with 255 once; a state
    // set up without it gets the same here rather than passes outside the buffer.
    if (stato.MatriceLavoro.altezza() != fotogramma.altezza() ||
        stato.MatriceLavoro.larghezza() != fotogramma.larghezza())
        stato.MatriceLavoro.ridimensiona(fotogramma.altezza(), fotogramma.larghezza(), ValoreSfondo);

    // Work masks of another size would read outside the frame; they hold nothing between
    // steps but a background border in the work mask, which ridimensiona gives.
    if (stato.MascheraLavoro.altezza() != fotogramma.altezza() ||
        stato.MascheraLavoro.larghezza() != fotogramma.larghezza())
        stato.MascheraLavoro.ridimensiona(fotogramma.altezza(), fotogramma.larghezza());

    SogliaCompatta(fotogramma, stato.Sfondo, soglia, stato.MascheraNuova);
    PulisciMascheraCompatta(stato.MascheraNuova, stato.MascheraLavoro);
    if (stato.MatriceDifferenza.altezza() == fotogramma.altezza() &&
        stato.MatriceDifferenza.larghezza() == fotogramma.larghezza() && stato.Maschera.stessaMisura(fotogramma))
        AggiornaMatriceMaschera(stato.MascheraNuova, stato.Maschera, stato.MatriceDifferenza);
    else
        EspandiMaschera(stato.MascheraNuova, stato.MatriceDifferenza);
    std::swap(stato.Maschera, stato.MascheraNuova);
}

void MisuraVeicoli(const MatriceRGB& fotogramma, const ParametriRilevamento& parametri,
                   const Coefficienti& coefficienti, bool raddrizzati, StatoElaborazione& stato)
{
    VerificaDimensioni(fotogramma, stato.MatriceDifferenza);
    // The bits mirror the bytes after CalcolaMaschera; a state that never ran it has only
    // the bytes.
    if (!stato.Maschera.stessaMisura(stato.MatriceDifferenza))
        CompattaMaschera(stato.MatriceDifferenza, stato.Maschera);
    if (parametri.Gruppi == Raggruppamento::Contatto) {
        EstraiSegmentiCompatta(stato.Maschera, 0, stato.Segmenti);  // the chain's border rule
        RaggruppaPerContatto(stato.Segmenti, stato.Maschera.altezza(), parametri.DistanzaUnione, parametri.LargMin,
                             parametri.AltezMin, fotogramma, stato.Contatto, stato.VeicoliTrovati,
                             stato.VeicoliMisure);
    } else {
        EstraiSegmentiCompatta(stato.Maschera, parametri.LargMin, stato.Segmenti);
        RaggruppaSegmenti(stato.Segmenti, parametri.AltezMin, fotogramma, stato.VeicoliTrovati,
                          stato.VeicoliMisure);
    }
    ConvertiInMillimetri(stato.VeicoliTrovati, stato.VeicoliMisure, coefficienti, stato.AltezzaFotogramma,
                         raddrizzati, stato.ISOpixel);
}
