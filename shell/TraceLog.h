// The trace log varnix-trace.log in the current folder: start-up writes its first lines through
// one open handle; every later line is appended by opening, writing one line and closing, so
// the log survives a crash of the program. Lines end in CR LF, as the program's text files do.
#pragma once

#include <cstdio>
#include <string>

namespace shell {

inline constexpr const char* kTraceLogName = "varnix-trace.log";

// The log as start-up holds it: created anew (an old log is emptied) and kept open.
class TraceLog {
public:
    TraceLog() = default;
    ~TraceLog() { Close(); }
    TraceLog(const TraceLog&) = delete;
    TraceLog& operator=(const TraceLog&) = delete;

    // Creates the log in the current folder; false when it cannot (lines are then skipped).
    bool Create();
    // Writes one line (given with or without its "\n"); nothing when the log is not open.
    void Write(const std::string& line);
    void Close();

private:
    std::FILE* file_ = nullptr;
};

// Opens the log for appending, writes one line and closes it; skipped when it cannot be opened.
void AppendTraceLine(const std::string& line);

}  // namespace shell
