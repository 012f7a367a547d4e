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

    // The plain picture above stays for a survey without "Grafici con assi"; with it the
    // stored picture is the one the screen shows, of the corrected distribution.
    Rilievo conAssi = RilievoProva();
    conAssi.Impostazioni.GraficiConAssi = true;
    const TestiRisultati assi = CalcolaRisultati(conAssi, imp, true);
    EXPECT_EQ(assi.distribuzione, con.distribuzione);
    Risultati r;
    RisultatiTemporali(r, conAssi, imp);
    RisultatiVeicolari(r);
    RisultatiVelocita(r);
    EXPECT_EQ(assi.grafico, CorrezioneVelocita(r, imp).velocita.assi);
    EXPECT_EQ(assi.grafico.larghezza(), LarghezzaGraficoAssi);

    imp.VelocitaControllo = "due";
    EXPECT_THROW(CalcolaRisultati(RilievoProva(), imp, true), Errore);
}

TEST(Risultati, VelocitaDeiVeicoliSulleVisteIntereDelRilievo)
{
    // 100 x 60 frames whose background is white right of column 69, as outside a rectified
    // area: vehicle 1's last row touches it and its centre lags.
    Rilievo rilievo;
    rilievo.Stato.LarghezzaFotogramma = 100;
    rilievo.Stato.AltezzaFotogramma = 60;
    rilievo.Stato.Sfondo = MatriceRGB(60, 100, 90);
    for (int r = 0; r < 60; ++r)
        for (int c = 70; c < 100; ++c)
            for (int k = 0; k < 3; ++k)
                rilievo.Stato.Sfondo.at(r, c, k) = 255;
    for (int i = 0; i < 4; ++i) {
        RigaLista o = Osservazione(1, 1 + 0.5 * i, 5000.0 * i - (i == 3 ? 2000 : 0), 0);
        o[ColListaVeicoli::Xb] = 20 + 15 * i;
        o[ColListaVeicoli::Yb] = 30;
        o[ColListaVeicoli::LungPx] = 10;
        o[ColListaVeicoli::AltPx] = 10;
        rilievo.Stato.ListaVeicoli.push_back(o);
    }
    Risultati r;
    const std::vector<std::string> testo = RisultatiVelocitaVeicoli(r, rilievo);
    ASSERT_EQ(r.VelocitaVeicoli.size(), 1u);
    EXPECT_EQ(r.VelocitaVeicoli[0][ColVelocitaVeicoli::VisteIntere], 3);
    EXPECT_DOUBLE_EQ(r.VelocitaVeicoli[0][ColVelocitaVeicoli::Velocita], 36);
    EXPECT_EQ(testo[1], "1\t31,2\t36\t3\tadattata\t0\t0\t0\tpianta");  // no transform: nothing to measure by
    EXPECT_EQ(CalcolaRisultati(rilievo, {}, false).veicoli, r.VelocitaVeicoli);

    // The curve with one value per vehicle; the per-step one stays for the correction.
    Risultati c;
    RisultatiTemporali(c, rilievo, {});
    RisultatiVeicolari(c);
    const EsitoVelocita una = RisultatiVelocitaUnaPerVeicolo(c, rilievo);
    EXPECT_EQ(una.testo[37], "36\t1\t100");
    EXPECT_EQ(una.testo.back(), "Vmin :\t36\tVmed\t36\tVmax\t36");
    EXPECT_EQ(c.Distribuzione.righe, CostruisciDistribuzione(c.TabellaVeicolare).righe);
    EXPECT_EQ(c.VelocitaVeicoli, r.VelocitaVeicoli);
}
