#include "corrections/TOperazioniEmergenza.h"

#include "app/TMenuGEN.h"
#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "corrections/TOperazioniVeicoli.h"
#include "ui/Aspetto.h"
#include "ui/Testi.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLabel* EtichettaScura(const QString& testo, QWidget* genitore, int x, int y)
{
    auto* e = new QLabel(testo, genitore);
    e->setFont(FontVarnelo(9, true));
    e->move(x, y);
    return e;
}

QPushButton* Pulsante(const QString& testo, QWidget* genitore, QRect posto)
{
    auto* b = new QPushButton(testo, genitore);
    b->setGeometry(posto);
    b->setAutoDefault(false);
    return b;
}

QLineEdit* Campo(const QString& testo, QWidget* genitore, QRect posto)
{
    auto* c = new QLineEdit(testo, genitore);
    c->setGeometry(posto);
    return c;
}

}  // namespace

TOperazioniEmergenza::TOperazioniEmergenza(TMenuGEN& menu) : QDialog(&menu), menu_(menu)
{
    setWindowTitle(QStringLiteral("Operazioni di emergenza"));
    resize(287, 356);
    setFont(FontVarnelo(9));
    QPalette t = palette();
    t.setColor(QPalette::Window, QColor(159, 0, 0));
    t.setColor(QPalette::WindowText, QColor(51, 0, 0));
    setPalette(t);
    setAutoFillBackground(true);

    NumeroVeicolo_TXT = Campo(QString(), this, {12, 12, 60, 24});
    Carica = Pulsante(QStringLiteral("Carica"), this, {78, 10, 60, 28});
    EliminaVeicolo = Pulsante(QStringLiteral("EliminaVeicolo"), this, {150, 10, 126, 28});
    Indice_TXT = new QLabel(QStringLiteral("000"), this);
    Indice_TXT->hide();

    EtichettaScura(QStringLiteral("Numero"), this, 12, 66);
    EtichettaScura(QStringLiteral("Lunghezza"), this, 12, 96);
    EtichettaScura(QStringLiteral("Altezza"), this, 12, 126);
    EtichettaScura(QStringLiteral("Lunghezza"), this, 12, 156);
    EtichettaScura(QStringLiteral("Altezza"), this, 12, 186);
    EtichettaScura(QStringLiteral("[mm]"), this, 206, 96);
    EtichettaScura(QStringLiteral("[mm]"), this, 206, 126);
    EtichettaScura(QStringLiteral("[pixel]"), this, 156, 156);
    EtichettaScura(QStringLiteral("[pixel]"), this, 156, 186);
    NuovoNumero_TXT = Campo(QString(), this, {96, 62, 70, 24});
    Lunghezza_TXT = Campo(QStringLiteral("000,000"), this, {96, 92, 104, 24});
    Altezza_TXT = Campo(QStringLiteral("000,000"), this, {96, 122, 104, 24});
    Lnp_TXT = Campo(QStringLiteral("0"), this, {96, 152, 54, 24});
    Anp_TXT = Campo(QStringLiteral("0"), this, {96, 182, 54, 24});
    Riproporziona = Pulsante(QStringLiteral("Ripro\nporziona"), this, {210, 152, 68, 54});

    const CampioniColore c = CreaCampioni(this, 12, 222);
    Colore_IMG = c.Colore_IMG;
    Rosso_IMG = c.Rosso_IMG;
    Verde_IMG = c.Verde_IMG;
    Blu_IMG = c.Blu_IMG;
    Rosso_TXT = c.Rosso_TXT;
    Verde_TXT = c.Verde_TXT;
    Blu_TXT = c.Blu_TXT;
    Modifica = Pulsante(QStringLiteral("Modifica"), this, {152, 222, 126, 30});
    EtichettaScura(QStringLiteral("Unisci con"), this, 12, 290);
    VeicoloUnito_TXT = Campo(QString(), this, {96, 286, 50, 24});
    Unisci = Pulsante(QStringLiteral("Unisci"), this, {152, 283, 126, 30});

    QWidget* ordine[] = {EliminaVeicolo, Lunghezza_TXT, Altezza_TXT, NuovoNumero_TXT, VeicoloUnito_TXT, Modifica,
                         Unisci,         Lnp_TXT,       Anp_TXT,     Riproporziona,   NumeroVeicolo_TXT, Carica};
    for (size_t k = 0; k + 1 < std::size(ordine); ++k)
        setTabOrder(ordine[k], ordine[k + 1]);
    for (QWidget* w : ordine)
        if (w != Carica && w != Riproporziona)
            w->installEventFilter(this);

    connect(Carica, &QPushButton::clicked, this, &TOperazioniEmergenza::CaricaClick);
    connect(EliminaVeicolo, &QPushButton::clicked, this, &TOperazioniEmergenza::EliminaVeicoloClick);
    connect(Modifica, &QPushButton::clicked, this, &TOperazioniEmergenza::ModificaClick);
    connect(Unisci, &QPushButton::clicked, this, &TOperazioniEmergenza::UnisciClick);
    connect(Riproporziona, &QPushButton::clicked, this, &TOperazioniEmergenza::RiproporzionaClick);
}

