// The recording backend's application: posted tasks wait for the test to run them.
#include "Application.h"

#include <deque>
#include <functional>

namespace vcl::recording {

namespace {

// One record and one task queue serve the whole process: CreateApplication resets the record,
// while tasks still queued stay.
ApplicationRecord record;
std::deque<std::function<void()>> tasks;

class Application : public NativeApplication {
public:
    // Starts a fresh record, so a test sets runReturns or taskBudget after CreateApplication; set
    // earlier, they would be lost.
    Application() { record = {}; }
    void Initialize(const std::string &title) override { record.title = title; }
    void SetIcon(const std::function<TBitmap()> &pixels) override { record.icon = pixels(); }
    std::optional<int> Run(NativeForm *mainForm) override {
        ++record.runs;
        if (mainForm)
            mainForm->Show();
        // Tasks posted before Run, or while the main form was being shown, run here, before Run
        // returns.
        RunPosted();
        return record.runReturns;
    }
    void ShowError(const std::string &title, const std::string &text, NativeForm *) override {
        record.errors.push_back(title + ": " + text);
    }
};

} // namespace

ApplicationRecord &Recorded() {
    return record;
}

int RunPosted() {
    int ran = 0;
    while (!tasks.empty()) {
        // Taken out of the queue before it runs, so a task may call Post or RunPosted itself
        // without being run twice; what it posts is run by this same loop and counted.
        const std::function<void()> task = std::move(tasks.front());
        tasks.pop_front();
        task();
        ++ran;
    }
    return ran;
}

} // namespace vcl::recording

namespace vcl {

std::string ExecutablePath(const char *argv0) {
    return argv0;
}

std::unique_ptr<NativeApplication> CreateApplication(const char *) {
    return std::make_unique<recording::Application>();
}

void Post(std::function<void()> task) {
    recording::tasks.push_back(std::move(task));
}

} // namespace vcl
