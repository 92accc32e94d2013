// The Win32 backend's application: the task bar entry, the event loop, posted tasks, the
// main icon and error boxes.
#include "Application.h"

#include "Form.h"

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>

namespace vcl::win32 {

namespace {

// Posted once for each queued task. It carries no data: the task itself waits in state.tasks.
constexpr UINT runTask = WM_APP;

// The backend's state: one application a process.
struct State {
    // Null until Initialize. It owns the forms that CreateForm makes, and error boxes shown
    // without an owner.
    HWND applicationWindow = nullptr;
    HWND messageWindow = nullptr; // for posted tasks
    // Null until SetIcon has run with a picture that is not empty. Forms made later get these from
    // CreateForm; forms already there get them from SetIcon.
    HICON bigIcon = nullptr, smallIcon = nullptr;
    std::deque<std::function<void()>> tasks;
    FormWindow *mainForm = nullptr; // while Run runs
} state;

// Runs one task for each runTask message, oldest first, from whichever loop dispatches it: Run,
// ProcessMessages or a message box's own loop.
LRESULT CALLBACK MessageProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == runTask && !state.tasks.empty()) {
        // The task leaves the queue before it runs, since it may itself call Post or
        // ProcessMessages. Left at the front, it would be run again by a nested loop.
        const std::function<void()> task = std::move(state.tasks.front());
        state.tasks.pop_front();
        task();
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Gives the activation to the main window, which the task bar entry owns, if it shows and
// takes input (a message box it owns holds it back). GetWindow's GW_ENABLEDPOPUP would
// find it on Windows, but finds nothing under Wine.
bool HandOver() {
    HWND main = state.mainForm ? state.mainForm->Handle() : nullptr;
    if (!main || !IsWindowVisible(main) || !IsWindowEnabled(main))
        return false;
    // The form's own WM_ACTIVATE handling then puts the focus back on its button.
    SetActiveWindow(main);
    return true;
}

// The task bar entry: a window of no size that owns the main window. Restored from the
// task bar, it shows the main window again and hands it the activation.
LRESULT CALLBACK ApplicationProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The high word is set while the window is minimised, and then nothing is handed over. When
    // HandOver refuses, the default handling keeps the activation here.
    if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam) && HandOver())
        return 0;
    // Closing from the task bar is passed on to the main form, which hides itself and posts the
    // quit message that ends Run.
    if (message == WM_CLOSE && state.mainForm) {
        PostMessageW(state.mainForm->Handle(), WM_CLOSE, 0, 0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The window is made without WS_VISIBLE and stays unseen until shown. Returns null if the system
// refuses it.
HWND CreateHidden(const wchar_t *name, WNDPROC procedure, DWORD style, HWND parent) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = name;
    RegisterClassExW(&wc);
    return CreateWindowExW(0, name, L"", style, 0, 0, 0, 0, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// Made at first use, so that Post works even before Initialize.
HWND MessageWindow() {
    if (!state.messageWindow)
        state.messageWindow = CreateHidden(L"MorvelinMessages", MessageProcedure, 0, HWND_MESSAGE);
    return state.messageWindow;
}

// An icon from straight 0xAARRGGBB pixels, which a 32-bit bitmap with these masks takes as
// they are; the mask is set where alpha is 0.
HICON IconFromBitmap(const TBitmap &icon) {
    if (icon.Empty())
        return nullptr;
    const int width = icon.width, height = icon.height;
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof(header);
    // A negative height means rows from top to bottom, so that pixel (x, y) lies at y * width + x.
    // Rows of 32-bit pixels need no padding.
    header.bV5Width = width;
    header.bV5Height = -height;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    void *bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO *>(&header),
                                      DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (!colour)
        return nullptr;
    // The mask: one bit a pixel, rows padded to 16 bits, set where transparent.
    const int stride = (width + 15) / 16 * 2;
    // A width of 20 gives (20 + 15) / 16 * 2 = 4 bytes a row. In it, pixel x = 10 is in byte 10 /
    // 8 = 1, at bit 0x80 >> 2 = 0x20.
    std::string mask(static_cast<std::size_t>(stride * height), '\0');
    auto *pixels = static_cast<std::uint32_t *>(bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = icon.Pixel(x, y);
            pixels[y * width + x] = c;
            if (!(c >> 24))
                mask[static_cast<std::size_t>(y * stride + x / 8)] |=
                    static_cast<char>(0x80 >> (x % 8));
        }
    HBITMAP monochrome = CreateBitmap(width, height, 1, 1, mask.data());
    ICONINFO info{TRUE, 0, 0, monochrome, colour};
    HICON result = CreateIconIndirect(&info);
    // CreateIconIndirect copies both bitmaps, so they are released here whether or not it
    // succeeded. The icon belongs to the caller.
    DeleteObject(monochrome);
    DeleteObject(colour);
    return result;
}

// Called for each top-level window of the thread. FormOf gives null for those of another class,
// such as the application window. Returning TRUE keeps the enumeration going.
BOOL CALLBACK ApplyIcon(HWND hwnd, LPARAM) {
    if (FormWindow *form = FormOf(hwnd); form && form->Handle() == hwnd)
        form->ApplyIcon(state.bigIcon, state.smallIcon);
    return TRUE;
}

class Win32Application : public NativeApplication {
public:
    // A second call does nothing, not even change the title.
    void Initialize(const std::string &title) override {
        if (state.applicationWindow)
            return;
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
        InitCommonControlsEx(&controls);
        state.applicationWindow = CreateHidden(
            L"MorvelinApplication", ApplicationProcedure,
            WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, nullptr);
        if (!state.applicationWindow || !MessageWindow()) {
            std::fprintf(stderr,
                         "%s: cannot open a window: the window system refused one "
                         "(error %lu)\n",
                         title.c_str(), GetLastError());
            // _Exit runs no destructors or exit handlers and need not flush streams, so the
            // message is flushed first.
            std::fflush(stderr);
            std::_Exit(1);
        }
        SetWindowTextW(state.applicationWindow, Wide(title).c_str());
    }

    void SetIcon(const std::function<TBitmap()> &pixels) override {
        state.bigIcon = IconFromBitmap(pixels());
        // Scaled from the big icon to the system's small size.
        state.smallIcon = state.bigIcon
                              ? static_cast<HICON>(CopyImage(state.bigIcon, IMAGE_ICON,
                                                             GetSystemMetrics(SM_CXSMICON),
                                                             GetSystemMetrics(SM_CYSMICON), 0))
                              : nullptr;
        if (state.applicationWindow && state.bigIcon) {
            SendMessageW(state.applicationWindow, WM_SETICON, ICON_BIG,
                         reinterpret_cast<LPARAM>(state.bigIcon));
            SendMessageW(state.applicationWindow, WM_SETICON, ICON_SMALL,
                         reinterpret_cast<LPARAM>(state.smallIcon));
        }
        if (state.bigIcon)
            EnumThreadWindows(GetCurrentThreadId(), win32::ApplyIcon, 0);
    }

    std::optional<int> Run(NativeForm *mainForm) override {
        // Shown without activation, which is left for the main form to take.
        if (state.applicationWindow)
            ShowWindow(state.applicationWindow, SW_SHOWNOACTIVATE);
        if (mainForm) {
            // Set before Show, so that an activation or close reaching the application window
            // meanwhile already finds the form. SetMain makes closing the form end the loop and
            // minimising it go through the application window.
            state.mainForm = Window(*mainForm);
            state.mainForm->SetMain(true);
            mainForm->Show();
        }
        MSG msg{};
        // GetMessageW gives 0 for WM_QUIT, whose wParam is the exit code returned below, and -1 on
        // an error, which ends the loop too.
        while (GetMessageW(&msg, nullptr, 0, 0) > 0)
            Dispatch(msg);
        state.mainForm = nullptr;
        return static_cast<int>(msg.wParam);
    }

    void ShowError(const std::string &title, const std::string &text, NativeForm *owner) override {
        // The box disables its owner while open, which is why HandOver checks IsWindowEnabled.
        MessageBoxW(owner ? Window(*owner)->Handle() : state.applicationWindow, Wide(text).c_str(),
                    Wide(title).c_str(), MB_ICONERROR | MB_OK);
    }
};

} // namespace

HWND ApplicationWindow() {
    return state.applicationWindow;
}

void Dispatch(MSG &msg) {
    // A message for a button or label finds its form too, through the root window. PreTranslate
    // comes first because IsDialogMessageW would turn Enter into a default-button command, which
    // the form ignores. Where either returns true, the message is dealt with and must not be
    // dispatched again.
    if (FormWindow *form = FormOf(msg.hwnd)) {
        if (form->PreTranslate(msg) || IsDialogMessageW(form->Handle(), &msg))
            return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

void ProcessMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // PM_REMOVE has taken the quit message off the queue. It is posted again with its exit
            // code so that the outer loop in Run ends as well.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        Dispatch(msg);
    }
}

} // namespace vcl::win32

namespace vcl {

std::string ExecutablePath(const char *argv0) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return argv0;
        // A result equal to the buffer's size means the path was cut off. A path of 300 characters
        // fills the first 260, then fits in 520 and returns 300, the length without the
        // terminating null.
        if (n < path.size()) {
            path.resize(n);
            return win32::Utf8(path);
        }
        path.resize(path.size() * 2);
    }
}

std::unique_ptr<NativeApplication> CreateApplication(const char *) {
    return std::make_unique<win32::Win32Application>();
}

std::unique_ptr<NativeForm> CreateForm(FormHost &host, const FormDescription &form) {
    // The owner and icons are those of this moment: before Initialize the form has no owner, and
    // null icons are skipped.
    return std::make_unique<win32::FormWindow>(host, form, win32::state.applicationWindow,
                                               win32::state.bigIcon, win32::state.smallIcon);
}

void Post(std::function<void()> task) {
    // Queued before its message is posted, so that the message finds it. The task runs from a
    // message loop, not inside this call. The queue has no lock, so callers must stay on the
    // thread that runs the loop.
    win32::state.tasks.push_back(std::move(task));
    PostMessageW(win32::MessageWindow(), win32::runTask, 0, 0);
}

} // namespace vcl
