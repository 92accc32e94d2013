/*
 * Compares each followed control's visibility with what was last told, reports the differences to
 * the window and joins the news into one spoken line. Entries hold bare pointers, so the controls
 * must outlive them or Clear must come first.
 */
#include "ScreenReader.h"

#include "Controls.h"

#include <algorithm>
#include <string>

namespace vcl {

void ScreenReaderLine::Add(const TControl &control, Part part) {
    entries_.push_back({&control, part, control.Visible()});
}

void ScreenReaderLine::Settle(const TControl &control) {
    const auto entry = std::find_if(entries_.begin(), entries_.end(),
                                    [&control](const Entry &e) { return e.control == &control; });
    // A control that was never added is ignored.
    if (entry != entries_.end())
        entry->told = control.Visible();
}

void ScreenReaderLine::Tell(NativeForm &window) {
    bool picturesChanged = false;
    const TControl *top = nullptr; // later pictures lie above earlier ones
    std::string line;
    for (Entry &entry : entries_) {
        const TControl &control = *entry.control;
        const bool shown = control.Visible();
        const bool changed = entry.told != shown;
        entry.told = shown;
        if (changed)
            window.VisibilityChanged(entry.part, shown);
        if (control.Kind() == TControlKind::Picture) {
            picturesChanged = picturesChanged || changed;
            if (shown)
                top = &control;
        } else if (control.Kind() == TControlKind::Label && changed && shown) {
            line += (line.empty() ? "" : ", ") + control.AccessibleName();
        }
    }
    // The top picture is named even if it did not change itself, as when the one above it hides:
    // picture "P" with new labels "A" and "B" gives "P, A, B".
    if (picturesChanged && top)
        line = top->AccessibleName() + (line.empty() ? "" : ", ") + line;
    if (!line.empty())
        window.Announce(line);
}

} // namespace vcl
