// The Win32 card floor: one window of the main window's caption style and client size
// that holds the 32 real cards, decoded as the program decodes them, and shows one at a
// time where the program shows it, beneath the three push buttons and two labels that the
// main window shows above the cards as child windows of its own. Written as well as such
// a window can be: moving to the next card repaints only the new card's rectangle and the
// parts of the old one that it leaves uncovered, the card with one SetDIBitsToDevice at
// the program's place, the system keeping it off the child windows. Shared by the press
// floor (card_floor.cpp) and the in-process step (step.cpp).
#pragma once

#include "CardLayout.h"
#include "CardPictures.h"
#include "FloorClass.h"
#include "Jpeg.h"

#include <windows.h>

#include <array>
#include <cstdlib>
#include <variant>

class CardFloorWindow {
public:
    explicit CardFloorWindow(HINSTANCE instance) {
        for (std::size_t i = 0; i < 32; ++i) {
            auto decoded = TJPEGImage::Decode(cards::Pictures[i]);
            if (!std::holds_alternative<TBitmap>(decoded))
                std::abort();
            bitmaps_[i] = std::get<TBitmap>(std::move(decoded));
            BITMAPINFOHEADER &header = headers_[i].bmiHeader;
            header = {};
            header.biSize = sizeof(header);
            header.biWidth = bitmaps_[i].width;
            header.biHeight = -bitmaps_[i].height; // rows top to bottom
            header.biPlanes = 1;
            header.biBitCount = 32;
            header.biCompression = BI_RGB;
        }

        RegisterFloorClass(instance, Procedure, L"CardFloor");

        const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
        RECT outer{0, 0, 334, 396};
        AdjustWindowRectEx(&outer, style, FALSE, 0);
        hwnd_ = CreateWindowExW(0, L"CardFloor", L"card_floor", style, 204, 128,
                                outer.right - outer.left, outer.bottom - outer.top, nullptr,
                                nullptr, instance, this);
        const struct {
            const wchar_t *type, *text;
            DWORD style;
            RECT at;
        } children[] = {
            {L"BUTTON", L"suivant", WS_TABSTOP | BS_PUSHBUTTON, {240, 48, 313, 105}},
            {L"BUTTON", L"Code", WS_TABSTOP | BS_PUSHBUTTON, {240, 112, 305, 137}},
            {L"BUTTON", L"Alea", WS_TABSTOP | BS_PUSHBUTTON, {240, 144, 305, 169}},
            {L"STATIC",
             L"Con\u00e7u par l'\u00e9quipe de Morvelin",
             SS_LEFT | SS_NOPREFIX,
             {0, 360, 150, 377}},
            {L"STATIC", L"12 07 2002", SS_LEFT | SS_NOPREFIX, {264, 376, 322, 393}},
        };
        for (const auto &child : children)
            CreateWindowExW(0, child.type, child.text,
                            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | child.style, child.at.left,
                            child.at.top, child.at.right - child.at.left,
                            child.at.bottom - child.at.top, hwnd_, nullptr, instance, nullptr);
    }
    CardFloorWindow(const CardFloorWindow &) = delete;
    CardFloorWindow &operator=(const CardFloorWindow &) = delete;
    ~CardFloorWindow() {
        if (hwnd_) {
            SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
            DestroyWindow(hwnd_);
        }
    }

    HWND Handle() const { return hwnd_; }

    // Shows the next card, 1 after 32, instead of the current one.
    void ShowNext() {
        const RECT old = Rect(current_);
        current_ = current_ % 32 + 1;
        const RECT shown = Rect(current_);
        HRGN area = CreateRectRgnIndirect(&old);
        HRGN now = CreateRectRgnIndirect(&shown);
        CombineRgn(area, area, now, RGN_DIFF);
        CombineRgn(area, area, now, RGN_OR);
        InvalidateRgn(hwnd_, area, FALSE);
        DeleteObject(now);
        DeleteObject(area);
    }

private:
    // Card k's rectangle in client coordinates; empty for 0.
    static RECT Rect(int k) {
        if (k == 0)
            return {0, 0, 0, 0};
        const CardRect r = CardAt(k);
        return {r.x, r.y, r.x + r.width, r.y + r.height};
    }

    void Paint() {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        const RECT shown = Rect(current_);
        if (current_) {
            const auto i = static_cast<std::size_t>(current_ - 1);
            const int saved = SaveDC(dc);
            IntersectClipRect(dc, shown.left, shown.top, shown.right, shown.bottom);
            SetDIBitsToDevice(dc, shown.left, shown.top, static_cast<DWORD>(bitmaps_[i].width),
                              static_cast<DWORD>(bitmaps_[i].height), 0, 0, 0,
                              static_cast<UINT>(bitmaps_[i].height), bitmaps_[i].pixels.data(),
                              &headers_[i], DIB_RGB_COLORS);
            RestoreDC(dc, saved);
            ExcludeClipRect(dc, shown.left, shown.top, shown.right, shown.bottom);
        }
        FillRect(dc, &ps.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
        EndPaint(hwnd_, &ps);
    }

    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            auto *self = static_cast<CardFloorWindow *>(
                reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
            self->hwnd_ = hwnd;
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
        auto *self = reinterpret_cast<CardFloorWindow *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        switch (message) {
        case WM_KEYDOWN:
            if (wParam != VK_RETURN || !self)
                break;
            self->ShowNext();
            return 0;
        case WM_ERASEBKGND: // the paint fills what the card leaves
            return 1;
        case WM_PAINT:
            if (!self)
                break;
            self->Paint();
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            break;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    std::array<TBitmap, 32> bitmaps_;
    std::array<BITMAPINFO, 32> headers_;
    HWND hwnd_ = nullptr;
    int current_ = 0; // none shown yet
};
