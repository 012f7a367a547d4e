#include "tracking/TElaborazione.h"

#include "app/TMenuGEN.h"
#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "imaging/FileImmagine.h"
#include "rilievo/Anteprima.h"
#include "rilievo/Passi.h"
#include "survey/NomiFotogrammi.h"
#include "survey/SezioniRilievo.h"
#include "tracking/ElencoVeicoli.h"
#include "tracking/TFotoPrecedente.h"
#include "tracking/TRegolazioneSoglia.h"
#include "tracking/TVediFotogrammi.h"
#include "ui/Aspetto.h"
#include "ui/BottoneImmagine.h"
#include "ui/Testi.h"
#include "ui/VistaFotogramma.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

constexpr int kLarghezzaColonna = 240;

const char* const NomiCriteri[NumeroCriteri] = {"eLunghezza",   "eAltezza",  "eArea",       "eGradiente",
                                                "eNumeroPixel", "eVarianza", "eDeviazione", "eDevSuMedia"};

QLabel* Etichetta(const QString& testo, QWidget* genitore, QColor colore = ColoreGiallo)
{
    auto* e = new QLabel(testo, genitore);
    QPalette t = e->palette();
    t.setColor(QPalette::WindowText, colore);
    e->setPalette(t);
    e->setFont(FontVarnelo(9, true));
    return e;
}

QLineEdit* Campo(QWidget* genitore, int larghezza)
{
    auto* c = new QLineEdit(genitore);
    StileCampo(c);
    c->setFixedWidth(larghezza);
    return c;
}

QCheckBox* Casella(const QString& testo, QWidget* genitore)
{
    auto* c = new QCheckBox(testo, genitore);
    QPalette t = c->palette();
    t.setColor(QPalette::WindowText, ColoreGiallo);
    c->setPalette(t);
    c->setFont(FontVarnelo(9));
    return c;
}

// The progress bar's ends come from number texts the operator may be typing; a text that
// is not a number leaves the bar empty rather than refusing the command that shows it.
int InteroOZero(const std::string& testo)
{
    try {
        return LeggiIntero(testo);
    } catch (const Errore&) {
        return 0;
    }
}

}  // namespace

TElaborazione::TElaborazione(TMenuGEN& menu) : QDialog(&menu), menu_(menu)
{
    setWindowTitle(QStringLiteral("Elaborazione dei fotogrammi"));
    setFont(FontVarnelo(9));
    QPalette t = palette();
    t.setColor(QPalette::Window, QColor(1, 35, 1));
    t.setColor(QPalette::WindowText, ColoreGiallo);
    setPalette(t);
    setAutoFillBackground(true);
    CreaControlli();
    CollegaCampi();
    MostraImpostazioni();
    AggiornaElenco();

    int riga = 31;
    for (BottoneImmagine* b : {Indietro_IMG, RegolaSoglia_IMG, ImpostaDati_IMG, MemorizzaVeicoli_IMG,
                               MostraRisultati_IMG, MostraPrecedente_IMG, VisionaFotogrammi_IMG, Avanti_IMG})
        menu.didascalie().Registra(riga++, b);
    menu.RegistraProprietario([this](const EsitoApertura& esito) { Apertura(esito); });
}

