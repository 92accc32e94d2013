// The browser backend's timer; the page's side is Timer.js. Browsers hold back the timers
// of a page in the background, or freeze it, and drop what was missed: the page counts the
// periods elapsed since the timer started and ticks once for each, catching up as soon as it
// runs again, and before any press, so that a press always follows every period elapsed.
#include "Native.h"
#include "Page.h"

#include <emscripten/emscripten.h>

namespace vcl {

namespace {

class Timer : public NativeTimer {
public:
    Timer(int interval, std::function<void()> tick)
        : tick_(std::move(tick)), handle_(morvelin_timer_start(this, interval)) {}
    ~Timer() override { morvelin_timer_stop(handle_); }
    bool Active() const override { return handle_ != 0; }
    void Tick() { tick_(); }

private:
    std::function<void()> tick_;
    int handle_;
};

} // namespace

std::unique_ptr<NativeTimer> CreateTimer(int interval, std::function<void()> tick) {
    return std::make_unique<Timer>(interval, std::move(tick));
}

} // namespace vcl

extern "C" EMSCRIPTEN_KEEPALIVE void morvelin_web_tick(void *timer) {
    static_cast<vcl::Timer *>(timer)->Tick();
}
