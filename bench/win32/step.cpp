// The step under Windows, in process: one "suivant" press and the repaint it causes, the
// pictures decoded, in the program's window (Unit1 on the Win32 backend), against the
// card floor window (CardFloorWindow.h) moving to its next card and repainting. The two
// alternate round by round; each round presses for 0.1 s or more and runs the event loop
// after each press until nothing waits, the repaint included.
//
// Usage: bench_step [ROUNDS]. Prints one line a round, "LABEL MICROSECONDS" (the time of
// one press), on standard output. Run it under Wine on a display.
#include "CardFloorWindow.h"
#include "MainIcon.h"
#include "Native.h"
#include "Unit1.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <memory>

namespace {

// Counts the repaints of the window being timed: each press must repaint it once,
// within its turn of the event loop.
WNDPROC original = nullptr;
long paints = 0;

LRESULT CALLBACK Counting(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT)
        ++paints;
    return CallWindowProcW(original, hwnd, message, wParam, lParam);
}

// Runs every message waiting, the repaint last, as the event loop does between two
// presses.
void RunWaiting() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Lets a window just shown do all it has to do.
void Settle() {
    const DWORD end = GetTickCount() + 100;
    do {
        RunWaiting();
        Sleep(5);
    } while (static_cast<LONG>(end - GetTickCount()) > 0);
}

double Now() {
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / frequency;
}

// One round: presses for 0.1 s or more, 32 at a time; microseconds a press.
template <class Press> double Round(const char *label, HWND hwnd, Press press) {
    original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Counting)));
    paints = 0;
    long presses = 0;
    const double start = Now();
    double end = start;
    while (end - start < 0.1) {
        for (int i = 0; i < 32; ++i) {
            press();
            RunWaiting();
        }
        presses += 32;
        end = Now();
    }
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    if (paints != presses) {
        std::fprintf(stderr, "bench_step: %s: %ld repaints for %ld presses\n", label, paints,
                     presses);
        std::exit(1);
    }
    return (end - start) * 1e6 / static_cast<double>(presses);
}

// The program's window: the only top-level window of this thread with its caption.
HWND ProgramWindow() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM result) {
            wchar_t caption[64];
            if (GetWindowTextW(hwnd, caption, 64) &&
                std::wcscmp(caption, L"Morvelin 32 cartes") == 0) {
                *reinterpret_cast<HWND *>(result) = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

} // namespace

int main(int argc, char **argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
    TApplication application(argc, argv);
    Application->Initialize();
    Application->SetIcon(MainIcon);

    auto program = std::make_unique<TForm1>();
    program->Native().Show();
    const HWND programWindow = ProgramWindow();
    CardFloorWindow floor(GetModuleHandleW(nullptr));
    if (!programWindow || !floor.Handle()) {
        std::fprintf(stderr, "bench_step: no window\n");
        return 1;
    }
    // Beside the program's window, so that neither covers the other.
    SetWindowPos(floor.Handle(), nullptr, 600, 128, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(floor.Handle(), SW_SHOWNOACTIVATE);
    Settle();
    // Every press once round the stack, so that every picture is decoded.
    for (int press = 1; press <= 33; ++press) {
        program->Button1Click();
        Settle();
    }

    for (int round = 0; round < rounds; ++round) {
        const double us = Round("program", programWindow, [&program] {
            // The press after card 32 only wraps the position and shows nothing; from 0
            // instead, every timed press shows a card and hides the one before.
            if (ProgramState.StackPosition == 32)
                ProgramState.StackPosition = 0;
            program->Button1Click();
        });
        std::printf("program %.3f\n", us);
        std::printf("floor %.3f\n", Round("floor", floor.Handle(), [&floor] { floor.ShowNext(); }));
        std::fflush(stdout);
    }
    return 0;
}
