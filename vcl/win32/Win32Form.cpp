/*
 * Shows a form as a top-level window with its buttons and labels as child windows, and turns
 * window messages into calls on the form and its controls. Positions come in content coordinates:
 * drawing, invalidating and placing children subtract origin_, the scroll position, while Paint
 * and Bounds add it back. Procedure finds the FormWindow through the window's user data and hands
 * messages to OnMessage, which paints, scrolls, moves the focus and clicks buttons; a child's user
 * data leads to its control in the same way. The application window has to exist before a form is
 * made, since it becomes the owner.
 */
#include "Win32Form.h"

#include "Composition.h"
#include "Forms.h"
#include "StdCtrls.h"

#include <algorithm>
#include <cmath>

namespace vcl::win32 {

namespace {

// FormOf in Win32Application.cpp compares a window's class with this same name before it reads the
// user data, so the two have to change together.
constexpr wchar_t formClass[] = L"MorvelinForm";

// Draws in client coordinates, the content shifted by the scroll position.
class Painter : public Canvas {
public:
    Painter(HDC dc, POINT origin) : dc_(dc), origin_(origin) {}
    void FillBackground(const TRegion &region) override {
        for (const TRect &r : region.Rects()) {
            const RECT rect{r.left - origin_.x, r.top - origin_.y, r.right - origin_.x,
                            r.bottom - origin_.y};
            FillRect(dc_, &rect, GetSysColorBrush(COLOR_BTNFACE));
        }
    }
    // Each rectangle is handed over as a top-down bitmap of its own rows, whole from its
    // first row: the least ambiguous form of the call, and no clip to set up and undo.
    void Draw(const TBitmap &bitmap, TPoint origin, const TRegion &clip) override {
        const TRect picture = TRect::At(origin, {bitmap.width, bitmap.height});
        for (const TRect &r : clip.Rects()) {
            const TRect part = r & picture;
            if (part.Empty())
                continue;
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof(info.bmiHeader);
            info.bmiHeader.biWidth = bitmap.width;
            info.bmiHeader.biHeight = -part.Height(); // rows top to bottom
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 32;
            info.bmiHeader.biCompression = BI_RGB;
            // Skips the bitmap rows above the part: with the picture's top at 100 and the part's
            // at 130, the data starts 30 * bitmap.width pixels in. The source row given below is
            // therefore 0, while the left edge is still passed as an offset because the rows keep
            // their full width.
            const std::uint32_t *rows =
                bitmap.pixels.data() + static_cast<std::size_t>(part.top - origin.y) * bitmap.width;
            SetDIBitsToDevice(dc_, part.left - origin_.x, part.top - origin_.y,
                              static_cast<DWORD>(part.Width()), static_cast<DWORD>(part.Height()),
                              part.left - origin.x, 0, 0, static_cast<UINT>(part.Height()), rows,
                              &info, DIB_RGB_COLORS);
        }
    }

private:
    HDC dc_;
    POINT origin_;
};

// A button or label: a child window at its place in the content, less the scroll position.
class ControlWindow : public NativeControl {
public:
    ControlWindow(HWND hwnd, FormWindow &form) : hwnd_(hwnd), form_(form) {}
    ~ControlWindow() override { DestroyWindow(hwnd_); }
    void SetVisible(bool visible) override { ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE); }
    TRect Bounds() const override {
        RECT r;
        GetWindowRect(hwnd_, &r);
        // Converts the rectangle, as two points, from screen to client coordinates; the scroll
        // position added below makes the result independent of scrolling. A control at client y 20
        // with the content scrolled by 100 reports 120.
        MapWindowPoints(nullptr, form_.Handle(), reinterpret_cast<POINT *>(&r), 2);
        const POINT o = form_.Origin();
        return {r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
    }
    HWND Handle() const { return hwnd_; }

private:
    HWND hwnd_;
    FormWindow &form_;
};

// What a child window stands for: its control, kept in the window's user data.
TWinControl *ControlOf(HWND child) {
    // The pointer is borrowed: CreateButton and CreateLabel store it, and the control has to live
    // as long as its child window. Callers narrow it with dynamic_cast, where null means another
    // kind of control.
    return reinterpret_cast<TWinControl *>(GetWindowLongPtrW(child, GWLP_USERDATA));
}

ATOM RegisterFormClass(WNDPROC procedure) {
    // Registered once, at the first form; later calls return the stored atom and their procedure
    // argument goes unused.
    static const ATOM atom = [procedure] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = procedure;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = formClass;
        return RegisterClassExW(&wc);
    }();
    return atom;
}

bool ModifierHeld() {
    return GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0;
}

} // namespace

