/*
 * Turns the lines of a survey into a LetturaRilievo and, as a separate step, checks that the text
 * is whole. LeggiRilievo makes one pass in which a line equal to a known header starts the reader
 * of that section, and all readers fill one shared result plus a running maximum of vehicle
 * numbers. This pass is lenient about structure: lines past the end read as empty and stray lines
 * are passed over. VerificaRilievoIntero then goes over the same text by itself, marks which lines
 * belong to a section and refuses gaps, interruptions and missing sections; it needs the result of
 * the first pass to compare row counts.
 */
#include "survey/LetturaRilievo.h"

#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "survey/NomiFotogrammi.h"
#include "survey/SezioniRilievo.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// PUNTI FISSI headed at h: the lines from offset 2 up to the first one starting with "X" or "Y".
size_t NumeroPuntiFissi(const TestoRilievo& testo, size_t h)
{
    // Without an "X" or "Y" line the count runs to the end of the text. The reader then gets ""
    // for the three later columns, and VerificaRilievoIntero finds the computed length larger than
    // what is left and refuses.
    size_t n = 0;
    for (size_t i = h + 2; i < testo.size(); ++i, ++n) {
        const std::string& r = testo[i];
        if (!r.empty() && (r.front() == 'X' || r.front() == 'Y'))
            break;
    }
    return n;
}

// Section name for messages: drops the asterisks wherever they stand and leaves every other
// character, spaces included.
std::string NomeSezione(std::string_view intestazione)
{
    std::string nome(intestazione);
    std::erase(nome, '*');
    return nome;
}

// Messages count lines from 1 while the code counts from 0, so index 70 gives "riga 71".
std::string NumeroRiga(size_t i)
{
    return "riga " + TestoIntero(static_cast<long long>(i + 1));
}

// Reader for a single pass over one text. It keeps a reference to the text, which must outlive it,
// and gives its result away at the end, so each object serves for one call of Leggi.
class Lettore {
public:
    explicit Lettore(const TestoRilievo& testo) : testo_(testo) {}

    LetturaRilievo Leggi()
    {
        const size_t righe = testo_.size();
        // The loop moves on one line at a time even after a section has been read, so no reader
        // has to report where its section ended. The price is that a header standing inside
        // another section is read as well; VerificaRilievoIntero is what refuses that inside a
        // section of fixed length.
        for (size_t h = 0; h < righe; ++h) {
            const std::string& riga = testo_[h];
            if (riga == IntestazioneDatiGenerali)
                LeggiDatiGenerali(h);
            else if (riga == IntestazioneAreaRitaglio)
                esito_.AreaRitaglio = LeggiArea(h);
            else if (riga == IntestazionePuntiFissi)
                LeggiPuntiFissi(h);
            else if (riga == IntestazioneAreaScansione)
                esito_.AreaScansione = LeggiArea(h);
            else if (riga == IntestazioneFotogrammaSfondo)
                esito_.FotogrammaSfondo = Valore(h, OffFotogrammaSfondo::Flag);
            else if (riga == IntestazioneParametri)
                LeggiParametri(h);
            else if (riga == IntestazioneParametriAggiuntivi)
                LeggiParametriAggiuntivi(h);
            else if (riga == IntestazioneListaVeicoli)
                LeggiListaVeicoli(h);
            else if (riga == IntestazioneVeicoliMisure)
                LeggiVeicoliMisure(h);
            else if (riga == IntestazioneVeicoliTrovati)
                esito_.VeicoliTrovati = Tabella<RigaTrovati>(h, [](std::string_view t) { return LeggiIntero(t); });
            else if (riga == IntestazioneVeicoliPrecedenti)
                esito_.VeicoliPrecedenti = Tabella<RigaPrecedente>(h, LeggiReale);
            else if (riga == IntestazioneSezioniConteggio)
                LeggiSezioniConteggio(h);
            else if (riga == IntestazionePuntiDaControllare)
                LeggiPuntiDaControllare(h);
        }
        // Done after the loop because PARAMETRI AGGIUNTIVI may stand before or after PARAMETRI,
        // and LeggiParametri replaces the whole settings object. Without the additional section
        // the defaults are applied; without PARAMETRI there is nothing to apply them to.
        if (esito_.Impostazioni)
            esito_.Aggiuntivi.value_or(ParametriAggiuntivi{}).Applica(*esito_.Impostazioni);
        // A member is not moved implicitly on return, so the move avoids copying all the tables;
        // esito_ must not be used afterwards.
        return std::move(esito_);
    }

private:
    const std::string& Valore(size_t h, size_t offset) const
    {
        // Static because the method returns a reference, which has to stay valid after the call.
        // Thanks to this empty line the section readers can use fixed offsets without checking
        // bounds, even on a text cut short.
        static const std::string vuota;
        return h + offset < testo_.size() ? testo_[h + offset] : vuota;
    }

