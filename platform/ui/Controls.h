// Controls as plain objects, addressed by id inside their dialog. Each has two kinds of entry:
// the program's calls (SetWindowText, SetCurSel, InsertItem...) which change state and tell the
// view, and the user's actions (the `User...` calls) which a host or a test makes on behalf of
// the person at the screen; these also send the notifications a real control sends.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/Constants.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Geometry.h"

namespace platform::ui {

class Dialog;
class Control;

// Notifications a control sends its dialog (routed through the dialog's message map).
enum class Notify {
    Clicked,        // button, check box, radio button
    DoubleClicked,  // button, list box
    SelChange,      // combo box, list box
    EditChange,     // the edit field of a drop-down combo box was typed into
    DropDown,       // combo box list opened
    Change,         // edit text changed
    SetFocus,
    KillFocus,       // edit, combo box, list box, button
    Click,           // report list: left click (item, sub-item, point)
    RightClick,      // report list
    DblClick,        // report list: double click
    ColumnClick,     // report list: header clicked (subItem = column)
    KeyDown,         // report list, tree: key pressed while focused (key)
    GetDisplayText,  // report list: the owner supplies a callback or virtual text
    ItemChanged,     // report list: an item's state changed (old/new state)
    EndLabelEdit,    // report list: in-place label edit finished
    ItemExpanding,   // tree: set *result non-zero to refuse
    ItemExpanded,    // tree
    TreeSelChanged,  // tree
    Scroll,          // slider, scroll bar (scrollCode, pos)
    TabSelChanging,  // tab: set *result non-zero to refuse
    TabSelChange,    // tab
};

using TreeItem = std::uintptr_t;  // 0 is no item
constexpr TreeItem kTreeRoot = 0;
constexpr TreeItem kTreeLast = static_cast<TreeItem>(-1);  // insert after: at the end

// What a notification carries.
struct NotifyInfo {
    Notify code = Notify::Clicked;
    int id = 0;
    Control* control = nullptr;
    int item = -1;
    int subItem = 0;
    unsigned oldState = 0;  // ItemChanged
    unsigned newState = 0;
    unsigned changed = 0;         // ItemChanged: which state bits changed
    int key = 0;                  // KeyDown
    bool ctrl = false;            // KeyDown: Ctrl held
    bool shift = false;           // KeyDown: Shift held
    Point point;                  // Click, RightClick, DblClick: in the control's client pixels
    std::string* text = nullptr;  // GetDisplayText: write the text here
    std::uintptr_t itemData = 0;  // GetDisplayText: the item's data (not in virtual mode)
    std::string editText;         // EndLabelEdit
    bool editCancelled = false;   // EndLabelEdit
    TreeItem treeItem = 0;        // tree: the item expanding / newly selected
    TreeItem treeOldItem = 0;     // TreeSelChanged: previous selection
    int action = 0;               // ItemExpanding/Expanded: TVE_EXPAND or TVE_COLLAPSE
    int scrollCode = 0;           // Scroll: SB_ code
    int pos = 0;                  // Scroll: position
};

// Whether VK_CONTROL or VK_SHIFT is held with the key being handled now (like asking the
// keyboard state inside a key handler); false outside key handling.
bool IsKeyDown(int virtualKey);
// Sets the modifier state for the life of a scope (the dialog's key handling does this).
class KeyStateScope {
public:
    KeyStateScope(bool ctrl, bool shift);
    ~KeyStateScope();
    KeyStateScope(const KeyStateScope&) = delete;
    KeyStateScope& operator=(const KeyStateScope&) = delete;

private:
    bool oldCtrl_, oldShift_;
};

// What changed, for the host's view of a control.
enum class ControlChange {
    All,
    Text,
    State,
    Items,
    Selection,
    Columns,
    Geometry,
    Visibility,
    Scroll
};

// The host's widget for a control; told after every change of the model.
class ControlView {
public:
    virtual ~ControlView() = default;
    virtual void ControlChanged(Control& control, ControlChange what) = 0;
};

class Control {
public:
    Control(ControlType type, int id, unsigned style, std::string text);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    ControlType Type() const { return type_; }
    int GetDlgCtrlID() const { return id_; }
    unsigned GetStyle() const { return style_; }
    void ModifyStyle(unsigned remove, unsigned add);
    Dialog* GetParent() const { return parent_; }

