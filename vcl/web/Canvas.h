// Where the form paints its pictures: the client area's one canvas, whose backing store has
// one pixel per device pixel.
#pragma once

#include "Native.h"

namespace vcl::web {

// Has the page keep `bitmap` in the canvas's pixel order, unless it does already.
void KeepInPage(int form, const TBitmap &bitmap);

class PageCanvas : public Canvas {
public:
    explicit PageCanvas(int form) : form_(form) {}
    void FillBackground(const TRegion &region) override;
    void Draw(const TBitmap &bitmap, TPoint origin, const TRegion &clip) override;

private:
    int form_;
};

} // namespace vcl::web
