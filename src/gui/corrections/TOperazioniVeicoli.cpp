#include "corrections/TOperazioniVeicoli.h"

#include "app/TMenuGEN.h"
#include "base/Errore.h"
#include "base/TestoNumeri.h"
#include "ui/Aspetto.h"
#include "ui/BottoneImmagine.h"
#include "ui/Testi.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CampioniColore CreaCampioni(QWidget* genitore, int x, int y)
{
    CampioniColore c{};
    QLabel** immagini[] = {&c.Colore_IMG, &c.Rosso_IMG, &c.Verde_IMG, &c.Blu_IMG};
    QLabel** testi[] = {nullptr, &c.Rosso_TXT, &c.Verde_TXT, &c.Blu_TXT};
    for (int k = 0; k < 4; ++k) {
        *immagini[k] = new QLabel(genitore);
        (*immagini[k])->setGeometry(x + 34 * k, y, 30, 30);
        if (testi[k]) {
            *testi[k] = new QLabel(QStringLiteral("000"), *immagini[k]);
            (*testi[k])->setGeometry(0, 0, 30, 30);
            (*testi[k])->setAlignment(Qt::AlignCenter);
            (*testi[k])->setFont(FontVarnelo(7, true));
            QPalette t = (*testi[k])->palette();
            t.setColor(QPalette::WindowText, Qt::white);
            (*testi[k])->setPalette(t);
        }
    }
    return c;
}

void MostraColore(const CampioniColore& c, const ColoreVeicolo& colore)
{
    Campione(c.Rosso_IMG, c.Rosso_TXT, QColor(colore.Rosso, 0, 0), colore.Rosso);
    Campione(c.Verde_IMG, c.Verde_TXT, QColor(0, colore.Verde, 0), colore.Verde);
    Campione(c.Blu_IMG, c.Blu_TXT, QColor(0, 0, colore.Blu), colore.Blu);
    QPixmap p(c.Colore_IMG->size());
    p.fill(QColor(colore.Rosso, colore.Verde, colore.Blu));
    c.Colore_IMG->setPixmap(p);
}

TOperazioniVeicoli::TOperazioniVeicoli(TMenuGEN& menu) : QDialog(&menu), menu_(menu)
{
    setWindowTitle(QStringLiteral("Operazioni sul veicolo"));
    AspettoDialogo(*this, 286, 350);

    NumeroVeicolo_TXT = new QLabel(QStringLiteral("000"), this);
    NumeroVeicolo_TXT->setFont(FontVarnelo(20, true));
    QPalette giallo = NumeroVeicolo_TXT->palette();
    giallo.setColor(QPalette::WindowText, ColoreGiallo);
    NumeroVeicolo_TXT->setPalette(giallo);
    NumeroVeicolo_TXT->setGeometry(12, 6, 110, 38);
    EliminaVeicolo_IMG = Bottone(QStringLiteral("Elimina veicolo"), this, 128, 10);
    EliminaVeicolo_IMG->setToolTip(QStringLiteral("F12 tasto rapido"));
    Indice_TXT = new QLabel(QStringLiteral("000"), this);
    Indice_TXT->hide();
    Barra(this, QColor(255, 128, 0), 50, 286);

    Etichetta(QStringLiteral("Numero"), this, 12, 66);
    Etichetta(QStringLiteral("Lunghezza"), this, 12, 96);
    Etichetta(QStringLiteral("Altezza"), this, 12, 126);
    Etichetta(QStringLiteral("Lunghezza"), this, 12, 156);
    Etichetta(QStringLiteral("Altezza"), this, 12, 186);
    Etichetta(QStringLiteral("[mm]"), this, 206, 96);
    Etichetta(QStringLiteral("[mm]"), this, 206, 126);
    Etichetta(QStringLiteral("[pixel]"), this, 156, 156);
    Etichetta(QStringLiteral("[pixel]"), this, 156, 186);
    NuovoNumero_TXT = new QLineEdit(QStringLiteral("000"), this);
    NuovoNumero_TXT->setGeometry(96, 62, 70, 24);
    NuovoNumero_TXT->setToolTip(QStringLiteral("F12 elimina - INVIO modifica/unisci"));
    Lunghezza_TXT = new QLineEdit(QStringLiteral("000,000"), this);
    Lunghezza_TXT->setGeometry(96, 92, 104, 24);
    Altezza_TXT = new QLineEdit(QStringLiteral("000,000"), this);
    Altezza_TXT->setGeometry(96, 122, 104, 24);
    Lnp_TXT = new QLineEdit(QStringLiteral("0"), this);
    Lnp_TXT->setGeometry(96, 152, 54, 24);
    Anp_TXT = new QLineEdit(QStringLiteral("0"), this);
    Anp_TXT->setGeometry(96, 182, 54, 24);
    Riproporziona = new QPushButton(QStringLiteral("Ripro\nporziona"), this);
    Riproporziona->setGeometry(210, 152, 68, 54);
    Riproporziona->setAutoDefault(false);

    const CampioniColore c = CreaCampioni(this, 12, 222);
    Colore_IMG = c.Colore_IMG;
    Rosso_IMG = c.Rosso_IMG;
    Verde_IMG = c.Verde_IMG;
    Blu_IMG = c.Blu_IMG;
    Rosso_TXT = c.Rosso_TXT;
    Verde_TXT = c.Verde_TXT;
    Blu_TXT = c.Blu_TXT;
    Modifica_IMG = Bottone(QStringLiteral("Modifica"), this, 152, 222, 128);
    Modifica_IMG->setToolTip(QStringLiteral("INVIO tasto rapido"));

    Barra(this, ColoreGiallo, 266, 286);
    Etichetta(QStringLiteral("Unisci con"), this, 12, 290);
    VeicoloUnito_TXT = new QLineEdit(this);
    VeicoloUnito_TXT->setGeometry(96, 286, 50, 24);
    Unisci_IMG = Bottone(QStringLiteral("Unisci"), this, 152, 283, 128);
    Unisci_IMG->setToolTip(QStringLiteral("INVIO tasto rapido"));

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
}

