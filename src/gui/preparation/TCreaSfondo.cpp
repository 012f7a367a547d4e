#include "preparation/TCreaSfondo.h"

#include "app/TMenuGEN.h"
#include "base/Errore.h"
#include "imaging/FileImmagine.h"
#include "preparation/Sfondo.h"
#include "rilievo/Preparazione.h"
#include "survey/NomiFotogrammi.h"
#include "survey/SezioniRilievo.h"
#include "ui/Aspetto.h"
#include "ui/BottoneImmagine.h"
#include "ui/Testi.h"
#include "ui/VistaFotogramma.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

TCreaSfondo::TCreaSfondo(TMenuGEN& menu) : QDialog(&menu), menu_(menu)
{
    setWindowTitle(QStringLiteral("Costruisci fotogramma di sfondo"));
    AspettoSchermata(*this, ColoreTestoBottone);

    Label5 = CreaEtichetta(QStringLiteral("da"), this, 10);
    da_TXT = CreaCampo(QString(), this, 70);
    Label1 = CreaEtichetta(QStringLiteral("a"), this, 10);
    a_TXT = CreaCampo(QString(), this, 70);
    Sfondo_LAB = CreaEtichetta(QStringLiteral("Sfondo"), this, 10);
    Sfondo_CMB = new QComboBox(this);
    Sfondo_CMB->addItem(QTesto(ValoreMedia), static_cast<int>(MetodoSfondo::Media));
    Sfondo_CMB->addItem(QTesto(ValoreMediana), static_cast<int>(MetodoSfondo::Mediana));
    StileScelta(Sfondo_CMB);
    Sfondo_CMB->setToolTip(QStringLiteral("La mediana ignora il traffico che la media trattiene, "
                                          "ma legge i fotogrammi otto volte"));
    barra = CreaBarra(this, 300);
    CreaFotogrammaSfondo_IMG = new BottoneImmagine(QStringLiteral("Costruisci fotogramma di sfondo"), this);

    Contenitore = new VistaFotogramma(this);
    attesa_TXT = CreaEtichettaAttesa(*Contenitore);

    auto* comandi = new QHBoxLayout;
    comandi->addWidget(Label5);
    comandi->addWidget(da_TXT);
    comandi->addSpacing(12);
    comandi->addWidget(Label1);
    comandi->addWidget(a_TXT);
    comandi->addSpacing(24);
    comandi->addWidget(Sfondo_LAB);
    comandi->addWidget(Sfondo_CMB);
    comandi->addSpacing(24);
    comandi->addWidget(barra);
    comandi->addSpacing(24);
    comandi->addWidget(CreaFotogrammaSfondo_IMG);
    comandi->addStretch();
    auto* colonna = new QVBoxLayout(this);
    colonna->addLayout(comandi);
    colonna->addWidget(Contenitore, 1);

    connect(CreaFotogrammaSfondo_IMG, &BottoneImmagine::clicked, this, &TCreaSfondo::CreaFotogrammaSfondo_IMGClick);
    menu.didascalie().Registra(30, CreaFotogrammaSfondo_IMG);
    // On opening a survey whose background was built, the screen shows it.
    menu.RegistraProprietario([this](const EsitoApertura& esito) {
        const Rilievo& r = menu_.rilievo();
        MostraMetodo();
        if (esito.ParametriLetti && r.Generali.FotogrammaSfondo == "si" && !r.Stato.Sfondo.vuota())
            Contenitore->Mostra(r.Stato.Sfondo);
    });
}

void TCreaSfondo::MostraMetodo()
{
    Sfondo_CMB->setCurrentIndex(Sfondo_CMB->findData(static_cast<int>(menu_.rilievo().Impostazioni.Sfondo)));
}

void TCreaSfondo::Prepara()
{
    MostraMetodo();
    const DatiGenerali& g = menu_.rilievo().Generali;
    const MatriceRGB primo = CaricaImmagine(FonteDelFotogramma(g, 1));
    da_TXT->setText(QStringLiteral("1"));
    Contenitore->Mostra(primo);
    a_TXT->setText(QTesto(g.NumeroFotogrammi));
}

void TCreaSfondo::CreaFotogrammaSfondo_IMGClick()
{
    Dialoghi& dialoghi = menu_.dialoghi();
    menu_.RaccogliDati();
    MetodoSfondo& metodo = menu_.rilievo().Impostazioni.Sfondo;
    const MetodoSfondo prima = metodo;
    metodo = static_cast<MetodoSfondo>(Sfondo_CMB->currentData().toInt());
    try {
        LavoroConAttesa(*Contenitore, *barra, dialoghi, [&](const AvanzamentoLavoro& avanzamento) {
            Contenitore->Mostra(CreaFotogrammaSfondo(menu_.rilievo(), TestoUtf8(da_TXT->text()),
                                                     TestoUtf8(a_TXT->text()), avanzamento));
        });
        menu_.MostraDati();
        dialoghi.Messaggio(QTesto(MessaggioSfondoSalvato));
    } catch (const Errore& e) {
        metodo = prima;  // a refused build leaves the survey as it was
        dialoghi.MessaggioErrore(QTesto(e.what()));
    }
}
