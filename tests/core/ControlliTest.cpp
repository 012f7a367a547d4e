/*
 * Exercises the checks made on one tracking step: a snapshot of the vehicles before it is compared
 * with the state after it, and the doubtful points come back as a list. Stato builds a small
 * frame, FotografaVeicoli takes the snapshot, and ControllaPasso gets both with a frame number, an
 * error threshold and the criteria. Expected lists are compared whole, so the order of the points
 * counts too. The last tests cover the CSV text and the names of the kinds.
 */
#include "tracking/Controlli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using M = ColVeicoliMisure;
using T = ColVeicoliTrovati;

// A 100 x 80 frame; a box of 10 x 6 pixels centred at (x, y).
struct Veicolo {
    int32_t x, y, numero;
    double npix = 60;
    double lung = 4000;  // mm, the first criterion
};

// The two row lists are filled in step, since a vehicle is one index into both. Columns not set
// here stay at zero.
StatoElaborazione Stato(const std::vector<Veicolo>& veicoli, int32_t ultimo)
{
    StatoElaborazione s;
    s.LarghezzaFotogramma = 100;
    s.AltezzaFotogramma = 80;
    s.UltimoNumero = ultimo;
    for (const Veicolo& v : veicoli) {
        RigaTrovati t{};
        t[T::Xb] = v.x;
        t[T::Yb] = v.y;
        t[T::Lung] = 10;
        t[T::Alt] = 6;
        RigaMisure m{};
        m[M::Num] = v.numero;
        m[M::Npix] = v.npix;
        m[M::Lung] = v.lung;
        m[M::Alt] = 1500;
        s.VeicoliTrovati.push_back(t);
        s.VeicoliMisure.push_back(m);
    }
    return s;
}

// Drops frame and box, so that a case lists just kind and number, still in the order reported.
std::vector<std::pair<TipoControllo, int32_t>> Tipi(const std::vector<PuntoDaControllare>& punti)
{
    std::vector<std::pair<TipoControllo, int32_t>> tipi;
    for (const auto& p : punti)
        tipi.emplace_back(p.Tipo, p.Numero);
    return tipi;
}

// Only length counts towards the comparison error, so the threshold cases can be worked out by
// hand.
const CriteriConfronto kLunghezza = {true, false, false, false, false, false, false, false};

struct Caso {
    const char* nome;
    std::vector<Veicolo> prima, dopo;
    std::vector<std::pair<TipoControllo, int32_t>> attesi;
};

TEST(ControllaPasso, TrovaOgniTipoLontanoDaiBordiEIgnoraIBordi)
{
    using enum TipoControllo;
    // Boxes are 10 pixels wide, so a centre at x 5 or 95 puts a side exactly on the frame's edge,
    // while 30 and 50 are well inside. Pixel counts go by ratio: 29 of 60 is under half and is
    // reported, 90 of 60 is exactly 1.5 and is not.
    const std::vector<Caso> casi = {
        {"nulla cambia", {{50, 40, 1}}, {{52, 40, 1}}, {}},
        {"nuovo numero al centro", {{50, 40, 1}}, {{52, 40, 1}, {30, 40, 2}}, {{NuovoNumero, 2}}},
        {"nuovo numero che entra dal bordo", {{50, 40, 1}}, {{52, 40, 1}, {5, 40, 2}}, {}},
        {"numero sparito al centro", {{50, 40, 1}, {30, 40, 2}}, {{52, 40, 1}}, {{NumeroSparito, 2}}},
        {"numero che esce dal bordo", {{50, 40, 1}, {95, 40, 2}}, {{52, 40, 1}}, {}},
        {"due veicoli con un numero", {{50, 40, 1}, {30, 40, 2}}, {{52, 40, 1}, {32, 40, 1}},
         {{NumeroSparito, 2}, {NumeroDoppio, 1}}},
        {"dimensione più che dimezzata", {{50, 40, 1, 60}}, {{52, 40, 1, 29}}, {{DimensioneCambiata, 1}}},
        {"dimensione cresciuta di metà esatta", {{50, 40, 1, 60}}, {{52, 40, 1, 90}}, {}},
        {"dimensione che cambia al bordo", {{93, 40, 1, 60}}, {{96, 40, 1, 10}}, {}},
        {"numero ripreso al centro", {{50, 40, 3}}, {{52, 40, 3}, {30, 40, 2}}, {{NumeroRipreso, 2}}},
        {"numero ripreso al bordo", {{50, 40, 3}}, {{52, 40, 3}, {4, 40, 2}}, {}},
        {"numero ripreso da due veicoli", {{50, 40, 3}}, {{52, 40, 3}, {30, 40, 2}, {30, 20, 2}},
         {{NumeroDoppio, 2}, {NumeroRipreso, 2}}},
    };
    for (const Caso& c : casi) {
        // The highest earlier number separates new from resumed: after 1, a 2 is new; after 3, a 2
        // missing from the snapshot is resumed.
        int32_t ultimo = 0;
        for (const Veicolo& v : c.prima)
            ultimo = std::max(ultimo, v.numero);
        const VeicoliPrima prima = FotografaVeicoli(Stato(c.prima, ultimo));
        const StatoElaborazione dopo = Stato(c.dopo, ultimo + 1);
        EXPECT_EQ(Tipi(ControllaPasso(prima, dopo, 7, 5, kLunghezza, false)), c.attesi) << c.nome;
    }
}

