#include "Region.h"

#include <algorithm>
#include <climits>
#include <span>

namespace {

// Walks the bands of a banded list from the top: the band at hand is [begin, end).
class Bands {
public:
    explicit Bands(std::span<const TRect> rects) : rects_(rects) { Find(0); }
    bool Done() const { return begin_ == rects_.size(); }
    int Top() const { return Done() ? INT_MAX : rects_[begin_].top; }
    int Bottom() const { return rects_[begin_].bottom; }
    std::span<const TRect> Spans() const { return rects_.subspan(begin_, end_ - begin_); }
    void Next() { Find(end_); }

private:
    void Find(std::size_t begin) {
        begin_ = end_ = begin;
        while (end_ < rects_.size() && rects_[end_].top == rects_[begin_].top)
            ++end_;
    }
    std::span<const TRect> rects_;
    std::size_t begin_ = 0, end_ = 0;
};

// Appends to `out` the spans from `top` to `bottom` where keep(in a, in b) holds, `a` and
// `b` being the spans of one band each, left to right; spans that touch are joined.
template <class Keep>
void AppendSpans(std::span<const TRect> a, std::span<const TRect> b, int top, int bottom, Keep keep,
                 std::vector<TRect> &out) {
    const std::size_t row = out.size();
    std::size_t i = 0, j = 0;
    int x = std::min(a.empty() ? INT_MAX : a[0].left, b.empty() ? INT_MAX : b[0].left);
    while (i < a.size() || j < b.size()) {
        const bool inA = i < a.size() && a[i].left <= x;
        const bool inB = j < b.size() && b[j].left <= x;
        int next = INT_MAX;
        if (i < a.size())
            next = std::min(next, inA ? a[i].right : a[i].left);
        if (j < b.size())
            next = std::min(next, inB ? b[j].right : b[j].left);
        if (keep(inA, inB)) {
            if (out.size() > row && out.back().right == x)
                out.back().right = next;
            else
                out.push_back({x, top, next, bottom});
        }
        x = next;
        if (i < a.size() && a[i].right <= x)
            ++i;
        if (j < b.size() && b[j].right <= x)
            ++j;
    }
}

// Joins the band that starts at `row` to the one before it, starting at `previous`, when
// the two touch and have the same spans.
void JoinBands(std::vector<TRect> &out, std::size_t previous, std::size_t row) {
    const std::size_t count = out.size() - row;
    if (row - previous != count || out[previous].bottom != out[row].top)
        return;
    for (std::size_t k = 0; k < count; ++k)
        if (out[previous + k].left != out[row + k].left ||
            out[previous + k].right != out[row + k].right)
            return;
    for (std::size_t k = 0; k < count; ++k)
        out[previous + k].bottom = out[row + k].bottom;
    out.resize(row);
}

// The pixels where keep(in a, in b) holds, as a banded list: one sweep from top to bottom
// over the bands of both, cut wherever either has an edge.
template <class Keep>
std::vector<TRect> Combine(std::span<const TRect> a, std::span<const TRect> b, Keep keep) {
    std::vector<TRect> out;
    out.reserve(a.size() + b.size());
    Bands bandsA(a), bandsB(b);
    std::size_t previous = 0; // where the last band written starts
    int y = INT_MIN;
    while (!bandsA.Done() || !bandsB.Done()) {
        const int top = std::max(y, std::min(bandsA.Top(), bandsB.Top()));
        const bool inA = bandsA.Top() <= top, inB = bandsB.Top() <= top;
        const int bottom =
            std::min(inA ? bandsA.Bottom() : bandsA.Top(), inB ? bandsB.Bottom() : bandsB.Top());
        // Where only one of the two has a band, it is kept whole or not at all.
        if ((inA && inB) || keep(inA, inB)) {
            const std::size_t row = out.size();
            AppendSpans(inA ? bandsA.Spans() : std::span<const TRect>(),
                        inB ? bandsB.Spans() : std::span<const TRect>(), top, bottom, keep, out);
            if (out.size() > row && row > 0)
                JoinBands(out, previous, row);
            if (out.size() > row)
                previous = row;
        }
        y = bottom;
        if (inA && bandsA.Bottom() == bottom)
            bandsA.Next();
        if (inB && bandsB.Bottom() == bottom)
            bandsB.Next();
    }
    return out;
}

const auto Either = [](bool a, bool b) { return a || b; };
const auto OnlyFirst = [](bool a, bool b) { return a && !b; };
const auto Both = [](bool a, bool b) { return a && b; };

std::span<const TRect> One(const TRect &r) {
    return {&r, r.Empty() ? 0u : 1u};
}

bool Overlap(std::span<const TRect> a, std::span<const TRect> b) {
    for (const TRect &x : a)
        for (const TRect &y : b)
            if (!(x & y).Empty())
                return true;
    return false;
}

} // namespace

TRegion TRegion::FromBands(std::vector<TRect> rects) {
    TRegion region;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const TRect &r = rects[i];
        const bool banded =
            !r.Empty() && (i == 0 || (r.top == rects[i - 1].top ? r.bottom == rects[i - 1].bottom &&
                                                                      r.left > rects[i - 1].right
                                                                : r.top >= rects[i - 1].bottom));
        if (!banded) { // not as promised: built rectangle by rectangle instead
            for (const TRect &each : rects)
                region.Add(each);
            return region;
        }
    }
    region.rects_ = std::move(rects);
    return region;
}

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
    if (!r.Empty())
        rects_ = Combine(rects_, One(r), Either);
    return *this;
}

TRegion &TRegion::Add(const TRegion &other) {
    if (!other.Empty())
        rects_ = Combine(rects_, other.rects_, Either);
    return *this;
}

// Most cuts miss the region altogether: nothing to rebuild then.
TRegion &TRegion::Subtract(TRect r) {
    if (Overlap(rects_, One(r)))
        rects_ = Combine(rects_, One(r), OnlyFirst);
    return *this;
}

TRegion &TRegion::Subtract(const TRegion &other) {
    if (Overlap(rects_, other.rects_))
        rects_ = Combine(rects_, other.rects_, OnlyFirst);
    return *this;
}

TRegion &TRegion::Intersect(TRect r) {
    rects_ = Combine(rects_, One(r), Both);
    return *this;
}

TRegion TRegion::Intersected(TRect r) const {
    TRegion part;
    part.rects_ = Combine(rects_, One(r), Both);
    return part;
}