    virtual std::string GetWindowText() const { return text_; }
    virtual void SetWindowText(const std::string& text);

    bool IsWindowVisible() const { return visible_; }
    void ShowWindow(int showCommand);  // SW_HIDE or SW_SHOW
    bool IsWindowEnabled() const { return enabled_; }
    void EnableWindow(bool enable);
    // Can the user reach it (visible and enabled)?
    bool IsUsable() const { return visible_ && enabled_; }

    // Geometry in pixels, relative to the dialog's client area.
    Rect GetWindowRect() const { return rect_; }
    Rect GetClientRect() const { return {0, 0, rect_.Width(), rect_.Height()}; }
    void MoveWindow(const Rect& r);
    // Where the template put it, in dialog units.
    Rect GetTemplateRect() const { return dluRect_; }

    void SetFocus();
    bool HasFocus() const;

    // Key hook ahead of the dialog (like a subclassed control's PreTranslateMessage).
    virtual bool PreTranslateKey(unsigned message, int key) {
        (void)message;
        (void)key;
        return false;
    }

    // Host side.
    void SetView(ControlView* view) { view_ = view; }
    ControlView* GetView() const { return view_; }
    // Called by the dialog when building from a template or adding the control.
    void Attach(Dialog* parent, const Rect& dluRect, const Rect& pixelRect);
    // Keyboard handling when focused, after the dialog's key hooks; true when used.
    virtual bool HandleKey(int key, bool ctrl, bool shift);
    // Focus moved away / arrived (the dialog calls these); send KillFocus / SetFocus.
    virtual void OnKillFocus();
    virtual void OnSetFocus();

protected:
    void Changed(ControlChange what);
    // Sends a notification to the parent dialog; returns the handler's result.
    LResult Send(NotifyInfo& info);
    LResult Send(Notify code);

    ControlType type_;
    int id_;
    unsigned style_;
    std::string text_;
    bool visible_ = true;
    bool enabled_ = true;
    Rect rect_;
    Rect dluRect_;
    Dialog* parent_ = nullptr;
    ControlView* view_ = nullptr;
};

// Static text, group box.
class StaticControl : public Control {
public:
    StaticControl(ControlType type, int id, unsigned style, std::string text)
        : Control(type, id, style, std::move(text)) {}

    // Colours of the text and of the background behind it, as a dialog gives them for one
    // static (its answer to the colour request); without them the host's own colours apply.
    void SetColors(Color text, Color background) {
        textColor_ = text;
        backgroundColor_ = background;
        hasColors_ = true;
        Changed(ControlChange::State);
    }
    bool HasColors() const { return hasColors_; }
    Color TextColor() const { return textColor_; }
    Color BackgroundColor() const { return backgroundColor_; }

private:
    bool hasColors_ = false;
    Color textColor_;
    Color backgroundColor_;
};

// A bitmap from a file. Relative names are found in the resource folder.
class PictureControl : public Control {
public:
    PictureControl(int id, unsigned style, std::string file)
        : Control(ControlType::Picture, id, style, std::move(file)) {}
    void SetBitmapFile(const std::string& file) { SetWindowText(file); }
    // The file to show: absolute, or resolved against the resource folder; empty when none.
    std::string BitmapPath() const;
};

class EditControl : public Control {
public:
    EditControl(int id, unsigned style, std::string text);

    // Program's calls (no upper-casing or digit filter; those apply to typed input only).
    void SetWindowText(const std::string& text) override;
    void SetLimitText(int maxChars);  // 0: the largest limit
    int GetLimitText() const { return limit_; }
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return (style_ & ES_READONLY) != 0; }
    bool IsMultiLine() const { return (style_ & ES_MULTILINE) != 0; }
    // Selection in characters (bytes); end -1: to the end.
    void SetSel(int start, int end);
    void GetSel(int& start, int& end) const;
    // Replaces the selection (the caret when empty) with text.
    void ReplaceSel(const std::string& text);
    int GetLineCount() const;
    int GetFirstVisibleLine() const { return firstVisibleLine_; }
    void LineScroll(int lines);

