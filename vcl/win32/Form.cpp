// The Win32 backend's window, its buttons and its labels.
#include "Form.h"

#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace vcl::win32 {

namespace {

// A button or label: a child window at its place in the content, less the scroll position,
// and what it stands for, kept in its window's user data.
class ControlWindow : public NativeControl {
public:
    ControlWindow(HWND hwnd, FormWindow &form, std::wstring caption, TColor color, int margin,
                  std::function<void()> pressed)
        : hwnd_(hwnd), form_(form), caption_(std::move(caption)), color_(color), margin_(margin),
          pressed_(std::move(pressed)) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~ControlWindow() override { DestroyWindow(hwnd_); }
    void SetVisible(bool visible) override { ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE); }
    TRect Bounds() const override {
        RECT r;
        GetWindowRect(hwnd_, &r);
        MapWindowPoints(nullptr, form_.Handle(), reinterpret_cast<POINT *>(&r), 2);
        const POINT o = form_.Origin();
        return {r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
    }
    HWND Handle() const { return hwnd_; }
    // Buttons: what a press calls. Labels: the text, its colour and the margin around it.
    bool Button() const { return static_cast<bool>(pressed_); }
    void Press() const { pressed_(); }
    const std::wstring &Caption() const { return caption_; }
    TColor Color() const { return color_; }
    int Margin() const { return margin_; }

private:
    HWND hwnd_;
    FormWindow &form_;
    std::wstring caption_;
    TColor color_;
    int margin_;
    std::function<void()> pressed_;
};

ControlWindow *ControlOf(HWND child) {
    return reinterpret_cast<ControlWindow *>(GetWindowLongPtrW(child, GWLP_USERDATA));
}

ATOM formAtom = 0; // the form windows' class, once registered

ATOM RegisterFormClass(WNDPROC procedure) {
    static const ATOM atom = formAtom = [procedure] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = procedure;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = FormClass;
        return RegisterClassExW(&wc);
    }();
    return atom;
}

// The three keys read at once: each GetKeyState is a call into the system's server.
Modifiers Held() {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    return {(keys[VK_SHIFT] & 0x80) != 0, (keys[VK_CONTROL] & 0x80) != 0,
            (keys[VK_MENU] & 0x80) != 0, false};
}

} // namespace

std::wstring Wide(std::string_view utf8) {
    if (utf8.empty())
        return {};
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

FormWindow::FormWindow(FormHost &host, const FormDescription &form, HWND owner, HICON bigIcon,
                       HICON smallIcon)
    : host_(host) {
    RegisterFormClass(Procedure);

    // The design's font at the screen's resolution; positions and sizes follow its height.
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    font_ = CreateFontW(MulDiv(-form.fontHeight, dpi, 96), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                        DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        DEFAULT_PITCH | FF_SWISS, Wide(form.fontName).c_str());
    const HGDIOBJ old = SelectObject(screen, font_);
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen, &metrics);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    // Windows sizes text in device pixels itself: the scale follows its height.
    screen_ = {static_cast<double>(dpi), std::max<int>(metrics.tmHeight, 0)};
    scale_ = ScaleFor(screen_);

    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    const DWORD exStyle = WS_EX_CONTROLPARENT;
    const TRect client = Scaled({0, 0, form.client.width, form.client.height}, scale_);
    RECT outer{0, 0, client.right, client.bottom};
    AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    hwnd_ = CreateWindowExW(exStyle, FormClass, Wide(form.caption).c_str(), style, form.position.x,
                            form.position.y, outer.right - outer.left, outer.bottom - outer.top,
                            owner, nullptr, GetModuleHandleW(nullptr), this);
    ApplyIcon(bigIcon, smallIcon);
}

FormWindow::~FormWindow() {
    if (hwnd_) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    DeleteObject(font_);
}

void FormWindow::ApplyIcon(HICON big, HICON small) {
    if (big) {
        SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
        SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    }
}