    // "riga 71, VEICOLI MISURE: " for line index i inside the section headed at h.
    std::string Dove(size_t h, size_t i) const
    {
        // Only h is used to index the text; i is just turned into a number, so it may lie past the
        // last line, as happens for a label at the very end whose value is missing.
        return NumeroRiga(i) + ", " + NomeSezione(testo_[h]) + ": ";
    }

    void LeggiDatiGenerali(size_t h)
    {
        using O = OffDatiGenerali;
        LetturaRilievo::TestiGenerali g{Valore(h, O::Elaboratore), Valore(h, O::Luogo), Valore(h, O::Data),
                                        Valore(h, O::NumeroFotogrammi), Valore(h, O::Intervallo),
                                        Valore(h, O::NomeFotogrammi), Valore(h, O::ISOpixel)};
        // An empty name is kept: a new survey does not require one, and it names no other folder.
        if (!g.NomeFotogrammi.empty()) {
            // The check knows nothing of the survey text, so its message is thrown again with the
            // line and section in front.
            try {
                VerificaNomeFotogrammi(g.NomeFotogrammi);
            } catch (const Errore& e) {
                throw Errore(Dove(h, h + O::NomeFotogrammi) + e.what());
            }
        }
        esito_.Generali = std::move(g);
        const std::string& raddrizzati = Valore(h, O::Raddrizzati);
        if (raddrizzati == "si")
            esito_.Raddrizzati = true;
        else if (raddrizzati == "no")
            esito_.Raddrizzati = false;
    }

    // Reads the X texts and the Y texts from their two separate runs and pairs them by position:
    // entry k of Xp and entry k of Yp are the same vertex. The texts are not parsed here, and a
    // missing one becomes "".
    PuntiArea LeggiArea(size_t h) const
    {
        PuntiArea area;
        for (size_t k = 0; k < OffArea::Vertici; ++k) {
            area.Xp.push_back(Valore(h, OffArea::PrimaX + k));
            area.Yp.push_back(Valore(h, OffArea::PrimaY + k));
        }
        return area;
    }

    void LeggiPuntiFissi(size_t h)
    {
        // Four columns of n values, each preceded by one line that is skipped unchecked. With n =
        // 4 the values stand at offsets 2-5, 7-10, 12-15 and 17-20, so the section takes 21 lines,
        // the 4n + 5 that VerificaRilievoIntero expects.
        const size_t n = NumeroPuntiFissi(testo_, h);
        PuntiFissi punti;
        for (size_t k = 0; k < n; ++k) {
            punti.Xp.push_back(Valore(h, 2 + k));
            punti.Yp.push_back(Valore(h, n + 3 + k));
            punti.Xr.push_back(Valore(h, 2 * n + 4 + k));
            punti.Yr.push_back(Valore(h, 3 * n + 5 + k));
        }
        esito_.Punti = std::move(punti);
    }

    void LeggiParametri(size_t h)
    {
        using O = OffParametri;
        ImpostazioniElaborazione p;
        p.NumeroAttuale = Valore(h, O::NumeroAttuale);
        p.FotogrammaIniziale = Valore(h, O::FotogrammaIniziale);
        p.Soglia = Valore(h, O::Soglia);
        p.AltezMin = Valore(h, O::AltezMin);
        p.LargMin = Valore(h, O::LargMin);
        p.SogliaErrore = Valore(h, O::SogliaErrore);
        for (int c = 0; c < NumeroCriteri; ++c)
            p.Criteri[c] = Valore(h, O::PrimoCriterio + c) == "1";
        esito_.Impostazioni = std::move(p);
        // Rows collected so far are dropped, but massimo_ is deliberately not touched by the
        // reset: with numbers up to 12 before PARAMETRI and up to 5 in a list after it,
        // UltimoNumero goes to 0 here and then to 12.
        esito_.AzzeraListaVeicoli = true;
        esito_.ListaVeicoli.clear();
        esito_.UltimoNumero = 0;
    }

