// The rules that Native.h hands to backends, written once.
#include "Native.h"

#include "Design.h"

#include <cmath>
#include <limits>

namespace vcl {

double ScaleFor(const ScreenMetrics &screen) {
    if (screen.textHeight > 0)
        return static_cast<double>(screen.textHeight) / DesignTextHeight;
    return screen.resolution / 96;
}

TRect Scaled(TRect design, double scale) {
    // The usual screen: every layer and control goes through here at each step.
    if (scale == 1.0)
        return design;
    const auto at = [scale](int v) { return static_cast<int>(std::lround(v * scale)); };
    return {at(design.left), at(design.top), at(design.right), at(design.bottom)};
}

// The nearest set: between two sets a card is off its designed size by half their gap at
// most, where always the set below would shrink it by up to the whole gap.
double PictureSetBound(std::span<const double> sets, std::size_t index) {
    if (index + 1 >= sets.size())
        return std::numeric_limits<double>::infinity();
    return (sets[index] + sets[index + 1]) / 2;
}

double PictureSetFor(double scale, std::span<const double> sets) {
    for (std::size_t i = 0; i < sets.size(); ++i)
        if (scale <= PictureSetBound(sets, i))
            return sets[i];
    return 0;
}

bool EnterPresses(Modifiers held) {
    return !held.shift && !held.control && !held.alt && !held.meta;
}

} // namespace vcl
