/*
 * Draws blue and red line segments on an overlay without clearing it, red last so it covers blue
 * where they cross.
 */
#include "gui/georef/SegniLucido.h"

#include "gui/ui/VistaFotogramma.h"

void DisegnaTratti(Lucido& lucido, const std::vector<Tratto>& tratti, QColor colore)
{
    lucido.Penna(colore, 1);
    for (const Tratto& s : tratti)
        lucido.Linea(s.x1, s.y1, s.x2, s.y2);
}

void DisegnaSegni(Lucido& lucido, const Segni& segni)
{
    DisegnaTratti(lucido, segni.Blu, QColor(0, 0, 255));
    DisegnaTratti(lucido, segni.Rossi, QColor(255, 0, 0));
}
