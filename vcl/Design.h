// The design-time properties of a window and its components: fixed data, never changed
// at run time. Positions and sizes are pixels at the design resolution (96 per inch).
#pragma once

#include "Types.h"

struct TFormDesign {
    const char *name; // the form's component name
    const char *caption;
    int left, top;                 // outer position on screen
    int clientWidth, clientHeight; // inside the window manager's frame
    const char *fontName;          // preferred face; the nearest sans-serif one stands in
    int fontHeight;                // pixels at the design resolution
};

// The design's text height at 96 pixels per inch: where the system sizes text itself,
// positions and sizes follow the height it gives the design's font over this one.
inline constexpr int DesignTextHeight = 13;

// The blank around a label's text on each side, in design pixels.
inline constexpr int LabelMargin = 2;

struct TComponentDesign {
    const char *name;
    int left, top, width, height; // client coordinates; labels size themselves to text
    const char *caption = "";
    int tabOrder = -1;            // -1: not in the tab order (pictures, timer)
    TColor fontColor = clDefault; // the window-text colour unless given
    int interval = 0;             // timers: period in milliseconds

    constexpr TRect Bounds() const { return {left, top, left + width, top + height}; }
};
