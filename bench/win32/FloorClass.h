// The window class both Win32 floors register: the program's own icon (from the floor's
// resources), cursor and background, as the program's window class has them.
#pragma once

#include <windows.h>

inline ATOM RegisterFloorClass(HINSTANCE instance, WNDPROC procedure, const wchar_t *name) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1)); // the system derives the small one
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = name;
    return RegisterClassExW(&wc);
}
