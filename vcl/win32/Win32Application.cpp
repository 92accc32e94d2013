// The Win32 backend's application: its windows, the event loop, posted tasks, timers,
// the main icon and error boxes.
#include "Win32Form.h"

#include "Forms.h"

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>

namespace vcl::win32 {

namespace {

constexpr UINT runTask = WM_APP;

HWND applicationWindow = nullptr;
HICON bigIcon = nullptr, smallIcon = nullptr;
// Post appends at the back and MessageProcedure takes from the front, so tasks run in the order
// posted. No lock guards the queue: Post belongs on the thread that runs the event loop.
std::deque<std::function<void()>> tasks;
// Points at the tick_ of each live Timer, which enters itself in its constructor and leaves in its
// destructor.
std::map<UINT_PTR, std::function<void()> *> timers;
UINT_PTR nextTimer = 1;

// Runs posted tasks and timer ticks. Since they come as messages to a window, they also run while
// a message box or the dragging of a window pumps messages in a loop other than Run's.
LRESULT CALLBACK MessageProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == runTask && !tasks.empty()) {
        // Moved out and taken off the queue before it runs, so a task that posts another or calls
        // ProcessMessages neither disturbs this one nor starts it again.
        const std::function<void()> task = std::move(tasks.front());
        tasks.pop_front();
        task();
        return 0;
    }
    if (message == WM_TIMER) {
        if (const auto found = timers.find(wParam); found != timers.end())
            (*found->second)();
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Gives the activation to the main window, which the task bar entry owns, if it shows and
// takes input (a message box it owns holds it back). GetWindow's GW_ENABLEDPOPUP would
// find it on Windows, but finds nothing under Wine.
bool HandOver() {
    HWND main = Application && Application->MainForm() ? Window(*Application->MainForm())->Handle()
                                                       : nullptr;
    if (!main || !IsWindowVisible(main) || !IsWindowEnabled(main))
        return false;
    SetActiveWindow(main);
    return true;
}

// The task bar entry: a window of no size that owns the main window. Restored from the
// task bar, it shows the main window again and hands it the activation.
LRESULT CALLBACK ApplicationProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // A nonzero high word means the window is minimised; the default handling then goes on and the
    // hand-over waits for the restore.
    if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam) && HandOver())
        return 0;
    if (message == WM_CLOSE && Application && Application->MainForm()) {
        PostMessageW(Window(*Application->MainForm())->Handle(), WM_CLOSE, 0, 0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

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

// An icon from XPM data of one character per pixel: "#RRGGBB" colours and None.
HICON IconFromXpm(const char *const *xpm) {
    int width = 0, height = 0, colours = 0, perPixel = 0;
    // The header "16 16 3 1" means 16 by 16 pixels, three colours, one character a pixel: the
    // colours are then xpm[1] to xpm[3] and the rows xpm[4] to xpm[19].
    if (!xpm || std::sscanf(xpm[0], "%d %d %d %d", &width, &height, &colours, &perPixel) != 4 ||
        perPixel != 1 || width <= 0 || height <= 0)
        return nullptr;
    std::map<char, std::uint32_t> palette; // 0: transparent
    for (int i = 1; i <= colours; ++i) {
        const char *line = xpm[i];
        // Searched from the second character on, since the first is the pixel's own and may itself
        // be a "c".
        const char *value = std::strstr(line + 1, "c ");
        unsigned rgb = 0;
        // Opaque colours get full alpha, so black becomes 0xFF000000 and stays apart from 0, the
        // transparent entry that None or an unreadable value leaves.
        palette[line[0]] =
            value && std::sscanf(value + 2, "#%6x", &rgb) == 1 ? 0xFF000000u | rgb : 0;
    }
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof(header);
    header.bV5Width = width;
    // Negative for rows from top to bottom, which the index y * width + x below relies on.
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
    std::string mask(static_cast<std::size_t>(stride * height), '\0');
    auto *pixels = static_cast<std::uint32_t *>(bits);
    for (int y = 0; y < height; ++y) {
        const char *row = xpm[1 + colours + y];
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = palette[row[x]];
            pixels[y * width + x] = c;
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in the row's second byte.
            if (!c)
                mask[static_cast<std::size_t>(y * stride + x / 8)] |=
                    static_cast<char>(0x80 >> (x % 8));
        }
    }
    HBITMAP monochrome = CreateBitmap(width, height, 1, 1, mask.data());
    ICONINFO info{TRUE, 0, 0, monochrome, colour};
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect copies both bitmaps, so they are freed here whether or not it succeeded.
    DeleteObject(monochrome);
    DeleteObject(colour);
    return icon;
}

class Win32Application : public NativeApplication {
public:
    void Initialize(const std::string &title) override {
        if (applicationWindow)
            return;
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
        InitCommonControlsEx(&controls);
        applicationWindow = CreateHidden(
            L"MorvelinApplication", ApplicationProcedure,
            WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, nullptr);
        if (!applicationWindow || !MessageWindow()) {
            std::fprintf(stderr,
                         "%s: cannot open a window: the window system refused one "
                         "(error %lu)\n",
                         title.c_str(), GetLastError());
            // _Exit need not flush open streams, so the message is pushed out first.
            std::fflush(stderr);
            std::_Exit(1);
        }
        SetWindowTextW(applicationWindow, Wide(title).c_str());
    }

    void SetIcon(const char *const *xpm) override {
        bigIcon = IconFromXpm(xpm);
        smallIcon =
            bigIcon
                ? static_cast<HICON>(CopyImage(bigIcon, IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                               GetSystemMetrics(SM_CYSMICON), 0))
                : nullptr;
        if (applicationWindow && bigIcon) {
            SendMessageW(applicationWindow, WM_SETICON, ICON_BIG,
                         reinterpret_cast<LPARAM>(bigIcon));
            SendMessageW(applicationWindow, WM_SETICON, ICON_SMALL,
                         reinterpret_cast<LPARAM>(smallIcon));
        }
        // A main form made before the icon is told here; one made later fetches it in its
        // constructor.
        if (Application && Application->MainForm())
            Window(*Application->MainForm())->ApplyIcon();
    }

    int Run(TForm *mainForm) override {
        if (applicationWindow)
            ShowWindow(applicationWindow, SW_SHOWNOACTIVATE);
        if (mainForm) {
            Window(*mainForm)->SetMain(true);
            mainForm->Native().Show();
        }
        MSG msg{};
        while (GetMessageW(&msg, nullptr, 0, 0) > 0)
            Dispatch(msg);
        return static_cast<int>(msg.wParam);
    }

    void ShowError(const std::string &title, const std::string &text, TForm *owner) override {
        MessageBoxW(owner ? Window(*owner)->Handle() : applicationWindow, Wide(text).c_str(),
                    Wide(title).c_str(), MB_ICONERROR | MB_OK);
    }
};

class Timer : public NativeTimer {
public:
    Timer(int interval, std::function<void()> tick) : tick_(std::move(tick)), id_(nextTimer++) {
        // The map holds the address of tick_, so a Timer has to stay where it was made;
        // CreateTimer keeps it on the heap.
        timers[id_] = &tick_;
        active_ = SetTimer(MessageWindow(), id_, static_cast<UINT>(interval), nullptr) != 0;
    }
    ~Timer() override {
        // A WM_TIMER already in the queue outlives KillTimer; with the id gone from the map, and
        // ids counted up rather than reused, MessageProcedure drops it.
        KillTimer(MessageWindow(), id_);
        timers.erase(id_);
    }
    bool Active() const override { return active_; }

private:
    std::function<void()> tick_;
    UINT_PTR id_;
    bool active_ = false;
};

// The window of the form that `hwnd` belongs to, if one of ours.
FormWindow *FormOf(HWND hwnd) {
    wchar_t name[32];
    HWND root = hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr;
    // Checked before the user data is read, since in a window of another class that value is no
    // FormWindow pointer.
    if (!root || !GetClassNameW(root, name, 32) || std::wcscmp(name, L"MorvelinForm") != 0)
        return nullptr;
    return reinterpret_cast<FormWindow *>(GetWindowLongPtrW(root, GWLP_USERDATA));
}

} // namespace