std::wstring Wide(const std::string &utf8) {
    if (utf8.empty())
        return {};
    // The first call measures, the second fills. With the length passed explicitly no terminator
    // is counted: the two bytes of "é" give one wide character.
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

std::string Utf8(const std::wstring &wide) {
    if (wide.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n,
                        nullptr, nullptr);
    return utf8;
}

FormWindow::FormWindow(TForm &form, const TFormDesign &design) : form_(form) {
    RegisterFormClass(Procedure);

    // The design's font at the screen's resolution; positions and sizes follow its height.
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    // A positive design height goes in negated, which CreateFontW reads as the height of the
    // characters without the line's inner leading: 12 at 144 dpi becomes -18.
    font_ = CreateFontW(MulDiv(-design.fontHeight, dpi, 96), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                        FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                        DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, Wide(design.fontName).c_str());
    const HGDIOBJ old = SelectObject(screen, font_);
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen, &metrics);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    // tmHeight stays 0 when the metrics can't be read; the design's own sizes are then used, at
    // scale 1.
    scale_ = metrics.tmHeight > 0 ? static_cast<double>(metrics.tmHeight) / DesignTextHeight : 1;

    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    const DWORD exStyle = WS_EX_CONTROLPARENT;
    const TRect client = Scaled({0, 0, design.clientWidth, design.clientHeight}, scale_);
    RECT outer{0, 0, client.right, client.bottom};
    AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    // Messages arrive before this call returns: Procedure receives the object's pointer with
    // WM_NCCREATE and sets hwnd_ there. Owned by the application window, the form gets no task bar
    // entry of its own.
    hwnd_ = CreateWindowExW(exStyle, formClass, Wide(design.caption).c_str(), style, design.left,
                            design.top, outer.right - outer.left, outer.bottom - outer.top,
                            ApplicationWindow(), nullptr, GetModuleHandleW(nullptr), this);
    ApplyIcon();
}

FormWindow::~FormWindow() {
    if (hwnd_) {
        // Cut off first, so that messages sent during DestroyWindow go to the default handling and
        // not to an object being destroyed.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    // Freed after the window, whose buttons and labels were given the font with WM_SETFONT but
    // don't own it.
    DeleteObject(font_);
}

void FormWindow::ApplyIcon() {
    if (HICON big = MainIcon(false)) {
        SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
        SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(MainIcon(true)));
    }
}

std::unique_ptr<NativeControl> FormWindow::CreateButton(TButton &button) {
    const TRect r = Scaled(button.Design().Bounds(), scale_);
    HWND hwnd =
        CreateWindowExW(0, L"BUTTON", Wide(button.Caption()).c_str(),
                        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | BS_PUSHBUTTON,
                        r.left - origin_.x, r.top - origin_.y, r.Width(), r.Height(), hwnd_,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextId_++)),
                        GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&button));
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return std::make_unique<ControlWindow>(hwnd, *this);
}

// Owner-drawn, to keep the design's two-pixel margin around the text.
std::unique_ptr<NativeControl> FormWindow::CreateLabel(TStaticText &label) {
    const std::wstring text = Wide(label.Caption());
    HDC dc = GetDC(hwnd_);
    const HGDIOBJ old = SelectObject(dc, font_);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(hwnd_, dc);
    const int margin = static_cast<int>(std::lround(2 * scale_));
    // Just the top-left corner is used: the size comes from the measured text. At scale 1.25 the
    // margin is 2.5, rounded to 3, so a text 80 pixels wide gets a window of 86.
    const TRect at = Scaled(label.Design().Bounds(), scale_);
    HWND hwnd =
        CreateWindowExW(0, L"STATIC", text.c_str(),
                        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SS_OWNERDRAW, at.left - origin_.x,
                        at.top - origin_.y, extent.cx + 2 * margin, metrics.tmHeight + 2 * margin,
                        hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextId_++)),
                        GetModuleHandleW(nullptr), nullptr);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&label));
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return std::make_unique<ControlWindow>(hwnd, *this);
}

