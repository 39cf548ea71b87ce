// Small string helpers the pages need, all byte-wise and in the C locale (only ASCII letters
// change case; other bytes stay as they are).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::string ToUpper(std::string_view text);
std::string ToLower(std::string_view text);

// Blanks are space, tab, CR, LF, vertical tab and form feed.
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);

bool StartsWith(std::string_view text, std::string_view prefix);
bool EndsWith(std::string_view text, std::string_view suffix);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool EndsWithNoCase(std::string_view text, std::string_view suffix);
bool EqualsNoCase(std::string_view a, std::string_view b);
// Negative, 0 or positive as strcasecmp in the C locale.
int CompareNoCase(std::string_view a, std::string_view b);
// Position of the first occurrence of needle ignoring case, or npos.
std::size_t FindNoCase(std::string_view text, std::string_view needle);

// Every occurrence of what replaced by with (an empty what changes nothing).
std::string ReplaceAll(std::string_view text, std::string_view what, std::string_view with);
// The fields between separators: "a,,b" gives "a", "", "b"; "" gives one empty field.
std::vector<std::string> Split(std::string_view text, char separator);

// strtol-like reading of a leading decimal integer: blanks, an optional sign, digits; no
// digits give 0. Digit strings beyond the range saturate at its ends.
std::int64_t ParseLongSaturating(std::string_view text);
// The same within the int range (atoi of the Windows build, without its undefined overflow).
int ToInt(std::string_view text);
// atof in the C locale: blanks, sign, digits, a "." fraction, an exponent; the longest such
// prefix counts and no digits give 0. "nan", "inf" and hexadecimal numbers give 0 (their
// leading "0" for hex), and so does a value too large for a double.
double ToDouble(std::string_view text);

// Sets LC_NUMERIC to "C" for the process, so numbers print and parse with "." whatever the
// user's locale. Call at start-up, after anything that sets the locale from the environment.
void UseCNumericLocale();

}  // namespace platform
