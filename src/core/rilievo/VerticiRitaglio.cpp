/*
 * Gives the crop area's vertices for drawing, straight from the survey.
 */
#include "rilievo/Preparazione.h"

std::vector<VerticeRitaglio> VerticiRitaglio(const Rilievo& rilievo)
{
    return VerticiDaDisegnare(rilievo.AreaRitaglio);
}
