#include "converter/Console.h"

#include <cstring>

namespace {
bool g_verbose = false;
}

void ConsoleLine(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void SetVerbose(bool on) { g_verbose = on; }
bool IsVerbose() { return g_verbose; }

int WriteLine(std::string_view text, FILE* out) {
    // The console copy goes through the same stream as the console lines, so the order
    // holds; those lines flush it.
    if (g_verbose) std::fwrite(text.data(), 1, text.size(), stdout);
    // The output is a text-mode file on the gauge's platform: each "\n" is CR LF on disk.
    // The converter has one thread, so the stream is written without its lock.
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        const char* nl = found ? static_cast<const char*>(found) : end;
        if (nl > p) fwrite_unlocked(p, 1, static_cast<std::size_t>(nl - p), out);
        if (nl == end) break;
        fwrite_unlocked("\r\n", 1, 2, out);
        p = nl + 1;
    }
    return 1;
}

int CloseOutputFile(FILE* out) {
    bool ok = std::fflush(out) == 0;
    ok = std::ferror(out) == 0 && ok;
    ok = std::fclose(out) == 0 && ok;
    return ok ? 1 : 0;
}
