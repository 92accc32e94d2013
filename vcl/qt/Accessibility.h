// What screen readers meet: a window with the frame role, its pictures as graphics named
// after what they show, and the lines that the form says after each event. The window's
// own part of it (FormWindow::ScreenReaderListening, VisibilityChanged, Announce) is
// defined in Accessibility.cpp.
#pragma once

namespace vcl::qt {

// Installs the accessibility of the window and its pictures; once, before the application
// object exists.
void InstallAccessibility();

} // namespace vcl::qt
