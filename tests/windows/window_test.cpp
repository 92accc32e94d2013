// The main window on the Win32 backend, as the program makes it: its native geometry
// against the design table, tab order and keys, and what it paints, pixel for pixel,
// against djpeg's decode of each card. Built once per resolution (MORVELIN_DPI): every
// expectation follows the scale rule, so the same checks hold at 96 and 144 dpi.
#include "Composition.h"
#include "Jpeg.h"
#include "MainIcon.h"
#include "Native.h"
#include "ReferencePictures.h"
#include "Unit1.h"
#include "win32/Application.h"
#include "win32/Form.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>

namespace {

using vcl::win32::Handle;

std::uint32_t ButtonFace() {
    const COLORREF c = GetSysColor(COLOR_BTNFACE);
    return 0xFF000000u | GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c);
}

// Named after the resolution, so that the two builds' tests have names of their own.
#define CONCAT(a, b) a##b
#define AT_DPI(a, b) CONCAT(a, b)
#define WindowTest AT_DPI(WindowAt, MORVELIN_DPI)

struct WindowTest : ::testing::Test {
    std::unique_ptr<TForm1> form;
    HWND hwnd = nullptr;

    void SetUp() override {
        ProgramState = {};
        form = std::make_unique<TForm1>();
        form->Timer1->OnTimer = nullptr; // a real tick would move the counter mid-test
        hwnd = vcl::win32::Window(form->Native())->Handle();
        Application->OnException = nullptr;
    }
    void TearDown() override { form.reset(); }

    void ShowWindow() {
        form->Native().Show();
        SetForegroundWindow(hwnd);
        for (int i = 0; i < 100 && GetForegroundWindow() != hwnd; ++i)
            Pump(10);
        ASSERT_EQ(GetForegroundWindow(), hwnd);
        Pump(50);
    }
    // Runs the event loop for `ms` milliseconds.
    static void Pump(int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        do {
            vcl::win32::ProcessMessages();
            Sleep(5);
        } while (std::chrono::steady_clock::now() < end);
    }
    TWinControl *Control(const char *name) const {
        return dynamic_cast<TWinControl *>(form->FindComponent(name));
    }
    HWND Child(const char *name) const { return Handle(Control(name)->Native()); }
    RECT ClientRectOf(HWND child) const {
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT *>(&r), 2);
        return r;
    }
    double Scale() const { return form->Scale(); }
    TRect Scaled(const TComponentDesign &d) const { return vcl::Scaled(d.Bounds(), Scale()); }

    // The client area as it is on screen, once what changed is painted.
    TBitmap Screen() const {
        UpdateWindow(hwnd);
        RECT client;
        GetClientRect(hwnd, &client);
        TBitmap shot{client.right, client.bottom, {}};
        shot.pixels.resize(static_cast<std::size_t>(shot.width * shot.height));
        BITMAPINFO info{};
        info.bmiHeader = {
            sizeof(BITMAPINFOHEADER), shot.width, -shot.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        HDC window = GetDC(hwnd), memory = CreateCompatibleDC(window);
        void *bits = nullptr;
        HBITMAP dib = CreateDIBSection(window, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        const HGDIOBJ old = SelectObject(memory, dib);
        BitBlt(memory, 0, 0, shot.width, shot.height, window, 0, 0, SRCCOPY);
        GdiFlush();
        for (std::size_t i = 0; i < shot.pixels.size(); ++i)
            shot.pixels[i] = static_cast<std::uint32_t *>(bits)[i] | 0xFF000000u;
        SelectObject(memory, old);
        DeleteObject(dib);
        DeleteDC(memory);
        ReleaseDC(hwnd, window);
        return shot;
    }
};

// Card k as the reference decoder gave it, read once for all tests.
const TBitmap &Card(int k) {
    const TBitmap &card = ReferencePicture(k);
    EXPECT_FALSE(card.Empty()) << "the reference picture of card " << k;
    return card;
}

// The window's frame, caption, place and client size follow the design at the screen's
// scale; it is owned by the application's window, captioned with the title.
TEST_F(WindowTest, FrameAndPlace) {
    ShowWindow();
    wchar_t text[128];
    GetWindowTextW(hwnd, text, 128);
    EXPECT_EQ(vcl::win32::Utf8(text), "Morvelin 32 cartes");
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, static_cast<DWORD>(WS_OVERLAPPEDWINDOW));
    EXPECT_FALSE(IsZoomed(hwnd) || IsIconic(hwnd));

    RECT client;
    GetClientRect(hwnd, &client);
    const TRect designed = vcl::Scaled({0, 0, 334, 396}, Scale());
    EXPECT_EQ(client.right, designed.right);
    EXPECT_EQ(client.bottom, designed.bottom);
    RECT outer{0, 0, designed.right, designed.bottom}, window;
    AdjustWindowRectEx(&outer, style & ~(WS_HSCROLL | WS_VSCROLL), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)));
    GetWindowRect(hwnd, &window);
    EXPECT_EQ(window.left, 204);
    EXPECT_EQ(window.top, 128);
    EXPECT_EQ(window.right - window.left, outer.right - outer.left);
    EXPECT_EQ(window.bottom - window.top, outer.bottom - outer.top);

    HWND owner = GetWindow(hwnd, GW_OWNER);
    ASSERT_EQ(owner, vcl::win32::ApplicationWindow());
    GetWindowTextW(owner, text, 128);
    EXPECT_EQ(vcl::win32::Utf8(text), Application->Title());
    EXPECT_TRUE(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0));
    EXPECT_TRUE(SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0));
}

