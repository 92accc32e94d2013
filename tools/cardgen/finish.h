#pragma once

class QImage;

namespace cardgen {

// Turns a flat face into something like a photograph of a card on a table:
// lamp light and vignette, paper grain, a slightly darker edge and the table
// showing beyond the rounded corners. The same seed gives the same pixels. `scale` is
// the face's size over the card's: the mottling and the edge keep their size on the card,
// the grain stays one pixel fine.
void applyFinish(QImage &face, unsigned seed, double scale = 1);

} // namespace cardgen
