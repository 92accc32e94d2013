// The floor for start-up under Windows: what any plain Win32 program of this shape costs
// to show. A window of the main window's caption style and client size, in the design's
// font, with its three push buttons, the two labels it shows at start (one in navy) and
// the focus frame on the first button, its icon from its resources, a timer of one
// second, and its task bar entry held by an owner window titled with the application's
// title, as the main window's caption is not that title. Nothing else.
#include "FloorClass.h"

#include <windows.h>

namespace {

HBRUSH face = nullptr;
HWND designedBy = nullptr; // the navy label

LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) == designedBy)
            SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 128));
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(face);
    case WM_TIMER:
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

HWND Child(const wchar_t *type, const wchar_t *text, DWORD style, int x, int y, int width,
           int height, HWND parent, int id, HFONT font) {
    HWND hwnd = CreateWindowExW(0, type, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                                parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                GetModuleHandleW(nullptr), nullptr);
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return hwnd;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    face = GetSysColorBrush(COLOR_BTNFACE);
    const wchar_t *const floorClass = L"BareWindow";
    RegisterFloorClass(instance, Procedure, floorClass);

    // The task bar entry: a window of no size that owns the main window.
    HWND owner = CreateWindowExW(0, floorClass, L"Bare_window",
                                 WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0,
                                 nullptr, nullptr, instance, nullptr);

    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    HFONT font = CreateFontW(MulDiv(-11, dpi, 96), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");

    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    const DWORD exStyle = WS_EX_CONTROLPARENT;
    RECT outer{0, 0, 334, 396};
    AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    HWND hwnd = CreateWindowExW(exStyle, floorClass, L"bare_window", style, 204, 128,
                                outer.right - outer.left, outer.bottom - outer.top, owner, nullptr,
                                instance, nullptr);
    if (!owner || !hwnd)
        return 1;
    const DWORD button = WS_TABSTOP | BS_PUSHBUTTON;
    HWND next = Child(L"BUTTON", L"suivant", button, 240, 48, 73, 57, hwnd, 10, font);
    Child(L"BUTTON", L"Code", button, 240, 112, 65, 25, hwnd, 11, font);
    Child(L"BUTTON", L"Alea", button, 240, 144, 65, 25, hwnd, 12, font);
    designedBy = Child(L"STATIC", L"Con\u00e7u par l'\u00e9quipe de Morvelin",
                       SS_LEFT | SS_NOPREFIX, 2, 362, 146, 13, hwnd, 13, font);
    Child(L"STATIC", L"12 07 2002", SS_LEFT | SS_NOPREFIX, 266, 378, 54, 13, hwnd, 14, font);
    SetTimer(hwnd, 1, 1000, nullptr);
    ShowWindow(owner, SW_SHOWNOACTIVATE);
    ShowWindow(hwnd, show);
    SetFocus(next);
    // The focus frame shows from the start, as the main window shows it.
    SendMessageW(hwnd, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);

    MSG msg{};
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        if (!IsDialogMessageW(hwnd, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    DeleteObject(font);
    return static_cast<int>(msg.wParam);
}