// Positions and sizes go by the text height of the window's font over the design's 13;
// the font by the ratio of resolutions.
TEST_F(WindowTest, ScaleRule) {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    HGDIOBJ old = SelectObject(
        screen, reinterpret_cast<HFONT>(SendMessageW(Child("Button1"), WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics;
    GetTextMetricsW(screen, &metrics);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(dpi, MORVELIN_DPI);
    EXPECT_DOUBLE_EQ(Scale(), metrics.tmHeight / 13.0);
    if (dpi == 96) {
        EXPECT_EQ(metrics.tmHeight, 13);
    } else {
        EXPECT_GT(Scale(), 1.15); // the font grew with the resolution
    }
}

// Every button and label at its design place, scaled; buttons at their design size,
// labels at their text's with a two-pixel margin (at 96 dpi, the design's sizes); the
// captions and classes the system's own.
TEST_F(WindowTest, ControlsFollowTheDesign) {
    const int margin = static_cast<int>(std::lround(2 * Scale()));
    for (const auto &row : TForm1::Design) {
        TWinControl *control = Control(row.design.name);
        if (!control)
            continue;
        SCOPED_TRACE(row.design.name);
        HWND child = Handle(control->Native());
        const RECT r = ClientRectOf(child);
        const TRect expected = Scaled(row.design);
        EXPECT_EQ(r.left, expected.left);
        EXPECT_EQ(r.top, expected.top);
        wchar_t text[128], cls[32];
        GetWindowTextW(child, text, 128);
        GetClassNameW(child, cls, 32);
        EXPECT_EQ(vcl::win32::Utf8(text), row.design.caption);
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
        const int id = GetDlgCtrlID(child);
        EXPECT_NE(id, IDOK);
        EXPECT_NE(id, IDCANCEL);
        if (dynamic_cast<TButton *>(control)) {
            EXPECT_STREQ(cls, L"Button");
            EXPECT_TRUE(style & WS_TABSTOP);
            EXPECT_EQ(r.right, expected.right);
            EXPECT_EQ(r.bottom, expected.bottom);
        } else {
            EXPECT_STREQ(cls, L"Static");
            EXPECT_FALSE(style & WS_TABSTOP);
            HDC dc = GetDC(child);
            HGDIOBJ old =
                SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0)));
            SIZE extent;
            GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &extent);
            SelectObject(dc, old);
            ReleaseDC(child, dc);
            EXPECT_EQ(r.right - r.left, extent.cx + 2 * margin);
            EXPECT_EQ(r.bottom - r.top, extent.cy + 2 * margin);
            // The design's sizes are those of its font; the credit line's text is ours.
            if (MORVELIN_DPI == 96 && control != form->StaticText3) {
                EXPECT_EQ(r.right - r.left, row.design.width);
                EXPECT_EQ(r.bottom - r.top, row.design.height);
            }
        }
        const TRect bounds = control->BoundsRect();
        EXPECT_EQ(bounds, (TRect{r.left, r.top, r.right, r.bottom}));
    }
}

