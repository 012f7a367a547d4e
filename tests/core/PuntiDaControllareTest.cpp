/*
 * Checks the list of points a person should look at after a run: which steps stop the run, what is
 * kept, and how it is stored in the survey text. Registra takes the points of one step, lists them
 * and returns those that stop the run; an empty result lets it go on. With one stop per event,
 * what it returns depends on the stops recorded in Voci by earlier steps, so the order of calls
 * matters, and Ritaglia must drop entries when the run goes back. The remaining tests write the
 * section, read it again, and cover surveys without one.
 */
#include "base/Errore.h"
#include "rilievo/ApriRilievo.h"
#include "rilievo/PuntiDaControllare.h"
#include "survey/LetturaRilievo.h"
#include "survey/Memorizza.h"
#include "survey/SezioniRilievo.h"
#include "survey/TestoNuovoRilievo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using enum TipoControllo;

// The four last values are the same for all points, so two points built here are equal exactly
// when frame, number and type agree.
PuntoDaControllare P(int32_t f, int32_t numero, TipoControllo tipo)
{
    return {f, numero, tipo, 10, 20, 30, 40};
}

// The frames of a run's steps that stopped it, each step given its points.
std::vector<int32_t> FotogrammiFermati(PuntiDaControllare& revisione,
                                       const std::vector<std::vector<PuntoDaControllare>>& passi)
{
    std::vector<int32_t> fermati;
    // The points of a step share one frame, so the first of them names the step.
    for (const auto& punti : passi)
        if (!revisione.Registra(punti).empty())
            fermati.push_back(punti.front().Fotogramma);
    return fermati;
}

TEST(PuntiDaControllare, SiFermaUnaVoltaPerVeicoloETipoDiEvento)
{
    // The flags are indexed by the value of TipoControllo; the one left off here belongs to
    // DimensioneCambiata.
    const ControlliAttivi senzaDimensione = {true, true, true, false, true, true};
    const struct {
        const char* nome;
        bool unaPerEvento;
        ControlliAttivi attivi;
        std::vector<std::vector<PuntoDaControllare>> passi;
        std::vector<int32_t> fermati;
    } casi[] = {
        {"ogni passo, come sempre: ogni passo con punti dei tipi spuntati",
         false, ControlliSenzaSezione,
         {{P(3, 5, NumeroSparito)}, {P(4, 5, NumeroSparito)}, {P(5, 5, NumeroRipreso)}, {P(6, 2, NuovoNumero)}},
         {3, 4, 6}},
        {"un numero che lampeggia: la scomparsa e il ritorno sono un evento",
         true, TuttiIControlli,
         {{P(3, 5, NumeroSparito)}, {P(4, 5, NumeroRipreso)}, {P(6, 5, NumeroSparito)}, {P(7, 5, NumeroRipreso)}},
         {3}},
        {"sparito al bordo, ripreso lontano: il ritorno ferma, la scomparsa dopo no",
         true, TuttiIControlli,
         {{P(4, 5, NumeroRipreso)}, {P(9, 5, NumeroSparito)}},
         {4}},
        {"un altro tipo o un altro numero è un altro evento",
         true, TuttiIControlli,
         {{P(3, 5, NumeroSparito)}, {P(4, 5, DimensioneCambiata)}, {P(5, 6, NumeroSparito)}, {P(6, 5, DimensioneCambiata)}},
         {3, 4, 5}},
        {"numero doppio ferma sempre, anche ripetuto dal passo rifiutato",
         true, TuttiIControlli,
         {{P(3, 1, NumeroDoppio)}, {P(3, 1, NumeroDoppio)}, {P(8, 1, NumeroDoppio)}},
         {3, 3, 8}},
        {"un tipo non spuntato si elenca e non ferma",
         true, senzaDimensione,
         {{P(3, 5, DimensioneCambiata)}, {P(4, 5, DimensioneCambiata), P(4, 7, NuovoNumero)}},
         {4}},
    };
    // Each case starts from a fresh object, because the stops already recorded decide the later
    // ones.
    for (const auto& c : casi) {
        PuntiDaControllare revisione;
        revisione.UnaFermataPerEvento = c.unaPerEvento;
        revisione.Attivi = c.attivi;
        EXPECT_EQ(FotogrammiFermati(revisione, c.passi), c.fermati) << c.nome;
        // Every point is listed once, whether it stopped the run or not.
        std::vector<PuntoDaControllare> attesi;
        // A refused step that is run again brings the same point twice, as NumeroDoppio does at
        // frame 3. It stops the run both times but is listed once, so the expected list drops
        // equal points.
        for (const auto& punti : c.passi)
            for (const auto& p : punti)
                if (std::ranges::find(attesi, p) == attesi.end())
                    attesi.push_back(p);
        EXPECT_EQ(revisione.Punti(), attesi) << c.nome;
    }
}

