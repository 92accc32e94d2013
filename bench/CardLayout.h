// Where the main window shows each card: the picture at natural size from its control's
// top-left, clipped to the control's area, as the window's design places them. Shared by
// the floors, which show the cards at the same places, and by the press timer, which
// waits for the new card to be drawn.
#pragma once

#include "PictureSizes.h"
#include "Unit1.h"

#include <algorithm>

struct CardRect {
    int x, y, width, height;
};

// Card k, 1 to 32, in window (client area) coordinates.
inline CardRect CardAt(int k) {
    const cards::PictureSize size = cards::PictureSizes[static_cast<unsigned>(k - 1)];
    const TComponentDesign &control = TForm1::Design[static_cast<unsigned>(k - 1)].design;
    return {control.left, control.top, std::min(size.width, control.width),
            std::min(size.height, control.height)};
}

// The part of card k that the main window never covers with its buttons (from x = 240)
// or labels (from y = 360): what every window showing the card must draw.
inline CardRect UncoveredCardAt(int k) {
    const CardRect card = CardAt(k);
    return {card.x, card.y, std::min(card.x + card.width, 240) - card.x,
            std::min(card.y + card.height, 360) - card.y};
}
