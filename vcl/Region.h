// A set of pixels as rectangles in bands, the form X11's and Qt's regions take: sorted by
// top, then left; the rectangles of a band share its top and bottom and neither touch nor
// overlap. The operations also join touching bands with the same spans. Windows need a
// few dozen rectangles at most, so plain lists do.
#pragma once

#include "Types.h"

#include <vector>

class TRegion {
public:
    TRegion() = default;
    // NOLINTNEXTLINE(google-explicit-constructor): a rectangle is a region
    TRegion(TRect r) {
        if (!r.Empty())
            rects_.push_back(r);
    }
    // Takes rectangles already in bands, as a window system hands them over; others are
    // sorted out one by one.
    static TRegion FromBands(std::vector<TRect> rects);

    const std::vector<TRect> &Rects() const { return rects_; }
    bool Empty() const { return rects_.empty(); }
    TRect Bounds() const;
    bool Contains(TPoint p) const;
    long long Area() const;

    TRegion &Add(TRect r);
    TRegion &Add(const TRegion &other);
    TRegion &Subtract(TRect r);
    TRegion &Subtract(const TRegion &other);
    TRegion &Intersect(TRect r);
    TRegion Intersected(TRect r) const;

private:
    std::vector<TRect> rects_;
};
