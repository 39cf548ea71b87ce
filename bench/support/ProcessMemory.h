// The benchmarks' reading of their own process's memory, from /proc/self (Linux).
#pragma once

#include <fstream>
#include <string>

namespace benchsupport {

// A "VmRSS:" or "VmHWM:" line of /proc/self/status, in MiB.
inline double StatusMiB(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == key) {
            double kib = 0;
            status >> kib;
            return kib / 1024.0;
        }
    }
    return 0;
}

// Starts a new peak of the resident size ("5" to clear_refs resets VmHWM).
inline void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace benchsupport
