// The auto labeller: how its counter advances, the order of its checks, and the dialog.
#include <limits>

#include "FileCreateTestSupport.h"
#include "filecreate/AutoLabelerDlg.h"
#include "filecreate/AutoLabels.h"
#include "platform/ui/Constants.h"
#include "resources/resource.h"

namespace {

using namespace platform::ui;
using filecreate::AutoLabelerEntry;

// Letter places count in 26s and digit places in tens, each carrying into the place on its left.
// "B7" by 13: 7 + 13 is 20, so 0 stays and 2 carry, giving "D0"; "AA" by 27 moves both places by
// one to "BB". A counter of digits alone grows a place, "99" to "100", but a carry out of a
// leading letter has nowhere to go, so "X" runs over after "Z".
TEST(AutoLabels, CountersAdvanceByTheirStep) {
    const struct {
        const char* start;
        int step, count;
        std::vector<std::string> labels;
        // An overflow gives back no labels at all: "X", "Y" and "Z" are dropped with the rest. A
        // step of 0 or below also gives an empty list but leaves this false, so the empty list
        // alone does not tell the two apart.
        bool overflow;
    } rows[] = {
        {"A", 1, 5, {"A", "B", "C", "D", "E"}, false},
        {"A", 2, 5, {"A", "C", "E", "G", "I"}, false},
        {"A9", 1, 3, {"A9", "B0", "B1"}, false},
        {"1Z", 1, 2, {"1Z", "2A"}, false},
        {"B7", 13, 3, {"B7", "D0", "E3"}, false},
        {"AA", 27, 2, {"AA", "BB"}, false},
        {"007", 1, 4, {"007", "008", "009", "010"}, false},
        {"99", 1, 3, {"99", "100", "101"}, false},
        {"99999999999999999999", 1, 2, {"99999999999999999999", "100000000000000000000"}, false},
        {"X", 1, 5, {}, true},
        {"Z8", 1, 3, {}, true},
        {"A", 0, 5, {}, false},
        {"A", -3, 5, {}, false},
    };
    for (const auto& r : rows) {
        // The count goes before the step here, the reverse of the table's columns.
        const auto made = filecreate::GenerateLabels("", r.start, "", r.count, r.step);
        EXPECT_EQ(made.labels, r.labels) << r.start << " step " << r.step;
        EXPECT_EQ(made.overflow, r.overflow) << r.start << " step " << r.step;
    }
    // Twenty letter places hold more than 64 bits: the largest step moves only the right-hand
    // places, and the last counter of twenty places runs over.
    std::string counter(20, 'A');
    // The largest step, 9223372036854775807, lies between 26^13 and 26^14, so from all "A" it
    // reaches fourteen places and the six on the left stay as they are.
    EXPECT_TRUE(filecreate::IncrementLabel(counter, std::numeric_limits<std::int64_t>::max()));
    EXPECT_EQ(counter.substr(0, 6), "AAAAAA");
    counter = std::string(20, 'Z');
    // A failed step must leave the counter as it was, neither wrapped round to "A" nor half
    // carried.
    EXPECT_FALSE(filecreate::IncrementLabel(counter, 1));
    EXPECT_EQ(counter, std::string(20, 'Z'));
    // Only the start text counts; prefix and suffix are put round each counter unchanged.
    EXPECT_EQ(filecreate::GenerateLabels("RM", "8", "-X", 2, 1).labels,
              (std::vector<std::string>{"RM8-X", "RM9-X"}));
}

AutoLabelerEntry Entry(std::int64_t start, std::int64_t end, const char* text) {
    AutoLabelerEntry e;
    e.startIndex = start;
    e.endIndex = end;
    e.increment = 1;
    e.startText = text;
    // Both indexes are checked against this number, which is why 11 is the first value refused in
    // the rows below.
    e.locations = 10;
    e.maxLabelLength = 5;
    return e;
}

class AutoLabeler : public fctest::FileCreateTest {};

// Each refused entry yields one finding, the first check that fails. Start 1 with end 0 also has
// its start above its end, yet the zero end is reported; 11 to 11 breaks the limit at both ends,
// and the start gets the focus. Reordering the checks would change these rows.
TEST_F(AutoLabeler, ChecksInOrderWithTheirMessagesAndFocus) {
    // The entry is taken by value, so a row alters its own copy.
    auto with = [](AutoLabelerEntry e, auto change) {
        change(e);
        return e;
    };
    const struct {
        const char* says;
        AutoLabelerEntry entry;
        const char* message;  // "" accepted
        unsigned icon;
        // A refusal can have focus 0 too, as for the label that is too long, so the empty message
        // and not this field marks an accepted entry.
        int focus;
    } rows[] = {
        {"start index 3 to 5 of ten", Entry(3, 5, "A"), "", 0, 0},
        {"start index 0", Entry(0, 5, "A"), "Starting Index value cannot be 0 or empty",
         MB_ICONSTOP, IDC_FC_EDIT_START_INDEX},
        {"a start index below 1 counts 0", Entry(-2, 5, "A"),
         "Starting Index value cannot be 0 or empty", MB_ICONSTOP, IDC_FC_EDIT_START_INDEX},
        {"end index 0", Entry(1, 0, "A"), "Ending Index value cannot be 0 or empty", MB_ICONSTOP,
         IDC_FC_EDIT_END_INDEX},
        {"start 4, end 2", Entry(4, 2, "A"), "Starting Index cannot be greater than ending Index",
         MB_ICONSTOP, IDC_FC_EDIT_START_INDEX},
        {"end index 11 of ten", Entry(1, 11, "A"),
         "Index value cannot be larger than number of locations: 10", MB_ICONSTOP,
         IDC_FC_EDIT_END_INDEX},
        {"start index 11 of ten", Entry(11, 11, "A"),
         "Index value cannot be larger than number of locations: 10", MB_ICONSTOP,
         IDC_FC_EDIT_START_INDEX},
        {"empty start text", Entry(1, 2, ""), "Starting Numeric / Alpha cannot be empty",
         MB_ICONSTOP, IDC_FC_EDIT_START_TEXT},
        {"prefix with a blank", with(Entry(1, 2, "1"), [](auto& e) { e.prefix = "P Q"; }),
         "Valid supported characters A-Z, 0-9, -, +", MB_ICONEXCLAMATION,
         IDC_FC_EDIT_LABEL_PREFIX},
        {"start text A-1", Entry(1, 2, "A-1"), "Valid supported characters A-Z, 0-9",
         MB_ICONEXCLAMATION, IDC_FC_EDIT_START_TEXT},
        {"suffix with a dot", with(Entry(1, 2, "1"), [](auto& e) { e.suffix = "."; }),
         "Valid supported characters A-Z, 0-9, -, +", MB_ICONEXCLAMATION,
         IDC_FC_EDIT_LABEL_SUFFIX},
        {"prefix P+ passes with the labels' own rule",
         with(Entry(1, 2, "1"), [](auto& e) { e.prefix = "P+"; }), "", 0, 0},
        {"RM10 is longer than 3",
         with(Entry(1, 5, "8"),
              [](auto& e) {
                  e.prefix = "RM";
                  // "RM8" and "RM9" fit in three characters, but the third label, "RM10", does
                  // not, and that one refuses the whole set.
                  e.maxLabelLength = 3;
                  e.locations = 5;
              }),
         "Generated label string is larger than the size of label", MB_ICONSTOP, 0},
        {"Z8 runs over at the third label",
         with(Entry(1, 3, "Z8"), [](auto& e) { e.locations = 3; }),
         "Range is too big for given starting Numeric / Alpha", MB_ICONSTOP,
         IDC_FC_EDIT_START_TEXT},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.says);
        std::vector<std::string> labels;
        const auto findings = filecreate::CheckAutoLabeler(r.entry, labels);
        if (!*r.message) {
            EXPECT_TRUE(findings.empty());
            EXPECT_FALSE(labels.empty());
            continue;
        }
        EXPECT_TRUE(labels.empty());
        // This must stop the test on a mismatch, because the lines below read the first finding.
        ASSERT_EQ(findings.size(), 1u);
        EXPECT_EQ(app.GetMessageText(findings[0].key, findings[0].resource) + findings[0].tail,
                  r.message);
        EXPECT_EQ(findings[0].icon, r.icon);
        EXPECT_EQ(findings[0].focus, r.focus);
    }
}