HWND MessageWindow() {
    // Made on the first call and belonging to the calling thread, whose loop then has to dispatch
    // its messages.
    static const HWND window = CreateHidden(L"MorvelinMessages", MessageProcedure, 0, HWND_MESSAGE);
    return window;
}

HWND ApplicationWindow() {
    return applicationWindow;
}

HICON MainIcon(bool small) {
    return small ? smallIcon : bigIcon;
}

// Enter on a button goes to PreTranslate first, because IsDialogMessageW would treat it as a
// dialog's default key. A message that either takes is finished: IsDialogMessageW has already
// translated and dispatched what it accepts.
void Dispatch(MSG &msg) {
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
            // Taken off the queue here, the quit request is posted again so that Run's loop still
            // sees it and ends.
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
        // A result equal to the buffer's size means the path was cut off, so the buffer doubles,
        // from 260 to 520 and on, until the path fits.
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return argv0;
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

std::unique_ptr<NativeTimer> CreateTimer(int interval, std::function<void()> tick) {
    return std::make_unique<win32::Timer>(interval, std::move(tick));
}

void Post(std::function<void()> task) {
    win32::tasks.push_back(std::move(task));
    PostMessageW(win32::MessageWindow(), win32::runTask, 0, 0);
}

} // namespace vcl
