#include "tracking/MetodoPredittivo.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "imaging/FileImmagine.h"
#include "survey/NomiFotogrammi.h"
#include "tracking/MascheraCompatta.h"
#include "tracking/Numerazione.h"
#include "tracking/PrimoPiano.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

bool HaMisura(const MatriceRGB& a, int altezza, int larghezza)
{
    return a.altezza() == altezza && a.larghezza() == larghezza;
}

// Forward steps a backward step can undo exactly; beyond them it re-derives from the rows.
constexpr size_t kPassiRicordati = 2000;

// The first row of the history whose frame is at or after `da`; the rows are in frame order.
size_t PrimaRigaDa(const std::vector<RigaLista>& lista, double tempo)
{
    size_t k = lista.size();
    while (k > 0 && lista[k - 1][ColListaVeicoli::Tempo] >= tempo)
        --k;
    return k;
}

// What the live background leaves alone: every track's box where it stands, widened by
// margine pixels for the vehicle's edge and its motion since; and the ghosts, tracks that have
// not moved in ControlliFantasma checks' worth of frames, which is what the range had and lost.
void RiquadriDelleTracce(const StatoTracce& tracce, int margine, std::vector<RiquadroProtetto>& protetti,
                         std::vector<RiquadroProtetto>& fantasmi)
{
    for (const TracciaVeicolo& t : tracce.Tracce) {
        const RiquadroProtetto q{int(t.X.Posizione - t.Larghezza / 2) - margine,
                                 int(t.Y.Posizione - t.Altezza / 2) - margine,
                                 int(t.X.Posizione + t.Larghezza / 2) + margine,
                                 int(t.Y.Posizione + t.Altezza / 2) + margine};
        (t.Mossa || t.Viste < ControlliFantasma * PassoRiapprendimento ? protetti : fantasmi).push_back(q);
    }
}

}  // namespace

MatriceRGB LeggiDispersione(const DatiGenerali& generali, const MatriceRGB& sfondo)
{
    MatriceRGB dispersione;
    const std::filesystem::path file = FileDispersioneSfondo(generali);
    std::error_code e;
    if (generali.Cartella.empty() || !std::filesystem::exists(file, e))
        return dispersione;
    try {
        CaricaImmagine(file, dispersione);
    } catch (const Errore&) {
        return MatriceRGB();
    }
    if (!HaMisura(dispersione, sfondo.altezza(), sfondo.larghezza()))
        return MatriceRGB();
    return dispersione;
}

std::string MetodoPredittivo::Avvia(const DatiGenerali& generali, const StatoElaborazione& stato)
{
    Dispersione = LeggiDispersione(generali, stato.Sfondo);
    SogliePixel = {};
    Vivo = {};
    SogliePerPixel(Dispersione, stato.AltezzaFotogramma, stato.LarghezzaFotogramma, SogliePixel);
    if (Dispersione.altezza() > 0)
        return {};
    return "Il tracciamento predittivo non trova il rumore dello sfondo (" +
           TestoDaPercorso(FileDispersioneSfondo(generali).filename()) +
           ", scritto quando si costruisce lo sfondo con il tracciamento predittivo): ogni pixel usa la soglia fissa " +
           TestoIntero(SogliaSenzaDispersione) + ". Per misurarlo costruire di nuovo lo sfondo.";
}

