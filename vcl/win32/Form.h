// The Win32 backend (user32, gdi32, comctl32; UI Automation where the system has it).
//
// Implements the whole contract: the window, a top-level window whose client area paints
// the form's pictures and holds its buttons and labels as child windows above them, with
// scroll bars of its own (Form); drawing with SetDIBitsToDevice (Canvas); the system's
// timers (Timer); the task bar entry, the event loop with the dialog keys, posted tasks,
// the icon and the error box (Application); a screen reader's line through UI Automation's
// notification (Accessibility). Leaves out: telling screen readers of a picture shown or
// hidden (they hear it in the line said), and lines said where UI Automation has no
// notification (Windows before 10 1709, Wine). Its error box is modal and returns once
// closed; Run returns once the window is closed; the scale follows the height the system
// gives the design's font.
#pragma once

#include "Native.h"

#include <windows.h>

#include <string>
#include <vector>

namespace vcl::win32 {

std::wstring Wide(std::string_view utf8);
std::string Utf8(const std::wstring &wide);

// The window class of a form's window.
inline constexpr wchar_t FormClass[] = L"MorvelinForm";

class FormWindow : public NativeForm {
public:
    // `owner`: the window that owns it (the task bar entry); `icon`: the main icon, large
    // and small, if there is one yet.
    FormWindow(FormHost &host, const FormDescription &form, HWND owner, HICON bigIcon,
               HICON smallIcon);
    ~FormWindow() override;

    HWND Handle() const { return hwnd_; }
    HFONT Font() const { return font_; }
    // Where the client area's top-left lies in the form's content: the scroll position.
    POINT Origin() const { return origin_; }
    // Enter on a focused button: pressed as EnterPresses says, swallowed either way.
    bool PreTranslate(const MSG &msg);
    // Set by Run: closing this window ends the event loop.
    void SetMain(bool main) { main_ = main; }
    void ApplyIcon(HICON big, HICON small);

    ScreenMetrics Screen() const override { return screen_; }
    std::unique_ptr<NativeControl> CreateButton(const ButtonDescription &button) override;
    std::unique_ptr<NativeControl> CreateLabel(const LabelDescription &label) override;
    void Invalidate(const TRegion &region) override;
    void SetExtent(TSize extent) override;
    void SetTabOrder(std::span<NativeControl *const> order) override;
    // In Accessibility.cpp.
    bool ScreenReaderListening() const override;
    void VisibilityChanged(Part part, bool visible) override;
    void Announce(const std::string &line) override;
    void Show() override;

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();
    void UpdateScrollBars();
    void ScrollTo(int x, int y);
    void Scroll(int bar, WORD request);
    void Activated();

    FormHost &host_;
    HWND hwnd_ = nullptr;
    HFONT font_ = nullptr;
    ScreenMetrics screen_;
    double scale_ = 1;
    TSize extent_;
    POINT origin_{0, 0};
    bool main_ = false;
    bool painting_ = false;
    bool updatingScrollBars_ = false;
    bool activated_ = false;
    HWND focus_ = nullptr; // the button that had the focus when the window went inactive
    std::vector<HWND> tabOrder_;
    int nextId_ = 100; // control ids clear of IDOK and IDCANCEL, which dialog keys send
};

// The window made for a form, and the child window of a button or label.
FormWindow *Window(NativeForm &form);
HWND Handle(const NativeControl &control);
// The form window that `hwnd` belongs to, if one of ours.
FormWindow *FormOf(HWND hwnd);

} // namespace vcl::win32
