// Where the Win32 backend's window paints the form's pictures.
#pragma once

#include "Native.h"

#include <windows.h>

namespace vcl::win32 {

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