void TOperazioniVeicoli::Prepara(size_t riga, const QString& suggerimento)
{
    const StatoElaborazione& stato = menu_.rilievo().Stato;
    NumeroVeicolo_TXT->setText(suggerimento);
    Indice_TXT->setText(QTesto(TestoIntero(static_cast<long long>(riga))));
    MostraCampi(CampiDelVeicolo(stato, riga, TestoUtf8(suggerimento)));
    MostraColore({Colore_IMG, Rosso_IMG, Verde_IMG, Blu_IMG, Rosso_TXT, Verde_TXT, Blu_TXT},
                 ColoreDelVeicolo(stato, riga));
}

void TOperazioniVeicoli::Apri(size_t riga, const QString& suggerimento)
{
    Prepara(riga, suggerimento);
    NuovoNumero_TXT->setFocus();
    menu_.dialoghi().MostraDialogo(*this);
}

CampiOperazioni TOperazioniVeicoli::Campi() const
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

void TOperazioniVeicoli::MostraCampi(const CampiOperazioni& c)
{
    NuovoNumero_TXT->setText(QTesto(c.NuovoNumero));
    Lunghezza_TXT->setText(QTesto(c.Lunghezza));
    Altezza_TXT->setText(QTesto(c.Altezza));
    Lnp_TXT->setText(QTesto(c.Lnp));
    Anp_TXT->setText(QTesto(c.Anp));
    VeicoloUnito_TXT->setText(QTesto(c.VeicoloUnito));
}

size_t TOperazioniVeicoli::Riga() const
{
    return static_cast<size_t>(LeggiIntero(TestoUtf8(Indice_TXT->text())));
}

template <class Operazione>
void TOperazioniVeicoli::Esegui(Operazione&& operazione)
{
    EseguiCorrezione(*this, menu_.dialoghi(), legame_,
                     [&] { return operazione(menu_.rilievo().Stato, Riga(), Campi()); });
}

void TOperazioniVeicoli::EliminaVeicolo_IMGClick()
{
    Esegui([](StatoElaborazione& s, size_t riga, const CampiOperazioni&) { return EliminaVeicolo(s, riga); });
}

void TOperazioniVeicoli::Modifica_IMGClick()
{
    Esegui(ModificaVeicolo);
}

void TOperazioniVeicoli::Unisci_IMGClick()
{
    Esegui(UnisciVeicoli);
}

void TOperazioniVeicoli::RiproporzionaClick()
{
    try {
        CampiOperazioni c = Campi();
        ::Riproporziona(menu_.rilievo().Stato, Riga(), c);
        Lnp_TXT->setText(QTesto(c.Lnp));
        Anp_TXT->setText(QTesto(c.Anp));
    } catch (const Errore& e) {
        menu_.dialoghi().MessaggioErrore(QTesto(e.what()));
    }
}

bool TOperazioniVeicoli::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(oggetto, evento);
    switch (static_cast<QKeyEvent*>(evento)->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (oggetto == VeicoloUnito_TXT || !VeicoloUnito_TXT->text().isEmpty())
            Unisci_IMGClick();
        else
            Modifica_IMGClick();
        return true;
    case Qt::Key_F12:
        EliminaVeicolo_IMGClick();
        return true;
    case Qt::Key_Escape:
        close();
        return true;
    default:
        return QDialog::eventFilter(oggetto, evento);
    }
}