    // The field of the video's identity a label names, created on the first one met.
    static std::string* CampoVideo(const std::string& etichetta, std::optional<IdentitaVideo>& video)
    {
        const std::pair<std::string_view, std::string IdentitaVideo::*> campi[] = {
            {EtichettaVideoByte, &IdentitaVideo::Byte},
            {EtichettaVideoFotogrammi, &IdentitaVideo::Fotogrammi},
            {EtichettaVideoIntervallo, &IdentitaVideo::Intervallo},
            {EtichettaVideoDurata, &IdentitaVideo::Durata},
            {EtichettaVideoImpronta, &IdentitaVideo::Impronta},
        };
        // The identity is created only once a label matches, so a section without video labels
        // leaves the optional empty. The returned pointer points inside that optional and is meant
        // for immediate use.
        for (const auto& [nome, campo] : campi)
            if (etichetta == nome)
                return &((video ? *video : video.emplace()).*campo);
        return nullptr;
    }

    void LeggiParametriAggiuntivi(size_t h)
    {
        const auto intestazione = [](const std::string& r) { return !r.empty() && r.front() == '*'; };
        ParametriAggiuntivi p;
        std::optional<IdentitaVideo> video;
        // Pairs are found by counting lines, not by content: an empty line counts as a label or a
        // value like any other, which lets a label have an empty value. A line starting with "*"
        // in either position ends the section.
        for (size_t i = h + 1; i < testo_.size() && !intestazione(testo_[i]); i += 2) {
            const std::string& valore = Valore(i, 1);
            if (intestazione(valore))
                break;  // a label without its value ends the section
            const std::string& etichetta = testo_[i];
            // A background or grouping label with an unknown value fails its own condition and
            // falls through the remaining ones without effect, so the default stays.
            if (etichetta == EtichettaPosizione)
                p.ePosizione = valore == "1";
            else if (etichetta == EtichettaSfondo && (valore == ValoreMedia || valore == ValoreMediana))
                p.Sfondo = valore == ValoreMediana ? MetodoSfondo::Mediana : MetodoSfondo::Media;
            else if (etichetta == EtichettaRaggruppamento && (valore == ValoreCatena || valore == ValoreContatto))
                p.Gruppi = valore == ValoreContatto ? Raggruppamento::Contatto : Raggruppamento::Catena;
            else if (etichetta == EtichettaDistanzaUnione)
                p.DistanzaUnione = valore;
            else if (etichetta == EtichettaTracciamento)
                p.Tracciamento = valore;
            else if (etichetta == EtichettaFotogrammiSfondo)
                p.FotogrammiSfondo = LeggiFotogrammiSfondo(valore, h, i + 1);
            else if (etichetta == EtichettaInseguimentoATerra)
                p.InseguimentoATerra = valore == "1";
            else if (etichetta == EtichettaGraficiConAssi)
                p.GraficiConAssi = valore == "1";
            else if (std::string* campo = CampoVideo(etichetta, video))
                *campo = valore;
        }
        esito_.Aggiuntivi = std::move(p);
        esito_.Video = video;
    }

    // Here i is the line of the value, one after its label, so the message points at the number
    // itself. Zero is accepted and stands for all the frames of the interval; -1 is refused.
    int32_t LeggiFotogrammiSfondo(const std::string& valore, size_t h, size_t i) const
    {
        const int32_t n = LeggiInteroCampo(valore, Dove(h, i) + std::string(EtichettaFotogrammiSfondo));
        if (n < 0)
            throw Errore(Dove(h, i) + std::string(EtichettaFotogrammiSfondo) + ": \"" + valore +
                         "\" non può essere negativo (0: tutti i fotogrammi dell'intervallo)");
        return n;
    }

