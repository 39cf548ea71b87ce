/*
 * Builds labels by stepping a counter of digits and capitals, and checks the user's entries before
 * and after doing so. CheckAutoLabeler tests the indexes, then the characters, then calls
 * GenerateLabels, which calls IncrementLabel between two labels. The first check that fails
 * returns its one finding, so the order of the checks decides which message the user sees. A
 * counter that runs over comes back as a flag with an empty list and becomes a finding as well.
 */
#include "filecreate/AutoLabels.h"

#include <limits>

#include "platform/ui/Constants.h"
#include "resources/resource.h"
#include "shell/InputChecks.h"

namespace filecreate {
namespace {

using platform::ui::MB_ICONEXCLAMATION;
using platform::ui::MB_ICONSTOP;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }

bool AllDigits(const std::string& s) {
    for (char c : s) {
        if (!IsDigit(c)) return false;
    }
    return !s.empty();
}

// Decimal text plus a step, the width kept when the text began with "0".
std::string AddDecimal(const std::string& digits, std::int64_t step) {
    // Adds place by place from the right, so no integer type limits the length of the text. The
    // loop goes on while a carry is left: "99" plus 1 gives 0, 0 and then the carry, "100". The
    // step must not be negative, since its minus sign would be taken for a digit.
    std::string sum;
    std::string add = std::to_string(step);
    int carry = 0;
    for (std::size_t i = 0; i < std::max(digits.size(), add.size()) || carry; ++i) {
        int d = carry;
        if (i < digits.size()) d += digits[digits.size() - 1 - i] - '0';
        if (i < add.size()) d += add[add.size() - 1 - i] - '0';
        sum.insert(sum.begin(), static_cast<char>('0' + d % 10));
        carry = d / 10;
    }
    // All leading zeros go first, then the old width is filled up again if the text began with
    // "0": "007" plus 1 is cut to "8" and padded to "008", while "0" plus 10 stays "10".
    const std::size_t first = sum.find_first_not_of('0');
    sum = first == std::string::npos ? "0" : sum.substr(first);
    if (!digits.empty() && digits[0] == '0' && sum.size() < digits.size())
        sum.insert(0, digits.size() - sum.size(), '0');
    return sum;
}

// Divides before multiplying, because signed overflow is undefined. Needs a at least 0 and b above
// 0; a value already at the limit stays there for the 10 and 26 used here.
std::int64_t SaturatingProduct(std::int64_t a, std::int64_t b) {
    if (a > std::numeric_limits<std::int64_t>::max() / b) return std::numeric_limits<std::int64_t>::max();
    return a * b;
}

Finding Stop(const char* key, int resource, int focus, std::string tail = {}) {
    return {key, resource, MB_ICONSTOP, focus, std::move(tail)};
}

}  // namespace

bool IncrementLabel(std::string& counter, std::int64_t step) {
    if (AllDigits(counter)) {
        counter = AddDecimal(counter, step);
        return true;
    }
    // The step is first split over the places, then added from the right with carries. "A9" with
    // step 12: the A place is worth 10, so the shares are 1 and 2; 9 + 2 leaves 1 and carries, A
    // moves by 1 + 1, and the result is "C1".
    const std::size_t n = counter.size();
    std::vector<std::int64_t> range(n), inc(n);
    for (std::size_t i = 0; i < n; ++i) range[i] = IsDigit(counter[i]) ? 10 : 26;
    std::int64_t remaining = step;
    for (std::size_t i = 0; i < n; ++i) {
        // The places to the right count `below` values together; more than 64 bits hold means
        // no step reaches this place.
        std::int64_t below = 1;
        for (std::size_t j = i + 1; j < n; ++j) below = SaturatingProduct(below, range[j]);
        if (below == std::numeric_limits<std::int64_t>::max()) continue;
        // The leftmost share isn't limited to its place's range, so a step too large for the
        // counter shows up there: "A" with step 30 gets a share of 30 and is refused below.
        inc[i] = remaining / below;
        remaining %= below;
    }
    // Works on a copy, because a run-over is known only at the leftmost place, when the others
    // have already been changed.
    std::string next = counter;
    for (std::size_t k = n; k-- > 0;) {
        const char base = IsDigit(counter[k]) ? '0' : 'A';
        const std::int64_t sum = (counter[k] - base) + inc[k];
        if (sum < range[k]) {
            next[k] = static_cast<char>(base + sum);
            continue;
        }
        if (k == 0) return false;
        // Right of the leftmost place a share is below the place's range, so even with a carry the
        // sum stays below twice the range and one carry is enough.
        next[k] = static_cast<char>(base + (sum - range[k]));
        inc[k - 1] += 1;
    }
    counter = next;
    return true;
}

