// Feeds arbitrary bytes to the language table as Language.ini (and the same bytes as
// Settings.ini), so a broken or hostile translation file can only give texts, never a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "shell/KTRV42App.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string folder = [] {
        char pattern[] = "/tmp/varnix-language-fuzz-XXXXXX";
        return std::string(::mkdtemp(pattern) ? pattern : "/tmp");
    }();
    for (const char* name : {"/Language.ini", "/Settings.ini"}) {
        std::FILE* f = std::fopen((folder + name).c_str(), "wb");
        if (!f) return 0;
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    CKTRV42AppApp app;
    app.m_strWorkingDir = folder;
    app.m_bLegacyOs = 1;
    app.LoadLanguageTable();
    std::size_t total = 0;
    for (const std::string& text : app.m_arrUiText) total += text.size();
    return total > (1u << 30) ? 1 : 0;
}
