// The rules that Native.h hands to backends, written once.
#include "Native.h"

#include "Design.h"

#include <cmath>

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

bool EnterPresses(Modifiers held) {
    return !held.shift && !held.control && !held.alt && !held.meta;
}

} // namespace vcl