    // The first n TAB-separated fields of line i, the missing ones "".
    std::vector<std::string> Campi(size_t i, size_t n) const
    {
        // Fields after the n-th are dropped without an error, unlike in Tabella. With n = 6, a
        // line holding two fields gives those two and four empty ones.
        std::vector<std::string> campi;
        size_t inizio = 0;
        while (campi.size() < n) {
            const size_t tab = testo_[i].find('\t', inizio);
            campi.push_back(testo_[i].substr(inizio, tab == std::string::npos ? std::string::npos : tab - inizio));
            if (tab == std::string::npos)
                break;
            inizio = tab + 1;
        }
        // Pads up to n, so callers can index every field they asked for, even on an empty line.
        campi.resize(n);
        return campi;
    }

    void LeggiPuntiDaControllare(size_t h)
    {
        SezionePuntiDaControllare sezione;
        for (size_t i = h + 1; i < testo_.size() && (testo_[i].empty() || testo_[i].front() != '*'); ++i) {
            const std::vector<std::string> campi = Campi(i, 9);
            if (campi[0] == EtichettaControllo) {
                sezione.Controlli.emplace_back(campi[1], campi[2] == "1");
            } else if (campi[0] == EtichettaFermate) {
                sezione.UnaFermataPerEvento = campi[1] == ValoreUnaPerEvento;
            } else if (campi[0] == EtichettaPunto) {
                // Adds line and section to a failed conversion. The braces below evaluate their
                // entries from left to right, so with several bad numbers the first one is
                // reported.
                const auto intero = [&](size_t k) {
                    try {
                        return LeggiIntero(campi[k]);
                    } catch (const Errore& e) {
                        throw Errore(Dove(h, i) + e.what());
                    }
                };
                sezione.Punti.push_back(
                    {intero(1), intero(2), campi[3], intero(4), intero(5), intero(6), intero(7), campi[8] == "1"});
            }
        }
        esito_.PuntiDaControllare = std::move(sezione);
    }

    void LeggiSezioniConteggio(size_t h)
    {
        ImpostazioniConteggio c;
        // Collected apart from c, whose Classi already holds the defaults: adding to it directly
        // would mix the listed classes with the default ones.
        std::vector<ClasseLunghezza> classi;
        for (size_t i = h + 1; i < testo_.size() && (testo_[i].empty() || testo_[i].front() != '*'); ++i) {
            const std::vector<std::string> campi = Campi(i, 6);
            if (campi[0] == EtichettaSezione)
                c.Sezioni.push_back({campi[1], campi[2], campi[3], campi[4], campi[5]});
            else if (campi[0] == EtichettaClasse)
                classi.push_back({campi[1], campi[2], campi[3]});
            else if (campi[0] == EtichettaIntervallo)
                c.IntervalloMinuti = campi[1];
            else if (campi[0] == EtichettaNomeMovimento)
                c.Movimenti.push_back({campi[1], campi[2], campi[3]});
            else if (campi[0] == EtichettaPunta)
                c.MinutiPunta = campi[1];
            else if (campi[0] == EtichettaLimite)
                c.LimiteVelocita = campi[1];
        }
        if (!classi.empty())
            c.Classi = std::move(classi);
        esito_.Conteggio = std::move(c);
    }

    void LeggiListaVeicoli(size_t h)
    {
        const auto righe = Tabella<RigaLista>(h, LeggiReale, ColListaVeicoli::Numero);
        // Appends, because several list sections add up, whereas the other vehicle tables are
        // assigned and keep their last occurrence.
        esito_.ListaVeicoli.insert(esito_.ListaVeicoli.end(), righe.begin(), righe.end());
        esito_.UltimoNumero = massimo_;
    }

    void LeggiVeicoliMisure(size_t h)
    {
        esito_.VeicoliMisure = Tabella<RigaMisure>(h, LeggiReale, ColVeicoliMisure::Num);
        // The maximum carries on from any list read before: with 12 as the highest number there
        // and 9 here, UltimoNumero stays 12.
        esito_.UltimoNumero = massimo_;
    }