void TElaborazione::CreaControlli()
{
    Contenitore = new VistaFotogramma(this);
    attesa_TXT = CreaEtichettaAttesa(this);

    // Bottom bar.
    Indietro_IMG = new BottoneImmagine(QStringLiteral("Precedente"), this);
    NumeroAttualeTXT = Etichetta(QStringLiteral("000"), this);
    NumeroAttualeTXT->setFont(FontVarnelo(14, true));
    NumeroAttualeTXT->setMinimumWidth(60);
    barra = new QProgressBar(this);
    barra->setTextVisible(false);
    barra->setFixedWidth(160);
    barra->setMinimum(0);
    barra->setValue(0);
    Label5 = Etichetta(QStringLiteral("Fotogr. Ini"), this);
    FotogrammaIniziale_TXT = Campo(this, 50);
    Label1 = Etichetta(QStringLiteral("Soglia"), this);
    Soglia_SUP_TXT = Campo(this, 50);
    RegolaSoglia_IMG = new BottoneImmagine(QStringLiteral("RegolaSoglia"), this);
    Label2 = Etichetta(QStringLiteral("Altez. Min"), this);
    AltezMin_TXT = Campo(this, 40);
    Label3 = Etichetta(QStringLiteral("Larg. Min"), this);
    LargMin_TXT = Campo(this, 40);
    Tracciamento_LAB = Etichetta(QStringLiteral("Tracciamento"), this);
    Tracciamento_CMB = new QComboBox(this);
    Tracciamento_CMB->addItem(QTesto(ValoreCriteri), static_cast<int>(MetodoTracciamento::Criteri));
    Tracciamento_CMB->addItem(QTesto(ValorePredittivo), static_cast<int>(MetodoTracciamento::Predittivo));
    StileScelta(Tracciamento_CMB);
    Tracciamento_CMB->setToolTip(QStringLiteral(
        "criteri: numera confrontando i veicoli con quelli del fotogramma prima; predittivo: segue il moto "
        "di ogni veicolo, con una soglia per pixel misurata costruendo lo sfondo"));
    Raggruppamento_LAB = Etichetta(QStringLiteral("Raggruppamento"), this);
    Raggruppamento_CMB = new QComboBox(this);
    Raggruppamento_CMB->addItem(QTesto(ValoreCatena), static_cast<int>(Raggruppamento::Catena));
    Raggruppamento_CMB->addItem(QTesto(ValoreContatto), static_cast<int>(Raggruppamento::Contatto));
    StileScelta(Raggruppamento_CMB);
    DistanzaUnione_LAB = Etichetta(QStringLiteral("Distanza di unione"), this);
    DistanzaUnione_TXT = Campo(this, 40);
    QPalette spento = DistanzaUnione_TXT->palette();  // the field's style keeps one colour in every state
    spento.setColor(QPalette::Disabled, QPalette::Text, Qt::gray);
    DistanzaUnione_TXT->setPalette(spento);
    DistanzaUnione_TXT->setToolTip(QStringLiteral("Pixel di sfondo fra due parti unite in un veicolo (da 0 a 100)"));
    NumeroVeicoliAttuali_TXT = Etichetta(QStringLiteral("000"), this);
    NumeroVeicoliAttuali_TXT->setFont(FontVarnelo(20, true));
    NumeroVeicoliAttuali_TXT->setMinimumWidth(60);
    Avanti_IMG = new BottoneImmagine(QStringLiteral("Successivo"), this);

    // The detection settings in two rows, the grouping under the minimum sizes: in one row
    // the bar would be wider than a 1280-pixel screen.
    auto* soglie = new QHBoxLayout;
    for (auto [etichetta, campo] : {std::pair{Label5, FotogrammaIniziale_TXT}, std::pair{Label1, Soglia_SUP_TXT}}) {
        soglie->addSpacing(8);
        soglie->addWidget(etichetta);
        soglie->addWidget(campo);
    }
    soglie->addWidget(RegolaSoglia_IMG);
    for (auto [etichetta, campo] : {std::pair{Label2, AltezMin_TXT}, std::pair{Label3, LargMin_TXT}}) {
        soglie->addSpacing(8);
        soglie->addWidget(etichetta);
        soglie->addWidget(campo);
    }
    auto* gruppi = new QHBoxLayout;
    gruppi->addStretch();
    gruppi->addWidget(Tracciamento_LAB);
    gruppi->addWidget(Tracciamento_CMB);
    gruppi->addSpacing(8);
    gruppi->addWidget(Raggruppamento_LAB);
    gruppi->addWidget(Raggruppamento_CMB);
    gruppi->addSpacing(8);
    gruppi->addWidget(DistanzaUnione_LAB);
    gruppi->addWidget(DistanzaUnione_TXT);
    auto* rilevamento = new QVBoxLayout;
    rilevamento->addLayout(soglie);
    rilevamento->addLayout(gruppi);

    auto* basso = new QHBoxLayout;
    basso->addWidget(Indietro_IMG);
    basso->addWidget(NumeroAttualeTXT);
    basso->addWidget(barra);
    basso->addLayout(rilevamento);
    basso->addStretch();
    basso->addWidget(NumeroVeicoliAttuali_TXT);
    basso->addWidget(Avanti_IMG);

    // Right column.
    Label6 = Etichetta(QStringLiteral("Nuovo veicolo P1 e P2"), this);
    x1_TXT = Campo(this, 55);
    y1_TXT = Campo(this, 55);
    x2_TXT = Campo(this, 55);
    y2_TXT = Campo(this, 55);
    testo_TXT = new QPlainTextEdit(this);
    testo_TXT->setLineWrapMode(QPlainTextEdit::NoWrap);
    testo_TXT->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    testo_TXT->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    testo_TXT->setToolTip(QStringLiteral("F12 avanti - F11 indietro - F10 emergenza - F9 elimina tutto tranne"));
    StileCampo(testo_TXT);
    testo_TXT->installEventFilter(this);
    ImpostaDati_IMG = new BottoneImmagine(QStringLiteral("Inizializza i dati"), this);
    for (int k = 0; k < NumeroCriteri; ++k)
        Criteri[k] = Casella(QString::fromLatin1(NomiCriteri[k]), this);
    ePosizione = Casella(QStringLiteral("ePosizione"), this);
    MemorizzaVeicoli_IMG = new BottoneImmagine(QStringLiteral("Memorizza veicoli"), this);
    MostraRisultati_IMG = new BottoneImmagine(QStringLiteral("Mostra risultati"), this);
    MostraPrecedente_IMG = new BottoneImmagine(QStringLiteral("Passo precedente"), this);
    VisionaFotogrammi_IMG = new BottoneImmagine(QStringLiteral("Sequenza fotogram."), this);
    MostraOperazioni = Casella(QStringLiteral("MostraOperazioni"), this);
    Label4 = Etichetta(QStringLiteral("Soglia Errore"), this);
    Soglia_Errore_TXT = Campo(this, 60);

    auto* destra = new QVBoxLayout;
    destra->addWidget(Label6);
    auto* angoli = new QGridLayout;
    angoli->addWidget(x1_TXT, 0, 0);
    angoli->addWidget(y1_TXT, 0, 1);
    angoli->addWidget(x2_TXT, 1, 0);
    angoli->addWidget(y2_TXT, 1, 1);
    destra->addLayout(angoli);
    destra->addWidget(testo_TXT, 1);
    destra->addWidget(ImpostaDati_IMG);
    for (QCheckBox* c : Criteri)
        destra->addWidget(c);
    destra->addWidget(ePosizione);
    for (BottoneImmagine* b : {MemorizzaVeicoli_IMG, MostraRisultati_IMG, MostraPrecedente_IMG, VisionaFotogrammi_IMG})
        destra->addWidget(b);
    destra->addWidget(MostraOperazioni);
    auto* errore = new QHBoxLayout;
    errore->addWidget(Label4);
    errore->addWidget(Soglia_Errore_TXT);
    errore->addStretch();
    destra->addLayout(errore);
    auto* colonna = new QWidget(this);
    colonna->setLayout(destra);
    colonna->setFixedWidth(kLarghezzaColonna);
    destra->setContentsMargins(0, 0, 0, 0);

    auto* griglia = new QGridLayout(this);
    griglia->addWidget(Contenitore, 0, 0);
    griglia->addWidget(colonna, 0, 1);
    griglia->addLayout(basso, 1, 0, 1, 2);
    griglia->setColumnStretch(0, 1);
    griglia->setRowStretch(0, 1);
}

