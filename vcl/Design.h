// The design-time properties of a window and its components: fixed data, never changed
// at run time.
#pragma once

#include <QColor>

struct TFormDesign {
    const char *caption;
    int left, top;                 // outer position on screen
    int clientWidth, clientHeight; // inside the window manager's frame
    const char *fontName;          // preferred face; the nearest sans-serif one stands in
    int fontHeight;                // pixels at the design resolution
};

struct TComponentDesign {
    const char *name;
    int left, top, width, height; // client coordinates; labels size themselves to text
    const char *caption = "";
    int tabOrder = -1;     // -1: not in the tab order (pictures, timer)
    QColor fontColor = {}; // invalid: the window-text colour
    int interval = 0;      // timers: period in milliseconds
};