    // Rows from the line after h up to the first line starting with "*"; colonnaNumero,
    // when given, raises the running maximum of the vehicle numbers.
    template <typename Riga, typename Leggi>
    std::vector<Riga> Tabella(size_t h, Leggi leggi, int colonnaNumero = -1)
    {
        std::vector<Riga> righe;
        for (size_t i = h + 1; i < testo_.size(); ++i) {
            const std::string& linea = testo_[i];
            if (linea.empty())
                continue;  // hand-edited files often end a section with one
            if (linea.front() == '*')
                break;
            // Starts from zeros, which is what the columns of a short row keep.
            Riga riga{};
            size_t colonna = 0;
            size_t inizio = 0;
            while (true) {
                const size_t tab = linea.find('\t', inizio);
                const std::string_view valore =
                    std::string_view(linea).substr(inizio, tab == std::string::npos ? std::string::npos : tab - inizio);
                // Checked before storing, so a surplus value never writes past the row. A tab at
                // the end of a full row counts as one more, empty value and is refused here.
                if (colonna == riga.size())
                    throw Errore(Dove(h, i) + "la riga ha più di " + TestoIntero(static_cast<long long>(riga.size())) +
                                 " valori");
                try {
                    riga[colonna++] = leggi(valore);
                } catch (const Errore& e) {
                    throw Errore(Dove(h, i) + e.what());
                }
                if (tab == std::string::npos)
                    break;
                inizio = tab + 1;
            }
            // A row too short to reach the number column has 0 there and leaves the maximum alone.
            if (colonnaNumero >= 0)
                AlzaMassimo(riga[colonnaNumero], h, i);
            righe.push_back(riga);
        }
        return righe;
    }

    // Works on the whole part, so 12.9 counts as 12; zero and negative numbers never raise the
    // maximum, which starts at 0.
    void AlzaMassimo(double numero, size_t h, size_t i)
    {
        const double intero = std::trunc(numero);
        if (intero <= massimo_)
            return;
        // Compared while still a double, since converting a value beyond the int32_t range is
        // undefined: 2147483647 passes, 2147483648 is refused.
        if (intero > std::numeric_limits<int32_t>::max())
            throw Errore(Dove(h, i) + "il numero di veicolo " + TestoReale(numero) + " è troppo grande");
        massimo_ = static_cast<int32_t>(intero);
    }

    const TestoRilievo& testo_;
    LetturaRilievo esito_;
    // Shared by LISTA VEICOLI and VEICOLI MISURE and only ever raised during the pass.
    int32_t massimo_ = 0;
};

}  // namespace

LetturaRilievo LeggiRilievo(const TestoRilievo& testo)
{
    return Lettore(testo).Leggi();
}

// Overwrites the settings that come from PARAMETRI AGGIUNTIVI and leaves the rest as PARAMETRI
// gave them. A field added to ParametriAggiuntivi has to be copied here too, or it never reaches
// the settings.
void ParametriAggiuntivi::Applica(ImpostazioniElaborazione& impostazioni) const
{
    impostazioni.ePosizione = ePosizione;
    impostazioni.Sfondo = Sfondo;
    impostazioni.Gruppi = Gruppi;
    impostazioni.DistanzaUnione = DistanzaUnione;
    impostazioni.Tracciamento = Tracciamento;
    impostazioni.FotogrammiSfondo = FotogrammiSfondo;
    impostazioni.InseguimentoATerra = InseguimentoATerra;
    impostazioni.GraficiConAssi = GraficiConAssi;
}