void TOperazioniEmergenza::Apri()
{
    caricata_.reset();
    EliminaVeicolo->setFocus();
    menu_.dialoghi().MostraDialogo(*this);
}

void TOperazioniEmergenza::CaricaClick()
{
    try {
        const EsitoCarica esito = CaricaVeicolo(menu_.rilievo().Stato, TestoUtf8(NumeroVeicolo_TXT->text()));
        if (!esito.Riga) {
            menu_.dialoghi().Messaggio(QTesto(esito.Messaggio));
            return;
        }
        caricata_ = esito.Riga;
        Indice_TXT->setText(QTesto(TestoIntero(static_cast<long long>(*esito.Riga))));
        NuovoNumero_TXT->setText(QTesto(esito.Campi.NuovoNumero));
        Lunghezza_TXT->setText(QTesto(esito.Campi.Lunghezza));
        Altezza_TXT->setText(QTesto(esito.Campi.Altezza));
        Lnp_TXT->setText(QTesto(esito.Campi.Lnp));
        Anp_TXT->setText(QTesto(esito.Campi.Anp));
        VeicoloUnito_TXT->clear();
        MostraColore({Colore_IMG, Rosso_IMG, Verde_IMG, Blu_IMG, Rosso_TXT, Verde_TXT, Blu_TXT}, esito.Colore);
    } catch (const Errore& e) {
        menu_.dialoghi().MessaggioErrore(QTesto(e.what()));
    }
}

CampiOperazioni TOperazioniEmergenza::Campi() const
{
    CampiOperazioni c;
    c.NuovoNumero = TestoUtf8(NuovoNumero_TXT->text());
    c.Lunghezza = TestoUtf8(Lunghezza_TXT->text());
    c.Altezza = TestoUtf8(Altezza_TXT->text());
    c.Lnp = TestoUtf8(Lnp_TXT->text());
    c.Anp = TestoUtf8(Anp_TXT->text());
    c.VeicoloUnito = TestoUtf8(VeicoloUnito_TXT->text());
    return c;
}

template <class Operazione>
void TOperazioniEmergenza::Esegui(Operazione&& operazione)
{
    if (!caricata_) {
        menu_.dialoghi().Messaggio(QTesto(MessaggioCaricareVeicolo));
        return;
    }
    EseguiCorrezione(*this, menu_.dialoghi(), legame_,
                     [&] { return operazione(menu_.rilievo().Stato, *caricata_, Campi()); });
}

void TOperazioniEmergenza::EliminaVeicoloClick()
{
    Esegui([](StatoElaborazione& s, size_t riga, const CampiOperazioni&) { return ::EliminaVeicolo(s, riga); });
}

void TOperazioniEmergenza::ModificaClick()
{
    Esegui(ModificaVeicolo);
}

void TOperazioniEmergenza::UnisciClick()
{
    Esegui(UnisciVeicoli);
}

void TOperazioniEmergenza::RiproporzionaClick()
{
    if (!caricata_) {
        menu_.dialoghi().Messaggio(QTesto(MessaggioCaricareVeicolo));
        return;
    }
    try {
        CampiOperazioni c = Campi();
        ::Riproporziona(menu_.rilievo().Stato, *caricata_, c);
        Lnp_TXT->setText(QTesto(c.Lnp));
        Anp_TXT->setText(QTesto(c.Anp));
    } catch (const Errore& e) {
        menu_.dialoghi().MessaggioErrore(QTesto(e.what()));
    }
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
    if (invio) {
        if (oggetto == EliminaVeicolo)
            EliminaVeicoloClick();
        else if (oggetto == Modifica)
            ModificaClick();
        else if (oggetto == Unisci || oggetto == VeicoloUnito_TXT || !VeicoloUnito_TXT->text().isEmpty())
            UnisciClick();
        else
            ModificaClick();
        return true;
    }
    if (tasto == Qt::Key_F12) {
        EliminaVeicoloClick();
        return true;
    }
    if (tasto == Qt::Key_Escape) {
        close();
        return true;
    }
    return QDialog::eventFilter(oggetto, evento);
}
