#pragma once

#include "deck.h"

#include <QPainterPath>
#include <QPointF>

class QPainter;

namespace cardgen {

// Suit outline centred on the origin, one unit tall, pointing up.
const QPainterPath &suitShape(Suit suit);

// Fills a pip of the given height centred on `centre`; upside-down pips are
// turned 180 degrees, as in the lower half of a card.
void drawPip(QPainter &painter, Suit suit, QPointF centre, qreal height, bool upsideDown = false);

// The pip outline placed as drawPip would place it.
QPainterPath pipPath(Suit suit, QPointF centre, qreal height, bool upsideDown = false);

} // namespace cardgen
