#include <gtest/gtest.h>

#include "dataview/ListSort.h"

using dataview::CListViewSort;
using dataview::SortState;

TEST(ListSort, TextsIgnoringCase) {
    const std::vector<std::string> texts = {"b", "A", "c"};
    std::vector<int> order = {0, 1, 2};
    CListViewSort sort(order, texts);
    sort.Sort(true);
    EXPECT_EQ(order, (std::vector<int>{1, 0, 2}));
    sort.Sort(false);
    EXPECT_EQ(order, (std::vector<int>{2, 0, 1}));
}

// The header click sequence: the arrow state after each click.
TEST(ListSort, ClickSequence) {
    SortState state;  // the table opens with column 0 descending
    struct Step {
        int column;
        int sortColumn;
        bool ascending;
    } steps[] = {{0, 0, true},  {2, 2, true}, {2, 2, false},
                 {0, 0, false}, {0, 0, true}, {1, 1, true}};
    for (const Step& s : steps) {
        state.ClickColumn(s.column);
        EXPECT_EQ(state.m_nSortColumn, s.sortColumn);
        EXPECT_EQ(state.m_bSortAscending, s.ascending);
    }
}

TEST(ListSort, HeaderItemLayout) {
    const platform::ui::Rect item{0, 0, 100, 20};
    const int f = 8;
    auto plain = dataview::LayoutHeaderItem(item, f, false, false, true);
    EXPECT_EQ(plain.textRect, (platform::ui::Rect{8, 0, 92, 20}));
    EXPECT_TRUE(plain.arrow.empty());

    auto up = dataview::LayoutHeaderItem(item, f, true, true, true);
    // The arrow column's text ends 4 f before the item's right edge (moved 1 right, pressed).
    EXPECT_EQ(up.textRect, (platform::ui::Rect{9, 2, 69, 20}));
    ASSERT_EQ(up.arrow.size(), 3u);
    EXPECT_EQ(up.arrow[0].from, (platform::ui::Point{84, 7}));  // the apex
    EXPECT_EQ(up.arrow[0].to, (platform::ui::Point{88, 12}));

    auto down = dataview::LayoutHeaderItem(item, f, false, true, false);
    EXPECT_EQ(down.arrow[0].to, (platform::ui::Point{83, 13}));  // the apex below

    // Narrower than 5 f: the arrow but no text; a pixel wider than 5 f shows a pixel of it.
    struct Width {
        int width;
        bool text;
    };
    for (const Width& w : {Width{39, false}, Width{40, false}, Width{41, true}}) {
        auto d = dataview::LayoutHeaderItem({0, 0, w.width, 20}, f, false, true, true);
        EXPECT_EQ(d.showText, w.text) << w.width;
        EXPECT_EQ(d.arrow.size(), 3u) << w.width;
    }
}

TEST(ListSort, ReadingColumnWidths) {
    const int unit = 900 / 45;
    EXPECT_EQ(dataview::ReadingColumnWidth("ID", unit), 60);
    EXPECT_EQ(dataview::ReadingColumnWidth("THICKNESS", unit), 100);
    EXPECT_EQ(dataview::ReadingColumnWidth("UNITS", unit), 60);
    EXPECT_EQ(dataview::ReadingColumnWidth("ALARM", unit), 100);
    EXPECT_EQ(dataview::ReadingColumnWidth("SETUP #", unit), 80);
}
