/*
 * Converts between epoch seconds and local calendar fields, and prints and parses dates
 * independently of the user's locale. The parser works from left to right with one index that the
 * reading helpers move past what they took, and a mismatch ends it with nothing. It checks the
 * shape of the text and the twelve-hour range itself, and leaves the other field ranges to
 * FromLocalTime, its last step.
 */
#include "platform/base/Dates.h"

#include <locale.h>
#include <time.h>

#include <cerrno>
#include <vector>

namespace platform {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Reads 1 to maxDigits digits; returns how many were read (0 when none).
int ReadDigits(std::string_view s, std::size_t& i, int maxDigits, int& value) {
    // The index moves even when the result is 0: "123" with a limit of two stops after "12" and
    // fails, so a caller must give up rather than read on.
    value = 0;
    int count = 0;
    while (i < s.size() && IsDigit(s[i]) && count < maxDigits) {
        value = value * 10 + (s[i] - '0');
        ++i;
        ++count;
    }
    // More digits than allowed make the number invalid.
    if (i < s.size() && IsDigit(s[i])) return 0;
    return count;
}

void SkipBlanks(std::string_view s, std::size_t& i) {
    while (i < s.size() && IsBlank(s[i])) ++i;
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::optional<LocalTime> ToLocalTime(std::int64_t secondsSince1970) {
    const time_t t = static_cast<time_t>(secondsSince1970);
    tm parts{};
    if (localtime_r(&t, &parts) == nullptr) return std::nullopt;
    LocalTime local;
    // tm counts years from 1900 and months from 0, so 125 and 2 become 2025 and March.
    local.year = parts.tm_year + 1900;
    local.month = parts.tm_mon + 1;
    local.day = parts.tm_mday;
    local.hour = parts.tm_hour;
    local.minute = parts.tm_min;
    local.second = parts.tm_sec;
    return local;
}

std::optional<std::int64_t> FromLocalTime(const LocalTime& time) {
    // The month is tested before DaysInMonth uses it as a table index. Without these checks mktime
    // would normalise bad fields and turn February 30 into a day in March.
    if (time.month < 1 || time.month > 12 || time.day < 1 ||
        time.day > DaysInMonth(time.year, time.month) || time.hour < 0 || time.hour > 23 ||
        time.minute < 0 || time.minute > 59 || time.second < 0 || time.second > 59) {
        return std::nullopt;
    }
    tm parts{};
    parts.tm_year = time.year - 1900;
    parts.tm_mon = time.month - 1;
    parts.tm_mday = time.day;
    parts.tm_hour = time.hour;
    parts.tm_min = time.minute;
    parts.tm_sec = time.second;
    parts.tm_isdst = -1;  // let the zone's rules decide
    // -1 is also the valid time one second before 1970 UTC, so only a set errno marks a failure.
    // It is cleared first, or an older error would count as one.
    errno = 0;
    const time_t t = mktime(&parts);
    if (t == static_cast<time_t>(-1) && errno != 0) return std::nullopt;
    return static_cast<std::int64_t>(t);
}

std::string FormatLocalTime(std::int64_t secondsSince1970, const char* strftimeFormat) {
    if (strftimeFormat == nullptr || *strftimeFormat == '\0') return std::string();
    const time_t t = static_cast<time_t>(secondsSince1970);
    tm parts{};
    if (localtime_r(&t, &parts) == nullptr) return std::string();
    // Created once on first use and kept for the life of the process; if that fails, strftime runs
    // in the current locale.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    // strftime returns 0 both for a buffer that is too small and for an empty result, so the size
    // grows fourfold from 64 to 65536 before giving up.
    for (std::size_t size = 64; size <= 65536; size *= 4) {
        std::vector<char> buffer(size);
        const std::size_t n = cLocale
                                  ? strftime_l(buffer.data(), size, strftimeFormat, &parts, cLocale)
                                  : strftime(buffer.data(), size, strftimeFormat, &parts);
        if (n > 0) return std::string(buffer.data(), n);
    }
    return std::string();
}

std::optional<std::int64_t> ParseMonthDayYear(std::string_view text, int twoDigitYearMax) {
    std::size_t i = 0;
    SkipBlanks(text, i);
    LocalTime when;
    if (ReadDigits(text, i, 2, when.month) == 0) return std::nullopt;
    if (i >= text.size() || (text[i] != '/' && text[i] != '-')) return std::nullopt;
    const char separator = text[i++];
    if (ReadDigits(text, i, 2, when.day) == 0) return std::nullopt;
    if (i >= text.size() || text[i] != separator) return std::nullopt;
    ++i;
    const int yearDigits = ReadDigits(text, i, 4, when.year);
    if (yearDigits == 2) {
        // With 2029 the pivot is 29 and the century 2000, so 29 gives 2029 and 30 gives 1930.
        const int pivot = twoDigitYearMax % 100;
        const int century = twoDigitYearMax - pivot;
        when.year += when.year <= pivot ? century : century - 100;
    } else if (yearDigits != 4) {
        return std::nullopt;
    }

    const std::size_t afterDate = i;
    SkipBlanks(text, i);
    if (i < text.size() && IsDigit(text[i])) {
        if (i == afterDate) return std::nullopt;  // a blank must part date and time
        if (ReadDigits(text, i, 2, when.hour) == 0) return std::nullopt;
        if (i >= text.size() || text[i] != ':') return std::nullopt;
        ++i;
        if (ReadDigits(text, i, 2, when.minute) != 2) return std::nullopt;
        if (i < text.size() && text[i] == ':') {
            ++i;
            if (ReadDigits(text, i, 2, when.second) != 2) return std::nullopt;
        }
        SkipBlanks(text, i);
        if (i + 1 < text.size() && Upper(text[i + 1]) == 'M' &&
            (Upper(text[i]) == 'A' || Upper(text[i]) == 'P')) {
            const bool pm = Upper(text[i]) == 'P';
            if (when.hour < 1 || when.hour > 12) return std::nullopt;
            // 12 becomes 0 before the afternoon shift, so 12 AM is hour 0, 12 PM is 12 and 2 PM is
            // 14.
            if (when.hour == 12) when.hour = 0;
            if (pm) when.hour += 12;
            i += 2;
        }
    }
    SkipBlanks(text, i);
    if (i != text.size()) return std::nullopt;
    return FromLocalTime(when);
}

}  // namespace platform
