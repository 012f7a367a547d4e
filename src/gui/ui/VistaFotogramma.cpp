/*
 * Shows a frame picture in a scroll area, with a mask and a drawing layer over it, at one common
 * zoom. The canvas turns mouse positions into frame pixels and emits the view's signals, and
 * offers key presses to the view as zoom commands. Drawing goes into a white-backed image; each
 * change is reported through a callback that refreshes a transparent copy and schedules a repaint
 * of the area it covers. Regions of possibly marked pixels limit the work of clearing and
 * painting. Zoom changes end in Dimensiona, which sizes canvas, overlays and content together.
 */
#include "gui/ui/VistaFotogramma.h"

#include "gui/ui/Aspetto.h"
#include "gui/ui/Conversione.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QKeyEvent>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <initializer_list>
#include <optional>

// The frame picture and its two layers, painted in one widget at frame-pixel scale.
class TelaFotogramma : public QWidget {
public:
    explicit TelaFotogramma(VistaFotogramma* vista, QWidget* genitore) : QWidget(genitore), vista_(vista)
    {
        setMouseTracking(true);
        setFocusPolicy(Qt::ClickFocus);  // so the zoom keys reach the view
        // The transparent copy is refreshed at once, while update() only schedules a paint, so
        // several strokes drawn in a row can share one repaint.
        lucido.cambiato_ = [this](QRect zona, bool bianco) {
            AggiornaTrasparente(zona, bianco);
            update(AlloSchermo(zona));
        };
    }

    // The screen pixels that show those frame pixels.
    QRect AlloSchermo(QRect zona) const
    {
        const double z = vista_->zoom_;
        if (z == 1)
            return zona;
        // Rounded outwards, so a partly covered screen pixel is included and a small area never
        // vanishes: at zoom 0.5 the single column 3 spans 1.5 to 2 and gives x 1, width 1.
        const int x1 = static_cast<int>(std::floor(zona.left() * z)), y1 = static_cast<int>(std::floor(zona.top() * z));
        const int x2 = static_cast<int>(std::ceil((zona.right() + 1) * z)),
                  y2 = static_cast<int>(std::ceil((zona.bottom() + 1) * z));
        return QRect(x1, y1, x2 - x1, y2 - y1);
    }
    // The frame pixel under a point of this widget.
    QPoint DelloSchermo(QPointF punto) const
    {
        const double z = vista_->zoom_;
        // Floor, not a plain cast: a drag that leaves the widget sends negative positions, and at
        // zoom 2 an x of -1 must give pixel -1, not 0. The result is not limited to the frame.
        return QPoint(static_cast<int>(std::floor(punto.x() / z)), static_cast<int>(std::floor(punto.y() / z)));
    }

    // Paints from bottom to top in frame pixels and leaves any scaling to the caller, so
    // paintEvent and Composizione share it.
    void Dipingi(QPainter& p) const
    {
        if (!dipinto_.isNull())
            p.drawImage(0, 0, dipinto_);
        if (mascheraVisibile && !maschera.isNull())
            p.drawImage(0, 0, maschera);
        // Only where something is drawn: the rest of the layer is transparent.
        for (const QRect& r : segnato_)
            p.drawImage(r.topLeft(), lucidoTrasparente_, r);
    }

    void ImpostaFotogramma(QImage immagine)
    {
        // The picture is also kept as it was given: fotogramma() returns it and dimensione() reads
        // its size.
        fotogramma = std::move(immagine);
        // Painted as the screen's own format, converted once a frame rather than at every paint.
        dipinto_ = fotogramma.convertToFormat(QImage::Format_RGB32);
    }

