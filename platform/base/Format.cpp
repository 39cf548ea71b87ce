/*
 * Parses printf-like messages into Directive values and prints numeric conversions from a
 * specification rebuilt to match the type passed. A percent sign is tried as an escaped percent,
 * then as a printf directive, then as a positional argument, and is otherwise copied as it stands.
 * Render turns one directive and one argument into finished text, or returns nothing, and the
 * caller then writes the directive's own characters. Directives without a position share one
 * running argument index, which positional ones neither read nor move. Both public functions hold
 * a C-locale scope while they print.
 */
#include "platform/base/Format.h"

#include <locale.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

namespace platform {

namespace {

// Bounds the output one directive can ask for, and stops ReadNumber long before its int could
// overflow.
constexpr int kMaxWidth = 4096;

// Switches the calling thread to the C locale for one formatting call, so the decimal point
// is "." whatever the user's locale.
class CNumericScope {
public:
    CNumericScope() {
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        // uselocale changes only this thread and returns the locale that was in force. A null here
        // means the switch did not happen, and the destructor then restores nothing.
        previous_ = cLocale ? uselocale(cLocale) : static_cast<locale_t>(0);
    }
    ~CNumericScope() {
        if (previous_) uselocale(previous_);
    }
    // A copy would restore the previous locale a second time, possibly in the middle of another
    // scope.
    CNumericScope(const CNumericScope&) = delete;
    CNumericScope& operator=(const CNumericScope&) = delete;

private:
    locale_t previous_;
};

// A parsed directive without its percent sign. A width or precision of -1 means none was written,
// which differs from a written 0.
struct Directive {
    std::string flags;
    int width = -1;
    int precision = -1;
    bool wide = false;  // a 64-bit length letter (ll, I64, j, q)
    char conversion = 0;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads digits into value; false when the number is beyond kMaxWidth.
bool ReadNumber(std::string_view f, std::size_t& i, int& value) {
    value = 0;
    while (i < f.size() && IsDigit(f[i])) {
        value = value * 10 + (f[i] - '0');
        if (value > kMaxWidth) return false;
        ++i;
    }
    return true;
}

// Parses a printf directive whose "%" stands just before f[i]. On success i is just past the
// conversion letter. On failure i is just past the character that broke it (or at the end).
bool ParseDirective(std::string_view f, std::size_t& i, Directive& directive) {
    while (i < f.size() && std::string_view("-+ #0").find(f[i]) != std::string_view::npos) {
        // Flags beyond the eighth are skipped but still consumed, so a long run of them neither
        // grows the specification nor breaks the directive.
        if (directive.flags.size() < 8) directive.flags.push_back(f[i]);
        ++i;
    }
    if (i < f.size() && IsDigit(f[i]) && !ReadNumber(f, i, directive.width)) return false;
    if (i < f.size() && IsDigit(f[i])) return false;
    if (i < f.size() && f[i] == '.') {
        ++i;
        // A point without digits leaves the precision at 0, as in printf: "%.f" prints 2.7 as "3".
        if (!ReadNumber(f, i, directive.precision)) return false;
    }
    // Longer spellings come before their own prefixes, because the first match wins: with "l"
    // ahead of "ll", "%lld" would stop at the second "l" and fail.
    static constexpr std::string_view kLengths[] = {"I64", "I32", "hh", "ll", "h", "l",
                                                    "L",   "q",   "j",  "z",  "t", "I"};
    for (std::string_view length : kLengths) {
        if (f.substr(i, length.size()) == length) {
            directive.wide = length == "I64" || length == "ll" || length == "q" || length == "j";
            i += length.size();
            break;
        }
    }
    if (i >= f.size()) return false;
    // The index moves before the letter is checked, so a rejected letter is copied out together
    // with its directive.
    const char c = f[i++];
    if (std::string_view("sdiuxXocfFeEgGaA").find(c) == std::string_view::npos) return false;
    directive.conversion = c;
    return true;
}

// The caller names the length that fits the value it passes; the letters in the message are
// dropped. Width 8, precision 3 and "f" with an empty length give "%8.3f".
std::string BuildPrintfDirective(const Directive& directive, const char* length) {
    std::string s = "%" + directive.flags;
    if (directive.width >= 0) s += std::to_string(directive.width);
    if (directive.precision >= 0) s += "." + std::to_string(directive.precision);
    s += length;
    s.push_back(directive.conversion);
    return s;
}

// Prints twice, first to measure and then into a buffer with one more byte for the closing NUL. T
// must be the type the specification names, since snprintf cannot check it. Empty output is
// legitimate too: a 0 printed with "%.0d" has no characters.
template <typename T>
std::string PrintOne(const std::string& printfSpec, T value) {
    // The directive was built from checked pieces above, never taken from the caller's text.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int n = std::snprintf(nullptr, 0, printfSpec.c_str(), value);
    if (n <= 0) return std::string();
    std::vector<char> buffer(static_cast<std::size_t>(n) + 1);
    std::snprintf(buffer.data(), buffer.size(), printfSpec.c_str(), value);
#pragma GCC diagnostic pop
    return std::string(buffer.data(), static_cast<std::size_t>(n));
}

// Counts bytes, not characters, and fills with blanks on the left unless the "-" flag is set. A
// "0" flag has no effect on text.
std::string Pad(std::string text, const Directive& directive) {
    if (directive.width > 0 && text.size() < static_cast<std::size_t>(directive.width)) {
        const std::size_t fill = static_cast<std::size_t>(directive.width) - text.size();
        if (directive.flags.find('-') != std::string::npos) {
            text.append(fill, ' ');
        } else {
            text.insert(0, fill, ' ');
        }
    }
    return text;
}

// For numbers only: std::get would throw on a text, so Render calls this after ruling one out.
// "%g" keeps six significant digits, so 2.50 gives "2.5".
std::string NumberAsText(const std::variant<std::string, std::int64_t, double>& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    return PrintOne("%g", std::get<double>(v));
}

// The argument rendered by the directive, or nothing when it cannot take it.
std::optional<std::string> Render(const Directive& directive, const FormatArg& arg) {
    const auto& v = arg.Value();
    switch (directive.conversion) {
        case 's': {
            std::string text =
                std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : NumberAsText(v);
            // The precision cuts before the width pads: "%5.2s" of "abc" gives three blanks and
            // "ab".
            if (directive.precision >= 0 && text.size() > static_cast<std::size_t>(directive.precision)) {
                text.resize(static_cast<std::size_t>(directive.precision));
            }
            return Pad(std::move(text), directive);
        }
        case 'c': {
            std::string text;
            if (const auto* s = std::get_if<std::string>(&v)) {
                text = s->substr(0, 1);
            } else if (const auto* i = std::get_if<std::int64_t>(&v)) {
                // Only the low byte is used, and a zero byte is left out so that no NUL enters the
                // message.
                if ((*i & 0xFF) != 0) text.push_back(static_cast<char>(*i & 0xFF));
            } else {
                return std::nullopt;
            }
            return Pad(std::move(text), directive);
        }
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o': {
            std::int64_t number = 0;
            if (const auto* i = std::get_if<std::int64_t>(&v)) {
                number = *i;
            } else if (const auto* d = std::get_if<double>(&v)) {
                // Converting a double outside the int64 range is undefined behaviour. The limit
                // lies just under 2^63, about 9.223e18, and NaN and infinities are refused as
                // well.
                if (!std::isfinite(*d) || std::fabs(*d) >= 9.2e18) return std::nullopt;
                number = static_cast<std::int64_t>(*d);
            } else {
                return std::nullopt;
            }
            const std::string printfSpec = BuildPrintfDirective(directive, "ll");
            if (directive.conversion == 'd' || directive.conversion == 'i') {
                return PrintOne(printfSpec, static_cast<long long>(number));
            }
            // An unsigned directive without a 64-bit length reads a 32-bit int, as it would
            // in the Windows build: -1 prints as 4294967295.
            unsigned long long bits = static_cast<unsigned long long>(number);
            // Numbers below INT32_MIN do not fit in 32 bits and keep all 64.
            if (!directive.wide && number < 0 && number >= INT32_MIN) bits &= 0xFFFFFFFFull;
            return PrintOne(printfSpec, bits);
        }
        default: {  // floating point
            double number = 0;
            if (const auto* d = std::get_if<double>(&v)) {
                number = *d;
            } else if (const auto* i = std::get_if<std::int64_t>(&v)) {
                number = static_cast<double>(*i);
            } else {
                return std::nullopt;
            }
            return PrintOne(BuildPrintfDirective(directive, ""), number);
        }
    }
}

}  // namespace

std::string FormatMessage(std::string_view format, std::initializer_list<FormatArg> args) {
    CNumericScope cLocale;
    // The list is indexed through pointers, which avoids copying texts; they stay valid because
    // the caller's arguments outlive this call.
    const std::vector<const FormatArg*> list = [&] {
        std::vector<const FormatArg*> l;
        for (const FormatArg& a : args) l.push_back(&a);
        return l;
    }();
    std::size_t nextArg = 0;
    std::string out;
    out.reserve(format.size() + 32);

    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c != '%') {
            out.push_back(c);
            ++i;
            continue;
        }
        const std::size_t start = i;
        ++i;
        if (i < format.size() && format[i] == '%') {
            out.push_back('%');
            ++i;
            continue;
        }