std::unique_ptr<NativeControl> FormWindow::CreateButton(const ButtonDescription &button) {
    const TRect r = button.device;
    const std::wstring caption = Wide(button.caption);
    HWND hwnd = CreateWindowExW(0, L"BUTTON", caption.c_str(),
                                WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS |
                                    (button.tabStop ? WS_TABSTOP : 0) | BS_PUSHBUTTON,
                                r.left - origin_.x, r.top - origin_.y, r.Width(), r.Height(), hwnd_,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextId_++)),
                                GetModuleHandleW(nullptr), nullptr);
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return std::make_unique<ControlWindow>(hwnd, *this, caption, clDefault, 0, button.pressed);
}

// Owner-drawn, to keep the margin around the text.
std::unique_ptr<NativeControl> FormWindow::CreateLabel(const LabelDescription &label) {
    std::wstring text = Wide(label.caption);
    // Measured on a memory context of the screen's: a window's context is a call into the
    // system's server.
    HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font_);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    DeleteDC(dc);
    const int margin = static_cast<int>(std::lround(label.margin * scale_));
    const TPoint at = label.deviceAt;
    HWND hwnd = CreateWindowExW(
        0, L"STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SS_OWNERDRAW,
        at.x - origin_.x, at.y - origin_.y, extent.cx + 2 * margin, metrics.tmHeight + 2 * margin,
        hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextId_++)), GetModuleHandleW(nullptr),
        nullptr);
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    return std::make_unique<ControlWindow>(hwnd, *this, std::move(text), label.fontColor, margin,
                                           nullptr);
}

// The region at once: each InvalidateRect is a call into the system's server.
void FormWindow::Invalidate(const TRegion &region) {
    if (region.Empty())
        return;
    HRGN area = ClientRegion(region, origin_);
    InvalidateRgn(hwnd_, area, FALSE);
    DeleteObject(area);
}

void FormWindow::SetExtent(TSize extent) {
    extent_ = extent;
    UpdateScrollBars();
}

