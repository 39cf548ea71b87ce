// Feeds arbitrary bytes to the INI reader and writer and checks what must hold for any file:
// every listed key has a value, the file parsed once (IniFile, what the profile functions keep)
// answers as the scan of the text does, and setting one key leaves every other value as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Ini.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::IniFile parsed;
    parsed.LoadText(text);
    for (const char* section : {"CONFIG", "LOG", "Language"}) {
        const std::vector<std::string> keys = platform::ListIniSectionKeys(text, section);
        Check(parsed.SectionKeys(section) == keys);
        Check(parsed.Find(section, "HostDirPath") ==
              platform::FindIniValue(text, section, "HostDirPath"));
        std::vector<std::string> values;
        for (const std::string& key : keys) {
            const auto value = platform::FindIniValue(text, section, key);
            Check(value.has_value());
            Check(parsed.Find(section, key) == value);
            platform::ProfileTextToInt(*value);
            values.push_back(*value);
        }

        const auto updated = platform::SetIniValue(text, section, "HostDirPath", "/data/new");
        Check(updated.has_value());
        Check(platform::FindIniValue(*updated, section, "hostdirpath") == "/data/new");
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const auto after = platform::FindIniValue(*updated, section, keys[i]);
            Check(after.has_value());
            const bool isTheKey = [&] {
                std::string lower;
                for (char c : keys[i]) lower.push_back(c >= 'A' && c <= 'Z' ? c + 32 : c);
                return lower == "hostdirpath";
            }();
            if (!isTheKey) Check(*after == values[i]);
        }
    }
    return 0;
}