    // User's actions: typing (at the caret, replacing the selection), replacing the whole text
    // as an editor widget reports it, and Backspace/Delete. Read-only edits take none; typed
    // text is upper-cased for ES_UPPERCASE, non-digits are refused for ES_NUMBER, and the text
    // limit cuts what does not fit. Each change sends Change.
    void UserType(const std::string& text);
    void UserSetText(const std::string& text);

    bool HandleKey(int key, bool ctrl, bool shift) override;

private:
    std::string Filter(const std::string& typed) const;
    int limit_ = 30000;
    int selStart_ = 0;
    int selEnd_ = 0;
    int firstVisibleLine_ = 0;
};

// Push button, check box, radio button (the type tells which).
class ButtonControl : public Control {
public:
    ButtonControl(ControlType type, int id, unsigned style, std::string text)
        : Control(type, id, style, std::move(text)) {}
    int GetCheck() const { return check_; }
    void SetCheck(int state);
    bool IsDefault() const { return (style_ & BS_TYPEMASK) == BS_DEFPUSHBUTTON; }
    // Check boxes and radio buttons whose state the click changes by itself.
    bool IsAutomatic() const;
    // User's click: ignored when hidden or disabled; an automatic check box toggles, an automatic
    // radio button checks itself and clears the others of its group; then Clicked.
    void UserClick();
    void UserDoubleClick();

private:
    int check_ = BST_UNCHECKED;
};

// Items of combo and list boxes.
struct ListItem {
    std::string text;
    std::uintptr_t data = 0;
    bool selected = false;  // multiple-selection list boxes
};

// First item at or after start+1 (wrapping round) whose text starts with `prefix` without
// regard to case; -1 when none or when `prefix` is empty. `exact` asks for the whole text to
// match (still without case).
int FindListItem(const std::vector<ListItem>& items, int startAfter, const std::string& prefix,
                 bool exact);

// What combo and list boxes share: the items with their texts and data, and the current item.
// Errors return -1 (CB_ERR, LB_ERR).
class ItemListControl : public Control {
public:
    int InsertString(int index, const std::string& text);  // -1: at the end; returns the index
    int DeleteString(int index);                           // the count left, or -1
    int GetCount() const { return static_cast<int>(items_.size()); }
    int GetCurSel() const { return cur_; }
    // -1 clears; returns the index, or -1 with the selection cleared.
    virtual int SetCurSel(int index) = 0;
    int FindString(int startAfter, const std::string& prefix) const;
    int FindStringExact(int startAfter, const std::string& text) const;
    // Selects the first item that FindString finds; -1 and no change when none.
    int SelectString(int startAfter, const std::string& prefix);
    int SetItemData(int index, std::uintptr_t data);
    std::uintptr_t GetItemData(int index) const;
    const std::vector<ListItem>& Items() const { return items_; }

protected:
    ItemListControl(ControlType type, int id, unsigned style, std::string text)
        : Control(type, id, style, std::move(text)) {}
    std::string ItemText(int index) const;  // empty when out of range

    std::vector<ListItem> items_;
    int cur_ = -1;
};

class ComboBoxControl : public ItemListControl {
public:
    ComboBoxControl(int id, unsigned style, std::string text)
        : ItemListControl(ControlType::ComboBox, id, style, std::move(text)) {}

    bool IsDropDownList() const { return (style_ & 0x3) == CBS_DROPDOWNLIST; }
    bool IsSorted() const { return (style_ & CBS_SORT) != 0; }

    int AddString(const std::string& text);  // sorted lists insert in order; returns the index
    void ResetContent();
    int SetCurSel(int index) override;
    std::string GetLBText(int index) const { return ItemText(index); }
    // The edit field's text (drop-down) or the selected item's text (drop-down list).
    std::string GetWindowText() const override;
    void SetWindowText(const std::string& text) override;

    // User's actions: pick an item from the list (SelChange), type into the edit field of a
    // drop-down (EditChange).
    void UserSelect(int index);
    void UserSetEditText(const std::string& text);
};

