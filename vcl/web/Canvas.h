// Where the form paints its pictures: the client area's one canvas, whose backing store has
// one pixel per device pixel.
#pragma once

#include "Native.h"

namespace vcl::web {

class PageCanvas : public Canvas {
public:
    explicit PageCanvas(int form) : form_(form) {}
    void FillBackground(const TRegion &region) override;
    void Draw(const TBitmap &bitmap, TPoint origin, const TRegion &clip) override;

private:
    int form_;
};

} // namespace vcl::web
