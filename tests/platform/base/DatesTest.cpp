/*
 * Checks the way from UTC seconds to local text and from local text back to UTC seconds. Both
 * depend on the time zone of the process, so each test first sets TZ through a scoped object, and
 * its expected numbers hold in that zone. TZ belongs to the whole process, so these tests must not
 * run side by side in threads.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>

#include "platform/base/Dates.h"

namespace {

// Runs a test in a given time zone (POSIX rules need no zone files).
class ScopedTimeZone {
public:
    // The old value is copied before setenv can invalidate it. tzset makes the C library take up
    // the new zone, which localtime_r need not do by itself.
    explicit ScopedTimeZone(const char* tz) {
        if (const char* old = getenv("TZ")) old_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (old_) {
            setenv("TZ", old_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    // Empty when TZ was not set at all. That differs from TZ set to an empty text, so the
    // destructor has to unset it in that case.
    std::optional<std::string> old_;
};

constexpr std::int64_t k20250307_1405Utc = 1741356300;  // 03/07/2025 14:05:00 UTC

TEST(Dates, FormatsLocalTimeInTheCLocale) {
    ScopedTimeZone utc("UTC0");
    EXPECT_EQ(platform::FormatLocalTime(k20250307_1405Utc, "%m/%d/%Y %I:%M %p"),
              "03/07/2025 02:05 PM");
    EXPECT_EQ(platform::FormatLocalTime(0, "%Y-%m-%d %H:%M:%S"), "1970-01-01 00:00:00");
    EXPECT_EQ(platform::FormatLocalTime(k20250307_1405Utc, "%a %b"), "Fri Mar");
    EXPECT_EQ(platform::FormatLocalTime(k20250307_1405Utc, ""), "");

    // Summer time starts on the second Sunday of March, 9 March in 2025, so 7 March is still five
    // hours behind UTC: 14:05 becomes 09:05. This object is destroyed before utc, so TZ is put
    // back in two steps.
    ScopedTimeZone newYork("EST5EDT,M3.2.0,M11.1.0");
    EXPECT_EQ(platform::FormatLocalTime(k20250307_1405Utc, "%m/%d/%Y %H:%M"), "03/07/2025 09:05");
    const std::optional<platform::LocalTime> local = platform::ToLocalTime(k20250307_1405Utc);
    ASSERT_TRUE(local.has_value());
    EXPECT_EQ(local->year % 100, 25);
    EXPECT_EQ(local->month, 3);
    EXPECT_EQ(local->day, 7);
    EXPECT_EQ(local->hour, 9);
}

TEST(Dates, ParsesTheMonthDayYearFormsOfGaugesAndFiles) {
    ScopedTimeZone utc("UTC0");
    // A date alone means midnight. 12 AM is hour 0 and 12:30 PM is half past noon.
    struct Case {
        const char* text;
        std::int64_t expected;
    } cases[] = {
        // The listing date as the transfer page cuts it from "A.CSV,CSV,<date>,\r".
        {"12/18/2026 09:45:00", 1797587100},
        {"03/07/2025 02:05 PM", k20250307_1405Utc},
        {"3/7/2025 2:05 pm", k20250307_1405Utc},
        {"3/7/25 14:05", k20250307_1405Utc},
        {"03/07/2025 14:05:00", k20250307_1405Utc},
        {"03-07-2025 2:05PM", k20250307_1405Utc},
        {"  03/07/2025   02:05 PM  ", k20250307_1405Utc},
        {"03/07/2025", k20250307_1405Utc - 14 * 3600 - 5 * 60},
        {"12/31/1999 12:00 AM", 946598400},
        {"01/01/2000 12:30 PM", 946729800},
        {"2/29/2024", 1709164800},
        {"1/1/29", 1861920000},   // 2029
        {"1/1/30", -1262304000},  // 1930
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::ParseMonthDayYear(c.text), c.expected) << c.text;
    }
    // The pivot is the last year that two digits can mean: with 2049, 30 is 2030, while without it
    // 30 was 1930.
    EXPECT_EQ(platform::ParseMonthDayYear("1/1/30", 2049), 1893456000) << "pivot 2049";
}

TEST(Dates, RejectsWhatIsNoDate) {
    ScopedTimeZone utc("UTC0");
    // The whole text must be a date, so a trailing comma spoils it. Years have two or four digits,
    // minutes two, both separators must match, and an hour with AM or PM runs from 1 to 12.
    for (const char* bad : {"",
                            "   ",
                            "GRID1.CSV",
                            "12/18/2026 09:45:00,",
                            "12/18/2026 09:45:00,\r",
                            "13/01/2025",
                            "0/10/2025",
                            "02/30/2025",
                            "2/29/2023",
                            "12/18",
                            "12/18/202",
                            "12/18/20261",
                            "12/18-2026",
                            "12/18/2026 25:00",
                            "12/18/2026 9:60",
                            "12/18/2026 9:5",
                            "12/18/2026 13:00 PM",
                            "12/18/2026 0:30 AM",
                            "12/18/2026 09:45:00 XM",
                            "12/18/202609:45",
                            "12/18/2026 09",
                            "14:05",
                            "A.CSV,CSV,12/18/2026 09:45:00,\r"}) {
        EXPECT_FALSE(platform::ParseMonthDayYear(bad).has_value()) << "'" << bad << "'";
    }
}

TEST(Dates, ParsesInTheLocalTimeZone) {
    ScopedTimeZone newYork("EST5EDT,M3.2.0,M11.1.0");
    // Winter (EST, UTC-5) and summer (EDT, UTC-4).
    EXPECT_EQ(platform::ParseMonthDayYear("03/07/2025 09:05"), k20250307_1405Utc);
    // Noon in summer time is 16:00 UTC.
    EXPECT_EQ(platform::ParseMonthDayYear("07/04/2024 12:00 PM"), 1720108800);
    const std::int64_t t = 1797587100;
    EXPECT_EQ(platform::ParseMonthDayYear(platform::FormatLocalTime(t, "%m/%d/%Y %H:%M:%S")), t);
}

}  // namespace
