#pragma once

#include "rilievo/GeorefRilievo.h"

#include <QColor>

class Lucido;

// The marks of a point list on a drawing layer: blue sides first, red crosses over them,
// 1-pixel pens.
void DisegnaSegni(Lucido& lucido, const Segni& segni);
void DisegnaTratti(Lucido& lucido, const std::vector<Tratto>& tratti, QColor colore);
