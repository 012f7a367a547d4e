#include "SchermateProva.h"

#include "Demo.h"
#include "imaging/FileImmagine.h"
#include "rilievo/ApriRilievo.h"
#include "rilievo/ComandiElaborazione.h"
#include "rilievo/ElaboraRilievo.h"
#include "rilievo/Passi.h"
#include "rilievo/Preparazione.h"
#include "survey/FileRilievo.h"
#include "survey/Memorizza.h"
#include "survey/NomiFotogrammi.h"
#include "tracking/ImpostaDati.h"
#include "gui/tracking/TElaborazione.h"
#include "gui/tracking/TPuntiDaControllare.h"
#include "gui/tracking/TVediFotogrammi.h"
#include "gui/ui/VistaFotogramma.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

using M = ColVeicoliMisure;

constexpr int kFotogrammi = 90;

// The processed vehicles of a survey state, as a run leaves them.
struct Tabelle {
    std::string numero;
    std::vector<RigaMisure> misure;
    std::vector<RigaLista> lista;
    int32_t ultimo;
    bool operator==(const Tabelle&) const = default;
};

Tabelle TabelleDi(const Rilievo& r)
{
    return {r.Impostazioni.NumeroAttuale, r.Stato.VeicoliMisure, r.Stato.ListaVeicoli, r.Stato.UltimoNumero};
}

}  // namespace

// A demo survey with its background, open on the processing screen after "Inizializza i dati".
class ElaboraFinoAllaFine : public SchermateProva {
protected:
    ElaboraFinoAllaFine() : schermata(menu->findChild<TElaborazione*>())
    {
        OpzioniDemo o;
        o.cartella = cartella.percorso();
        o.fotogrammi = kFotogrammi;
        demo = ScriviDemo(o, {});
        // The background once, stored with the survey, as "Costruisci sfondo" leaves it.
        Rilievo r;
        ApriRilievo(demo.rilievo, r);
        // The planted stops below are counted against the numbering by criteria.
        r.Impostazioni.Tracciamento = std::string(ValoreCriteri);
        MemorizzaParametriAggiuntivi(r.Testo, r.Impostazioni);
        CreaFotogrammaSfondo(r, "1", std::to_string(demo.fotogrammiSenzaTraffico));
        SalvaFileRilievo(r.Testo, demo.rilievo);
    }

    void Apri()
    {
        dialoghi.fileDaAprire.push_back(demo.rilievo);
        menu->ApriRilievo_IMG->click();
        menu->ElaboraFotogrammi_IMG->click();
        schermata->ImpostaDati_IMG->click();
        ASSERT_EQ(dialoghi.testi().back(), "Inizializzazione dati riuscita");
        dialoghi.mostrati.clear();
    }

    // Lets the run go on until it stops by itself.
    void Attendi()
    {
        for (int giri = 0; schermata->InCorsa() && giri < 100000; ++giri)
            QCoreApplication::processEvents();
        ASSERT_FALSE(schermata->InCorsa());
    }

    // The same survey stepped by hand, without a screen, to frame f.
    Rilievo AManoFinoA(int32_t f)
    {
        Rilievo r;
        ApriRilievo(demo.rilievo, r);
        MatriceRGB media;
        InizializzaDati(r, media);
        while (std::stoi(r.Impostazioni.NumeroAttuale) < f)
            EXPECT_TRUE(PassoAvanti(r).Eseguito);
        return r;
    }

    std::vector<QString> Voci() const
    {
        std::vector<QString> voci;
        QListWidget* l = schermata->puntiDaControllare().Elenco_LST;
        for (int i = 0; i < l->count(); ++i)
            voci.push_back(l->item(i)->text());
        return voci;
    }

    TElaborazione* schermata;
    EsitoDemo demo;
};

TEST_F(ElaboraFinoAllaFine, SenzaEventiArrivaAllUltimoFotogrammaComeIPassiAMano)
{
    Apri();
    schermata->ElaboraFine_IMG->click();
    EXPECT_TRUE(schermata->InCorsa());
    EXPECT_EQ(schermata->ElaboraFine_IMG->didascalia(), "Ferma");
    Attendi();
    EXPECT_EQ(schermata->StatoCorsa_TXT->text(), QString("Arrivata al fotogramma %1").arg(kFotogrammi));
    EXPECT_EQ(schermata->ElaboraFine_IMG->didascalia(), "Elabora fino alla fine");
    EXPECT_TRUE(Voci().empty());
    EXPECT_EQ(TabelleDi(menu->rilievo()), TabelleDi(AManoFinoA(kFotogrammi)));
    EXPECT_TRUE(dialoghi.mostrati.empty());
}

TEST_F(ElaboraFinoAllaFine, EscFermaDopoIlPassoInCorsoEOgniCorrezioneERifiutataDuranteLaCorsa)
{
    Apri();
    Scrivi(schermata->FinoA_TXT, "60");
    schermata->ElaboraFine_IMG->click();
    while (std::stoi(menu->rilievo().Impostazioni.NumeroAttuale) < 30)
        QCoreApplication::processEvents();
    // Running: a step by hand and a click on the frame are refused, and change nothing.
    const Tabelle durante = TabelleDi(menu->rilievo());
    schermata->Avanti_IMG->click();
    schermata->Lucido_IMGClick(QPoint(10, 10));
    EXPECT_EQ(TabelleDi(menu->rilievo()), durante);
    EXPECT_TRUE(schermata->x1_TXT->text().isEmpty());
    EXPECT_TRUE(schermata->StatoCorsa_TXT->text().startsWith("Elaborazione in corso"));

    QTest::keyClick(schermata, Qt::Key_Escape);
    EXPECT_FALSE(schermata->InCorsa());
    EXPECT_TRUE(schermata->isVisible());
    const int32_t fermo = std::stoi(menu->rilievo().Impostazioni.NumeroAttuale);
    EXPECT_GE(fermo, 30);
    EXPECT_LT(fermo, 60);
    EXPECT_EQ(TabelleDi(menu->rilievo()), TabelleDi(AManoFinoA(fermo)));

    // The same command goes on from there, to the frame asked for.
    schermata->ElaboraFine_IMG->click();
    Attendi();
    EXPECT_EQ(menu->rilievo().Impostazioni.NumeroAttuale, "60");
    EXPECT_EQ(TabelleDi(menu->rilievo()), TabelleDi(AManoFinoA(60)));
}

