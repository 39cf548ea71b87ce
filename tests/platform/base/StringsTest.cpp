/*
 * Checks the string helpers on plain values: case and trimming, searching, replacing and
 * splitting, and reading numbers from text. The number tests fix what happens to input that is
 * malformed or out of range, where integers and doubles differ: integers stop at the nearest
 * limit, a double too large gives 0. The last test changes the numeric locale of the process and
 * leaves it at "C".
 */
#include <gtest/gtest.h>
#include <locale.h>

#include <climits>
#include <cstdint>

#include "platform/base/Strings.h"

namespace {

TEST(Strings, CaseAndTrimAreByteWise) {
    EXPECT_EQ(platform::ToUpper("grid1.csv \xE4\xF6"), "GRID1.CSV \xE4\xF6");  // high bytes stay
    EXPECT_EQ(platform::ToLower("TALVO 9"), "talvo 9");
    EXPECT_EQ(platform::Trim(" \t\r\nRV-42 \r\n"), "RV-42");
    EXPECT_EQ(platform::TrimLeft("  a b  "), "a b  ");
    EXPECT_EQ(platform::TrimRight("  a b  "), "  a b");
    EXPECT_EQ(platform::Trim(" \t "), "");

    EXPECT_TRUE(platform::StartsWith("Filename,Type", "Filename"));
    EXPECT_FALSE(platform::StartsWith("filename,Type", "Filename"));
    EXPECT_TRUE(platform::StartsWithNoCase("filename,Type", "FILENAME"));
    // A prefix longer than the text is a plain no, as is the longer suffix further down.
    EXPECT_FALSE(platform::StartsWithNoCase("file", "filename"));
    EXPECT_TRUE(platform::EndsWith("GRID1.CSV", ".CSV"));
    EXPECT_FALSE(platform::EndsWith("grid1.csv", ".CSV"));
    EXPECT_TRUE(platform::EndsWithNoCase("grid1.csv", ".CSV"));
    EXPECT_FALSE(platform::EndsWithNoCase("CSV", ".CSV"));
    EXPECT_TRUE(platform::EqualsNoCase("Sd", "sD"));
    EXPECT_FALSE(platform::EqualsNoCase("sd", "sd "));
    // Case has to be folded before comparing: by raw bytes 'a' (0x61) would come after 'B' (0x42).
    // When one text is the start of the other, the shorter comes first.
    EXPECT_LT(platform::CompareNoCase("alpha", "Beta"), 0);
    EXPECT_GT(platform::CompareNoCase("gamma", "BETA"), 0);
    EXPECT_LT(platform::CompareNoCase("abc", "ABCD"), 0);
    EXPECT_EQ(platform::CompareNoCase("ABC", "abc"), 0);
    EXPECT_EQ(platform::FindNoCase("C:\\x\\<my documents>\\Varnix", "<My Documents>"), 5u);
    EXPECT_EQ(platform::FindNoCase("abc", "abcd"), std::string::npos);
}

TEST(Strings, ReplaceAndSplit) {
    // The doubled slash stays, because replacing works on text and does not tidy paths.
    EXPECT_EQ(platform::ReplaceAll("<My Settings>/a/<My Settings>", "<My Settings>", "/cfg"),
              "/cfg/a//cfg");
    EXPECT_EQ(platform::ReplaceAll("aaa", "a", "aa"), "aaaaaa");  // no re-scan of the result
    // An empty search text would match at every position, so the input is given back unchanged.
    EXPECT_EQ(platform::ReplaceAll("abc", "", "x"), "abc");
    // There is always one field more than there are separators: three commas give four fields, the
    // last one empty, and an empty text gives one empty field.
    EXPECT_EQ(platform::Split("NAME,LINEAR,0001,", ','),
              (std::vector<std::string>{"NAME", "LINEAR", "0001", ""}));
    EXPECT_EQ(platform::Split("a,,b", ','), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(platform::Split("", ','), (std::vector<std::string>{""}));
}

// Reading skips leading blanks and stops at the first character that does not fit, so "12.7" gives
// 12. 2147483648 is one above INT_MAX: it fits the 64-bit result but is clamped for ToInt. The row
// of zeros ending in 12 shows that the value decides about overflow, not the number of digits.
TEST(Strings, IntegersSaturateInsteadOfOverflowing) {
    struct Case {
        const char* text;
        std::int64_t asLong;
        int asInt;
    } cases[] = {
        {"42", 42, 42},
        {"  -17xyz", -17, -17},
        {"+8", 8, 8},
        {"abc", 0, 0},
        {"", 0, 0},
        {"12.7", 12, 12},
        {"2147483648", 2147483648LL, INT_MAX},
        {"-2147483649", -2147483649LL, INT_MIN},
        {"9223372036854775807", INT64_MAX, INT_MAX},
        {"9223372036854775808", INT64_MAX, INT_MAX},
        {"-9223372036854775808", INT64_MIN, INT_MIN},
        {"-99999999999999999999999999", INT64_MIN, INT_MIN},
        {"000000000000000000000000000012", 12, 12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::ParseLongSaturating(c.text), c.asLong) << c.text;
        EXPECT_EQ(platform::ToInt(c.text), c.asInt) << c.text;
    }
}

// The longest valid decimal start counts: "1e" has no exponent digits and gives 1. strtod alone
// would accept nan, inf and hexadecimal, reading "0x1A" as 26, while here reading stops at the x
// and leaves 0.
TEST(Strings, DoublesReadOnlyPlainDecimalNumbers) {
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"0.2500", 0.25},  {"  -1.5e3 mm", -1500.0},
        {".5", 0.5},       {"7.", 7.0},
        {"1e", 1.0},       {"2E+2", 200.0},
        {"nan", 0.0},      {"-inf", 0.0},
        {"INFINITY", 0.0}, {"0x1A", 0.0},
        {"0x1p3", 0.0},    {"1e999", 0.0},
        {"abc", 0.0},      {"", 0.0},
        {".", 0.0},        {"-", 0.0},
        {"1,5", 1.0},  // a comma is no decimal point
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(platform::ToDouble(c.text), c.expected) << c.text;
}

TEST(Strings, UseCNumericLocaleSetsTheCRule) {
    // Takes the numeric locale from the environment first, so that the call below has something to
    // override where that locale is not "C".
    setlocale(LC_NUMERIC, "");
    platform::UseCNumericLocale();
    // With a null pointer setlocale only reports the current locale and changes nothing.
    EXPECT_STREQ(setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_STREQ(localeconv()->decimal_point, ".");
}

}  // namespace
