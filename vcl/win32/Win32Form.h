// The Win32 backend's window: a top-level window whose client area paints the form's
// pictures and holds its buttons and labels as child windows above them.
#pragma once

#include "Native.h"

#include <windows.h>

#include <string>
#include <vector>

class TForm;
class TWinControl;

namespace vcl::win32 {

std::wstring Wide(const std::string &utf8);
std::string Utf8(const std::wstring &wide);

// The application's windows: a message-only one for posted tasks and timers, and the
// zero-size one that names the task bar entry and owns the main window.
HWND MessageWindow();
HWND ApplicationWindow();
// The main icon, large and small; null until the application has one.
HICON MainIcon(bool small);

class FormWindow : public NativeForm {
public:
    FormWindow(TForm &form, const TFormDesign &design);
    ~FormWindow() override;

    HWND Handle() const { return hwnd_; }
    HFONT Font() const { return font_; }
    TForm &Form() const { return form_; }
    // Where the client area's top-left lies in the form's content: the scroll position.
    POINT Origin() const { return origin_; }
    // Enter on a focused button: pressed with no Shift, Ctrl or Alt, swallowed with one.
    bool PreTranslate(const MSG &msg);
    // Set by Run: closing this window ends the event loop.
    void SetMain(bool main) { main_ = main; }
    void ApplyIcon();

    double Scale() const override { return scale_; }
    std::unique_ptr<NativeControl> CreateButton(TButton &button) override;
    std::unique_ptr<NativeControl> CreateLabel(TStaticText &label) override;
    void Invalidate(const TRegion &region) override;
    void SetExtent(TSize extent) override;
    void SetTabOrder(const std::vector<TWinControl *> &order) override;
    void VisibilityChanged(TControl &control) override;
    bool ScreenReaderListening() const override;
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

    TForm &form_;
    HWND hwnd_ = nullptr;
    HFONT font_ = nullptr;
    double scale_ = 1;
    TSize extent_;
    POINT origin_{0, 0};
    bool main_ = false;
    bool painting_ = false;
    bool updatingScrollBars_ = false;
    bool activated_ = false;
    HWND focus_ = nullptr; // the button that had the focus when the window went inactive
    std::vector<TWinControl *> tabOrder_;
    int nextId_ = 100; // control ids clear of IDOK and IDCANCEL, which dialog keys send
};

// The child window of a button or label, and the window of a form.
HWND Handle(const TWinControl &control);
FormWindow *Window(const TForm &form);

// Runs one message of the event loop: Enter on a focused button, then the dialog keys
// (Tab, Shift+Tab, Space), then the window's own handling.
void Dispatch(MSG &msg);
// Runs every message waiting, as the event loop would.
void ProcessMessages();

// Screen readers: whether one listens, and a line said through UI Automation.
bool ScreenReaderRunning();
void RaiseNotification(HWND hwnd, const std::wstring &line);

} // namespace vcl::win32
