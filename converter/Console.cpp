#include "converter/Console.h"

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
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t nl = text.find('\n', from);
        const std::size_t end = nl == std::string_view::npos ? text.size() : nl;
        if (end > from) std::fwrite(text.data() + from, 1, end - from, out);
        if (nl == std::string_view::npos) break;
        std::fwrite("\r\n", 1, 2, out);
        from = nl + 1;
    }
    return 1;
}

int CloseOutputFile(FILE* out) {
    bool ok = std::fflush(out) == 0;
    ok = std::ferror(out) == 0 && ok;
    ok = std::fclose(out) == 0 && ok;
    return ok ? 1 : 0;
}