void TElaborazione::CollegaCampi()
{
    ImpostazioniElaborazione& imp = menu_.rilievo().Impostazioni;
    auto collega = [this](QLineEdit* campo, std::string& testo) {
        connect(campo, &QLineEdit::textEdited, this, [&testo](const QString& t) { testo = TestoUtf8(t); });
    };
    collega(FotogrammaIniziale_TXT, imp.FotogrammaIniziale);
    collega(Soglia_SUP_TXT, imp.Soglia);
    collega(AltezMin_TXT, imp.AltezMin);
    collega(LargMin_TXT, imp.LargMin);
    collega(Soglia_Errore_TXT, imp.SogliaErrore);
    for (int k = 0; k < NumeroCriteri; ++k)
        connect(Criteri[k], &QCheckBox::toggled, this, [&imp, k](bool si) { imp.Criteri[k] = si; });
    connect(ePosizione, &QCheckBox::toggled, this, [&imp](bool si) { imp.ePosizione = si; });
    collega(DistanzaUnione_TXT, imp.DistanzaUnione);
    connect(Tracciamento_CMB, &QComboBox::currentIndexChanged, this, [this, &imp] {
        imp.Tracciamento = static_cast<MetodoTracciamento>(Tracciamento_CMB->currentData().toInt());
    });
    connect(Raggruppamento_CMB, &QComboBox::currentIndexChanged, this, [this, &imp] {
        imp.Gruppi = static_cast<Raggruppamento>(Raggruppamento_CMB->currentData().toInt());
        DistanzaUnione_TXT->setEnabled(imp.Gruppi == Raggruppamento::Contatto);
    });

    connect(Avanti_IMG, &BottoneImmagine::clicked, this, &TElaborazione::Avanti_IMGClick);
    connect(Indietro_IMG, &BottoneImmagine::clicked, this, &TElaborazione::Indietro_IMGClick);
    connect(ImpostaDati_IMG, &BottoneImmagine::clicked, this, &TElaborazione::ImpostaDati_IMGClick);
    connect(MemorizzaVeicoli_IMG, &BottoneImmagine::clicked, this, &TElaborazione::MemorizzaVeicoli_IMGClick);
    connect(RegolaSoglia_IMG, &BottoneImmagine::clicked, this, &TElaborazione::RegolaSoglia_IMGClick);
    connect(MostraPrecedente_IMG, &BottoneImmagine::clicked, this, &TElaborazione::MostraPrecedente_IMGClick);
    connect(VisionaFotogrammi_IMG, &BottoneImmagine::clicked, this, &TElaborazione::VisionaFotogrammi_IMGClick);
    connect(MostraRisultati_IMG, &BottoneImmagine::clicked, this, &TElaborazione::MostraRisultati_IMGClick);
    connect(Contenitore, &VistaFotogramma::sovrapposizioneCliccata, this, &TElaborazione::VeicoliVirtualiClick);
    connect(Contenitore, &VistaFotogramma::clic, this, [this](QPoint pixel, Qt::MouseButton pulsante) {
        if (pulsante == Qt::LeftButton)
            Lucido_IMGClick(pixel);
    });
}

