/*
 * Copies pixels between the core's RGB matrix and Qt's pictures, one row at a time; empty input
 * gives empty output.
 */
#include "gui/ui/Conversione.h"

#include <cstring>

QImage ImmagineDaMatrice(const MatriceRGB& matrice)
{
    if (matrice.vuota())
        return {};
    QImage immagine(matrice.larghezza(), matrice.altezza(), QImage::Format_RGB888);
    // At a width of 5, the pixels take 15 bytes but a QImage row takes 16: one copy of the whole
    // block would shift the later rows.
    for (int r = 0; r < matrice.altezza(); ++r)
        std::memcpy(immagine.scanLine(r), matrice.riga(r), matrice.byteRiga());
    return immagine;
}

MatriceRGB MatriceDaImmagine(const QImage& immagine)
{
    if (immagine.isNull())
        return {};
    const QImage rgb = immagine.format() == QImage::Format_RGB888 ? immagine
                                                                  : immagine.convertToFormat(QImage::Format_RGB888);
    MatriceRGB matrice(rgb.height(), rgb.width());
    for (int r = 0; r < rgb.height(); ++r)
        std::memcpy(matrice.riga(r), rgb.constScanLine(r), matrice.byteRiga());
    return matrice;
}