TEST_F(ElaboraFinoAllaFine, SiFermaSugliEventiPiantatiLiElencaEMostraIlFotogramma)
{
    // Planted: a vehicle hidden in one frame, painted over with the background.
    const int32_t nascosto = demo.fotogrammiSenzaTraffico + 40;
    int32_t numeroNascosto = 0;
    {
        Rilievo r = AManoFinoA(nascosto);
        const auto riquadri = RiquadriVeicoli(r.Stato);
        const auto lontano = std::find_if(riquadri.begin(), riquadri.end(), [&](const RiquadroVeicolo& q) {
            return q.Numerato && q.Sinistra > 60 && q.Destra < r.Stato.LarghezzaFotogramma - 60;
        });
        ASSERT_NE(lontano, riquadri.end());
        numeroNascosto = static_cast<int32_t>(r.Stato.VeicoliMisure[lontano->Riga][M::Num]);
        MatriceRGB f = CaricaImmagine(FileFotogramma(r.Generali, nascosto));
        for (int y = std::max(0, lontano->Alto - 15); y <= std::min(f.altezza() - 1, lontano->Basso + 15); ++y)
            for (int x = std::max(0, lontano->Sinistra - 40); x <= std::min(f.larghezza() - 1, lontano->Destra + 40); ++x)
                for (int c = 0; c < 3; ++c)
                    f.at(y, x, c) = r.Stato.Sfondo.at(y, x, c);
        SalvaJpeg(FileFotogramma(r.Generali, nascosto), f);
    }
    Apri();
    // Planted: two vehicles given one number, as a correction might leave them.
    const int32_t doppio = demo.fotogrammiSenzaTraffico + 20;
    while (std::stoi(menu->rilievo().Impostazioni.NumeroAttuale) < doppio ||
           std::count_if(menu->rilievo().Stato.VeicoliMisure.begin(), menu->rilievo().Stato.VeicoliMisure.end(),
                         [](const RigaMisure& m) { return m[M::Num] > -1; }) < 2)
        schermata->Avanti_IMG->click();
    std::vector<RigaMisure>& misure = menu->rilievo().Stato.VeicoliMisure;
    const double vero = misure[1][M::Num];
    misure[1][M::Num] = misure[0][M::Num];
    schermata->AggiornaVeicoli();

    schermata->ElaboraFine_IMG->click();
    Attendi();
    ASSERT_EQ(Voci().size(), 1u);
    EXPECT_TRUE(Voci()[0].endsWith(QString("veicolo %1: numero doppio").arg(misure[0][M::Num]))) << Voci()[0].toStdString();
    EXPECT_TRUE(schermata->StatoCorsa_TXT->text().contains("numero doppio"));

    misure[1][M::Num] = vero;  // the operator's correction
    schermata->AggiornaVeicoli();
    schermata->ElaboraFine_IMG->click();
    Attendi();
    EXPECT_EQ(menu->rilievo().Impostazioni.NumeroAttuale, std::to_string(nascosto));
    const QString sparito = QString("fotogramma %1 - veicolo %2: numero sparito").arg(nascosto).arg(numeroNascosto);
    EXPECT_NE(std::find(Voci().begin(), Voci().end(), sparito), Voci().end());
    EXPECT_TRUE(schermata->StatoCorsa_TXT->text().startsWith(QString("Fermata al fotogramma %1").arg(nascosto)));

    // Resumed to the end: every stop lands in the list, and nothing is lost on the way.
    while (menu->rilievo().Impostazioni.NumeroAttuale != std::to_string(kFotogrammi)) {
        schermata->ElaboraFine_IMG->click();
        Attendi();
    }
    EXPECT_EQ(schermata->StatoCorsa_TXT->text(), QString("Arrivata al fotogramma %1").arg(kFotogrammi));

    // A click on an entry shows its frame in the viewer, with a magenta box on the vehicle.
    TVediFotogrammi* vedi = menu->findChild<TVediFotogrammi*>();
    const auto voci = Voci();
    const int riga = static_cast<int>(std::find(voci.begin(), voci.end(), sparito) - voci.begin());
    schermata->puntiDaControllare().Elenco_LSTClick(riga);
    EXPECT_TRUE(vedi->isVisible());
    EXPECT_EQ(vedi->NumeroAttualeTXT->text(), QString::number(nascosto));
    const PuntoDaControllare& p = schermata->puntiDaControllare().Voci()[static_cast<size_t>(riga)].Punto;
    const QImage mostrata = vedi->Contenitore->fotogramma();
    EXPECT_EQ(mostrata.pixel(p.Sinistra - 3, (p.Alto + p.Basso) / 2) | 0xff000000u, qRgb(255, 0, 255));

    // "Salva CSV" writes the list as the command line tool does.
    const auto csv = cartella.percorso() / "Controlli.csv";
    dialoghi.fileDaSalvare.push_back(csv);
    schermata->puntiDaControllare().SalvaCsv_IMG->click();
    std::ifstream in(csv, std::ios::binary);
    const std::string scritto((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(scritto, TestoControlliCsv(menu->rilievo().Controlli.Punti()));
}
