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

// The picture's size at `scale` times the card's: width x height rounded.
QSize faceSize(const Card &card, double scale);

// The finished picture of one card at `scale` times its size (faceSize): the same face
// drawn from the same paths, supersampled the same way.
QImage renderFace(const Card &card, unsigned seed, double scale = 1);

} // namespace cardgen