TEST(PuntiDaControllare, UnPassoConDueEventiNuoviLiSegnaEntrambi)
{
    PuntiDaControllare revisione;
    revisione.UnaFermataPerEvento = true;
    revisione.Attivi = TuttiIControlli;
    const std::vector<PuntoDaControllare> passo = {P(3, 5, NuovoNumero), P(3, 5, ErroreAlto), P(3, 6, NumeroSparito)};
    EXPECT_EQ(revisione.Registra(passo), passo);
    // All three events must be marked as stopped in the same step. Were the first alone marked,
    // the step at frame 9 would stop again for vehicle 6 or for the high error of vehicle 5.
    EXPECT_TRUE(std::ranges::all_of(revisione.Voci, [](const VoceControllo& v) { return v.Fermata; }));
    EXPECT_TRUE(revisione.Registra({P(9, 6, NumeroRipreso), P(9, 5, ErroreAlto)}).empty());
}

TEST(PuntiDaControllare, TornareIndietroTogliePuntiEFermateDopoIlFotogramma)
{
    PuntiDaControllare revisione;
    revisione.UnaFermataPerEvento = true;
    revisione.Attivi = TuttiIControlli;
    FotogrammiFermati(revisione, {{P(3, 5, NumeroSparito)}, {P(6, 7, NuovoNumero)}, {P(8, 5, NumeroRipreso)}});
    // The first argument is the last frame kept and the second limits the vehicle numbers. The
    // points at 6 and 8 go, along with the stop at 6, while the stop of vehicle 5 at frame 3
    // stays. That is why frame 6 stops again below and frame 8 does not.
    revisione.Ritaglia(5, 7);
    EXPECT_EQ(revisione.Punti(), (std::vector<PuntoDaControllare>{P(3, 5, NumeroSparito)}));
    // Processed again, the frames after 5 stop where they stopped before, and only there.
    EXPECT_EQ(FotogrammiFermati(revisione, {{P(6, 7, NuovoNumero)}, {P(8, 5, NumeroRipreso)}}),
              (std::vector<int32_t>{6}));
    // The numbering started over: no point names a vehicle any more.
    revisione.Ritaglia(100, 0);
    EXPECT_TRUE(revisione.Voci.empty());
}

TestoRilievo Nuovo()
{
    DatiGenerali d;
    d.Luogo = "Ponte";
    d.NomeFotogrammi = "cam";
    return TestoNuovoRilievo(d);
}

