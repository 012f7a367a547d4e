/*
 * Carries out commands of the processing screen that work on the whole survey rather than on one
 * frame. Initialisation reads the texts and the background, resets the state through ImpostaDati,
 * then trims the review list and starts the tracking method. The questions about the method are
 * passed on to the object MetodoDelRilievo returns.
 */
#include "rilievo/ComandiElaborazione.h"

#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "georef/Trasformazione.h"
#include "imaging/FileImmagine.h"
#include "survey/NomiFotogrammi.h"
#include "tracking/ImpostaDati.h"

#include <cmath>
#include <limits>
#include <utility>

EsitoInizializzazione InizializzaDati(Rilievo& rilievo, MatriceRGB& media)
{
    EsitoInizializzazione esito;
    esito.NumeroFotogrammi = LeggiInteroCampo(rilievo.Generali.NumeroFotogrammi, CampoNumeroFotogrammi);
    MatriceRGB sfondo;
    const bool daFile = rilievo.Generali.FotogrammaSfondo == "si";
    if (daFile)
        CaricaImmagine(FileSfondo(rilievo.Generali), sfondo);
    esito.Messaggio = ImpostaDati(rilievo.Generali, daFile ? sfondo : media, rilievo.Stato);
    // media takes the picture only after ImpostaDati has returned, so an exception up to there
    // leaves the screen's background as it was.
    if (daFile)
        media = std::move(sfondo);
    rilievo.Impostazioni.NumeroAttuale = rilievo.Impostazioni.FotogrammaIniziale;
    // The numbering starts over: the points name vehicles that are no longer numbered so.
    rilievo.Controlli.Ritaglia(std::numeric_limits<int32_t>::max(), rilievo.Stato.UltimoNumero);
    // The method starts last because it works on the state that ImpostaDati has just filled.
    const std::string avviso = AvviaMetodo(rilievo);
    if (!avviso.empty())
        esito.Messaggio += "\n" + avviso;
    return esito;
}

std::string AvviaMetodo(Rilievo& rilievo)
{
    return MetodoDelRilievo(rilievo).Avvia(rilievo.Generali, rilievo.Stato);
}

std::vector<std::string_view> NomiMetodiTracciamento()
{
    std::vector<std::string_view> nomi;
    for (const VoceMetodo& voce : MetodiTracciamento())
        nomi.push_back(voce.Nome);
    return nomi;
}

bool MetodoLeggeSogliaERaggruppamento(Rilievo& rilievo)
{
    return MetodoDelRilievo(rilievo).LeggeSogliaERaggruppamento();
}

std::string DaRicostruirePerIlMetodo(Rilievo& rilievo)
{
    return MetodoDelRilievo(rilievo).DaRicostruire(rilievo.Generali, rilievo.Stato);
}

RiquadroDuePunti RiquadroDaDuePunti(const Rilievo& rilievo, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                    int altezza)
{
    const bool raddrizzati = rilievo.Generali.Raddrizzati;
    const double isoPixel = rilievo.Stato.ISOpixel;
    RiquadroDuePunti r{x1, y1, x2, y2};
    // The sum is made in double, so two large coordinates cannot overflow int32_t. Corners at 10
    // and 15 give 12.5, which rounds to 12.
    r.X = static_cast<int32_t>(ArrotondaPari(std::abs(double(x1) + x2) * 0.5));
    r.Y = static_cast<int32_t>(ArrotondaPari(std::abs(double(y1) + y2) * 0.5));
    const PuntoReale p1 = ConvertiPixelInMillimetri(rilievo.Coeff, x1, y1, altezza, raddrizzati, isoPixel);
    const PuntoReale p2 = ConvertiPixelInMillimetri(rilievo.Coeff, x2, y2, altezza, raddrizzati, isoPixel);
    // Both corners are converted before subtracting, and the absolute values make the extent
    // independent of the order of the clicks.
    r.Lunghezza = std::abs(p2.X - p1.X);
    r.Altezza = std::abs(p1.Y - p2.Y);
    return r;
}
