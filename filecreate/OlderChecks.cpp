/*
 * Checks the ranges typed for a LINEAR, 2D, 3D or BOILER file and collects the messages to show.
 * CheckOlderFile picks the check by file type; each check tests the labels first, then the order
 * of start and end, and last the number of readings against the limit of the save mode. The
 * sequence matters, because order and count are worked out from label numbers that mean something
 * only once the labels have passed. The helpers return false after adding a finding, which lets
 * the callers stop there.
 */
#include "filecreate/OlderChecks.h"

#include <initializer_list>

#include "platform/base/Strings.h"
#include "platform/ui/Constants.h"
#include "resources/resource.h"
#include "shell/InputChecks.h"

namespace filecreate {
namespace {

using platform::ui::MB_ICONEXCLAMATION;

// One dimension of a dialog: its two texts and the edits they come from.
struct Range {
    // The texts are references into the OlderFileInfo being checked, so a Range must not outlive
    // it.
    const std::string& start;
    const std::string& end;
    int startEdit;
    int endEdit;
};

// A focus of 0 names no control and leaves the focus where it is.
Finding Message(const char* key, int resource, int focus = 0) {
    return {key, resource, MB_ICONEXCLAMATION, focus};
}

// Both labels, then both of one kind (digits or letters); a mixed pair moves the focus to
// `kindFocus`.
bool CheckLabels(const Range& r, const datalog::Product& product, Findings& out,
                 int kindFocus) {
    if (!OlderLabelPasses(r.start, product)) {
        out.push_back(LabelRefusal(product, r.startEdit));
        return false;
    }
    if (!OlderLabelPasses(r.end, product)) {
        out.push_back(LabelRefusal(product, r.endEdit));
        return false;
    }
    // Without this test a digit label could be compared with a letter label in CheckOrder, where
    // both are reduced to plain numbers.
    if (shell::IsNumericText(r.start) != shell::IsNumericText(r.end)) {
        out.push_back(Message("IDS_MSG_FILECREATE_MISMATCH_VALUE_TYPE",
                              IDS_FC_MSG_MISMATCH_VALUE_TYPE, kindFocus));
        return false;
    }
    return true;
}

// Equal labels pass and stand for a single reading position.
bool CheckOrder(const Range& r, Findings& out, int focus) {
    if (shell::LabelToNumber(r.start) <= shell::LabelToNumber(r.end)) return true;
    out.push_back(
        Message("IDS_MSG_FILECREAE_START_MORETHAN_END", IDS_FC_MSG_START_MORETHAN_END, focus));
    return false;
}

// The labels of each dimension in `labels` order, then the order of each in `order` order; a
// refusal puts the focus on its dimension's start edit and ends the check.
bool CheckDimensions(std::initializer_list<Range> labels, std::initializer_list<Range> order,
                     const datalog::Product& product, Findings& out) {
    // All labels are tested before any order, so a bad label in the last dimension is reported
    // ahead of a reversed range in the first. The two lists may differ in sequence: in 2D, with
    // columns 5 to 2 and rows 9 to 3, the row range is the one reported.
    for (const Range& r : labels)
        if (!CheckLabels(r, product, out, r.startEdit)) return false;
    for (const Range& r : order)
        if (!CheckOrder(r, out, r.startEdit)) return false;
    return true;
}

// The two messages of a count refusal, one for each kind of save mode; the check of each file type
// supplies its own pair.
struct CountMessages {
    const char* thkKey;
    int thkResource;
    const char* ascanKey;
    int ascanResource;
};

bool CheckCount(std::int64_t count, const std::string& saveMode, const CountMessages& m,
                int focus, Findings& out) {
    // The limit itself is allowed: in THK ONLY mode 5000 readings pass and 5001 are refused.
    if (count <= ReadingLimit(saveMode)) return true;
    if (saveMode == "THK+ASCAN")
        out.push_back(Message(m.ascanKey, m.ascanResource, focus));
    else
        out.push_back(Message(m.thkKey, m.thkResource, focus));
    return false;
}

// Compares the choices without regard to case; two empty choices count as equal too.
bool CheckIncrements(const OlderFileInfo& f, Findings& out) {
    if (!platform::EqualsNoCase(f.firstInc, f.secondInc)) return true;
    out.push_back(Message("IDS_MSG_FILECREATE_1STINC_2NDINC_EQUAL", IDS_FC_MSG_1STINC_2NDINC_EQUAL));
    return false;
}

}  // namespace

bool OlderLabelPasses(const std::string& value, const datalog::Product& product) {
    if (shell::IsIdLabelProduct(product)) return shell::IsValidIdValue(value);
    // A second character that is a comma or a blank would not name a column of the gauge.
    if (value.size() == 2 && !shell::IsNumericText(value)) {
        const unsigned char second = static_cast<unsigned char>(value[1]);
        if (!shell::IsLetter(second) && !(second >= '0' && second <= '9')) return false;
    }
    return shell::IsValidNumberOrLetterLabel(value);
}

// Branches on the same product test as OlderLabelPasses; the two must stay in step, or the message
// would describe a rule that was not applied.
Finding LabelRefusal(const datalog::Product& product, int focus) {
    if (shell::IsIdLabelProduct(product))
        return Message("IDS_MSG_FILECREATE_VALUE_TALVO_ID", IDS_FC_MSG_VALUE_TALVO_ID, focus);
    return Message("IDS_MSG_FILECREATE_VALUE_1TO5000_ATOZZ", IDS_FC_MSG_VALUE_1TO5000_ATOZZ,
                   focus);
}

// Both ends count, so "3" to "10" gives 8 and "5" to "5" gives 1. The cast comes before the
// subtraction so that it, and the products built from spans, are worked out in 64 bits. A reversed
// range gives zero or less, which is why the order is checked first.
std::int64_t Span(const std::string& start, const std::string& end) {
    return static_cast<std::int64_t>(shell::LabelToNumber(end)) - shell::LabelToNumber(start) + 1;
}

std::int64_t ReadingLimit(const std::string& saveMode) {
    return saveMode == "THK+ASCAN" ? 160 : 5000;
}

// The match is exact. "N-E-S-W", "L-C-R-B", "T-L-B-R" and "0-90-180-270" have four points and take
// the last return, as would an empty or unknown choice.
int NumberOfTestPoints(const std::string& choice) {
    if (choice == "L-R") return 2;
    if (choice == "L-C-R") return 3;
    return 4;
}

Findings CheckLinear(const OlderFileInfo& f) {
    Findings out;
    const Range r{f.start, f.end, IDC_FC_EDIT_START, IDC_FC_EDIT_END};
    // Neither the kind nor the order moves the focus in this dialog.
    if (!CheckLabels(r, f.product, out, 0) || !CheckOrder(r, out, 0)) return out;
    // The result can be ignored because the count is the last check here; the finding is already
    // in the list.
    CheckCount(Span(f.start, f.end), f.saveMode,
               {"IDS_MSG_FILECREATE_LINEAR_STARTEND_CHECK_THK", IDS_FC_MSG_LINEAR_CHECK_THK,
                "IDS_MSG_FILECREATE_LINEAR_STARTEND_CHECK_THKASCAN",
                IDS_FC_MSG_LINEAR_CHECK_THKASCAN},
               IDC_FC_EDIT_START, out);
    return out;
}

Findings Check2D(const OlderFileInfo& f) {
    Findings out;
    const Range cols{f.startCol, f.endCol, IDC_FC_EDIT_START_COL, IDC_FC_EDIT_END_COL};
    const Range rows{f.startRow, f.endRow, IDC_FC_EDIT_START_ROW, IDC_FC_EDIT_END_ROW};
    if (!CheckDimensions({cols, rows}, {rows, cols}, f.product, out)) return out;
    // Columns 1 to 20 and rows 1 to 8 make 160 readings, which pass in both save modes; a ninth
    // row makes 180 and is refused with THK+ASCAN.
    CheckCount(Span(f.startCol, f.endCol) * Span(f.startRow, f.endRow), f.saveMode,
               {"IDS_MSG_FILECREATE_2D_STARTEND_CHECK_THK", IDS_FC_MSG_2D_CHECK_THK,
                "IDS_MSG_FILECREATE_2D_STARTEND_CHECK_THKASCAN", IDS_FC_MSG_2D_CHECK_THKASCAN},
               IDC_FC_EDIT_START_ROW, out);
    return out;
}

Findings Check3D(const OlderFileInfo& f) {
    Findings out;
    const Range cols{f.startCol, f.endCol, IDC_FC_EDIT_START_COL, IDC_FC_EDIT_END_COL};
    const Range rows{f.startRow, f.endRow, IDC_FC_EDIT_START_ROW, IDC_FC_EDIT_END_ROW};
    const Range elev{f.startElev, f.endElev, IDC_FC_EDIT_START_ELEV, IDC_FC_EDIT_END_ELEV};
    if (!CheckDimensions({cols, rows, elev}, {rows, cols, elev}, f.product, out)) return out;
    // Counted in 64 bits: 4096 x 4096 x 256 readings must be refused, not wrap round to 0.
    const std::int64_t count =
        Span(f.startElev, f.endElev) * Span(f.startCol, f.endCol) * Span(f.startRow, f.endRow);
    CheckCount(count, f.saveMode,
               {"IDS_MSG_FILECREATE_3D_STARTEND_CHECK_THK", IDS_FC_MSG_3D_CHECK_THK,
                "IDS_MSG_FILECREATE_3D_STARTEND_CHECK_THKASCAN", IDS_FC_MSG_3D_CHECK_THKASCAN},
               IDC_FC_EDIT_START_ROW, out);
    // Runs whatever the count check returned, so 20 x 20 x 20 readings with ROW chosen twice give
    // two findings.
    CheckIncrements(f, out);
    return out;
}

Findings CheckBoiler(const OlderFileInfo& f) {
    Findings out;
    const Range elev{f.startElev, f.endElev, IDC_FC_EDIT_START_ELEV, IDC_FC_EDIT_END_ELEV};
    const Range tubes{f.startTube, f.endTube, IDC_FC_EDIT_START_TUBE, IDC_FC_EDIT_END_TUBE};
    if (!CheckDimensions({elev, tubes}, {elev, tubes}, f.product, out)) return out;
    // Ten tubes at five elevations make 150 readings with L-C-R but 200 with N-E-S-W, so under
    // THK+ASCAN the test-point choice alone can decide the result.
    const std::int64_t count = Span(f.startTube, f.endTube) * Span(f.startElev, f.endElev) *
                               NumberOfTestPoints(f.testPoints);
    CheckCount(count, f.saveMode,
               {"IDS_MSG_FILECREATE_BOILER_STARTEND_CHECK_THK", IDS_FC_MSG_BOILER_CHECK_THK,
                "IDS_MSG_FILECREATE_BOILER_STARTEND_CHECK_THKASCAN",
                IDS_FC_MSG_BOILER_CHECK_THKASCAN},
               IDC_FC_EDIT_START_TUBE, out);
    CheckIncrements(f, out);
    return out;
}

Findings CheckOlderFile(const OlderFileInfo& f) {
    if (platform::EqualsNoCase(f.fileType, "LINEAR")) return CheckLinear(f);
    if (platform::EqualsNoCase(f.fileType, "2D")) return Check2D(f);
    if (platform::EqualsNoCase(f.fileType, "3D")) return Check3D(f);
    if (platform::EqualsNoCase(f.fileType, "BOILER")) return CheckBoiler(f);
    // An unknown type yields no findings and therefore counts as passed.
    return {};
}

}  // namespace filecreate