TEST(SezionePuntiDaControllare, AndataERitornoNelTestoDelRilievo)
{
    PuntiDaControllare revisione;
    revisione.UnaFermataPerEvento = true;
    revisione.Attivi = {false, true, true, false, true, true};
    // One point stopped the run and the other did not, so the round trip also proves the last
    // column, 1 or 0.
    revisione.Voci = {{{12, 4, NumeroSparito, 1, 2, 30, 40}, true}, {{13, 4, NumeroRipreso, 5, 6, 70, 80}, false}};
    TestoRilievo testo = Nuovo();
    MemorizzaControlli(testo, revisione);
    const auto h = std::ranges::find(testo, IntestazionePuntiDaControllare);
    ASSERT_NE(h, testo.end());
    // The offsets fix the layout: between the heading and this line stand six lines, as many as
    // there are flags in Attivi.
    EXPECT_EQ(*(h + 7), "Fermate\tuna per evento");
    EXPECT_EQ(*(h + 8), "Punto\t12\t4\tnumero sparito\t1\t2\t30\t40\t1");
    const LetturaRilievo letto = LeggiRilievo(testo);
    VerificaRilievoIntero(testo, letto);
    ASSERT_TRUE(letto.PuntiDaControllare);
    EXPECT_EQ(PuntiDaControllareDi(*letto.PuntiDaControllare), revisione);

    // Stored again it stays where it stood, before the vehicles, and the vehicle store keeps it.
    const TestoRilievo prima = testo;
    MemorizzaControlli(testo, revisione);
    EXPECT_EQ(testo, prima);
    MemorizzaVeicoli(testo, ImpostazioniElaborazione{}, TabelleVeicoli{});
    EXPECT_LT(std::ranges::find(testo, IntestazionePuntiDaControllare) - testo.begin(),
              std::ranges::find(testo, IntestazioneListaVeicoli) - testo.begin());
    EXPECT_EQ(PuntiDaControllareDi(*LeggiRilievo(testo).PuntiDaControllare), revisione);
}

TEST(SezionePuntiDaControllare, SenzaSezioneComeSempreENonSiScrive)
{
    TestoRilievo testo = Nuovo();
    EXPECT_FALSE(LeggiRilievo(testo).PuntiDaControllare);
    Rilievo r;
    // Starts from the settings of a new survey, so that the reading has something to replace: a
    // text without the section must bring back the defaults, not leave the previous values
    // standing.
    r.Controlli = PuntiDaControllareNuovoRilievo();
    ApplicaLettura(LeggiRilievo(testo), r);
    EXPECT_EQ(r.Controlli, PuntiDaControllare{});
    EXPECT_FALSE(r.Controlli.UnaFermataPerEvento);
    EXPECT_EQ(r.Controlli.Attivi, ControlliSenzaSezione);
    const TestoRilievo prima = testo;
    // Default settings with no points add no section, so opening and storing such a survey leaves
    // its text as it was.
    MemorizzaControlli(testo, r.Controlli);
    EXPECT_EQ(testo, prima);
}

TEST(SezionePuntiDaControllare, SaltaITipiSconosciutiERifiutaUnNumeroNonIntero)
{
    TestoRilievo testo = Nuovo();
    // The section has no "Fermate" line and switches off a single check. What it does not mention
    // keeps the value used without a section, and lines with an unknown type or an unknown first
    // word are passed over.
    testo.insert(testo.end(), {std::string(IntestazionePuntiDaControllare), "Controllo\tnuovo numero\t0",
                               "Controllo\tcometa\t1", "Punto\t5\t2\tcometa\t0\t0\t1\t1\t1",
                               "Punto\t6\t2\tnumero sparito\t0\t0\t1\t1\t0", "Altro\tdato"});
    const PuntiDaControllare letti = PuntiDaControllareDi(*LeggiRilievo(testo).PuntiDaControllare);
    ControlliAttivi attesi = ControlliSenzaSezione;
    attesi[static_cast<size_t>(NuovoNumero)] = false;
    EXPECT_EQ(letti.Attivi, attesi);
    EXPECT_FALSE(letti.UnaFermataPerEvento);
    EXPECT_EQ(letti.Punti(), (std::vector<PuntoDaControllare>{{6, 2, NumeroSparito, 0, 0, 1, 1}}));

    // The broken number replaces the last line, so the line number in the message, counted from 1,
    // equals the size of the text. The error comes from LeggiRilievo itself, before the section is
    // converted.
    testo.back() = "Punto\tsei\t2\tnumero sparito\t0\t0\t1\t1\t0";
    try {
        LeggiRilievo(testo);
        ADD_FAILURE() << "letto";
    } catch (const Errore& e) {
        EXPECT_EQ(std::string(e.what()), "riga " + std::to_string(testo.size()) +
                                             ", PUNTI DA CONTROLLARE: \"sei\" non è un numero intero valido");
    }
}

}  // namespace
