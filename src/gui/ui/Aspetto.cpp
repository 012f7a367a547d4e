#include "ui/Aspetto.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

QFont FontVarnelo(int punti, bool grassetto)
{
    QFont font;
    // Tahoma is narrow: the fallbacks are the narrow sans-serifs of the other systems, so
    // that captions drawn for Tahoma still fit their 150-pixel buttons.
    font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"),
                      QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(punti);
    font.setBold(grassetto);
    return font;
}

QPixmap ImmagineBottone()
{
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
        painter.drawRoundedRect(QRectF(0.5, 0.5, 149, 29), 6, 6);
        painter.setPen(QPen(QColor(128, 255, 0, 60), 1));
        painter.drawLine(QPointF(6, 2.5), QPointF(144, 2.5));
        return p;
    }();
    return immagine;
}

QLabel* CreaEtichettaAttesa(QWidget* genitore)
{
    auto* etichetta = new QLabel(TestoAttesa, genitore);
    etichetta->setFont(FontVarnelo(24, true));
    QPalette tavolozza = etichetta->palette();
    tavolozza.setColor(QPalette::WindowText, ColoreGiallo);
    etichetta->setPalette(tavolozza);
    etichetta->adjustSize();
    etichetta->hide();
    return etichetta;
}

void StileCampo(QWidget* campo)
{
    QPalette tavolozza = campo->palette();
    tavolozza.setColor(QPalette::Base, ColoreFondoCampo);
    tavolozza.setColor(QPalette::Text, ColoreTestoBottone);
    tavolozza.setColor(QPalette::WindowText, ColoreTestoBottone);
    campo->setPalette(tavolozza);
    campo->setFont(FontVarnelo(9));
}

void StileScelta(QWidget* scelta)
{
    StileCampo(scelta);
    QPalette tavolozza = scelta->palette();
    tavolozza.setColor(QPalette::Button, ColoreFondoCampo);
    tavolozza.setColor(QPalette::ButtonText, ColoreTestoBottone);
    scelta->setPalette(tavolozza);
}
