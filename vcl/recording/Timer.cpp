/*
 * Simulates timers without a clock. Every living timer is listed in a shared vector, which it
 * joins when constructed and leaves when destroyed. Elapse hands the same span of time to each,
 * and a timer calls back once per completed interval, carrying the remainder over to the next
 * call.
 */
#include "Timer.h"

#include "Native.h"

#include <algorithm>
#include <vector>

namespace vcl {

namespace {

class Timer;
std::vector<Timer *> timers;

class Timer : public NativeTimer {
public:
    Timer(int interval, std::function<void()> tick) : interval_(interval), tick_(std::move(tick)) {
        timers.push_back(this);
    }
    ~Timer() override { timers.erase(std::find(timers.begin(), timers.end(), this)); }
    bool Active() const override { return true; }

    // Ticks for each interval completed, as a backend that counts elapsed time does.
    void Elapse(int ms) {
        elapsed_ += ms;
        // With an interval of 50, Elapse(120) ticks twice and leaves 20, so 30 more give the next
        // tick. The interval must be above zero, or the loop would not end.
        for (; elapsed_ >= interval_; elapsed_ -= interval_)
            tick_();
    }

private:
    int interval_;
    int elapsed_ = 0;
    std::function<void()> tick_;
};

} // namespace

std::unique_ptr<NativeTimer> CreateTimer(int interval, std::function<void()> tick) {
    return std::make_unique<Timer>(interval, std::move(tick));
}

void recording::Elapse(int ms) {
    // Walks a copy, since a tick may create a timer and so grow the vector; the new one first
    // counts time at the next Elapse.
    for (Timer *timer : std::vector<Timer *>(timers))
        timer->Elapse(ms);
}

} // namespace vcl