// Button1 has the focus at first activation, its frame showing; Tab goes Button1,
// Button2, Button3 and round; labels are never reached.
TEST_F(WindowTest, TabOrderAndFirstFocus) {
    ShowWindow();
    HWND b1 = Child("Button1"), b2 = Child("Button2"), b3 = Child("Button3");
    EXPECT_EQ(GetFocus(), b1);
    EXPECT_FALSE(SendMessageW(b1, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS);
    EXPECT_EQ(GetNextDlgTabItem(hwnd, b1, FALSE), b2);
    EXPECT_EQ(GetNextDlgTabItem(hwnd, b2, FALSE), b3);
    EXPECT_EQ(GetNextDlgTabItem(hwnd, b3, FALSE), b1);
    EXPECT_EQ(GetNextDlgTabItem(hwnd, b1, TRUE), b3);
}

// Keys as the user types them, through the event loop: Enter presses the focused button
// only with no modifier, Tab moves on, Space presses.
TEST_F(WindowTest, Keys) {
    ShowWindow();
    const auto type = [](std::initializer_list<WORD> keys) {
        std::vector<INPUT> inputs;
        for (WORD key : keys) {
            INPUT i{};
            i.type = INPUT_KEYBOARD;
            i.ki.wVk = key;
            inputs.push_back(i);
        }
        for (auto key = keys.end(); key != keys.begin();) {
            INPUT i{};
            i.type = INPUT_KEYBOARD;
            i.ki.wVk = *--key;
            i.ki.dwFlags = KEYEVENTF_KEYUP;
            inputs.push_back(i);
        }
        SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
        Pump(150);
    };
    struct Case {
        const char *what;
        std::initializer_list<WORD> keys;
        double stackPosition;
        bool codeShown;
    };
    const Case cases[] = {
        {"Enter on suivant", {VK_RETURN}, 1, false},
        {"Enter again", {VK_RETURN}, 2, false},
        {"Shift+Enter does nothing", {VK_SHIFT, VK_RETURN}, 2, false},
        {"Ctrl+Enter does nothing", {VK_CONTROL, VK_RETURN}, 2, false},
        {"Alt+Enter does nothing", {VK_MENU, VK_RETURN}, 2, false},
        {"Space on suivant", {VK_SPACE}, 3, false},
        {"Tab to Code", {VK_TAB}, 3, false},
        {"Enter on Code", {VK_RETURN}, 3, true},
        {"Space on Code", {VK_SPACE}, 3, false},
        {"Shift+Tab back to suivant", {VK_SHIFT, VK_TAB}, 3, false},
        {"Enter on suivant once more", {VK_RETURN}, 4, false},
    };
    for (const Case &c : cases) {
        type(c.keys);
        EXPECT_EQ(ProgramState.StackPosition, c.stackPosition) << c.what;
        EXPECT_EQ(form->StaticText1->Visible(), c.codeShown) << c.what;
    }
}

// What the client area must show at (x, y): a visible native control paints itself
// (nullopt), else the highest visible picture whose painted part holds the point, else
// the background.
std::optional<std::uint32_t> Expected(const TForm &form, int x, int y) {
    if (form.Cover().Contains({x, y}))
        return std::nullopt;
    const auto &pictures = form.Pictures();
    for (std::size_t i = pictures.size(); i-- > 0;) {
        if (!pictures[i]->Visible())
            continue;
        const TRect area = pictures[i]->BoundsRect();
        const TBitmap &card = Card(static_cast<int>(i) + 1);
        if (vcl::Painted({area, card.Size(), true}).Contains({x, y}))
            return card.Pixel(x - area.left, y - area.top);
    }
    return ButtonFace();
}

// Compares the screen with what must show, around every visible picture's area (8 pixels
// beyond it, where cut-off rows and columns and the uncovered strips are); the controls
// above must look as they do with no card beneath.
void ExpectScreen(const TForm &form, const TBitmap &screen, const TBitmap &bare,
                  const std::string &context) {
    TRect around;
    for (const TControl *picture : form.Pictures())
        if (picture->Visible()) {
            TRect a = picture->BoundsRect();
            around = around | TRect{a.left, a.top, a.right + 8, a.bottom + 8};
        }
    around = around & TRect{0, 0, screen.width, screen.height};
    int wrong = 0;
    std::string first;
    for (int y = around.top; y < around.bottom; ++y)
        for (int x = around.left; x < around.right; ++x) {
            const auto want = Expected(form, x, y);
            const std::uint32_t seen = screen.Pixel(x, y), want2 = want ? *want : bare.Pixel(x, y);
            if (seen != want2 && wrong++ == 0) {
                char line[96];
                std::snprintf(line, sizeof line, "(%d, %d): %08X, not %08X%s", x, y, seen, want2,
                              want ? "" : " (control)");
                first = line;
            }
        }
    EXPECT_EQ(wrong, 0) << context << ": first at " << first;
}

// Each card in turn, stepped to as "suivant" does: its pixels are djpeg's, cut to its
// area (positions 2, 7, 8, 11, 14, 16), with the background just past it, and the buttons
// and credit line drawn above it.
TEST_F(WindowTest, EveryCardPixelForPixel) {
    ShowWindow();
    const TBitmap bare = Screen();
    for (int k = 1; k <= 32; ++k) {
        form->Button1Click();
        ExpectScreen(*form, Screen(), bare, "card " + std::to_string(k));
    }
}

// Two picks in a row leave two cards up: the higher one is seen, the lower one only in
// the strips the higher leaves.
TEST_F(WindowTest, TwoCardsOverlap) {
    ShowWindow();
    const TBitmap bare = Screen();
    for (int i = 0; i < 4; ++i) // the counter at 4: the 9 of diamonds, 234 wide, 300 high
        form->Timer1Timer();
    form->Button3Click();
    for (int i = 0; i < 3; ++i) // then at 7, the 7 of clubs: 227 wide, cut at the bottom
        form->Timer1Timer();
    form->Button3Click();
    ASSERT_TRUE(form->Image4->Visible() && form->Image7->Visible());
    ExpectScreen(*form, Screen(), bare, "cards 4 and 7");
}

// A picture that cannot be decoded says "JPEG error #N." once, titled with the
// application's title, and paints nothing: the background shows.
TEST_F(WindowTest, BrokenPictureReportedOnce) {
    static const std::uint8_t broken[] = {0xFF, 0xD8, 0xFF, 0xD9};
    form->Image1->SetPicture(std::make_unique<TJPEGImage>(std::span(broken)));
    const int code = std::get<int>(TJPEGImage::Decode(broken));
    std::vector<std::string> reported;
    Application->OnException = [&](const std::string &m) { reported.push_back(m); };
    ShowWindow();
    const TBitmap bare = Screen();
    form->Button1Click();
    const TBitmap shown = Screen();
    Pump(100);
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
    Pump(100);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], "JPEG error #" + std::to_string(code) + ".");
    const TRect area = form->Image1->BoundsRect();
    for (int y = area.top; y < area.bottom; y += 7)
        for (int x = area.left;
             x < std::min(area.right, vcl::Scaled({240, 0, 0, false}, Scale()).left); x += 7)
            ASSERT_EQ(shown.Pixel(x, y), bare.Pixel(x, y)) << x << ", " << y;
}

