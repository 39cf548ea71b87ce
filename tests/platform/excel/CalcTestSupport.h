// What the Calc tests share about the processes they start: the Calcs a test started, a stopped
// Calc (SIGSTOP, every thread stopped), and a Python script run on the side (openpyxl, a client
// of Calc's own, or an X client).
#pragma once

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/ChildProcess.h"
#include "platform/base/FileBytes.h"

namespace calctest {

// The Calc processes that are children of this test program, zombies included.
inline std::vector<pid_t> OurCalcs() {
    std::vector<pid_t> calcs;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat =
            platform::ReadFileBytes((entry.path() / "stat").string()).value_or("");
        const std::size_t end = stat.rfind(')');
        if (stat.find("(soffice") == std::string::npos || end == std::string::npos) continue;
        char state = 0;
        long parent = 0;
        if (std::sscanf(stat.c_str() + end + 1, " %c %ld", &state, &parent) == 2 &&
            parent == getpid())
            calcs.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return calcs;
}

// The Calc of ours that is not among `before` (the one started since); -1 when there is none.
inline pid_t CalcStartedSince(const std::vector<pid_t>& before) {
    pid_t started = -1;
    for (const pid_t pid : OurCalcs())
        if (std::find(before.begin(), before.end(), pid) == before.end()) started = pid;
    return started;
}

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
