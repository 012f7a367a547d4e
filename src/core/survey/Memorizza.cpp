/*
 * Edits the survey text in memory, as a list of lines, so that each step replaces just the values
 * or the section it owns. A section is found by comparing whole lines with its header, then either
 * overwritten at fixed offsets, which keeps the line count, or cut out, rebuilt in a separate list
 * and inserted again. Erasing and inserting shift the lines behind them, so the insertion point is
 * searched after the old section is gone. LISTA VEICOLI is the boundary: the vehicle store cuts
 * the text there, saves the other sections it finds behind it and appends four fresh tables.
 */
#include "survey/Memorizza.h"

#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "survey/SezioniRilievo.h"

#include <algorithm>
#include <optional>

namespace {

// Compares whole lines, so a header with extra blanks is not found. A start beyond the end gives
// nullopt, which lets callers pass h + 2 without checking it first.
std::optional<size_t> PrimaRiga(const TestoRilievo& testo, std::string_view riga, size_t da = 0)
{
    for (size_t i = da; i < testo.size(); ++i)
        if (testo[i] == riga)
            return i;
    return std::nullopt;
}

void Scrivi(TestoRilievo& testo, size_t intestazione, int offset, const std::string& valore)
{
    // The offset counts from the header line itself, which is 0. A text that ends early loses the
    // value instead of growing, so the in-place stores never change the number of lines.
    const size_t i = intestazione + static_cast<size_t>(offset);
    if (i < testo.size())
        testo[i] = valore;
}

void MemorizzaArea(TestoRilievo& testo, std::string_view intestazione, const PuntiArea& area,
                   const char* nomeArea)
{
    // Checked before the header is searched, so short lists throw even when the text has no such
    // section, and no vertex has been written by then. Vertices after the fourth are ignored.
    if (area.Xp.size() < OffArea::Vertici || area.Yp.size() < OffArea::Vertici)
        throw Errore(std::string("Servono quattro vertici per memorizzare l'area di ") + nomeArea);
    const auto h = PrimaRiga(testo, intestazione);
    if (!h)
        return;
    for (int k = 0; k < OffArea::Vertici; ++k) {
        Scrivi(testo, *h, OffArea::PrimaX + k, area.Xp[k]);
        Scrivi(testo, *h, OffArea::PrimaY + k, area.Yp[k]);
    }
}

// Lines of the PUNTI FISSI section starting at h, counted as the store counts them:
// n values up to the first "Y [pixel]" line, 4n + 5 lines, fewer if the text ends before.
size_t RigheSezionePuntiFissi(const TestoRilievo& testo, size_t h)
{
    // Skips the header and the "X [pixel]" label, so da is the line of the first x value.
    const size_t da = h + 2;
    const size_t y = PrimaRiga(testo, EtichettaYPixel, da).value_or(testo.size());
    const size_t n = y > da ? y - da : 0;
    return std::min(4 * n + 5, testo.size() - h);
}

// Builds the lines that RigheSezionePuntiFissi later counts from the length of the first list
// alone. The four lists must therefore be equally long, which MemorizzaPuntiFissi checks before
// calling this, and "X [pixel]" must stay first with "Y [pixel]" second.
TestoRilievo SezionePuntiFissi(const PuntiFissi& punti)
{
    TestoRilievo sezione;
    sezione.reserve(4 * punti.Xp.size() + 5);
    sezione.emplace_back(IntestazionePuntiFissi);
    const auto lista = [&](std::string_view etichetta, const std::vector<std::string>& valori) {
        sezione.emplace_back(etichetta);
        sezione.insert(sezione.end(), valori.begin(), valori.end());
    };
    lista(EtichettaXPixel, punti.Xp);
    lista(EtichettaYPixel, punti.Yp);
    lista(EtichettaXmm, punti.Xr);
    lista(EtichettaYmm, punti.Yr);
    return sezione;
}

// One past the last line of the section headed at h: the next line starting with "*", at
// most h + righe (a section of fixed length), or the end of the text.
size_t FineSezione(const TestoRilievo& testo, size_t h, size_t righe)
{
    // The callers pass testo.size() as righe, which puts h + righe at or past the end and leaves
    // the next "*" line or the end of the text as the limit.
    const size_t limite = std::min(testo.size(), h + righe);
    // Starts after h because the header begins with "*" too and would end its own section at once.
    for (size_t i = h + 1; i < limite; ++i)
        if (!testo[i].empty() && testo[i].front() == '*')
            return i;
    return limite;
}

// The list has to name each header of the layout. One left out would not stop FineSezioneFissa,
// and a fixed section cut short would then take in the lines of the section after it.
bool Intestazione(std::string_view riga)
{
    for (std::string_view h : {IntestazioneDatiGenerali, IntestazioneAreaRitaglio, IntestazionePuntiFissi,
                               IntestazioneAreaScansione, IntestazioneFotogrammaSfondo, IntestazioneParametri,
                               IntestazioneParametriAggiuntivi, IntestazioneListaVeicoli, IntestazioneVeicoliMisure,
                               IntestazioneVeicoliTrovati, IntestazioneVeicoliPrecedenti, IntestazioneSezioniConteggio,
                               IntestazionePuntiDaControllare})
        if (riga == h)
            return true;
    return false;
}

// One past the last line of the section of fixed length headed at h: h + righe, or the next
// header or the end of the text before it. A value may start with "*" ("*5" typed in a box):
// only a header ends such a section, as the reader reads it.
size_t FineSezioneFissa(const TestoRilievo& testo, size_t h, size_t righe)
{
    const size_t fine = std::min(testo.size(), h + righe);
    for (size_t i = h + 1; i < fine; ++i)
        if (Intestazione(testo[i]))
            return i;
    return fine;
}

// Lines of the section headed at h that the vehicle store keeps from the old tail: every
// section but the four vehicle tables, which it writes anew (0 for those and for a line that
// heads nothing). A label section ends at the next line starting with "*", as the reader
// reads it.
size_t RigheConservate(const TestoRilievo& testo, size_t h)
{
    const std::string& riga = testo[h];
    if (riga == IntestazionePuntiFissi)
        return RigheSezionePuntiFissi(testo, h);
    // These sections have no fixed length, so only the next "*" line or the end of the text can
    // close them.
    if (riga == IntestazioneParametriAggiuntivi || riga == IntestazioneSezioniConteggio ||
        riga == IntestazionePuntiDaControllare)
        return FineSezione(testo, h, testo.size()) - h;
    // Stays 0 for the vehicle headers, their rows and unknown lines. FineSezioneFissa then returns
    // h and the difference is 0, which tells the caller to drop the line.
    size_t righe = 0;
    if (riga == IntestazioneDatiGenerali)
        righe = OffDatiGenerali::Righe;
    else if (riga == IntestazioneAreaRitaglio || riga == IntestazioneAreaScansione)
        righe = OffArea::Righe;
    else if (riga == IntestazioneFotogrammaSfondo)
        righe = OffFotogrammaSfondo::Righe;
    else if (riga == IntestazioneParametri)
        righe = OffParametri::Righe;
    return FineSezioneFissa(testo, h, righe) - h;
}

// Sets the value line of a label in a label/value section (header first), appending the
// pair when the label is missing.
void ScriviCoppia(TestoRilievo& sezione, std::string_view etichetta, std::string_view valore)
{
    // Labels stand at odd indexes and values at even ones, with the header at 0. Stepping by two
    // keeps a value that happens to read like a label from being taken for one.
    for (size_t i = 1; i < sezione.size(); i += 2) {
        if (sezione[i] != etichetta)
            continue;
        // A label on the last line has no value line yet, so the value is appended instead of
        // overwriting something.
        if (i + 1 < sezione.size())
            sezione[i + 1] = valore;
        else
            sezione.emplace_back(valore);
        return;
    }
    sezione.emplace_back(etichetta);
    sezione.emplace_back(valore);
}

// Writes one line per row, with a TAB between cells and none at the end. An empty table still gets
// its header, and an empty row becomes an empty line. testoValore turns one cell into text, so the
// same code serves real and integer tables.
template <typename Riga, typename Testo>
void AggiungiTabella(TestoRilievo& testo, std::string_view intestazione, const std::vector<Riga>& righe,
                     Testo testoValore)
{
    testo.emplace_back(intestazione);
    for (const auto& riga : righe) {
        std::string linea;
        for (size_t c = 0; c < riga.size(); ++c) {
            if (c > 0)
                linea += '\t';
            linea += testoValore(riga[c]);
        }
        testo.push_back(std::move(linea));
    }
}

}  // namespace

