/*
 * Paints pictures into pixmaps with QPainter, with no image file to load. The functions share no
 * state, and each places its shapes in proportion to the measures it is given. Later strokes cover
 * earlier ones, so the order of the drawing calls is part of each picture.
 */
#include "gui/app/Decorazioni.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

QPixmap DisegnaSfondoMenu(QSize misure)
{
    QPixmap p(misure);
    p.fill(QColor(1, 5, 1));
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = misure.width(), h = misure.height();

    QRadialGradient alone(QPointF(w * 0.3, h * 0.35), std::max(w, h) * 0.6);
    alone.setColorAt(0, QColor(10, 45, 8));
    alone.setColorAt(1, QColor(1, 5, 1));
    painter.fillRect(p.rect(), alone);

    // A road running to a vanishing point, its lane marks fading with distance.
    const QPointF fuga(w * 0.32, h * 0.55);
    painter.setPen(QPen(QColor(40, 90, 20, 120), 2));
    painter.drawLine(fuga, QPointF(w * -0.1, h));
    painter.drawLine(fuga, QPointF(w * 0.75, h));
    // Squaring t packs the marks together near fuga and stretches them towards the viewer. Mark 1
    // runs from 1% to 3% of the way down, mark 8 from 79% to 88%; opacity grows with them from 52
    // to 136 and the pen from 1 to 3.
    for (int i = 1; i <= 8; ++i) {
        const double t = i / 9.0, t2 = (i + 0.45) / 9.0;
        const QPointF a = fuga + (QPointF(w * 0.32, h) - fuga) * (t * t);
        const QPointF b = fuga + (QPointF(w * 0.32, h) - fuga) * (t2 * t2);
        painter.setPen(QPen(QColor(90, 160, 30, 40 + 12 * i), 1 + i / 3));
        painter.drawLine(a, b);
    }
    // A faint survey grid.
    painter.setPen(QPen(QColor(30, 70, 15, 50), 1));
    for (double x = 0; x < w; x += 48)
        painter.drawLine(QPointF(x, 0), QPointF(x, h));
    for (double y = 0; y < h; y += 48)
        painter.drawLine(QPointF(0, y), QPointF(w, y));
    return p;
}

QPixmap BandieraInglese(QSize misure)
{
    QPixmap p(misure);
    p.fill(QColor(1, 33, 105));
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = misure.width(), h = misure.height();
    painter.setPen(QPen(Qt::white, h / 5));
    painter.drawLine(QPointF(0, 0), QPointF(w, h));
    painter.drawLine(QPointF(w, 0), QPointF(0, h));
    painter.setPen(QPen(QColor(200, 16, 46), h / 12));
    painter.drawLine(QPointF(0, 0), QPointF(w, h));
    painter.drawLine(QPointF(w, 0), QPointF(0, h));
    // Both white bars come before the red ones, so that no white crosses the red. The red bar
    // covers 0.42 to 0.58 of the height inside the white 0.36 to 0.64, which leaves a white edge
    // of 0.06 on each side.
    painter.fillRect(QRectF(0, h * 0.36, w, h * 0.28), Qt::white);
    painter.fillRect(QRectF(w * 0.5 - h * 0.14, 0, h * 0.28, h), Qt::white);
    painter.fillRect(QRectF(0, h * 0.42, w, h * 0.16), QColor(200, 16, 46));
    painter.fillRect(QRectF(w * 0.5 - h * 0.08, 0, h * 0.16, h), QColor(200, 16, 46));
    return p;
}

QPixmap BandieraItaliana(QSize misure)
{
    QPixmap p(misure);
    QPainter painter(&p);
    const int terzo = misure.width() / 3;
    painter.fillRect(0, 0, terzo, misure.height(), QColor(0, 146, 70));
    // The middle band takes what the division drops: 32 pixels give 10, 12 and 10. The three bands
    // must cover the whole pixmap, which is not filled beforehand.
    painter.fillRect(terzo, 0, misure.width() - 2 * terzo, misure.height(), Qt::white);
    painter.fillRect(misure.width() - terzo, 0, terzo, misure.height(), QColor(206, 43, 55));
    return p;
}

QPixmap LogoVarnelo(int lato)
{
    QPixmap p(lato, lato);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    // All coordinates and pen widths below are on a 64 by 64 grid; a lato of 128 doubles them.
    const double s = lato / 64.0;
    painter.scale(s, s);
    // The lane.
    QPainterPath corsia;
    corsia.moveTo(26, 6);
    corsia.lineTo(38, 6);
    corsia.lineTo(60, 60);
    corsia.lineTo(4, 60);
    corsia.closeSubpath();
    painter.fillPath(corsia, QColor(20, 60, 15));
    painter.setPen(QPen(QColor(128, 255, 0), 1.5, Qt::DashLine));
    painter.drawLine(QPointF(32, 8), QPointF(32, 58));
    // The tracked vehicle and its box.
    painter.fillRect(QRectF(35, 34, 10, 14), QColor(230, 230, 230));
    painter.setPen(QPen(QColor(255, 0, 0), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(32, 31, 16, 20));
    // The lens.
    painter.setPen(QPen(QColor(255, 255, 0), 3));
    // The handle starts on the rim: 12 · cos 45° is about 8.5, hence 30.5 and 32.5.
    painter.drawEllipse(QPointF(22, 24), 12, 12);
    painter.drawLine(QPointF(30.5, 32.5), QPointF(38, 40));
    return p;
}
