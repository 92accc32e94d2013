// Prints the caption of the control that has the keyboard focus in the foreground
// window's thread, or nothing when no window of it has the focus: what a real-window test
// waits for before it types, since a window activated on screen takes its focus a moment
// later, and a key typed meanwhile reaches no button.
#include <windows.h>

#include <cstdio>

int main() {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    HWND foreground = GetForegroundWindow();
    if (!foreground || !GetGUIThreadInfo(GetWindowThreadProcessId(foreground, nullptr), &info) ||
        !info.hwndFocus)
        return 0;
    wchar_t text[256] = {};
    GetWindowTextW(info.hwndFocus, text, 256);
    char utf8[1024] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
    std::printf("%s\n", utf8);
    return 0;
}
