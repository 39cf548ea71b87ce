#include "platform/ui/Controls.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/ui/Dialog.h"

namespace platform::ui {

namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Case-insensitive comparison of the ASCII letters; other bytes compare as they are.
int CompareNoCase(const std::string& a, const std::string& b) {
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(Lower(a[i]));
        unsigned char y = static_cast<unsigned char>(Lower(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (Lower(text[i]) != Lower(prefix[i])) return false;
    }
    return true;
}

// Index where a sorted list puts a new text: after the items that sort before it or equal.
int SortedPosition(const std::vector<ListItem>& items, const std::string& text) {
    int i = 0;
    while (i < static_cast<int>(items.size()) && CompareNoCase(items[i].text, text) <= 0) ++i;
    return i;
}

std::string g_resourceDir;
thread_local bool g_ctrl = false;
thread_local bool g_shift = false;

}  // namespace

bool IsKeyDown(int virtualKey) {
    if (virtualKey == VK_CONTROL) return g_ctrl;
    if (virtualKey == VK_SHIFT) return g_shift;
    return false;
}

KeyStateScope::KeyStateScope(bool ctrl, bool shift) : oldCtrl_(g_ctrl), oldShift_(g_shift) {
    g_ctrl = ctrl;
    g_shift = shift;
}

KeyStateScope::~KeyStateScope() {
    g_ctrl = oldCtrl_;
    g_shift = oldShift_;
}

// ---------------------------------------------------------------- Control

Control::Control(ControlType type, int id, unsigned style, std::string text)
    : type_(type), id_(id), style_(style), text_(std::move(text)) {
    enabled_ = (style & WS_DISABLED) == 0;
}

Control::~Control() = default;

void Control::ModifyStyle(unsigned remove, unsigned add) {
    style_ = (style_ & ~remove) | add;
    Changed(ControlChange::All);
}

void Control::SetWindowText(const std::string& text) {
    text_ = text;
    Changed(ControlChange::Text);
}

void Control::ShowWindow(int showCommand) {
    bool show = showCommand != SW_HIDE;
    if (show == visible_) return;
    visible_ = show;
    Changed(ControlChange::Visibility);
}

void Control::EnableWindow(bool enable) {
    if (enable == enabled_) return;
    enabled_ = enable;
    Changed(ControlChange::State);
}

void Control::MoveWindow(const Rect& r) {
    rect_ = r;
    Changed(ControlChange::Geometry);
}

void Control::SetFocus() {
    if (parent_) parent_->SetFocus(this);
}

bool Control::HasFocus() const { return parent_ && parent_->GetFocus() == this; }

void Control::Attach(Dialog* parent, const Rect& dluRect, const Rect& pixelRect) {
    parent_ = parent;
    dluRect_ = dluRect;
    rect_ = pixelRect;
}

bool Control::HandleKey(int key, bool ctrl, bool shift) {
    (void)key;
    (void)ctrl;
    (void)shift;
    return false;
}

void Control::OnKillFocus() { Send(Notify::KillFocus); }
void Control::OnSetFocus() { Send(Notify::SetFocus); }

void Control::Changed(ControlChange what) {
    if (view_) view_->ControlChanged(*this, what);
}

LResult Control::Send(NotifyInfo& info) {
    info.id = id_;
    info.control = this;
    return parent_ ? parent_->DispatchNotify(info) : 0;
}

LResult Control::Send(Notify code) {
    NotifyInfo info;
    info.code = code;
    return Send(info);
}

// ---------------------------------------------------------------- Picture

void SetResourceDirectory(const std::string& folder) { g_resourceDir = folder; }

std::string GetResourceDirectory() {
    if (!g_resourceDir.empty()) return g_resourceDir;
    if (const char* env = std::getenv("VARNIX_RESOURCE_DIR"); env && *env) return env;
#ifdef VARNIX_RESOURCE_DIR
    return VARNIX_RESOURCE_DIR;
#else
    return "resources";
#endif
}

std::string PictureControl::BitmapPath() const {
    if (text_.empty()) return {};
    if (text_[0] == '/') return text_;
    return GetResourceDirectory() + "/" + text_;
}

// ---------------------------------------------------------------- Edit

EditControl::EditControl(int id, unsigned style, std::string text)
    : Control(ControlType::Edit, id, style, std::move(text)) {}

void EditControl::SetWindowText(const std::string& text) {
    text_ = text;
    selStart_ = selEnd_ = 0;
    Changed(ControlChange::Text);
    Send(Notify::Change);
}

void EditControl::SetLimitText(int maxChars) { limit_ = maxChars <= 0 ? 0x7FFFFFFE : maxChars; }

void EditControl::SetReadOnly(bool readOnly) {
    if (readOnly)
        style_ |= ES_READONLY;
    else
        style_ &= ~ES_READONLY;
    Changed(ControlChange::State);
}

void EditControl::SetSel(int start, int end) {
    int n = static_cast<int>(text_.size());
    if (start < 0) {  // no selection: the caret stays where the selection ended
        selStart_ = selEnd_;
        return;
    }
    if (end < 0 || end > n) end = n;
    start = std::min(start, n);
    if (start > end) std::swap(start, end);
    selStart_ = start;
    selEnd_ = end;
    Changed(ControlChange::Selection);
}

void EditControl::GetSel(int& start, int& end) const {
    start = selStart_;
    end = selEnd_;
}

void EditControl::ReplaceSel(const std::string& text) {
    int n = static_cast<int>(text_.size());
    int s = std::clamp(selStart_, 0, n);
    int e = std::clamp(selEnd_, s, n);
    text_.replace(s, e - s, text);
    selStart_ = selEnd_ = s + static_cast<int>(text.size());
    Changed(ControlChange::Text);
    Send(Notify::Change);
}

int EditControl::GetLineCount() const {
    return 1 + static_cast<int>(std::count(text_.begin(), text_.end(), '\n'));
}

void EditControl::LineScroll(int lines) {
    firstVisibleLine_ = std::clamp(firstVisibleLine_ + lines, 0, GetLineCount() - 1);
    Changed(ControlChange::Scroll);
}

std::string EditControl::Filter(const std::string& typed) const {
    std::string out;
    for (char c : typed) {
        if (!IsMultiLine() && (c == '\r' || c == '\n')) continue;
        if ((style_ & ES_NUMBER) && !std::isdigit(static_cast<unsigned char>(c))) continue;
        if (style_ & ES_UPPERCASE)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (style_ & ES_LOWERCASE) c = Lower(c);
        out += c;
    }
    return out;
}

void EditControl::UserType(const std::string& text) {
    if (!IsUsable() || IsReadOnly()) return;
    std::string add = Filter(text);
    int n = static_cast<int>(text_.size());
    int s = std::clamp(std::min(selStart_, selEnd_), 0, n);
    int e = std::clamp(std::max(selStart_, selEnd_), s, n);
    int room = limit_ - (n - (e - s));
    if (room < 0) room = 0;
    if (static_cast<int>(add.size()) > room) add.resize(room);
    if (add.empty() && e == s) {
        Changed(ControlChange::Text);  // the view may show a refused character: undo it
        return;
    }
    text_.replace(s, e - s, add);
    selStart_ = selEnd_ = s + static_cast<int>(add.size());
    Changed(ControlChange::Text);
    Send(Notify::Change);
}

void EditControl::UserSetText(const std::string& text) {
    if (!IsUsable() || IsReadOnly()) {
        Changed(ControlChange::Text);
        return;
    }
    std::string t = Filter(text);
    if (static_cast<int>(t.size()) > limit_) t.resize(limit_);
    bool differs = t != text_;
    text_ = t;
    selStart_ = selEnd_ = static_cast<int>(t.size());
    Changed(ControlChange::Text);
    if (differs) Send(Notify::Change);
}

bool EditControl::HandleKey(int key, bool ctrl, bool shift) {
    (void)ctrl;
    (void)shift;
    int n = static_cast<int>(text_.size());
    switch (key) {
        case VK_BACK:
        case VK_DELETE: {
            if (IsReadOnly()) return true;
            int s = std::clamp(std::min(selStart_, selEnd_), 0, n);
            int e = std::clamp(std::max(selStart_, selEnd_), s, n);
            if (s == e) {
                if (key == VK_BACK && s > 0) --s;
                if (key == VK_DELETE && e < n) ++e;
            }
            if (s == e) return true;
            text_.erase(s, e - s);
            selStart_ = selEnd_ = s;
            Changed(ControlChange::Text);
            Send(Notify::Change);
            return true;
        }
        case VK_LEFT:
            selStart_ = selEnd_ = std::max(0, std::min(selStart_, selEnd_) - 1);
            return true;
        case VK_RIGHT:
            selStart_ = selEnd_ = std::min(n, std::max(selStart_, selEnd_) + 1);
            return true;
        case VK_HOME:
            selStart_ = selEnd_ = 0;
            return true;
        case VK_END:
            selStart_ = selEnd_ = n;
            return true;
        case VK_RETURN:
            if (IsMultiLine() && (style_ & ES_WANTRETURN)) {
                UserType("\r\n");
                return true;
            }
            return false;
        case VK_UP:
        case VK_DOWN:
            return IsMultiLine();
        default:
            return false;
    }
}

// ---------------------------------------------------------------- Buttons

void ButtonControl::SetCheck(int state) {
    if (state == check_) return;
    check_ = state;
    Changed(ControlChange::State);
}

bool ButtonControl::IsAutomatic() const {
    unsigned kind = style_ & BS_TYPEMASK;
    if (type_ == ControlType::CheckBox) return kind != BS_CHECKBOX && kind != BS_3STATE;
    if (type_ == ControlType::RadioButton) return kind != BS_RADIOBUTTON;
    return false;
}

void ButtonControl::UserClick() {
    if (!IsUsable()) return;
    if (parent_ && type_ != ControlType::GroupBox) parent_->SetFocus(this);
    if (!IsUsable()) return;  // a kill-focus handler may have disabled it
    if (IsAutomatic()) {
        if (type_ == ControlType::CheckBox) {
            unsigned kind = style_ & BS_TYPEMASK;
            int states = kind == BS_AUTO3STATE ? 3 : 2;
            SetCheck((check_ + 1) % states);
        } else if (type_ == ControlType::RadioButton) {
            if (parent_) {
                for (ButtonControl* b : parent_->RadioGroupOf(id_)) {
                    if (b != this && b->IsAutomatic()) b->SetCheck(BST_UNCHECKED);
                }
            }
            SetCheck(BST_CHECKED);
        }
    }
    if (parent_) parent_->DispatchCommand(id_);
}

void ButtonControl::UserDoubleClick() {
    if (!IsUsable()) return;
    Send(Notify::DoubleClicked);
}

// ---------------------------------------------------------------- Combo and list boxes

int FindListItem(const std::vector<ListItem>& items, int startAfter, const std::string& prefix,
                 bool exact) {
    int n = static_cast<int>(items.size());
    if (n == 0 || prefix.empty()) return -1;  // an empty text matches nothing, as in Windows
    int first = (startAfter < 0 || startAfter >= n) ? 0 : startAfter + 1;
    for (int k = 0; k < n; ++k) {
        int i = (first + k) % n;
        const std::string& t = items[i].text;
        if (exact ? CompareNoCase(t, prefix) == 0 : StartsWithNoCase(t, prefix)) return i;
    }
    return -1;
}

int ItemListControl::InsertString(int index, const std::string& text) {
    int n = GetCount();
    if (index < 0) index = n;
    if (index > n) return -1;
    items_.insert(items_.begin() + index, ListItem{text});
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
    if (i < 0) return -1;
    return SetCurSel(i);
}

int ItemListControl::SetItemData(int index, std::uintptr_t data) {
    if (index < 0 || index >= GetCount()) return -1;
    items_[index].data = data;
    return 0;
}

std::uintptr_t ItemListControl::GetItemData(int index) const {
    if (index < 0 || index >= GetCount()) return 0;
    return items_[index].data;
}

std::string ItemListControl::ItemText(int index) const {
    if (index < 0 || index >= GetCount()) return {};
    return items_[index].text;
}

int ComboBoxControl::AddString(const std::string& text) {
    return InsertString(IsSorted() ? SortedPosition(items_, text) : -1, text);
}

void ComboBoxControl::ResetContent() {
    items_.clear();
    cur_ = -1;
    text_.clear();
    Changed(ControlChange::Items);
}

int ComboBoxControl::SetCurSel(int index) {
    if (index < 0 || index >= GetCount()) {
        cur_ = -1;
        if (!IsDropDownList()) text_.clear();
        Changed(ControlChange::Selection);
        return CB_ERR;
    }
    cur_ = index;
    text_ = items_[index].text;
    Changed(ControlChange::Selection);
    return index;
}

std::string ComboBoxControl::GetWindowText() const {
    if (IsDropDownList()) return cur_ >= 0 ? items_[cur_].text : std::string();
    return text_;
}

void ComboBoxControl::SetWindowText(const std::string& text) {
    if (IsDropDownList()) {
        int i = FindStringExact(-1, text);
        if (i >= 0) SetCurSel(i);
        return;
    }
    text_ = text;
    Changed(ControlChange::Text);
}

void ComboBoxControl::UserSelect(int index) {
    if (!IsUsable() || index < 0 || index >= GetCount()) return;
    if (parent_) parent_->SetFocus(this);
    SetCurSel(index);
    Send(Notify::SelChange);
}

void ComboBoxControl::UserSetEditText(const std::string& text) {
    if (!IsUsable() || IsDropDownList()) return;
    text_ = text;
    cur_ = -1;
    Changed(ControlChange::Text);
    Send(Notify::EditChange);
}

int ListBoxControl::AddString(const std::string& text) {
    bool sorted = (style_ & LBS_SORT) != 0;
    return InsertString(sorted ? SortedPosition(items_, text) : -1, text);
}

void ListBoxControl::ResetContent() {
    items_.clear();
    cur_ = -1;
    top_ = 0;
    Changed(ControlChange::Items);
}

int ListBoxControl::SetCurSel(int index) {
    if (index < 0 || index >= GetCount()) {
        cur_ = -1;
        if (!IsMultiSelect())
            for (auto& it : items_) it.selected = false;
        Changed(ControlChange::Selection);
        return LB_ERR;
    }
    cur_ = index;
    if (!IsMultiSelect()) {
        for (auto& it : items_) it.selected = false;
        items_[index].selected = true;
    }
    Changed(ControlChange::Selection);
    return index;
}

int ListBoxControl::SetSel(int index, bool select) {
    if (!IsMultiSelect()) return LB_ERR;
    if (index == -1) {
        for (auto& it : items_) it.selected = select;
    } else {
        if (index < 0 || index >= GetCount()) return LB_ERR;
        items_[index].selected = select;
    }
    Changed(ControlChange::Selection);
    return 0;
}

bool ListBoxControl::GetSel(int index) const {
    if (index < 0 || index >= GetCount()) return false;
    if (!IsMultiSelect()) return index == cur_;
    return items_[index].selected;
}

int ListBoxControl::GetSelCount() const {
    if (!IsMultiSelect()) return cur_ >= 0 ? 1 : 0;
    return static_cast<int>(
        std::count_if(items_.begin(), items_.end(), [](const ListItem& i) { return i.selected; }));
}

std::vector<int> ListBoxControl::GetSelItems() const {
    std::vector<int> out;
    for (int i = 0; i < GetCount(); ++i)
        if (GetSel(i)) out.push_back(i);
    return out;
}

void ListBoxControl::SetTopIndex(int index) {
    top_ = std::clamp(index, 0, std::max(0, GetCount() - 1));
    Changed(ControlChange::Scroll);
}

void ListBoxControl::UserSelect(int index, bool ctrl) {
    if (!IsUsable() || index < 0 || index >= GetCount()) return;
    if (parent_) parent_->SetFocus(this);
    if (IsMultiSelect()) {
        bool toggle = ctrl || (style_ & LBS_MULTIPLESEL);
        if (toggle) {
            items_[index].selected = !items_[index].selected;
        } else {
            for (auto& it : items_) it.selected = false;
            items_[index].selected = true;
        }
        cur_ = index;
        Changed(ControlChange::Selection);
    } else {
        SetCurSel(index);
    }
    Send(Notify::SelChange);
}

void ListBoxControl::UserDoubleClick(int index) {
    if (!IsUsable() || index < 0 || index >= GetCount()) return;
    UserSelect(index);
    Send(Notify::DoubleClicked);
}

bool ListBoxControl::HandleKey(int key, bool ctrl, bool shift) {
    (void)ctrl;
    (void)shift;
    int n = GetCount();
    if (n == 0) return key == VK_UP || key == VK_DOWN;
    int next = cur_;
    switch (key) {
        case VK_UP:
            next = std::max(0, cur_ - 1);
            break;
        case VK_DOWN:
            next = std::min(n - 1, cur_ + 1);
            break;
        case VK_HOME:
            next = 0;
            break;
        case VK_END:
            next = n - 1;
            break;
        default:
            return false;
    }
    if (next != cur_) {
        if (IsMultiSelect()) {
            for (auto& it : items_) it.selected = false;
            items_[next].selected = true;
            cur_ = next;
            Changed(ControlChange::Selection);
        } else {
            SetCurSel(next);
        }
        Send(Notify::SelChange);
    }
    return true;
}

// ---------------------------------------------------------------- Report list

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
    if (index < 0 || index > n) index = n;
    columns_.insert(columns_.begin() + index, ListColumn{text, format, width});
    // Sub-item texts move with their column (column 0 is the item's own text).
    if (index > 0) {
        for (auto& r : rows_) {
            if (static_cast<int>(r.texts.size()) > index) {
                r.texts.insert(r.texts.begin() + index, std::string());
                r.callback.insert(r.callback.begin() + index, false);
            }
        }
    }
    Changed(ControlChange::Columns);
    return index;
}