void FormWindow::Invalidate(const TRegion &region) {
    for (const TRect &r : region.Rects()) {
        const RECT rect{r.left - origin_.x, r.top - origin_.y, r.right - origin_.x,
                        r.bottom - origin_.y};
        InvalidateRect(hwnd_, &rect, FALSE);
    }
}

void FormWindow::SetExtent(TSize extent) {
    extent_ = extent;
    UpdateScrollBars();
}

// A scroll bar where the client area, with the other bar if it shows, is smaller than
// the extent; the position kept within what can be scrolled.
void FormWindow::UpdateScrollBars() {
    // ShowScrollBar can resize the client area, which sends WM_SIZE and leads back here; the flag
    // stops that inner call.
    if (updatingScrollBars_ || !hwnd_)
        return;
    updatingScrollBars_ = true;
    RECT client;
    GetClientRect(hwnd_, &client);
    int width = client.right, height = client.bottom;
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE));
    const int barWidth = GetSystemMetrics(SM_CXVSCROLL), barHeight = GetSystemMetrics(SM_CYHSCROLL);
    // Brings the size back to the client area without bars, so the choice below doesn't depend on
    // which bars show now.
    if (style & WS_VSCROLL)
        width += barWidth;
    if (style & WS_HSCROLL)
        height += barHeight;
    bool horizontal = false, vertical = false;
    // One bar can make the other necessary, so the test runs twice. With 505 by 390 pixels, bars
    // of 17 and an extent of 500 by 400, the first round asks for the vertical bar alone; the
    // second sees 500 > 488 and adds the horizontal one. A third round could change nothing.
    for (int round = 0; round < 2; ++round) {
        horizontal = extent_.width > width - (vertical ? barWidth : 0);
        vertical = extent_.height > height - (horizontal ? barHeight : 0);
    }
    const int pageWidth = width - (vertical ? barWidth : 0);
    const int pageHeight = height - (horizontal ? barHeight : 0);
    // With a bar the extent exceeds the page, so the upper limit is above zero; after the window
    // grows, the clamp pulls the content back to fill it. Without a bar the position is 0.
    const int x = horizontal ? std::clamp<int>(origin_.x, 0, extent_.width - pageWidth) : 0;
    const int y = vertical ? std::clamp<int>(origin_.y, 0, extent_.height - pageHeight) : 0;

    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // The range is inclusive and the last position is nMax - nPage + 1: an extent of 500 with a
    // page of 488 gives 499 - 488 + 1 = 12, the same limit as the clamp above.
    info.nMax = horizontal ? extent_.width - 1 : 0;
    info.nPage = horizontal ? static_cast<UINT>(pageWidth) : 0;
    info.nPos = x;
    SetScrollInfo(hwnd_, SB_HORZ, &info, TRUE);
    ShowScrollBar(hwnd_, SB_HORZ, horizontal);
    info.nMax = vertical ? extent_.height - 1 : 0;
    info.nPage = vertical ? static_cast<UINT>(pageHeight) : 0;
    info.nPos = y;
    SetScrollInfo(hwnd_, SB_VERT, &info, TRUE);
    ShowScrollBar(hwnd_, SB_VERT, vertical);
    ScrollTo(x, y);
    updatingScrollBars_ = false;
}

