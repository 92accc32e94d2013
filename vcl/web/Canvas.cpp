// The canvas's painting; the page's side is Canvas.js.
//
// The background is the client area's own colour showing through: the canvas is cleared
// there, so that the window's colour is the page's button face, set once in its style.
// Pictures go in with putImageData at device-pixel origins, which no transform scales.
// A TBitmap's words 0xAARRGGBB are, in memory, blue, green, red, alpha; the canvas takes
// red, green, blue, alpha: red and blue are swapped once per bitmap, here rather than in
// the page (whose loop, run once, would take several times as long), and the page keeps
// what came of it. A bitmap made in slices is swapped as it is made (Form::Prepare), so
// that the frame that first draws it only puts it in; any other as it is first drawn.
#include "Canvas.h"

#include "Page.h"

#include <cstdint>
#include <memory>

namespace vcl::web {

void PageCanvas::FillBackground(const TRegion &region) {
    for (const TRect &r : region.Rects())
        morvelin_canvas_clear(form_, r.left, r.top, r.Width(), r.Height());
}

void KeepInPage(int form, const TBitmap &bitmap) {
    const std::uint32_t *const pixels = bitmap.pixels.data();
    if (morvelin_canvas_kept(form, pixels, bitmap.width, bitmap.height))
        return;
    // 0xAARRGGBB words to bytes red, green, blue, alpha (0xAABBGGRR, little-endian). Each
    // word is written: left uninitialised till then, saving a pass over it.
    const std::size_t count = bitmap.pixels.size();
    const std::unique_ptr<std::uint32_t[]> rgba(new std::uint32_t[count]);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels[i];
        rgba[i] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    }
    morvelin_canvas_keep(form, pixels, rgba.get(), bitmap.width, bitmap.height);
}

void PageCanvas::Draw(const TBitmap &bitmap, TPoint origin, const TRegion &clip) {
    KeepInPage(form_, bitmap);
    const TRect picture = TRect::At(origin, bitmap.Size());
    for (const TRect &r : clip.Rects()) {
        const TRect on = r & picture;
        if (!on.Empty())
            morvelin_canvas_put(form_, bitmap.pixels.data(), origin.x, origin.y, on.left, on.top,
                                on.Width(), on.Height());
    }
}

} // namespace vcl::web
