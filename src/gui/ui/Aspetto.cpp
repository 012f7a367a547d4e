/*
 * Gives the screens their common fonts and colours and builds controls already styled with them.
 * The colour helpers work on a copy of the widget's palette, which takes effect only when it is
 * set back. Created controls belong to the parent passed in, which deletes them. The wait label
 * and LavoroConAttesa work as a pair: the label lies under the frame picture, and hiding the
 * picture for the length of a run uncovers it.
 */
#include "gui/ui/Aspetto.h"

#include "gui/ui/BottoneImmagine.h"

#include <QEvent>
#include <QKeyEvent>

#include "gui/ui/Dialoghi.h"
#include "gui/ui/VistaFotogramma.h"

#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QWidget>

QFont FontVarnelo(int punti, bool grassetto)
{
    QFont font;
    // Tahoma is narrow: the fallbacks are the narrow sans-serifs of the other systems, so
    // that captions drawn for Tahoma still fit their 150-pixel buttons.
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"),
                      QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    // The hint counts only when none of the families above is found: Qt then looks for some other
    // sans-serif.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(punti);
    font.setBold(grassetto);
    return font;
}

QPixmap ImmagineBottone()
{
    // Drawn once, at the first call, and shared by later ones. A QPixmap needs the running GUI
    // application, so the first call must come after that has been created.
    static const QPixmap immagine = [] {
        QPixmap p(150, 30);
        p.fill(Qt::transparent);
        QPainter painter(&p);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient sfumatura(0, 0, 0, 30);
        sfumatura.setColorAt(0, QColor(30, 70, 20));
        sfumatura.setColorAt(0.5, QColor(8, 35, 6));
        sfumatura.setColorAt(1, QColor(2, 15, 2));
        painter.setBrush(sfumatura);
        painter.setPen(QPen(QColor(78, 155, 0), 1));
        // The half-pixel offsets centre the 1-pixel pen on the outermost pixels: the border runs
        // from 0.5 to 149.5 across and from 0.5 to 29.5 down. On whole coordinates, antialiasing
        // would spread it over two pixels and the outer half would be cut off.
        painter.drawRoundedRect(QRectF(0.5, 0.5, 149, 29), 6, 6);
        painter.setPen(QPen(QColor(128, 255, 0, 60), 1));
        painter.drawLine(QPointF(6, 2.5), QPointF(144, 2.5));
        return p;
    }();
    return immagine;
}

void AspettoSchermata(QWidget& schermata, std::optional<QColor> testo, QColor fondo)
{
    schermata.setFont(FontVarnelo(9));
    QPalette tavolozza = schermata.palette();
    tavolozza.setColor(QPalette::Window, fondo);
    if (testo)
        tavolozza.setColor(QPalette::WindowText, *testo);
    // setColor without a group writes the colour for all groups, Disabled included, so the
    // disabled colour has to be set after the general one or it would be overwritten.
    tavolozza.setColor(QPalette::Disabled, QPalette::WindowText, ColoreSpento);
    schermata.setPalette(tavolozza);
    // A child widget normally lets its parent's background show through; with this, Qt fills it
    // with the Window colour set above.
    schermata.setAutoFillBackground(true);
}

void ColoraTesto(QWidget* widget, QColor colore)
{
    QPalette tavolozza = widget->palette();
    tavolozza.setColor(QPalette::WindowText, colore);
    tavolozza.setColor(QPalette::Disabled, QPalette::WindowText, ColoreSpento);
    widget->setPalette(tavolozza);
}

QLabel* CreaEtichetta(const QString& testo, QWidget* genitore, int punti)
{
    auto* e = new QLabel(testo, genitore);
    e->setFont(FontVarnelo(punti, true));
    return e;
}

QLabel* CreaEtichetta(const QString& testo, QWidget* genitore, QColor colore, int punti)
{
    QLabel* e = CreaEtichetta(testo, genitore, punti);
    ColoraTesto(e, colore);
    return e;
}

QLineEdit* CreaCampo(const QString& testo, QWidget* genitore, int larghezza)
{
    auto* c = new QLineEdit(testo, genitore);
    StileCampo(c);
    c->setFixedWidth(larghezza);
    return c;
}

QPlainTextEdit* CreaColonna(QWidget* genitore)
{
    auto* c = new QPlainTextEdit(genitore);
    c->setLineWrapMode(QPlainTextEdit::NoWrap);
    StileCampo(c);
    return c;
}

