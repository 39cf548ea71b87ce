// What the Calc tests share about the processes they start: a stopped Calc (SIGSTOP, every
// thread stopped), and a Python script run on the side (openpyxl, a client of Calc's own).
#pragma once

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/ChildProcess.h"
#include "platform/base/FileBytes.h"

namespace calctest {

// Stops a process and waits until every thread of it has stopped: a loaded machine may take
// its time over the signal.
inline bool StopOutright(pid_t pid) {
    if (kill(pid, SIGSTOP) != 0) return false;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
        bool all = true;
        for (const auto& task :
             std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
            const std::string stat =
                platform::ReadFileBytes((task.path() / "stat").string()).value_or("");
            const std::size_t end = stat.rfind(')');
            const char state =
                end != std::string::npos && end + 2 < stat.size() ? stat[end + 2] : 0;
            if (state != 'T' && state != 't') all = false;
        }
        if (all) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Runs /usr/bin/python3 with a script and its arguments; its output, or "failed".
inline std::string Python(const std::string& script, const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{"/usr/bin/python3", "-c", script};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    platform::ChildProcess python;
    if (!python.Start(argv)) return "failed";
    std::string output;
    while (!python.WaitForExit(100)) output += python.ReadAvailable();
    output += python.ReadAvailable();
    return python.ExitCode() == 0 ? output : "failed: " + output;
}

}  // namespace calctest
