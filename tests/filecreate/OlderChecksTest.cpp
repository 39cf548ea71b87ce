// The checks of the older LINEAR, 2D, 3D and BOILER dialogs: order, messages, focus, limits.
#include <gtest/gtest.h>

#include "filecreate/OlderChecks.h"
#include "platform/ui/Constants.h"
#include "resources/resource.h"

namespace {

using filecreate::OlderFileInfo;

// A finding as the tables give it: message resource and focused control (0: none).
struct Shown {
    int resource;
    int focus;
    // The defaulted comparison lets whole lists of findings be compared with ==, which includes
    // their order.
    bool operator==(const Shown&) const = default;
};

// Reduces the findings to what the tables list, in the order given. The icon is the same for all
// of these checks, so it is tested here once and not repeated in each row.
std::vector<Shown> Shows(const filecreate::Findings& findings) {
    std::vector<Shown> out;
    for (const auto& f : findings) {
        EXPECT_EQ(f.icon, platform::ui::MB_ICONEXCLAMATION) << f.key;
        out.push_back({f.resource, f.focus});
    }
    return out;
}

// Lets GoogleTest print readable values when a row fails. It has to stand in the namespace of
// Shown, because it is found through its argument.
std::ostream& operator<<(std::ostream& os, const Shown& s) {
    return os << "{" << s.resource << ", focus " << s.focus << "}";
}

// Fills only what a LINEAR file uses. The labels stay text, because the checks must also see empty
// or badly formed ones.
OlderFileInfo Linear(const char* mode, const char* start, const char* end) {
    OlderFileInfo f;
    f.product = datalog::Product("Color Corrosion Gage");
    f.fileType = "LINEAR";
    f.saveMode = mode;
    f.start = start;
    f.end = end;
    return f;
}

// Serves 2D and 3D. The 2D rows leave the elevations at "1" to "1" and the increments at two
// different values, so that neither can cause a finding by itself.
OlderFileInfo Grid(const char* type, const char* mode, const char* sc, const char* ec,
                   const char* sr, const char* er, const char* se = "1", const char* ee = "1",
                   const char* inc1 = "ROW", const char* inc2 = "COL") {
    OlderFileInfo f;
    f.product = datalog::Product("Mono C");
    f.fileType = type;
    f.saveMode = mode;
    f.startCol = sc;
    f.endCol = ec;
    f.startRow = sr;
    f.endRow = er;
    f.startElev = se;
    f.endElev = ee;
    f.firstInc = inc1;
    f.secondInc = inc2;
    return f;
}

// A BOILER file has tubes in place of columns and rows, and its test points multiply the number of
// readings. Four points are the default.
OlderFileInfo Boiler(const char* mode, const char* st, const char* et, const char* se,
                     const char* ee, const char* points = "N-E-S-W", const char* inc1 = "ROW",
                     const char* inc2 = "COL") {
    OlderFileInfo f;
    f.product = datalog::Product("Mono C");
    f.fileType = "BOILER";
    f.saveMode = mode;
    f.startTube = st;
    f.endTube = et;
    f.startElev = se;
    f.endElev = ee;
    f.testPoints = points;
    f.firstInc = inc1;
    f.secondInc = inc2;
    return f;
}

// The save mode sets the limit on readings: 5000 with this one and 160 with the one below.
constexpr const char* kThk = "THK ONLY";
constexpr const char* kAscan = "THK+ASCAN";

struct Row {
    const char* says;
    OlderFileInfo info;
    // In the order they are shown. An empty list means that the file is accepted.
    std::vector<Shown> shown;
};

// Labels are numbers or letters, and both ends of a range must be of the same kind. Letters count
// like spreadsheet columns, so ZZ is 26 x 26 + 26 = 702. A1 counts as 11, which is why it may
// start a range ending at K, the 11th letter, but not at J, the 10th. LINEAR sets no focus when
// kinds or order are wrong, while the grid and BOILER checks point at the start field.
TEST(OlderChecks, RefuseInTheDialogsOrderWithTheirMessagesAndFocus) {
    // In 2D the kinds of the columns are compared before the rows are looked at, but the order of
    // the rows is checked before that of the columns. The count comes last: 702 x 7 = 4914 passes
    // and 702 x 8 = 5616 does not. In 3D, equal increments are reported in addition to a failed
    // count, and ROW equals row. 4096 x 4096 x 256 is 2 to the power 32, which would be 0 in 32
    // bits and pass as a small file.
    const Row rows[] = {
        // LINEAR
        {"A to ZZ is 702 readings", Linear(kThk, "A", "ZZ"), {}},
        {"start 0 fails the label check", Linear(kThk, "0", "5"), {{148, IDC_FC_EDIT_START}}},
        {"end 5001 fails the label check", Linear(kThk, "1", "5001"), {{148, IDC_FC_EDIT_END}}},
        {"an empty start fails the label check", Linear(kThk, "", "5"), {{148, IDC_FC_EDIT_START}}},
        {"digits and letters mix", Linear(kThk, "1", "A"), {{137, 0}}},
        {"start above end", Linear(kThk, "10", "9"), {{138, 0}}},
        {"1 to 5000 with THK ONLY", Linear(kThk, "1", "5000"), {}},
        {"1 to 160 with THK+ASCAN", Linear(kAscan, "1", "160"), {}},
        {"1 to 161 with THK+ASCAN", Linear(kAscan, "1", "161"), {{140, IDC_FC_EDIT_START}}},
        {"A1 counts as 11", Linear(kThk, "A1", "K"), {}},
        {"A1 is above J", Linear(kThk, "A1", "J"), {{138, 0}}},
        {"a comma after a letter is no label", Linear(kThk, "A,", "B"), {{148, IDC_FC_EDIT_START}}},
        {"a blank after a letter is no label", Linear(kThk, "A", "B "), {{148, IDC_FC_EDIT_END}}},
        // 2D
        {"columns A-J, rows 1-20", Grid("2D", kThk, "A", "J", "1", "20"), {}},
        {"column kinds are compared before any row",
         Grid("2D", kThk, "1", "B", "0", "0"), {{137, IDC_FC_EDIT_START_COL}}},
        {"row kinds differ", Grid("2D", kThk, "A", "B", "1", "C"), {{137, IDC_FC_EDIT_START_ROW}}},
        {"end row refused", Grid("2D", kThk, "A", "B", "1", "AAA"), {{148, IDC_FC_EDIT_END_ROW}}},
        {"rows are ordered first, even with reversed columns",
         Grid("2D", kThk, "J", "A", "5", "3"), {{138, IDC_FC_EDIT_START_ROW}}},
        {"then the columns", Grid("2D", kThk, "J", "A", "1", "3"), {{138, IDC_FC_EDIT_START_COL}}},
        {"160 cells with THK+ASCAN", Grid("2D", kAscan, "1", "10", "1", "16"), {}},
        {"170 cells with THK+ASCAN", Grid("2D", kAscan, "1", "10", "1", "17"),
         {{142, IDC_FC_EDIT_START_ROW}}},
        {"A-ZZ x 1-7 is 4914 cells", Grid("2D", kThk, "A", "ZZ", "1", "7"), {}},
        {"A-ZZ x 1-8 is 5616 cells", Grid("2D", kThk, "A", "ZZ", "1", "8"),
         {{141, IDC_FC_EDIT_START_ROW}}},
        // 3D
        {"ROW / COL as preselected", Grid("3D", kThk, "A", "D", "1", "5", "1", "8"), {}},
        {"4 x 5 x 8 = 160 with THK+ASCAN", Grid("3D", kAscan, "A", "D", "1", "5", "1", "8"), {}},
        {"4 x 5 x 9 = 180 with THK+ASCAN", Grid("3D", kAscan, "A", "D", "1", "5", "1", "9"),
         {{144, IDC_FC_EDIT_START_ROW}}},
        {"elevation kinds differ", Grid("3D", kThk, "A", "D", "1", "5", "1", "B"),
         {{137, IDC_FC_EDIT_START_ELEV}}},
        {"elevations out of order", Grid("3D", kThk, "A", "D", "1", "5", "9", "8"),
         {{138, IDC_FC_EDIT_START_ELEV}}},
        {"both increments ROW", Grid("3D", kThk, "A", "D", "1", "5", "1", "8", "ROW", "row"),
         {{147, 0}}},
        {"a failed count and equal increments show both",
         Grid("3D", kThk, "1", "100", "1", "100", "1", "2", "COL", "COL"),
         {{143, IDC_FC_EDIT_START_ROW}, {147, 0}}},
        {"4096 x 4096 x 256 is refused, not wrapped to 0",
         Grid("3D", kThk, "1", "4096", "1", "4096", "1", "256"), {{143, IDC_FC_EDIT_START_ROW}}},
        // BOILER
        {"1-50 x 1-50 with L-R is 5000", Boiler(kThk, "1", "50", "1", "50", "L-R"), {}},
        {"with L-C-R it is 7500", Boiler(kThk, "1", "50", "1", "50", "L-C-R"),
         {{145, IDC_FC_EDIT_START_TUBE}}},
        {"40 with four points and THK+ASCAN", Boiler(kAscan, "1", "2", "1", "5", "0-90-180-270"),
         {}},
        {"164 with four points and THK+ASCAN", Boiler(kAscan, "1", "41", "1", "1"),
         {{146, IDC_FC_EDIT_START_TUBE}}},
        {"elevations are ordered before tubes", Boiler(kThk, "2", "1", "2", "1"),
         {{138, IDC_FC_EDIT_START_ELEV}}},
        {"tube kinds differ", Boiler(kThk, "1", "B", "1", "2"), {{137, IDC_FC_EDIT_START_TUBE}}},
        {"end tube refused", Boiler(kThk, "1", "", "1", "2"), {{148, IDC_FC_EDIT_END_TUBE}}},
        {"tubes out of order", Boiler(kThk, "5", "4", "1", "2"), {{138, IDC_FC_EDIT_START_TUBE}}},
        {"equal increments", Boiler(kThk, "1", "2", "1", "2", "L-R", "ELEV", "ELEV"), {{147, 0}}},
    };
    // The BOILER rows multiply tubes, elevations and points: 50 x 50 x 2 = 5000 is just allowed, x
    // 3 = 7500 is not, and 41 x 1 x 4 = 164 is over the 160 of THK+ASCAN. Elevations out of order
    // are reported before tubes out of order, and only the first of the two is shown.
    for (const Row& r : rows) {
        // The info goes straight into the check without a dialog or application, so the findings
        // are compared by resource number and not by text.
        EXPECT_EQ(Shows(filecreate::CheckOlderFile(r.info)), r.shown) << r.says;
    }
}

TEST(OlderChecks, TestPointChoicesGiveTheirCountAndFields) {
    // The start is the part before the first hyphen and the end the part after the last. The full
    // text loses its hyphens for the letter choices, but the degrees keep theirs, as 090180270
    // could not be told apart. "LR" has no hyphen: it counts as 4 points, not the 2 of "L-R", has
    // an empty start and is its own end.
    const struct {
        const char* choice;
        int count;
        const char *start, *end, *all;
    } rows[] = {
        {"N-E-S-W", 4, "N", "W", "NESW"},  {"L-C-R", 3, "L", "R", "LCR"},
        {"L-C-R-B", 4, "L", "B", "LCRB"},  {"L-R", 2, "L", "R", "LR"},
        {"T-L-B-R", 4, "T", "R", "TLBR"},  {"0-90-180-270", 4, "0", "270", "0-90-180-270"},
        {"LR", 4, "", "LR", "LR"},
    };
    for (const auto& r : rows) {
        // This count is the factor that the BOILER check applies to tubes and elevations, so a
        // change here also moves the limits tested above.
        EXPECT_EQ(filecreate::NumberOfTestPoints(r.choice), r.count) << r.choice;
        const auto f = filecreate::SplitTestPoints(r.choice);
        EXPECT_EQ(f.start, r.start) << r.choice;
        EXPECT_EQ(f.end, r.end) << r.choice;
        EXPECT_EQ(f.all, r.all) << r.choice;
    }
}

}  // namespace
