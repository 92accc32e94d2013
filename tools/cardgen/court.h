#pragma once

#include "deck.h"

#include <QRectF>

class QPainter;

namespace cardgen {

// A framed, two-headed figure for the valet, dame or roi: the upper half is
// drawn once and repeated turned 180 degrees below the dividing line.
void drawCourt(QPainter &painter, const QRectF &frame, Rank rank, Suit suit);

} // namespace cardgen