QPlainTextEdit* CreaElenco(QWidget* genitore)
{
    QPlainTextEdit* e = CreaColonna(genitore);
    e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return e;
}

QLabel* CreaEtichettaAttesa(QWidget* genitore)
{
    QLabel* etichetta = CreaEtichetta(TestoAttesa, genitore, ColoreGiallo, 24);
    // The label is not put in a layout here, so it takes its size from its own text and font.
    etichetta->adjustSize();
    etichetta->hide();
    return etichetta;
}

QLabel* CreaEtichettaAttesa(VistaFotogramma& vista)
{
    QLabel* etichetta = CreaEtichettaAttesa(vista.contenuto());
    etichetta->move(20, 20);
    // The other overload leaves the label hidden. This one stays shown for good, and the picture
    // lying over it decides whether it is seen.
    etichetta->show();
    etichetta->lower();  // beneath the frame picture
    return etichetta;
}

QProgressBar* CreaBarra(QWidget* genitore, int larghezza)
{
    auto* barra = new QProgressBar(genitore);
    barra->setFixedWidth(larghezza);
    barra->setValue(0);
    return barra;
}

void LavoroConAttesa(VistaFotogramma& vista, QProgressBar& barra, Dialoghi& dialoghi,
                     const std::function<void(const AvanzamentoLavoro&)>& lavoro)
{
    // The picture is hidden and the bar reset before events run, so the wait label and the empty
    // bar are painted before the work takes over the thread.
    vista.setFotogrammaVisibile(false);
    barra.setValue(0);
    dialoghi.LasciaCorrereEventi();
    try {
        lavoro([&](int fatti, int totale) {
            // The maximum goes first because QProgressBar ignores a value outside its range: with
            // the initial maximum of 100, a report of 150 out of 300 would not move the bar. A
            // total of 0 turns it into a busy indicator.
            barra.setMaximum(totale);
            barra.setValue(fatti);
            dialoghi.LasciaCorrereEventi();
        });
    } catch (...) {
        // Whatever was thrown, the picture is brought back first and the same exception then goes
        // on to the caller.
        vista.setFotogrammaVisibile(true);
        throw;
    }
    vista.setFotogrammaVisibile(true);
}

void StileCampo(QWidget* campo)
{
    QPalette tavolozza = campo->palette();
    tavolozza.setColor(QPalette::Base, ColoreFondoCampo);
    tavolozza.setColor(QPalette::Text, ColoreTestoBottone);
    tavolozza.setColor(QPalette::WindowText, ColoreTestoBottone);
    // A control that does nothing now must look so, on every screen alike.
    tavolozza.setColor(QPalette::Disabled, QPalette::Text, ColoreSpento);
    tavolozza.setColor(QPalette::Disabled, QPalette::WindowText, ColoreSpento);
    campo->setPalette(tavolozza);
    campo->setFont(FontVarnelo(9));
}

void StileScelta(QWidget* scelta)
{
    StileCampo(scelta);
    // Read after StileCampo has set its palette, so the button colours are added to the field
    // colours instead of replacing them.
    QPalette tavolozza = scelta->palette();
    tavolozza.setColor(QPalette::Button, ColoreFondoCampo);
    tavolozza.setColor(QPalette::ButtonText, ColoreTestoBottone);
    tavolozza.setColor(QPalette::Disabled, QPalette::ButtonText, ColoreSpento);
    scelta->setPalette(tavolozza);
}

BottoneImmagine* BottoneChiudi(QWidget& schermata)
{
    auto* b = new BottoneImmagine(QStringLiteral("Chiudi"), &schermata);
    b->setObjectName(QStringLiteral("Chiudi"));
    // The click goes through close(), so the screen still receives its close event and can act on
    // it or refuse.
    QObject::connect(b, &BottoneImmagine::clicked, &schermata, &QWidget::close);
    return b;
}

namespace {

// Swallows the Esc key press before the screen sees it; a QDialog would otherwise answer it by
// rejecting itself. Only events addressed to the filter's parent are stopped, so a child control
// can still use Esc for itself, and an Esc it leaves unused is caught when it is passed up to the
// screen.
class FiltroEsc : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* oggetto, QEvent* evento) override
    {
        if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Escape &&
            oggetto == parent())
            return true;
        return QObject::eventFilter(oggetto, evento);
    }
};

}  // namespace

void EscNonChiude(QWidget& schermata)
{
    schermata.installEventFilter(new FiltroEsc(&schermata));
}
