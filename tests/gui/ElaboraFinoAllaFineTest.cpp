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

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>

#include <algorithm>
#include <optional>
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

    // The review of a survey without the section: a run stops at every step with points of the
    // kinds checked before there was a choice.
    void ControlliComeSenzaSezione()
    {
        Rilievo r;
        ApriRilievo(demo.rilievo, r);
        MemorizzaControlli(r.Testo, PuntiDaControllare{});
        SalvaFileRilievo(r.Testo, demo.rilievo);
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
    ControlliComeSenzaSezione();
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

namespace {

// Paints one vehicle over with the background in the frames listed (in order, each past the
// second), where its motion from the frames it was last seen in puts it: the vehicle away from
// the edges the survey's tracking follows in the frame before the first. Its number.
int32_t NascondiVeicolo(Rilievo r, std::initializer_list<int32_t> fotogrammi)
{
    MatriceRGB media;
    InizializzaDati(r, media);
    const auto avanti = [&](int32_t f) {
        while (std::stoi(r.Impostazioni.NumeroAttuale) < f)
            EXPECT_TRUE(PassoAvanti(r).Eseguito);
    };
    const auto riquadro = [&](int32_t numero) -> std::optional<RiquadroVeicolo> {
        for (const RiquadroVeicolo& q : RiquadriVeicoli(r.Stato))
            if (q.Numerato && r.Stato.VeicoliMisure[q.Riga][M::Num] == numero)
                return q;
        return std::nullopt;
    };
    const int32_t primo = *fotogrammi.begin();
    avanti(primo - 1);
    const auto riquadri = RiquadriVeicoli(r.Stato);
    const auto lontano = std::find_if(riquadri.begin(), riquadri.end(), [&](const RiquadroVeicolo& q) {
        return q.Numerato && q.Sinistra > 60 && q.Destra < r.Stato.LarghezzaFotogramma - 60;
    });
    EXPECT_NE(lontano, riquadri.end());
    if (lontano == riquadri.end())
        return 0;
    const auto numero = static_cast<int32_t>(r.Stato.VeicoliMisure[lontano->Riga][M::Num]);
    // Where it was two frames before, for its motion.
    std::optional<RiquadroVeicolo> visto;
    int32_t quando = 0;
    {
        Rilievo indietro = r;
        PassoIndietro(indietro);
        for (const RiquadroVeicolo& q : RiquadriVeicoli(indietro.Stato))
            if (q.Numerato && indietro.Stato.VeicoliMisure[q.Riga][M::Num] == numero)
                visto = q, quando = primo - 2;
    }
    EXPECT_TRUE(visto);
    for (int32_t n : fotogrammi) {
        avanti(n - 1);
        const std::optional<RiquadroVeicolo> ora = riquadro(numero);
        EXPECT_TRUE(ora) << n;
        if (!ora || !visto)
            return 0;
        const int dx = (ora->Sinistra - visto->Sinistra) * (n - (n - 1)) / (n - 1 - quando);
        const int dy = (ora->Alto - visto->Alto) / (n - 1 - quando);
        MatriceRGB quadro = CaricaImmagine(FileFotogramma(r.Generali, n));
        for (int y = std::max(0, ora->Alto + dy - 6); y <= std::min(quadro.altezza() - 1, ora->Basso + dy + 6); ++y)
            for (int x = std::max(0, ora->Sinistra + dx - 10); x <= std::min(quadro.larghezza() - 1, ora->Destra + dx + 10);
                 ++x)
                for (int c = 0; c < 3; ++c)
                    quadro.at(y, x, c) = r.Stato.Sfondo.at(y, x, c);
        SalvaJpeg(FileFotogramma(r.Generali, n), quadro);
        visto = ora;
        quando = n - 1;
    }
    return numero;
}

}  // namespace

// A vehicle hidden in two frames with one between, followed by the predictive method: its number
// vanishes and comes back, and the review checks only those two kinds.
class NumeroCheLampeggia : public ElaboraFinoAllaFine {
protected:
    NumeroCheLampeggia()
    {
        Rilievo r;
        ApriRilievo(demo.rilievo, r);
        r.Impostazioni.Tracciamento = std::string(ValorePredittivo);
        MemorizzaParametriAggiuntivi(r.Testo, r.Impostazioni);
        SalvaFileRilievo(r.Testo, demo.rilievo);
        numero = NascondiVeicolo(std::move(r), {nascosto, nascosto + 2});
    }

    // The statuses of the stops of runs to the end, resumed until the last frame; the command
    // line's count over the same frames is the same.
    std::vector<QString> Fermate(bool unaPerEvento)
    {
        dialoghi.fileDaAprire.push_back(demo.rilievo);
        menu->ApriRilievo_IMG->click();
        menu->ElaboraFotogrammi_IMG->click();
        schermata->ImpostaDati_IMG->click();
        EXPECT_TRUE(dialoghi.testi().back().startsWith("Inizializzazione dati riuscita"));
        TPuntiDaControllare& punti = schermata->puntiDaControllare();
        for (size_t k = 0; k < punti.Tipi.size(); ++k)
            punti.Tipi[k]->setChecked(k == size_t(TipoControllo::NumeroSparito) ||
                                      k == size_t(TipoControllo::NumeroRipreso));
        punti.UnaPerEvento->setChecked(unaPerEvento);
        std::vector<QString> fermate;
        while (menu->rilievo().Impostazioni.NumeroAttuale != std::to_string(kFotogrammi)) {
            schermata->ElaboraFine_IMG->click();
            Attendi();
            if (schermata->StatoCorsa_TXT->text().startsWith("Fermata"))
                fermate.push_back(schermata->StatoCorsa_TXT->text());
        }
        Rilievo senza;
        ApriRilievo(demo.rilievo, senza);
        MatriceRGB media;
        InizializzaDati(senza, media);
        senza.Controlli.Attivi = punti.Attivi();
        senza.Controlli.UnaFermataPerEvento = unaPerEvento;
        std::vector<std::vector<PuntoDaControllare>> contate;
        ElaboraFinoA(senza, kFotogrammi, {}, nullptr, &contate);
        EXPECT_EQ(contate.size(), fermate.size());
        return fermate;
    }

    // The points of the hidden vehicle's number in the list.
    std::vector<PuntoDaControllare> DelNumero() const
    {
        std::vector<PuntoDaControllare> punti;
        for (const VoceControllo& v : menu->rilievo().Controlli.Voci)
            if (v.Punto.Numero == numero)
                punti.push_back(v.Punto);
        return punti;
    }

    const int32_t nascosto = demo.fotogrammiSenzaTraffico + 40;
    int32_t numero = 0;
};

TEST_F(NumeroCheLampeggia, UnaFermataPerLaScomparsaEIlRitorno)
{
    ASSERT_GT(numero, 0);
    const std::vector<QString> fermate = Fermate(true);
    ASSERT_EQ(fermate.size(), 1u);
    EXPECT_EQ(fermate[0], QString("Fermata al fotogramma %1: veicolo %2, numero sparito").arg(nascosto).arg(numero));
    // Listed all the same: gone, back, gone again.
    const std::vector<PuntoDaControllare> punti = DelNumero();
    ASSERT_GE(punti.size(), 3u);
    const TipoControllo attesi[] = {TipoControllo::NumeroSparito, TipoControllo::NumeroRipreso,
                                    TipoControllo::NumeroSparito};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(punti[k].Tipo, attesi[k]) << k;
        EXPECT_EQ(punti[k].Fotogramma, nascosto + static_cast<int32_t>(k)) << k;
    }
}

