#include "rilievo/Passi.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "imaging/FileImmagine.h"
#include "rilievo/ComandiElaborazione.h"
#include "survey/Memorizza.h"
#include "survey/NomiFotogrammi.h"
#include "tracking/GruppiContatto.h"
#include "tracking/Inseguimento.h"
#include "tracking/Numerazione.h"
#include "tracking/PrimoPiano.h"
#include "tracking/Rilevamento.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

EsitoPasso Rifiutato(std::string_view messaggio)
{
    EsitoPasso esito;
    esito.Messaggio = messaggio;
    return esito;
}

EsitoPasso Riuscito(const StatoElaborazione& stato, int32_t fotogramma)
{
    EsitoPasso esito;
    esito.Eseguito = true;
    esito.Fotogramma = fotogramma;
    esito.Riquadri = RiquadriVeicoli(stato);
    return esito;
}

bool HaDimensione(const MatriceRGB& matrice, const StatoElaborazione& stato)
{
    return matrice.larghezza() == stato.LarghezzaFotogramma && matrice.altezza() == stato.AltezzaFotogramma;
}

// Detection works in place on the work matrices, sized to the background by the data
// initialisation: without it a frame would be differenced against buffers of another size.
void VerificaInizializzazione(const StatoElaborazione& stato)
{
    if (stato.Sfondo.vuota() || !HaDimensione(stato.Sfondo, stato) || !HaDimensione(stato.MatriceDifferenza, stato) ||
        !HaDimensione(stato.MatriceLavoro, stato))
        throw Errore(std::string(MessaggioDatiNonInizializzati));
}

