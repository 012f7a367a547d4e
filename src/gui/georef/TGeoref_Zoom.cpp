/*
 * Magnifies the part of the screen around the pointer in a small tool window. MostraSopra attaches
 * the lens to a screen and starts the timer; each tick passes the pointer position to Aggiorna,
 * which draws the enlarged copy or, with the pointer over the lens, shows the settings. One lens
 * serves several screens by changing its parent. An event filter on the current parent closes the
 * lens with it, and closing stops the timer.
 */
#include "gui/georef/TGeoref_Zoom.h"

#include "gui/ui/Aspetto.h"
#include "rilievo/GeorefRilievo.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// One refresh every 25 ms makes at most 40 a second.
constexpr int IntervalloMs = 25;

// Used at construction and again at each change of parent, since setParent replaces the window
// flags. CustomizeWindowHint drops the default decorations, leaving the title bar and close button
// named here.
Qt::WindowFlags FlagsLente()
{
    return Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

}  // namespace

TGeoref_Zoom::TGeoref_Zoom(QWidget& georeferenzia) : QWidget(&georeferenzia, FlagsLente())
{
    setWindowTitle(QStringLiteral("Zoom"));
    setFont(FontVarnelo(8));
    // Qt holds back the resize event of a hidden widget until it is shown. By then Image1 and
    // Panel1, which resizeEvent uses, exist.
    resize(159, 160);

    Image1 = new QLabel(this);
    Image1->setGeometry(0, 0, 159, 160);
    Image1->hide();

    Panel1 = new QFrame(this);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->resize(150, 150);
    GroupBox1 = new QGroupBox(QStringLiteral("Ampiezza lente"), Panel1);
    Slider = new QSlider(Qt::Horizontal, GroupBox1);
    Slider->setRange(PassoLenteMinimo, PassoLenteMassimo);
    Slider->setValue(1);
    Slider->setSingleStep(1);
    Slider->setPageStep(1);
    Slider->setTickPosition(QSlider::TicksBelow);
    auto* griglia = new QGridLayout(GroupBox1);
    griglia->addWidget(Slider, 0, 0, 1, 4);
    Label1 = new QLabel(QStringLiteral("2 x"), GroupBox1);
    Label2 = new QLabel(QStringLiteral("4 x"), GroupBox1);
    Label3 = new QLabel(QStringLiteral("6 x"), GroupBox1);
    Label4 = new QLabel(QStringLiteral("8 x"), GroupBox1);
    int colonna = 0;
    for (QLabel* e : {Label1, Label2, Label3, Label4})
        griglia->addWidget(e, 1, colonna++, Qt::AlignCenter);
    cbSrediste = new QCheckBox(QStringLiteral("Mostra mirino"), Panel1);
    cbSrediste->setChecked(true);
    auto* pannello = new QVBoxLayout(Panel1);
    pannello->setContentsMargins(4, 4, 4, 4);
    pannello->addWidget(GroupBox1);
    pannello->addWidget(cbSrediste);

    // The timer is only prepared here; it starts in MostraSopra, so an unopened lens grabs
    // nothing.
    ingrandimento_TIMER = new QTimer(this);
    ingrandimento_TIMER->setInterval(IntervalloMs);
    connect(ingrandimento_TIMER, &QTimer::timeout, this, &TGeoref_Zoom::ingrandimento_TIMERTimer);
}

TGeoref_Zoom::~TGeoref_Zoom()
{
    ingrandimento_TIMER->stop();
}

void TGeoref_Zoom::MostraSopra(QWidget& schermata)
{
    // The filter leaves the old parent before the lens moves to the new one. setParent hides a
    // window and resets its position, so the position is saved and restored, and the show below is
    // needed even if the lens was visible.
    if (parentWidget() != &schermata) {
        if (parentWidget())
            parentWidget()->removeEventFilter(this);
        const QPoint dove = pos();
        setParent(&schermata, FlagsLente());
        move(dove);
    }
    if (!posta_) {
        // In the screen's bottom-right corner, away from the frame at its top-left that it
        // magnifies (and below the command panel, which stands at the top right).
        if (const QScreen* schermo = schermata.screen()) {
            const QRect area = schermo->availableGeometry();
            // With an area ending at x = 1919 and y = 1039, a lens frame of 175 x 200 goes to x =
            // 1919 - 175 - 8 = 1736 and y = 1039 - 200 - 40 = 799.
            move(area.right() - frameGeometry().width() - 8, area.bottom() - frameGeometry().height() - 40);
        }
        posta_ = true;
    }
    // A window of a screen stays on show when the screen hides: the lens watches it (a
    // second install only moves the filter to the front).
    schermata.installEventFilter(this);
    ingrandimento_TIMER->start(IntervalloMs);
    show();
    raise();
}

