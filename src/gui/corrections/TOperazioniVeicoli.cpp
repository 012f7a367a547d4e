/*
 * Corrects the one detection whose row is given to Apri. Prepara writes that row in the hidden
 * label Indice_TXT and fills the fields from the survey; Riga reads it back whenever a command
 * needs it, so the label is the dialog's only record of its target. Delete, modify and merge go
 * through Esegui to CorreggiVeicolo, while re-proportioning works on the fields through
 * RiproporzionaCampi. Prepara must run before any of them, since until then the label holds just
 * its initial text.
 */
#include "gui/corrections/TOperazioniVeicoli.h"

#include "base/TestoNumeri.h"
#include "gui/app/ContestoSchermate.h"
#include "gui/ui/Aspetto.h"
#include "gui/ui/BottoneImmagine.h"
#include "gui/ui/Dialoghi.h"
#include "gui/ui/Testi.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TOperazioniVeicoli::TOperazioniVeicoli(ContestoSchermate& menu) : QDialog(&menu.finestra()), menu_(menu)
{
    setWindowTitle(QStringLiteral("Operazioni sul veicolo"));
    AspettoDialogo(*this, 286, 350);

    NumeroVeicolo_TXT = CreaEtichetta(QStringLiteral("000"), this, ColoreGiallo, 20);
    NumeroVeicolo_TXT->setGeometry(12, 6, 110, 38);
    EliminaVeicolo_IMG = Bottone(QStringLiteral("Elimina veicolo"), this, 128, 10);
    EliminaVeicolo_IMG->setToolTip(QStringLiteral("F12 tasto rapido"));
    Indice_TXT = new QLabel(QStringLiteral("000"), this);
    Indice_TXT->hide();
    Barra(this, QColor(255, 128, 0), 50, 286);

    // Creates the shared fields and copies their pointers into the inherited part; the texts,
    // filters and tab order below depend on it.
    static_cast<CampiVeicolo&>(*this) = CreaCampiVeicolo(this);
    NuovoNumero_TXT->setText(QStringLiteral("000"));
    NuovoNumero_TXT->setToolTip(QStringLiteral("F12 elimina - INVIO modifica/unisci"));

    static_cast<CampioniColore&>(*this) = CreaCampioni(this, 12, 222);
    Modifica_IMG = Bottone(QStringLiteral("Modifica"), this, 152, 222, 128);
    Modifica_IMG->setToolTip(QStringLiteral("INVIO tasto rapido"));

    Barra(this, ColoreGiallo, 266, 286);
    Unisci_IMG = Bottone(QStringLiteral("Unisci"), this, 152, 283, 128);
    Unisci_IMG->setToolTip(QStringLiteral("INVIO tasto rapido"));

    // The filter sits on the six text fields only, so the shortcut keys of TastoVeicolo work while
    // one of them has the focus.
    for (QLineEdit* campo : {NuovoNumero_TXT, Lunghezza_TXT, Altezza_TXT, Lnp_TXT, Anp_TXT, VeicoloUnito_TXT}) {
        StileCampo(campo);
        campo->installEventFilter(this);
    }
    setTabOrder(NuovoNumero_TXT, Lunghezza_TXT);
    setTabOrder(Lunghezza_TXT, Altezza_TXT);
    setTabOrder(Altezza_TXT, Lnp_TXT);
    setTabOrder(Lnp_TXT, Anp_TXT);
    setTabOrder(Anp_TXT, VeicoloUnito_TXT);
    setTabOrder(VeicoloUnito_TXT, Riproporziona);

    connect(EliminaVeicolo_IMG, &BottoneImmagine::clicked, this, &TOperazioniVeicoli::EliminaVeicolo_IMGClick);
    connect(Modifica_IMG, &BottoneImmagine::clicked, this, &TOperazioniVeicoli::Modifica_IMGClick);
    connect(Unisci_IMG, &BottoneImmagine::clicked, this, &TOperazioniVeicoli::Unisci_IMGClick);
    connect(Riproporziona, &QPushButton::clicked, this, &TOperazioniVeicoli::RiproporzionaClick);
    ChiudiInBasso(*this);
}

void TOperazioniVeicoli::Prepara(size_t riga, const QString& suggerimento)
{
    const Rilievo& r = menu_.rilievo();
    NumeroVeicolo_TXT->setText(suggerimento);
    // Riga parses this text again, so it must stay a plain row number although nobody sees it.
    Indice_TXT->setText(QTesto(TestoIntero(static_cast<long long>(riga))));
    Mostra(CampiDelVeicolo(r, riga, TestoUtf8(suggerimento)));
    MostraColore(*this, ColoreDelVeicolo(r, riga));
}

void TOperazioniVeicoli::Apri(size_t riga, const QString& suggerimento)
{
    // The fields are filled before the dialog is shown, because MostraDialogo runs it modally.
    Prepara(riga, suggerimento);
    NuovoNumero_TXT->setFocus();
    menu_.dialoghi().MostraDialogo(*this);
}

size_t TOperazioniVeicoli::Riga() const
{
    return static_cast<size_t>(LeggiIntero(TestoUtf8(Indice_TXT->text())));
}

void TOperazioniVeicoli::Esegui(ComandoVeicolo comando)
{
    // Riga and Leggi are called inside the lambda, so the operation takes the row and the texts as
    // they are when it runs.
    EseguiCorrezione(*this, menu_.dialoghi(), legame_,
                     [&] { return CorreggiVeicolo(menu_.rilievo(), comando, Riga(), Leggi()); });
}

void TOperazioniVeicoli::EliminaVeicolo_IMGClick()
{
    // A deleted vehicle cannot be brought back: the operator confirms first.
    const QString domanda = QStringLiteral("Eliminare il veicolo %1 ?").arg(NumeroVeicolo_TXT->text());
    // Any answer other than Si leaves the vehicle alone. The shortcut key calls this same handler,
    // so it asks too.
    if (menu_.dialoghi().Domanda(domanda) != Risposta::Si)
        return;
    Esegui(ComandoVeicolo::Elimina);
}

void TOperazioniVeicoli::Modifica_IMGClick()
{
    Esegui(ComandoVeicolo::Modifica);
}

void TOperazioniVeicoli::Unisci_IMGClick()
{
    Esegui(ComandoVeicolo::Unisci);
}

void TOperazioniVeicoli::RiproporzionaClick()
{
    // The :: picks the free function; the plain name would find the inherited button
    // Riproporziona.
    RiproporzionaCampi(*this, menu_.dialoghi(),
                       [this](CampiOperazioni& c) { ::Riproporziona(menu_.rilievo(), Riga(), c); });
}

bool TOperazioniVeicoli::eventFilter(QObject* oggetto, QEvent* evento)
{
    // The cast to QKeyEvent is valid only because the event type is tested first in the same
    // condition. A key that TastoVeicolo does not take goes on to the field as usual.
    if (evento->type() == QEvent::KeyPress &&
        TastoVeicolo(*this, *this,
                     {[this] { EliminaVeicolo_IMGClick(); }, [this] { Modifica_IMGClick(); },
                      [this] { Unisci_IMGClick(); }},
                     oggetto, static_cast<QKeyEvent*>(evento)->key()))
        return true;
    return QDialog::eventFilter(oggetto, evento);
}
