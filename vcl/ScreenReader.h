// What screen readers are told once an event is over: each part of the window that showed
// or hid over it, and in one line what newly appeared.
#pragma once

#include "Native.h"

#include <vector>

class TControl;

namespace vcl {

class ScreenReaderLine {
public:
    // Follows `control`, which the window tells of as `part`; in creation order.
    void Add(const TControl &control, Part part);
    // Takes `control` as it stands, as if it had been told: while nothing is on screen, or
    // no screen reader listens.
    void Settle(const TControl &control);
    // Tells `window` of each part that changed since it was last told, then says the
    // picture on top, if the pictures changed and one is left, then each label shown.
    // Hiding alone says nothing, and so does an event after which the same ones show.
    void Tell(NativeForm &window);
    void Clear() { entries_.clear(); }

private:
    struct Entry {
        const TControl *control;
        Part part;
        bool told; // whether it showed when it was last told of
    };
    std::vector<Entry> entries_;
};

} // namespace vcl
