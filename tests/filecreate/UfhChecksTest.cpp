// The field checks of the UFH dialogs: order, the identifier codes with their texts and focus,
// increments and steps.
#include <gtest/gtest.h>

#include "FileCreateTestSupport.h"
#include "filecreate/UfhChecks.h"
#include "platform/ui/Constants.h"
#include "resources/resource.h"

namespace {

using filecreate::UfhCheckInput;
using namespace platform::ui;

// The UFH grids take their columns from the plain start and end edits, not from the _COL edits of
// the older dialogs, and the focus expectations below depend on that.
constexpr int kStartCol = IDC_FC_EDIT_START, kEndCol = IDC_FC_EDIT_END;
constexpr int kStartRow = IDC_FC_EDIT_START_ROW, kEndRow = IDC_FC_EDIT_END_ROW;
constexpr int kStartElev = IDC_FC_EDIT_START_ELEV, kEndElev = IDC_FC_EDIT_END_ELEV;

// Builds a two-dimensional input in which the arguments are the only possible source of a finding.
// The order matters: columns come first and are reported as the first dimension (codes 1 to 5),
// rows second (codes 6 to 10).
UfhCheckInput TwoD(const char* prefix, const char* sc, const char* ec, const char* sr,
                   const char* er) {
    UfhCheckInput in;
    in.prefix = prefix;
    in.dimensions = {{sc, ec, kStartCol, kEndCol}, {sr, er, kStartRow, kEndRow}};
    // Steps of 1 are valid, so a test that wants a step message has to overwrite them.
    in.steps = {{"1", IDC_FC_EDIT_COL_STEP}, {"1", IDC_FC_EDIT_ROW_STEP}};
    return in;
}

// The check's findings as (UI text or resource, icon, focus).
struct Shown {
    int text;
    unsigned icon;
    int focus;
    // Member-wise equality lets a whole vector of findings be compared in one line, order
    // included.
    bool operator==(const Shown&) const = default;
};
// Lets a failed comparison print the three numbers instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Shown& s) {
    return os << "{" << s.text << ", icon " << s.icon << ", focus " << s.focus << "}";
}
// Runs the real check and keeps the order of its findings, since which message comes first is part
// of what the tests fix.
std::vector<Shown> Shows(const UfhCheckInput& in) {
    std::vector<Shown> out;
    for (const auto& f : filecreate::CheckUfhValues(in)) out.push_back({f.resource, f.icon, f.focus});
    return out;
}

class UfhChecks : public fctest::FileCreateTest {};

TEST_F(UfhChecks, IdentifierCodesShowTheirTextWithTheStopIconAndFocus) {
    // Start and end must have equal length and their letters in the same places, hence "01" to
    // "10" and not "1" to "10". The prefix and the starts together may reach 20 characters: 10 + 6
    // + 5 is 21 and gives code 7.
    const struct {
        const char* says;
        UfhCheckInput in;
        int code;
        const char* text;
        int focus;
    } rows[] = {
        {"empty start col", TwoD("", "", "C", "01", "10"), 1, "First Dimension Start Id Zero Length",
         kStartCol},
        {"prefix and start col over 20", TwoD("PPPPPPPPPPPPPPPPPPP", "AB", "CD", "1", "2"), 2,
         "First Dimension Start Id too long", kStartCol},
        {"empty end col", TwoD("", "A", "", "01", "10"), 3, "First Dimension End Id Zero Length",
         kEndCol},
        {"end col of another length", TwoD("", "A", "BB", "01", "10"), 4,
         "First Dimension End Id too long", kEndCol},
        {"letters at other places", TwoD("", "A1", "1A", "01", "10"), 5,
         "First Dimension Start End Id character mismatch", kEndCol},
        {"empty start row", TwoD("", "A", "C", "", "10"), 6,
         "Second Dimension Start Id Zero Length", kStartRow},
        {"10 + 6 + 5 characters", TwoD("PPPPPPPPPP", "AAAAAA", "BBBBBB", "11111", "22222"), 7,
         "Second Dimension Start Id too long", kStartRow},
        {"empty end row", TwoD("", "A", "C", "01", ""), 8, "Second Dimension End Id Zero Length",
         kEndRow},
        {"rows 1 to 10", TwoD("", "A", "C", "1", "10"), 9, "Second Dimension End Id too long",
         kEndRow},
        {"row letters at other places", TwoD("", "A", "C", "A1", "11"), 10,
         "Second Dimension Start End Id character mismatch", kEndRow},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.says);
        // The bare code and the finding made from it are checked on the same input, so a wrong
        // mapping between the two shows up here.
        EXPECT_EQ(filecreate::IdCheckCode(r.in), r.code);
        const auto findings = filecreate::CheckUfhValues(r.in);
        // Only one identifier fault is reported at a time.
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(findings[0].key, "");  // a UI text, shown as it is
        EXPECT_EQ(app.UiText(findings[0].resource), r.text);
        EXPECT_EQ(findings[0].icon, MB_ICONSTOP);
        EXPECT_EQ(findings[0].focus, r.focus);
    }
    // The counterpart to the table: equal lengths and matching places give no finding.
    EXPECT_EQ(Shows(TwoD("", "A", "C", "01", "10")), std::vector<Shown>{});
}

