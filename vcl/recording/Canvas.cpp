/*
 * Paints into a plain bitmap in memory, pixel by pixel. Both painting calls go through one helper
 * that visits only the pixels inside the requested region, the painter's own clip and the bitmap,
 * so neither writes outside the target. The painter holds references to the bitmap and the clip,
 * so both must outlive it.
 */
#include "Canvas.h"

namespace vcl::recording {

namespace {

// Calls `put(x, y)` for each pixel of `region` that lies in `clip` and in `pixels`.
template <class Put>
void ForEachPixel(const TBitmap &pixels, const TRegion &clip, const TRegion &region, Put put) {
    const TRect bounds{0, 0, pixels.width, pixels.height};
    for (const TRect &r : region.Rects())
        for (const TRect &c : clip.Rects()) {
            const TRect on = r & c & bounds;
            for (int y = on.top; y < on.bottom; ++y)
                for (int x = on.left; x < on.right; ++x)
                    put(x, y);
        }
}

// Checks no range: x and y must already lie inside the bitmap, as ForEachPixel ensures.
std::uint32_t &At(TBitmap &pixels, int x, int y) {
    return pixels.pixels[static_cast<std::size_t>(y * pixels.width + x)];
}

} // namespace

void Painter::FillBackground(const TRegion &region) {
    ForEachPixel(pixels_, clip_, region, [this](int x, int y) { At(pixels_, x, y) = Background; });
}

void Painter::Draw(const TBitmap &bitmap, TPoint origin, const TRegion &clip) {
    // A target pixel is read at its distance from the origin: with the origin at (10, 5), pixel
    // (12, 6) takes the bitmap's (2, 1).
    const TRegion inside = TRegion(clip).Intersect(TRect::At(origin, bitmap.Size()));
    ForEachPixel(pixels_, clip_, inside, [&](int x, int y) {
        At(pixels_, x, y) = bitmap.Pixel(x - origin.x, y - origin.y);
    });
}

} // namespace vcl::recording
