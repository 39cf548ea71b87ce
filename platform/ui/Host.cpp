/*
 * Holds the process-wide host pointer behind GetHost, the default text measure, and the parser for
 * chooser filter strings. The pointer is atomic but not owned, so a host must be installed before
 * GetHost is called and must outlive its use.
 */
#include "platform/ui/Host.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace platform::ui {

namespace {
std::atomic<Host*> g_host{nullptr};
}

Host& GetHost() {
    Host* host = g_host.load();
    if (!host) {
        std::fprintf(stderr, "platform::ui: no host installed\n");
        std::abort();
    }
    return *host;
}

bool HasHost() { return g_host.load() != nullptr; }

// Counts characters, not bytes: "né" is three bytes but two characters, so a baseX of 6 gives 12
// pixels.
int Host::TextWidth(const std::string& fontName, int pointSize, const std::string& utf8) {
    int characters = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++characters;  // UTF-8 continuation bytes add no character
    return characters * DialogBaseUnits(fontName, pointSize).baseX;
}

void SetHost(Host* host) { g_host.store(host); }

std::vector<FileFilter> ParseFileFilter(const std::string& filter) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : filter) {
        if (c == '|') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) parts.push_back(cur);
    std::vector<FileFilter> out;
    // Takes the parts in pairs and drops an unpaired last one. "A|*.a||" splits into "A", "*.a"
    // and one empty part, which ends the loop.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty() && parts[i + 1].empty()) break;  // the closing "||"
        FileFilter f;
        f.description = parts[i];
        std::string pat;
        // The added ';' flushes the last pattern: "*.bin; *.hex" gives "*.bin" and "*.hex", with
        // outer spaces trimmed and blank pieces skipped.
        for (char c : parts[i + 1] + ";") {
            if (c == ';') {
                std::size_t b = pat.find_first_not_of(' ');
                std::size_t e = pat.find_last_not_of(' ');
                if (b != std::string::npos) f.patterns.push_back(pat.substr(b, e - b + 1));
                pat.clear();
            } else {
                pat += c;
            }
        }
        out.push_back(std::move(f));
    }
    return out;
}

}  // namespace platform::ui
