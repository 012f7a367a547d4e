/*
 * Runs the traffic counts on a survey's vehicle list and converts their settings to and from the
 * text an operator edits. CalcolaConteggi builds the results in a chain, from the vehicles' speeds
 * to the line crossings and then to the tables, without changing the survey. ScriviConteggi writes
 * those results as CSV files, while ContaEMemorizza also stores the settings in the survey once
 * the count has succeeded. The text functions come in pairs, one writing the form that the other
 * reads.
 */
#include "rilievo/ConteggiRilievo.h"

#include "base/Codifica.h"
#include "base/Errore.h"
#include "base/FileTesto.h"
#include "base/TestoNumeri.h"
#include "imaging/FileImmagine.h"
#include "rilievo/Risultati.h"
#include "survey/Memorizza.h"
#include "survey/NomiFotogrammi.h"

#include <algorithm>
#include <sstream>

// The length is the later of the last observation and the frames' count times their interval. With
// a last observation at 148 s and 300 frames at 0.5 s the result is 150 s, so the time after the
// last vehicle is counted too.
double DurataRilievo(const Rilievo& rilievo)
{
    double durata = 0;
    for (const RigaLista& r : rilievo.Stato.ListaVeicoli)
        durata = std::max(durata, r[ColListaVeicoli::Tempo]);
    double intervallo = rilievo.Stato.Intervallo;
    long long fotogrammi = 0;
    try {
        // The interval in the state is preferred; the text of the general data is read only when
        // that one is not positive. If either reading throws, the frame count stays 0 and the
        // product adds nothing to the observations.
        if (!(intervallo > 0))
            intervallo = LeggiRealeCampo(rilievo.Generali.Intervallo, CampoIntervallo);
        fotogrammi = LeggiInteroCampo(rilievo.Generali.NumeroFotogrammi, CampoNumeroFotogrammi);
    } catch (const Errore&) {
        // Without the frames' count or interval the observations give the length.
    }
    // Times before the survey's start would put every vehicle in the first interval.
    if (intervallo < 0)
        throw Errore("L'intervallo tra i fotogrammi (\"intervallo [sec]\" dei dati generali) è negativo: " +
                     TestoReale(intervallo) + " s");
    return std::max(durata, double(fotogrammi) * intervallo);
}

// The order of the steps is fixed by what each one reads: the crossings need the parameters and
// the vehicles' speeds, the tables need the crossings, and the peak needs both the counts and the
// movements.
EsitoConteggi CalcolaConteggi(const Rilievo& rilievo, const ImpostazioniConteggio& impostazioni)
{
    EsitoConteggi e;
    e.parametri = LeggiParametriConteggio(impostazioni);
    e.durata = DurataRilievo(rilievo);
    e.veicoli = VelocitaVeicoliDi(rilievo);
    e.attraversamenti = TrovaAttraversamenti(rilievo.Stato.ListaVeicoli, e.veicoli, e.parametri);
    e.conteggi = CostruisciConteggi(e.attraversamenti, e.parametri, e.durata);
    e.totali = CostruisciTotali(e.attraversamenti, e.parametri, e.durata);
    e.od = CostruisciOD(e.attraversamenti, e.parametri.Linee.size());
    e.intertempi = CostruisciIntertempi(e.attraversamenti, e.parametri.Linee.size());
    e.movimenti = CostruisciMovimenti(e.attraversamenti, e.parametri, e.durata);
    e.punta = CostruisciPunta(e.conteggi, e.movimenti, e.parametri);
    e.velocitaSezioni = CostruisciVelocitaSezioni(e.attraversamenti, e.parametri, e.durata);
    e.testo = TestoConteggi(e.conteggi, e.totali, e.od, e.intertempi, e.parametri);
    return e;
}

// Each position in FileConteggi is tied to one table here, so reordering those names would put
// tables in files named for others.
void ScriviConteggi(const std::filesystem::path& cartella, const EsitoConteggi& e)
{
    ScriviFileTesto(cartella / FileConteggi[0], CsvAttraversamenti(e.attraversamenti, e.parametri));
    ScriviFileTesto(cartella / FileConteggi[1], CsvConteggi(e.conteggi, e.parametri));
    ScriviFileTesto(cartella / FileConteggi[2], CsvConteggi(e.totali, e.parametri));
    ScriviFileTesto(cartella / FileConteggi[3], CsvOD(e.od, e.parametri));
    ScriviFileTesto(cartella / FileConteggi[4], CsvIntertempi(e.intertempi, e.parametri));
    ScriviFileTesto(cartella / FileConteggi[5], CsvMovimenti(e.movimenti, e.parametri));
    ScriviFileTesto(cartella / FileConteggi[6], CsvPunta(e.punta, e.parametri));
    ScriviFileTesto(cartella / FileConteggi[7], CsvVelocitaSezioni(e.velocitaSezioni, e.parametri));
}