class ListBoxControl : public ItemListControl {
public:
    ListBoxControl(int id, unsigned style, std::string text)
        : ItemListControl(ControlType::ListBox, id, style, std::move(text)) {}

    bool IsMultiSelect() const { return (style_ & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
    int AddString(const std::string& text);
    void ResetContent();
    int SetCurSel(int index) override;
    std::string GetText(int index) const { return ItemText(index); }
    // Multiple selection.
    int SetSel(int index, bool select);  // -1: all items
    bool GetSel(int index) const;
    int GetSelCount() const;
    std::vector<int> GetSelItems() const;
    int GetTopIndex() const { return top_; }
    void SetTopIndex(int index);

    // User's actions: click an item (ctrl toggles in a multiple-selection list), double-click.
    void UserSelect(int index, bool ctrl = false);
    void UserDoubleClick(int index);
    bool HandleKey(int key, bool ctrl, bool shift) override;

private:
    int top_ = 0;
};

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
    bool DeleteColumn(int index);
    int GetColumnCount() const { return static_cast<int>(columns_.size()); }
    int GetColumnWidth(int column) const;
    bool SetColumnWidth(int column, int width);
    std::string GetColumnText(int column) const;
    bool SetColumnText(int column, const std::string& text);
    const std::vector<ListColumn>& Columns() const { return columns_; }

    // Items (not in virtual mode). Texts may be "callback": asked of the owner when needed.
    int InsertItem(int index, const std::string& text);
    int InsertCallbackItem(int index);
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
    // An owner-drawn header: the painter draws every header item (its rectangle in header
    // pixels, column, text, pressed) in place of the host's own header look.
    using HeaderItemPainter = std::function<void(Canvas& canvas, const Rect& rect, int column,
                                                 const std::string& text, bool pressed)>;
    void SetHeaderItemPainter(HeaderItemPainter painter);
    const HeaderItemPainter& GetHeaderItemPainter() const { return headerPainter_; }

    // Geometry in pixels: a header of headerHeight, rows of rowHeight, scrolled by top index
    // (rows) and a horizontal offset (pixels). The host sets the metrics of its widget.
    void SetMetrics(int rowHeight, int headerHeight);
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
    int arrowColumn_ = -1;
    bool arrowUp_ = true;
    int rowHeight_ = 17;
    int headerHeight_ = 21;
    int top_ = 0;
    int scrollX_ = 0;
};

class TreeControl : public Control {
public:
    TreeControl(int id, unsigned style, std::string text);
    ~TreeControl() override;

    TreeItem InsertItem(const std::string& text, TreeItem parent = kTreeRoot,
                        TreeItem after = kTreeLast);
    bool DeleteItem(TreeItem item);
    bool DeleteAllItems();
    std::string GetItemText(TreeItem item) const;
    bool SetItemText(TreeItem item, const std::string& text);
    bool SetItemData(TreeItem item, std::uintptr_t data);
    std::uintptr_t GetItemData(TreeItem item) const;
    TreeItem GetRootItem() const;
    TreeItem GetChildItem(TreeItem item) const;
    TreeItem GetNextSiblingItem(TreeItem item) const;
    TreeItem GetParentItem(TreeItem item) const;
    bool ItemHasChildren(TreeItem item) const;
    std::vector<TreeItem> GetChildren(TreeItem item) const;  // kTreeRoot: the top level
    int GetCount() const;
    // Program's expand: no notifications (as the system control). Code TVE_.
    bool Expand(TreeItem item, int code);
    bool IsExpanded(TreeItem item) const;
    // Program's selection: sends TreeSelChanged.
    bool SelectItem(TreeItem item);
    TreeItem GetSelectedItem() const { return selected_; }

