// The browser backend's application; the page's side is Application.js.
//
// The browser runs the event loop: Run shows the main window and returns at once, and the
// program goes on after main returns. An error box is a modal <dialog> that returns at once
// too; the page queues any that come while one is open. The icon: the page's icons are the
// site's own files (made from the same drawing), so it is never decoded here.
#include "Form.h"
#include "Page.h"

#include <emscripten/emscripten.h>

#include <deque>

namespace vcl {

namespace {

class Application : public NativeApplication {
public:
    void Initialize(const std::string &) override {}
    void SetIcon(const std::function<TBitmap()> &) override {}
    std::optional<int> Run(NativeForm *mainForm) override {
        if (mainForm)
            mainForm->Show();
        return std::nullopt;
    }
    void ShowError(const std::string &title, const std::string &text, NativeForm *) override {
        morvelin_show_error(title.c_str(), text.c_str());
    }
};

std::deque<std::function<void()>> &Posted() {
    static std::deque<std::function<void()>> tasks;
    return tasks;
}

} // namespace

// The module's file as the page loaded it: its URL's path.
std::string ExecutablePath(const char *argv0) {
    char path[1024] = "";
    morvelin_module_path(path, sizeof path);
    return path[0] ? path : argv0;
}

std::unique_ptr<NativeApplication> CreateApplication(const char *) {
    return std::make_unique<Application>();
}

std::unique_ptr<NativeForm> CreateForm(FormHost &host, const FormDescription &form) {
    return std::make_unique<web::Form>(host, form);
}

// Once the current event's handler has returned: a microtask of the page's.
void Post(std::function<void()> task) {
    if (Posted().empty())
        morvelin_post_wake();
    Posted().push_back(std::move(task));
}

} // namespace vcl

extern "C" EMSCRIPTEN_KEEPALIVE void morvelin_web_run_posted() {
    auto &tasks = vcl::Posted();
    while (!tasks.empty()) {
        const std::function<void()> task = std::move(tasks.front());
        tasks.pop_front();
        task();
    }
}