void TElaborazione::MostraImpostazioni()
{
    const ImpostazioniElaborazione& imp = menu_.rilievo().Impostazioni;
    NumeroAttualeTXT->setText(QTesto(imp.NumeroAttuale));
    FotogrammaIniziale_TXT->setText(QTesto(imp.FotogrammaIniziale));
    Soglia_SUP_TXT->setText(QTesto(imp.Soglia));
    AltezMin_TXT->setText(QTesto(imp.AltezMin));
    LargMin_TXT->setText(QTesto(imp.LargMin));
    Soglia_Errore_TXT->setText(QTesto(imp.SogliaErrore));
    DistanzaUnione_TXT->setText(QTesto(imp.DistanzaUnione));
    Tracciamento_CMB->setCurrentIndex(Tracciamento_CMB->findData(static_cast<int>(imp.Tracciamento)));
    Raggruppamento_CMB->setCurrentIndex(Raggruppamento_CMB->findData(static_cast<int>(imp.Gruppi)));
    DistanzaUnione_TXT->setEnabled(imp.Gruppi == Raggruppamento::Contatto);
    const auto criteri = imp.Criteri;  // a toggled box writes back into imp.Criteri
    const bool posizione = imp.ePosizione;
    for (int k = 0; k < NumeroCriteri; ++k)
        Criteri[k]->setChecked(criteri[k]);
    ePosizione->setChecked(posizione);
}

void TElaborazione::Prepara()
{
    MediaIMG = CaricaImmagine(FileSfondo(menu_.rilievo().Generali));
    MostraImpostazioni();
}

void TElaborazione::Apertura(const EsitoApertura& esito)
{
    const Rilievo& r = menu_.rilievo();
    Contenitore->RimuoviSovrapposizioni();
    testo_TXT->clear();
    MostraImpostazioni();
    if (esito.ParametriLetti) {
        MediaIMG = r.Stato.Sfondo;
        Contenitore->Mostra(r.Stato.Fotogramma);
        SvuotaAngoli();
        barra->setMaximum(InteroOZero(r.Generali.NumeroFotogrammi));
    }
    if (!r.Stato.VeicoliTrovati.empty())
        AggiornaVeicoli();
}

// ---- Shared display operations

void TElaborazione::AggiornaVeicoli()
{
    Contenitore->RimuoviSovrapposizioni();
    Contenitore->lucido().Pulisci();
    DisegnaVeicoli();
    AggiornaElenco();
}

void TElaborazione::SvuotaAngoli()
{
    for (QLineEdit* c : {x1_TXT, y1_TXT, x2_TXT, y2_TXT})
        c->clear();
}