void MemorizzaNomeBase(TestoRilievo& testo, const std::string& nomeBase)
{
    if (const auto h = PrimaRiga(testo, IntestazioneDatiGenerali))
        Scrivi(testo, *h, OffDatiGenerali::NomeFotogrammi, nomeBase);
}

void MemorizzaISOpixel(TestoRilievo& testo, const std::string& isoPixel)
{
    if (const auto h = PrimaRiga(testo, IntestazioneDatiGenerali))
        Scrivi(testo, *h, OffDatiGenerali::ISOpixel, isoPixel);
}

void MemorizzaRaddrizzati(TestoRilievo& testo, const std::string& isoPixel)
{
    if (const auto h = PrimaRiga(testo, IntestazioneDatiGenerali)) {
        Scrivi(testo, *h, OffDatiGenerali::Raddrizzati, "si");
        Scrivi(testo, *h, OffDatiGenerali::ISOpixel, isoPixel);
    }
}

void MemorizzaAreaRitaglio(TestoRilievo& testo, const PuntiArea& area)
{
    MemorizzaArea(testo, IntestazioneAreaRitaglio, area, "ritaglio");
}

void MemorizzaAreaScansione(TestoRilievo& testo, const PuntiArea& area)
{
    MemorizzaArea(testo, IntestazioneAreaScansione, area, "scansione");
}