// Gives the lowest free number, filling gaps: with S1 and S3 in the list the result is S2. The
// loop ends because the list is finite.
std::string NomeNuovaSezione(const ImpostazioniConteggio& impostazioni)
{
    for (long long n = 1;; ++n) {
        const std::string nome = "S" + TestoIntero(n);
        if (std::none_of(impostazioni.Sezioni.begin(), impostazioni.Sezioni.end(),
                         [&](const SezioneConteggio& s) { return s.Nome == nome; }))
            return nome;
    }
}

// An empty name asks for a generated one; a given name is added as it is, without looking for a
// duplicate. The ends are stored as text, like the rest of the settings.
void AggiungiSezione(ImpostazioniConteggio& impostazioni, std::string nome, int x1, int y1, int x2, int y2)
{
    if (nome.empty())
        nome = NomeNuovaSezione(impostazioni);
    impostazioni.Sezioni.push_back({std::move(nome), TestoIntero(x1), TestoIntero(y1), TestoIntero(x2), TestoIntero(y2)});
}

std::string TestoClassi(const std::vector<ClasseLunghezza>& classi)
{
    std::string testo;
    for (const ClasseLunghezza& c : classi) {
        if (!testo.empty())
            testo += "; ";
        testo += c.Nome;
        if (!c.LunghezzaMassima.empty())
            testo += ' ' + c.LunghezzaMassima;
    }
    return testo;
}

const std::vector<SchemaClassi>& SchemiClassi()
{
    // The length bands that traffic counts by loop or video commonly report.
    static const std::vector<SchemaClassi> schemi = {
        {"leggero / pesante", ImpostazioniConteggio{}.Classi},
        {"per lunghezza (5 classi)",
         {{"moto", "2,5"}, {"auto", "5,5"}, {"furgone", "7,5"}, {"autocarro", "12"}, {"autoarticolato", ""}}},
    };
    return schemi;
}

// Finds the scheme with the same classes in the same order. Bounds are compared as text, so "2,5"
// and "2.5" differ, and the equivalents play no part. An empty result means that no scheme
// matches.
std::string SchemaDelleClassi(const std::vector<ClasseLunghezza>& classi)
{
    for (const SchemaClassi& s : SchemiClassi())
        if (s.Classi.size() == classi.size() &&
            std::equal(classi.begin(), classi.end(), s.Classi.begin(), [](const auto& a, const auto& b) {
                return a.Nome == b.Nome && a.LunghezzaMassima == b.LunghezzaMassima;
            }))
            return s.Nome;
    return {};
}

// Reads classes separated by semicolons, the form TestoClassi writes. The last word of a part is
// its bound if it is a number: "furgone lungo 7" gives the name "furgone lungo" and the bound "7",
// while "furgone lungo" is all name.
std::vector<ClasseLunghezza> LeggiTestoClassi(const std::string& testo)
{
    std::vector<ClasseLunghezza> classi;
    std::stringstream parti(testo);
    for (std::string parte; std::getline(parti, parte, ';');) {
        const auto inizio = parte.find_first_not_of(" \t");
        // Blank parts are skipped, so a trailing semicolon adds no class.
        if (inizio == std::string::npos)
            continue;
        parte = parte.substr(inizio, parte.find_last_not_of(" \t") - inizio + 1);
        ClasseLunghezza c{parte, ""};
        const auto spazio = parte.find_last_of(" \t");
        // A part of one word has no blank to split at and is a name even when it is a number.
        if (spazio != std::string::npos) {
            const std::string ultima = parte.substr(spazio + 1);
            try {
                // Called only to see whether it throws; the bound is kept as the operator typed
                // it.
                LeggiReale(ultima);
                c = {parte.substr(0, parte.find_last_not_of(" \t", spazio) + 1), ultima};
            } catch (const Errore&) {
                // not a bound: part of the name
            }
        }
        classi.push_back(std::move(c));
    }
    if (classi.empty())
        throw Errore("Serve almeno una classe di veicoli");
    return classi;
}