        Directive directive;
        // Parsing advances a separate index, so when it fails the positional form can still be
        // read from just after the percent sign. Because printf is tried first, "%1d" is a width
        // of 1 taking the next argument, while "%1 d" breaks at the blank and becomes argument 1
        // followed by " d".
        std::size_t end = i;
        if (ParseDirective(format, end, directive)) {
            i = end;
            if (nextArg >= list.size()) {
                // A missing text leaves a gap; any other missing argument shows the directive.
                if (directive.conversion != 's') out.append(format.substr(start, i - start));
                continue;
            }
            // The argument is used up even when Render refuses it, so the directives after it
            // still meet their own arguments.
            const std::optional<std::string> text = Render(directive, *list[nextArg++]);
            out.append(text ? *text : std::string(format.substr(start, i - start)));
            continue;
        }

        if (i < format.size() && format[i] >= '1' && format[i] <= '9') {
            // Positional argument, with an optional printf type between "!" marks.
            const std::size_t index = static_cast<std::size_t>(format[i] - '1');
            ++i;
            Directive positional;
            positional.conversion = 's';
            bool typed = true;
            if (i < format.size() && format[i] == '!') {
                // Without a closing mark the "!" stays in the message as ordinary text after the
                // argument.
                const std::size_t close = format.find('!', i + 1);
                if (close != std::string_view::npos) {
                    const std::string_view inner = format.substr(i + 1, close - i - 1);
                    std::size_t j = 0;
                    Directive inside;
                    // The text between the marks must be exactly one directive without its percent
                    // sign, such as "04d". Anything left over makes the whole item come out as
                    // written.
                    typed = ParseDirective(inner, j, inside) && j == inner.size();
                    if (typed) positional = inside;
                    i = close + 1;
                }
            }
            std::optional<std::string> text;
            if (typed && index < list.size()) text = Render(positional, *list[index]);
            out.append(text ? *text : std::string(format.substr(start, i - start)));
            continue;
        }

        // Unknown or broken directive: its characters as they stand.
        i = std::max(end, i);
        // At least the percent sign is copied, so the loop moves forward even when the format ends
        // right after it.
        out.append(format.substr(start, i - start));
    }
    return out;
}

std::string FormatC(const char* fmt, ...) {
    CNumericScope cLocale;
    va_list args;
    va_start(args, fmt);
    va_list copy;
    // The measuring call uses up its argument list, so it gets a copy and the original is left for
    // the printing call. An encoding error gives a negative length and so an empty string.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string out;
    if (n > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), fmt, args);
        out.assign(buffer.data(), static_cast<std::size_t>(n));
    }
    va_end(args);
    return out;
}

}  // namespace platform