// The lettura passed in must come from this same testo. The three lists of headers follow
// different rules: the first must all be present, the second all or none, the third are optional.
// A header added to Lettore must be added here as well, otherwise its line is refused as belonging
// to no section.
void VerificaRilievoIntero(const TestoRilievo& testo, const LetturaRilievo& lettura)
{
    const std::string_view fisse[] = {IntestazioneDatiGenerali, IntestazioneAreaRitaglio, IntestazioneAreaScansione,
                                      IntestazioneFotogrammaSfondo, IntestazioneParametri};
    const std::string_view tabelle[] = {IntestazioneListaVeicoli, IntestazioneVeicoliMisure,
                                        IntestazioneVeicoliTrovati, IntestazioneVeicoliPrecedenti};
    const std::string_view altre[] = {IntestazionePuntiFissi, IntestazioneParametriAggiuntivi,
                                      IntestazioneSezioniConteggio, IntestazionePuntiDaControllare};
    const auto intestazione = [&](const std::string& riga) {
        const auto uguale = [&](std::string_view h) { return riga == h; };
        return std::ranges::any_of(fisse, uguale) || std::ranges::any_of(tabelle, uguale) ||
               std::ranges::any_of(altre, uguale);
    };
    // Length in lines including the header; 0 marks a section of open length.
    const auto lunghezzaFissa = [&](size_t h) -> size_t {
        const std::string& r = testo[h];
        if (r == IntestazioneDatiGenerali)
            return OffDatiGenerali::Righe;
        if (r == IntestazioneAreaRitaglio || r == IntestazioneAreaScansione)
            return OffArea::Righe;
        if (r == IntestazioneFotogrammaSfondo)
            return OffFotogrammaSfondo::Righe;
        if (r == IntestazioneParametri)
            return OffParametri::Righe;
        if (r == IntestazionePuntiFissi)
            return 4 * NumeroPuntiFissi(testo, h) + 5;
        return 0;  // runs to the next line starting with "*"
    };

    std::vector<bool> coperta(testo.size(), false);
    for (size_t h = 0; h < testo.size(); ++h) {
        if (!intestazione(testo[h]))
            continue;
        coperta[h] = true;
        const std::string sezione = NomeSezione(testo[h]);
        if (const size_t righe = lunghezzaFissa(h); righe > 0) {
            // With the header at index 10 of a 14-line text and a length of 6, 16 exceeds 14 and
            // the message says 4 lines out of 6.
            if (h + righe > testo.size())
                throw Errore(NumeroRiga(h) + ", " + sezione + ": il file finisce a metà della sezione (" +
                             TestoIntero(static_cast<long long>(testo.size() - h)) + " righe su " +
                             TestoIntero(static_cast<long long>(righe)) + ")");
            for (size_t i = h + 1; i < h + righe; ++i) {
                if (intestazione(testo[i]))
                    throw Errore(NumeroRiga(i) + ", " + sezione + ": la sezione è interrotta da " +
                                 NomeSezione(testo[i]) + " dopo " + TestoIntero(static_cast<long long>(i - h)) +
                                 " righe su " + TestoIntero(static_cast<long long>(righe)));
                coperta[i] = true;
            }
        } else {
            // Stops at any line starting with "*", known or not, so a damaged header that kept its
            // asterisk stays uncovered and is caught below.
            for (size_t i = h + 1; i < testo.size() && (testo[i].empty() || testo[i].front() != '*'); ++i)
                coperta[i] = true;
        }
    }
    for (size_t i = 0; i < testo.size(); ++i) {
        if (coperta[i] || testo[i].empty())
            continue;
        // Quotes at most 60 bytes of the line; the dots appear only when something was cut.
        std::string riga = testo[i].substr(0, 60);
        if (riga.size() < testo[i].size())
            riga += "...";
        throw Errore(NumeroRiga(i) + ": \"" + riga +
                     "\" non appartiene a nessuna sezione del rilievo (un'intestazione danneggiata?)");
    }
    // Comes after the search for stray lines, so a damaged header left outside every section is
    // reported with its line number rather than as a missing section.
    for (std::string_view h : fisse)
        if (std::ranges::find(testo, h) == testo.end())
            throw Errore("Il rilievo non è intero: manca la sezione " + NomeSezione(h));

    bool presenti[std::size(tabelle)];
    for (size_t k = 0; k < std::size(tabelle); ++k)
        presenti[k] = std::ranges::find(testo, tabelle[k]) != testo.end();
    // A survey with no vehicle table at all passes; once one is there, the first absent one is
    // named.
    if (std::ranges::any_of(presenti, [](bool p) { return p; }))
        for (size_t k = 0; k < std::size(tabelle); ++k)
            if (!presenti[k])
                throw Errore("Il rilievo non è intero: le tabelle dei veicoli ci sono, ma manca la sezione " +
                             NomeSezione(tabelle[k]));
    // An absent table counts as 0 rows, and the counts are of rows actually read, so empty lines
    // in either section make no difference.
    const size_t misure = lettura.VeicoliMisure ? lettura.VeicoliMisure->size() : 0;
    const size_t trovati = lettura.VeicoliTrovati ? lettura.VeicoliTrovati->size() : 0;
    if (misure != trovati)
        throw Errore("Il rilievo non è intero: VEICOLI MISURE e VEICOLI TROVATI descrivono gli stessi veicoli riga "
                     "per riga, ma hanno " + TestoIntero(static_cast<long long>(misure)) + " e " +
                     TestoIntero(static_cast<long long>(trovati)) + " righe");
}
