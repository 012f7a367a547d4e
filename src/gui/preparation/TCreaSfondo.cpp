/*
 * Lets the operator choose a frame range, a background method and a tracking method, then builds
 * the background frame from them. The survey owned by the menu is the shared state: its settings
 * fill the form, and the form goes back into them only while a build runs. If the build is
 * refused, the settings copied beforehand are put back. Opening a survey refreshes the form
 * through a callback registered with the menu, and Prepara sets the form up with frame 1 before
 * the screen is shown.
 */
#include "gui/preparation/TCreaSfondo.h"

#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "gui/app/ContestoSchermate.h"
#include "gui/app/Didascalie.h"
#include "gui/ui/Aspetto.h"
#include "gui/ui/BottoneImmagine.h"
#include "gui/ui/Dialoghi.h"
#include "gui/ui/Testi.h"
#include "gui/ui/VistaFotogramma.h"
#include "rilievo/ComandiElaborazione.h"
#include "rilievo/Immagini.h"
#include "rilievo/Preparazione.h"
#include "survey/SezioniRilievo.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QVBoxLayout>

TCreaSfondo::TCreaSfondo(ContestoSchermate& menu) : QDialog(&menu.finestra()), menu_(menu)
{
    setWindowTitle(QStringLiteral("Costruisci fotogramma di sfondo"));
    AspettoSchermata(*this, ColoreTestoBottone);

    Label5 = CreaEtichetta(QStringLiteral("da"), this, 10);
    da_TXT = CreaCampo(QString(), this, 70);
    Label1 = CreaEtichetta(QStringLiteral("a"), this, 10);
    a_TXT = CreaCampo(QString(), this, 70);
    Sfondo_LAB = CreaEtichetta(QStringLiteral("Sfondo"), this, 10);
    Sfondo_CMB = new QComboBox(this);
    // The enum value travels as item data, so MostraMetodo finds the entry by value and the build
    // casts it back; wording and order of the entries can change freely.
    Sfondo_CMB->addItem(QTesto(ValoreMedia), static_cast<int>(MetodoSfondo::Media));
    Sfondo_CMB->addItem(QTesto(ValoreMediana), static_cast<int>(MetodoSfondo::Mediana));
    StileScelta(Sfondo_CMB);
    Sfondo_CMB->setToolTip(QStringLiteral("La mediana ignora il traffico che la media trattiene, "
                                          "ma legge i fotogrammi otto volte"));
    FotogrammiSfondo_LAB = CreaEtichetta(QStringLiteral("fotogrammi usati"), this, 10);
    FotogrammiSfondo_TXT = CreaCampo(QString(), this, 50);
    FotogrammiSfondo_TXT->setToolTip(QStringLiteral(
        "Quanti fotogrammi dell'intervallo, presi a passo regolare dal primo all'ultimo; 0: tutti. "
        "Sparsi su tutto il rilievo, la mediana non trattiene un veicolo fermo per un tratto"));
    Tracciamento_LAB = CreaEtichetta(QStringLiteral("per il tracciamento"), this, 10);
    Tracciamento_CMB = new QComboBox(this);
    for (std::string_view nome : NomiMetodiTracciamento())
        Tracciamento_CMB->addItem(QTesto(nome), QTesto(nome));
    StileScelta(Tracciamento_CMB);
    Tracciamento_CMB->setToolTip(QStringLiteral(
        "predittivo misura anche il rumore di ogni pixel sugli stessi fotogrammi (una lettura in più)"));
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
    comandi->addSpacing(12);
    comandi->addWidget(FotogrammiSfondo_LAB);
    comandi->addWidget(FotogrammiSfondo_TXT);
    comandi->addSpacing(12);
    comandi->addWidget(Tracciamento_LAB);
    comandi->addWidget(Tracciamento_CMB);
    comandi->addSpacing(24);
    comandi->addWidget(barra);
    comandi->addSpacing(24);
    comandi->addWidget(CreaFotogrammaSfondo_IMG);
    comandi->addStretch();
    comandi->addWidget(BottoneChiudi(*this));
    auto* colonna = new QVBoxLayout(this);
    colonna->addLayout(comandi);
    colonna->addWidget(Contenitore, 1);

    connect(CreaFotogrammaSfondo_IMG, &BottoneImmagine::clicked, this, &TCreaSfondo::CreaFotogrammaSfondo_IMGClick);
    menu.didascalie().Registra(30, CreaFotogrammaSfondo_IMG);
    // On opening a survey whose background was built, the screen shows it.
    menu.RegistraProprietario([this](const EsitoApertura& esito) {
        // This runs whenever the menu announces an opened survey, and it captures this screen,
        // which must therefore outlive those calls. The picture is shown only when the parameters
        // were read, the flag is "si" and the matrix holds pixels; the method fields are refreshed
        // in every case.
        const Rilievo& r = menu_.rilievo();
        MostraMetodo();
        if (esito.ParametriLetti && r.Generali.FotogrammaSfondo == "si" && !r.Stato.Sfondo.vuota())
            Contenitore->Mostra(r.Stato.Sfondo);
    });
}