void TElaborazione::DisegnaVeicoli()
{
    Lucido& lucido = Contenitore->lucido();
    lucido.Penna(Qt::red, 1);
    for (const RiquadroVeicolo& r : RiquadriVeicoli(menu_.rilievo().Stato)) {
        const QString numero = QTesto(r.Numero);
        Contenitore->AggiungiSovrapposizione(QRect(r.Sinistra, r.Alto, r.Larghezza, r.Altezza), numero,
                                             static_cast<int>(r.Riga), r.Numerato);
        if (!r.Numerato)
            continue;
        lucido.Rettangolo(r.Sinistra, r.Alto, r.Destra, r.Basso);
        lucido.Testo(r.TestoX, r.TestoY, numero);
    }
}

void TElaborazione::AggiornaElenco()
{
    const std::vector<std::string> righe = ElencoVeicoli(menu_.rilievo().Stato);
    QStringList testo;
    testo.reserve(static_cast<qsizetype>(righe.size()));
    for (const std::string& r : righe)
        testo << QTesto(r);
    testo_TXT->setPlainText(testo.join(QLatin1Char('\n')));
    NumeroVeicoliAttuali_TXT->setText(QTesto(TestoIntero(static_cast<long long>(righe.size()) - 1)));
}

void TElaborazione::MostraFotogramma()
{
    const StatoElaborazione& stato = menu_.rilievo().Stato;
    Contenitore->RimuoviSovrapposizioni();
    Contenitore->Mostra(stato.Fotogramma);
    SvuotaAngoli();
    MostraNumero();
}

void TElaborazione::MostraNumero()
{
    const std::string& numero = menu_.rilievo().Impostazioni.NumeroAttuale;
    NumeroAttualeTXT->setText(QTesto(numero));
    barra->setValue(std::min(InteroOZero(numero), barra->maximum()));
}

// ---- Steps

void TElaborazione::Avanti_IMGClick()
{
    Dialoghi& dialoghi = menu_.dialoghi();
    menu_.RaccogliDati();
    // The frame being left as the operator last saw it, corrections included; it goes to the
    // previous-step window only once the step has been done.
    const QImage lasciato = Contenitore->fotogramma();
    const QImage riquadri = Contenitore->lucido().immagine();
    try {
        const EsitoPasso esito = PassoAvanti(menu_.rilievo());
        if (!esito.Eseguito) {
            dialoghi.Messaggio(QTesto(esito.Messaggio));
            return;
        }
        if (fotoPrecedente_)
            fotoPrecedente_->Consegna(lasciato, riquadri);
        MostraFotogramma();
        if (!esito.Messaggio.empty())
            dialoghi.Messaggio(QTesto(esito.Messaggio));
        if (MostraOperazioni->isChecked()) {
            const StatoElaborazione& stato = menu_.rilievo().Stato;
            Contenitore->MostraMaschera(stato.MatriceDifferenza, stato.AltezzaFotogramma, stato.LarghezzaFotogramma);
        }
        DisegnaVeicoli();
        AggiornaElenco();
    } catch (const Errore& e) {
        dialoghi.MessaggioErrore(QTesto(e.what()));
    }
}

void TElaborazione::Indietro_IMGClick()
{
    Dialoghi& dialoghi = menu_.dialoghi();
    menu_.RaccogliDati();
    const bool maschera = Contenitore->mascheraVisibile();
    try {
        const EsitoPasso esito = PassoIndietro(menu_.rilievo());
        if (!esito.Eseguito) {
            dialoghi.Messaggio(QTesto(esito.Messaggio));
            return;
        }
        MostraFotogramma();
        // The mask on show stays as it was: the work matrices still hold it.
        if (maschera) {
            const StatoElaborazione& stato = menu_.rilievo().Stato;
            Contenitore->MostraMaschera(stato.MatriceDifferenza, stato.AltezzaFotogramma, stato.LarghezzaFotogramma);
        }
        DisegnaVeicoli();
        AggiornaElenco();
    } catch (const Errore& e) {
        dialoghi.MessaggioErrore(QTesto(e.what()));
    }
}

// ---- Commands

void TElaborazione::ImpostaDati_IMGClick()
{
    Dialoghi& dialoghi = menu_.dialoghi();
    menu_.RaccogliDati();
    try {
        const EsitoInizializzazione esito = InizializzaDati(menu_.rilievo(), MediaIMG);
        barra->setMaximum(esito.NumeroFotogrammi);
        NumeroAttualeTXT->setText(QTesto(menu_.rilievo().Impostazioni.NumeroAttuale));
        dialoghi.Messaggio(QTesto(esito.Messaggio));
    } catch (const Errore& e) {
        dialoghi.MessaggioErrore(QTesto(e.what()));
    }
}

