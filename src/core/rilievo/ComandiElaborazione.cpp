#include "rilievo/ComandiElaborazione.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "georef/Trasformazione.h"
#include "imaging/FileImmagine.h"
#include "survey/NomiFotogrammi.h"
#include "tracking/ImpostaDati.h"
#include "tracking/PrimoPiano.h"

#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

bool HaMisura(const MatriceRGB& a, const MatriceRGB& b)
{
    return a.altezza() == b.altezza() && a.larghezza() == b.larghezza();
}

}  // namespace

EsitoInizializzazione InizializzaDati(Rilievo& rilievo, MatriceRGB& media)
{
    EsitoInizializzazione esito;
    esito.NumeroFotogrammi = LeggiInteroCampo(rilievo.Generali.NumeroFotogrammi, CampoNumeroFotogrammi);
    MatriceRGB sfondo;
    const bool daFile = rilievo.Generali.FotogrammaSfondo == "si";
    if (daFile)
        CaricaImmagine(FileSfondo(rilievo.Generali), sfondo);
    esito.Messaggio = ImpostaDati(rilievo.Generali, daFile ? sfondo : media, rilievo.Stato);
    if (daFile)
        media = std::move(sfondo);
    rilievo.Impostazioni.NumeroAttuale = rilievo.Impostazioni.FotogrammaIniziale;
    const std::string avviso = CaricaDispersione(rilievo);
    if (!avviso.empty())
        esito.Messaggio += "\n" + avviso;
    return esito;
}

MatriceRGB LeggiDispersione(const Rilievo& rilievo)
{
    MatriceRGB dispersione;
    const std::filesystem::path file = FileDispersioneSfondo(rilievo.Generali);
    std::error_code e;
    if (rilievo.Generali.Cartella.empty() || !std::filesystem::exists(file, e))
        return dispersione;
    try {
        CaricaImmagine(file, dispersione);
    } catch (const Errore&) {
        return MatriceRGB();
    }
    if (!HaMisura(dispersione, rilievo.Stato.Sfondo))
        return MatriceRGB();
    return dispersione;
}

std::string CaricaDispersione(Rilievo& rilievo)
{
    StatoElaborazione& stato = rilievo.Stato;
    stato.Dispersione = MatriceRGB();
    stato.SogliePixel = {};
    stato.Vivo = {};
    if (rilievo.Impostazioni.Tracciamento != MetodoTracciamento::Predittivo)
        return {};
    stato.Dispersione = LeggiDispersione(rilievo);
    SogliePerPixel(stato.Dispersione, stato.AltezzaFotogramma, stato.LarghezzaFotogramma, stato.SogliePixel);
    if (stato.Dispersione.altezza() > 0)
        return {};
    return "Il tracciamento predittivo non trova il rumore dello sfondo (" +
           TestoDaPercorso(FileDispersioneSfondo(rilievo.Generali).filename()) +
           ", scritto quando si costruisce lo sfondo con il tracciamento predittivo): ogni pixel usa la soglia fissa " +
           TestoIntero(SogliaSenzaDispersione) + ". Per misurarlo costruire di nuovo lo sfondo.";
}

std::string DaRicostruirePerIlMetodo(const Rilievo& rilievo)
{
    if (rilievo.Impostazioni.Tracciamento != MetodoTracciamento::Predittivo || rilievo.Generali.FotogrammaSfondo != "si")
        return {};
    if (rilievo.Stato.Sfondo.altezza() > 0 && LeggiDispersione(rilievo).altezza() > 0)
        return {};
    if (rilievo.Stato.Sfondo.altezza() == 0) {
        // Before the data initialisation only the file tells.
        std::error_code e;
        if (std::filesystem::exists(FileDispersioneSfondo(rilievo.Generali), e))
            return {};
    }
    return "Il tracciamento predittivo misura il rumore di ogni pixel quando si costruisce lo sfondo, e questo "
           "sfondo è stato costruito senza: costruire di nuovo lo sfondo (\"Costruisci sfondo\"). Finché manca, ogni "
           "pixel usa la soglia fissa " + TestoIntero(SogliaSenzaDispersione) + ".";
}

RiquadroDuePunti RiquadroDaDuePunti(const Rilievo& rilievo, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                    int altezza)
{
    const bool raddrizzati = rilievo.Generali.Raddrizzati;
    const double isoPixel = rilievo.Stato.ISOpixel;
    RiquadroDuePunti r{x1, y1, x2, y2};
    r.X = static_cast<int32_t>(ArrotondaPari(std::abs(double(x1) + x2) * 0.5));
    r.Y = static_cast<int32_t>(ArrotondaPari(std::abs(double(y1) + y2) * 0.5));
    const PuntoReale p1 = ConvertiPixelInMillimetri(rilievo.Coeff, x1, y1, altezza, raddrizzati, isoPixel);
    const PuntoReale p2 = ConvertiPixelInMillimetri(rilievo.Coeff, x2, y2, altezza, raddrizzati, isoPixel);
    r.Lunghezza = std::abs(p2.X - p1.X);
    r.Altezza = std::abs(p1.Y - p2.Y);
    return r;
}
