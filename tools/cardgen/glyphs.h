#pragma once

#include "deck.h"

#include <QPainterPath>

namespace cardgen {

// Corner index glyphs, drawn as our own strokes rather than a font so the
// faces do not depend on what font the machine has. Units: the cap height is
// 1, the top is y = 0 and the glyph is horizontally centred on x = 0.
QPainterPath indexGlyph(Rank rank);

} // namespace cardgen
