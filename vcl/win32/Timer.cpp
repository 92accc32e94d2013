// The Win32 backend's timers: the system's own, each calling back through a timer
// procedure as the event loop dispatches its WM_TIMER.
#include "Native.h"

#include <windows.h>

#include <map>

namespace vcl {

namespace {

class Timer;
std::map<UINT_PTR, Timer *> timers;

class Timer : public NativeTimer {
public:
    Timer(int interval, std::function<void()> tick)
        : tick_(std::move(tick)), id_(SetTimer(nullptr, 0, static_cast<UINT>(interval), Tick)) {
        if (id_)
            timers[id_] = this;
    }
    ~Timer() override {
        if (id_) {
            KillTimer(nullptr, id_);
            timers.erase(id_);
        }
    }
    bool Active() const override { return id_ != 0; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
        if (const auto found = timers.find(id); found != timers.end())
            found->second->tick_();
    }

    std::function<void()> tick_;
    UINT_PTR id_;
};

} // namespace

std::unique_ptr<NativeTimer> CreateTimer(int interval, std::function<void()> tick) {
    return std::make_unique<Timer>(interval, std::move(tick));
}

} // namespace vcl