TEST_F(UfhChecks, ThirdDimensionCodesFocusTheElevations) {
    // Prefix 10, start column 4 and start row 4 make 18, which two dimensions may have. The third
    // start adds 4, and 22 is over 20, so the fault belongs to the third dimension.
    UfhCheckInput in = TwoD("PPPPPPPPPP", "AAAA", "BBBB", "1111", "2222");
    in.dimensions.push_back({"3333", "4444", kStartElev, kEndElev});
    const auto f = filecreate::CheckUfhValues(in);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(app.UiText(f[0].resource), "Third Dimension Start Id too long");
    EXPECT_EQ(f[0].focus, kStartElev);
    // Empties the end elevation and, on the next line, the prefix. The starts then come to 12, so
    // the length fault no longer comes first and the empty end is found.
    in.dimensions[2] = {"3333", "", kStartElev, kEndElev};
    in.prefix = "";
    EXPECT_EQ(filecreate::CheckUfhValues(in)[0].focus, kEndElev);
}

TEST_F(UfhChecks, FieldsAreCheckedInOrderBeforeTheIdentifiers) {
    // The identifiers are empty, which alone would give code 1. The single finding for the prefix
    // shows that a bad text field ends the check before the identifiers are looked at.
    UfhCheckInput in = TwoD("P,1", "", "", "", "");
    EXPECT_EQ(Shows(in), (std::vector<Shown>{{151, MB_ICONEXCLAMATION, IDC_FC_EDIT_PREFIX}}));
    // The dash is allowed, so the prefix now passes and the location's comma is the next fault in
    // order.
    in.prefix = "P-1";
    in.location = "BAY 1, NORTH";
    EXPECT_EQ(Shows(in), (std::vector<Shown>{{152, MB_ICONEXCLAMATION, IDC_FC_EDIT_LOCATION}}));
    in.location = "";
    // Lower case is refused here, although the dialog test types "js-1" and gets its file. The
    // check therefore expects text that is already in upper case.
    in.inspectorId = "js";
    EXPECT_EQ(Shows(in),
              (std::vector<Shown>{{152, MB_ICONEXCLAMATION, IDC_FC_EDIT_INSPECTOR_ID}}));
}

TEST_F(UfhChecks, AnIdentifierWithACommaIsRefusedBeforeItBecomesAColumn) {
    // "A," and "B," agree in length and in the place of each character, so the identifier codes
    // would let them through; the character check has to catch them. The same holds for the blanks
    // in "0 1" and "1 0" below.
    EXPECT_EQ(Shows(TwoD("", "A,", "B,", "01", "10")),
              (std::vector<Shown>{{151, MB_ICONEXCLAMATION, kStartCol}}));
    EXPECT_EQ(Shows(TwoD("", "A", "C", "0 1", "1 0")),
              (std::vector<Shown>{{151, MB_ICONEXCLAMATION, kStartRow}}));
}

TEST_F(UfhChecks, EqualIncrementsAndABadStepShowBothMessages) {
    UfhCheckInput in = TwoD("", "A", "C", "01", "10");
    in.twoIncrements = true;
    // The two increments differ only in case and still count as equal.
    in.firstInc = "COL";
    in.secondInc = "col";
    // The first value above the range of 1 to 100. Unlike a bad field or identifier, equal
    // increments do not end the check, so the step is reported as well; their own finding has
    // focus 0, which names no control.
    in.steps[1].text = "101";
    EXPECT_EQ(Shows(in), (std::vector<Shown>{{147, MB_ICONEXCLAMATION, 0},
                                             {274, MB_ICONSTOP, IDC_FC_EDIT_ROW_STEP}}));
    in.secondInc = "ROW";
    // 0 and 101 lie just outside the range, followed by no text and a non-number. The row step
    // still holds 101 from above, yet only the column step is reported: the first bad step ends
    // the search.
    for (const char* bad : {"0", "101", "", "A"}) {
        in.steps[0].text = bad;
        EXPECT_EQ(Shows(in), (std::vector<Shown>{{274, MB_ICONSTOP, IDC_FC_EDIT_COL_STEP}}))
            << bad;
    }
    // 100 and, on the next line, 1 are the ends of the range, and both are accepted.
    in.steps[0].text = "100";
    in.steps[1].text = "1";
    EXPECT_TRUE(Shows(in).empty());
    EXPECT_EQ(app.UiText(274), "Valid Step value 1-100");
}

TEST_F(UfhChecks, TheBoilerTubeAllowanceIsTheUnitTextTheGaugeAppends) {
    const struct {
        const char* unit;
        int allowance;
    } rows[] = {{"FT", 2}, {"IN", 2}, {"M", 1}, {"MM", 2}};
    for (const auto& r : rows) {
        EXPECT_EQ(filecreate::ElevationUnitAllowance(r.unit), r.allowance) << r.unit;
        // Prefix 10, start elevation 4, start tube 4: 18 plus the unit.
        UfhCheckInput in;
        in.prefix = "PPPPPPPPPP";
        in.dimensions = {{"1111", "2222", kStartElev, kEndElev},
                         {"3333", "4444", IDC_FC_EDIT_START_TUBE, IDC_FC_EDIT_END_TUBE}};
        // The allowance counts towards the second dimension, which is the tube in a boiler. With
        // FT, 18 + 2 is 20 and passes, and one more prefix character makes 21 and code 7. With M,
        // 18 + 1 is 19, and the longer prefix only reaches 20.
        in.secondDimensionExtra = filecreate::ElevationUnitAllowance(r.unit);
        EXPECT_EQ(filecreate::IdCheckCode(in), 0) << r.unit;
        in.prefix += "P";
        EXPECT_EQ(filecreate::IdCheckCode(in), r.allowance == 2 ? 7 : 0) << r.unit;
    }
}

}  // namespace
