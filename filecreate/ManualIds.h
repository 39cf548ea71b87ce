// The identifiers typed into the MANUAL dialog, one per line: how the list is split and the
// rules each identifier follows.
#pragma once

#include <string>
#include <vector>

#include "filecreate/Findings.h"

namespace filecreate {

// A MANUAL file holds at most 255 identifiers of at most 20 characters.
inline constexpr std::size_t kMaxManualIds = 255;
inline constexpr std::size_t kMaxManualIdLength = 20;

// Splits the typed text into identifiers, one per line (CR LF or LF ends a line; a text that
// does not end with one gets one, so an empty text is one empty identifier; a stray CR is
// dropped), and checks them: the length while splitting, then the count, then per identifier
// its characters, that it is not empty and that it is not repeated. `ids` holds the split
// list; the findings say what was refused.
Findings CheckManualIds(const std::string& text, std::vector<std::string>& ids, int idEdit);

}  // namespace filecreate
