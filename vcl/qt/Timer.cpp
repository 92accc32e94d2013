// The Qt backend's timer: a precise QTimer, one tick per timeout.
#include "Native.h"

#include <QTimer>

namespace vcl {

namespace {

class Timer : public NativeTimer {
public:
    Timer(int interval, std::function<void()> tick) {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(interval);
        QObject::connect(&timer_, &QTimer::timeout, std::move(tick));
        timer_.start();
    }
    bool Active() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

} // namespace

std::unique_ptr<NativeTimer> CreateTimer(int interval, std::function<void()> tick) {
    return std::make_unique<Timer>(interval, std::move(tick));
}

} // namespace vcl
