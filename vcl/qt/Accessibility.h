// What screen readers meet: a window with the frame role, its pictures as graphics named
// after what they show, and the lines that the form says after each event.
#pragma once

#include <QString>

class TControl;

namespace vcl::qt {

class FormWindow;

// Installs the accessibility of the window and its pictures; once, before the application
// object exists.
void InstallAccessibility();
// After an event that showed or hid `control`: tells screen readers.
void ReportVisibility(FormWindow &window, TControl &control);
// Has the screen reader say `line` at once.
void Say(FormWindow &window, const QString &line);

} // namespace vcl::qt
