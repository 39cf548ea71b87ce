/*
 * Checks two formatters: FormatMessage, which takes a list of typed arguments, and FormatC, which
 * takes them as printf does. The tables pair each expected text with the result of a call, so one
 * wrong case does not hide the next. The last test switches LC_NUMERIC for the whole process and
 * has to switch it back for whatever runs after it.
 */
#include <gtest/gtest.h>
#include <locale.h>

#include <climits>
#include <cstdint>

#include "DecimalCommaLocale.h"
#include "platform/base/Format.h"
#include "platform/base/Strings.h"

namespace {

using platform::FormatMessage;

TEST(FormatMessage, FillsDirectivesFromTypedArguments) {
    // The directive decides how a number is read: -1 is 4294967295 under %u with 32 bits and
    // 18446744073709551615 under %llu with 64. A fraction given to %d is cut, not rounded, so 12.9
    // gives 12. Numbered arguments can be used in any order and more than once.
    struct Case {
        std::string expected;
        std::string actual;
    } cases[] = {
        {"Cannot connect to RV-42", FormatMessage("Cannot connect to %s", {"RV-42"})},
        {"3 of 10 files", FormatMessage("%d of %i files", {3, 10})},
        {"100%", FormatMessage("%d%%", {100})},
        {"ff FF 17", FormatMessage("%x %X %o", {255, 255, 15})},
        {"4294967295 18446744073709551615", FormatMessage("%u %llu", {-1, -1})},
        {"-9223372036854775808", FormatMessage("%ld", {INT64_MIN})},
        {"[  42] [42  ] [0042] [+42]",
         FormatMessage("[%4d] [%-4d] [%04d] [%+d]", {42, 42, 42, 42})},
        {"3.142 2.50 1e+06 0.001", FormatMessage("%.3f %.2lf %g %g", {3.14159, 2.5, 1e6, 0.001})},
        {"[   abc] [ab]", FormatMessage("[%6s] [%.2s]", {"abc", "abcdef"})},
        {"A", FormatMessage("%c", {'A'})},
        // Sensible conversions between numbers and texts.
        {"7 items", FormatMessage("%s items", {7})},
        {"2.5 mm", FormatMessage("%s mm", {2.5})},
        {"12", FormatMessage("%d", {12.9})},
        {"3.000000", FormatMessage("%f", {3})},
        // Positional arguments, as Windows message texts use them.
        {"RV-42: file GRID1.CSV", FormatMessage("%2: file %1", {"GRID1.CSV", "RV-42"})},
        {"5 and 5", FormatMessage("%1!d! and %1", {5})},
        {"0.50", FormatMessage("%1!.2f!", {0.5})},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(FormatMessage, HostileFormatsComeOutAsText) {
    // A directive that cannot be carried out stays in the text as written, but it still uses up
    // its argument: in "%d %s" with "x" and "abc", %d stays and %s gets "abc". A missing argument
    // leaves %d standing, while %s becomes empty. The product 1e300 * 1e300 overflows to infinity,
    // which has no integer form.
    struct Case {
        const char* format;
        std::string expected;
        std::string actual;
    } cases[] = {
        {"%s is %s%n%d", "RV-42 is %n%d", FormatMessage("%s is %s%n%d", {"RV-42"})},
        {"%d", "%d", FormatMessage("%d", {})},
        {"%s", "", FormatMessage("%s", {})},
        {"%d %s", "%d abc", FormatMessage("%d %s", {"x", "abc"})},  // text for %d: shown as is
        {"%p", "%p", FormatMessage("%p", {"x"})},
        {"%*d", "%*d", FormatMessage("%*d", {5, 6})},
        {"%99999s", "%99999s", FormatMessage("%99999s", {"x"})},
        {"%.99999f", "%.99999f", FormatMessage("%.99999f", {1.0})},
        {"%5", "%5", FormatMessage("%5", {"only one"})},
        {"%1!n!", "%1!n!", FormatMessage("%1!n!", {1})},
        {"%f of text", "%f of text", FormatMessage("%f of text", {"abc"})},
        {"%d of inf", "%d of inf", FormatMessage("%d of inf", {1e300 * 1e300})},
        {"trailing %", "trailing %", FormatMessage("trailing %", {})},
        {"%c0", "0", FormatMessage("%c0", {0})},  // a zero character adds nothing
        {"%-#0 +ll", "%-#0 +ll", FormatMessage("%-#0 +ll", {1})},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.format;
    // Surplus arguments are ignored.
    EXPECT_EQ(FormatMessage("plain", {1, "two", 3.0}), "plain");
    // A NUL inside a text is kept as a character, not an end.
    EXPECT_EQ(FormatMessage("%s!", {std::string("a\0b", 3)}), std::string("a\0b!", 4));
}

TEST(FormatC, PrintsInTheCLocaleWhateverTheUsersLocale) {
    EXPECT_EQ(platform::FormatC("%s\\%s", "C:", "Settings.ini"), "C:\\Settings.ini");
    EXPECT_EQ(platform::FormatC("%d/%.2d/%.2d", 7, 4, 24), "7/04/24");
    EXPECT_EQ(platform::FormatC("%s", ""), "");
    // Long results must come back whole, not cut to some buffer size.
    const std::string big(10000, 'x');
    EXPECT_EQ(platform::FormatC("%s", big.c_str()), big);
}

TEST(FormatC, DecimalPointStaysAPointUnderADecimalCommaLocale) {
    // Under a locale with a decimal comma the formatters still print a point and the reader
    // still reads one.
    if (!basetest::UseDecimalCommaLocale()) {
        // The skip leaves the test here, so a machine without such a locale does not count as a
        // failure.
        GTEST_SKIP() << "no locale with a decimal comma (the locales package is missing)";
    }
    ASSERT_STREQ(localeconv()->decimal_point, ",");  // the locale is really in force
    EXPECT_EQ(platform::FormatC("%.2f", 2.5), "2.50");
    EXPECT_EQ(FormatMessage("%.1f", {0.5}), "0.5");
    EXPECT_EQ(FormatMessage("%s mm", {2.5}), "2.5 mm");
    EXPECT_DOUBLE_EQ(platform::ToDouble("2.5"), 2.5);
    // Reading stops at the comma, so just the 2 counts.
    EXPECT_DOUBLE_EQ(platform::ToDouble("2,5"), 2.0);
    // Without this, later tests in the same process would run with a decimal comma.
    setlocale(LC_NUMERIC, "C");
}

}  // namespace
