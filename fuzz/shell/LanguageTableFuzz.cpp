// Feeds arbitrary bytes to the language table as Language.ini (and the same bytes as
// Settings.ini), so a broken or hostile translation file can only give texts, never a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "shell/KTRV42App.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One scratch folder per run, in the temporary folder, removed when the run ends.
    static std::string folder;
    if (folder.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp && *tmp ? tmp : "/tmp") + "/varnix-language-fuzz-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) return 0;
        folder = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
    }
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