// From n to f: the tracks follow the operator's corrections of frame n, n is committed, and
// f's foreground is tracked. Earlier observations of a vehicle confirmed in f go into the
// history at their frames.
std::string MetodoPredittivo::Avanti(ContestoMetodo& c, int32_t n, int32_t f)
{
    StatoElaborazione& stato = c.Stato;
    ParametriInseguimento inseguimento = Parametri;
    inseguimento.LargMin = c.Parametri.Rilevamento.LargMin;
    inseguimento.AltezMin = c.Parametri.Rilevamento.AltezMin;
    // Kept for the threshold preview, which shows the steps' own mask.
    Parametri.ATerra = inseguimento.ATerra = c.Parametri.InseguimentoATerra;

    if (!Storia.empty() && Storia.back().A != n)
        Storia.clear();
    IstantaneaPasso istantanea;
    istantanea.Da = n;
    istantanea.A = f;
    istantanea.Tracce = Tracce;
    istantanea.VeicoliTrovati = stato.VeicoliTrovati;
    istantanea.VeicoliMisure = stato.VeicoliMisure;
    istantanea.UltimoNumero = stato.UltimoNumero;
    // A confirmation writes rows at most VisteConferma frames back.
    istantanea.InizioCoda = PrimaRigaDa(stato.ListaVeicoli, (n - inseguimento.VisteConferma - 1) * stato.Intervallo);
    istantanea.Coda.assign(stato.ListaVeicoli.begin() + std::ptrdiff_t(istantanea.InizioCoda), stato.ListaVeicoli.end());

    if (Tracce.Fotogramma == n)
        AllineaTracce(stato.VeicoliTrovati, stato.VeicoliMisure, Tracce, inseguimento);
    else
        RicostruisciTracce(stato.VeicoliTrovati, stato.VeicoliMisure, stato.ListaVeicoli, n, stato.Intervallo,
                           inseguimento, Tracce);
    RegistraFotogramma(stato, n);

    // The method may have been chosen after the survey was opened or initialised.
    std::string avviso;
    if (SogliePixel.size() != size_t(stato.LarghezzaFotogramma) * size_t(stato.AltezzaFotogramma))
        avviso = Avvia(c.Generali, stato);
    // The live background goes on from frame n only; after a jump it starts again from the range.
    if (Vivo.Fotogramma == 0 || Vivo.Fotogramma != n ||
        !HaMisura(Vivo.Sfondo, stato.AltezzaFotogramma, stato.LarghezzaFotogramma) ||
        Vivo.Soglie.size() != SogliePixel.size()) {
        AvviaSfondoVivo(stato.Sfondo, SogliePixel, Vivo);
        istantanea.SfondoAvviato = true;
    }
    if (FotogrammaDiControllo(f)) {
        istantanea.RiferimentoPrima = Vivo.FotogrammaRiferimento;
        std::vector<RiquadroProtetto> protetti, fantasmi;
        RiquadriDelleTracce(Tracce, inseguimento.MargineProtetto, protetti, fantasmi);
        RiapprendiSfondo(stato.Fotogramma, f, protetti, fantasmi, Vivo, istantanea.SfondoPrima);
    }
    Vivo.Fotogramma = f;
    CalcolaPrimoPiano(stato.Fotogramma, Vivo.Sfondo, Vivo.Soglie, stato.MascheraNuova, stato.MascheraLavoro,
                      inseguimento.ATerra ? inseguimento.PixelMinimi : 0);
    if (stato.Maschera.stessaMisura(stato.MatriceDifferenza))
        AggiornaMatriceMaschera(stato.MascheraNuova, stato.Maschera, stato.MatriceDifferenza);
    else
        EspandiMaschera(stato.MascheraNuova, stato.MatriceDifferenza);
    std::swap(stato.Maschera, stato.MascheraNuova);

    std::vector<RigaLista> arretrate;
    const ContestoInseguimento contesto{stato.Fotogramma, c.Coeff, c.Generali.Raddrizzati, stato.ISOpixel,
                                        stato.Intervallo};
    InseguiVeicoli(stato.Maschera, contesto, inseguimento, f,
                   {.Tracce = Tracce, .UltimoNumero = stato.UltimoNumero, .Trovati = stato.VeicoliTrovati,
                    .Misure = stato.VeicoliMisure, .Arretrate = arretrate, .Segmenti = stato.Segmenti});
    stato.VeicoliPrecedenti.clear();
    // Each earlier row after the last row of its frame, so the history stays in frame order.
    for (const RigaLista& r : arretrate) {
        auto dove = std::upper_bound(stato.ListaVeicoli.begin(), stato.ListaVeicoli.end(), r[ColListaVeicoli::Tempo],
                                     [](double t, const RigaLista& l) { return t < l[ColListaVeicoli::Tempo]; });
        stato.ListaVeicoli.insert(dove, r);
    }
    istantanea.ListaDopo = stato.ListaVeicoli.size();
    Storia.push_back(std::move(istantanea));
    if (Storia.size() > kPassiRicordati)
        Storia.pop_front();
    return avviso;
}

// Whether a backward step from frame n can undo the step that led to it: the last one
// remembered, with the history unchanged since.
bool MetodoPredittivo::PassoAnnullabile(const StatoElaborazione& stato, int32_t n) const
{
    return !Storia.empty() && Storia.back().A == n && Storia.back().ListaDopo == stato.ListaVeicoli.size();
}

