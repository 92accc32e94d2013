// A set of pixels as disjoint rectangles: what is painted, covered or exposed. Windows
// need a few dozen rectangles at most, so plain lists do.
#pragma once

#include "Types.h"

#include <vector>

class TRegion {
public:
    TRegion() = default;
    TRegion(TRect r) { Add(r); } // NOLINT(google-explicit-constructor): a rect is a region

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
    TRegion Intersected(TRect r) const { return TRegion(*this).Intersect(r); }

private:
    std::vector<TRect> rects_;
};
