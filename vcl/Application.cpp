// The application object: its title, its window system, its main window and its errors.
#include "Forms.h"
#include "Icon.h"
#include "Native.h"

TApplication *Application = nullptr;

TApplication::TApplication(int, char **argv) {
    const char *argv0 = argv && argv[0] ? argv[0] : "morvelin";
    title_ = TitleFor(vcl::ExecutablePath(argv0));
    native_ = vcl::CreateApplication(argv0);
    Application = this;
}

TApplication::~TApplication() {
    if (running_) {
        // What is posted to the event loop finds the application through Application.
        auto *kept = new TApplication(std::move(*this));
        kept->running_ = false; // deleted, it goes as one whose loop has ended
        Application = kept;
        return;
    }
    mainForm_.reset();
    native_.reset();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize() {
    native_->Initialize(title_);
}

void TApplication::SetIcon(const char *const *xpm) {
    native_->SetIcon([xpm] { return vcl::IconFromXpm(xpm); });
}

int TApplication::Run() {
    const std::optional<int> status = native_->Run(mainForm_ ? &mainForm_->Native() : nullptr);
    running_ = !status;
    return status.value_or(0);
}

void TApplication::ShowException(const std::string &message) {
    const std::string text = message.ends_with('.') ? message : message + '.';
    if (OnException)
        OnException(text);
    else
        native_->ShowError(title_, text, mainForm_ ? &mainForm_->Native() : nullptr);
}
