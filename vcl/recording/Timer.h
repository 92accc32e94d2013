// The recording backend's timers tick when a test lets time pass.
#pragma once

namespace vcl::recording {

// Lets `ms` milliseconds pass: each timer ticks once for every interval completed.
void Elapse(int ms);

} // namespace vcl::recording
