/*
 * Holds the rows, columns, selection and scroll position of a report list, and turns clicks and
 * keys into state changes and notifications. An ordinary list keeps texts, state and data in
 * rows_; a virtual one keeps a count, a set of selected indexes and one focused index, and asks
 * for its texts through GetDisplayText. Selection and focus changes go through ChangeState, which
 * enforces the single focus and single selection, apart from the bulk clearing in SetItemState. A
 * shift range runs from mark_, and top_ is the row drawn first under the header.
 */
#include "platform/ui/ReportListControl.h"

#include <algorithm>

#include "platform/ui/Dialog.h"

namespace platform::ui {

namespace {
constexpr int kListBorder = 2;
}

ReportListControl::ReportListControl(int id, unsigned style, std::string text)
    : Control(ControlType::ReportList, id, style, std::move(text)) {}

void ReportListControl::SetExtendedStyle(unsigned exStyle) {
    exStyle_ = exStyle;
    Changed(ControlChange::All);
}

int ReportListControl::InsertColumn(int index, const std::string& text, int format, int width) {
    int n = static_cast<int>(columns_.size());
    // An index outside 0 to n appends, and the index really used is returned to the caller.
    if (index < 0 || index > n) index = n;
    columns_.insert(columns_.begin() + index, ListColumn{text, format, width});
    // Sub-item texts move with their column (column 0 is the item's own text).
    if (index > 0) {
        for (auto& r : rows_) {
            // A row stores only as many texts as were set, so one that ends before the new column
            // needs no gap and still reads as empty there. Texts a, b, c become a, empty, b, c
            // when column 1 is inserted. The callback flags get the same gap because both vectors
            // share their indexes.
            if (static_cast<int>(r.texts.size()) > index) {
                r.texts.insert(r.texts.begin() + index, std::string());
                r.callback.insert(r.callback.begin() + index, false);
            }
        }
    }
    Changed(ControlChange::Columns);
    return index;
}

int ReportListControl::GetColumnWidth(int column) const {
    if (column < 0 || column >= GetColumnCount()) return 0;
    return columns_[column].width;
}

bool ReportListControl::SetColumnWidth(int column, int width) {
    if (column < 0 || column >= GetColumnCount()) return false;
    columns_[column].width = std::max(0, width);
    Changed(ControlChange::Columns);
    return true;
}

std::string ReportListControl::GetColumnText(int column) const {
    if (column < 0 || column >= GetColumnCount()) return {};
    return columns_[column].text;
}

int ReportListControl::InsertItem(int index, const std::string& text) {
    if (IsVirtual()) return -1;
    int n = static_cast<int>(rows_.size());
    if (index < 0 || index > n) index = n;
    Row r;
    r.texts.push_back(text);
    r.callback.push_back(false);
    rows_.insert(rows_.begin() + index, std::move(r));
    // The mark follows its row: with mark_ at 3, inserting at 3 or earlier moves it to 4, and
    // inserting at 4 leaves it.
    if (mark_ >= index) ++mark_;
    Changed(ControlChange::Items);
    return index;
}

bool ReportListControl::SetItemText(int item, int subItem, const std::string& text) {
    if (IsVirtual() || item < 0 || item >= static_cast<int>(rows_.size())) return false;
    // Sub-item 0 is accepted even when there are no columns, since it is the item's own text.
    if (subItem < 0 || subItem >= std::max(1, GetColumnCount())) return false;
    Row& r = rows_[item];
    // Both vectors grow together, and sub-items skipped on the way become empty texts without a
    // callback.
    if (static_cast<int>(r.texts.size()) <= subItem) {
        r.texts.resize(subItem + 1);
        r.callback.resize(subItem + 1, false);
    }
    r.texts[subItem] = text;
    r.callback[subItem] = false;
    Changed(ControlChange::Items);
    return true;
}

bool ReportListControl::SetItemTextCallback(int item, int subItem) {
    // SetItemText checks the indexes and makes room in both vectors, but it also clears the
    // callback flag, so the flag can only be set after it.
    if (!SetItemText(item, subItem, std::string())) return false;
    rows_[item].callback[subItem] = true;
    return true;
}

bool ReportListControl::DeleteItem(int item) {
    if (IsVirtual() || item < 0 || item >= static_cast<int>(rows_.size())) return false;
    rows_.erase(rows_.begin() + item);
    // Deleting the marked row drops the mark; deleting an earlier row moves it down by one, for
    // example from 5 to 4 after row 2 goes.
    if (mark_ == item)
        mark_ = -1;
    else if (mark_ > item)
        --mark_;
    // The row is already erased, so the count here is the new one. The inner std::max keeps the
    // upper bound at 0 when the list has become empty.
    top_ = std::clamp(top_, 0, std::max(0, GetItemCount() - 1));
    Changed(ControlChange::Items);
    return true;
}

bool ReportListControl::DeleteAllItems() {
    rows_.clear();
    virtualCount_ = 0;
    virtualSelected_.clear();
    virtualFocus_ = -1;
    mark_ = -1;
    top_ = 0;
    Changed(ControlChange::Items);
    return true;
}

bool ReportListControl::SetItemData(int item, std::uintptr_t data) {
    if (IsVirtual() || item < 0 || item >= static_cast<int>(rows_.size())) return false;
    rows_[item].data = data;
    return true;
}

std::uintptr_t ReportListControl::GetItemData(int item) const {
    if (IsVirtual() || item < 0 || item >= static_cast<int>(rows_.size())) return 0;
    return rows_[item].data;
}

bool ReportListControl::SortItems(
    const std::function<int(std::uintptr_t, std::uintptr_t)>& compare) {
    if (IsVirtual()) return false;
    // A negative result from compare puts the first row earlier, and rows that compare equal keep
    // their order. Whole rows move, so selection and focus travel with their item; compare sees
    // only the data values given to SetItemData.
    std::stable_sort(rows_.begin(), rows_.end(),
                     [&](const Row& a, const Row& b) { return compare(a.data, b.data) < 0; });
    Changed(ControlChange::Items);
    return true;
}

bool ReportListControl::SortItems(int (*compare)(std::uintptr_t, std::uintptr_t, std::intptr_t),
                                  std::intptr_t param) {
    return SortItems([=](std::uintptr_t a, std::uintptr_t b) { return compare(a, b, param); });
}

void ReportListControl::SetItemCount(int count) {
    if (!IsVirtual()) return;
    virtualCount_ = std::max(0, count);
    // The selected indexes are ordered, so one erase drops those past the end: shrinking from 10
    // rows to 6 removes 6 to 9 and keeps 0 to 5.
    virtualSelected_.erase(virtualSelected_.lower_bound(virtualCount_), virtualSelected_.end());
    if (virtualFocus_ >= virtualCount_) virtualFocus_ = -1;
    if (mark_ >= virtualCount_) mark_ = -1;
    top_ = std::clamp(top_, 0, std::max(0, virtualCount_ - 1));
    Changed(ControlChange::Items);
}

int ReportListControl::GetItemCount() const {
    return IsVirtual() ? virtualCount_ : static_cast<int>(rows_.size());
}

std::string ReportListControl::GetItemText(int item, int subItem) const {
    if (item < 0 || item >= GetItemCount() || subItem < 0) return {};
    bool ask = IsVirtual();
    if (!ask) {
        const Row& r = rows_[item];
        if (subItem >= static_cast<int>(r.texts.size())) return {};
        if (!r.callback[subItem]) return r.texts[subItem];
        ask = true;
    }
    // Reached for a virtual list or a callback sub-item. The receiver writes through info.text
    // into this local string, and the result stays empty if nothing is written. The answer is not
    // stored, so each call asks again.
    std::string text;
    NotifyInfo info;
    info.code = Notify::GetDisplayText;
    info.item = item;
    info.subItem = subItem;
    info.text = &text;
    // A virtual list has no stored rows, so its owner has only the item index to go by.
    if (!IsVirtual()) info.itemData = rows_[item].data;
    const_cast<ReportListControl*>(this)->Send(info);
    return text;
}

unsigned ReportListControl::GetItemState(int item, unsigned mask) const {
    // An item outside the list has state 0, which lets Click ask before it has checked its item.
    if (item < 0 || item >= GetItemCount()) return 0;
    if (IsVirtual()) {
        unsigned s = 0;
        if (virtualSelected_.count(item)) s |= LVIS_SELECTED;
        if (virtualFocus_ == item) s |= LVIS_FOCUSED;
        return s & mask;
    }
    return rows_[item].state & mask;
}

// The item must be a valid index, which the callers see to. Every real change sends one
// ItemChanged, and the rows that lose focus or selection because of it send theirs first.
void ReportListControl::ChangeState(int item, unsigned state, unsigned mask) {
    unsigned old = GetItemState(item, ~0u);
    // Bits outside the mask keep their old value: a selected row given LVIS_FOCUSED with mask
    // LVIS_FOCUSED ends up selected and focused. When nothing differs, no notification goes out.
    unsigned now = (old & ~mask) | (state & mask);
    if (now == old) return;
    // One item holds the focus; a single-selection list selects one item.
    if ((now & LVIS_FOCUSED) && !(old & LVIS_FOCUSED)) {
        int f = FocusedItem();
        // The nested call only clears a bit, so it enters neither this branch nor the next one and
        // the recursion stops after one level.
        if (f >= 0 && f != item) ChangeState(f, 0, LVIS_FOCUSED);
    }
    if ((now & LVIS_SELECTED) && !(old & LVIS_SELECTED) && IsSingleSelection()) {
        // GetSelectedItems returns its own vector, so the loop stays valid while ChangeState
        // erases entries from virtualSelected_.
        for (int s : GetSelectedItems())
            if (s != item) ChangeState(s, 0, LVIS_SELECTED);
    }
    if (IsVirtual()) {
        if (now & LVIS_SELECTED)
            virtualSelected_.insert(item);
        else
            virtualSelected_.erase(item);
        if (now & LVIS_FOCUSED)
            virtualFocus_ = item;
        else if (virtualFocus_ == item)
            virtualFocus_ = -1;
    } else {
        rows_[item].state = now;
    }
    // The new state is stored before the notification, so a handler that queries the list sees the
    // result. The changed field has just the bits that flipped.
    Changed(ControlChange::Selection);
    NotifyInfo info;
    info.code = Notify::ItemChanged;
    info.item = item;
    info.oldState = old;
    info.newState = now;
    info.changed = old ^ now;
    Send(info);
}

bool ReportListControl::SetItemState(int item, unsigned state, unsigned mask) {
    // Item -1 addresses all rows.
    if (item == -1) {
        if (IsVirtual() && (mask & LVIS_SELECTED) && !(state & LVIS_SELECTED) &&
            !(mask & LVIS_FOCUSED)) {
            // Clearing a large virtual selection: one notification for all rows.
            if (virtualSelected_.empty()) return true;
            virtualSelected_.clear();
            Changed(ControlChange::Selection);
            NotifyInfo info;
            info.code = Notify::ItemChanged;
            info.item = -1;
            info.oldState = LVIS_SELECTED;
            info.changed = LVIS_SELECTED;
            Send(info);
            return true;
        }
        // When no row is to become selected, only the selected rows and the focused one are
        // visited. The focused row is looked up separately because it need not be selected.
        if (!(state & mask & LVIS_SELECTED)) {
            for (int s : GetSelectedItems()) ChangeState(s, state, mask);
            int f = FocusedItem();
            if (f >= 0) ChangeState(f, state, mask);
        } else {
            for (int i = 0; i < GetItemCount(); ++i) ChangeState(i, state, mask);
        }
        return true;
    }
    if (item < 0 || item >= GetItemCount()) return false;
    ChangeState(item, state, mask);
    return true;
}

int ReportListControl::GetSelectedCount() const {
    if (IsVirtual()) return static_cast<int>(virtualSelected_.size());
    return static_cast<int>(std::count_if(
        rows_.begin(), rows_.end(), [](const Row& r) { return (r.state & LVIS_SELECTED) != 0; }));
}

std::vector<int> ReportListControl::GetSelectedItems() const {
    if (IsVirtual()) return {virtualSelected_.begin(), virtualSelected_.end()};
    std::vector<int> out;
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
        if (rows_[i].state & LVIS_SELECTED) out.push_back(i);
    return out;
}

int ReportListControl::FocusedItem() const {
    if (IsVirtual()) return virtualFocus_;
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
        if (rows_[i].state & LVIS_FOCUSED) return i;
    return -1;
}

int ReportListControl::GetNextItem(int start, unsigned flags) const {
    int n = GetItemCount();
    if (IsVirtual() && flags == LVNI_SELECTED) {
        // upper_bound finds the first selected index after start: with 2, 5 and 9 selected, start
        // 5 gives 9, start 9 gives -1, and start -1 gives 2.
        auto it = virtualSelected_.upper_bound(start);
        return it == virtualSelected_.end() ? -1 : *it;
    }
    // The search begins after start, so -1 includes row 0. With both flags given, a row must be
    // selected and focused; with neither, the next row is returned.
    for (int i = std::max(0, start + 1); i < n; ++i) {
        unsigned s = GetItemState(i, ~0u);
        if ((flags & LVNI_SELECTED) && !(s & LVIS_SELECTED)) continue;
        if ((flags & LVNI_FOCUSED) && !(s & LVIS_FOCUSED)) continue;
        return i;
    }
    return -1;
}

int ReportListControl::SetSelectionMark(int item) {
    int prev = mark_;
    mark_ = item;
    return prev;
}

int ReportListControl::SetSortArrow(int column, bool ascending) {
    int prev = arrowColumn_;
    arrowColumn_ = column;
    arrowUp_ = ascending;
    Changed(ControlChange::Columns);
    return prev;
}

void ReportListControl::SetHeaderItemPainter(HeaderItemPainter painter) {
    headerPainter_ = std::move(painter);
    Changed(ControlChange::Columns);
}

void ReportListControl::SetHeaderItemOwnerDraw(int column, bool ownerDraw) {
    if (ownerDraw)
        ownerDrawn_.insert(column);
    else
        ownerDrawn_.erase(column);
    Changed(ControlChange::Columns);
}

void ReportListControl::SetMetrics(int rowHeight, int headerHeight) {
    // Row height is a divisor in GetCountPerPage, HitTest and Scroll, so it must not reach zero.
    rowHeight_ = std::max(1, rowHeight);
    headerHeight_ = std::max(0, headerHeight);
}

void ReportListControl::SetClientSize(int width, int height) {
    clientWidth_ = std::max(0, width);
    clientHeight_ = std::max(0, height);
}

int ReportListControl::ClientHeight() const {
    // A negative clientHeight_ means the height comes from the control's rectangle less the border
    // on both sides, so 100 gives 96. SetClientSize stores zero or more, and from then on its size
    // is used.
    return clientHeight_ >= 0 ? clientHeight_ : rect_.Height() - 2 * kListBorder;
}

int ReportListControl::ClientWidth() const {
    return clientWidth_ >= 0 ? clientWidth_ : rect_.Width() - 2 * kListBorder;
}

Rect ReportListControl::GetClientRect() const {
    if (clientWidth_ < 0) return Control::GetClientRect();
    return {0, 0, clientWidth_, clientHeight_};
}

int ReportListControl::GetCountPerPage() const {
    int header = (style_ & LVS_NOCOLUMNHEADER) ? 0 : headerHeight_;
    int h = ClientHeight() - header;
    // Only whole rows count: a client height of 110 with a 20 pixel header and 20 pixel rows gives
    // 4. The result can be 0, so callers that page by it raise it to 1.
    return std::max(0, h / rowHeight_);
}

bool ReportListControl::GetItemRect(int item, Rect& rect) const {
    if (item < 0 || item >= GetItemCount()) return false;
    int header = (style_ & LVS_NOCOLUMNHEADER) ? 0 : headerHeight_;
    int total = 0;
    for (const auto& c : columns_) total += c.width;
    rect.left = -scrollX_;
    rect.right = rect.left + total;
    // The rectangle is not cut to the visible area. With a header of 20, rows of 16 and top_ 5,
    // item 7 spans 52 to 68, while item 3 starts at -12.
    rect.top = header + (item - top_) * rowHeight_;
    rect.bottom = rect.top + rowHeight_;
    return true;
}

bool ReportListControl::GetSubItemRect(int item, int subItem, Rect& rect) const {
    if (subItem < 0 || subItem >= GetColumnCount()) return false;
    if (!GetItemRect(item, rect)) return false;
    int left = rect.left;
    for (int c = 0; c < subItem; ++c) left += columns_[c].width;
    rect.left = left;
    rect.right = left + columns_[subItem].width;
    return true;
}

int ReportListControl::HitTest(Point p, int* subItem) const {
    if (subItem) *subItem = 0;
    int header = (style_ & LVS_NOCOLUMNHEADER) ? 0 : headerHeight_;
    // The header has to be ruled out before the division below, which rounds toward zero and would
    // take a point just above the first row for a hit on it.
    if (p.y < header || p.y >= ClientHeight() || p.x < 0) return -1;
    int row = top_ + (p.y - header) / rowHeight_;
    if (row >= GetItemCount()) return -1;
    // Columns are measured in unscrolled pixels. With widths 50 and 80 and scrollX_ 30, a point at
    // 25 becomes 55 and hits column 1. A point right of the last column misses the row too.
    int x = p.x + scrollX_;
    int left = 0;
    for (int c = 0; c < GetColumnCount(); ++c) {
        if (x >= left && x < left + columns_[c].width) {
            if (subItem) *subItem = c;
            return row;
        }
        left += columns_[c].width;
    }
    return -1;
}

bool ReportListControl::EnsureVisible(int item, bool partialOk) {
    (void)partialOk;
    if (item < 0 || item >= GetItemCount()) return false;
    int per = std::max(1, GetCountPerPage());
    // Scrolls no further than needed: with 10 rows per page and top_ 0, item 12 sets top_ to 3, so
    // it becomes the last row of the page. An item already in the page leaves top_ as it is.
    if (item < top_)
        top_ = item;
    else if (item >= top_ + per)
        top_ = item - per + 1;
    Changed(ControlChange::Scroll);
    return true;
}

bool ReportListControl::Scroll(int dx, int dy) {
    int per = GetCountPerPage();
    // dy is in pixels but top_ counts rows, so 40 pixels with 16 pixel rows move it by 2 and the
    // rest is dropped. The limit keeps the last page full. scrollX_ stays in pixels.
    top_ = std::clamp(top_ + dy / rowHeight_, 0, std::max(0, GetItemCount() - per));
    int total = 0;
    for (const auto& c : columns_) total += c.width;
    scrollX_ = std::clamp(scrollX_ + dx, 0, std::max(0, total - ClientWidth()));
    Changed(ControlChange::Scroll);
    return true;
}

void ReportListControl::SetTopIndex(int item) {
    top_ = std::clamp(item, 0, std::max(0, GetItemCount() - 1));
}

void ReportListControl::SelectOnly(int item) {
    // Other rows are deselected first, so their notifications come before that of the new row. A
    // row that is already the only selected one and focused sends nothing.
    for (int s : GetSelectedItems())
        if (s != item) ChangeState(s, 0, LVIS_SELECTED);
    ChangeState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void ReportListControl::UserClick(int item, int subItem, bool ctrl, bool shift) {
    Point p;
    Rect r;
    // A click given by cell reports the middle of that cell as its point.
    if (item >= 0 && GetSubItemRect(item, subItem, r))
        p = {r.left + r.Width() / 2, r.top + r.Height() / 2};
    Click(item, subItem, p, ctrl, shift);
}

void ReportListControl::UserClickAt(Point p, bool ctrl, bool shift) {
    int sub = 0;
    int item = HitTest(p, &sub);
    Click(item, sub, p, ctrl, shift);
}

void ReportListControl::Click(int item, int subItem, Point p, bool ctrl, bool shift) {
    if (!IsUsable()) return;
    // What the row was before this click selected and focused it: an owner that acts on a
    // click on the focused row asks this.
    const unsigned before = GetItemState(item, ~0u);
    if (parent_) parent_->SetFocus(this);
    if (item < 0 || item >= GetItemCount()) {
        // A click beside the rows clears the selection unless ctrl is held. The focus stays where
        // it was because it is not in the mask.
        if (!ctrl) SetItemState(-1, 0, LVIS_SELECTED);
        item = -1;
    } else if (IsSingleSelection() || (!ctrl && !shift)) {
        SelectOnly(item);
        mark_ = item;
    } else if (ctrl) {
        unsigned s = GetItemState(item, LVIS_SELECTED);
        // The exclusive or toggles the selection of this row while the focus always moves to it;
        // other rows stay selected.
        ChangeState(item, (s ^ LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        mark_ = item;
    } else {  // shift: the range from the mark
        MoveFocusTo(item, true);
    }
    NotifyInfo info;
    info.code = Notify::Click;
    info.item = item;
    info.subItem = item >= 0 ? subItem : -1;
    info.point = p;
    info.oldState = item >= 0 ? before : 0;
    Send(info);
}

void ReportListControl::FocusAndSelectClicked(int item) {
    if (parent_) parent_->SetFocus(this);
    // A row that is already selected leaves the selection, focus and mark untouched, so a right or
    // double click on one of several selected rows keeps them all.
    if (item >= 0 && item < GetItemCount() && !GetItemState(item, LVIS_SELECTED)) {
        SelectOnly(item);
        mark_ = item;
    }
}

void ReportListControl::UserRightClick(int item, int subItem) {
    if (!IsUsable()) return;
    FocusAndSelectClicked(item);
    NotifyInfo info;
    info.code = Notify::RightClick;
    info.item = item;
    info.subItem = subItem;
    Send(info);
}

void ReportListControl::UserDoubleClick(int item, int subItem) {
    if (!IsUsable()) return;
    FocusAndSelectClicked(item);
    NotifyInfo info;
    info.code = Notify::DblClick;
    info.item = (item >= 0 && item < GetItemCount()) ? item : -1;
    info.subItem = subItem;
    Send(info);
}

void ReportListControl::UserClickColumn(int column) {
    if (!IsUsable() || column < 0 || column >= GetColumnCount()) return;
    NotifyInfo info;
    info.code = Notify::ColumnClick;
    info.item = -1;
    info.subItem = column;
    Send(info);
}

void ReportListControl::MoveFocusTo(int item, bool shift) {
    if (shift && !IsSingleSelection()) {
        // With mark 3, item 6 and rows 1 and 4 selected, row 1 is cleared and 3 to 6 end up
        // selected. The mark is not moved, so going on to row 2 selects 2 to 3. Without a mark the
        // range is the item alone.
        int from = mark_ >= 0 ? mark_ : item;
        int lo = std::min(from, item), hi = std::max(from, item);
        for (int s : GetSelectedItems())
            if (s < lo || s > hi) ChangeState(s, 0, LVIS_SELECTED);
        for (int i = lo; i <= hi; ++i) ChangeState(i, LVIS_SELECTED, LVIS_SELECTED);
        ChangeState(item, LVIS_FOCUSED, LVIS_FOCUSED);
    } else {
        SelectOnly(item);
        mark_ = item;
    }
    EnsureVisible(item, false);
}

void ReportListControl::UserKeyDown(int key, bool ctrl, bool shift) {
    if (!IsUsable()) return;
    KeyStateScope keys(ctrl, shift);
    HandleKey(key, ctrl, shift);
}

bool ReportListControl::HandleKey(int key, bool ctrl, bool shift) {
    // Enter, Esc and Tab belong to the dialog.
    if (key == VK_RETURN || key == VK_ESCAPE || key == VK_TAB) return false;
    NotifyInfo info;
    info.code = Notify::KeyDown;
    info.key = key;
    info.ctrl = ctrl;
    info.shift = shift;
    // The owner hears of the key before the list acts on it. Count and focus are read afterwards,
    // so the move starts from whatever the handler left.
    Send(info);
    int n = GetItemCount();
    int f = FocusedItem();
    int per = std::max(1, GetCountPerPage());
    int next;
    switch (key) {
        case VK_UP:
            // Without a focused row, the arrow and page keys start at row 0.
            next = f < 0 ? 0 : f - 1;
            break;
        case VK_DOWN:
            next = f < 0 ? 0 : f + 1;
            break;
        case VK_HOME:
            next = 0;
            break;
        case VK_END:
            next = n - 1;
            break;
        case VK_PRIOR:
            next = f < 0 ? 0 : f - per;
            break;
        case VK_NEXT:
            next = f < 0 ? 0 : f + per;
            break;
        default:
            // Other keys move nothing but still count as handled, since KeyDown was sent for them.
            return true;
    }
    (void)ctrl;
    // An empty list has no row to move to, and the clamp below would get an upper bound of -1.
    if (n == 0) return true;
    // Moves past either end stop there: paging up by 10 from row 2 gives -8 and lands on row 0.
    next = std::clamp(next, 0, n - 1);
    MoveFocusTo(next, shift);
    return true;
}

}  // namespace platform::ui