    // User's actions: expand or collapse (ItemExpanding, which may refuse, then ItemExpanded),
    // select (TreeSelChanged), key.
    void UserExpand(TreeItem item, bool expand);
    void UserSelect(TreeItem item);
    void UserKeyDown(int key);

private:
    struct Node;
    Node* Find(TreeItem item) const;
    std::vector<std::unique_ptr<Node>>& SiblingsOf(Node* parent);
    const std::vector<std::unique_ptr<Node>>& SiblingsOf(const Node* parent) const;
    void Unindex(Node* node);
    std::vector<TreeItem> VisibleItems() const;
    std::vector<std::unique_ptr<Node>> top_;
    std::map<TreeItem, Node*> index_;
    TreeItem selected_ = 0;
    TreeItem nextHandle_ = 1;
};

// Progress bar with a 32-bit range.
class ProgressControl : public Control {
public:
    ProgressControl(int id, unsigned style, std::string text)
        : Control(ControlType::Progress, id, style, std::move(text)) {}
    void SetRange32(int lower, int upper);
    void SetRange(int lower, int upper) { SetRange32(lower, upper); }
    void GetRange(int& lower, int& upper) const;
    int SetPos(int pos);  // returns the previous position; clamped to the range
    int GetPos() const { return pos_; }
    int OffsetPos(int delta);
    int SetStep(int step);
    int StepIt();  // wraps to the lower end past the upper end

private:
    int lower_ = 0;
    int upper_ = 100;
    int pos_ = 0;
    int step_ = 10;
};

// Slider and scroll bar: a position in a range; the user's moves send Scroll.
class RangeControl : public Control {
public:
    RangeControl(ControlType type, int id, unsigned style, std::string text)
        : Control(type, id, style, std::move(text)) {}
    bool IsVertical() const;
    void SetRange(int minimum, int maximum);
    int GetRangeMin() const { return min_; }
    int GetRangeMax() const { return max_; }
    void SetPos(int pos);  // clamped
    int GetPos() const { return pos_; }
    void SetPageSize(int page);
    int GetPageSize() const { return page_; }
    void SetLineSize(int line) { line_ = line; }
    int GetLineSize() const { return line_; }
    void SetTicFreq(int freq);
    int GetTicFreq() const { return ticFreq_; }
    // Scroll bars: the names the program uses.
    void SetScrollRange(int minimum, int maximum) { SetRange(minimum, maximum); }
    void SetScrollPos(int pos) { SetPos(pos); }
    int GetScrollPos() const { return pos_; }

    // User's actions: drag to a position (SB_THUMBPOSITION) or a scroll step (SB_ code).
    void UserSetPos(int pos);
    void UserScroll(int scrollCode);

private:
    int min_ = 0;
    int max_ = 100;
    int pos_ = 0;
    int page_ = 10;
    int line_ = 1;
    int ticFreq_ = 1;
};

class TabControl : public Control {
public:
    TabControl(int id, unsigned style, std::string text)
        : Control(ControlType::Tab, id, style, std::move(text)) {}
    int InsertItem(int index, const std::string& text);
    bool DeleteItem(int index);
    bool DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(items_.size()); }
    std::string GetItemText(int index) const;
    int GetCurSel() const { return cur_; }
    int SetCurSel(int index);  // returns the previous selection; no notification
    const std::vector<std::string>& Items() const { return items_; }
    // User's click on a tab: TabSelChanging (may refuse), then TabSelChange.
    void UserSelect(int index);

private:
    std::vector<std::string> items_;
    int cur_ = -1;
};

// What a chart control shows. The chart module derives from this; the UI model only keeps the
// pointer and tells the view to redraw.
class ChartHook {
public:
    virtual ~ChartHook() = default;
};

class ChartControl : public Control {
public:
    ChartControl(int id, unsigned style, std::string text)
        : Control(ControlType::Chart, id, style, std::move(text)) {}
    // Not owned; the owner keeps it alive while it is set.
    void SetHook(ChartHook* hook);
    ChartHook* GetHook() const { return hook_; }
    // Asks the view to redraw (after the chart's data or properties changed).
    void Invalidate() { Changed(ControlChange::All); }

private:
    ChartHook* hook_ = nullptr;
};

// Builds the control a template line describes.
std::unique_ptr<Control> MakeControl(const ControlTemplate& t);

// The folder relative picture names are found in (the program's resources).
void SetResourceDirectory(const std::string& folder);
std::string GetResourceDirectory();

}  // namespace platform::ui
