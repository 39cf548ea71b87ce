/*
 * Turns the texts typed into a dialog into findings, each with a message, an icon and the edit to
 * focus. CheckUfhValues stops at the first bad prefix, inspection text or identifier and returns
 * that one alone, while equal increments and a bad step can come back together. IdCheckCode
 * numbers identifier errors by dimension, and IdCodeFinding turns that number back into a text and
 * an edit. Nothing here keeps state between calls.
 */
#include "filecreate/UfhChecks.h"

#include "platform/base/Strings.h"
#include "platform/ui/Constants.h"
#include "resources/resource.h"
#include "shell/InputChecks.h"

namespace filecreate {
namespace {

using platform::ui::MB_ICONEXCLAMATION;
using platform::ui::MB_ICONSTOP;

// UI texts of the identifier codes: 1-5 are 243-247, 6-10 are 252-256, 11-15 are 261-265.
int UiTextOfCode(int code) {
    if (code <= 5) return 242 + code;
    if (code <= 10) return 246 + code;
    return 250 + code;
}

constexpr int kStepMessageUiText = 274;

}  // namespace

int IdCheckCode(const UfhCheckInput& in) {
    const char* prefix = in.prefix.c_str();
    const auto& d = in.dimensions;
    // Without ranges there is nothing to compare, so the check passes; the reads of d[0] below
    // rely on this guard. Each later dimension is looked at only while the code is still 0.
    if (d.empty()) return 0;
    int code = shell::CheckStartEndIds(prefix, d[0].start.c_str(), d[0].end.c_str());
    if (code == 0 && d.size() > 1)
        code = shell::CheckSecondDimensionIdsEx(prefix, d[0].start.c_str(), d[0].end.c_str(),
                                                d[1].start.c_str(), d[1].end.c_str(),
                                                in.secondDimensionExtra);
    if (code == 0 && d.size() > 2)
        code = shell::CheckThirdDimensionIds(prefix, d[0].start.c_str(), d[0].end.c_str(),
                                             d[1].start.c_str(), d[1].end.c_str(),
                                             d[2].start.c_str(), d[2].end.c_str());
    return code;
}

Finding IdCodeFinding(int code, const UfhCheckInput& in) {
    // Each dimension owns five codes. Code 8 gives index 1 and position 2: text 254, with the
    // focus on the end edit of the second dimension. The code must not be 0, and its dimension
    // must exist in the input.
    const std::size_t dimension = static_cast<std::size_t>((code - 1) / 5);
    const int withinDimension = (code - 1) % 5;  // 0, 1: the start; 2 to 4: the end
    const IdRange& r = in.dimensions[dimension];
    return {"", UiTextOfCode(code), MB_ICONSTOP, withinDimension < 2 ? r.startEdit : r.endEdit};
}

Findings CheckUfhValues(const UfhCheckInput& in) {
    auto idFinding = [](int focus) {
        return Finding{"IDS_MSG_FILECREATE_VALUE_TALVO_ID", IDS_FC_MSG_VALUE_TALVO_ID,
                       MB_ICONEXCLAMATION, focus};
    };
    if (!in.prefix.empty() && !shell::IsValidIdValue(in.prefix))
        return {idFinding(IDC_FC_EDIT_PREFIX)};
    const struct {
        const std::string& text;
        int edit;
    } texts[] = {{in.description, IDC_FC_EDIT_DESCRIPTION},
                 {in.location, IDC_FC_EDIT_LOCATION},
                 {in.inspectorId, IDC_FC_EDIT_INSPECTOR_ID}};
    for (const auto& t : texts) {
        if (!shell::IsValidFieldChars(t.text))
            return {{"IDS_MSG_FILECREATE_VALUE_TALVO_FIELDS", IDS_FC_MSG_VALUE_TALVO_FIELDS,
                     MB_ICONEXCLAMATION, t.edit}};
    }
    if (const int code = IdCheckCode(in); code != 0) return {IdCodeFinding(code, in)};
    // The identifiers become fields of the created file: a comma or other sign in one would
    // shift the gauge's columns.
    for (const IdRange& r : in.dimensions) {
        if (!shell::IsValidIdValue(r.start)) return {idFinding(r.startEdit)};
        if (!shell::IsValidIdValue(r.end)) return {idFinding(r.endEdit)};
    }
    // From here findings are gathered, not returned at once: equal increments and a bad step give
    // two messages. Only the first bad step is reported.
    Findings out;
    if (in.twoIncrements && platform::EqualsNoCase(in.firstInc, in.secondInc))
        out.push_back({"IDS_MSG_FILECREATE_1STINC_2NDINC_EQUAL", IDS_FC_MSG_1STINC_2NDINC_EQUAL,
                       MB_ICONEXCLAMATION, 0});
    for (const StepField& s : in.steps) {
        if (!shell::IsValidStepValue(s.text)) {
            out.push_back({"", kStepMessageUiText, MB_ICONSTOP, s.edit});
            break;
        }
    }
    return out;
}

int ElevationUnitAllowance(const std::string& unit) { return static_cast<int>(unit.size()); }

}  // namespace filecreate
