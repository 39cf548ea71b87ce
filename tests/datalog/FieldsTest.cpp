/*
 * Checks how a line is cut into fields and how single fields are shown and looked up. A value
 * becomes a field only through the comma that closes it, so text behind the last comma is dropped.
 */
#include "datalog/Fields.h"

#include <gtest/gtest.h>

namespace {

using Fields = std::vector<std::string>;

TEST(Fields, ACommaClosesAFieldOnlyWhenItIsNotTheLineEnd) {
    struct Case {
        const char* text;
        bool lineFeed;
        Fields expected;
    } cases[] = {
        {"NAME,LINEAR,0001,", true, {"NAME", "LINEAR", "0001"}},    // comma before the line feed
        {"NAME,LINEAR,0001,", false, {"NAME", "LINEAR"}},           // comma that ends the line
        {"NAME,LINEAR,0001", true, {"NAME", "LINEAR"}},             // last value is no field
        {",,", true, {"", ""}},                                       // empty fields count
        {",", false, {}},
        {"", true, {}},
        {"no commas", true, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(datalog::SplitFields(c.text, c.lineFeed), c.expected) << c.text << " lf=" << c.lineFeed;
    }
}

// SplitLine works out from the text itself what SplitFields is told by its flag: without the line
// feed the last comma closes nothing, and IN is lost.
TEST(Fields, ALineKeepsItsLineFeedSoACommaBeforeItClosesAField) {
    EXPECT_EQ(datalog::SplitLine("0001,0.250,IN,\n"), (Fields{"0001", "0.250", "IN"}));
    EXPECT_EQ(datalog::SplitLine("0001,0.250,IN,"), (Fields{"0001", "0.250"}));
    EXPECT_EQ(datalog::SplitLine("\n"), Fields{});
}

TEST(Fields, EachFieldCanBeTakenWithoutAListAndTheWalkCanStopEarly) {
    std::vector<std::string> seen;
    datalog::ForEachFieldOfLine("A,B,C,D,\n", [&](std::string_view field) {
        seen.emplace_back(field);
        // False ends the walk: the list holds two fields after B, so C is never handed over.
        return seen.size() < 2;
    });
    EXPECT_EQ(seen, (Fields{"A", "B"}));
}

// Only an empty field or a single space becomes a dash. Names are matched with their case, and -1
// means not found.
TEST(Fields, BlankFieldsAreShownAsDashesAndNamesAreFoundByTheirLastPosition) {
    EXPECT_EQ(datalog::DashForBlank(""), "-");
    EXPECT_EQ(datalog::DashForBlank(" "), "-");
    EXPECT_EQ(datalog::DashForBlank("  "), "  ");
    EXPECT_EQ(datalog::LastPositionOf({"Units", "ID", "Units"}, "Units"), 2);
    EXPECT_EQ(datalog::LastPositionOf({"UNITS"}, "Units"), -1);
}

}  // namespace
