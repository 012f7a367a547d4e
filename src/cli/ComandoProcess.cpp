/*
 * Runs the process command: opens a survey, rectifies its frames and rebuilds the background if
 * needed, processes frames up to a limit and saves the result. ComandoProcess first parses the
 * options into local values, then opens the survey and copies into its settings just what was
 * asked for. The later steps share the one Rilievo and depend on their order: rectified frames
 * call for a new background, and the method starts on that background before the run. LeggiCriteri
 * reads the --criteria list, and StampaFermate prints the stops collected for --stops.
 */
#include "Argomenti.h"
#include "Avanzamento.h"
#include "Comandi.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/FileTesto.h"
#include "base/TestoNumeri.h"
#include "rilievo/ApriRilievo.h"
#include "rilievo/ComandiElaborazione.h"
#include "rilievo/ElaboraRilievo.h"
#include "rilievo/ImportaVideoRilievo.h"
#include "rilievo/Passi.h"
#include "rilievo/RaddrizzamentoRilievo.h"
#include "rilievo/Salvataggio.h"
#include "rilievo/VeicoliRilievo.h"
#include "rilievo/VideoRilievo.h"
#include "survey/SezioniRilievo.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <iostream>
#include <optional>

namespace {

// The names of the processing screen's check boxes, in the order of Criterio.
constexpr std::array<std::string_view, NumeroCriteri> kNomiCriteri = {
    "eLunghezza", "eAltezza", "eArea", "eGradiente", "eNumeroPixel", "eVarianza", "eDeviazione", "eDevSuMedia",
};

// The ticked criteria named in LIST, separated by commas; an empty LIST ticks none.
void LeggiCriteri(const std::string& lista, ImpostazioniElaborazione& impostazioni)
{
    // The list replaces the earlier ticks, so start from none: a criterion left out of LIST ends
    // up off.
    impostazioni.Criteri.fill(false);
    impostazioni.ePosizione = false;
    if (lista.empty())
        return;
    // For eArea,eAltezza the first turn cuts at 5 and takes eArea; the next starts at 6, finds no
    // comma and cuts at the length, 14. A trailing comma gives one more name, an empty one, which
    // is refused as unknown.
    for (size_t inizio = 0;;) {
        const size_t virgola = std::min(lista.find(',', inizio), lista.size());
        const std::string nome = lista.substr(inizio, virgola - inizio);
        const auto trovato = std::find(kNomiCriteri.begin(), kNomiCriteri.end(), nome);
        // The index found in the name table is used directly in Criteri, so the two have to stay
        // in step. The position criterion has a flag of its own outside that array.
        if (trovato != kNomiCriteri.end())
            impostazioni.Criteri[size_t(trovato - kNomiCriteri.begin())] = true;
        else if (nome == EtichettaPosizione)
            impostazioni.ePosizione = true;
        else
            throw ErroreUso("--criteria: criterio sconosciuto \"" + nome + "\"");
        if (virgola == lista.size())
            return;
        inizio = virgola + 1;
    }
}

// Each stop "Elabora fino alla fine" would make, as its status line names it, then the count and
// the events that stopped it by kind.
void StampaFermate(const std::vector<std::vector<PuntoDaControllare>>& fermate, int32_t passi)
{
    // Counts events, not stops: a stop with two vehicles adds two, so the sum over the types can
    // exceed the number of stops.
    std::array<int, static_cast<size_t>(TipoControllo::NumeroTipi)> perTipo{};
    for (const std::vector<PuntoDaControllare>& fermata : fermate) {
        // front() needs a stop with at least one event; the frame of the first event is printed
        // for the whole stop.
        std::cout << "Fermata al fotogramma " << fermata.front().Fotogramma << ':';
        for (size_t k = 0; k < fermata.size(); ++k) {
            const PuntoDaControllare& p = fermata[k];
            std::cout << (k == 0 ? " " : "; ") << "veicolo " << p.Numero << ", " << NomeControllo(p.Tipo);
            ++perTipo[static_cast<size_t>(p.Tipo)];
        }
        std::cout << '\n';
    }
    std::cout << "Fermate: " << fermate.size() << " in " << passi << " passi";
    const char* separatore = "; per tipo: ";
    // Types with no event are left out. The first one printed follows the heading, later ones a
    // comma; with no events the line ends after the step count.
    for (size_t k = 0; k < perTipo.size(); ++k)
        if (perTipo[k] > 0) {
            std::cout << separatore << NomeControllo(static_cast<TipoControllo>(k)) << ' ' << perTipo[k];
            separatore = ", ";
        }
    std::cout << '\n';
}

}  // namespace