// A scroll bar where the client area, with the other bar if it shows, is smaller than
// the extent; the position kept within what can be scrolled.
void FormWindow::UpdateScrollBars() {
    if (updatingScrollBars_ || !hwnd_)
        return;
    updatingScrollBars_ = true;
    RECT client;
    GetClientRect(hwnd_, &client);
    int width = client.right, height = client.bottom;
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE));
    const int barWidth = GetSystemMetrics(SM_CXVSCROLL), barHeight = GetSystemMetrics(SM_CYHSCROLL);
    if (style & WS_VSCROLL)
        width += barWidth;
    if (style & WS_HSCROLL)
        height += barHeight;
    bool horizontal = false, vertical = false;
    for (int round = 0; round < 2; ++round) {
        horizontal = extent_.width > width - (vertical ? barWidth : 0);
        vertical = extent_.height > height - (horizontal ? barHeight : 0);
    }
    const int pageWidth = width - (vertical ? barWidth : 0);
    const int pageHeight = height - (horizontal ? barHeight : 0);
    const int x = horizontal ? std::clamp<int>(origin_.x, 0, extent_.width - pageWidth) : 0;
    const int y = vertical ? std::clamp<int>(origin_.y, 0, extent_.height - pageHeight) : 0;

    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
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
void FormWindow::SetTabOrder(std::span<NativeControl *const> order) {
    tabOrder_.clear();
    HWND after = HWND_TOP;
    for (NativeControl *control : order) {
        HWND child = win32::Handle(*control);
        SetWindowPos(child, after, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
        tabOrder_.push_back(child);
        after = child;
    }
}

void FormWindow::Show() {
    ShowWindow(hwnd_, SW_SHOWNORMAL);
    UpdateWindow(hwnd_);
}

bool FormWindow::PreTranslate(const MSG &msg) {
    if ((msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) || msg.wParam != VK_RETURN ||
        GetParent(msg.hwnd) != hwnd_)
        return false;
    const ControlWindow *control = ControlOf(msg.hwnd);
    if (!control || !control->Button())
        return false;
    if (EnterPresses(Held()))
        control->Press();
    return true;
}

// The focus goes back where it was, or at first to the first button, with its focus
// frame showing from the start.
void FormWindow::Activated() {
    HWND target = focus_ && IsWindow(focus_) && IsWindowVisible(focus_) ? focus_ : nullptr;
    if (!target && !tabOrder_.empty())
        target = tabOrder_.front();
    if (target)
        SetFocus(target);
    if (!activated_) {
        activated_ = true;
        SendMessageW(hwnd_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    }
}

// What to paint is what the paint's device context may draw on: the update region less
// the child windows, kept with the context relative to its origin (the screen's, on
// Windows). Read from there rather than asked for (GetUpdateRgn), it costs no call into
// the system's server.
void FormWindow::Paint() {
    painting_ = true;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    painting_ = false;
    TRegion damage;
    HRGN visible = CreateRectRgn(0, 0, 0, 0);
    if (GetRandomRgn(dc, visible, SYSRGN) == 1) {
        // The region is in the coordinates of the context's origin, as the context says.
        POINT screen{0, 0};
        GetDCOrgEx(dc, &screen);
        const DWORD size = GetRegionData(visible, 0, nullptr);
        RegionData buffer(size);
        RGNDATA *data = buffer.Get();
        if (size && GetRegionData(visible, size, data)) {
            // The system's regions are in bands already.
            const auto *rects = reinterpret_cast<const RECT *>(data->Buffer);
            const int dx = origin_.x - screen.x, dy = origin_.y - screen.y;
            std::vector<TRect> bands;
            bands.reserve(data->rdh.nCount);
            for (DWORD i = 0; i < data->rdh.nCount; ++i)
                bands.push_back({rects[i].left + dx, rects[i].top + dy, rects[i].right + dx,
                                 rects[i].bottom + dy});
            damage = TRegion::FromBands(std::move(bands));
        }
    }
    DeleteObject(visible);
    if (damage.Empty())
        damage.Add(TRect{ps.rcPaint.left + origin_.x, ps.rcPaint.top + origin_.y,
                         ps.rcPaint.right + origin_.x, ps.rcPaint.bottom + origin_.y});
    Painter painter(dc, origin_);
    host_.Paint(painter, damage);
    EndPaint(hwnd_, &ps);
}

LRESULT CALLBACK FormWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto *self =
            static_cast<FormWindow *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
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
        const ControlWindow *label = ControlOf(item->hwndItem);
        if (!label || label->Button())
            break;
        FillRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_BTNFACE));
        const TColor color = label->Color();
        SetTextColor(item->hDC, color.IsDefault() ? GetSysColor(COLOR_WINDOWTEXT)
                                                  : RGB(color.red, color.green, color.blue));
        SetBkMode(item->hDC, TRANSPARENT);
        const HGDIOBJ old = SelectObject(item->hDC, font_);
        RECT text = item->rcItem;
        InflateRect(&text, -label->Margin(), -label->Margin());
        const std::wstring &caption = label->Caption();
        DrawTextW(item->hDC, caption.c_str(), static_cast<int>(caption.size()), &text,
                  DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
        SelectObject(item->hDC, old);
        return TRUE;
    }
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED && lParam)
            if (const ControlWindow *button = ControlOf(reinterpret_cast<HWND>(lParam));
                button && button->Button()) {
                button->Press();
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
            HWND focus = GetFocus();
            if (focus && GetParent(focus) == hwnd_)
                focus_ = focus;
        } else if (!HIWORD(wParam)) { // not while minimised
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
        if (HWND owner = GetWindow(hwnd_, GW_OWNER);
            (wParam & 0xFFF0) == SC_MINIMIZE && main_ && owner) {
            ShowWindow(owner, SW_MINIMIZE);
            return 0;
        }
        break;
    case WM_CLOSE:
        if (main_) {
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

FormWindow *Window(NativeForm &form) {
    return static_cast<FormWindow *>(&form);
}

HWND Handle(const NativeControl &control) {
    return static_cast<const ControlWindow &>(control).Handle();
}

// Told by its class's atom, which the window keeps in the process, where its class name
// is asked of the system's server.
FormWindow *FormOf(HWND hwnd) {
    HWND root = hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr;
    if (!root || !formAtom || GetClassLongPtrW(root, GCW_ATOM) != formAtom)
        return nullptr;
    return reinterpret_cast<FormWindow *>(GetWindowLongPtrW(root, GWLP_USERDATA));
}

} // namespace vcl::win32
