// Where the recording backend paints: a bitmap of its own, as a window's paint event
// would, only inside what it is to paint.
#pragma once

#include "Native.h"

#include <cstdint>

namespace vcl::recording {

// What the background is painted with.
inline constexpr std::uint32_t Background = 0xFFC0C0C0;

// TBitmap's 0xFFRRGGBB words are copied as they are; the background is Background.
class Painter : public Canvas {
public:
    Painter(TBitmap &pixels, const TRegion &clip) : pixels_(pixels), clip_(clip) {}

    void FillBackground(const TRegion &region) override;
    void Draw(const TBitmap &bitmap, TPoint origin, const TRegion &clip) override;

private:
    TBitmap &pixels_;
    const TRegion &clip_;
};

} // namespace vcl::recording