MatriceRGB MetodoPredittivo::PrimaDiIndietro(const StatoElaborazione& stato, int32_t n,
                                             const CaricaFotogrammaN& carica) const
{
    // The live background's reference of before the check, read again: a frame for every
    // remembered check would hold too much memory.
    MatriceRGB riferimento;
    if (PassoAnnullabile(stato, n) && FotogrammaDiControllo(n) && Storia.back().RiferimentoPrima > 0)
        carica(Storia.back().RiferimentoPrima, riferimento);
    return riferimento;
}

void MetodoPredittivo::Indietro(StatoElaborazione& stato, int32_t n, MatriceRGB&& riferimento)
{
    if (!PassoAnnullabile(stato, n)) {
        Storia.clear();
        Vivo.Fotogramma = 0;
        RipristinaFotogramma(stato, n - 1);
        // The tracks no longer stand at the current frame: the next step re-derives them.
        Tracce = {};
        return;
    }
    IstantaneaPasso& i = Storia.back();
    RipristinaSfondo(i.SfondoPrima, Vivo);
    if (FotogrammaDiControllo(i.A)) {
        Vivo.FotogrammaRiferimento = i.RiferimentoPrima;
        Vivo.Riferimento = std::move(riferimento);
    }
    Vivo.Fotogramma = i.SfondoAvviato ? 0 : i.Da;
    stato.ListaVeicoli.resize(i.InizioCoda);
    stato.ListaVeicoli.insert(stato.ListaVeicoli.end(), i.Coda.begin(), i.Coda.end());
    Tracce = std::move(i.Tracce);
    stato.VeicoliTrovati = std::move(i.VeicoliTrovati);
    stato.VeicoliMisure = std::move(i.VeicoliMisure);
    stato.UltimoNumero = i.UltimoNumero;
    stato.VeicoliPrecedenti.clear();
    stato.Segmenti.clear();
    Storia.pop_back();
}

void MetodoPredittivo::MascheraAnteprima(const DatiGenerali& generali, const StatoElaborazione& stato,
                                         const MatriceRGB& fotogramma, const MatriceRGB& sfondo, int32_t,
                                         int32_t attuale, MatriceRGB& maschera) const
{
    // Against the background the steps learnt, while they stand at the current frame (its
    // mask is then the step's own, and the next frame's the next step's but at a check); else
    // against the range, on the thresholds the steps use (read here when no step has yet).
    const int H = stato.AltezzaFotogramma;
    const int W = stato.LarghezzaFotogramma;
    const size_t pixel = size_t(H) * size_t(W);
    const bool dalVivo = Vivo.Fotogramma > 0 && Vivo.Fotogramma == attuale && HaMisura(Vivo.Sfondo, H, W) &&
                         Vivo.Soglie.size() == pixel;
    std::vector<uint8_t> proprie;
    const std::vector<uint8_t>* soglie = dalVivo ? &Vivo.Soglie : &SogliePixel;
    if (soglie->size() != pixel) {
        SogliePerPixel(LeggiDispersione(generali, stato.Sfondo), H, W, proprie);
        soglie = &proprie;
    }
    MascheraCompatta bit, lavoro;
    CalcolaPrimoPiano(fotogramma, dalVivo ? Vivo.Sfondo : sfondo, *soglie, bit, lavoro,
                      Parametri.ATerra ? Parametri.PixelMinimi : 0);
    EspandiMaschera(bit, maschera);
}

std::string MetodoPredittivo::DaRicostruire(const DatiGenerali& generali, const StatoElaborazione& stato) const
{
    if (generali.FotogrammaSfondo != "si")
        return {};
    if (stato.Sfondo.altezza() > 0 && LeggiDispersione(generali, stato.Sfondo).altezza() > 0)
        return {};
    if (stato.Sfondo.altezza() == 0) {
        // Before the data initialisation only the file tells.
        std::error_code e;
        if (std::filesystem::exists(FileDispersioneSfondo(generali), e))
            return {};
    }
    return "Il tracciamento predittivo misura il rumore di ogni pixel quando si costruisce lo sfondo, e questo "
           "sfondo è stato costruito senza: costruire di nuovo lo sfondo (\"Costruisci sfondo\"). Finché manca, ogni "
           "pixel usa la soglia fissa " + TestoIntero(SogliaSenzaDispersione) + ".";
}