void MemorizzaSfondo(TestoRilievo& testo)
{
    // Goes on past the first header, unlike the stores that use PrimaRiga. Writing a flag keeps
    // the line count, so the index stays valid while the loop runs.
    for (size_t i = 0; i < testo.size(); ++i)
        if (testo[i] == IntestazioneFotogrammaSfondo)
            Scrivi(testo, i, OffFotogrammaSfondo::Flag, "si");
}

void MemorizzaPuntiFissi(TestoRilievo& testo, const PuntiFissi& punti)
{
    const size_t n = punti.Xp.size();
    // With 3 x values and 4 y values the section would have 18 lines, while RigheSezionePuntiFissi
    // would count 4 * 3 + 5 = 17 and the next store would leave one line behind. Throwing here
    // comes before the erase, so the old points remain.
    if (punti.Yp.size() != n || punti.Xr.size() != n || punti.Yr.size() != n)
        throw Errore("I punti fissi non sono completi: le liste X [pixel], Y [pixel], X [mm] e Y [mm] "
                     "hanno " + TestoIntero(static_cast<long long>(n)) + ", " +
                     TestoIntero(static_cast<long long>(punti.Yp.size())) + ", " +
                     TestoIntero(static_cast<long long>(punti.Xr.size())) + " e " +
                     TestoIntero(static_cast<long long>(punti.Yr.size())) + " righe");

    // The length is counted from the lines in the text, not from the new points, since the old
    // section may hold another number of points.
    if (const auto h = PrimaRiga(testo, IntestazionePuntiFissi)) {
        const auto fine = testo.begin() + static_cast<std::ptrdiff_t>(*h + RigheSezionePuntiFissi(testo, *h));
        testo.erase(testo.begin() + static_cast<std::ptrdiff_t>(*h), fine);
    }
    const TestoRilievo sezione = SezionePuntiFissi(punti);
    // Searched after the erase, because removing a section above LISTA VEICOLI moves that line up:
    // from 40 to 23 when 17 lines go.
    const size_t dove = PrimaRiga(testo, IntestazioneListaVeicoli).value_or(testo.size());
    testo.insert(testo.begin() + static_cast<std::ptrdiff_t>(dove), sezione.begin(), sezione.end());
}

