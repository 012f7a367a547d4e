/*
 * Runs vehicle corrections on a detection the operator picks by typing its number. CaricaClick
 * looks the number up, keeps the row in caricata_ and fills the fields; the delete, modify and
 * merge handlers then pass through Esegui, which gives CorreggiVeicolo that row and the fields as
 * they read at that moment. An empty caricata_ blocks these commands and the re-proportioning, and
 * Apri empties it, so each opening needs its own load. Keys caught by eventFilter end in the same
 * handlers as mouse clicks.
 */
#include "gui/corrections/TOperazioniEmergenza.h"

#include "base/TestoNumeri.h"
#include "gui/app/ContestoSchermate.h"
#include "gui/ui/Aspetto.h"
#include "gui/ui/Dialoghi.h"
#include "gui/ui/Testi.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QPushButton* Pulsante(const QString& testo, QWidget* genitore, QRect posto)
{
    auto* b = new QPushButton(testo, genitore);
    b->setGeometry(posto);
    // Push buttons in a QDialog are auto-default, so Enter pressed in a text field could click one
    // of them; eventFilter decides what Enter does instead.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

TOperazioniEmergenza::TOperazioniEmergenza(ContestoSchermate& menu) : QDialog(&menu.finestra()), menu_(menu)
{
    setWindowTitle(QStringLiteral("Operazioni di emergenza"));
    resize(287, 356);
    AspettoSchermata(*this, QColor(51, 0, 0), QColor(159, 0, 0));

    NumeroVeicolo_TXT = new QLineEdit(this);
    NumeroVeicolo_TXT->setGeometry(12, 12, 60, 24);
    Carica = Pulsante(QStringLiteral("Carica"), this, {78, 10, 60, 28});
    EliminaVeicolo = Pulsante(QStringLiteral("EliminaVeicolo"), this, {150, 10, 126, 28});
    Indice_TXT = new QLabel(QStringLiteral("000"), this);
    Indice_TXT->hide();

    // Fills the inherited part with the widgets just created. Lunghezza_TXT, Riproporziona and the
    // other inherited pointers can be used only after this, so the tab order must be built further
    // down.
    static_cast<CampiVeicolo&>(*this) = CreaCampiVeicolo(this);

    static_cast<CampioniColore&>(*this) = CreaCampioni(this, 12, 222);
    Modifica = Pulsante(QStringLiteral("Modifica"), this, {152, 222, 126, 30});
    Unisci = Pulsante(QStringLiteral("Unisci"), this, {152, 283, 126, 30});

    QWidget* ordine[] = {EliminaVeicolo, Lunghezza_TXT, Altezza_TXT, NuovoNumero_TXT, VeicoloUnito_TXT, Modifica,
                         Unisci,         Lnp_TXT,       Anp_TXT,     Riproporziona,   NumeroVeicolo_TXT, Carica};
    // Links neighbours in pairs: 12 widgets give 11 links, the last from NumeroVeicolo_TXT to
    // Carica.
    for (size_t k = 0; k + 1 < std::size(ordine); ++k)
        setTabOrder(ordine[k], ordine[k + 1]);
    // Carica and Riproporziona stay unfiltered and keep the ordinary key handling of a push
    // button.
    for (QWidget* w : ordine)
        if (w != Carica && w != Riproporziona)
            w->installEventFilter(this);

    connect(Carica, &QPushButton::clicked, this, &TOperazioniEmergenza::CaricaClick);
    connect(EliminaVeicolo, &QPushButton::clicked, this, &TOperazioniEmergenza::EliminaVeicoloClick);
    ChiudiInBasso(*this);
    connect(Modifica, &QPushButton::clicked, this, &TOperazioniEmergenza::ModificaClick);
    connect(Unisci, &QPushButton::clicked, this, &TOperazioniEmergenza::UnisciClick);
    connect(Riproporziona, &QPushButton::clicked, this, &TOperazioniEmergenza::RiproporzionaClick);
}

void TOperazioniEmergenza::Apri()
{
    // Without this, a row loaded in an earlier opening would still pass the checks in Esegui and
    // RiproporzionaClick.
    caricata_.reset();
    EliminaVeicolo->setFocus();
    menu_.dialoghi().MostraDialogo(*this);
}

void TOperazioniEmergenza::CaricaClick()
{
    EseguiComando(menu_.dialoghi(), [&] {
        const EsitoCarica esito = CaricaVeicolo(menu_.rilievo(), TestoUtf8(NumeroVeicolo_TXT->text()));
        // A number that gives no row only shows its message: caricata_, the fields and the colour
        // stay as they were.
        if (!esito.Riga) {
            menu_.dialoghi().Messaggio(QTesto(esito.Messaggio));
            return;
        }
        caricata_ = esito.Riga;
        Indice_TXT->setText(QTesto(TestoIntero(static_cast<long long>(*esito.Riga))));
        Mostra(esito.Campi);
        // A merge number typed for the vehicle loaded before must not carry over to this one.
        VeicoloUnito_TXT->clear();
        MostraColore(*this, esito.Colore);
    });
}

void TOperazioniEmergenza::Esegui(ComandoVeicolo comando)
{
    if (!caricata_) {
        menu_.dialoghi().Messaggio(QTesto(MessaggioCaricareVeicolo));
        return;
    }
    EseguiCorrezione(*this, menu_.dialoghi(), legame_,
                     [&] { return CorreggiVeicolo(menu_.rilievo(), comando, *caricata_, Leggi()); });
}

void TOperazioniEmergenza::EliminaVeicoloClick()
{
    Esegui(ComandoVeicolo::Elimina);
}

void TOperazioniEmergenza::ModificaClick()
{
    Esegui(ComandoVeicolo::Modifica);
}

void TOperazioniEmergenza::UnisciClick()
{
    Esegui(ComandoVeicolo::Unisci);
}

void TOperazioniEmergenza::RiproporzionaClick()
{
    if (!caricata_) {
        menu_.dialoghi().Messaggio(QTesto(MessaggioCaricareVeicolo));
        return;
    }
    // The leading :: is needed because the button member Riproporziona hides the free function of
    // the same name inside the class.
    RiproporzionaCampi(*this, menu_.dialoghi(),
                       [this](CampiOperazioni& c) { ::Riproporziona(menu_.rilievo(), *caricata_, c); });
}

bool TOperazioniEmergenza::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(oggetto, evento);
    const int tasto = static_cast<QKeyEvent*>(evento)->key();
    const bool invio = tasto == Qt::Key_Return || tasto == Qt::Key_Enter;
    if (oggetto == NumeroVeicolo_TXT) {
        if (invio)
            CaricaClick();
        // F12 and Esc do nothing here: the number is being typed.
        return invio || tasto == Qt::Key_F12 || tasto == Qt::Key_Escape;
    }
    // Enter on a command button runs that command; elsewhere the keys are those of the
    // vehicle dialog.
    if (invio && (oggetto == EliminaVeicolo || oggetto == Modifica || oggetto == Unisci)) {
        // click() emits clicked, so the key follows the connection made in the constructor.
        static_cast<QPushButton*>(oggetto)->click();
        return true;
    }
    if (TastoVeicolo(*this, *this,
                     {[this] { EliminaVeicoloClick(); }, [this] { ModificaClick(); }, [this] { UnisciClick(); }},
                     oggetto, tasto))
        return true;
    return QDialog::eventFilter(oggetto, evento);
}
