/*
 * Reorders row indexes without touching the texts they stand for, and computes header geometry
 * without drawing it. Sort packs direction and kind into one signed number, which CompareItems
 * unpacks for each pair before CompareNoCase compares the texts. The layout and width functions
 * share no state with the sorter.
 */
#include "dataview/ListSort.h"

#include <algorithm>

namespace dataview {

// Digits compare as characters, so "10" comes before "9"; a text that begins the other comes
// first.
int CompareNoCase(const std::string& a, const std::string& b) {
    const auto lower = [](char c) {
        return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    };
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int d = lower(a[i]) - lower(b[i]);
        if (d != 0) return d;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

int CListViewSort::CompareItems(int rowA, int rowB, int param) const {
    const int sign = param < 0 ? -1 : 1;
    const int kind = param < 0 ? -param : param;
    const auto text = [&](int row) -> const std::string& {
        static const std::string kEmpty;
        return row >= 0 && static_cast<std::size_t>(row) < texts_.size()
                   ? texts_[static_cast<std::size_t>(row)]
                   : kEmpty;
    };
    // With another kind all pairs count as equal, so the stable sort leaves the order as it was.
    if (kind != kSortTextNoCase) return 0;
    const int c = CompareNoCase(text(rowA), text(rowB));
    // Turning the sign, rather than reversing the sorted order, keeps equal texts in their earlier
    // order when descending too.
    return c < 0 ? -sign : (c > 0 ? sign : 0);
}

void CListViewSort::Sort(bool ascending, int kind) {
    const int param = ascending ? kind : -kind;
    std::stable_sort(order_.begin(), order_.end(),
                     [&](int a, int b) { return CompareItems(a, b, param) < 0; });
}

HeaderItemDrawing LayoutHeaderItem(const platform::ui::Rect& r, int f, bool pressed,
                                   bool arrowColumn, bool arrowUp) {
    HeaderItemDrawing d;
    platform::ui::Rect text = r;
    if (pressed) {
        text.left += 1;
        text.right += 1;
        text.top += 2;
    }
    text.left += f;
    // The arrow column keeps 4 f on the right for the triangle, so a column narrower than
    // 5 f shows the arrow alone.
    text.right -= arrowColumn ? 4 * f : f;
    d.textRect = text;
    d.showText = text.right > text.left;
    if (!arrowColumn) return d;
    // The triangle is placed from the unshifted item, so a press moves only the text. With f = 6,
    // right = 100 and bottom = 20 the up arrow goes from (88, 5) to (91, 14), along to (83, 14),
    // then from (84, 13) to (88, 4).
    const int right = r.right;
    const int bottom = r.bottom;
    using P = platform::ui::Point;
    if (arrowUp) {
        d.arrow.push_back({P{right - 2 * f, f - 1}, P{right - 3 * f / 2, bottom - f}, true});
        d.arrow.push_back(
            {P{right - 3 * f / 2, bottom - f}, P{right - 5 * f / 2 - 2, bottom - f}, true});
        d.arrow.push_back(
            {P{right - 5 * f / 2 - 1, bottom - f - 1}, P{right - 2 * f, f - 2}, false});
    } else {
        d.arrow.push_back(
            {P{right - 3 * f / 2, f - 1}, P{right - 2 * f - 1, bottom - f + 1}, true});
        d.arrow.push_back(
            {P{right - 2 * f - 1, bottom - f}, P{right - 5 * f / 2 - 1, f - 1}, false});
        d.arrow.push_back({P{right - 5 * f / 2 - 1, f - 1}, P{right - 3 * f / 2, f - 1}, false});
    }
    return d;
}

int ReadingColumnWidth(const std::string& title, int unit) {
    // Tested first, because its five characters would otherwise give 3 units.
    if (title == "ALARM") return 5 * unit;
    if (title.size() <= 5) return 3 * unit;
    if (title.size() <= 7) return 4 * unit;
    return 5 * unit;
}

}  // namespace dataview
