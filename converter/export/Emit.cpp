#include "converter/export/Emit.h"

#include <charconv>
#include <cstdarg>
#include <cstring>
#include <vector>

#include "converter/Console.h"

namespace converter::exportcsv {

namespace {

std::string VFormat(const char* fmt, va_list args) {
    char small[256];
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return std::string();
    if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, n);
    std::vector<char> big(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), fmt, args);
    return std::string(big.data(), n);
}

// Collects the pieces of one emitted text and hands them to WriteLine in large runs.
class TextBuffer {
public:
    explicit TextBuffer(FILE* out) : out_(out) {}
    ~TextBuffer() { Flush(); }
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    void Append(const char* text, std::size_t n) {
        if (size_ + n > sizeof bytes_) {
            Flush();
            if (n > sizeof bytes_) {
                WriteLine(std::string_view(text, n), out_);
                return;
            }
        }
        std::memcpy(bytes_ + size_, text, n);
        size_ += n;
    }
    void Append(char c) {
        if (size_ == sizeof bytes_) Flush();
        bytes_[size_++] = c;
    }
    void Flush() {
        if (size_ > 0) WriteLine(std::string_view(bytes_, size_), out_);
        size_ = 0;
    }

private:
    FILE* out_;
    std::size_t size_ = 0;
    char bytes_[512];
};

// True when every directive of the format is a bare "%s", "%d", "%i", "%c" or "%%": the
// writers' common case, which PlainFormat writes without the printf machinery.
bool IsPlainFormat(const char* fmt) {
    for (const char* p = fmt; *p != '\0'; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p != 's' && *p != 'd' && *p != 'i' && *p != 'c' && *p != '%') return false;
    }
    return true;
}

// A text that PlainFormat appends to.
struct StringSink {
    std::string& text;
    void Append(const char* p, std::size_t n) { text.append(p, n); }
    void Append(char c) { text.push_back(c); }
};

// Writes the format's plain directives itself; false, with the text written so far, at the
// first directive of another kind (its argument not taken).
template <typename Sink>
bool PlainFormat(Sink& text, const char* fmt, va_list args) {
    for (const char* p = fmt; *p != '\0'; ++p) {
        if (*p != '%') {
            const char* run = p;
            while (p[1] != '\0' && p[1] != '%') ++p;
            text.Append(run, static_cast<std::size_t>(p + 1 - run));
            continue;
        }
        switch (*++p) {
            case 's': {
                const char* s = va_arg(args, const char*);
                if (s == nullptr) s = "(null)";  // as printf writes it
                text.Append(s, std::strlen(s));
                break;
            }
            case 'd':
            case 'i': {
                char digits[16];
                const auto r = std::to_chars(digits, digits + sizeof digits, va_arg(args, int));
                text.Append(digits, static_cast<std::size_t>(r.ptr - digits));
                break;
            }
            case 'c':
                text.Append(static_cast<char>(va_arg(args, int)));
                break;
            case '%':
                text.Append('%');
                break;
            default:
                return false;
        }
    }
    return true;
}

}  // namespace

int Emit(FILE* out, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    if (IsPlainFormat(fmt)) {
        TextBuffer text(out);
        PlainFormat(text, fmt, args);
        va_end(args);
        return 1;
    }
    std::string text = VFormat(fmt, args);
    va_end(args);
    return WriteLine(text, out);
}

int EmitText(FILE* out, const std::string& text) { return WriteLine(text, out); }

int Format(std::string* text, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list again;
    va_copy(again, args);
    // Most formats hold plain directives only; the others go through printf from the start.
    const std::size_t size = text->size();
    StringSink sink{*text};
    if (!PlainFormat(sink, fmt, args)) {
        text->resize(size);
        text->append(VFormat(fmt, again));
    }
    va_end(again);
    va_end(args);
    return 1;
}

std::string Printf(std::size_t keep, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = VFormat(fmt, args);
    va_end(args);
    if (text.size() > keep) text.resize(keep);
    return text;
}

const char* OnOff(bool on) { return on ? "ON" : "OFF"; }

}  // namespace converter::exportcsv