    QImage fotogramma;
    QImage maschera;  // ARGB32: blue or transparent
    bool mascheraVisibile = false;
    Lucido lucido;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        // Set before the scale, because the event's rectangle is in widget pixels and would be
        // read as frame pixels afterwards.
        p.setClipRect(e->rect());
        const double z = vista_->zoom_;
        if (z != 1) {
            // Nearest neighbour: a zoomed frame pixel is a block of its own colour.
            p.setRenderHint(QPainter::SmoothPixmapTransform, false);
            p.scale(z, z);
        }
        Dipingi(p);
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        if (!vista_->TastoZoom(e->key()))
            QWidget::keyPressEvent(e);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::MiddleButton) {
            // Global coordinates, because panning moves this widget under the pointer and local
            // positions would shift with every scroll.
            trascina_ = e->globalPosition().toPoint();
            scorrimento_ = {vista_->horizontalScrollBar()->value(), vista_->verticalScrollBar()->value()};
            setCursor(Qt::ClosedHandCursor);
            return;
        }
        emit vista_->clic(DelloSchermo(e->position()), e->button());
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (trascina_) {
            // Measured from the start of the pan, not from the last move, so nothing accumulates:
            // from scroll value 100, a drag 30 pixels to the right sets 70. No movimento is
            // emitted meanwhile.
            const QPoint d = e->globalPosition().toPoint() - *trascina_;
            vista_->horizontalScrollBar()->setValue(scorrimento_.x() - d.x());
            vista_->verticalScrollBar()->setValue(scorrimento_.y() - d.y());
            return;
        }
        emit vista_->movimento(DelloSchermo(e->position()));
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // Only the middle button ends the pan, and silently; another button released during it
        // still emits rilascio.
        if (e->button() == Qt::MiddleButton && trascina_) {
            trascina_.reset();
            unsetCursor();
            return;
        }
        emit vista_->rilascio(DelloSchermo(e->position()), e->button());
    }

private:
    // The layer with white made transparent, kept in step with each drawing over the pixels it
    // touched: a redraw paints it as it is, and a cleared layer is one fill. Premultiplied, with
    // alpha 0 or 255 only, it holds the same colours and paints without a conversion.
    void AggiornaTrasparente(QRect zona, bool bianco)
    {
        const QImage& sorgente = lucido.immagine_;
        if (sorgente.isNull()) {
            lucidoTrasparente_ = QImage();
            segnato_ = QRegion();
            return;
        }
        // A new buffer holds nothing yet, so the whole picture is copied whatever area was
        // reported. If the layer is white, the transparent fill is already the result.
        if (lucidoTrasparente_.size() != sorgente.size()) {
            lucidoTrasparente_ = QImage(sorgente.size(), QImage::Format_ARGB32_Premultiplied);
            lucidoTrasparente_.fill(Qt::transparent);
            segnato_ = QRegion();
            zona = sorgente.rect();
            if (bianco)
                return;
        }
        // Strokes near the border report areas that reach outside the picture; unclipped, they
        // would index past the scan lines.
        zona &= sorgente.rect();
        if (zona.isEmpty())
            return;
        if (bianco) {
            // Cleared: only what was marked needs clearing.
            QPainter p(&lucidoTrasparente_);
            // With the default blending, painting a transparent colour would change nothing;
            // Source mode overwrites the pixels.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            for (const QRect& r : segnato_ & zona)
                p.fillRect(r, Qt::transparent);
            segnato_ -= zona;
            return;
        }
        // The area is added whole even if many of its pixels turn out white: the region may cover
        // too much, but must not miss a mark.
        segnato_ += zona;
        const QRgb bianca = qRgb(255, 255, 255);
        for (int r = zona.top(); r <= zona.bottom(); ++r) {
            const QRgb* in = reinterpret_cast<const QRgb*>(sorgente.constScanLine(r));
            QRgb* out = reinterpret_cast<QRgb*>(lucidoTrasparente_.scanLine(r));
            for (int c = zona.left(), fine = zona.right(); c <= fine; ++c) {
                // The top byte is forced to opaque so that only the colour decides: 0xffffffff
                // becomes 0, while red 0xffff0000 is kept as it is.
                const QRgb pixel = in[c] | 0xff000000u;
                out[c] = pixel == bianca ? 0u : pixel;
            }
        }
    }

    // Not owned: the view is an ancestor of this widget and supplies the zoom, the scroll bars and
    // the signals.
    VistaFotogramma* vista_;
    std::optional<QPoint> trascina_;  // where a middle-button pan began
    // The scroll bar values when the pan began; meaningful only while trascina_ is set.
    QPoint scorrimento_;
    QImage dipinto_;  // fotogramma in Format_RGB32
    QImage lucidoTrasparente_;
    QRegion segnato_;  // where the layer may hold marks
};

