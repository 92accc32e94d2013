// The Win32 backend's application: the task bar entry and the event loop.
#pragma once

#include <windows.h>

namespace vcl::win32 {

// The zero-size window that names the task bar entry and owns the main window; null until
// the application is initialised.
HWND ApplicationWindow();
// Runs one message of the event loop: Enter on a focused button, then the dialog keys
// (Tab, Shift+Tab, Space), then the window's own handling.
void Dispatch(MSG &msg);
// Runs every message waiting, as the event loop would.
void ProcessMessages();

} // namespace vcl::win32
