#include "gui/ui/VistaFotogramma.h"

#include "gui/ui/Aspetto.h"
#include "gui/ui/Conversione.h"

#include <QMouseEvent>
#include <cassert>
#include <algorithm>
#include <QPainter>

// The frame picture and its two layers, painted in one widget at frame-pixel scale.
class TelaFotogramma : public QWidget {
public:
    explicit TelaFotogramma(VistaFotogramma* vista, QWidget* genitore) : QWidget(genitore), vista_(vista)
    {
        setMouseTracking(true);
        lucido.cambiato_ = [this] {
            lucidoTrasparente_ = QImage();
            update();
        };
    }

    void Dipingi(QPainter& p) const
    {
        if (!fotogramma.isNull())
            p.drawImage(0, 0, fotogramma);
        if (mascheraVisibile && !maschera.isNull())
            p.drawImage(0, 0, maschera);
        if (!lucido.immagine_.isNull())
            p.drawImage(0, 0, LucidoTrasparente());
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
    // The layer with white made transparent, rebuilt only after a drawing changed it.
    const QImage& LucidoTrasparente() const
    {
        if (lucidoTrasparente_.isNull()) {
            const QImage& sorgente = lucido.immagine_;
            lucidoTrasparente_ = QImage(sorgente.size(), QImage::Format_ARGB32);
            const QRgb bianco = qRgb(255, 255, 255);
            for (int r = 0; r < sorgente.height(); ++r) {
                const QRgb* in = reinterpret_cast<const QRgb*>(sorgente.constScanLine(r));
                QRgb* out = reinterpret_cast<QRgb*>(lucidoTrasparente_.scanLine(r));
                for (int c = 0; c < sorgente.width(); ++c) {
                    const QRgb pixel = in[c] | 0xff000000u;
                    out[c] = pixel == bianco ? 0u : pixel;
                }
            }
        }
        return lucidoTrasparente_;
    }

    VistaFotogramma* vista_;
    mutable QImage lucidoTrasparente_;
};

// ---- Lucido

template <class Disegna>
void Lucido::disegna(Disegna&& d)
{
    if (immagine_.isNull())
        return;
    {
        QPainter p(&immagine_);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        QPen penna(penna_);
        penna.setWidth(spessore_);
        p.setPen(penna);
        p.setBrush(Qt::NoBrush);
        d(p);
    }
    if (cambiato_)
        cambiato_();
}

void Lucido::Ridimensiona(int larghezza, int altezza)
{
    immagine_ = QImage(larghezza, altezza, QImage::Format_RGB32);
    Pulisci();
}

void Lucido::Pulisci()
{
    immagine_.fill(Qt::white);
    if (cambiato_)
        cambiato_();
}

void Lucido::Copia(const QImage& immagine)
{
    immagine_ = immagine.convertToFormat(QImage::Format_RGB32);
    if (cambiato_)
        cambiato_();
}

void Lucido::Cancella(int x1, int y1, int x2, int y2)
{
    disegna([&](QPainter& p) { p.fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)), Qt::white); });
}

void Lucido::Penna(QColor colore, int spessore)
{
    penna_ = colore;
    spessore_ = spessore;
}

void Lucido::Linea(int x1, int y1, int x2, int y2)
{
    disegna([&](QPainter& p) { p.drawLine(x1, y1, x2, y2); });
}

void Lucido::Rettangolo(int x1, int y1, int x2, int y2)
{
    Poligono({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}});
}

void Lucido::Poligono(const std::vector<QPoint>& punti)
{
    disegna([&](QPainter& p) { p.drawPolygon(punti.data(), static_cast<int>(punti.size())); });
}

void Lucido::Croce(int x, int y, int mezzoLato)
{
    disegna([&](QPainter& p) {
        p.drawLine(x - mezzoLato, y, x + mezzoLato, y);
        p.drawLine(x, y - mezzoLato, x, y + mezzoLato);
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
        p.drawText(QRect(x, y, 10000, 1000), Qt::AlignLeft | Qt::AlignTop, testo);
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
    if (cambiato_)
        cambiato_();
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
    tela_->fotogramma = fotogramma;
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
    tela_->fotogramma = std::move(immagine);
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
