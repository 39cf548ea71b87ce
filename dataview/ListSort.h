// Sorting the reading table by a column's texts, and the header's sort arrow.
//
// The table keeps its rows in the model once; what the list shows is an order of row
// indexes. Sorting reorders that order by one column's texts, compared without regard to
// case, and leaves each item's own data (the numeric ID) with its item.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Geometry.h"

namespace dataview {

// Case-ignoring comparison of two texts, byte-wise over ASCII letters: <0, 0 or >0.
int CompareNoCase(const std::string& a, const std::string& b);

// The comparison kinds of CListViewSort; the data view uses kSortTextNoCase.
constexpr int kSortTextNoCase = 2;

// Sorts `order` (row indexes, as the list shows them) by `texts[row]`; equal texts keep
// their order.
class CListViewSort {
public:
    CListViewSort(std::vector<int>& order, const std::vector<std::string>& texts)
        : order_(order), texts_(texts) {}
    void Sort(bool ascending, int kind = kSortTextNoCase);
    // Sort parameter p: its sign gives the order, |p| the kind.
    int CompareItems(int rowA, int rowB, int param) const;

private:
    std::vector<int>& order_;
    const std::vector<std::string>& texts_;
};

// The column and order of the last sort, and the rule of a header click.
struct SortState {
    int m_nSortColumn = 0;
    bool m_bSortAscending = false;

    // A click on column c: the same column toggles the order; another column sorts
    // ascending, except column 0, which starts descending.
    void ClickColumn(int c) {
        if (c == m_nSortColumn) {
            m_bSortAscending = !m_bSortAscending;
        } else {
            m_nSortColumn = c;
            m_bSortAscending = c > 0;
        }
    }
};

// What the list header draws for one item: the text's rectangle (empty when too narrow to
// show any) and, for the sorted column, the triangle's lines in the highlight and shadow
// colours. `f` is twice the width of a blank in the header's font.
struct HeaderItemDrawing {
    platform::ui::Rect textRect;
    bool showText = false;
    struct Line {
        platform::ui::Point from, to;
        bool highlight;
    };
    std::vector<Line> arrow;
};

HeaderItemDrawing LayoutHeaderItem(const platform::ui::Rect& item, int f, bool pressed,
                                   bool arrowColumn, bool arrowUp);

// The reading table's column width for a title: 5 units for "ALARM", 3 for titles of at
// most 5 characters, 4 for 6 or 7, 5 for 8 or more; `unit` is the list's width / 45.
int ReadingColumnWidth(const std::string& title, int unit);

}  // namespace dataview