namespace {

// The carriage return is stripped too, so lines ending in CR LF can be split at the line feed
// alone.
std::string SenzaSpazi(const std::string& testo)
{
    const auto inizio = testo.find_first_not_of(" \t\r");
    return inizio == std::string::npos ? std::string() : testo.substr(inizio, testo.find_last_not_of(" \t\r") - inizio + 1);
}

// Keeps empty items, since their position matters to the equivalents: "1;;2" gives "1", "" and
// "2". An empty text gives one empty item.
std::vector<std::string> Voci(const std::string& testo, const std::string& separatori)
{
    std::vector<std::string> voci;
    size_t inizio = 0;
    while (true) {
        const size_t fine = testo.find_first_of(separatori, inizio);
        voci.push_back(SenzaSpazi(testo.substr(inizio, fine == std::string::npos ? std::string::npos : fine - inizio)));
        if (fine == std::string::npos)
            return voci;
        inizio = fine + 1;
    }
}

}  // namespace

// Classes without an equivalent keep their place, so "1; ; 2,5" leaves the second of three unset.
// When none has one the text is empty rather than a row of semicolons.
std::string TestoEquivalenti(const std::vector<ClasseLunghezza>& classi)
{
    if (std::all_of(classi.begin(), classi.end(), [](const ClasseLunghezza& c) { return c.Equivalenti.empty(); }))
        return {};
    std::string testo;
    for (size_t i = 0; i < classi.size(); ++i)
        testo += (i > 0 ? "; " : "") + classi[i].Equivalenti;
    return testo;
}

void LeggiTestoEquivalenti(const std::string& testo, std::vector<ClasseLunghezza>& classi)
{
    // A blank text must give no items: Voci would return one empty item, which is too many for an
    // empty class list.
    std::vector<std::string> voci = SenzaSpazi(testo).empty() ? std::vector<std::string>() : Voci(testo, ";");
    if (voci.size() > classi.size())
        throw Errore("Le autovetture equivalenti sono " + TestoIntero(static_cast<long long>(voci.size())) +
                     ", le classi " + TestoIntero(static_cast<long long>(classi.size())) +
                     ": una per classe, separate da \";\"");
    // Missing items become empty, so a shorter text clears the equivalents of the remaining
    // classes. The check on the number comes earlier, so a refusal changes none of them.
    voci.resize(classi.size());
    for (size_t i = 0; i < classi.size(); ++i)
        classi[i].Equivalenti = voci[i];
}

std::string TestoMovimenti(const std::vector<NomeMovimento>& movimenti)
{
    std::string testo;
    for (const NomeMovimento& m : movimenti)
        testo += (testo.empty() ? "" : "\n") + m.Origine + " > " + m.Destinazione + ": " + m.Nome;
    return testo;
}

std::vector<NomeMovimento> LeggiTestoMovimenti(const std::string& testo)
{
    std::vector<NomeMovimento> movimenti;
    for (const std::string& voce : Voci(testo, ";\n")) {
        if (voce.empty())
            continue;
        const size_t dueP = voce.find(':'), verso = voce.find('>');
        // The first ">" must come before the first ":". "S1 > S2: svolta" gives S1, S2 and
        // "svolta"; later colons stay in the name, which may also be empty.
        if (dueP == std::string::npos || verso == std::string::npos || verso > dueP)
            throw Errore("Il movimento \"" + voce + "\" va scritto ORIGINE > DESTINAZIONE: nome");
        movimenti.push_back({SenzaSpazi(voce.substr(0, verso)), SenzaSpazi(voce.substr(verso + 1, dueP - verso - 1)),
                             SenzaSpazi(voce.substr(dueP + 1))});
    }
    return movimenti;
}

std::vector<SegnoSezione> SegniSezioni(const ImpostazioniConteggio& impostazioni)
{
    std::vector<SegnoSezione> segni;
    for (const SezioneConteggio& s : impostazioni.Sezioni) {
        try {
            segni.push_back({s.Nome, LeggiIntero(s.X1), LeggiIntero(s.Y1), LeggiIntero(s.X2), LeggiIntero(s.Y2)});
        } catch (const Errore&) {
            // drawn once its ends are numbers; the count names the fault
        }
    }
    return segni;
}

EsitoConteggi ContaEMemorizza(Rilievo& rilievo, const ImpostazioniConteggio& impostazioni)
{
    // The count comes first and the text is edited on a copy, so an exception in either leaves the
    // survey's text and settings as they were.
    EsitoConteggi esito = CalcolaConteggi(rilievo, impostazioni);
    TestoRilievo testo = rilievo.Testo;
    MemorizzaSezioniConteggio(testo, impostazioni);
    rilievo.Testo = std::move(testo);
    rilievo.Conteggio = impostazioni;
    return esito;
}

MatriceRGB FotogrammaConteggi(const Rilievo& rilievo)
{
    return CaricaImmagine(FileFotogramma(rilievo.Generali, 1));
}