// Decodes frame n into the spare buffer; the current frame stays untouched until the caller
// swaps them.
void CaricaFotogramma(const Rilievo& rilievo, int32_t n, MatriceRGB& destinazione)
{
    CaricaImmagine(FonteDelFotogramma(rilievo.Generali, n), destinazione);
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

// What the live background leaves alone: every track's box where it stands, widened by a few
// pixels for the vehicle's edge and its motion since; and the ghosts, tracks that have not
// moved since they were first seen over ten checks, which is what the range had and lost.
void RiquadriDelleTracce(const StatoTracce& tracce, std::vector<RiquadroProtetto>& protetti,
                         std::vector<RiquadroProtetto>& fantasmi)
{
    constexpr int margine = 4;
    for (const TracciaVeicolo& t : tracce.Tracce) {
        const RiquadroProtetto q{int(t.X.Posizione - t.Larghezza / 2) - margine,
                                 int(t.Y.Posizione - t.Altezza / 2) - margine,
                                 int(t.X.Posizione + t.Larghezza / 2) + margine,
                                 int(t.Y.Posizione + t.Altezza / 2) + margine};
        (t.Mossa || t.Viste < ControlliFantasma * PassoRiapprendimento ? protetti : fantasmi).push_back(q);
    }
}

// The predictive step from frame n to f on the frame just loaded: the tracks follow the
// operator's corrections of frame n, n is committed, and f's foreground is tracked. Earlier
// observations of a vehicle confirmed in f go into the history at their frames. Returns
// CaricaDispersione's notice when this step had to load the thresholds and found no spread.
std::string PassoPredittivo(Rilievo& rilievo, const ParametriRilevamento& parametri, int32_t n, int32_t f)
{
    StatoElaborazione& stato = rilievo.Stato;
    ParametriInseguimento inseguimento;
    inseguimento.LargMin = parametri.LargMin;
    inseguimento.AltezMin = parametri.AltezMin;

    if (!stato.Storia.empty() && stato.Storia.back().A != n)
        stato.Storia.clear();
    IstantaneaPasso istantanea;
    istantanea.Da = n;
    istantanea.A = f;
    istantanea.Tracce = stato.Tracce;
    istantanea.VeicoliTrovati = stato.VeicoliTrovati;
    istantanea.VeicoliMisure = stato.VeicoliMisure;
    istantanea.UltimoNumero = stato.UltimoNumero;
    // A confirmation writes rows at most VisteConferma frames back.
    istantanea.InizioCoda = PrimaRigaDa(stato.ListaVeicoli, (n - inseguimento.VisteConferma - 1) * stato.Intervallo);
    istantanea.Coda.assign(stato.ListaVeicoli.begin() + std::ptrdiff_t(istantanea.InizioCoda), stato.ListaVeicoli.end());

    if (stato.Tracce.Fotogramma == n)
        AllineaTracce(stato.VeicoliTrovati, stato.VeicoliMisure, stato.Tracce);
    else
        RicostruisciTracce(stato.VeicoliTrovati, stato.VeicoliMisure, stato.ListaVeicoli, n, stato.Intervallo,
                           inseguimento, stato.Tracce);
    RegistraFotogramma(stato, n);

    // The method may have been chosen after the survey was opened or initialised.
    std::string avviso;
    if (stato.SogliePixel.size() != size_t(stato.LarghezzaFotogramma) * size_t(stato.AltezzaFotogramma))
        avviso = CaricaDispersione(rilievo);
    // The live background goes on from frame n only; after a jump it starts again from the range.
    if (stato.Vivo.Fotogramma == 0 || stato.Vivo.Fotogramma != n || !HaDimensione(stato.Vivo.Sfondo, stato) ||
        stato.Vivo.Soglie.size() != stato.SogliePixel.size()) {
        AvviaSfondoVivo(stato.Sfondo, stato.SogliePixel, stato.Vivo);
        istantanea.SfondoAvviato = true;
    }
    if (FotogrammaDiControllo(f)) {
        istantanea.RiferimentoPrima = stato.Vivo.FotogrammaRiferimento;
        std::vector<RiquadroProtetto> protetti, fantasmi;
        RiquadriDelleTracce(stato.Tracce, protetti, fantasmi);
        RiapprendiSfondo(stato.Fotogramma, f, protetti, fantasmi, stato.Vivo, istantanea.SfondoPrima);
    }
    stato.Vivo.Fotogramma = f;
    CalcolaPrimoPiano(stato.Fotogramma, stato.Vivo.Sfondo, stato.Vivo.Soglie, stato.MascheraNuova,
                      stato.MascheraLavoro);
    if (stato.Maschera.stessaMisura(stato.MatriceDifferenza))
        AggiornaMatriceMaschera(stato.MascheraNuova, stato.Maschera, stato.MatriceDifferenza);
    else
        EspandiMaschera(stato.MascheraNuova, stato.MatriceDifferenza);
    std::swap(stato.Maschera, stato.MascheraNuova);

    std::vector<RigaLista> arretrate;
    const ContestoInseguimento contesto{stato.Fotogramma, rilievo.Coeff, rilievo.Generali.Raddrizzati, stato.ISOpixel,
                                        stato.Intervallo};
    InseguiVeicoli(stato.Maschera, contesto, inseguimento, f,
                   {.Tracce = stato.Tracce, .UltimoNumero = stato.UltimoNumero, .Trovati = stato.VeicoliTrovati,
                    .Misure = stato.VeicoliMisure, .Arretrate = arretrate, .Segmenti = stato.Segmenti});
    stato.VeicoliPrecedenti.clear();
    // Each earlier row after the last row of its frame, so the history stays in frame order.
    for (const RigaLista& r : arretrate) {
        auto dove = std::upper_bound(stato.ListaVeicoli.begin(), stato.ListaVeicoli.end(), r[ColListaVeicoli::Tempo],
                                     [](double t, const RigaLista& l) { return t < l[ColListaVeicoli::Tempo]; });
        stato.ListaVeicoli.insert(dove, r);
    }
    istantanea.ListaDopo = stato.ListaVeicoli.size();
    stato.Storia.push_back(std::move(istantanea));
    if (stato.Storia.size() > kPassiRicordati)
        stato.Storia.pop_front();
    return avviso;
}

// Whether a backward step from frame n can undo the predictive step that led to it: the last
// one remembered, with the history unchanged since.
bool PassoAnnullabile(const StatoElaborazione& stato, int32_t n)
{
    return !stato.Storia.empty() && stato.Storia.back().A == n && stato.Storia.back().ListaDopo == stato.ListaVeicoli.size();
}

// Undoes the predictive step that led to frame n when PassoAnnullabile; false otherwise.
// riferimento is the live background's reference before the step (the frame it names), when
// the step made a check and there was one.
bool AnnullaPassoPredittivo(StatoElaborazione& stato, int32_t n, MatriceRGB&& riferimento)
{
    if (!PassoAnnullabile(stato, n)) {
        stato.Storia.clear();
        stato.Vivo.Fotogramma = 0;
        return false;
    }
    IstantaneaPasso& i = stato.Storia.back();
    RipristinaSfondo(i.SfondoPrima, stato.Vivo);
    if (FotogrammaDiControllo(i.A)) {
        stato.Vivo.FotogrammaRiferimento = i.RiferimentoPrima;
        stato.Vivo.Riferimento = std::move(riferimento);
    }
    stato.Vivo.Fotogramma = i.SfondoAvviato ? 0 : i.Da;
    stato.ListaVeicoli.resize(i.InizioCoda);
    stato.ListaVeicoli.insert(stato.ListaVeicoli.end(), i.Coda.begin(), i.Coda.end());
    stato.Tracce = std::move(i.Tracce);
    stato.VeicoliTrovati = std::move(i.VeicoliTrovati);
    stato.VeicoliMisure = std::move(i.VeicoliMisure);
    stato.UltimoNumero = i.UltimoNumero;
    stato.VeicoliPrecedenti.clear();
    stato.Segmenti.clear();
    stato.Storia.pop_back();
    return true;
}

}  // namespace

