// The safe message formatter. Texts of Language.ini and other outside files are never handed
// to printf as formats: FormatMessage reads the directives itself and fills them from typed
// arguments, so a hostile text ("%n", "%s" with no argument) can only come out as text.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace platform {

// One argument of FormatMessage: a text, a 64-bit integer or a double.
class FormatArg {
public:
    FormatArg(const char* text) : value_(std::string(text ? text : "")) {}
    FormatArg(std::string text) : value_(std::move(text)) {}
    FormatArg(std::string_view text) : value_(std::string(text)) {}
    template <typename T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
    FormatArg(T number) : value_(static_cast<std::int64_t>(number)) {}
    template <typename T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
    FormatArg(T number) : value_(static_cast<double>(number)) {}

    const std::variant<std::string, std::int64_t, double>& Value() const { return value_; }

private:
    std::variant<std::string, std::int64_t, double> value_;
};

// Fills the format's directives from the arguments and returns the text.
//
// - printf directives "%s %d %i %u %x %X %o %c %f %e %g %E %G" with flags "-+ #0", a width,
//   a precision (".3") and length letters (h, l, ll, I64, ...) that change nothing, take the
//   next argument in order; "%%" is a percent sign.
// - "%1" to "%9" take argument 1 to 9 wherever they stand (optionally typed: "%1!d!"), and do
//   not move the order of the others.
// - Conversions that make sense are made: a number for "%s" prints as a number, an integer
//   for "%f" as a double, a double for "%d" is cut to its integer part.
// - A "%s" that has no argument left gives nothing (the message shows a gap, not a code).
//   Any other directive without its argument, an argument it cannot take (a text for "%d"),
//   an unknown directive ("%n", "%p", "%*d") or a width or precision beyond 4096 comes out as
//   the text it was written as.
std::string FormatMessage(std::string_view format, std::initializer_list<FormatArg> args);

// printf into a std::string in the C locale, for the program's own fixed formats only
// (never for a text that comes from outside).
std::string FormatC(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace platform