// ---- Lucido

namespace {

// The pixels a stroke through the points may touch: the pen's width beyond them, and a pixel
// more for the rounding of a wide pen.
QRect ZonaTratto(std::initializer_list<QPoint> punti, int spessore)
{
    QRect zona;
    for (const QPoint& p : punti)
        zona |= QRect(p, QSize(1, 1));
    // For a pen of width 1 the margin is 2: a line from (10, 10) to (20, 10) reports columns 8 to
    // 22 and rows 8 to 12.
    const int margine = std::max(spessore, 1) + 1;
    return zona.adjusted(-margine, -margine, margine, margine);
}

}  // namespace

// The common path of the strokes, the eraser and the text: it sets up the painter, lets d draw and
// then reports the changed area.
template <class Disegna>
void Lucido::disegna(Disegna&& d)
{
    // Before a size has been set there is nothing to draw on, so the call is dropped and nobody is
    // notified.
    if (immagine_.isNull())
        return;
    QRect zona;
    {
        // The inner block ends the painter before Cambiato runs, because the callback reads the
        // same image.
        QPainter p(&immagine_);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        QPen penna(penna_);
        penna.setWidth(spessore_);
        p.setPen(penna);
        p.setBrush(Qt::NoBrush);
        zona = d(p);
    }
    Cambiato(zona);
}

void Lucido::Cambiato(QRect zona, bool bianco)
{
    // The layer's own region is updated first, then the listener is told. The listener gets the
    // area unclipped and must limit it itself.
    if (bianco)
        segnato_ -= zona;
    else
        segnato_ += zona & immagine_.rect();
    if (cambiato_)
        cambiato_(zona, bianco);
}

void Lucido::Ridimensiona(int larghezza, int altezza)
{
    // An image that already fits is reused, so showing frames of one size allocates nothing here
    // and Pulisci erases only the marks.
    if (immagine_.width() != larghezza || immagine_.height() != altezza || immagine_.format() != QImage::Format_RGB32) {
        immagine_ = QImage(larghezza, altezza, QImage::Format_RGB32);
        immagine_.fill(Qt::white);
        segnato_ = QRegion();
    }
    Pulisci();
}

void Lucido::Pulisci()
{
    // Only what was drawn since the last clear is not white already.
    if (!segnato_.isEmpty() && !immagine_.isNull()) {
        QPainter p(&immagine_);
        for (const QRect& r : segnato_)
            p.fillRect(r, Qt::white);
    }
    // Reported even when nothing was drawn, so that the listener also learns of a new size.
    // Subtracting the whole image empties segnato_, which is kept within it.
    Cambiato(immagine_.rect(), true);
}

void Lucido::Copia(const QImage& immagine)
{
    // The layer takes the size of the given picture. Where it has marks is unknown, so all of it
    // is then reported as possibly drawn.
    immagine_ = immagine.convertToFormat(QImage::Format_RGB32);
    segnato_ = QRegion();
    Cambiato(immagine_.rect());
}

void Lucido::Cancella(int x1, int y1, int x2, int y2)
{
    disegna([&](QPainter& p) {
        // Both corners count: from (2, 3) to (4, 3) three pixels are erased. The area is reported
        // as drawn, not as white, and the pixel copy then turns the white ones transparent.
        const QRect zona(QPoint(x1, y1), QPoint(x2, y2));
        p.fillRect(zona, Qt::white);
        return zona.normalized().adjusted(-1, -1, 1, 1);
    });
}

void Lucido::Penna(QColor colore, int spessore)
{
    // Only stored: disegna builds a pen from these values at each call, so earlier strokes keep
    // their colour.
    penna_ = colore;
    spessore_ = spessore;
}

void Lucido::Linea(int x1, int y1, int x2, int y2)
{
    disegna([&](QPainter& p) {
        p.drawLine(x1, y1, x2, y2);
        return ZonaTratto({{x1, y1}, {x2, y2}}, spessore_);
    });
}

void Lucido::Rettangolo(int x1, int y1, int x2, int y2)
{
    // The corners follow one another around the outline; in another order the polygon would cross
    // itself.
    Poligono({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}});
}

