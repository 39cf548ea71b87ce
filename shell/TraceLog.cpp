/*
 * Writes trace lines by two routes that share WriteLine: the stream TraceLog holds open, and
 * AppendTraceLine, which opens and closes the file for one line.
 */
#include "shell/TraceLog.h"

#include "platform/base/RegularFile.h"

namespace shell {
namespace {

// Text-mode line end: the line's "\n" (added when missing) goes to disk as CR LF.
void WriteLine(std::FILE* f, const std::string& line) {
    std::string text = line;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    std::string out;
    out.reserve(text.size() + 2);
    for (char c : text) {
        // A line end inside the text is converted as well: "a\nb" becomes a, CR LF, b, CR LF.
        if (c == '\n') out += '\r';
        out += c;
    }
    out += "\r\n";
    std::fwrite(out.data(), 1, out.size(), f);
}

}  // namespace

bool TraceLog::Create() {
    Close();
    file_ = platform::OpenRegularFileStreamForWriting(kTraceLogName, false);
    return file_ != nullptr;
}

void TraceLog::Write(const std::string& line) {
    if (!file_) return;
    WriteLine(file_, line);
    // Flushed line by line, so lines written before a crash have left the process.
    std::fflush(file_);
}

void TraceLog::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void AppendTraceLine(const std::string& line) {
    std::FILE* f = platform::OpenRegularFileStreamForWriting(kTraceLogName, true);
    if (!f) return;
    WriteLine(f, line);
    std::fclose(f);
}

}  // namespace shell