GeneratedLabels GenerateLabels(const std::string& prefix, const std::string& start,
                               const std::string& suffix, std::int64_t count, std::int64_t step) {
    GeneratedLabels out;
    // No overflow flag is set here, so a step of 0 reaches CheckAutoLabeler as an empty list
    // without a finding.
    if (count < 1 || step < 1) return out;
    std::string counter = start;
    for (std::int64_t i = 0; i < count; ++i) {
        // The start text itself is the first label, so `count` labels take count - 1 steps.
        if (i > 0 && !IncrementLabel(counter, step)) {
            out.labels.clear();
            out.overflow = true;
            return out;
        }
        out.labels.push_back(prefix + counter + suffix);
    }
    return out;
}

Findings CheckAutoLabeler(const AutoLabelerEntry& e, std::vector<std::string>& labels) {
    labels.clear();
    const std::int64_t start = e.startIndex < 1 ? 0 : e.startIndex;
    if (start == 0)
        return {Stop("IDS_MSG_START_INDEX_LOCATIONS_ERROR", 202, IDC_FC_EDIT_START_INDEX)};
    // A negative end index passes here but fails the next test, as start is at least 1 by then.
    if (e.endIndex == 0)
        return {Stop("IDS_MSG_END_INDEX_LOCATIONS_ERROR", 203, IDC_FC_EDIT_END_INDEX)};
    if (e.endIndex < start)
        return {Stop("IDS_MSG_STARTING_INDEX_ERROR", 194, IDC_FC_EDIT_START_INDEX)};
    const std::string count = " " + std::to_string(e.locations);
    if (start > e.locations)
        return {Stop("IDS_MSG_INDEX_LOCATIONS_ERROR", 201, IDC_FC_EDIT_START_INDEX, count)};
    if (e.endIndex > e.locations)
        return {Stop("IDS_MSG_INDEX_LOCATIONS_ERROR", 201, IDC_FC_EDIT_END_INDEX, count)};
    if (e.startText.empty())
        return {Stop("IDS_MSG_STARTING_NUMERICALPHA_ERROR", 207, IDC_FC_EDIT_START_TEXT)};
    const Finding labelChars{"IDS_MSG_DIM_LOCATION_LABELS_VALID_CHARS", 209, MB_ICONEXCLAMATION,
                             IDC_FC_EDIT_LABEL_PREFIX};
    if (!e.prefix.empty() && !shell::IsValidLabelChars(e.prefix)) return {labelChars};
    for (char c : e.startText) {
        if (!IsDigit(c) && !IsCapital(c))
            return {{"IDS_MSG_STARTING_NUMERIC_ALPHA_CHARS", 208, MB_ICONEXCLAMATION,
                     IDC_FC_EDIT_START_TEXT}};
    }
    if (!e.suffix.empty() && !shell::IsValidLabelChars(e.suffix)) {
        Finding f = labelChars;
        f.focus = IDC_FC_EDIT_LABEL_SUFFIX;
        return {f};
    }
    // Counts the locations, not the index range: "A" with step 1 and 27 locations runs over
    // whatever the end index is.
    GeneratedLabels made = GenerateLabels(e.prefix, e.startText, e.suffix, e.locations, e.increment);
    if (made.overflow) return {Stop("IDS_MSG_STEP_TOO_SMALL", 211, IDC_FC_EDIT_START_TEXT)};
    for (std::size_t i = 0; i < made.labels.size() && static_cast<std::int64_t>(i) < e.endIndex; ++i) {
        const std::string& label = made.labels[i];
        // Measured on the finished label, since the counter can grow on the way, as from "99" to
        // "100".
        if (static_cast<std::int64_t>(label.size()) > e.maxLabelLength)
            return {Stop("IDS_MSG_LABEL_STRING_LENGTH_ERROR", 193, 0)};
        if (!shell::IsValidLabelChars(label)) return {labelChars};
    }
    labels = std::move(made.labels);
    return {};
}

}  // namespace filecreate
