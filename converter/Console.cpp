#include "converter/Console.h"

#include <cstring>

namespace converter {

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
    // The text is turned into that form in a local buffer and written with one call per run
    // of the buffer (the converter has one thread, so without the stream's lock).
    char converted[1024];
    std::size_t used = 0;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        const char* const nl = found ? static_cast<const char*>(found) : end;
        std::size_t n = static_cast<std::size_t>(nl - p);
        if (used + n + 2 > sizeof converted) {
            if (used > 0) fwrite_unlocked(converted, 1, used, out);
            used = 0;
            if (n + 2 > sizeof converted) {
                fwrite_unlocked(p, 1, n, out);
                p += n;
                n = 0;
            }
        }
        std::memcpy(converted + used, p, n);
        used += n;
        if (nl == end) break;
        converted[used++] = '\r';
        converted[used++] = '\n';
        p = nl + 1;
    }
    if (used > 0) fwrite_unlocked(converted, 1, used, out);
    return 1;
}

int CloseOutputFile(FILE* out) {
    bool ok = std::fflush(out) == 0;
    ok = std::ferror(out) == 0 && ok;
    ok = std::fclose(out) == 0 && ok;
    return ok ? 1 : 0;
}

}  // namespace converter