// The real box: an error icon, the title, the text, owned by the window; the event loop
// (here a timer) goes on while it is open.
TEST_F(WindowTest, ErrorBox) {
    ShowWindow();
    std::atomic<bool> seen{false}, owned{false}, iconed{false};
    std::atomic<int> ticksWhileOpen{0};
    int ticks = 0;
    auto timer = vcl::CreateTimer(50, [&] { ++ticks; });
    std::wstring text;
    // The main window's, or with none (as here) the application's.
    HWND owner = Application->MainForm()
                     ? vcl::win32::Window(Application->MainForm()->Native())->Handle()
                     : vcl::win32::ApplicationWindow();
    std::thread watcher([&] {
        for (int i = 0; i < 500; ++i) {
            if (HWND box = FindWindowW(L"#32770", vcl::win32::Wide(Application->Title()).c_str())) {
                wchar_t buffer[128] = {};
                GetDlgItemTextW(box, 0xFFFF, buffer, 128);
                text = buffer;
                seen = true;
                owned = GetWindow(box, GW_OWNER) == owner;
                // The icon control: 0x14 on Windows, 0x440 on Wine.
                iconed = SendDlgItemMessageW(box, 0x14, STM_GETICON, 0, 0) ||
                         SendDlgItemMessageW(box, 0x440, STM_GETICON, 0, 0);
                Sleep(300);
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                return;
            }
            Sleep(10);
        }
    });
    Application->ShowException("JPEG error #42");
    ticksWhileOpen = ticks;
    watcher.join();
    ASSERT_TRUE(seen);
    EXPECT_EQ(text, L"JPEG error #42.");
    EXPECT_TRUE(owned);
    EXPECT_TRUE(iconed);
    EXPECT_GT(ticksWhileOpen, 2);
}

