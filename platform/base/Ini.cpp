#include "platform/base/Ini.h"

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <mutex>

#include "platform/base/FileBytes.h"
#include "platform/base/LineReader.h"

namespace platform {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

enum class LineKind { Other, Section, Key };

// One line of the text: [begin, end) is its content without the line end, next the start of
// the following line.
struct Line {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t next = 0;
    bool hasLineEnd = false;
    LineKind kind = LineKind::Other;
    std::string_view name;       // section name or key, trimmed
    std::string_view value;      // key's value, trimmed (quotes still on)
    std::size_t valueBegin = 0;  // offset of the value's first character (after the blanks)
    bool isContent = false;      // not blank
};

Line ParseLine(std::string_view text, std::size_t begin) {
    Line line;
    line.begin = begin;
    const std::size_t lf = text.find('\n', begin);
    if (lf == std::string_view::npos) {
        line.end = text.size();
        line.next = text.size();
    } else {
        line.end = (lf > begin && text[lf - 1] == '\r') ? lf - 1 : lf;
        line.next = lf + 1;
        line.hasLineEnd = true;
    }
    const std::string_view content = text.substr(begin, line.end - begin);
    const std::string_view trimmed = Trim(content);
    line.isContent = !trimmed.empty();
    if (trimmed.empty() || trimmed.front() == ';') return line;
    if (trimmed.front() == '[') {
        const std::size_t close = trimmed.rfind(']');
        if (close != std::string_view::npos) {
            line.kind = LineKind::Section;
            line.name = Trim(trimmed.substr(1, close - 1));
        }
        return line;
    }
    const std::size_t eq = content.find('=');
    if (eq == std::string_view::npos) return line;
    const std::string_view key = Trim(content.substr(0, eq));
    if (key.empty()) return line;
    line.kind = LineKind::Key;
    line.name = key;
    std::size_t valueBegin = eq + 1;
    while (valueBegin < content.size() && IsBlank(content[valueBegin])) ++valueBegin;
    line.valueBegin = begin + valueBegin;
    line.value = Trim(content.substr(valueBegin));
    return line;
}

std::size_t FirstLineStart(std::string_view text) {
    return text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
}

// Calls visit(line, inSection) for every line; inSection tells whether the line lies in a
// section of the wanted name. Stops when visit returns false.
template <typename Visit>
void ForEachLine(std::string_view text, std::string_view section, Visit visit) {
    bool inSection = false;
    for (std::size_t pos = FirstLineStart(text); pos < text.size();) {
        const Line line = ParseLine(text, pos);
        if (line.kind == LineKind::Section) inSection = EqualNoCase(line.name, section);
        if (!visit(line, inSection)) return;
        pos = line.next;
    }
}

std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

std::string LineEndOf(std::string_view text) {
    const std::size_t lf = text.find('\n');
    if (lf == std::string_view::npos) return "\r\n";
    return (lf > 0 && text[lf - 1] == '\r') ? "\r\n" : "\n";
}

// The text as a Windows buffer of maxChars + 1 characters receives it: a value is a C string
// there, so it ends at a NUL byte in it, and at most maxChars characters of it are kept.
std::string CutTo(std::string_view s, std::size_t maxChars) {
    return std::string(s.substr(0, std::min(s.find('\0'), maxChars)));
}

std::string LowerKey(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = LowerAscii(c);
    return out;
}

// The parsed files, kept by path. A lookup checks the file's identity and change stamp
// (device, inode, size, modification and change times) and parses again only when it moved.
// Time stamps are coarse (a clock tick, or whole seconds), so a file changed again within the
// tick it was read in keeps its stamp: while its change time is that recent, the bytes are read
// again and compared with those that were parsed.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileStamp& o) const {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

std::optional<FileStamp> StampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

long long Nanoseconds(const timespec& t) { return t.tv_sec * 1'000'000'000LL + t.tv_nsec; }

long long NowNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

// How long after a change a file may change again without its time stamps moving: a clock tick
// on file systems with fine time stamps (their nanoseconds are seldom zero), two seconds on
// those that keep whole seconds or two-second steps.
long long RacyNanoseconds(const FileStamp& stamp) {
    const bool coarse = stamp.changed.tv_nsec == 0 && stamp.modified.tv_nsec == 0;
    return coarse ? 2'100'000'000LL : 100'000'000LL;
}

struct CachedIni {
    FileStamp stamp;
    long long readAt = 0;  // wall clock when the bytes were read
    std::string bytes;
    std::shared_ptr<const IniFile> parsed;
};

std::mutex cacheMutex;
std::unordered_map<std::string, CachedIni>& Cache() {
    static std::unordered_map<std::string, CachedIni> cache;
    return cache;
}

// The file parsed, from the cache while it is unchanged; nothing when it cannot be read.
std::shared_ptr<const IniFile> ParsedIni(const std::string& path) {
    std::lock_guard<std::mutex> lock(cacheMutex);
    auto& cache = Cache();
    const std::optional<FileStamp> stamp = StampOf(path);
    const auto found = cache.find(path);
    if (!stamp) {
        if (found != cache.end()) cache.erase(found);
        return nullptr;
    }
    const bool racy = found != cache.end() &&
                      Nanoseconds(stamp->changed) > found->second.readAt - RacyNanoseconds(*stamp);
    if (found != cache.end() && found->second.stamp == *stamp && !racy) {
        return found->second.parsed;
    }
    const long long readAt = NowNanoseconds();
    std::optional<std::string> bytes = ReadFileOfLines(path, LineEnds::AsOnDisk);
    if (!bytes) {
        if (found != cache.end()) cache.erase(found);
        return nullptr;
    }
    // The stamp is taken again after the read, so a change during the read shows next time.
    const std::optional<FileStamp> after = StampOf(path);
    if (found != cache.end() && found->second.bytes == *bytes) {
        found->second.stamp = after.value_or(FileStamp{});
        found->second.readAt = readAt;
        return found->second.parsed;
    }
    auto parsed = std::make_shared<IniFile>();
    parsed->LoadText(*bytes);
    CachedIni& entry = cache[path];
    entry.stamp = after.value_or(FileStamp{});
    entry.readAt = readAt;
    entry.bytes = std::move(*bytes);
    entry.parsed = std::move(parsed);
    return entry.parsed;
}

void ForgetParsedIni(const std::string& path) {
    std::lock_guard<std::mutex> lock(cacheMutex);
    Cache().erase(path);
}

}  // namespace

std::optional<std::string> FindIniValue(std::string_view iniText, std::string_view section,
                                        std::string_view key) {
    section = Trim(section);
    key = Trim(key);
    std::optional<std::string> found;
    ForEachLine(iniText, section, [&](const Line& line, bool inSection) {
        if (inSection && line.kind == LineKind::Key && EqualNoCase(line.name, key)) {
            found = std::string(Unquote(line.value));
            return false;
        }
        return true;
    });
    return found;
}

std::vector<std::string> ListIniSectionKeys(std::string_view iniText, std::string_view section) {
    section = Trim(section);
    std::vector<std::string> keys;
    ForEachLine(iniText, section, [&](const Line& line, bool inSection) {
        if (inSection && line.kind == LineKind::Key) {
            bool seen = false;
            for (const std::string& k : keys) seen = seen || EqualNoCase(k, line.name);
            if (!seen) keys.emplace_back(line.name);
        }
        return true;
    });
    return keys;
}

std::optional<std::string> SetIniValue(std::string_view iniText, std::string_view section,
                                       std::string_view key, std::string_view value) {
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return std::nullopt;
    section = Trim(section);
    key = Trim(key);
    if (section.empty() || section.find(']') != std::string_view::npos) return std::nullopt;
    if (key.empty() || key.find('=') != std::string_view::npos || key.front() == '[' ||
        key.front() == ';') {
        return std::nullopt;
    }

    // The key's line in any section of that name, else the end of the first such section.
    std::optional<Line> keyLine;
    std::optional<Line> lastOfSection;  // last non-blank line of the first matching section
    int sectionsSeen = 0;
    ForEachLine(iniText, section, [&](const Line& line, bool inSection) {
        if (!inSection) return true;
        if (line.kind == LineKind::Section) ++sectionsSeen;
        if (line.kind == LineKind::Key && EqualNoCase(line.name, key)) {
            keyLine = line;
            return false;
        }
        if (sectionsSeen == 1 && line.isContent) lastOfSection = line;
        return true;
    });

    const std::string eol = LineEndOf(iniText);
    std::string out;
    out.reserve(iniText.size() + key.size() + value.size() + section.size() + 8);
    if (keyLine) {
        out.append(iniText.substr(0, keyLine->valueBegin));
        out.append(value);
        out.append(iniText.substr(keyLine->end));
        return out;
    }
    const std::string newKeyLine = std::string(key) + "=" + std::string(value) + eol;
    if (lastOfSection) {
        out.append(iniText.substr(0, lastOfSection->next));
        if (!lastOfSection->hasLineEnd) out.append(eol);
        out.append(newKeyLine);
        out.append(iniText.substr(lastOfSection->next));
        return out;
    }
    out.append(iniText);
    if (!iniText.empty() && iniText.back() != '\n') out.append(eol);
    out.append("[").append(section).append("]").append(eol);
    out.append(newKeyLine);
    return out;
}

int ProfileTextToInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long magnitude = 0;
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > limit) {
            magnitude = limit;
            break;
        }
    }
    return static_cast<int>(negative ? -magnitude : magnitude);
}