void Lucido::Poligono(const std::vector<QPoint>& punti)
{
    disegna([&](QPainter& p) {
        p.drawPolygon(punti.data(), static_cast<int>(punti.size()));
        QRect zona;
        // Uniting QRects gives their bounding rectangle, so the edges between the points are
        // covered too, not just the corners.
        for (const QPoint& q : punti)
            zona |= ZonaTratto({q}, spessore_);
        return zona;
    });
}

void Lucido::Croce(int x, int y, int mezzoLato)
{
    disegna([&](QPainter& p) {
        p.drawLine(x - mezzoLato, y, x + mezzoLato, y);
        p.drawLine(x, y - mezzoLato, x, y + mezzoLato);
        // Two opposite corners bound both strokes: a cross at (50, 50) with mezzoLato 8 spans 42
        // to 58, and 40 to 60 with the margin of a thin pen.
        return ZonaTratto({{x - mezzoLato, y - mezzoLato}, {x + mezzoLato, y + mezzoLato}}, spessore_);
    });
}

// In numbers: red (255, 0, 0) has a qGray of 87 and gets the near-white plate, yellow (255, 255,
// 0) has 215 and gets the black one.
QRgb Lucido::ColoreTarga(QColor penna)
{
    // Almost white, never the white that is transparent; black behind a pen that reads as light
    // (by its brightness to the eye: yellow on a white plate did not read).
    return qGray(penna.rgb()) > 150 ? qRgb(0, 0, 0) : qRgb(250, 250, 250);
}

void Lucido::Testo(int x, int y, const QString& testo)
{
    disegna([&](QPainter& p) {
        // On a plate of its own: a red number stays readable on a red vehicle.
        QFont font = FontVarnelo(8, true);
        // A size in pixels makes the text cover the same frame pixels whatever the resolution of
        // the screen.
        font.setPixelSize(12);
        p.setFont(font);
        // Measured before drawing, because the plate must lie under the text, and after setFont,
        // because the metrics are those of the painter's current font. The large box only leaves
        // room for the text.
        const QRect zona = p.fontMetrics().boundingRect(QRect(x, y, 10000, 1000), Qt::AlignLeft | Qt::AlignTop, testo);
        p.fillRect(zona.adjusted(-1, 0, 1, 0), QColor::fromRgb(ColoreTarga(penna_)));
        QRect disegnata;
        p.drawText(QRect(x, y, 10000, 1000), Qt::AlignLeft | Qt::AlignTop, testo, &disegnata);
        // A glyph may reach past the metrics' box by a few pixels: a font size each side.
        return (zona | disegnata).adjusted(-12, -12, 12, 12);
    });
}

void Lucido::Copia(const MatriceRGB& immagine, QRect zona)
{
    if (immagine_.isNull())
        return;
    // The same row and column index both pictures, so their sizes must match; the assert checks
    // this where assertions are enabled.
    assert(immagine.larghezza() == immagine_.width() && immagine.altezza() == immagine_.height());
    zona &= immagine_.rect();
    // The matrix holds three bytes per pixel in red, green, blue order: column 5 is read from
    // bytes 15, 16 and 17. White pixels copied here let the frame show through like any other
    // white.
    for (int r = zona.top(); r <= zona.bottom(); ++r) {
        const uint8_t* in = immagine.riga(r);
        QRgb* out = reinterpret_cast<QRgb*>(immagine_.scanLine(r));
        for (int c = zona.left(); c <= zona.right(); ++c)
            out[c] = qRgb(in[3 * c], in[3 * c + 1], in[3 * c + 2]);
    }
    Cambiato(zona);
}

// ---- SovrapposizioneVeicolo

void SovrapposizioneVeicolo::mousePressEvent(QMouseEvent* evento)
{
    // Accepting also brings the release to this widget. It holds for every button, so a
    // middle-button pan starts only outside the overlays.
    evento->accept();
}

void SovrapposizioneVeicolo::mouseReleaseEvent(QMouseEvent* evento)
{
    // The release must fall inside the overlay, so dragging off it before letting go cancels the
    // click.
    if (evento->button() == Qt::LeftButton && rect().contains(evento->position().toPoint()))
        emit cliccata(tag_);
}

