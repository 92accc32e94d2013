// The floor for a press shown on screen under Windows: one window of the main window's
// caption style and client size that holds the 32 real cards, decoded as the program
// decodes them, and moves to the next card at each Return. Written as well as such a
// window can be: moving to the next card repaints only the new card's rectangle and the
// parts of the old one that it leaves uncovered, the card with one SetDIBitsToDevice at
// the program's place.
#include "CardLayout.h"
#include "CardPictures.h"
#include "Jpeg.h"

#include <windows.h>

#include <array>
#include <cstdlib>
#include <variant>

namespace {

std::array<TBitmap, 32> bitmaps;
std::array<BITMAPINFO, 32> headers;
int current = 0; // none shown yet

// Card k's rectangle in client coordinates; empty for 0.
RECT Rect(int k) {
    if (k == 0)
        return {0, 0, 0, 0};
    const CardRect r = CardAt(k);
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

void ShowNext(HWND hwnd) {
    const RECT old = Rect(current);
    current = current % 32 + 1;
    const RECT shown = Rect(current);
    HRGN area = CreateRectRgnIndirect(&old);
    HRGN now = CreateRectRgnIndirect(&shown);
    CombineRgn(area, area, now, RGN_DIFF);
    CombineRgn(area, area, now, RGN_OR);
    InvalidateRgn(hwnd, area, FALSE);
    DeleteObject(now);
    DeleteObject(area);
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    const RECT shown = Rect(current);
    if (current) {
        const auto i = static_cast<std::size_t>(current - 1);
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, shown.left, shown.top, shown.right, shown.bottom);
        SetDIBitsToDevice(dc, shown.left, shown.top, static_cast<DWORD>(bitmaps[i].width),
                          static_cast<DWORD>(bitmaps[i].height), 0, 0, 0,
                          static_cast<UINT>(bitmaps[i].height), bitmaps[i].pixels.data(),
                          &headers[i], DIB_RGB_COLORS);
        RestoreDC(dc, saved);
        ExcludeClipRect(dc, shown.left, shown.top, shown.right, shown.bottom);
    }
    FillRect(dc, &ps.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
        if (wParam != VK_RETURN)
            break;
        ShowNext(hwnd);
        return 0;
    case WM_ERASEBKGND: // the paint fills what the card leaves
        return 1;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    for (std::size_t i = 0; i < 32; ++i) {
        auto decoded = TJPEGImage::Decode(cards::Pictures[i]);
        if (!std::holds_alternative<TBitmap>(decoded))
            std::abort();
        bitmaps[i] = std::get<TBitmap>(std::move(decoded));
        BITMAPINFOHEADER &header = headers[i].bmiHeader;
        header = {};
        header.biSize = sizeof(header);
        header.biWidth = bitmaps[i].width;
        header.biHeight = -bitmaps[i].height; // rows top to bottom
        header.biPlanes = 1;
        header.biBitCount = 32;
        header.biCompression = BI_RGB;
    }

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = Procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"CardFloor";
    RegisterClassExW(&wc);

    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    RECT outer{0, 0, 334, 396};
    AdjustWindowRectEx(&outer, style, FALSE, 0);
    HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"card_floor", style, 204, 128,
                                outer.right - outer.left, outer.bottom - outer.top, nullptr,
                                nullptr, instance, nullptr);
    if (!hwnd)
        return 1;
    ShowWindow(hwnd, show);

    MSG msg{};
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
