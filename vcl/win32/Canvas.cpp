// A 32-bit BI_RGB device-independent bitmap holds each pixel as blue, green, red and a
// pad byte in memory: on a little-endian machine, as Windows always is, TBitmap's
// 0xFFRRGGBB words as they are. They are handed over unconverted.
#include "Canvas.h"

#include <vector>

namespace vcl::win32 {

HRGN ClientRegion(const TRegion &region, POINT origin) {
    const std::vector<TRect> &rects = region.Rects();
    const std::size_t size = sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT);
    RegionData buffer(size);
    RGNDATA *data = buffer.Get();
    auto *out = reinterpret_cast<RECT *>(data->Buffer);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const TRect &r = rects[i];
        out[i] = {r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y};
    }
    const TRect b = region.Bounds();
    data->rdh = {
        sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(rects.size()),
        static_cast<DWORD>(rects.size() * sizeof(RECT)),
        RECT{b.left - origin.x, b.top - origin.y, b.right - origin.x, b.bottom - origin.y}};
    return ExtCreateRegion(nullptr, static_cast<DWORD>(size), data);
}

void Painter::FillBackground(const TRegion &region) {
    HRGN area = ClientRegion(region, origin_);
    FillRgn(dc_, area, GetSysColorBrush(COLOR_BTNFACE));
    DeleteObject(area);
}

// One call a picture, whatever the shape of its part: the rows of the part's bounds as a
// top-down bitmap, whole from its first row, clipped to the part where that is more than
// one rectangle.
void Painter::Draw(const TBitmap &bitmap, TPoint origin, const TRegion &clip) {
    const TRect part = clip.Bounds() & TRect::At(origin, {bitmap.width, bitmap.height});
    if (part.Empty())
        return;
    const bool clipped = clip.Rects().size() > 1;
    if (clipped) {
        HRGN area = ClientRegion(clip, origin_);
        SelectClipRgn(dc_, area);
        DeleteObject(area);
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = bitmap.width;
    info.bmiHeader.biHeight = -part.Height(); // rows top to bottom
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const std::uint32_t *rows =
        bitmap.pixels.data() + static_cast<std::size_t>(part.top - origin.y) * bitmap.width;
    SetDIBitsToDevice(dc_, part.left - origin_.x, part.top - origin_.y,
                      static_cast<DWORD>(part.Width()), static_cast<DWORD>(part.Height()),
                      part.left - origin.x, 0, 0, static_cast<UINT>(part.Height()), rows, &info,
                      DIB_RGB_COLORS);
    if (clipped)
        SelectClipRgn(dc_, nullptr);
}

} // namespace vcl::win32
