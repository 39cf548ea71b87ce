// Dates in the local time zone, printed and parsed in the C locale whatever the user's locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A date and time on the local clock; month 1 to 12, day 1 to 31.
struct LocalTime {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The local date and time of seconds since 1970 UTC; nothing when it cannot be converted.
std::optional<LocalTime> ToLocalTime(std::int64_t secondsSince1970);
// Seconds since 1970 UTC of a local date and time; nothing for fields out of range.
std::optional<std::int64_t> FromLocalTime(const LocalTime& time);

// strftime of the local time in the C locale ("%m/%d/%Y %I:%M %p" gives
// "03/07/2025 02:05 PM"); empty when the time cannot be converted.
std::string FormatLocalTime(std::int64_t secondsSince1970, const char* strftimeFormat);

// Parses a month/day/year date as gauges and datalogger files write it, in the local time
// zone, and returns seconds since 1970 UTC:
//   M/D/YY, MM/DD/YYYY (or "-" between the numbers), then optionally blanks and a time
//   H:MM or H:MM:SS, optionally followed by AM or PM (any case, blank before it optional).
// Blanks around the whole text are allowed; anything else (a missing year, month 13,
// February 30, 25:00, 13:00 PM, trailing text) gives nothing. A two-digit year YY is
// 20YY up to twoDigitYearMax and 19YY above (Windows reads 00-29 as 2000-2029).
std::optional<std::int64_t> ParseMonthDayYear(std::string_view text, int twoDigitYearMax = 2029);

}  // namespace platform