TEST(ControllaPasso, ErroreSopraLaSogliaSoloPerUnNuovoNumeroConUnCandidato)
{
    StatoElaborazione dopo = Stato({{30, 40, 3, 60, 12000}}, 3);
    RigaPrecedente p{};
    p[M::Lung] = 4000;
    p[M::Alt] = 1500;
    p[ColVeicoliPrecedenti::Numero] = 1;
    dopo.VeicoliPrecedenti = {p};
    // The last number here is 2, so vehicle 3 counts as new; vehicle 1 has no later row and lay
    // away from the edges, so it is reported as vanished.
    const VeicoliPrima prima = FotografaVeicoli(Stato({{31, 40, 1}}, 2));
    // (4000 - 12000)^2 / 12000^2 = 0.44: above 0.3, within 5.
    EXPECT_EQ(Tipi(ControllaPasso(prima, dopo, 7, 0.3, kLunghezza, false)),
              (std::vector<std::pair<TipoControllo, int32_t>>{{TipoControllo::NuovoNumero, 3},
                                                             {TipoControllo::NumeroSparito, 1},
                                                             {TipoControllo::ErroreAlto, 3}}));
    EXPECT_TRUE(Tipi(ControllaPasso(prima, dopo, 7, 5, kLunghezza, false)).size() == 2);

    ControlliAttivi soloErrore{};
    soloErrore[static_cast<size_t>(TipoControllo::ErroreAlto)] = true;
    const auto punti = ControllaPasso(prima, dopo, 7, 0.3, kLunghezza, false, soloErrore);
    ASSERT_EQ(punti.size(), 1u);
    EXPECT_EQ(punti[0], (PuntoDaControllare{7, 3, TipoControllo::ErroreAlto, 25, 37, 35, 43}));
}

TEST(ControllaPasso, IlNumeroSparitoPortaIlRiquadroDoveEra)
{
    const VeicoliPrima prima = FotografaVeicoli(Stato({{30, 40, 2}}, 2));
    // The later state has no vehicles, so the box can come only from the snapshot: 30 minus and
    // plus 5 across, 40 minus and plus 3 down.
    const auto punti = ControllaPasso(prima, Stato({}, 2), 9, 5, kLunghezza, false);
    ASSERT_EQ(punti.size(), 1u);
    EXPECT_EQ(punti[0], (PuntoDaControllare{9, 2, TipoControllo::NumeroSparito, 25, 37, 35, 43}));
}

TEST(TestoControlliCsv, IntestazioneEUnaRigaPerPunto)
{
    EXPECT_EQ(TestoControlliCsv({}), "fotogramma,numero,evento\r\n");
    EXPECT_EQ(TestoControlliCsv({{12, 4, TipoControllo::NumeroSparito}, {13, 7, TipoControllo::ErroreAlto}}),
              "fotogramma,numero,evento\r\n12,4,numero sparito\r\n13,7,errore sopra la soglia\r\n");
}

TEST(NomeControllo, OgniTipoHaUnNomeCheLoRitrova)
{
    // NumeroTipi is the end of the range, so a kind added before it is covered without a change
    // here.
    for (int k = 0; k < static_cast<int>(TipoControllo::NumeroTipi); ++k) {
        const auto tipo = static_cast<TipoControllo>(k);
        EXPECT_EQ(ControlloDaNome(NomeControllo(tipo)), tipo) << NomeControllo(tipo);
    }
    EXPECT_EQ(NomeControllo(TipoControllo::NumeroRipreso), "numero ripreso");
    EXPECT_FALSE(ControlloDaNome("numero"));
}

}  // namespace