void TElaborazione::MemorizzaVeicoli_IMGClick()
{
    Dialoghi& dialoghi = menu_.dialoghi();
    menu_.RaccogliDati();
    menu_.FileProgettoTXT->hide();
    attesa_TXT->move(Contenitore->geometry().topLeft() + QPoint(20, 20));
    attesa_TXT->show();
    attesa_TXT->raise();
    dialoghi.LasciaCorrereEventi();
    const std::string_view messaggio = ::MemorizzaVeicoli(menu_.rilievo());
    menu_.MostraDati();
    menu_.FileProgettoTXT->show();
    attesa_TXT->hide();
    dialoghi.Beep();
    dialoghi.Messaggio(QTesto(messaggio));
}

void TElaborazione::RegolaSoglia_IMGClick()
{
    if (!regolazioneSoglia_)
        return;
    menu_.RaccogliDati();
    const ImpostazioniElaborazione& imp = menu_.rilievo().Impostazioni;
    try {
        regolazioneSoglia_->Prepara(Contenitore->fotogramma(), MediaIMG, NumeroAnteprima(imp), imp.Soglia);
    } catch (const Errore& e) {
        menu_.dialoghi().MessaggioErrore(QTesto(e.what()));
        return;
    }
    menu_.dialoghi().MostraModale(*regolazioneSoglia_);
}

void TElaborazione::MostraPrecedente_IMGClick()
{
    if (!fotoPrecedente_)
        return;
    fotoPrecedente_->show();
    fotoPrecedente_->raise();
}

void TElaborazione::VisionaFotogrammi_IMGClick()
{
    if (!vediFotogrammi_)
        return;
    vediFotogrammi_->Prepara(Contenitore->fotogramma(), menu_.rilievo().Impostazioni.NumeroAttuale);
    vediFotogrammi_->show();
    vediFotogrammi_->raise();
}

void TElaborazione::MostraRisultati_IMGClick()
{
    if (mostraRisultati)
        mostraRisultati();
}

// ---- Vehicles by hand

void TElaborazione::VeicoliVirtualiClick(int riga)
{
    const auto& sovrapposizioni = Contenitore->sovrapposizioni();
    if (riga < 0 || static_cast<size_t>(riga) >= sovrapposizioni.size() || !operazioniVeicolo)
        return;
    operazioniVeicolo(riga, sovrapposizioni[static_cast<size_t>(riga)]->toolTip());
}

void TElaborazione::Lucido_IMGClick(QPoint pixel)
{
    const QString x = QString::number(pixel.x());
    const QString y = QString::number(pixel.y());
    if (x1_TXT->text().isEmpty() && y1_TXT->text().isEmpty()) {
        x1_TXT->setText(x);
        y1_TXT->setText(y);
        return;
    }
    x2_TXT->setText(x);
    y2_TXT->setText(y);
    try {
        const RiquadroDuePunti riquadro =
            RiquadroDaDuePunti(menu_.rilievo(), LeggiIntero(TestoUtf8(x1_TXT->text())),
                               LeggiIntero(TestoUtf8(y1_TXT->text())), pixel.x(), pixel.y(),
                               Contenitore->dimensione().height());
        if (nuovoVeicolo)
            nuovoVeicolo(riquadro);
    } catch (const Errore& e) {
        menu_.dialoghi().MessaggioErrore(QTesto(e.what()));
    }
}

// ---- Keys of the listing

void TElaborazione::testo_TXTKeyDown(int tasto)
{
    switch (tasto) {
    case Qt::Key_F12:
        Avanti_IMGClick();
        break;
    case Qt::Key_F11:
        Indietro_IMGClick();
        break;
    case Qt::Key_F10:
        if (emergenza)
            emergenza();
        break;
    case Qt::Key_F9:
        if (eliminaTuttiTranne)
            eliminaTuttiTranne();
        break;
    default:
        break;
    }
}

bool TElaborazione::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (oggetto == testo_TXT && evento->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent*>(evento)->key();
        if (tasto == Qt::Key_F12 || tasto == Qt::Key_F11 || tasto == Qt::Key_F10 || tasto == Qt::Key_F9) {
            testo_TXTKeyDown(tasto);
            return true;
        }
    }
    return QDialog::eventFilter(oggetto, evento);
}
