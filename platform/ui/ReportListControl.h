// Report list: a list view in report mode with its header.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/Control.h"

namespace platform::ui {

struct ListColumn {
    std::string text;
    int format = LVCFMT_LEFT;
    int width = 100;  // pixels
};

// Report list: columns, rows with sub-item texts, item data and state, sort, callback text, a
// virtual (owner-data) mode for large tables, header sort arrow and pixel geometry.
class ReportListControl : public Control {
public:
    ReportListControl(int id, unsigned style, std::string text);

    bool IsVirtual() const { return (style_ & LVS_OWNERDATA) != 0; }
    bool IsSingleSelection() const { return (style_ & LVS_SINGLESEL) != 0; }
    unsigned GetExtendedStyle() const { return exStyle_; }
    void SetExtendedStyle(unsigned exStyle);

    // Columns.
    int InsertColumn(int index, const std::string& text, int format = LVCFMT_LEFT, int width = 100);
    int GetColumnCount() const { return static_cast<int>(columns_.size()); }
    int GetColumnWidth(int column) const;
    bool SetColumnWidth(int column, int width);
    std::string GetColumnText(int column) const;
    const std::vector<ListColumn>& Columns() const { return columns_; }

    // Items (not in virtual mode). Texts may be "callback": asked of the owner when needed.
    int InsertItem(int index, const std::string& text);
    bool SetItemText(int item, int subItem, const std::string& text);
    bool SetItemTextCallback(int item, int subItem);
    bool DeleteItem(int item);
    bool DeleteAllItems();
    bool SetItemData(int item, std::uintptr_t data);
    std::uintptr_t GetItemData(int item) const;
    // Sorts by a comparison of two items' data; the selection moves with its items.
    bool SortItems(const std::function<int(std::uintptr_t, std::uintptr_t)>& compare);
    bool SortItems(int (*compare)(std::uintptr_t, std::uintptr_t, std::intptr_t),
                   std::intptr_t param);

    // Virtual mode: the owner says how many rows there are and answers GetDisplayText.
    void SetItemCount(int count);

    int GetItemCount() const;
    // The text shown: stored, or asked of the owner (GetDisplayText) for callback and virtual.
    std::string GetItemText(int item, int subItem) const;

    // State (LVIS_SELECTED, LVIS_FOCUSED). item -1 applies to all items. Sends ItemChanged.
    bool SetItemState(int item, unsigned state, unsigned mask);
    unsigned GetItemState(int item, unsigned mask) const;
    int GetSelectedCount() const;
    std::vector<int> GetSelectedItems() const;
    // Next item after start (-1: from the first) with the LVNI_ flags' states.
    int GetNextItem(int start, unsigned flags) const;
    int GetSelectionMark() const { return mark_; }
    int SetSelectionMark(int item);  // returns the previous mark

    // Header sort arrow (shown on one column, or none when -1). Returns the previous column.
    int SetSortArrow(int column, bool ascending);
    int GetSortArrowColumn() const { return arrowColumn_; }
    bool IsSortArrowUp() const { return arrowUp_; }
    // An owner-drawn header: the painter draws the header items marked owner-drawn (given
    // their rectangle in header pixels, column, text and pressed state) in place of the
    // host's own look; the other items keep the host's.
    using HeaderItemPainter = std::function<void(Canvas& canvas, const Rect& rect, int column,
                                                 const std::string& text, bool pressed)>;
    void SetHeaderItemPainter(HeaderItemPainter painter);
    const HeaderItemPainter& GetHeaderItemPainter() const { return headerPainter_; }
    void SetHeaderItemOwnerDraw(int column, bool ownerDraw = true);
    bool IsHeaderItemOwnerDrawn(int column) const {
        return headerPainter_ && ownerDrawn_.count(column) > 0;
    }

    // Geometry in pixels: a header of headerHeight, rows of rowHeight, scrolled by top index
    // (rows) and a horizontal offset (pixels). The host sets the metrics of its widget.
    void SetMetrics(int rowHeight, int headerHeight);
    // The client area as the host's widget has it: inside the border and beside the scroll
    // bars it shows, the header included. The host tells it whenever it changes; until then
    // the client area is the control's rectangle (its height less the border for the rows).
    void SetClientSize(int width, int height);
    Rect GetClientRect() const;
    int GetRowHeight() const { return rowHeight_; }
    int GetHeaderHeight() const { return headerHeight_; }
    int GetTopIndex() const { return top_; }
    int GetCountPerPage() const;
    int GetScrollX() const { return scrollX_; }
    // The row's rectangle (all columns) or one cell's, in client pixels; false when no row.
    bool GetItemRect(int item, Rect& rect) const;
    bool GetSubItemRect(int item, int subItem, Rect& rect) const;
    // Row under a point (client pixels), -1 when none; subItem receives the column.
    int HitTest(Point p, int* subItem = nullptr) const;
    bool EnsureVisible(int item, bool partialOk);
    // Scrolls by pixels: dy in whole rows, dx in pixels.
    bool Scroll(int dx, int dy);
    void SetTopIndex(int item);  // host: the user scrolled

    // User's actions. A click selects (ctrl toggles and shift extends in a multiple-selection
    // list), focuses and marks the row, then sends Click; item -1 clears the selection.
    void UserClick(int item, int subItem = 0, bool ctrl = false, bool shift = false);
    void UserClickAt(Point p, bool ctrl = false, bool shift = false);
    void UserRightClick(int item, int subItem = 0);
    void UserDoubleClick(int item, int subItem = 0);
    void UserClickColumn(int column);
    // Sends KeyDown, then moves the focus and selection for Up, Down, Home, End, PageUp/Down.
    void UserKeyDown(int key, bool ctrl = false, bool shift = false);
    bool HandleKey(int key, bool ctrl, bool shift) override;

private:
    struct Row {
        std::vector<std::string> texts;
        std::vector<bool> callback;
        std::uintptr_t data = 0;
        unsigned state = 0;
    };
    void ChangeState(int item, unsigned state, unsigned mask);
    void Click(int item, int subItem, Point p, bool ctrl, bool shift);
    void SelectOnly(int item);
    // A right or double click: the list takes the focus and selects an unselected row alone.
    void FocusAndSelectClicked(int item);
    void MoveFocusTo(int item, bool shift);
    int FocusedItem() const;

    std::vector<ListColumn> columns_;
    std::vector<Row> rows_;
    int virtualCount_ = 0;
    std::set<int> virtualSelected_;
    int virtualFocus_ = -1;
    unsigned exStyle_ = 0;
    int mark_ = -1;
    HeaderItemPainter headerPainter_;
    std::set<int> ownerDrawn_;
    int arrowColumn_ = -1;
    bool arrowUp_ = true;
    // Height of the rows' area with the header, and the client width; -1 until the host tells.
    int ClientHeight() const;
    int ClientWidth() const;

    int rowHeight_ = 17;
    int headerHeight_ = 21;
    int clientWidth_ = -1;
    int clientHeight_ = -1;
    int top_ = 0;
    int scrollX_ = 0;
};

}  // namespace platform::ui