int ComandoProcess(int argc, char** argv)
{
    const Argomenti a(argc, argv, 2,
                      {"--background", "--background-median", "--scale", "--until", "--output", "--criteria",
                       "--grouping", "--merge-distance", "--tracking"},
                      {"--rectify", "--verbose", "--accept-video", "--stops"});
    if (a.posizionali().size() != 1)
        throw ErroreUso("process vuole un file di rilievo");
    MessaggiDelVideo(a.presente("--verbose"));
    // True when just one of the two is given. The rectifying step further down reads the scale
    // without testing for it again, so it relies on this check.
    if (a.presente("--rectify") != a.presente("--scale"))
        throw ErroreUso("--rectify e --scale vanno insieme");
    if (a.presente("--background") && a.presente("--background-median"))
        throw ErroreUso("--background e --background-median si escludono");
    // The two options exclude each other, so one reading of DA:A serves both: 1:50 gives da 1 and
    // finoA 50, kept as texts.
    const char* opzioneSfondo = a.presente("--background-median") ? "--background-median" : "--background";
    std::string da, finoA;
    if (auto v = a.valore(opzioneSfondo)) {
        const auto due = v->find(':');
        if (due == std::string::npos)
            throw ErroreUso(std::string(opzioneSfondo) + " vuole DA:A");
        da = v->substr(0, due);
        finoA = v->substr(due + 1);
    }
    std::optional<Raggruppamento> gruppi;
    if (auto v = a.valore("--grouping")) {
        if (*v != ValoreCatena && *v != ValoreContatto)
            throw ErroreUso("--grouping vuole catena o contatto");
        gruppi = *v == ValoreContatto ? Raggruppamento::Contatto : Raggruppamento::Catena;
    }
    std::optional<std::string> tracciamento;
    if (auto v = a.valore("--tracking")) {
        const std::vector<std::string_view> nomi = NomiMetodiTracciamento();
        if (std::ranges::find(nomi, *v) == nomi.end()) {
            std::string elenco;
            // Joins the names for the message: a, b and c read "a, b o c".
            for (size_t k = 0; k < nomi.size(); ++k)
                elenco += (k == 0 ? "" : k + 1 == nomi.size() ? " o " : ", ") + std::string(nomi[k]);
            throw ErroreUso("--tracking vuole " + elenco);
        }
        tracciamento = *v;
    }
    std::string distanza;
    if (auto v = a.valore("--merge-distance"))
        distanza = TestoIntero(InteroOpzione("--merge-distance", *v, 0, DistanzaUnioneMassima));
    // LIST is read into a scratch object before the survey is opened, so a wrong name is reported
    // early. Just the criteria and the position flag are copied from it later; its other fields
    // must not overwrite the survey's settings.
    ImpostazioniElaborazione criteri;
    if (auto v = a.valore("--criteria"))
        LeggiCriteri(*v, criteri);
    const std::filesystem::path file = PercorsoDaTesto(a.posizionali()[0]);
    // Without --output the survey is saved over the file it was read from.
    const std::filesystem::path uscita = a.valore("--output") ? PercorsoDaTesto(*a.valore("--output")) : file;

    Rilievo rilievo;
    Fase("l'apertura del rilievo \"" + TestoDaPercorso(file.filename()) + "\"");
    const EsitoApertura apertura = ApriRilievo(file, rilievo);
    // Coefficients not computed and high residuals are warnings, and the run goes on; a missing
    // parameter section, tested next, ends it.
    if (!apertura.ErroreCoefficienti.empty())
        std::cerr << "Coefficienti non calcolati: " << apertura.ErroreCoefficienti << '\n';
    if (apertura.ScartiElevati)
        std::cerr << "Scarti elevati\n";
    if (!apertura.ParametriLetti)
        throw Errore("Il rilievo non ha la sezione PARAMETRI");
    // Speeds on another video than the one linked would be wrong without a word: the run waits
    // for the operator to say the video is the right one.
    if (!apertura.AvvisoVideo.empty()) {
        std::cerr << apertura.AvvisoVideo << '\n';
        if (!a.presente("--accept-video"))
            throw Errore("Il rilievo non si elabora sul video \"" +
                         TestoDaPercorso(VideoDelRilievo(rilievo).filename()) +
                         "\" cambiato: rimetti quello collegato, o usa --accept-video per elaborarlo comunque");
    }
    if (a.presente("--accept-video"))
        AccettaVideo(rilievo);

    // Tests for the option rather than for a non-empty list, because an empty LIST is a request
    // too: it clears the criteria.
    if (a.presente("--criteria")) {
        rilievo.Impostazioni.Criteri = criteri.Criteri;
        rilievo.Impostazioni.ePosizione = criteri.ePosizione;
    }
    // --background alone changes the range, not the method: Impostazioni.Sfondo then stays as it
    // was in the survey.
    if (a.presente("--background-median"))
        rilievo.Impostazioni.Sfondo = MetodoSfondo::Mediana;
    if (gruppi)
        rilievo.Impostazioni.Gruppi = *gruppi;
    if (!distanza.empty())
        rilievo.Impostazioni.DistanzaUnione = distanza;
    if (tracciamento)
        rilievo.Impostazioni.Tracciamento = *tracciamento;

    DatiGenerali& dati = rilievo.Generali;
    StatoElaborazione& stato = rilievo.Stato;
    const bool raddrizza = a.presente("--rectify");
    // Comes before the long steps, so a refusal costs no processing. The last argument is true
    // also for a survey whose frames were already marked as rectified, not just when this command
    // rectifies them.
    VerificaCartellaUscita(rilievo, uscita, raddrizza || dati.Raddrizzati);
    if (raddrizza) {
        Fase("il raddrizzamento dei fotogrammi");
        Avanzamento avanzamento("raddrizzamento");
        RaddrizzaTuttiFotogrammi(rilievo, TestoRealeDaOpzione(*a.valore("--scale")), {},
                                 [&](int n, int tot) { avanzamento(n, tot); });
        avanzamento.fine();
    }
    // A background over frames with traffic keeps ghosts of it: build it over the range
    // asked for, and over all frames only when the survey has none.
    const bool nuovoSfondo =
        a.presente("--background") || a.presente("--background-median") || raddrizza || dati.FotogrammaSfondo != "si";
    if (nuovoSfondo) {
        // da is still empty when neither background option was given; the range then runs from
        // frame 1 to the survey's frame count.
        if (da.empty()) {
            da = "1";
            finoA = dati.NumeroFotogrammi;
        }
        Fase("la costruzione dello sfondo");
        Avanzamento avanzamento("sfondo");
        RicostruisciSfondo(rilievo, da, finoA, raddrizza, [&](int n, int tot) { avanzamento(n, tot); });
        avanzamento.fine();
    }

    // The method starts on the background as chosen now (the predictive one reads its thresholds).
    if (const std::string avviso = AvviaMetodo(rilievo); !avviso.empty())
        std::cerr << avviso << '\n';

    // The survey keeps these numbers as texts. inizio has to be read before the run, because the
    // summary prints it as the starting point next to the value NumeroAttuale has afterwards.
    const int32_t numero = LeggiInteroCampo(dati.NumeroFotogrammi, CampoNumeroFotogrammi);
    const int32_t inizio = LeggiInteroCampo(rilievo.Impostazioni.NumeroAttuale, CampoNumeroAttuale);
    // The survey's frame count is the upper limit of --until, so this check has to wait until the
    // survey is open.
    const int32_t fine = a.valore("--until") ? int32_t(InteroOpzione("--until", *a.valore("--until"), 1, numero)) : numero;
    Fase("l'elaborazione dei fotogrammi");
    Avanzamento avanzamento("fotogramma");
    std::vector<PuntoDaControllare> controlli;
    std::vector<std::vector<PuntoDaControllare>> fermate;
    // The list for the stops is passed just when --stops asks for it, and the pointer is null
    // otherwise. controlli is passed in both cases, since Controlli.csv is written from it.
    const EsitoElaborazione corsa = ElaboraFinoA(rilievo, fine, [&](int32_t n) { avanzamento(n, fine); }, &controlli,
                                                 a.presente("--stops") ? &fermate : nullptr);
    avanzamento.fine();

    // A run stopped by a frame keeps what it did up to the frame before: stored and saved as
    // after --until, then the stop is reported as an error. A run that did nothing leaves the
    // survey as it was.
    if (corsa.Passi == 0 && !corsa.Interruzione.empty() && !nuovoSfondo && !raddrizza)
        throw Errore(corsa.Interruzione);
    // An interrupted run gets here too if it made at least one step, or if a new background or
    // rectified frames are there to be kept.
    Fase("il salvataggio del rilievo \"" + TestoDaPercorso(uscita.filename()) + "\"");
    MemorizzaVeicoli(rilievo);
    PortaNellaCartellaUscita(rilievo, uscita);
    SalvaRilievo(rilievo, uscita);
    // Sits beside the saved survey, so it follows --output to another folder.
    const std::filesystem::path fileControlli = uscita.parent_path() / "Controlli.csv";
    ScriviPuntiDaControllare(fileControlli, controlli);

    const int32_t passi = corsa.Passi;
    // The floor of 1e-9 seconds keeps the speed from being divided by zero.
    std::cout << "Fotogrammi elaborati: " << passi << " (da " << inizio << " a " << rilievo.Impostazioni.NumeroAttuale
              << "), " << TestoReale(passi / std::max(avanzamento.secondi(), 1e-9)) << " fotogrammi/s\n"
              << "Veicoli numerati: " << stato.UltimoNumero << ", osservazioni: " << stato.ListaVeicoli.size() << '\n'
              << "Punti da controllare: " << controlli.size() << " (" << TestoDaPercorso(fileControlli) << ")\n"
              << "Rilievo salvato: " << TestoDaPercorso(uscita) << '\n';
    if (a.presente("--stops"))
        StampaFermate(fermate, passi);
    // Thrown last, after the saving and the summary, so the message can say where the saved work
    // ends while the command still reports a failure.
    if (!corsa.Interruzione.empty())
        throw Errore(corsa.Interruzione + " (elaborazione fermata al fotogramma " +
                     TestoIntero(LeggiIntero(rilievo.Impostazioni.NumeroAttuale)) + ", salvata fino a lì)");
    return 0;
}
