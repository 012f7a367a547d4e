/*
 * Runs vehicle corrections for the dialogs, shows their outcome on the frame view, and builds and
 * reads the fields and swatches the dialogs have in common. A dialog first fixes its size with
 * AspettoDialogo and later calls ChiudiInBasso, which reads that size and enlarges it.
 * CampiVeicolo carries text both ways between the line edits and a CampiOperazioni, and
 * RiproporzionaCampi uses it to refresh the pixel sizes. TastoVeicolo turns keys into the dialog's
 * commands, while EseguiCorrezione passes an accepted outcome to MostraCorrezione and then closes
 * the dialog.
 */
#include "gui/corrections/SchermataCorrezione.h"

#include "gui/ui/Aspetto.h"
#include "gui/ui/BottoneImmagine.h"
#include "gui/ui/Dialoghi.h"
#include "gui/ui/Testi.h"
#include "gui/ui/VistaFotogramma.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

void MostraCorrezione(const LegameElaborazione& legame, const EsitoCorrezioneVeicoli& esito)
{
    // A link without a view still refreshes the listing and empties the corners. Inside, the
    // erasing must stay ahead of the drawing, or it could wipe out parts of the boxes just drawn.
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
            // Only an addition creates an overlay, tagged with its row. The other actions look up
            // existing overlays by that same tag, so the tag has to stay equal to the row for
            // later corrections to find them.
            if (c.Azione == CambioSovrapposizione::Aggiungi) {
                vista->AggiungiSovrapposizione(posto, QTesto(c.Suggerimento), static_cast<int>(c.Riga));
                continue;
            }
            for (SovrapposizioneVeicolo* s : vista->sovrapposizioni()) {
                if (s->tag() != static_cast<int>(c.Riga))
                    continue;
                // The overlay is hidden, not deleted, so the pointers in the list being walked
                // stay valid.
                if (c.Azione == CambioSovrapposizione::Nascondi) {
                    s->hide();
                } else {
                    vista->SpostaSovrapposizione(s, posto);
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
    // ChiudiInBasso starts from the size fixed here, so this call has to come before it.
    dialogo.setFixedSize(larghezza, altezza);
    AspettoSchermata(dialogo, ColoreEtichetta, ColoreFondoDialogo);
}

BottoneImmagine* ChiudiInBasso(QDialog& dialogo)
{
    // The old height becomes the top of the button, so fields already placed are not covered. A
    // dialog of 259 by 117 gets the button at x 153, y 117 and grows to 259 by 155: 30 pixels of
    // button and 8 of margin. Each call would add another button and another 38 pixels.
    const QSize misura = dialogo.size();
    constexpr int larghezza = 100;
    BottoneImmagine* b = Bottone(QStringLiteral("Chiudi"), &dialogo, misura.width() - larghezza - 6, misura.height(),
                                 larghezza);
    b->setObjectName(QStringLiteral("Chiudi"));
    QObject::connect(b, &BottoneImmagine::clicked, &dialogo, &QWidget::close);
    dialogo.setFixedSize(misura.width(), misura.height() + 38);
    return b;
}

QLabel* Etichetta(const QString& testo, QWidget* genitore, int x, int y)
{
    QLabel* e = CreaEtichetta(testo, genitore);
    e->move(x, y);
    return e;
}

QWidget* Barra(QWidget* genitore, QColor colore, int y, int larghezza)
{
    auto* barra = new QWidget(genitore);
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
    // The scaled picture replaces the standard one only when the width differs from 150. The
    // labels inside are resized too, so that picture and caption fill the same rectangle as the
    // button.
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
    // Sized from the label as it is now, so CreaCampioni sets the geometry before a colour can be
    // shown.
    QPixmap p(immagine->size());
    p.fill(colore);
    immagine->setPixmap(p);
    testo->setText(QString::number(valore));
}

CampioniColore CreaCampioni(QWidget* genitore, int x, int y)
{
    CampioniColore c{};
    // The two arrays run in parallel, so one loop can fill the struct. The first text entry is
    // null because the swatch of the whole colour carries no number. With a step of 34 and a width
    // of 30, the swatches start at x, x + 34, x + 68 and x + 102, with 4 pixels between them.
    QLabel** immagini[] = {&c.Colore_IMG, &c.Rosso_IMG, &c.Verde_IMG, &c.Blu_IMG};
    QLabel** testi[] = {nullptr, &c.Rosso_TXT, &c.Verde_TXT, &c.Blu_TXT};
    for (int k = 0; k < 4; ++k) {
        *immagini[k] = new QLabel(genitore);
        (*immagini[k])->setGeometry(x + 34 * k, y, 30, 30);
        // The number is a child of its swatch, so it lies on top of the picture and its position
        // is relative to the swatch.
        if (testi[k]) {
            *testi[k] = new QLabel(QStringLiteral("000"), *immagini[k]);
            (*testi[k])->setGeometry(0, 0, 30, 30);
            (*testi[k])->setAlignment(Qt::AlignCenter);
            (*testi[k])->setFont(FontVarnelo(7, true));
            ColoraTesto(*testi[k], Qt::white);
        }
    }
    return c;
}

void MostraColore(const CampioniColore& c, const ColoreVeicolo& colore)
{
    // Each component is painted with the other two at zero: a colour of 200, 120, 40 gives
    // swatches of (200, 0, 0), (0, 120, 0) and (0, 0, 40), and the first swatch shows the three
    // together.
    Campione(c.Rosso_IMG, c.Rosso_TXT, QColor(colore.Rosso, 0, 0), colore.Rosso);
    Campione(c.Verde_IMG, c.Verde_TXT, QColor(0, colore.Verde, 0), colore.Verde);
    Campione(c.Blu_IMG, c.Blu_TXT, QColor(0, 0, colore.Blu), colore.Blu);
    QPixmap p(c.Colore_IMG->size());
    p.fill(QColor(colore.Rosso, colore.Verde, colore.Blu));
    c.Colore_IMG->setPixmap(p);
}

void EseguiCorrezione(QDialog& dialogo, Dialoghi& dialoghi, const LegameElaborazione& legame,
                      const std::function<EsitoCorrezioneVeicoli()>& operazione)
{
    // The return on a refusal leaves only the lambda, skipping both the drawing and the close. The
    // lambda captures by reference, so it relies on being run before this function ends.
    EseguiComando(dialoghi, [&] {
        const EsitoCorrezioneVeicoli esito = operazione();
        if (!esito.Eseguita) {
            if (!esito.Messaggio.empty())
                dialoghi.Messaggio(QTesto(esito.Messaggio));
            return;
        }
        MostraCorrezione(legame, esito);
        dialogo.close();
    });
}

// Passes the texts on as typed, with no check and no conversion to numbers, so empty or malformed
// input reaches the operation that uses them.
CampiOperazioni CampiVeicolo::Leggi() const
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

// Overwrites all six fields, including anything typed and not yet used. A member added to
// CampiOperazioni must be handled both here and in Leggi, or it is lost on the way.
void CampiVeicolo::Mostra(const CampiOperazioni& c) const
{
    NuovoNumero_TXT->setText(QTesto(c.NuovoNumero));
    Lunghezza_TXT->setText(QTesto(c.Lunghezza));
    Altezza_TXT->setText(QTesto(c.Altezza));
    Lnp_TXT->setText(QTesto(c.Lnp));
    Anp_TXT->setText(QTesto(c.Anp));
    VeicoloUnito_TXT->setText(QTesto(c.VeicoloUnito));
}

CampiVeicolo CreaCampiVeicolo(QWidget* genitore)
{
    auto etichetta = [genitore](const QString& testo, int x, int y) { Etichetta(testo, genitore, x, y); };
    // Lunghezza and Altezza appear twice: the pair at 96 and 126 is in millimetres, the pair at
    // 156 and 186 in pixels. Each field starts 4 pixels above its label.
    etichetta(QStringLiteral("Numero"), 12, 66);
    etichetta(QStringLiteral("Lunghezza"), 12, 96);
    etichetta(QStringLiteral("Altezza"), 12, 126);
    etichetta(QStringLiteral("Lunghezza"), 12, 156);
    etichetta(QStringLiteral("Altezza"), 12, 186);
    etichetta(QStringLiteral("[mm]"), 206, 96);
    etichetta(QStringLiteral("[mm]"), 206, 126);
    etichetta(QStringLiteral("[pixel]"), 156, 156);
    etichetta(QStringLiteral("[pixel]"), 156, 186);
    auto campo = [genitore](const QString& testo, QRect posto) {
        auto* c = new QLineEdit(testo, genitore);
        c->setGeometry(posto);
        return c;
    };
    CampiVeicolo c{};
    c.NuovoNumero_TXT = campo(QString(), {96, 62, 70, 24});
    c.Lunghezza_TXT = campo(QStringLiteral("000,000"), {96, 92, 104, 24});
    c.Altezza_TXT = campo(QStringLiteral("000,000"), {96, 122, 104, 24});
    c.Lnp_TXT = campo(QStringLiteral("0"), {96, 152, 54, 24});
    c.Anp_TXT = campo(QStringLiteral("0"), {96, 182, 54, 24});
    c.Riproporziona = new QPushButton(QStringLiteral("Ripro\nporziona"), genitore);
    c.Riproporziona->setGeometry(210, 152, 68, 54);
    // In a QDialog a push button is auto-default and could be pressed by Enter, the key
    // TastoVeicolo uses to modify or merge.
    c.Riproporziona->setAutoDefault(false);
    etichetta(QStringLiteral("Unisci con"), 12, 290);
    c.VeicoloUnito_TXT = campo(QString(), {96, 286, 50, 24});
    return c;
}

void RiproporzionaCampi(const CampiVeicolo& campi, Dialoghi& dialoghi,
                        const std::function<void(CampiOperazioni&)>& riproporziona)
{
    EseguiComando(dialoghi, [&] {
        CampiOperazioni c = campi.Leggi();
        riproporziona(c);
        // Only the two pixel fields are written back; other changes riproporziona makes to its
        // copy are dropped. If it throws, these lines are not reached and the fields keep their
        // text.
        campi.Lnp_TXT->setText(QTesto(c.Lnp));
        campi.Anp_TXT->setText(QTesto(c.Anp));
    });
}

bool TastoVeicolo(QDialog& dialogo, const CampiVeicolo& campi, const ComandiVeicolo& comandi, QObject* oggetto,
                  int tasto)
{
    switch (tasto) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With 12 in the merge field, Enter merges even while the focus is on Lunghezza_TXT. With
        // the focus on an empty merge field it also calls Unisci, not Modifica, so Unisci must
        // cope with an empty number.
        if (oggetto == campi.VeicoloUnito_TXT || !campi.VeicoloUnito_TXT->text().isEmpty())
            comandi.Unisci();
        else
            comandi.Modifica();
        return true;
    case Qt::Key_F12:
        comandi.Elimina();
        return true;
    case Qt::Key_Escape:
        dialogo.close();
        return true;
    default:
        // False tells the caller that the key is still to be handled, so ordinary typing can go on
        // to the field.
        return false;
    }
}
