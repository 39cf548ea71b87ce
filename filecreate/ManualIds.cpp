/*
 * Splits typed text into identifiers and stops at the first rule broken, so the result holds at
 * most one finding.
 */
#include "filecreate/ManualIds.h"

#include "platform/ui/Constants.h"
#include "resources/resource.h"
#include "shell/InputChecks.h"

namespace filecreate {
namespace {

using platform::ui::MB_ICONEXCLAMATION;
using platform::ui::MB_ICONSTOP;

// UI texts of the MANUAL identifier messages.
constexpr int kArrayTooLarge = 270;
constexpr int kIdBlank = 271;
constexpr int kIdDuplicate = 272;
constexpr int kIdTooLong = 273;

}  // namespace

Findings CheckManualIds(const std::string& text, std::vector<std::string>& ids, int idEdit) {
    ids.clear();
    std::string current;
    // Adding the missing line end lets the loop store the last identifier like the others:
    // "A\r\nB" gives "A" and "B", with or without a final line end.
    const bool ended = !text.empty() && text.back() == '\n';
    const std::string lines = ended ? text : text + "\n";
    for (char c : lines) {
        if (c == '\r') continue;
        if (c == '\n') {
            ids.push_back(current);
            current.clear();
            continue;
        }
        // Tested before the character is added, so 20 characters pass and the 21st is refused,
        // leaving ids empty.
        if (current.size() == kMaxManualIdLength) {
            ids.clear();
            return {{"", kIdTooLong, MB_ICONSTOP, 0, ""}};
        }
        current += c;
    }
    if (ids.size() > kMaxManualIds) return {{"", kArrayTooLarge, MB_ICONSTOP, 0, ""}};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::string& id = ids[i];
        if (!shell::IsValidManualIdChars(id))
            return {{"IDS_MSG_FILECREATE_VALUE_MANUAL_ID", 190, MB_ICONEXCLAMATION, idEdit, ""}};
        if (id.empty()) return {{"", kIdBlank, MB_ICONSTOP, 0, ""}};
        // Compares with the whole list, so a repeat is reported at its first occurrence: for "A",
        // "B", "A" that is the first "A".
        for (std::size_t j = 0; j < ids.size(); ++j) {
            if (j != i && ids[j] == id) return {{"", kIdDuplicate, MB_ICONSTOP, 0, " - " + id}};
        }
    }
    return {};
}

}  // namespace filecreate