// The first OK is refused: "z8" gives Z8 and Z9 and then runs over. The same dialog must stay open
// with no labels handed over, and then accept corrected input.
TEST_F(AutoLabeler, HandsOverLabelsOnlyAfterAGoodOk) {
    C4DAutoLabeler dlg;
    dlg.m_nEndIndex = 10;
    dlg.m_nMaxLabelLength = 3;
    // The answer has to be queued before the dialog runs, since the message box comes up inside
    // the first click on OK.
    host.AnswerBox("Range is too big for given starting Numeric / Alpha", IDOK);
    host.OnModal([&](Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Auto Labeler");
        EXPECT_EQ(d.GetDlgItemText(IDC_FC_EDIT_END_INDEX), "10");
        d.TypeInto(IDC_FC_EDIT_START_TEXT, "z8");
        d.ClickButton(IDOK);
        EXPECT_FALSE(d.IsEnded());
        EXPECT_TRUE(dlg.m_arrLabels.empty());
        d.TypeInto(IDC_FC_EDIT_START_INDEX, "3");
        d.TypeInto(IDC_FC_EDIT_END_INDEX, "5");
        d.TypeInto(IDC_FC_EDIT_START_TEXT, "a");
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nStartIndex, 3);
    EXPECT_EQ(dlg.m_nEndIndex, 5);
    // The range 3 to 5 does not cut the list down: ten labels come back, and the first belongs to
    // the start text, not to index 3. The lower-case "a" typed above arrives as "A".
    ASSERT_EQ(dlg.m_arrLabels.size(), 10u);
    EXPECT_EQ(dlg.m_arrLabels[0], "A");
    EXPECT_EQ(dlg.m_arrLabels[9], "J");

    C4DAutoLabeler cancelled;
    host.OnModal([](Dialog& d) { d.ClickButton(IDCANCEL); });
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_TRUE(cancelled.m_arrLabels.empty());
}

}  // namespace