void TCreaSfondo::MostraMetodo()
{
    const ImpostazioniElaborazione& imp = menu_.rilievo().Impostazioni;
    // findData gives -1 for a value that is not in the list, and the combo box then shows no
    // selection. The same holds for the tracking method below.
    Sfondo_CMB->setCurrentIndex(Sfondo_CMB->findData(static_cast<int>(imp.Sfondo)));
    FotogrammiSfondo_TXT->setText(QTesto(TestoIntero(imp.FotogrammiSfondo)));
    Tracciamento_CMB->setCurrentIndex(Tracciamento_CMB->findData(QTesto(imp.Tracciamento)));
}

// The frame is loaded before the range fields are written, so when it cannot be read the exception
// leaves the old range and picture in place; only the method fields have been refreshed by then.
void TCreaSfondo::Prepara()
{
    MostraMetodo();
    const DatiGenerali& g = menu_.rilievo().Generali;
    const MatriceRGB primo = CaricaFotogrammaRilievo(menu_.rilievo(), 1);
    da_TXT->setText(QStringLiteral("1"));
    Contenitore->Mostra(primo);
    a_TXT->setText(QTesto(g.NumeroFotogrammi));
}

void TCreaSfondo::CreaFotogrammaSfondo_IMGClick()
{
    Dialoghi& dialoghi = menu_.dialoghi();
    ImpostazioniElaborazione& imp = menu_.rilievo().Impostazioni;
    // A full copy taken before anything is written, because imp refers to the survey's own
    // settings.
    const ImpostazioniElaborazione prima = imp;
    const auto crea = [&] {
        const int32_t fotogrammi = LeggiInteroCampo(TestoUtf8(FotogrammiSfondo_TXT->text()), "fotogrammi usati");
        // Checked before the first assignment: "-5" stops here with the settings untouched, while
        // 0 passes and stands for the whole range.
        if (fotogrammi < 0)
            throw Errore("\"fotogrammi usati\" non può essere negativo (0: tutti i fotogrammi dell'intervallo)");
        imp.FotogrammiSfondo = fotogrammi;
        imp.Sfondo = static_cast<MetodoSfondo>(Sfondo_CMB->currentData().toInt());
        imp.Tracciamento = TestoUtf8(Tracciamento_CMB->currentData().toString());
        // The settings must already be in the survey here, since the build receives only the
        // survey and the two ends of the range, passed as typed. With 50 in the survey and 200 in
        // the field, the build runs with 200; if it fails, the survey returns to 50 and the field
        // still shows 200.
        LavoroConAttesa(*Contenitore, *barra, dialoghi, [&](const AvanzamentoLavoro& avanzamento) {
            Contenitore->Mostra(CreaFotogrammaSfondo(menu_.rilievo(), TestoUtf8(da_TXT->text()),
                                                     TestoUtf8(a_TXT->text()), avanzamento));
        });
        menu_.MostraDati();
        dialoghi.Messaggio(QTesto(MessaggioSfondoSalvato));
    };
    // A refused build leaves the survey as it was.
    EseguiComando(dialoghi, crea, [&] { imp = prima; });
}
