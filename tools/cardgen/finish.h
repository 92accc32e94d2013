#pragma once

class QImage;

namespace cardgen {

// Turns a flat face into something like a photograph of a card on a table:
// lamp light and vignette, paper grain, a slightly darker edge and the table
// showing beyond the rounded corners. The same seed gives the same pixels.
void applyFinish(QImage &face, unsigned seed);

} // namespace cardgen
