/*
 * Puts the outcome of a vehicle correction on the frame view and builds the simple widgets a
 * correction dialog is made of. EseguiCorrezione runs the operation it is given, and only an
 * outcome marked Eseguita reaches MostraCorrezione, after which the dialog closes.
 * MostraCorrezione works through the view and the two callbacks of LegameElaborazione, and it
 * tests each for being set before using it. The widget helpers keep no state: what they create
 * belongs to the parent passed in, which deletes it.
 */
#include "corrections/Correzione.h"

#include "base/Errore.h"
#include "ui/Aspetto.h"
#include "ui/BottoneImmagine.h"
#include "ui/Dialoghi.h"
#include "ui/Testi.h"
#include "ui/VistaFotogramma.h"

#include <QDialog>
#include <QLabel>
#include <QPixmap>

void MostraCorrezione(const LegameElaborazione& legame, const EsitoCorrezioneVeicoli& esito)
{
    // Without a view only the two callbacks below run. Erasing comes before drawing, so a new box
    // that overlaps an erased area stays whole.
    if (VistaFotogramma* vista = legame.Vista) {
        Lucido& lucido = vista->lucido();
        for (const AreaDaCancellare& a : esito.Cancella)
            lucido.Cancella(a.Sinistra, a.Alto, a.Destra, a.Basso);
        lucido.Penna(Qt::red, 1);
        for (const RiquadroVeicolo& r : esito.Disegna) {
            lucido.Rettangolo(r.Sinistra, r.Alto, r.Destra, r.Basso);
            lucido.Testo(r.TestoX, r.TestoY, QTesto(r.Numero));
        }
        for (const CambioSovrapposizione& c : esito.Sovrapposizioni) {
            const QRect posto(c.Sinistra, c.Alto, c.Larghezza, c.Altezza);
            if (c.Azione == CambioSovrapposizione::Aggiungi) {
                vista->AggiungiSovrapposizione(posto, QTesto(c.Suggerimento), static_cast<int>(c.Riga));
                continue;
            }
            // The search goes on after a match, so overlays sharing a tag all change; when no tag
            // matches, nothing happens.
            for (SovrapposizioneVeicolo* s : vista->sovrapposizioni()) {
                if (s->tag() != static_cast<int>(c.Riga))
                    continue;
                if (c.Azione == CambioSovrapposizione::Nascondi) {
                    s->hide();
                } else {
                    s->setGeometry(posto);
                    s->setToolTip(QTesto(c.Suggerimento));
                }
            }
        }
    }
    if (legame.AggiornaElenco)
        legame.AggiornaElenco();
    if (legame.PulisciAngoli)
        legame.PulisciAngoli();
}

void AspettoDialogo(QDialog& dialogo, int larghezza, int altezza)
{
    dialogo.setFixedSize(larghezza, altezza);
    dialogo.setFont(FontVarnelo(9));
    QPalette t = dialogo.palette();
    t.setColor(QPalette::Window, QColor(1, 45, 1));
    t.setColor(QPalette::WindowText, ColoreEtichetta);
    dialogo.setPalette(t);
    dialogo.setAutoFillBackground(true);
}

QLabel* Etichetta(const QString& testo, QWidget* genitore, int x, int y)
{
    auto* e = new QLabel(testo, genitore);
    e->setFont(FontVarnelo(9, true));
    e->move(x, y);
    return e;
}

QWidget* Barra(QWidget* genitore, QColor colore, int y, int larghezza)
{
    auto* barra = new QWidget(genitore);
    // Leaves 5 pixels free on each side: a width of 259 gives a bar 249 wide, from x 5 to x 254.
    barra->setGeometry(5, y, larghezza - 10, 3);
    QPalette t = barra->palette();
    t.setColor(QPalette::Window, colore);
    barra->setPalette(t);
    barra->setAutoFillBackground(true);
    return barra;
}

BottoneImmagine* Bottone(const QString& didascalia, QWidget* genitore, int x, int y, int larghezza)
{
    auto* b = new BottoneImmagine(didascalia, genitore);
    // At 150, the default in the header, the button keeps its own size and picture. At other
    // widths the child labels get the same rectangle as the button, so they cover it exactly.
    if (larghezza != 150) {
        b->setFixedSize(larghezza, 30);
        b->setImmagine(ImmagineBottone().scaled(larghezza, 30));
        for (QLabel* figlio : b->findChildren<QLabel*>())
            figlio->setGeometry(0, 0, larghezza, 30);
    }
    b->move(x, y);
    return b;
}

void Campione(QLabel* immagine, QLabel* testo, QColor colore, int valore)
{
    // The pixmap takes the label's size at this moment, so the label needs its geometry before
    // this call.
    QPixmap p(immagine->size());
    p.fill(colore);
    immagine->setPixmap(p);
    testo->setText(QString::number(valore));
}

void EseguiCorrezione(QDialog& dialogo, Dialoghi& dialoghi, const LegameElaborazione& legame,
                      const std::function<EsitoCorrezioneVeicoli()>& operazione)
{
    try {
        const EsitoCorrezioneVeicoli esito = operazione();
        if (!esito.Eseguita) {
            // A refusal with an empty message ends silently, and the dialog stays open.
            if (!esito.Messaggio.empty())
                dialoghi.Messaggio(QTesto(esito.Messaggio));
            return;
        }
        MostraCorrezione(legame, esito);
        dialogo.close();
    } catch (const Errore& e) {
        dialoghi.MessaggioErrore(QTesto(e.what()));
    }
}
