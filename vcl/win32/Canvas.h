// Where the Win32 backend's window paints the form's pictures.
#pragma once

#include "Native.h"

#include <windows.h>

#include <cstddef>
#include <vector>

namespace vcl::win32 {

// Room for a system region's data of `size` bytes: on the stack where it has a few
// rectangles, as a window's regions do.
class RegionData {
public:
    explicit RegionData(std::size_t size) {
        if (size > sizeof(small_))
            large_.resize(size);
    }
    RGNDATA *Get() {
        return large_.empty() ? reinterpret_cast<RGNDATA *>(&small_)
                              : reinterpret_cast<RGNDATA *>(large_.data());
    }

private:
    struct {
        RGNDATAHEADER header;
        RECT rects[16];
    } small_;
    std::vector<unsigned char> large_;
};

// A region of the form's content as one system region in client coordinates, the content
// shifted by the scroll position `origin`. Each call into the system with a region costs
// one setting-up of its clipping, where the same call a rectangle at a time costs one each.
HRGN ClientRegion(const TRegion &region, POINT origin);

// Draws in client coordinates, the content shifted by the scroll position.
class Painter : public Canvas {
public:
    Painter(HDC dc, POINT origin) : dc_(dc), origin_(origin) {}
    void FillBackground(const TRegion &region) override;
    void Draw(const TBitmap &bitmap, TPoint origin, const TRegion &clip) override;

private:
    HDC dc_;
    POINT origin_;
};

} // namespace vcl::win32