void MemorizzaParametriAggiuntivi(TestoRilievo& testo, const ImpostazioniElaborazione& impostazioni)
{
    // Only the presence of a header matters here. With neither section there is no place to write
    // to, and the text is left as it is.
    const auto vecchia = PrimaRiga(testo, IntestazioneParametriAggiuntivi);
    if (!vecchia && !PrimaRiga(testo, IntestazioneParametri))
        return;
    TestoRilievo sezione = {std::string(IntestazioneParametriAggiuntivi)};
    size_t dove = 0;
    if (vecchia) {
        const auto inizio = testo.begin() + static_cast<std::ptrdiff_t>(*vecchia);
        const auto fine = testo.begin() + static_cast<std::ptrdiff_t>(FineSezione(testo, *vecchia, testo.size()));
        // Copies the old section, header included, before erasing it, so pairs with labels this
        // function does not write go back in their old order.
        sezione.assign(inizio, fine);
        testo.erase(inizio, fine);
        // The vehicle store's tail replacement would remove it from after LISTA VEICOLI.
        dove = std::min(*vecchia, PrimaRiga(testo, IntestazioneListaVeicoli).value_or(testo.size()));
    }
    if (const auto p = PrimaRiga(testo, IntestazioneParametri))
        dove = FineSezioneFissa(testo, *p, OffParametri::Righe);
    ScriviCoppia(sezione, EtichettaPosizione, impostazioni.ePosizione ? "1" : "0");
    ScriviCoppia(sezione, EtichettaSfondo,
                 impostazioni.Sfondo == MetodoSfondo::Mediana ? ValoreMediana : ValoreMedia);
    ScriviCoppia(sezione, EtichettaRaggruppamento,
                 impostazioni.Gruppi == Raggruppamento::Contatto ? ValoreContatto : ValoreCatena);
    ScriviCoppia(sezione, EtichettaDistanzaUnione, impostazioni.DistanzaUnione);
    // A survey that never chose another method than the criteria is written as before there was a choice.
    if (impostazioni.Tracciamento != ValoreCriteri ||
        std::find(sezione.begin(), sezione.end(), EtichettaTracciamento) != sezione.end())
        ScriviCoppia(sezione, EtichettaTracciamento, impostazioni.Tracciamento);
    // The label test matters when a setting returns to its default. If the section holds 200 and
    // the new value is 0, skipping the pair would leave 200 in force; without the label, 0 needs
    // no line. The other optional pairs follow the same rule.
    if (impostazioni.FotogrammiSfondo != 0 ||
        std::find(sezione.begin(), sezione.end(), EtichettaFotogrammiSfondo) != sezione.end())
        ScriviCoppia(sezione, EtichettaFotogrammiSfondo, TestoIntero(impostazioni.FotogrammiSfondo));
    if (impostazioni.InseguimentoATerra ||
        std::find(sezione.begin(), sezione.end(), EtichettaInseguimentoATerra) != sezione.end())
        ScriviCoppia(sezione, EtichettaInseguimentoATerra, impostazioni.InseguimentoATerra ? "1" : "0");
    if (impostazioni.GraficiConAssi ||
        std::find(sezione.begin(), sezione.end(), EtichettaGraficiConAssi) != sezione.end())
        ScriviCoppia(sezione, EtichettaGraficiConAssi, impostazioni.GraficiConAssi ? "1" : "0");
    // One insert puts the section back, so in the text it is never partly updated.
    testo.insert(testo.begin() + static_cast<std::ptrdiff_t>(dove), sezione.begin(), sezione.end());
}

void MemorizzaIdentitaVideo(TestoRilievo& testo, const IdentitaVideo& video)
{
    if (!PrimaRiga(testo, IntestazioneParametriAggiuntivi)) {
        // MemorizzaParametriAggiuntivi returns without writing when both sections are missing, so
        // in that case a bare header is inserted here, before LISTA VEICOLI or at the end.
        if (!PrimaRiga(testo, IntestazioneParametri))
            testo.insert(testo.begin() + static_cast<std::ptrdiff_t>(
                                             PrimaRiga(testo, IntestazioneListaVeicoli).value_or(testo.size())),
                         std::string(IntestazioneParametriAggiuntivi));
        else
            MemorizzaParametriAggiuntivi(testo, ImpostazioniElaborazione{});
    }
    // Dereferenced without a test because both branches above leave the header in the text.
    const size_t h = *PrimaRiga(testo, IntestazioneParametriAggiuntivi);
    const size_t fine = FineSezione(testo, h, testo.size());
    // ScriviCoppia counts from a header at index 0 and appends at the end of its list. It
    // therefore needs the section alone; on the whole text a new pair would land after the last
    // line.
    TestoRilievo sezione(testo.begin() + static_cast<std::ptrdiff_t>(h), testo.begin() + static_cast<std::ptrdiff_t>(fine));
    ScriviCoppia(sezione, EtichettaVideoByte, video.Byte);
    ScriviCoppia(sezione, EtichettaVideoFotogrammi, video.Fotogrammi);
    ScriviCoppia(sezione, EtichettaVideoIntervallo, video.Intervallo);
    ScriviCoppia(sezione, EtichettaVideoDurata, video.Durata);
    ScriviCoppia(sezione, EtichettaVideoImpronta, video.Impronta);
    testo.erase(testo.begin() + static_cast<std::ptrdiff_t>(h), testo.begin() + static_cast<std::ptrdiff_t>(fine));
    testo.insert(testo.begin() + static_cast<std::ptrdiff_t>(h), sezione.begin(), sezione.end());
}

