// The canvas's painting; the page's side is Canvas.js.
//
// The background is the client area's own colour showing through: the canvas is cleared
// there, so that the window's colour is the page's button face, set once in its style.
// Pictures go in with putImageData at device-pixel origins, which no transform scales.
// A TBitmap's words 0xAARRGGBB are, in memory, blue, green, red, alpha; the canvas takes
// red, green, blue, alpha: Canvas.js swaps red and blue once per bitmap, as it first draws it,
// and keeps what it made.
#include "Canvas.h"

#include "Page.h"

namespace vcl::web {

void PageCanvas::FillBackground(const TRegion &region) {
    for (const TRect &r : region.Rects())
        morvelin_canvas_clear(form_, r.left, r.top, r.Width(), r.Height());
}

void PageCanvas::Draw(const TBitmap &bitmap, TPoint origin, const TRegion &clip) {
    const TRect picture = TRect::At(origin, bitmap.Size());
    for (const TRect &r : clip.Rects()) {
        const TRect on = r & picture;
        if (!on.Empty())
            morvelin_canvas_put(form_, bitmap.pixels.data(), bitmap.width, bitmap.height, origin.x,
                                origin.y, on.left, on.top, on.Width(), on.Height());
    }
}

} // namespace vcl::web