std::string GetProfileString(const std::string& iniPath, const std::string& section,
                             const std::string& key, const std::string& defaultValue,
                             std::size_t maxChars) {
    const std::shared_ptr<const IniFile> file = ParsedIni(iniPath);
    if (!file) return CutTo(defaultValue, maxChars);
    return file->GetString(section, key, defaultValue, maxChars);
}

int GetProfileInt(const std::string& iniPath, const std::string& section, const std::string& key,
                  int defaultValue) {
    const std::shared_ptr<const IniFile> file = ParsedIni(iniPath);
    return file ? file->GetInt(section, key, defaultValue) : defaultValue;
}

bool WriteProfileString(const std::string& iniPath, const std::string& section,
                        const std::string& key, const std::string& value) {
    // The write starts from the bytes on disk, never from the cache.
    std::optional<std::string> text = ReadFileOfLines(iniPath, LineEnds::AsOnDisk);
    if (!text) {
        // Only a missing file starts empty; one that exists but cannot be read is not replaced.
        if (access(iniPath.c_str(), F_OK) == 0 || errno != ENOENT) return false;
        text.emplace();
    }
    const std::optional<std::string> updated = SetIniValue(*text, section, key, value);
    if (!updated) return false;
    const bool written = ReplaceFileContents(iniPath, *updated);
    ForgetParsedIni(iniPath);
    return written;
}