void TGeoref_Zoom::Alterna(QWidget& schermata)
{
    // A lens visible over another screen is not closed but moved to this one, so one press is
    // enough there.
    if (isVisible() && parentWidget() == &schermata)
        close();
    else
        MostraSopra(schermata);
}

// Watches the parent but swallows nothing: the event goes on to the base class, and the screen
// still handles its own hide or close.
bool TGeoref_Zoom::eventFilter(QObject* oggetto, QEvent* evento)
{
    if (oggetto == parentWidget() && (evento->type() == QEvent::Hide || evento->type() == QEvent::Close))
        close();
    return QWidget::eventFilter(oggetto, evento);
}

void TGeoref_Zoom::ingrandimento_TIMERTimer()
{
    Aggiorna(QCursor::pos());
}

void TGeoref_Zoom::Aggiorna(QPoint puntatore)
{
    const QWidget* schermata = parentWidget();
    // Nothing is grabbed while the application is hidden or the screen minimised; the timer keeps
    // running, so the picture resumes by itself.
    if (QGuiApplication::applicationState() == Qt::ApplicationHidden || (schermata && schermata->isMinimized()))
        return;
    // frameGeometry includes the title bar and border, so the settings also appear while the
    // operator drags the lens.
    if (frameGeometry().contains(puntatore)) {
        Panel1->show();
        Image1->hide();
        return;
    }
    Panel1->hide();
    Image1->show();

    // screenAt returns null when the point lies on no screen, such as in a gap between monitors;
    // the lens's own screen then stands in.
    QScreen* schermo = QGuiApplication::screenAt(puntatore);
    if (!schermo)
        schermo = screen();
    const QRect area = schermo->geometry();
    // The position is made relative to its screen, as the grab takes it: on a screen starting at x
    // = 1920, a pointer at 2000 becomes 80.
    const QPoint p = puntatore - area.topLeft();
    const int larghezza = Image1->width(), altezza = Image1->height();
    const InquadraturaLente l = InquadraturaDellaLente(p.x(), p.y(), larghezza, altezza, Slider->value(),
                                                         area.width(), area.height());
    const QPixmap copia = schermo->grabWindow(0, l.Sorgente.x, l.Sorgente.y, l.Sorgente.larghezza,
                                              l.Sorgente.altezza);
    QPixmap lente(larghezza, altezza);
    // The black ground shows wherever the copy does not cover, and fills the whole lens if the
    // grab returns a null pixmap.
    lente.fill(Qt::black);
    QPainter pittore(&lente);
    // Stretched pixel by pixel, so the lens shows the screen's pixels as blocks.
    pittore.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (!copia.isNull())
        pittore.drawPixmap(QRect(0, 0, larghezza, altezza), copia);
    // Drawn after the copy, so the crosshair lies on top of it.
    if (cbSrediste->isChecked()) {
        pittore.setPen(QPen(Qt::red, 1));
        for (const Tratto& s : {l.Orizzontale, l.Verticale})
            pittore.drawLine(s.x1, s.y1, s.x2, s.y2);
    }
    // The painter has to finish before the label takes the pixmap it was painting on.
    pittore.end();
    Image1->setPixmap(lente);
}

void TGeoref_Zoom::closeEvent(QCloseEvent* evento)
{
    ingrandimento_TIMER->stop();
    QWidget::closeEvent(evento);
}

void TGeoref_Zoom::resizeEvent(QResizeEvent* evento)
{
    Image1->setGeometry(rect());
    // The old picture was made for the old size, so it is dropped; the next tick draws one that
    // fits.
    Image1->clear();
    // Integer halves keep the panel centred: in a window of 159 x 160, the 150 x 150 panel goes to
    // (4, 5).
    Panel1->move((width() - Panel1->width()) / 2, (height() - Panel1->height()) / 2);
    QWidget::resizeEvent(evento);
}
