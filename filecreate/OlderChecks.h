// The checks of the older models' LINEAR, 2D, 3D and BOILER dialogs, in the dialogs' order.
// Each returns the findings to show; none means the values pass. Every check stops at its
// first failure, except that 3D and BOILER also report equal increments after a failed count.
#pragma once

#include <cstdint>
#include <string>

#include "filecreate/Findings.h"
#include "filecreate/OlderLayout.h"

namespace filecreate {

// A label as the older models take it: 1 to 5000 in digits, or one or two characters of which
// the first is a letter and the second (if any) a letter or digit, worth 1 to 5000. For
// TALVO 9 and TALVO 7 an identifier. The finding is the message of the refusal.
bool OlderLabelPasses(const std::string& value, const datalog::Product& product);
Finding LabelRefusal(const datalog::Product& product, int focus);

// The number of readings a span stands for: end - start + 1 of the labels' worths.
std::int64_t Span(const std::string& start, const std::string& end);

// The readings one save mode allows: 5000 for THK ONLY, 160 for THK+ASCAN.
std::int64_t ReadingLimit(const std::string& saveMode);

// Readings of a BOILER test-point choice: 2 for L-R, 3 for L-C-R, 4 for the others.
int NumberOfTestPoints(const std::string& choice);

Findings CheckLinear(const OlderFileInfo& f);
Findings Check2D(const OlderFileInfo& f);
Findings Check3D(const OlderFileInfo& f);
Findings CheckBoiler(const OlderFileInfo& f);
// The check of the dialog's file type.
Findings CheckOlderFile(const OlderFileInfo& f);

}  // namespace filecreate
