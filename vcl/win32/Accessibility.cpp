// Screen readers on Windows: UI Automation's notification event carries the announced
// line. Loaded at run time: where uiautomationcore.dll or the event is missing (Windows
// before 10 1709, Wine), nothing is said, and the native controls still read as such.
#include "Form.h"

#include <unknwn.h>

namespace vcl::win32 {

namespace {

// UI Automation's notification kind "other" and processing "most recent", so that a fast
// stepper hears the card now shown rather than a queue.
constexpr int notificationOther = 4;
constexpr int processingMostRecent = 3;

using HostProvider = HRESULT(WINAPI *)(HWND, IUnknown **);
using RaiseEvent = HRESULT(WINAPI *)(IUnknown *, int, int, wchar_t *, wchar_t *);
using ClientsListening = BOOL(WINAPI *)();
using AllocString = wchar_t *(WINAPI *)(const wchar_t *);
using FreeString = void(WINAPI *)(wchar_t *);

template <class F> F Function(const wchar_t *library, const char *name) {
    HMODULE module = LoadLibraryW(library);
    return module ? reinterpret_cast<F>(reinterpret_cast<void *>(GetProcAddress(module, name)))
                  : nullptr;
}

struct Automation {
    HostProvider hostProvider =
        Function<HostProvider>(L"uiautomationcore.dll", "UiaHostProviderFromHwnd");
    RaiseEvent raise = Function<RaiseEvent>(L"uiautomationcore.dll", "UiaRaiseNotificationEvent");
    ClientsListening listening =
        Function<ClientsListening>(L"uiautomationcore.dll", "UiaClientsAreListening");
    AllocString alloc = Function<AllocString>(L"oleaut32.dll", "SysAllocString");
    FreeString free = Function<FreeString>(L"oleaut32.dll", "SysFreeString");
};

const Automation &Loaded() {
    static const Automation automation;
    return automation;
}

} // namespace

bool FormWindow::ScreenReaderListening() const {
    BOOL running = FALSE;
    if (SystemParametersInfoW(SPI_GETSCREENREADER, 0, &running, 0) && running)
        return true;
    const Automation &uia = Loaded();
    return uia.raise && uia.listening && uia.listening();
}

void FormWindow::VisibilityChanged(Part, bool) {
    // Buttons and labels are the system's own windows: it tells screen readers when they
    // show or hide. The pictures are said in the announced line.
}

void FormWindow::Announce(const std::string &text) {
    const Automation &uia = Loaded();
    if (!uia.hostProvider || !uia.raise || !uia.alloc || !uia.free)
        return;
    IUnknown *provider = nullptr;
    if (FAILED(uia.hostProvider(hwnd_, &provider)) || !provider)
        return;
    wchar_t *line = uia.alloc(Wide(text).c_str());
    wchar_t *activity = uia.alloc(L"Morvelin.Card");
    uia.raise(provider, notificationOther, processingMostRecent, line, activity);
    uia.free(activity);
    uia.free(line);
    provider->Release();
}

} // namespace vcl::win32
