#include "dataview/ValueList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Values of every length, a long one and one holding a NUL byte among them, come back as they
// went in, by index and in order, past several of the list's lookup marks.
TEST(ValueList, EveryValueComesBackAsItWentIn) {
    std::vector<std::string> values;
    for (int i = 0; i < 100; ++i) values.push_back(std::to_string(i * 37));
    values.push_back(std::string(300, 'x'));
    values.push_back(std::string("A\0B", 3));
    values.push_back(std::string(254, 'y'));
    values.push_back(std::string(255, 'z'));
    values.push_back("-");
    dataview::ValueList list;
    for (const std::string& v : values) list.push_back(v);
    list.ShrinkToFit();
    ASSERT_EQ(list.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(list[i], values[i]) << i;
    EXPECT_TRUE(list == values);
    std::size_t i = 0;
    for (std::string_view v : list) EXPECT_EQ(v, values[i++]);
    EXPECT_EQ(i, values.size());
    // Packed: little more than the values' own bytes.
    EXPECT_LT(list.Bytes(), 2000u);
}

TEST(ValueList, ListsCompareByTheirValues) {
    EXPECT_TRUE((dataview::ValueList{"1", "2"}) == (std::vector<std::string>{"1", "2"}));
    EXPECT_FALSE((dataview::ValueList{"1", "2"}) == (std::vector<std::string>{"12"}));
    EXPECT_FALSE((dataview::ValueList{"1"}) == (dataview::ValueList{"1", ""}));
    EXPECT_TRUE(dataview::ValueList{}.empty());
}

}  // namespace
