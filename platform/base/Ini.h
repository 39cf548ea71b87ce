// INI files read and written the way the Windows profile functions do it.
//
// Sections ("[Name]") and keys match without regard to case (ASCII); blanks around section
// names, keys and values are dropped; a value enclosed in matching single or double quotes
// loses the quotes. Lines whose first non-blank character is ";" are comments. CR LF and LF
// files read alike; a UTF-8 byte order mark at the start is skipped. When a section or key
// appears twice, the first one counts.
//
// Each profile call sees the file as it is at that moment: a write lands on disk before it
// returns, and any later read, of this process or another writer's change, sees it. A file is
// parsed once per change, not once per key: the parsed file is kept by path and used again
// while the file's identity, size and time stamps are unchanged (and, within the time stamps'
// granularity of a change, while its bytes are).
//
// A file is read through the program's one line reader (LineReader.h): a file holding a line
// longer than kLongestLine is not read at all. It counts as a file that cannot be read: the
// lookups give their defaults, and a write fails and leaves it as it is.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

// The value of [section] key, or the default when the file, the section or the key is missing.
// maxChars is the most characters returned (a Windows buffer of maxChars + 1 characters):
// longer values and defaults are cut to their first maxChars characters, and a value ends at a
// NUL byte in it, as the C string of that buffer does.
std::string GetProfileString(const std::string& iniPath, const std::string& section,
                             const std::string& key, const std::string& defaultValue,
                             std::size_t maxChars);

// The value as an integer: leading blanks skipped, an optional sign, then the leading decimal
// digits ("12abc" gives 12, "abc" gives 0). Values beyond the int range saturate. A missing
// file, section or key, or an empty value, gives the default.
int GetProfileInt(const std::string& iniPath, const std::string& section, const std::string& key,
                  int defaultValue);

// Sets [section] key = value. Creates the file and the section when missing; otherwise only
// the key's line changes (or one line is added) and every other byte stays as it was. New lines
// follow the file's own line ends (CR LF for a new file). The file is replaced through a
// temporary in the same folder. Returns false on any failure and when the section, key or
// value holds CR or LF, or the section or key could not be read back (empty, "]" in the
// section, "=" in the key, a key starting with "[" or ";").
bool WriteProfileString(const std::string& iniPath, const std::string& section,
                        const std::string& key, const std::string& value);

// The keys of a section in file order (each once, as first written); empty when missing.
std::vector<std::string> GetProfileSectionKeys(const std::string& iniPath,
                                               const std::string& section);

// The same rules over INI text in memory (what the functions above use on the file's bytes).
std::optional<std::string> FindIniValue(std::string_view iniText, std::string_view section,
                                        std::string_view key);
std::vector<std::string> ListIniSectionKeys(std::string_view iniText, std::string_view section);
// The text with [section] key set to value, or nothing when the arguments are refused.
std::optional<std::string> SetIniValue(std::string_view iniText, std::string_view section,
                                       std::string_view key, std::string_view value);

// A file read once and looked up many times (Language.ini holds hundreds of texts), with the
// same rules as the functions above.
class IniFile {
public:
    // Reads the file; false when it cannot be read (the object is then empty).
    bool Load(const std::string& iniPath);
    void LoadText(std::string_view iniText);

    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    std::string GetString(std::string_view section, std::string_view key,
                          std::string_view defaultValue, std::size_t maxChars) const;
    int GetInt(std::string_view section, std::string_view key, int defaultValue) const;
    std::vector<std::string> SectionKeys(std::string_view section) const;

private:
    struct Section {
        std::vector<std::string> keys;                        // as written, in file order
        std::unordered_map<std::string, std::string> values;  // lower-case key -> value
    };
    std::unordered_map<std::string, Section> sections_;  // lower-case name -> section
};

// Windows profile-integer reading of a text (see GetProfileInt), without the default rule.
int ProfileTextToInt(std::string_view text);

}  // namespace platform