bool ReportListControl::DeleteColumn(int index) {
    if (index < 0 || index >= GetColumnCount()) return false;
    columns_.erase(columns_.begin() + index);
    for (auto& r : rows_) {
        if (static_cast<int>(r.texts.size()) > index) {
            r.texts.erase(r.texts.begin() + index);
            r.callback.erase(r.callback.begin() + index);
        }
    }
    if (arrowColumn_ == index) arrowColumn_ = -1;
    Changed(ControlChange::Columns);
    return true;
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

bool ReportListControl::SetColumnText(int column, const std::string& text) {
    if (column < 0 || column >= GetColumnCount()) return false;
    columns_[column].text = text;
    Changed(ControlChange::Columns);
    return true;
}

int ReportListControl::InsertItem(int index, const std::string& text) {
    if (IsVirtual()) return -1;
    int n = static_cast<int>(rows_.size());
    if (index < 0 || index > n) index = n;
    Row r;
    r.texts.push_back(text);
    r.callback.push_back(false);
    rows_.insert(rows_.begin() + index, std::move(r));
    if (mark_ >= index) ++mark_;
    Changed(ControlChange::Items);
    return index;
}

int ReportListControl::InsertCallbackItem(int index) {
    int i = InsertItem(index, std::string());
    if (i >= 0) rows_[i].callback[0] = true;
    return i;
}

bool ReportListControl::SetItemText(int item, int subItem, const std::string& text) {
    if (IsVirtual() || item < 0 || item >= static_cast<int>(rows_.size())) return false;
    if (subItem < 0 || subItem >= std::max(1, GetColumnCount())) return false;
    Row& r = rows_[item];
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
    if (!SetItemText(item, subItem, std::string())) return false;
    rows_[item].callback[subItem] = true;
    return true;
}

bool ReportListControl::DeleteItem(int item) {
    if (IsVirtual() || item < 0 || item >= static_cast<int>(rows_.size())) return false;
    rows_.erase(rows_.begin() + item);
    if (mark_ == item)
        mark_ = -1;
    else if (mark_ > item)
        --mark_;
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
    std::string text;
    NotifyInfo info;
    info.code = Notify::GetDisplayText;
    info.item = item;
    info.subItem = subItem;
    info.text = &text;
    if (!IsVirtual()) info.itemData = rows_[item].data;
    const_cast<ReportListControl*>(this)->Send(info);
    return text;
}

unsigned ReportListControl::GetItemState(int item, unsigned mask) const {
    if (item < 0 || item >= GetItemCount()) return 0;
    if (IsVirtual()) {
        unsigned s = 0;
        if (virtualSelected_.count(item)) s |= LVIS_SELECTED;
        if (virtualFocus_ == item) s |= LVIS_FOCUSED;
        return s & mask;
    }
    return rows_[item].state & mask;
}

void ReportListControl::ChangeState(int item, unsigned state, unsigned mask) {
    unsigned old = GetItemState(item, ~0u);
    unsigned now = (old & ~mask) | (state & mask);
    if (now == old) return;
    // One item holds the focus; a single-selection list selects one item.
    if ((now & LVIS_FOCUSED) && !(old & LVIS_FOCUSED)) {
        int f = FocusedItem();
        if (f >= 0 && f != item) ChangeState(f, 0, LVIS_FOCUSED);
    }
    if ((now & LVIS_SELECTED) && !(old & LVIS_SELECTED) && IsSingleSelection()) {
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
        auto it = virtualSelected_.upper_bound(start);
        return it == virtualSelected_.end() ? -1 : *it;
    }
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

void ReportListControl::SetMetrics(int rowHeight, int headerHeight) {
    rowHeight_ = std::max(1, rowHeight);
    headerHeight_ = std::max(0, headerHeight);
}

int ReportListControl::GetCountPerPage() const {
    int header = (style_ & LVS_NOCOLUMNHEADER) ? 0 : headerHeight_;
    int h = rect_.Height() - 2 * kListBorder - header;
    return std::max(0, h / rowHeight_);
}

bool ReportListControl::GetItemRect(int item, Rect& rect) const {
    if (item < 0 || item >= GetItemCount()) return false;
    int header = (style_ & LVS_NOCOLUMNHEADER) ? 0 : headerHeight_;
    int total = 0;
    for (const auto& c : columns_) total += c.width;
    rect.left = -scrollX_;
    rect.right = rect.left + total;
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
    int clientH = rect_.Height() - 2 * kListBorder;
    if (p.y < header || p.y >= clientH || p.x < 0) return -1;
    int row = top_ + (p.y - header) / rowHeight_;
    if (row >= GetItemCount()) return -1;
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
    if (item < top_)
        top_ = item;
    else if (item >= top_ + per)
        top_ = item - per + 1;
    Changed(ControlChange::Scroll);
    return true;
}

bool ReportListControl::Scroll(int dx, int dy) {
    int per = GetCountPerPage();
    top_ = std::clamp(top_ + dy / rowHeight_, 0, std::max(0, GetItemCount() - per));
    int total = 0;
    for (const auto& c : columns_) total += c.width;
    int clientW = rect_.Width() - 2 * kListBorder;
    scrollX_ = std::clamp(scrollX_ + dx, 0, std::max(0, total - clientW));
    Changed(ControlChange::Scroll);
    return true;
}

void ReportListControl::SetTopIndex(int item) {
    top_ = std::clamp(item, 0, std::max(0, GetItemCount() - 1));
}

void ReportListControl::SelectOnly(int item) {
    for (int s : GetSelectedItems())
        if (s != item) ChangeState(s, 0, LVIS_SELECTED);
    ChangeState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void ReportListControl::UserClick(int item, int subItem, bool ctrl, bool shift) {
    Point p;
    Rect r;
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
    if (parent_) parent_->SetFocus(this);
    if (item < 0 || item >= GetItemCount()) {
        if (!ctrl) SetItemState(-1, 0, LVIS_SELECTED);
        item = -1;
    } else if (IsSingleSelection() || (!ctrl && !shift)) {
        SelectOnly(item);
        mark_ = item;
    } else if (ctrl) {
        unsigned s = GetItemState(item, LVIS_SELECTED);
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
    Send(info);
}

void ReportListControl::UserRightClick(int item, int subItem) {
    if (!IsUsable()) return;
    if (parent_) parent_->SetFocus(this);
    if (item >= 0 && item < GetItemCount() && !GetItemState(item, LVIS_SELECTED)) {
        SelectOnly(item);
        mark_ = item;
    }
    NotifyInfo info;
    info.code = Notify::RightClick;
    info.item = item;
    info.subItem = subItem;
    Send(info);
}

void ReportListControl::UserDoubleClick(int item, int subItem) {
    if (!IsUsable()) return;
    if (parent_) parent_->SetFocus(this);
    if (item >= 0 && item < GetItemCount() && !GetItemState(item, LVIS_SELECTED)) {
        SelectOnly(item);
        mark_ = item;
    }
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
    Send(info);
    int n = GetItemCount();
    int f = FocusedItem();
    int per = std::max(1, GetCountPerPage());
    int next;
    switch (key) {
        case VK_UP:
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
            return true;
    }
    (void)ctrl;
    if (n == 0) return true;
    next = std::clamp(next, 0, n - 1);
    MoveFocusTo(next, shift);
    return true;
}

// ---------------------------------------------------------------- Tree

struct TreeControl::Node {
    TreeItem handle = 0;
    std::string text;
    std::uintptr_t data = 0;
    bool expanded = false;
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
};

TreeControl::TreeControl(int id, unsigned style, std::string text)
    : Control(ControlType::Tree, id, style, std::move(text)) {}

TreeControl::~TreeControl() = default;

TreeControl::Node* TreeControl::Find(TreeItem item) const {
    auto it = index_.find(item);
    return it == index_.end() ? nullptr : it->second;
}

std::vector<std::unique_ptr<TreeControl::Node>>& TreeControl::SiblingsOf(Node* parent) {
    return parent ? parent->children : top_;
}

const std::vector<std::unique_ptr<TreeControl::Node>>& TreeControl::SiblingsOf(
    const Node* parent) const {
    return parent ? parent->children : top_;
}

TreeItem TreeControl::InsertItem(const std::string& text, TreeItem parent, TreeItem after) {
    Node* p = nullptr;
    if (parent != kTreeRoot) {
        p = Find(parent);
        if (!p) return 0;
    }
    auto node = std::make_unique<Node>();
    node->handle = nextHandle_++;
    node->text = text;
    node->parent = p;
    Node* raw = node.get();
    auto& sibs = SiblingsOf(p);
    auto pos = sibs.end();
    if (after != kTreeLast) {
        for (auto it = sibs.begin(); it != sibs.end(); ++it) {
            if ((*it)->handle == after) {
                pos = it + 1;
                break;
            }
        }
    }
    sibs.insert(pos, std::move(node));
    index_[raw->handle] = raw;
    Changed(ControlChange::Items);
    return raw->handle;
}

void TreeControl::Unindex(Node* node) {
    for (auto& c : node->children) Unindex(c.get());
    if (selected_ == node->handle) selected_ = 0;
    index_.erase(node->handle);
}

bool TreeControl::DeleteItem(TreeItem item) {
    Node* n = Find(item);
    if (!n) return false;
    Unindex(n);
    auto& sibs = SiblingsOf(n->parent);
    sibs.erase(std::find_if(sibs.begin(), sibs.end(),
                            [&](const std::unique_ptr<Node>& x) { return x.get() == n; }));
    Changed(ControlChange::Items);
    return true;
}

bool TreeControl::DeleteAllItems() {
    top_.clear();
    index_.clear();
    selected_ = 0;
    Changed(ControlChange::Items);
    return true;
}

std::string TreeControl::GetItemText(TreeItem item) const {
    Node* n = Find(item);
    return n ? n->text : std::string();
}

bool TreeControl::SetItemText(TreeItem item, const std::string& text) {
    Node* n = Find(item);
    if (!n) return false;
    n->text = text;
    Changed(ControlChange::Items);
    return true;
}

bool TreeControl::SetItemData(TreeItem item, std::uintptr_t data) {
    Node* n = Find(item);
    if (!n) return false;
    n->data = data;
    return true;
}

std::uintptr_t TreeControl::GetItemData(TreeItem item) const {
    Node* n = Find(item);
    return n ? n->data : 0;
}

TreeItem TreeControl::GetRootItem() const { return top_.empty() ? 0 : top_.front()->handle; }

TreeItem TreeControl::GetChildItem(TreeItem item) const {
    if (item == kTreeRoot) return GetRootItem();
    Node* n = Find(item);
    return (n && !n->children.empty()) ? n->children.front()->handle : 0;
}

TreeItem TreeControl::GetNextSiblingItem(TreeItem item) const {
    Node* n = Find(item);
    if (!n) return 0;
    const auto& sibs = SiblingsOf(static_cast<const Node*>(n->parent));
    for (std::size_t i = 0; i + 1 < sibs.size(); ++i)
        if (sibs[i].get() == n) return sibs[i + 1]->handle;
    return 0;
}

TreeItem TreeControl::GetParentItem(TreeItem item) const {
    Node* n = Find(item);
    return (n && n->parent) ? n->parent->handle : 0;
}

bool TreeControl::ItemHasChildren(TreeItem item) const {
    Node* n = Find(item);
    return n && !n->children.empty();
}

std::vector<TreeItem> TreeControl::GetChildren(TreeItem item) const {
    std::vector<TreeItem> out;
    const Node* n = item == kTreeRoot ? nullptr : Find(item);
    if (item != kTreeRoot && !n) return out;
    for (const auto& c : SiblingsOf(n)) out.push_back(c->handle);
    return out;
}

int TreeControl::GetCount() const { return static_cast<int>(index_.size()); }

bool TreeControl::Expand(TreeItem item, int code) {
    Node* n = Find(item);
    if (!n) return false;
    bool want = code == TVE_TOGGLE ? !n->expanded : code == TVE_EXPAND;
    n->expanded = want;
    Changed(ControlChange::Items);
    return true;
}

bool TreeControl::IsExpanded(TreeItem item) const {
    Node* n = Find(item);
    return n && n->expanded;
}

bool TreeControl::SelectItem(TreeItem item) {
    if (item != 0 && !Find(item)) return false;
    if (item == selected_) return true;
    TreeItem old = selected_;
    selected_ = item;
    Changed(ControlChange::Selection);
    NotifyInfo info;
    info.code = Notify::TreeSelChanged;
    info.treeItem = item;
    info.treeOldItem = old;
    Send(info);
    return true;
}

void TreeControl::UserExpand(TreeItem item, bool expand) {
    Node* n = Find(item);
    if (!IsUsable() || !n || n->expanded == expand) return;
    NotifyInfo info;
    info.code = Notify::ItemExpanding;
    info.treeItem = item;
    info.action = expand ? TVE_EXPAND : TVE_COLLAPSE;
    if (Send(info) != 0) {
        Changed(ControlChange::Items);  // refused: the view goes back
        return;
    }
    n = Find(item);  // the handler may have changed the tree
    if (!n) return;
    n->expanded = expand;
    Changed(ControlChange::Items);
    info.code = Notify::ItemExpanded;
    Send(info);
}

void TreeControl::UserSelect(TreeItem item) {
    if (!IsUsable()) return;
    if (parent_) parent_->SetFocus(this);
    SelectItem(item);
}

std::vector<TreeItem> TreeControl::VisibleItems() const {
    std::vector<TreeItem> out;
    std::function<void(const std::vector<std::unique_ptr<Node>>&)> walk =
        [&](const std::vector<std::unique_ptr<Node>>& nodes) {
            for (const auto& n : nodes) {
                out.push_back(n->handle);
                if (n->expanded) walk(n->children);
            }
        };
    walk(top_);
    return out;
}

void TreeControl::UserKeyDown(int key) {
    if (!IsUsable()) return;
    NotifyInfo info;
    info.code = Notify::KeyDown;
    info.key = key;
    info.ctrl = IsKeyDown(VK_CONTROL);
    info.shift = IsKeyDown(VK_SHIFT);
    Send(info);
    std::vector<TreeItem> vis = VisibleItems();
    if (vis.empty()) return;
    auto it = std::find(vis.begin(), vis.end(), selected_);
    int pos = it == vis.end() ? -1 : static_cast<int>(it - vis.begin());
    switch (key) {
        case VK_UP:
            SelectItem(vis[std::max(0, pos - 1)]);
            break;
        case VK_DOWN:
            SelectItem(vis[std::min<int>(vis.size() - 1, pos + 1)]);
            break;
        case VK_HOME:
            SelectItem(vis.front());
            break;
        case VK_END:
            SelectItem(vis.back());
            break;
        case VK_RIGHT:
            if (selected_) UserExpand(selected_, true);
            break;
        case VK_LEFT:
            if (selected_) UserExpand(selected_, false);
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------- Progress, slider, scroll bar

void ProgressControl::SetRange32(int lower, int upper) {
    lower_ = lower;
    upper_ = upper;
    pos_ = std::clamp(pos_, std::min(lower_, upper_), std::max(lower_, upper_));
    Changed(ControlChange::State);
}

void ProgressControl::GetRange(int& lower, int& upper) const {
    lower = lower_;
    upper = upper_;
}

int ProgressControl::SetPos(int pos) {
    int prev = pos_;
    pos_ = std::clamp(pos, std::min(lower_, upper_), std::max(lower_, upper_));
    if (pos_ != prev) Changed(ControlChange::State);
    return prev;
}

int ProgressControl::OffsetPos(int delta) { return SetPos(pos_ + delta); }

int ProgressControl::SetStep(int step) {
    int prev = step_;
    step_ = step;
    return prev;
}

int ProgressControl::StepIt() {
    int prev = pos_;
    long long next = static_cast<long long>(pos_) + step_;
    if (next > std::max(lower_, upper_)) next = std::min(lower_, upper_);
    pos_ = static_cast<int>(next);
    Changed(ControlChange::State);
    return prev;
}

bool RangeControl::IsVertical() const {
    if (type_ == ControlType::Slider) return (style_ & TBS_VERT) != 0;
    return (style_ & SBS_VERT) != 0;
}

void RangeControl::SetRange(int minimum, int maximum) {
    min_ = minimum;
    max_ = std::max(minimum, maximum);
    pos_ = std::clamp(pos_, min_, max_);
    Changed(ControlChange::State);
}

void RangeControl::SetPos(int pos) {
    int p = std::clamp(pos, min_, max_);
    if (p == pos_) return;
    pos_ = p;
    Changed(ControlChange::State);
}

void RangeControl::SetPageSize(int page) {
    page_ = std::max(0, page);
    Changed(ControlChange::State);
}

void RangeControl::SetTicFreq(int freq) {
    ticFreq_ = std::max(1, freq);
    Changed(ControlChange::State);
}

void RangeControl::UserSetPos(int pos) {
    if (!IsUsable()) return;
    pos = std::clamp(pos, min_, max_);
    // A slider moves itself; a scroll bar waits for its owner to set the position.
    if (type_ == ControlType::Slider) SetPos(pos);
    NotifyInfo info;
    info.code = Notify::Scroll;
    info.scrollCode = SB_THUMBPOSITION;
    info.pos = pos;
    Send(info);
    if (type_ != ControlType::Slider) Changed(ControlChange::State);
}

void RangeControl::UserScroll(int scrollCode) {
    if (!IsUsable()) return;
    int p = pos_;
    switch (scrollCode) {
        case SB_LINEUP:
            p -= line_;
            break;
        case SB_LINEDOWN:
            p += line_;
            break;
        case SB_PAGEUP:
            p -= page_;
            break;
        case SB_PAGEDOWN:
            p += page_;
            break;
        case SB_TOP:
            p = min_;
            break;
        case SB_BOTTOM:
            p = max_;
            break;
        default:
            break;
    }
    p = std::clamp(p, min_, max_);
    if (type_ == ControlType::Slider) SetPos(p);
    NotifyInfo info;
    info.code = Notify::Scroll;
    info.scrollCode = scrollCode;
    info.pos = p;
    Send(info);
}

// ---------------------------------------------------------------- Tab

int TabControl::InsertItem(int index, const std::string& text) {
    int n = static_cast<int>(items_.size());
    if (index < 0 || index > n) index = n;
    items_.insert(items_.begin() + index, text);
    if (cur_ < 0)
        cur_ = 0;
    else if (cur_ >= index && n > 0)
        ++cur_;
    Changed(ControlChange::Items);
    return index;
}

bool TabControl::DeleteItem(int index) {
    if (index < 0 || index >= GetItemCount()) return false;
    items_.erase(items_.begin() + index);
    if (cur_ == index)
        cur_ = items_.empty() ? -1 : 0;
    else if (cur_ > index)
        --cur_;
    Changed(ControlChange::Items);
    return true;
}

bool TabControl::DeleteAllItems() {
    items_.clear();
    cur_ = -1;
    Changed(ControlChange::Items);
    return true;
}

std::string TabControl::GetItemText(int index) const {
    if (index < 0 || index >= GetItemCount()) return {};
    return items_[index];
}

int TabControl::SetCurSel(int index) {
    if (index < 0 || index >= GetItemCount()) return -1;
    int prev = cur_;
    cur_ = index;
    Changed(ControlChange::Selection);
    return prev;
}

void TabControl::UserSelect(int index) {
    if (!IsUsable() || index < 0 || index >= GetItemCount() || index == cur_) return;
    NotifyInfo info;
    info.code = Notify::TabSelChanging;
    if (Send(info) != 0) {
        Changed(ControlChange::Selection);
        return;
    }
    SetCurSel(index);
    info.code = Notify::TabSelChange;
    Send(info);
}

// ---------------------------------------------------------------- Chart and factory

void ChartControl::SetHook(ChartHook* hook) {
    hook_ = hook;
    Changed(ControlChange::All);
}

std::unique_ptr<Control> MakeControl(const ControlTemplate& t) {
    std::unique_ptr<Control> c;
    switch (t.type) {
        case ControlType::Static:
        case ControlType::GroupBox:
            c = std::make_unique<StaticControl>(t.type, t.id, t.style, t.text);
            break;
        case ControlType::Picture:
            c = std::make_unique<PictureControl>(t.id, t.style, t.text);
            break;
        case ControlType::Edit:
            c = std::make_unique<EditControl>(t.id, t.style, t.text);
            break;
        case ControlType::Button:
        case ControlType::CheckBox:
        case ControlType::RadioButton:
            c = std::make_unique<ButtonControl>(t.type, t.id, t.style, t.text);
            break;
        case ControlType::ComboBox:
            c = std::make_unique<ComboBoxControl>(t.id, t.style, t.text);
            break;
        case ControlType::ListBox:
            c = std::make_unique<ListBoxControl>(t.id, t.style, t.text);
            break;
        case ControlType::ReportList:
            c = std::make_unique<ReportListControl>(t.id, t.style, t.text);
            break;
        case ControlType::Tree:
            c = std::make_unique<TreeControl>(t.id, t.style, t.text);
            break;
        case ControlType::Progress:
            c = std::make_unique<ProgressControl>(t.id, t.style, t.text);
            break;
        case ControlType::Slider:
        case ControlType::ScrollBar:
            c = std::make_unique<RangeControl>(t.type, t.id, t.style, t.text);
            break;
        case ControlType::Tab:
            c = std::make_unique<TabControl>(t.id, t.style, t.text);
            break;
        case ControlType::Chart:
            c = std::make_unique<ChartControl>(t.id, t.style, t.text);
            break;
    }
    if (t.hidden) c->ShowWindow(SW_HIDE);
    if (t.disabled) c->EnableWindow(false);
    return c;
}

}  // namespace platform::ui
