#include "shell/CsvFields.h"

#include <gtest/gtest.h>

namespace {

using Fields = std::vector<std::string>;

TEST(CsvFields, ACommaClosesAFieldOnlyWhenItIsNotTheLineEnd) {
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
        EXPECT_EQ(csv::SplitFields(c.text, c.lineFeed), c.expected) << c.text << " lf=" << c.lineFeed;
    }
}

}  // namespace