// Moves the content: the children to their places less the new position, the pictures
// repainted.
void FormWindow::ScrollTo(int x, int y) {
    if (x == origin_.x && y == origin_.y)
        return;
    const int dx = origin_.x - x, dy = origin_.y - y;
    origin_ = {x, y};
    for (HWND child = GetWindow(hwnd_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT *>(&r), 2);
        // The z-order stays untouched, as it holds the tab order and this loop walks along it.
        SetWindowPos(child, nullptr, r.left + dx, r.top + dy, 0, 0,
                     SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void FormWindow::Scroll(int bar, WORD request) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    GetScrollInfo(hwnd_, bar, &info);
    int pos = info.nPos;
    const int line = static_cast<int>(std::lround(16 * scale_));
    switch (request) {
    case SB_LINEUP:
        pos -= line;
        break;
    case SB_LINEDOWN:
        pos += line;
        break;
    case SB_PAGEUP:
        pos -= static_cast<int>(info.nPage);
        break;
    case SB_PAGEDOWN:
        pos += static_cast<int>(info.nPage);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // Read from the scroll info because the message itself carries the position in 16 bits.
        pos = info.nTrackPos;
        break;
    case SB_TOP:
        pos = info.nMin;
        break;
    case SB_BOTTOM:
        pos = info.nMax;
        break;
    default:
        return;
    }
    pos = std::clamp(pos, 0, std::max(0, info.nMax - static_cast<int>(info.nPage) + 1));
    SetScrollPos(hwnd_, bar, pos, TRUE);
    if (bar == SB_HORZ)
        ScrollTo(pos, origin_.y);
    else
        ScrollTo(origin_.x, pos);
}

// Tab follows the sibling order among the buttons, the only tab stops.
void FormWindow::SetTabOrder(const std::vector<TWinControl *> &order) {
    tabOrder_ = order;
    // Each control goes directly behind the one before it, so the first ends up on top and the Tab
    // key walks the list in order.
    HWND after = HWND_TOP;
    for (TWinControl *control : order) {
        SetWindowPos(win32::Handle(*control), after, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
        after = win32::Handle(*control);
    }
}

void FormWindow::VisibilityChanged(TControl &) {
    // Buttons and labels are the system's own windows: it tells screen readers when they
    // show or hide. The pictures are said in the announced line.
}

bool FormWindow::ScreenReaderListening() const {
    return ScreenReaderRunning();
}

void FormWindow::Announce(const std::string &line) {
    RaiseNotification(hwnd_, Wide(line));
}

void FormWindow::Show() {
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    UpdateWindow(hwnd_);
}

bool FormWindow::PreTranslate(const MSG &msg) {
    if ((msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) || msg.wParam != VK_RETURN ||
        GetParent(msg.hwnd) != hwnd_)
        return false;
    auto *button = dynamic_cast<TButton *>(ControlOf(msg.hwnd));
    if (!button)
        return false;
    // With Shift, Ctrl or Alt held nothing is clicked, yet the key counts as handled, so it
    // reaches neither IsDialogMessageW nor the button.
    if (!ModifierHeld())
        button->Click();
    return true;
}

// The focus goes back where it was, or at first to the first button, with its focus
// frame showing from the start.
void FormWindow::Activated() {
    // The remembered button may have been destroyed or hidden since; then the first in the tab
    // order takes the focus.
    HWND target = focus_ && IsWindow(focus_) && IsWindowVisible(focus_) ? focus_ : nullptr;
    if (!target && !tabOrder_.empty())
        target = win32::Handle(*tabOrder_.front());
    if (target)
        SetFocus(target);
    if (!activated_) {
        activated_ = true;
        // Windows may hide focus frames until a key is used; clearing that state once is enough,
        // as it is passed on to the children.
        SendMessageW(hwnd_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    }
}

void FormWindow::Paint() {
    TRegion damage;
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    // Read before BeginPaint, which validates the window and so empties the update region. Its
    // separate rectangles keep the form from repainting the whole box around two distant spots.
    if (GetUpdateRgn(hwnd_, update, FALSE) > NULLREGION) {
        const DWORD size = GetRegionData(update, 0, nullptr);
        std::vector<unsigned char> buffer(size);
        auto *data = reinterpret_cast<RGNDATA *>(buffer.data());
        if (size && GetRegionData(update, size, data)) {
            const auto *rects = reinterpret_cast<const RECT *>(data->Buffer);
            for (DWORD i = 0; i < data->rdh.nCount; ++i)
                damage.Add({rects[i].left + origin_.x, rects[i].top + origin_.y,
                            rects[i].right + origin_.x, rects[i].bottom + origin_.y});
        }
    }
    DeleteObject(update);
    // BeginPaint can send WM_ERASEBKGND before it returns; the flag keeps that from filling the
    // window, so the background doesn't flash before the pictures are drawn.
    painting_ = true;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    painting_ = false;
    if (damage.Empty())
        damage.Add(TRect{ps.rcPaint.left + origin_.x, ps.rcPaint.top + origin_.y,
                         ps.rcPaint.right + origin_.x, ps.rcPaint.bottom + origin_.y});
    Painter painter(dc, origin_);
    form_.PaintPictures(painter, damage);
    EndPaint(hwnd_, &ps);
}

LRESULT CALLBACK FormWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        // CreateWindowExW hands on the pointer given by the constructor. hwnd_ is set here because
        // the messages that follow come before the constructor gets its handle.
        auto *self =
            static_cast<FormWindow *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    // Null before WM_NCCREATE and after the destructor has cleared it; such messages get the
    // default handling.
    if (auto *self = reinterpret_cast<FormWindow *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
        return self->OnMessage(message, wParam, lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT FormWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        // The paint fills every pixel itself. Outside a paint, a themed button asks for
        // what lies beneath its corners: the background, so that no card shows there.
        if (!painting_) {
            RECT box;
            GetClipBox(reinterpret_cast<HDC>(wParam), &box);
            FillRect(reinterpret_cast<HDC>(wParam), &box, GetSysColorBrush(COLOR_BTNFACE));
        }
        return 1;
    case WM_CTLCOLORBTN:
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_DRAWITEM: {
        const auto *item = reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
        auto *label = dynamic_cast<TStaticText *>(ControlOf(item->hwndItem));
        if (!label)
            break;
        FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
        const TColor color = label->FontColor();
        SetTextColor(item->hDC, color.IsDefault() ? GetSysColor(COLOR_WINDOWTEXT)
                                                  : RGB(color.red, color.green, color.blue));
        SetBkMode(item->hDC, TRANSPARENT);
        const HGDIOBJ old = SelectObject(item->hDC, font_);
        const int margin = static_cast<int>(std::lround(2 * scale_));
        RECT text = item->rcItem;
        // The same margin that CreateLabel added around the text, so the two have to stay alike.
        InflateRect(&text, -margin, -margin);
        const std::wstring caption = Wide(label->Caption());
        // DT_NOPREFIX draws an ampersand as a plain character, just as CreateLabel measured it.
        DrawTextW(item->hDC, caption.c_str(), static_cast<int>(caption.size()), &text,
                  DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
        SelectObject(item->hDC, old);
        return TRUE;
    }
    case WM_COMMAND:
        // Mouse clicks and the space bar arrive here, Enter through PreTranslate. lParam is the
        // control's window, null for a menu.
        if (HIWORD(wParam) == BN_CLICKED && lParam)
            if (auto *button = dynamic_cast<TButton *>(ControlOf(reinterpret_cast<HWND>(lParam)))) {
                button->Click();
                return 0;
            }
        break; // IDOK and IDCANCEL from dialog keys do nothing
    case WM_SIZE:
        UpdateScrollBars();
        break;
    case WM_HSCROLL:
        Scroll(SB_HORZ, LOWORD(wParam));
        return 0;
    case WM_VSCROLL:
        Scroll(SB_VERT, LOWORD(wParam));
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            // The focus is still on the button at this point; it is kept for Activated.
            HWND focus = GetFocus();
            if (focus && GetParent(focus) == hwnd_)
                focus_ = focus;
        } else if (!HIWORD(wParam)) { // not while minimised
            // Called here because the default handling, which would give the focus to the form's
            // own window, is skipped.
            Activated();
        }
        return 0;
    // Activated while minimised, the window gets the focus itself once it is restored:
    // it passes it on to its button, as a dialog does.
    case WM_SETFOCUS:
        Activated();
        return 0;
    case WM_SYSCOMMAND:
        // Minimised with the application window, which holds the task bar entry; it
        // shows this window again when restored.
        if ((wParam & 0xFFF0) == SC_MINIMIZE && main_ && ApplicationWindow()) {
            ShowWindow(ApplicationWindow(), SW_MINIMIZE);
            return 0;
        }
        break;
    case WM_CLOSE:
        if (main_) {
            // Hidden, not destroyed: that is left to the destructor. The quit message ends Run
            // with exit code 0.
            ShowWindow(hwnd_, SW_HIDE);
            PostQuitMessage(0);
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

HWND Handle(const TWinControl &control) {
    // The cast is unchecked: the control's Native() has to be a ControlWindow, as CreateButton and
    // CreateLabel make.
    return static_cast<const ControlWindow &>(control.Native()).Handle();
}

FormWindow *Window(const TForm &form) {
    // Unchecked as well: the form's Native() has to be one that CreateForm made.
    return static_cast<FormWindow *>(&form.Native());
}

} // namespace vcl::win32

namespace vcl {

std::unique_ptr<NativeForm> CreateForm(TForm &form, const TFormDesign &design) {
    return std::make_unique<win32::FormWindow>(form, design);
}

} // namespace vcl
