// The labels the auto labeller makes for one dimension of a MANUAL grid: prefix, a counter
// advanced by a step from label to label, suffix; and the checks of its entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "filecreate/Findings.h"

namespace filecreate {

// Advances a counter by a step (at least 1). A counter of digits adds in decimal, keeping its
// width when it began with "0" ("007" 008, "99" 100) and never overflows. Any other counter
// is a mixed-radix number whose letter places count A-Z and digit places 0-9 ("A9" B0,
// "1Z" 2A); false when its leftmost place runs over (the counter is then unchanged).
bool IncrementLabel(std::string& counter, std::int64_t step);

struct GeneratedLabels {
    std::vector<std::string> labels;
    bool overflow = false;  // the counter ran over: no labels
};

// `count` labels prefix + counter + suffix, the counter advanced by `step` between them; none
// when count x step is below 1.
GeneratedLabels GenerateLabels(const std::string& prefix, const std::string& start,
                               const std::string& suffix, std::int64_t count, std::int64_t step);

// What the user entered in the auto labeller.
struct AutoLabelerEntry {
    std::int64_t startIndex = 0, endIndex = 0, increment = 0;
    std::string prefix, startText, suffix;
    std::int64_t locations = 0;       // the number of locations of the dimension
    std::int64_t maxLabelLength = 1;  // the longest label allowed
};

// The checks of OK in their order, then the generation and the labels' checks. `labels` is
// filled only when nothing was refused.
Findings CheckAutoLabeler(const AutoLabelerEntry& e, std::vector<std::string>& labels);

}  // namespace filecreate
