// The process's resident memory as the kernel counts it, read from /proc/self/status.
#pragma once

#include <fstream>
#include <string>

// One "Vm...:" line of /proc/self/status in KiB, or -1 where there is none.
inline long StatusKiB(const std::string &field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ':', 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    return -1;
}

// Resident now.
inline long ResidentKiB() {
    return StatusKiB("VmRSS");
}

// The peak resident so far.
inline long PeakResidentKiB() {
    return StatusKiB("VmHWM");
}