EsitoPasso PassoAvanti(Rilievo& rilievo, LetturaAnticipata* lettura)
{
    StatoElaborazione& stato = rilievo.Stato;
    ImpostazioniElaborazione& impostazioni = rilievo.Impostazioni;

    if (!rilievo.AvvisoVideo.empty())
        return Rifiutato(rilievo.AvvisoVideo);
    if (NumerazioneUguale(stato))
        return Rifiutato(MessaggioNumerazioneUguale);
    const int32_t n = LeggiInteroCampo(impostazioni.NumeroAttuale, CampoNumeroAttuale);
    const int32_t numeroFotogrammi = LeggiInteroCampo(rilievo.Generali.NumeroFotogrammi, CampoNumeroFotogrammi);
    if (n >= numeroFotogrammi)
        return Rifiutato(MessaggioFotogrammiFiniti);

    // Everything that can fail comes before the commit of the frame being left, so that a
    // failed step can be repeated without committing the same vehicles twice.
    ParametriRilevamento parametri;
    parametri.Soglia = LeggiInteroCampo(impostazioni.Soglia, CampoSoglia);
    const double sogliaErrore = LeggiRealeCampo(impostazioni.SogliaErrore, CampoSogliaErrore);
    parametri.LargMin = LeggiInteroCampo(impostazioni.LargMin, CampoLargMin);
    parametri.AltezMin = LeggiInteroCampo(impostazioni.AltezMin, CampoAltezMin);
    parametri.Gruppi = impostazioni.Gruppi;
    if (parametri.Gruppi == Raggruppamento::Contatto)
        parametri.DistanzaUnione = LeggiDistanzaUnione(impostazioni.DistanzaUnione);
    const int32_t iniziale = LeggiInteroCampo(impostazioni.FotogrammaIniziale, CampoFotogrammaIniziale);
    const int32_t f = n < iniziale ? iniziale : n + 1;
    VerificaInizializzazione(stato);
    if (lettura) {
        if (f < numeroFotogrammi)
            lettura->Anticipa(FonteDelFotogramma(rilievo.Generali, f + 1));
        lettura->Carica(FonteDelFotogramma(rilievo.Generali, f), stato.FotogrammaCaricato);
    } else {
        CaricaFotogramma(rilievo, f, stato.FotogrammaCaricato);
    }
    if (!HaDimensione(stato.FotogrammaCaricato, stato))
        throw Errore("Il fotogramma " + NomeFonte(FonteDelFotogramma(rilievo.Generali, f)) + " misura " +
                     TestoIntero(stato.FotogrammaCaricato.larghezza()) + " x " + TestoIntero(stato.FotogrammaCaricato.altezza()) + " pixel, lo sfondo " +
                     TestoIntero(stato.LarghezzaFotogramma) + " x " + TestoIntero(stato.AltezzaFotogramma));

    std::swap(stato.Fotogramma, stato.FotogrammaCaricato);
    impostazioni.NumeroAttuale = TestoIntero(f);
    if (impostazioni.Tracciamento == MetodoTracciamento::Predittivo) {
        std::string avviso = PassoPredittivo(rilievo, parametri, n, f);
        EsitoPasso esito = Riuscito(stato, f);
        esito.Messaggio = std::move(avviso);
        return esito;
    }
    RegistraFotogramma(stato, n);
    CalcolaMaschera(stato.Fotogramma, parametri.Soglia, stato);
    MisuraVeicoli(stato.Fotogramma, parametri, rilievo.Coeff, rilievo.Generali.Raddrizzati, stato);
    NumeraVeicoli(stato, f, sogliaErrore, impostazioni.Criteri, impostazioni.ePosizione);
    return Riuscito(stato, f);
}

EsitoPasso PassoIndietro(Rilievo& rilievo)
{
    StatoElaborazione& stato = rilievo.Stato;
    const int32_t n = LeggiInteroCampo(rilievo.Impostazioni.NumeroAttuale, CampoNumeroAttuale);
    if (n <= 1)
        return Rifiutato(MessaggioFotogrammiFiniti);
    const int32_t m = n - 1;
    CaricaFotogramma(rilievo, m, stato.FotogrammaCaricato);
    const bool predittivo = rilievo.Impostazioni.Tracciamento == MetodoTracciamento::Predittivo;
    // The live background's reference of before the check, read again: a frame for every
    // remembered check would hold too much memory.
    MatriceRGB riferimento;
    if (predittivo && PassoAnnullabile(stato, n) && FotogrammaDiControllo(n) && stato.Storia.back().RiferimentoPrima > 0)
        CaricaFotogramma(rilievo, stato.Storia.back().RiferimentoPrima, riferimento);

    std::swap(stato.Fotogramma, stato.FotogrammaCaricato);
    rilievo.Impostazioni.NumeroAttuale = TestoIntero(m);
    if (predittivo && AnnullaPassoPredittivo(stato, n, std::move(riferimento)))
        return Riuscito(stato, m);
    RipristinaFotogramma(stato, m);
    // The tracks no longer stand at the current frame: the next step re-derives them.
    stato.Tracce = {};
    return Riuscito(stato, m);
}

std::string_view MemorizzaVeicoli(Rilievo& rilievo)
{
    MemorizzaVeicoli(rilievo.Testo, rilievo.Impostazioni, rilievo.Stato);
    return MessaggioDatiMemorizzati;
}