// Made smaller than its controls reach, the window scrolls: the bars show, and scrolled
// to the end the controls keep their design places in the content.
TEST_F(WindowTest, ScrollsWhenSmaller) {
    ShowWindow();
    form->Button1Click();
    RECT w;
    GetWindowRect(hwnd, &w);
    SetWindowPos(hwnd, nullptr, 0, 0, (w.right - w.left) / 2, (w.bottom - w.top) / 2,
                 SWP_NOMOVE | SWP_NOZORDER);
    Pump(50);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    ASSERT_TRUE(style & WS_HSCROLL);
    ASSERT_TRUE(style & WS_VSCROLL);
    SendMessageW(hwnd, WM_HSCROLL, SB_BOTTOM, 0);
    SendMessageW(hwnd, WM_VSCROLL, SB_BOTTOM, 0);
    Pump(50);
    const POINT origin = vcl::win32::Window(form->Native())->Origin();
    EXPECT_GT(origin.x, 0);
    EXPECT_GT(origin.y, 0);
    const RECT b3 = ClientRectOf(Child("Button3"));
    const TRect designed = Scaled(form->Button3->Design());
    EXPECT_EQ(b3.left + origin.x, designed.left);
    EXPECT_EQ(b3.top + origin.y, designed.top);
    EXPECT_EQ(form->Button3->BoundsRect(), designed);
    // What shows is the content less the scroll position: card and background.
    const TBitmap screen = Screen();
    int wrong = 0;
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x)
            if (const auto want = Expected(*form, x + origin.x, y + origin.y))
                wrong += screen.Pixel(x, y) != *want;
    EXPECT_EQ(wrong, 0);
    // Large again: no bars, nothing moved.
    SetWindowPos(hwnd, nullptr, 0, 0, w.right - w.left, w.bottom - w.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    Pump(50);
    EXPECT_FALSE(GetWindowLongPtrW(hwnd, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL));
    EXPECT_EQ(form->Button3->BoundsRect(), designed);
}

} // namespace

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    Application->Initialize();
    Application->SetIcon(MainIcon);
    return RUN_ALL_TESTS();
}
