#pragma once

#include "deck.h"

#include <QImage>
#include <QPointF>

#include <vector>

namespace cardgen {

// Paper tone the faces are printed on, before the photographic finish.
QColor paperColour();

struct PipSpot {
    QPointF at; // 0..1 across the pip field, columns at 0, 0.5 and 1
    bool upsideDown;
};

// Pip positions for 7 to 10; empty for the other ranks.
std::vector<PipSpot> pipLayout(Rank rank);

// The finished picture of one card, exactly width x height.
QImage renderFace(const Card &card, unsigned seed);

} // namespace cardgen