// ---- VistaFotogramma

namespace {

// The steps of + and -: whole factors when enlarging, so every frame pixel is the same block.
constexpr std::array<double, 13> PassiZoom{0.125, 0.25, 0.5, 0.75, 1, 2, 3, 4, 6, 8, 12, 16, 32};

QToolButton* BottoneZoom(const QString& testo, const QString& suggerimento, QWidget* genitore)
{
    auto* b = new QToolButton(genitore);
    b->setText(testo);
    b->setToolTip(suggerimento);
    b->setAutoRaise(true);
    // Without focus of their own, the buttons leave it on the picture, where the zoom keys are
    // handled.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace

VistaFotogramma::VistaFotogramma(QWidget* genitore)
    : QScrollArea(genitore), barra_(new QWidget(this)), percentuale_(new QLabel(barra_)), contenuto_(new QWidget),
      tela_(new TelaFotogramma(this, contenuto_))
{
    // The scroll area takes ownership of contenuto_, which was created without a parent. It also
    // turns on the widget's background fill, so the call that turns it off must come later.
    setWidget(contenuto_);
    // Dimensiona alone decides the size of the content; a resizable widget would be stretched to
    // the viewport.
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFrameShape(QFrame::NoFrame);
    contenuto_->setAutoFillBackground(false);
    tela_->move(0, 0);
    tela_->resize(0, 0);

    // The zoom bar above the frame, in the view's top margin: it never covers the picture.
    barra_->setObjectName(QStringLiteral("BarraZoom"));
    barra_->setAutoFillBackground(true);
    // Light text on the screens' dark green, as their other commands.
    QPalette tavolozza = barra_->palette();
    for (QPalette::ColorRole ruolo : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        tavolozza.setColor(ruolo, ColoreTestoBottone);
    tavolozza.setColor(QPalette::Window, ColoreFondoSchermata);
    tavolozza.setColor(QPalette::Button, ColoreFondoCampo);
    barra_->setPalette(tavolozza);
    auto* riga = new QHBoxLayout(barra_);
    riga->setContentsMargins(2, 0, 2, 0);
    riga->setSpacing(2);
    auto* riduci = BottoneZoom(QStringLiteral("\u2212"), QStringLiteral("Riduci (tasto -)"), barra_);
    auto* ingrandisci = BottoneZoom(QStringLiteral("+"), QStringLiteral("Ingrandisci (tasto +, rotella)"), barra_);
    auto* adatta = BottoneZoom(QStringLiteral("Adatta alla finestra"), QStringLiteral("Tasto 0"), barra_);
    auto* reale = BottoneZoom(QStringLiteral("1:1"), QStringLiteral("Un pixel dello schermo per pixel (tasto 1)"), barra_);
    riduci->setObjectName(QStringLiteral("Riduci"));
    ingrandisci->setObjectName(QStringLiteral("Ingrandisci"));
    adatta->setObjectName(QStringLiteral("AdattaAllaFinestra"));
    reale->setObjectName(QStringLiteral("UnoAUno"));
    // The list type is spelled out because the buttons and the label have different pointer types.
    for (QWidget* w : std::initializer_list<QWidget*>{riduci, ingrandisci, adatta, reale, percentuale_})
        riga->addWidget(w);
    riga->addStretch();
    connect(riduci, &QToolButton::clicked, this, &VistaFotogramma::Riduci);
    connect(ingrandisci, &QToolButton::clicked, this, &VistaFotogramma::Ingrandisci);
    connect(adatta, &QToolButton::clicked, this, &VistaFotogramma::AdattaAllaFinestra);
    // clicked carries a bool, which must not arrive as the zoom factor, hence the lambda with a
    // fixed 1.
    connect(reale, &QToolButton::clicked, this, [this] { ImpostaZoom(1); });
    // Asked only once the buttons are in the layout, since they determine the height.
    const int alta = barra_->sizeHint().height();
    setViewportMargins(0, alta, 0, 0);

    Dimensiona();
}

QWidget* VistaFotogramma::tela() const
{
    return tela_;
}

QPoint VistaFotogramma::PuntoDelPixel(QPoint pixel) const
{
    // Half a pixel is added to reach the centre: at zoom 4 pixel 3 gives 14, and 14 / 4 leads back
    // to pixel 3. Below 1:1 several pixels can share one point.
    return QPoint(static_cast<int>(std::floor((pixel.x() + 0.5) * zoom_)),
                  static_cast<int>(std::floor((pixel.y() + 0.5) * zoom_)));
}

QRect VistaFotogramma::AlloSchermo(QRect pixel) const
{
    return tela_->AlloSchermo(pixel);
}

double VistaFotogramma::ZoomAdattato() const
{
    const QSize f = dimensione();
    // No frame yet: 1 avoids a division by zero.
    if (f.isEmpty())
        return 1;
    // The size the viewport would have without scroll bars, so the fit does not depend on whether
    // they are showing.
    const QSize v = maximumViewportSize() - QSize(0, barra_->height());
    // The tighter side decides: a 640 x 480 frame in 1500 x 1000 gives 2.34 and 2.08, hence 2
    // after rounding down. In 320 x 240 it gives 0.5, which is raised to 1 while riduci_ is false.
    const double z = std::min(static_cast<double>(v.width()) / f.width(), static_cast<double>(v.height()) / f.height());
    // Enlarged by a whole factor, so every frame pixel is a block of the same size.
    return std::clamp(z >= 1 ? std::floor(z) : z, riduci_ ? ZoomMinimo : 1.0, ZoomMassimo);
}

void VistaFotogramma::ImpostaZoom(double fattore)
{
    // Cleared before Zoom, because that emits zoomCambiato and its receivers may ask adattata().
    adatta_ = false;
    Zoom(fattore, viewport()->rect().center());
}

void VistaFotogramma::AdattaAllaFinestra()
{
    adatta_ = true;
    // Stays set from here on, so later fits may shrink a large frame as well.
    riduci_ = true;
    Zoom(ZoomAdattato(), QPoint(0, 0));
}

void VistaFotogramma::Ingrandisci()
{
    // The steps must be in ascending order for this search. The small tolerance makes a zoom that
    // equals a step move past it: 1 goes to 2, and a fitted 0.6 goes to 0.75.
    const auto p = std::upper_bound(PassiZoom.begin(), PassiZoom.end(), zoom_ + 1e-9);
    ImpostaZoom(p == PassiZoom.end() ? ZoomMassimo : *p);
}

void VistaFotogramma::Riduci()
{
    // The mirror case: the first step not below the current zoom is found and the one before it
    // taken, so 1 goes to 0.75 and 0.6 to 0.5.
    auto p = std::lower_bound(PassiZoom.begin(), PassiZoom.end(), zoom_ - 1e-9);
    ImpostaZoom(p == PassiZoom.begin() ? ZoomMinimo : *(p - 1));
}

void VistaFotogramma::Zoom(double fattore, QPoint fermo)
{
    fattore = std::clamp(fattore, ZoomMinimo, ZoomMassimo);
    // The frame point under fermo, which must be computed with the old zoom. With scroll 100,
    // fermo 50 and zoom 1 it is 150; at zoom 2 the scroll becomes 300 - 50 = 250.
    const QPointF sotto = (QPointF(fermo) + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value())) / zoom_;
    const bool cambia = fattore != zoom_;
    zoom_ = fattore;
    // Before the scroll bars are set: their range follows the content's size, and a value beyond
    // the old range would be cut off.
    Dimensiona();
    if (cambia) {
        horizontalScrollBar()->setValue(static_cast<int>(std::lround(sotto.x() * zoom_ - fermo.x())));
        verticalScrollBar()->setValue(static_cast<int>(std::lround(sotto.y() * zoom_ - fermo.y())));
    }
    // Sent even when the factor stays the same, since the fit may have been switched on or off.
    emit zoomCambiato();
}

void VistaFotogramma::Dimensiona()
{
    const QSize f = dimensione();
    tela_->resize(static_cast<int>(std::lround(f.width() * zoom_)), static_cast<int>(std::lround(f.height() * zoom_)));
    // Placed anew from their frame pixels each time, so rounding does not build up over several
    // zooms.
    for (SovrapposizioneVeicolo* s : sovrapposizioni_)
        s->setGeometry(tela_->AlloSchermo(s->pixel()));
    QRect tutto = QRect(QPoint(0, 0), tela_->size());
    // Labels that a screen put beside the frame also count, hidden ones included, so the scroll
    // range reaches them. The overlays are children of the canvas and are not visited.
    for (QObject* o : contenuto_->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && w != tela_)
            tutto |= w->geometry();
    // QRect::right() is the last column inside, so one is added to get a width; an empty canvas
    // gives -1 + 1 = 0.
    contenuto_->resize(tutto.right() + 1, tutto.bottom() + 1);
    percentuale_->setText(QString::number(std::lround(zoom_ * 100)) + QStringLiteral(" %"));
    tela_->update();
}

QSize VistaFotogramma::sizeHint() const
{
    const QSize f = dimensione();
    if (f.isEmpty())
        return QScrollArea::sizeHint();
    return f + QSize(0, barra_->sizeHint().height());
}

void VistaFotogramma::resizeEvent(QResizeEvent* evento)
{
    QScrollArea::resizeEvent(evento);
    // The bar lies outside the viewport and is not laid out by the scroll area. Its height is set
    // before the fit, which subtracts it.
    barra_->setGeometry(0, 0, width(), barra_->sizeHint().height());
    if (adatta_)
        Zoom(ZoomAdattato(), QPoint(0, 0));
}

bool VistaFotogramma::TastoZoom(int tasto)
{
    switch (tasto) {
    case Qt::Key_Plus:
    // On keyboards where + is the shifted =, the key also works without Shift.
    case Qt::Key_Equal:
        Ingrandisci();
        return true;
    case Qt::Key_Minus:
        Riduci();
        return true;
    case Qt::Key_0:
        AdattaAllaFinestra();
        return true;
    case Qt::Key_1:
        ImpostaZoom(1);
        return true;
    default:
        return false;
    }
}

void VistaFotogramma::keyPressEvent(QKeyEvent* evento)
{
    if (!TastoZoom(evento->key()))
        QScrollArea::keyPressEvent(evento);
}

void VistaFotogramma::wheelEvent(QWheelEvent* evento)
{
    const int passi = evento->angleDelta().y();
    // A purely horizontal wheel movement is left to the scroll area.
    if (passi == 0) {
        QScrollArea::wheelEvent(evento);
        return;
    }
    const double z = zoom_;
    const auto su = std::upper_bound(PassiZoom.begin(), PassiZoom.end(), z + 1e-9);
    const auto giu = std::lower_bound(PassiZoom.begin(), PassiZoom.end(), z - 1e-9);
    // Only the direction counts: each event moves one step, however large its delta.
    const double nuovo = passi > 0 ? (su == PassiZoom.end() ? ZoomMassimo : *su)
                                   : (giu == PassiZoom.begin() ? ZoomMinimo : *(giu - 1));
    // Otherwise the next resize would fit the frame again and undo this zoom.
    adatta_ = false;
    Zoom(nuovo, evento->position().toPoint());
    evento->accept();
}

void VistaFotogramma::Mostra(const MatriceRGB& fotogramma)
{
    Mostra(ImmagineDaMatrice(fotogramma));
}

void VistaFotogramma::Mostra(const QImage& fotogramma)
{
    // Compared before the new picture is stored, because dimensione() reads the stored one.
    const bool nuovaMisura = fotogramma.size() != dimensione();
    tela_->ImpostaFotogramma(fotogramma);
    tela_->lucido.Ridimensiona(fotogramma.width(), fotogramma.height());
    tela_->mascheraVisibile = false;
    // Set directly, without Zoom: the scroll position is not adjusted and zoomCambiato is not
    // sent. Dimensiona then applies the value.
    if (adatta_ && nuovaMisura)
        zoom_ = ZoomAdattato();
    Dimensiona();
    // sizeHint depends on the frame's size, so the surrounding layout must ask for it again.
    if (nuovaMisura)
        updateGeometry();
}

void VistaFotogramma::CambiaFotogramma(const MatriceRGB& fotogramma)
{
    QImage immagine = ImmagineDaMatrice(fotogramma);
    if (immagine.size() != dimensione()) {
        Mostra(immagine);
        return;
    }
    // With the size unchanged, zoom, overlays, marks and the mask's visibility all stay, and a
    // repaint is enough.
    tela_->ImpostaFotogramma(std::move(immagine));
    tela_->update();
}

const QImage& VistaFotogramma::fotogramma() const
{
    return tela_->fotogramma;
}

QSize VistaFotogramma::dimensione() const
{
    return tela_->fotogramma.size();
}

void VistaFotogramma::setFotogrammaVisibile(bool visibile)
{
    tela_->setVisible(visibile);
}

bool VistaFotogramma::fotogrammaVisibile() const
{
    // Not isVisible(), which would also be false while the window around the view has not been
    // shown.
    return !tela_->isHidden();
}

QWidget* VistaFotogramma::contenuto() const
{
    return contenuto_;
}

Lucido& VistaFotogramma::lucido()
{
    return tela_->lucido;
}

void VistaFotogramma::MostraMaschera(const MatriceRGB& maschera, int altezza, int larghezza)
{
    const QSize misure = dimensione();
    QImage& immagine = tela_->maschera;
    if (immagine.size() != misure)
        immagine = QImage(misure, QImage::Format_ARGB32);
    immagine.fill(Qt::transparent);
    // Limited by the caller's figures, the matrix and the frame, so that neither buffer is read or
    // written past its end.
    const int righe = std::min({altezza, maschera.altezza(), misure.height()});
    const int colonne = std::min({larghezza, maschera.larghezza(), misure.width()});
    const QRgb blu = qRgb(0, 0, 255);
    for (int r = 0; r < righe; ++r) {
        const uint8_t* in = maschera.riga(r);
        QRgb* out = reinterpret_cast<QRgb*>(immagine.scanLine(r));
        for (int c = 0; c < colonne; ++c)
            if (in[3 * c] == 0)
                out[c] = blu;
    }
    tela_->mascheraVisibile = true;
    tela_->update();
}

void VistaFotogramma::NascondiMaschera()
{
    // Only the flag changes: maschera() still returns the last mask.
    tela_->mascheraVisibile = false;
    tela_->update();
}

bool VistaFotogramma::mascheraVisibile() const
{
    return tela_->mascheraVisibile;
}

const QImage& VistaFotogramma::maschera() const
{
    return tela_->maschera;
}

SovrapposizioneVeicolo* VistaFotogramma::AggiungiSovrapposizione(QRect pixel, const QString& suggerimento, int tag,
                                                                  bool visibile)
{
    // A child of the canvas: it uses the canvas's coordinates, is hidden with it and receives the
    // mouse before it. The canvas owns it; the list holds plain pointers.
    auto* s = new SovrapposizioneVeicolo(tela_, tag, pixel);
    s->setGeometry(tela_->AlloSchermo(pixel));
    s->setCursor(Qt::PointingHandCursor);
    s->setToolTip(suggerimento);
    s->setVisible(visibile);
    connect(s, &SovrapposizioneVeicolo::cliccata, this, &VistaFotogramma::sovrapposizioneCliccata);
    sovrapposizioni_.push_back(s);
    return s;
}

void VistaFotogramma::SpostaSovrapposizione(SovrapposizioneVeicolo* s, QRect pixel)
{
    // Stored as well as applied, because Dimensiona computes the geometry from it at the next
    // zoom.
    s->pixel_ = pixel;
    s->setGeometry(tela_->AlloSchermo(pixel));
}

void VistaFotogramma::RimuoviSovrapposizioni()
{
    for (SovrapposizioneVeicolo* s : sovrapposizioni_) {
        s->hide();
        // Deleted at once, so pointers obtained from AggiungiSovrapposizione must not be used
        // after this call.
        delete s;
    }
    sovrapposizioni_.clear();
}

QImage VistaFotogramma::Composizione() const
{
    // Painted at 1:1 whatever the zoom. The vehicle overlays are separate widgets and do not
    // appear in it.
    QImage immagine(dimensione(), QImage::Format_RGB32);
    immagine.fill(Qt::black);
    QPainter p(&immagine);
    tela_->Dipingi(p);
    return immagine;
}
