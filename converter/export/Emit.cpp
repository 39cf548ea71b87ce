#include "converter/export/Emit.h"

#include <cstdarg>
#include <vector>

#include "converter/Console.h"

namespace exportcsv {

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

}  // namespace

int Emit(FILE* out, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = VFormat(fmt, args);
    va_end(args);
    return WriteLine(text, out);
}

int EmitText(FILE* out, const std::string& text) { return WriteLine(text, out); }

std::string Printf(std::size_t keep, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string text = VFormat(fmt, args);
    va_end(args);
    if (text.size() > keep) text.resize(keep);
    return text;
}

const char* OnOff(bool on) { return on ? "ON" : "OFF"; }

}  // namespace exportcsv