void MemorizzaVeicoli(TestoRilievo& testo, const ImpostazioniElaborazione& impostazioni,
                      const TabelleVeicoli& stato)
{
    // Without PARAMETRI these values are not stored, but the vehicle tables below still are.
    if (const auto h = PrimaRiga(testo, IntestazioneParametri)) {
        Scrivi(testo, *h, OffParametri::NumeroAttuale, impostazioni.NumeroAttuale);
        Scrivi(testo, *h, OffParametri::FotogrammaIniziale, impostazioni.NumeroAttuale);
        Scrivi(testo, *h, OffParametri::Soglia, impostazioni.Soglia);
        Scrivi(testo, *h, OffParametri::AltezMin, impostazioni.AltezMin);
        Scrivi(testo, *h, OffParametri::LargMin, impostazioni.LargMin);
        Scrivi(testo, *h, OffParametri::SogliaErrore, impostazioni.SogliaErrore);
        // Criterion c goes to offset 14 + c, so c = 3 lands on 17. The section has 22 lines, which
        // leaves room for eight flags; more of them would need a larger OffParametri::Righe.
        for (int c = 0; c < NumeroCriteri; ++c)
            Scrivi(testo, *h, OffParametri::PrimoCriterio + c, impostazioni.Criteri[c] ? "1" : "0");
    }
    // May add or move lines, so it runs after the last use of the PARAMETRI position and before
    // LISTA VEICOLI is searched. In the other order the tail would be cut at a stale index.
    MemorizzaParametriAggiuntivi(testo, impostazioni);

    if (const auto lista = PrimaRiga(testo, IntestazioneListaVeicoli)) {
        // Sections after the vehicles would be lost with the tail: fixed points stored there by
        // an older file, or any section of a file in another order, which the open accepts.
        TestoRilievo conservate;
        // Jumps over each kept section as a whole, so its values are not tested as headers. With
        // LISTA VEICOLI at 60, three rows, and fixed points for two vehicles' worth of lines at
        // 64, 13 lines are copied and i goes on at 77.
        for (size_t i = *lista + 1; i < testo.size();) {
            const size_t righe = RigheConservate(testo, i);
            const auto inizio = testo.begin() + static_cast<std::ptrdiff_t>(i);
            conservate.insert(conservate.end(), inizio, inizio + static_cast<std::ptrdiff_t>(righe));
            // A dropped line counts 0, so at least 1 is added; otherwise the loop would stay on it
            // forever.
            i += std::max<size_t>(righe, 1);
        }
        // Erasing comes after the copy, since the kept lines live in the part being removed. They
        // go back first and the tables are appended behind them, which puts them before LISTA
        // VEICOLI for the next store.
        testo.erase(testo.begin() + static_cast<std::ptrdiff_t>(*lista), testo.end());
        testo.insert(testo.end(), conservate.begin(), conservate.end());
    }
    const auto reale = [](double v) { return TestoReale(v); };
    AggiungiTabella(testo, IntestazioneListaVeicoli, stato.ListaVeicoli, reale);
    AggiungiTabella(testo, IntestazioneVeicoliMisure, stato.VeicoliMisure, reale);
    AggiungiTabella(testo, IntestazioneVeicoliTrovati, stato.VeicoliTrovati,
                    [](int32_t v) { return TestoIntero(v); });
    AggiungiTabella(testo, IntestazioneVeicoliPrecedenti, stato.VeicoliPrecedenti, reale);
}

