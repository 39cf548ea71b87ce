/*
 * Judges typed text against fixed character sets, length limits and number ranges, and answers
 * with a bool or a failure code without showing a message. File names go through one helper that
 * splits off the ending. The identifier pair checks share one ladder of tests whose codes start at
 * a different number for each dimension, and the label and step checks turn the text into a number
 * before testing its range. Nothing is remembered between calls; the two time functions at the end
 * work on the platform clock alone.
 */
#include "shell/InputChecks.h"

#include <climits>
#include <cstring>

#include "platform/base/Clock.h"
#include "platform/base/Strings.h"

namespace shell {
namespace {

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsUpper(unsigned char c) { return c >= 'A' && c <= 'Z'; }

// An empty text passes, so a caller that needs content must test for it, as IsValidIdValue does. A
// byte such as 0xE9 arrives as 233 and is in none of the character sets.
template <typename Pred>
bool AllOf(const std::string& text, Pred pred) {
    for (char ch : text) {
        if (!pred(static_cast<unsigned char>(ch))) return false;
    }
    return true;
}

// A file name is its base and the ending; anything after the ending (a second name, a path)
// makes the name invalid, so a name can never lead out of the data folder.
bool IsValidNameWithEnding(const std::string& name, const char* ending, int maxLength,
                           bool (*charOk)(unsigned char)) {
    // With ".CSV", "A1.CSV" is found at 2 and 2 + 4 is the length 6, so the base is "A1";
    // "A1.CSV.CSV" fails because 6 is not 10. Without the ending the whole name is the base, so
    // "A1.TXT" fails on its dot.
    const std::size_t pos = name.find(ending);
    std::string base = name;
    if (pos != std::string::npos) {
        if (pos + std::strlen(ending) != name.size()) return false;
        base = name.substr(0, pos);
    }
    // A negative limit is refused before the cast, which would turn it into a huge one.
    if (maxLength < 0 || base.size() > static_cast<std::size_t>(maxLength)) return false;
    return AllOf(base, charOk);
}

std::size_t Len(const char* text) { return text ? std::strlen(text) : 0; }

// Steps 3 to 6 of every pair check: the end, when given, must be as long as the start and
// hold letters where the start holds letters.
int CheckEnd(const char* start, const char* end, int emptyCode) {
    if (!end) return 0;
    if (*end == '\0') return emptyCode;
    if (std::strlen(end) != std::strlen(start)) return emptyCode + 1;
    // The lengths are equal by now, so end[i] stays within its text. "A1" with "B9" passes and
    // "A1" with "19" gives emptyCode + 2; whether the start comes before the end is not judged.
    for (std::size_t i = 0; start[i] != '\0'; ++i) {
        if (IsLetter(static_cast<unsigned char>(start[i])) !=
            IsLetter(static_cast<unsigned char>(end[i])))
            return emptyCode + 2;
    }
    return 0;
}

// With firstCode 1, a missing start gives 1 and a length sum of 21 gives 2; CheckEnd then counts
// from 3: empty end 3, unequal lengths 4, letter mismatch 5.
int CheckPair(std::size_t lengthSum, const char* start, const char* end, int firstCode) {
    if (!start || *start == '\0') return firstCode;
    if (lengthSum > 20) return firstCode + 1;
    return CheckEnd(start, end, firstCode + 2);
}

}  // namespace

bool IsNameChar(unsigned char c) {
    return c == ' ' || c == '(' || c == ')' || c == '+' || c == '-' || IsDigit(c) || IsUpper(c);
}
bool IsCsvNameChar(unsigned char c) {
    return c == ' ' || c == '(' || c == ')' || c == '-' || IsDigit(c) || IsUpper(c);
}
bool IsIdChar(unsigned char c) { return c == '-' || IsDigit(c) || IsUpper(c); }
bool IsLabelChar(unsigned char c) { return c == '+' || c == '-' || IsDigit(c) || IsUpper(c); }
bool IsFieldChar(unsigned char c) { return c == ' ' || c == '-' || IsDigit(c) || IsUpper(c); }
bool IsManualIdChar(unsigned char c) { return IsLabelChar(c); }
bool IsLetter(unsigned char c) { return IsUpper(c) || (c >= 'a' && c <= 'z'); }

bool IsNumericString(const char* text) {
    if (!text) return true;
    for (; *text; ++text) {
        const unsigned char c = static_cast<unsigned char>(*text);
        if (!IsDigit(c) && c != '.' && c != ' ') return false;
    }
    return true;
}

bool IsNumericText(const std::string& text) { return IsNumericString(text.c_str()); }

int LeadingInteger(const std::string& text) { return platform::ToInt(text); }

// The numeric test must come before the two-character sum, which would make "12" 26 x (49 - 64) +
// (50 - 64) = -404 instead of 12.
int LabelToNumber(const std::string& text) {
    if (text.empty()) return 0;
    if (IsNumericText(text)) return LeadingInteger(text);
    // Character codes as signed bytes, as the gauge's own label arithmetic has them.
    const int first = static_cast<signed char>(text[0]);
    if (text.size() == 2) return 26 * (first - 64) + (static_cast<signed char>(text[1]) - 64);
    return first - 64;
}

bool IsValidCsvFileName(const std::string& name, int maxLength) {
    return IsValidNameWithEnding(name, ".CSV", maxLength, IsNameChar);
}

bool IsValidCsvFileNameNoCase(const std::string& name, int maxLength) {
    return IsValidNameWithEnding(platform::ToUpper(name), ".CSV", maxLength, IsCsvNameChar);
}

bool IsValidTxtFileName(const std::string& name, int maxLength) {
    return IsValidNameWithEnding(name, ".TXT", maxLength, IsNameChar);
}

int CheckStartEndIds(const char* prefix, const char* start, const char* end) {
    return CheckPair(Len(prefix) + Len(start), start, end, 1);
}

int CheckSecondDimensionIds(const char* prefix, const char* firstId, const char* unused,
                            const char* start, const char* end) {
    return CheckSecondDimensionIdsEx(prefix, firstId, unused, start, end, 0);
}

int CheckSecondDimensionIdsEx(const char* prefix, const char* firstId, const char* /*unused*/,
                              const char* start, const char* end, int extraLength) {
    // The sum is compared as an unsigned number, so a negative extra length wraps to a huge
    // count and is refused like an over-long identifier.
    const std::size_t sum =
        Len(prefix) + Len(firstId) + Len(start) + static_cast<std::size_t>(extraLength);
    // The second dimension answers with 6 to 10 and the third with 11 to 15, so the code alone
    // tells which pair failed.
    return CheckPair(sum, start, end, 6);
}

int CheckThirdDimensionIds(const char* prefix, const char* firstId, const char* /*unused1*/,
                           const char* secondId, const char* /*unused2*/, const char* start,
                           const char* end) {
    return CheckPair(Len(prefix) + Len(firstId) + Len(secondId) + Len(start), start, end, 11);
}

bool IsValidIdValue(const std::string& id) { return !id.empty() && AllOf(id, IsIdChar); }

// The empty text and "." are numeric but count as 0, so the lower bound refuses them; "12.7"
// counts as 12 and passes.
bool IsValidStepValue(const std::string& step) {
    if (!IsNumericText(step)) return false;
    const int n = LabelToNumber(step);
    return n >= 1 && n <= 100;
}

bool IsValidLabelChars(const std::string& text) { return AllOf(text, IsLabelChar); }
bool IsValidFieldChars(const std::string& text) { return AllOf(text, IsFieldChar); }
bool IsValidManualIdChars(const std::string& text) { return AllOf(text, IsManualIdChar); }

// Letter labels are limited to two characters because LabelToNumber takes "ABC" as 1, which the
// range would accept.
bool IsValidNumberOrLetterLabel(const std::string& value) {
    if (value.empty()) return false;
    int n = 0;
    if (IsNumericText(value)) {
        n = LeadingInteger(value);
    } else if (value.size() <= 2 && IsLetter(static_cast<unsigned char>(value[0]))) {
        n = LabelToNumber(value);
    } else {
        return false;
    }
    return n >= 1 && n <= 5000;
}

bool IsIdLabelProduct(const datalog::Product& product) {
    return product.model == datalog::ProductModel::Talvo9 ||
           product.model == datalog::ProductModel::Talvo7;
}

std::uint64_t GetMicroseconds() {
    const std::int64_t now = platform::GetClock().NowMicroseconds();
    // A negative reading becomes 0, as the cast alone would make it a huge time.
    return now < 0 ? 0 : static_cast<std::uint64_t>(now);
}

std::uint64_t DelayMicroseconds(std::uint64_t us) {
    if (us == 0) return 0;
    platform::Clock& clock = platform::GetClock();
    const std::int64_t start = clock.NowMicroseconds();
    // The cap keeps the conversion to a signed number from overflowing.
    const std::int64_t wanted = us > static_cast<std::uint64_t>(INT64_MAX / 2)
                                    ? INT64_MAX / 2
                                    : static_cast<std::int64_t>(us);
    std::int64_t passed = 0;
    // The clock decides, not the wait: if 480 of 500 microseconds have passed, the loop waits for
    // the other 20. The result can exceed the time asked for.
    while (passed < wanted) {
        clock.BusyWaitMicroseconds(wanted - passed);
        passed = clock.NowMicroseconds() - start;
    }
    return static_cast<std::uint64_t>(passed);
}

}  // namespace shell