std::vector<std::string> GetProfileSectionKeys(const std::string& iniPath,
                                               const std::string& section) {
    const std::shared_ptr<const IniFile> file = ParsedIni(iniPath);
    return file ? file->SectionKeys(section) : std::vector<std::string>();
}

bool IniFile::Load(const std::string& iniPath) {
    const std::optional<std::string> text = ReadFileOfLines(iniPath, LineEnds::AsOnDisk);
    LoadText(text ? std::string_view(*text) : std::string_view());
    return text.has_value();
}

void IniFile::LoadText(std::string_view iniText) {
    sections_.clear();
    Section* current = nullptr;
    for (std::size_t pos = FirstLineStart(iniText); pos < iniText.size();) {
        const Line line = ParseLine(iniText, pos);
        pos = line.next;
        if (line.kind == LineKind::Section) {
            current = &sections_[LowerKey(line.name)];
        } else if (line.kind == LineKind::Key && current != nullptr) {
            // The first of a repeated key wins, as in the lookups over the file.
            if (current->values.emplace(LowerKey(line.name), Unquote(line.value)).second) {
                current->keys.emplace_back(line.name);
            }
        }
    }
}

std::optional<std::string> IniFile::Find(std::string_view section, std::string_view key) const {
    const auto s = sections_.find(LowerKey(Trim(section)));
    if (s == sections_.end()) return std::nullopt;
    const auto v = s->second.values.find(LowerKey(Trim(key)));
    if (v == s->second.values.end()) return std::nullopt;
    return v->second;
}

std::string IniFile::GetString(std::string_view section, std::string_view key,
                               std::string_view defaultValue, std::size_t maxChars) const {
    const std::optional<std::string> value = Find(section, key);
    return CutTo(value ? std::string_view(*value) : defaultValue, maxChars);
}

int IniFile::GetInt(std::string_view section, std::string_view key, int defaultValue) const {
    const std::optional<std::string> value = Find(section, key);
    if (!value || value->empty()) return defaultValue;
    return ProfileTextToInt(*value);
}

std::vector<std::string> IniFile::SectionKeys(std::string_view section) const {
    const auto s = sections_.find(LowerKey(Trim(section)));
    return s == sections_.end() ? std::vector<std::string>() : s->second.keys;
}

}  // namespace platform
