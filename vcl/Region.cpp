#include "Region.h"

#include <algorithm>

namespace {

// Adds to `out` what of `r` lies outside `cut`: up to four rectangles, the bands above and
// below, then the pieces left and right of it.
void AppendDifference(TRect r, TRect cut, std::vector<TRect> &out) {
    const TRect overlap = r & cut;
    if (overlap.Empty()) {
        out.push_back(r);
        return;
    }
    if (r.top < overlap.top)
        out.push_back({r.left, r.top, r.right, overlap.top});
    if (overlap.bottom < r.bottom)
        out.push_back({r.left, overlap.bottom, r.right, r.bottom});
    if (r.left < overlap.left)
        out.push_back({r.left, overlap.top, overlap.left, overlap.bottom});
    if (overlap.right < r.right)
        out.push_back({overlap.right, overlap.top, r.right, overlap.bottom});
}

} // namespace

TRect TRegion::Bounds() const {
    TRect bounds;
    for (const TRect &r : rects_)
        bounds = bounds | r;
    return bounds;
}

bool TRegion::Contains(TPoint p) const {
    for (const TRect &r : rects_)
        if (r.Contains(p))
            return true;
    return false;
}

long long TRegion::Area() const {
    long long area = 0;
    for (const TRect &r : rects_)
        area += static_cast<long long>(r.Width()) * r.Height();
    return area;
}

TRegion &TRegion::Add(TRect r) {
    if (r.Empty())
        return *this;
    std::vector<TRect> pieces{r}, next;
    for (const TRect &have : rects_) {
        next.clear();
        for (const TRect &piece : pieces)
            AppendDifference(piece, have, next);
        pieces.swap(next);
    }
    rects_.insert(rects_.end(), pieces.begin(), pieces.end());
    return *this;
}

TRegion &TRegion::Add(const TRegion &other) {
    for (const TRect &r : other.rects_)
        Add(r);
    return *this;
}

TRegion &TRegion::Subtract(TRect r) {
    // Most cuts miss every rectangle: nothing to rebuild then.
    if (std::none_of(rects_.begin(), rects_.end(), [r](TRect have) { return !(have & r).Empty(); }))
        return *this;
    std::vector<TRect> kept;
    for (const TRect &have : rects_)
        AppendDifference(have, r, kept);
    rects_.swap(kept);
    return *this;
}

TRegion &TRegion::Subtract(const TRegion &other) {
    for (const TRect &r : other.rects_)
        Subtract(r);
    return *this;
}

TRegion &TRegion::Intersect(TRect r) {
    std::vector<TRect> kept;
    for (const TRect &have : rects_)
        if (const TRect part = have & r; !part.Empty())
            kept.push_back(part);
    rects_.swap(kept);
    return *this;
}
