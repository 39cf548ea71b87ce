// The checks that every file-creation dialog and the transfer page apply to what the user
// types: file names, location identifiers, labels, steps and text fields. These are the
// answering halves; the application object (KTRV42App.h) adds the ones that also show their
// message. Character classes are fixed ASCII sets, whatever the user's locale.
#pragma once

#include <cstdint>
#include <string>

#include "datalog/Product.h"

namespace shell {

// Character classes (a byte of the text, compared as an unsigned character). Lower-case
// letters belong to none of them.
bool IsNameChar(unsigned char c);      // space ( ) + - 0-9 A-Z
bool IsCsvNameChar(unsigned char c);   // space ( ) - 0-9 A-Z
bool IsIdChar(unsigned char c);        // - 0-9 A-Z
bool IsLabelChar(unsigned char c);     // + - 0-9 A-Z
bool IsFieldChar(unsigned char c);     // space - 0-9 A-Z
bool IsManualIdChar(unsigned char c);  // + - 0-9 A-Z
bool IsLetter(unsigned char c);        // A-Z a-z

// Every character a digit, "." or a space; the empty text counts as numeric.
bool IsNumericString(const char* text);
bool IsNumericText(const std::string& text);

// The leading decimal integer as C atoi reads it (blanks skipped, optional sign), saturating at
// the int range instead of wrapping on very long digit strings.
int LeadingInteger(const std::string& text);

// The number a column or point label stands for: 0 for the empty text; the leading integer of
// a numeric text ("0005" 5, "12.7" 12); for two characters 26 x (first - 64) + (second - 64)
// (AA 27, ZZ 702); otherwise first - 64 (A 1, ABC 1).
int LabelToNumber(const std::string& text);

// The base of the name is the text before ".CSV" (a name without ".CSV" is all base). TRUE when
// nothing follows the ".CSV", the base has at most maxLength characters and all of them are
// IsNameChar. The name is taken as typed, so lower-case letters fail.
bool IsValidCsvFileName(const std::string& name, int maxLength);
// The same on an upper-cased copy, with IsCsvNameChar ("+" refused).
bool IsValidCsvFileNameNoCase(const std::string& name, int maxLength);
// As IsValidCsvFileName with ".TXT" (notes files).
bool IsValidTxtFileName(const std::string& name, int maxLength);

// Identifier pair checks; 0 when valid, else the code of the first failure (see readme.md).
// `prefix` and `end` may be null (an absent prefix counts 0 characters; without an end only the
// start is checked). The texts the callers pass and that are not examined are kept so every
// call site reads like the dialogs' own.
int CheckStartEndIds(const char* prefix, const char* start, const char* end);
int CheckSecondDimensionIds(const char* prefix, const char* firstId, const char* unused,
                            const char* start, const char* end);
int CheckSecondDimensionIdsEx(const char* prefix, const char* firstId, const char* unused,
                              const char* start, const char* end, int extraLength);
int CheckThirdDimensionIds(const char* prefix, const char* firstId, const char* unused1,
                           const char* secondId, const char* unused2, const char* start,
                           const char* end);

// Answers of the checks that also show a message (the application object shows it).
bool IsValidIdValue(const std::string& id);          // CheckIdValue
bool IsValidStepValue(const std::string& step);      // CheckStepValue
bool IsValidLabelChars(const std::string& text);     // CheckLabelChars
bool IsValidFieldChars(const std::string& text);     // CheckFieldChars
bool IsValidManualIdChars(const std::string& text);  // CheckManualIdChars
// CheckLabelValue for products other than TALVO 9 and TALVO 7: 1-5000 or A-ZZ.
bool IsValidNumberOrLetterLabel(const std::string& value);
// TALVO 9 and TALVO 7 take identifiers as labels.
bool IsIdLabelProduct(const datalog::Product& product);

// Microseconds of the program's monotonic clock (platform::GetClock()).
std::uint64_t GetMicroseconds();
// Waits on the calling thread, without yielding, until the clock has moved on by at least `us`
// microseconds; returns the microseconds that passed. Zero returns at once.
std::uint64_t DelayMicroseconds(std::uint64_t us);

}  // namespace shell
