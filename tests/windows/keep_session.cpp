// Keeps a Wine session's desktop process alive while the tests run (see cmake/wine-run.sh):
// a program with no window that touches the desktop, so that Wine's desktop process is
// up, then waits the number of seconds given, or until the session's wineserver -k ends
// it. With 0 it returns at once: the session is then ready for the tests.
#include <windows.h>

#include <cstdlib>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR command_line, int) {
    const long seconds = std::strtol(command_line, nullptr, 10);
    GetDesktopWindow();
    if (seconds > 0)
        Sleep(static_cast<DWORD>(seconds) * 1000);
    return 0;
}