void MemorizzaSezioniConteggio(TestoRilievo& testo, const ImpostazioniConteggio& conteggio)
{
    // The whole section is built before the text is touched, so an Errore from a bad field leaves
    // the old section in place.
    TestoRilievo sezione = {std::string(IntestazioneSezioniConteggio)};
    // Each line begins with its label, so a name such as "*5" never starts a line and cannot end
    // the section early when FineSezione looks for "*".
    const auto riga = [&](std::string_view etichetta, std::initializer_list<std::string_view> campi) {
        std::string r(etichetta);
        for (std::string_view c : campi) {
            if (c.find_first_of("\t\r\n") != std::string_view::npos)
                throw Errore("Il testo \"" + std::string(c) + "\" non può stare in una sezione di conteggio");
            r += '\t';
            r += c;
        }
        sezione.push_back(std::move(r));
    };
    for (const SezioneConteggio& s : conteggio.Sezioni)
        riga(EtichettaSezione, {s.Nome, s.X1, s.Y1, s.X2, s.Y2});
    for (const ClasseLunghezza& c : conteggio.Classi) {
        // The third field is left out when there are no units, so the line ends after the length
        // and has no trailing TAB.
        if (c.Equivalenti.empty())
            riga(EtichettaClasse, {c.Nome, c.LunghezzaMassima});
        else
            riga(EtichettaClasse, {c.Nome, c.LunghezzaMassima, c.Equivalenti});
    }
    riga(EtichettaIntervallo, {conteggio.IntervalloMinuti});
    for (const NomeMovimento& m : conteggio.Movimenti)
        riga(EtichettaNomeMovimento, {m.Origine, m.Destinazione, m.Nome});
    // An empty text means the value was not given, and then no line is written, unlike the
    // interval line above.
    if (!conteggio.MinutiPunta.empty())
        riga(EtichettaPunta, {conteggio.MinutiPunta});
    if (!conteggio.LimiteVelocita.empty())
        riga(EtichettaLimite, {conteggio.LimiteVelocita});

    if (const auto vecchia = PrimaRiga(testo, IntestazioneSezioniConteggio))
        testo.erase(testo.begin() + static_cast<std::ptrdiff_t>(*vecchia),
                    testo.begin() + static_cast<std::ptrdiff_t>(FineSezione(testo, *vecchia, testo.size())));
    // Searched after the old section is removed, so the index fits the shortened text. The section
    // always lands directly before LISTA VEICOLI, wherever it stood.
    const size_t dove = PrimaRiga(testo, IntestazioneListaVeicoli).value_or(testo.size());
    testo.insert(testo.begin() + static_cast<std::ptrdiff_t>(dove), sezione.begin(), sezione.end());
}

void MemorizzaPuntiDaControllare(TestoRilievo& testo, const SezionePuntiDaControllare& sezione)
{
    TestoRilievo righe = {std::string(IntestazionePuntiDaControllare)};
    // Returns a C string, so it must be added to something that is already a std::string.
    const auto flag = [](bool si) { return si ? "1" : "0"; };
    for (const auto& [tipo, si] : sezione.Controlli)
        righe.push_back(std::string(EtichettaControllo) + '\t' + tipo + '\t' + flag(si));
    righe.push_back(std::string(EtichettaFermate) + '\t' +
                    std::string(sezione.UnaFermataPerEvento ? ValoreUnaPerEvento : ValoreOgniPasso));
    for (const PuntoSalvato& p : sezione.Punti) {
        std::string r(EtichettaPunto);
        // The order of the fields is the file format. Frame 120, number 3 and the box 10, 20, 50,
        // 40 give "Punto", 120, 3, the kind, 10, 20, 50, 40 and the flag, separated by TABs.
        for (int32_t v : {p.Fotogramma, p.Numero})
            r += '\t' + TestoIntero(v);
        r += '\t' + p.Tipo;
        for (int32_t v : {p.Sinistra, p.Alto, p.Destra, p.Basso})
            r += '\t' + TestoIntero(v);
        // Added on its own line because '\t' + flag(...) would add a number to a pointer instead
        // of joining texts.
        r += '\t';
        r += flag(p.Fermata);
        righe.push_back(std::move(r));
    }
    const auto vecchia = PrimaRiga(testo, IntestazionePuntiDaControllare);
    if (vecchia)
        testo.erase(testo.begin() + static_cast<std::ptrdiff_t>(*vecchia),
                    testo.begin() + static_cast<std::ptrdiff_t>(FineSezione(testo, *vecchia, testo.size())));
    // Rewritten where it stood, so that stores of other sections and of this one never swap them.
    const size_t lista = PrimaRiga(testo, IntestazioneListaVeicoli).value_or(testo.size());
    // vecchia remains usable after the erase, since only lines from that index on were removed.
    // With vecchia = 25 and lista = 30 the section returns to 25; with vecchia = 50 it moves up to
    // 30, before the vehicle tables.
    const size_t dove = vecchia ? std::min(*vecchia, lista) : lista;
    testo.insert(testo.begin() + static_cast<std::ptrdiff_t>(dove), righe.begin(), righe.end());
}
