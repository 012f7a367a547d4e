#include "gui/ui/BottoneImmagine.h"

#include "gui/ui/Aspetto.h"

#include <QLabel>
#include <QMouseEvent>

BottoneImmagine::BottoneImmagine(const QString& didascalia, QWidget* genitore, QColor colore)
    : QWidget(genitore), immagine_(new QLabel(this)), etichetta_(new QLabel(didascalia, this))
{
    setFixedSize(150, 30);
    setCursor(Qt::PointingHandCursor);
    immagine_->setGeometry(0, 0, 150, 30);
    immagine_->setPixmap(ImmagineBottone());
    etichetta_->setGeometry(0, 0, 150, 30);
    etichetta_->setAlignment(Qt::AlignCenter);
    etichetta_->setWordWrap(true);  // a long caption takes two lines rather than being cut
    etichetta_->setFont(FontVarnelo(8, true));
    // The labels let the mouse through, so picture and caption are one click target.
    immagine_->setAttribute(Qt::WA_TransparentForMouseEvents);
    etichetta_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setColore(colore);
}

QString BottoneImmagine::didascalia() const
{
    return etichetta_->text();
}

void BottoneImmagine::setDidascalia(const QString& testo)
{
    etichetta_->setText(testo);
}

void BottoneImmagine::setColore(QColor colore)
{
    QPalette tavolozza = etichetta_->palette();
    tavolozza.setColor(QPalette::WindowText, colore);
    // Disabled, the picture turns mid grey: a green caption on it could not be read.
    tavolozza.setColor(QPalette::Disabled, QPalette::WindowText, QColor(235, 235, 235));
    etichetta_->setPalette(tavolozza);
}

void BottoneImmagine::setImmagine(const QPixmap& immagine)
{
    immagine_->setPixmap(immagine);
}

void BottoneImmagine::mousePressEvent(QMouseEvent* evento)
{
    premuto_ = evento->button() == Qt::LeftButton;
}

void BottoneImmagine::mouseReleaseEvent(QMouseEvent* evento)
{
    const bool clic = premuto_ && evento->button() == Qt::LeftButton && rect().contains(evento->position().toPoint());
    premuto_ = false;
    if (clic)
        emit clicked();
}
