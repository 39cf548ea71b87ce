/*
 * Carries out the item edits and text searches that combo and list boxes share. Edits keep cur_ on
 * the same item before they raise Changed, and selecting is left to the derived SetCurSel.
 */
#include "platform/ui/ItemListControl.h"

#include "platform/base/Strings.h"

namespace platform::ui {

int FindListItem(const std::vector<ListItem>& items, int startAfter, const std::string& prefix,
                 bool exact) {
    int n = static_cast<int>(items.size());
    if (n == 0 || prefix.empty()) return -1;  // an empty text matches nothing, as in Windows
    // The start item itself is tried last, so a lone match is found again: with 5 items and
    // startAfter 3 the order is 4, 0, 1, 2, 3.
    int first = (startAfter < 0 || startAfter >= n) ? 0 : startAfter + 1;
    for (int k = 0; k < n; ++k) {
        int i = (first + k) % n;
        const std::string& t = items[i].text;
        if (exact ? CompareNoCase(t, prefix) == 0 : StartsWithNoCase(t, prefix)) return i;
    }
    return -1;
}

// The scan stops at the first greater text, so the result keeps the order only if the items are
// already sorted without regard to case.
int ItemListControl::SortedPosition(const std::string& text) const {
    // After the items that sort before it or equal.
    int i = 0;
    while (i < GetCount() && CompareNoCase(items_[i].text, text) <= 0) ++i;
    return i;
}

int ItemListControl::InsertString(int index, const std::string& text) {
    int n = GetCount();
    if (index < 0) index = n;
    if (index > n) return -1;
    items_.insert(items_.begin() + index, ListItem{text});
    // Inserting at 1 while item 2 is current makes it 3. A cleared selection stays -1, because
    // index is not negative here.
    if (cur_ >= index) ++cur_;
    Changed(ControlChange::Items);
    return index;
}

int ItemListControl::DeleteString(int index) {
    if (index < 0 || index >= GetCount()) return -1;
    items_.erase(items_.begin() + index);
    if (cur_ == index)
        cur_ = -1;
    else if (cur_ > index)
        --cur_;
    Changed(ControlChange::Items);
    return GetCount();
}

int ItemListControl::FindString(int startAfter, const std::string& prefix) const {
    return FindListItem(items_, startAfter, prefix, false);
}

int ItemListControl::FindStringExact(int startAfter, const std::string& text) const {
    return FindListItem(items_, startAfter, text, true);
}

int ItemListControl::SelectString(int startAfter, const std::string& prefix) {
    int i = FindString(startAfter, prefix);
    // Returns before SetCurSel, which would clear the selection if it were given -1.
    if (i < 0) return -1;
    return SetCurSel(i);
}

std::string ItemListControl::ItemText(int index) const {
    if (index < 0 || index >= GetCount()) return {};
    return items_[index].text;
}

}  // namespace platform::ui
