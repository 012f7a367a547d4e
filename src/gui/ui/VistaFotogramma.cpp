#include "gui/ui/VistaFotogramma.h"

#include "gui/ui/Aspetto.h"
#include "gui/ui/Conversione.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cassert>
#include <initializer_list>

// The frame picture and its two layers, painted in one widget at frame-pixel scale.
class TelaFotogramma : public QWidget {
public:
    explicit TelaFotogramma(VistaFotogramma* vista, QWidget* genitore) : QWidget(genitore), vista_(vista)
    {
        setMouseTracking(true);
        lucido.cambiato_ = [this](QRect zona, bool bianco) {
            AggiornaTrasparente(zona, bianco);
            update();
        };
    }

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
        fotogramma = std::move(immagine);
        // Painted as the screen's own format, converted once a frame rather than at every paint.
        dipinto_ = fotogramma.convertToFormat(QImage::Format_RGB32);
    }

    QImage fotogramma;
    QImage maschera;  // ARGB32: blue or transparent
    bool mascheraVisibile = false;
    Lucido lucido;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        Dipingi(p);
    }
    void mousePressEvent(QMouseEvent* e) override { emit vista_->clic(e->position().toPoint(), e->button()); }
    void mouseMoveEvent(QMouseEvent* e) override { emit vista_->movimento(e->position().toPoint()); }
    void mouseReleaseEvent(QMouseEvent* e) override { emit vista_->rilascio(e->position().toPoint(), e->button()); }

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
        if (lucidoTrasparente_.size() != sorgente.size()) {
            lucidoTrasparente_ = QImage(sorgente.size(), QImage::Format_ARGB32_Premultiplied);
            lucidoTrasparente_.fill(Qt::transparent);
            segnato_ = QRegion();
            zona = sorgente.rect();
            if (bianco)
                return;
        }
        zona &= sorgente.rect();
        if (zona.isEmpty())
            return;
        if (bianco) {
            // Cleared: only what was marked needs clearing.
            QPainter p(&lucidoTrasparente_);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            for (const QRect& r : segnato_ & zona)
                p.fillRect(r, Qt::transparent);
            segnato_ -= zona;
            return;
        }
        segnato_ += zona;
        const QRgb bianca = qRgb(255, 255, 255);
        for (int r = zona.top(); r <= zona.bottom(); ++r) {
            const QRgb* in = reinterpret_cast<const QRgb*>(sorgente.constScanLine(r));
            QRgb* out = reinterpret_cast<QRgb*>(lucidoTrasparente_.scanLine(r));
            for (int c = zona.left(), fine = zona.right(); c <= fine; ++c) {
                const QRgb pixel = in[c] | 0xff000000u;
                out[c] = pixel == bianca ? 0u : pixel;
            }
        }
    }

    VistaFotogramma* vista_;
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
    const int margine = std::max(spessore, 1) + 1;
    return zona.adjusted(-margine, -margine, margine, margine);
}

}  // namespace

template <class Disegna>
void Lucido::disegna(Disegna&& d)
{
    if (immagine_.isNull())
        return;
    QRect zona;
    {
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
    if (bianco)
        segnato_ -= zona;
    else
        segnato_ += zona & immagine_.rect();
    if (cambiato_)
        cambiato_(zona, bianco);
}

void Lucido::Ridimensiona(int larghezza, int altezza)
{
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
    Cambiato(immagine_.rect(), true);
}

void Lucido::Copia(const QImage& immagine)
{
    immagine_ = immagine.convertToFormat(QImage::Format_RGB32);
    segnato_ = QRegion();
    Cambiato(immagine_.rect());
}

void Lucido::Cancella(int x1, int y1, int x2, int y2)
{
    disegna([&](QPainter& p) {
        const QRect zona(QPoint(x1, y1), QPoint(x2, y2));
        p.fillRect(zona, Qt::white);
        return zona.normalized().adjusted(-1, -1, 1, 1);
    });
}

void Lucido::Penna(QColor colore, int spessore)
{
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
    Poligono({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}});
}

void Lucido::Poligono(const std::vector<QPoint>& punti)
{
    disegna([&](QPainter& p) {
        p.drawPolygon(punti.data(), static_cast<int>(punti.size()));
        QRect zona;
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
        return ZonaTratto({{x - mezzoLato, y - mezzoLato}, {x + mezzoLato, y + mezzoLato}}, spessore_);
    });
}

QRgb Lucido::ColoreTarga(QColor penna)
{
    // Almost white, never the white that is transparent; black behind a light pen.
    return penna.lightness() > 160 ? qRgb(0, 0, 0) : qRgb(250, 250, 250);
}

void Lucido::Testo(int x, int y, const QString& testo)
{
    disegna([&](QPainter& p) {
        // On a plate of its own: a red number stays readable on a red vehicle.
        QFont font = FontVarnelo(8, true);
        font.setPixelSize(12);
        p.setFont(font);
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
    assert(immagine.larghezza() == immagine_.width() && immagine.altezza() == immagine_.height());
    zona &= immagine_.rect();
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
    evento->accept();
}

void SovrapposizioneVeicolo::mouseReleaseEvent(QMouseEvent* evento)
{
    if (evento->button() == Qt::LeftButton && rect().contains(evento->position().toPoint()))
        emit cliccata(tag_);
}

// ---- VistaFotogramma

VistaFotogramma::VistaFotogramma(QWidget* genitore)
    : QScrollArea(genitore), contenuto_(new QWidget), tela_(new TelaFotogramma(this, contenuto_))
{
    setWidget(contenuto_);
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFrameShape(QFrame::NoFrame);
    contenuto_->setAutoFillBackground(false);
    tela_->move(0, 0);
    tela_->resize(0, 0);
}

void VistaFotogramma::Mostra(const MatriceRGB& fotogramma)
{
    Mostra(ImmagineDaMatrice(fotogramma));
}

void VistaFotogramma::Mostra(const QImage& fotogramma)
{
    tela_->ImpostaFotogramma(fotogramma);
    tela_->resize(fotogramma.size());
    tela_->lucido.Ridimensiona(fotogramma.width(), fotogramma.height());
    tela_->mascheraVisibile = false;
    const QRect tutto = contenuto_->childrenRect() | QRect(QPoint(0, 0), fotogramma.size());
    contenuto_->resize(tutto.right() + 1, tutto.bottom() + 1);
    tela_->update();
}

void VistaFotogramma::CambiaFotogramma(const MatriceRGB& fotogramma)
{
    QImage immagine = ImmagineDaMatrice(fotogramma);
    if (immagine.size() != dimensione()) {
        Mostra(immagine);
        return;
    }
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
    auto* s = new SovrapposizioneVeicolo(tela_, tag);
    s->setGeometry(pixel);
    s->setCursor(Qt::PointingHandCursor);
    s->setToolTip(suggerimento);
    s->setVisible(visibile);
    connect(s, &SovrapposizioneVeicolo::cliccata, this, &VistaFotogramma::sovrapposizioneCliccata);
    sovrapposizioni_.push_back(s);
    return s;
}

void VistaFotogramma::RimuoviSovrapposizioni()
{
    for (SovrapposizioneVeicolo* s : sovrapposizioni_) {
        s->hide();
        delete s;
    }
    sovrapposizioni_.clear();
}

QImage VistaFotogramma::Composizione() const
{
    QImage immagine(dimensione(), QImage::Format_RGB32);
    immagine.fill(Qt::black);
    QPainter p(&immagine);
    tela_->Dipingi(p);
    return immagine;
}
