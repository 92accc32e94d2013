// A 32-bit BI_RGB device-independent bitmap holds each pixel as blue, green, red and a
// pad byte in memory: on a little-endian machine, as Windows always is, TBitmap's
// 0xFFRRGGBB words as they are. They are handed over unconverted.
#include "Canvas.h"

namespace vcl::win32 {

void Painter::FillBackground(const TRegion &region) {
    for (const TRect &r : region.Rects()) {
        const RECT rect{r.left - origin_.x, r.top - origin_.y, r.right - origin_.x,
                        r.bottom - origin_.y};
        FillRect(dc_, &rect, GetSysColorBrush(COLOR_BTNFACE));
    }
}

// Each rectangle is handed over as a top-down bitmap of its own rows, whole from its
// first row: the least ambiguous form of the call, and no clip to set up and undo.
void Painter::Draw(const TBitmap &bitmap, TPoint origin, const TRegion &clip) {
    const TRect picture = TRect::At(origin, {bitmap.width, bitmap.height});
    for (const TRect &r : clip.Rects()) {
        const TRect part = r & picture;
        if (part.Empty())
            continue;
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
    }
}

} // namespace vcl::win32
