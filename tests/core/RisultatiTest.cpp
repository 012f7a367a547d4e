#include "base/Errore.h"
#include "OsservazioniProva.h"
#include "rilievo/Risultati.h"

#include <gtest/gtest.h>

namespace {

// One vehicle whose steps of 0.36 s give 50, 20 and 52 km/h; rectified frames 100 px high
// at 10 mm per pixel.
Rilievo RilievoProva()
{
    Rilievo r;
    r.Generali.Raddrizzati = true;
    r.Stato.ISOpixel = 10;
    r.Stato.AltezzaFotogramma = 100;
    r.Stato.ListaVeicoli = {
        Osservazione(1, 0.36, 0, 0), Osservazione(1, 0.72, 5000, 0), Osservazione(1, 1.08, 7000, 0),
        Osservazione(1, 1.44, 12200, 0),
    };
    return r;
}

std::string Campo(const std::string& riga, int indice)
{
    size_t inizio = 0;
    for (int i = 0; i < indice; ++i)
        inizio = riga.find('\t', inizio) + 1;
    return riga.substr(inizio, riga.find('\t', inizio) - inizio);
}

}  // namespace

TEST(Risultati, ComandiRifiutatiNonCambianoNulla)
{
    const Rilievo rilievo = RilievoProva();
    Risultati r;
    ImpostazioniRisultati imp;
    imp.Centri = {"0", "100", "", ""};
    RisultatiTemporali(r, rilievo, imp);
    RisultatiVeicolari(r);
    RisultatiVelocita(r);
    const Risultati prima = r;

    imp.Centri.Xc2 = "1";
    imp.Centri.Yc2 = "y";
    EXPECT_THROW(RisultatiTemporali(r, rilievo, imp), Errore);
    imp.NumeroControllo = "";
    EXPECT_THROW(CorrezioneVelocita(r, imp), Errore);
    EXPECT_EQ(r.TabellaTemporale, prima.TabellaTemporale);
    EXPECT_EQ(r.TabellaVeicolare, prima.TabellaVeicolare);
    EXPECT_EQ(r.Centri.c2.has_value(), false);
    EXPECT_EQ(r.Distribuzione.righe, prima.Distribuzione.righe);
}

TEST(Risultati, TestiDiTuttiIComandiConCorrezione)
{
    ImpostazioniRisultati imp;
    imp.Centri = {"0", "100", "", ""};
    const TestiRisultati senza = CalcolaRisultati(RilievoProva(), imp, false);
    EXPECT_EQ(senza.correzioni, 0);
    EXPECT_EQ(senza.temporale.back(), "Centro X1\t0\tCentro Y1\t0");
    EXPECT_EQ(Campo(senza.temporale[3], 15), "20");

    const TestiRisultati con = CalcolaRisultati(RilievoProva(), imp, true);
    EXPECT_EQ(con.correzioni, 1);
    // After a correction the per-instant list is shown again without the centre lines.
    ASSERT_EQ(con.temporale.size(), 5u);
    EXPECT_EQ(Campo(con.temporale[3], 15), "51");
    EXPECT_EQ(Campo(con.veicolare[3], 15), "51");
    EXPECT_EQ(con.distribuzione[52], "51\t1\t33,3333");
    EXPECT_EQ(con.distribuzione.back(), "Vmin :\t50\tVmed\t51\tVmax\t52");
    EXPECT_EQ(Campo(con.riepilogo[1], 7), "51");  // Vcum
    EXPECT_EQ(con.grafico.larghezza(), LarghezzaGrafico);
    EXPECT_NE(con.grafico, senza.grafico);

    imp.VelocitaControllo = "due";
    EXPECT_THROW(CalcolaRisultati(RilievoProva(), imp, true), Errore);
}
