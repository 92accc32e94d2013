// The process's peak resident memory so far, as the kernel counts it.
#pragma once

#include <fstream>
#include <string>

inline long PeakResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}