TEST_F(NumeroCheLampeggia, SenzaLaSceltaUnaFermataPerOgniPassoConPunti)
{
    ASSERT_GT(numero, 0);
    const std::vector<QString> fermate = Fermate(false);
    std::vector<int32_t> fotogrammi;
    for (const VoceControllo& v : menu->rilievo().Controlli.Voci)
        if (menu->rilievo().Controlli.Attivi[size_t(v.Punto.Tipo)] &&
            std::find(fotogrammi.begin(), fotogrammi.end(), v.Punto.Fotogramma) == fotogrammi.end())
            fotogrammi.push_back(v.Punto.Fotogramma);
    EXPECT_EQ(fermate.size(), fotogrammi.size());
    EXPECT_GE(fermate.size(), DelNumero().size());
}

// The review is kept with the survey: stored, saved and opened again, the screen shows the list
// and the boxes as they were; a survey without the section stops as it always did.
TEST_F(ElaboraFinoAllaFine, UnRilievoRiapertoMostraIlSuoElencoEISuoiSpuntati)
{
    {
        Rilievo r;
        ApriRilievo(demo.rilievo, r);
        ASSERT_GT(NascondiVeicolo(std::move(r), {demo.fotogrammiSenzaTraffico + 40}), 0);
    }
    Apri();
    TPuntiDaControllare& punti = schermata->puntiDaControllare();
    // A survey made new stops only where the run cannot go on.
    for (size_t k = 0; k < punti.Tipi.size(); ++k)
        EXPECT_EQ(punti.Tipi[k]->isChecked(), k == size_t(TipoControllo::NumeroDoppio)) << k;
    EXPECT_TRUE(punti.UnaPerEvento->isChecked());

    punti.Tipi[size_t(TipoControllo::NuovoNumero)]->setChecked(true);
    while (menu->rilievo().Impostazioni.NumeroAttuale != std::to_string(kFotogrammi)) {
        schermata->ElaboraFine_IMG->click();
        Attendi();
    }
    const std::vector<QString> voci = Voci();
    ASSERT_FALSE(voci.empty());
    const PuntiDaControllare salvati = menu->rilievo().Controlli;
    schermata->MemorizzaVeicoli_IMG->click();
    menu->SalvaRilievo_IMG->click();

    // Another survey first, so that nothing is left on the screen by chance: the same without
    // the section.
    {
        TestoRilievo testo = LeggiFileRilievo(demo.rilievo);
        const auto h = std::find(testo.begin(), testo.end(), IntestazionePuntiDaControllare);
        ASSERT_NE(h, testo.end());
        testo.erase(h, std::find_if(h + 1, testo.end(), [](const std::string& r) { return r.starts_with('*'); }));
        const auto senza = cartella.percorso() / "Senza.vrn";
        SalvaFileRilievo(testo, senza);
        dialoghi.fileDaAprire.push_back(senza);
        menu->ApriRilievo_IMG->click();
    }
    for (size_t k = 0; k < punti.Tipi.size(); ++k)
        EXPECT_EQ(punti.Tipi[k]->isChecked(), ControlliSenzaSezione[k]) << k;
    EXPECT_FALSE(punti.UnaPerEvento->isChecked());
    EXPECT_TRUE(Voci().empty());

    dialoghi.fileDaAprire.push_back(demo.rilievo);
    menu->ApriRilievo_IMG->click();
    EXPECT_EQ(Voci(), voci);
    EXPECT_TRUE(punti.Tipi[size_t(TipoControllo::NuovoNumero)]->isChecked());
    EXPECT_TRUE(punti.UnaPerEvento->isChecked());
    EXPECT_EQ(menu->rilievo().Controlli, salvati);

    // A step back drops the points after the frame it goes back to.
    menu->ElaboraFotogrammi_IMG->click();
    const int32_t ultimo = menu->rilievo().Controlli.Voci.back().Punto.Fotogramma;
    for (int giri = 0; std::stoi(menu->rilievo().Impostazioni.NumeroAttuale) >= ultimo && giri < 100; ++giri)
        schermata->Indietro_IMG->click();
    ASSERT_EQ(menu->rilievo().Impostazioni.NumeroAttuale, std::to_string(ultimo - 1));
    EXPECT_LT(Voci().size(), voci.size());
    EXPECT_EQ(Voci(), std::vector<QString>(voci.begin(), voci.begin() + static_cast<std::ptrdiff_t>(Voci().size())));
}
