/*
 * Carries a dialog from template to teardown: BuildWindow turns the copied template into controls,
 * InitializeWindow runs OnInitDialog and places the first focus, and TeardownWindow drops the
 * controls again. Keys, typed text and mnemonics pass the hooks or a search first, then end in a
 * control or in DispatchCommand, which asks the message map before it falls back to OnCommand. The
 * modal loop, timers and posted calls are left to the host, while changes such as caption, style
 * and focus go to the attached view through NotifyView. The order of controls_ carries meaning:
 * tab order, radio groups and the mnemonic search all walk it.
 */
#include "platform/ui/Dialog.h"

#include <algorithm>
#include <cctype>

#include "platform/ui/Host.h"
#include "platform/ui/ResourceRegistry.h"
#include "platform/ui/TabStops.h"

namespace platform::ui {

namespace {

// The listed types refuse the focus even when enabled and visible; any other type takes it while
// IsUsable says so. Tab order, first focus and label mnemonics share this test.
bool TakesFocus(const Control& c) {
    switch (c.Type()) {
        case ControlType::Static:
        case ControlType::GroupBox:
        case ControlType::Picture:
        case ControlType::Progress:
        case ControlType::Chart:
            return false;
        default:
            return c.IsUsable();
    }
}

}  // namespace

char MnemonicOf(const std::string& text) {
    // Stops one short of the end, so a trailing '&' marks nothing. Written as i + 1 < size()
    // because size() - 1 would wrap round on an empty text.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] != '&')
            return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
        // Steps over the second '&' of a pair so that it cannot start a mnemonic itself: "Save &&
        // E&xit" gives 'x', not ' '.
        ++i;
    }
    return 0;
}

Dialog::Dialog(int templateId, Dialog* parent) : parent_(parent) {
    // The template is copied, so later changes to this dialog do not reach the registered one.
    // When none is found just the id is kept, and hasTemplate_ stays false, which makes DoModal
    // and Create refuse to run.
    if (const DialogTemplate* t = FindDialogTemplate(templateId)) {
        tmpl_ = *t;
        hasTemplate_ = true;
    } else {
        tmpl_.id = templateId;
    }
    caption_ = tmpl_.caption;
    style_ = tmpl_.style;
}

Dialog::Dialog(const DialogTemplate& tmpl, Dialog* parent)
    : tmpl_(tmpl), hasTemplate_(true), parent_(parent) {
    caption_ = tmpl_.caption;
    style_ = tmpl_.style;
}

// Covers a window destroyed without TeardownWindow. The token goes first, so posted messages still
// waiting are dropped. After a teardown the flags are false and view_ is null, so neither the host
// nor the view is told twice. OnDestroy and PostNcDestroy are not called from here.
Dialog::~Dialog() {
    alive_.reset();
    if ((built_ || created_) && HasHost()) GetHost().CloseWindow(*this);
    if (view_) view_->WindowChanged(*this, WindowChange::Destroyed, nullptr);
}

Host& Dialog::host() const { return GetHost(); }

// ---------------------------------------------------------------- running

int Dialog::DoModal() {
    if (!hasTemplate_) return -1;
    // Set before the run because EndDialog and DestroyWindow choose their path by it. ResetEnded
    // clears the result of an earlier run, so one object can be run again.
    modal_ = true;
    ResetEnded();
    int result = host().RunModal(*this);
    modal_ = false;
    return result;
}

bool Dialog::Create(Dialog* parent) {
    if (!hasTemplate_) return false;
    // Without an argument the parent given to the constructor stays.
    if (parent) parent_ = parent;
    modal_ = false;
    ResetEnded();
    host().ShowModeless(*this);
    return true;
}

// Result and flag are stored before anything is closed, so they can be read during the shutdown. A
// modeless window is torn down inside this call and may delete itself in PostNcDestroy, so a
// caller must not touch the dialog afterwards. With neither a modal run nor a created window, the
// result is just recorded.
void Dialog::EndDialog(int result) {
    result_ = result;
    ended_ = true;
    if (modal_) {
        host().EndModal(*this, result);
    } else if (created_) {
        DestroyWindow();
    }
}

void Dialog::DestroyWindow() {
    // A modal window is not torn down here: the request becomes the end of its run with IDCANCEL.
    // A result that EndDialog has already set is kept.
    if (modal_) {
        if (!ended_) EndDialog(IDCANCEL);
        return;
    }
    TeardownWindow();
}

bool Dialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void Dialog::OnOK() {
    if (!UpdateData(true)) return;
    EndDialog(IDOK);
}

void Dialog::OnCancel() { EndDialog(IDCANCEL); }

bool Dialog::PreTranslateMessage(unsigned message, int key) {
    (void)message;
    (void)key;
    return false;
}

const MessageMap& Dialog::GetMessageMap() const {
    static const MessageMap empty{};
    return empty;
}

void Dialog::OnSysCommand(unsigned command, std::intptr_t param) {
    (void)param;
    // The low four bits of a system command are reserved for the system, so they are masked off
    // before comparing: 0xF062 counts as 0xF060, which is SC_CLOSE.
    switch (command & 0xFFF0) {
        case SC_MINIMIZE:
            ShowWindow(SW_MINIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(SW_RESTORE);
            break;
        case SC_CLOSE:
            // Sent as a command rather than straight to OnCancel, so that a message map entry for
            // IDCANCEL sees the close box too.
            DispatchCommand(IDCANCEL);
            break;
        default:
            break;
    }
}

bool Dialog::OnCommand(int id) {
    if (id == IDOK) {
        OnOK();
        return true;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return true;
    }
    return false;
}

void Dialog::OnDefaultKey(int id) {
    Control* c = GetDlgItem(id);
    // Just a disabled control blocks the key. An id without a control still goes out, so Esc
    // cancels a dialog that has no Cancel button.
    if (c && !c->IsWindowEnabled()) return;
    DispatchCommand(id);
}

bool Dialog::UpdateData(bool saveAndValidate) {
    // Before the build and after teardown there are no controls to exchange with. BuildWindow sets
    // built_ before OnInitDialog runs, so the base OnInitDialog can load the members.
    if (!built_) return false;
    DataExchange dx(*this, saveAndValidate);
    DoDataExchange(dx);
    return !dx.Failed();
}

// ---------------------------------------------------------------- controls

Control* Dialog::GetDlgItem(int id) const {
    // With duplicate ids, the first control in controls_ order wins.
    for (const auto& c : controls_)
        if (c->GetDlgCtrlID() == id) return c.get();
    return nullptr;
}

Control* Dialog::AddControl(std::unique_ptr<Control> control, const Rect& pixelRect,
                            Control* parentControl) {
    // The raw pointer is taken now because the unique_ptr is moved into controls_ below. The new
    // control goes to the end of the list and so comes last in tab order.
    Control* c = control.get();
    c->SetParentControl(parentControl);
    // Pixels back to dialog units: a quarter of baseX across, an eighth of baseY down. With base
    // units 8 by 16, left 20 gives 20 * 4 / 8 = 10 and top 32 gives 32 * 8 / 16 = 16. Fractions
    // are cut off, and max(1, ...) prevents a division by zero.
    Rect dlu{pixelRect.left * 4 / std::max(1, units_.baseX),
             pixelRect.top * 8 / std::max(1, units_.baseY),
             pixelRect.right * 4 / std::max(1, units_.baseX),
             pixelRect.bottom * 8 / std::max(1, units_.baseY)};
    c->Attach(this, dlu, pixelRect);
    controls_.push_back(std::move(control));
    NotifyView(WindowChange::ControlAdded, c);
    return c;
}

void Dialog::RemoveControl(Control* control) {
    // Its children first, as a window's child windows go with it.
    for (bool found = true; found;) {
        found = false;
        for (const auto& c : controls_) {
            if (c->GetParentControl() == control) {
                RemoveControl(c.get());
                found = true;
                // The recursive call erased from controls_, which invalidates this loop's
                // iterators, so the scan is left at once and begun again until no child is found.
                break;
            }
        }
    }
    auto it = std::find_if(controls_.begin(), controls_.end(),
                           [&](const std::unique_ptr<Control>& c) { return c.get() == control; });
    if (it == controls_.end()) return;
    // Cleared directly, not through SetFocus, so the leaving control gets no OnKillFocus. The view
    // is told next, while the control still exists, and the erase comes last.
    if (focus_ == control) focus_ = nullptr;
    NotifyView(WindowChange::ControlRemoved, control);
    controls_.erase(it);
}

std::string Dialog::GetDlgItemText(int id) const {
    Control* c = GetDlgItem(id);
    return c ? c->GetWindowText() : std::string();
}

void Dialog::SetDlgItemText(int id, const std::string& text) {
    if (Control* c = GetDlgItem(id)) c->SetWindowText(text);
}

// The unsigned form reinterprets the bits: with a 32-bit int, -1 is shown as 4294967295.
void Dialog::SetDlgItemInt(int id, int value, bool isSigned) {
    SetDlgItemText(id,
                   isSigned ? std::to_string(value) : std::to_string(static_cast<unsigned>(value)));
}

void Dialog::CheckDlgButton(int id, int check) {
    if (auto* b = GetControl<ButtonControl>(id)) b->SetCheck(check);
}

int Dialog::IsDlgButtonChecked(int id) const {
    auto* b = GetControl<ButtonControl>(id);
    return b ? b->GetCheck() : BST_UNCHECKED;
}

// The range is one of id values, not of positions or WS_GROUP. Any ButtonControl inside it is set
// or cleared, so other buttons must not have ids in between. A checkId outside the range leaves
// them all unchecked.
void Dialog::CheckRadioButton(int firstId, int lastId, int checkId) {
    for (const auto& c : controls_) {
        int id = c->GetDlgCtrlID();
        if (id < firstId || id > lastId) continue;
        if (auto* b = dynamic_cast<ButtonControl*>(c.get()))
            b->SetCheck(id == checkId ? BST_CHECKED : BST_UNCHECKED);
    }
}

int Dialog::GetCheckedRadioButton(int firstId, int lastId) const {
    for (const auto& c : controls_) {
        int id = c->GetDlgCtrlID();
        if (id < firstId || id > lastId) continue;
        auto* b = dynamic_cast<ButtonControl*>(c.get());
        if (b && b->GetCheck() == BST_CHECKED) return id;
    }
    return 0;
}

std::vector<ButtonControl*> Dialog::RadioGroupOf(int id) const {
    std::vector<ButtonControl*> group;
    int n = static_cast<int>(controls_.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (controls_[i]->GetDlgCtrlID() == id) {
            at = i;
            break;
        }
    if (at < 0) return group;
    // Walks back to the nearest control with WS_GROUP, or to the first control when there is none.
    // For a group box with WS_GROUP, radios A and B, then OK with WS_GROUP, asking for B goes back
    // to the box, collects A and B and stops at OK.
    int start = at;
    while (start > 0 && !(controls_[start]->GetStyle() & WS_GROUP)) --start;
    for (int i = start; i < n; ++i) {
        // The starting control normally carries WS_GROUP itself, so the end test begins with the
        // one after it.
        if (i > start && (controls_[i]->GetStyle() & WS_GROUP)) break;
        // The type check replaces a dynamic_cast: a control that reports RadioButton must be a
        // ButtonControl.
        if (controls_[i]->Type() == ControlType::RadioButton)
            group.push_back(static_cast<ButtonControl*>(controls_[i].get()));
    }
    return group;
}

void Dialog::ShowControl(int id, bool show) {
    if (Control* c = GetDlgItem(id)) c->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void Dialog::EnableControl(int id, bool enable) {
    if (Control* c = GetDlgItem(id)) c->EnableWindow(enable);
}

// ---------------------------------------------------------------- window

void Dialog::SetWindowText(const std::string& caption) {
    caption_ = caption;
    NotifyView(WindowChange::Caption);
}

void Dialog::ModifyStyle(unsigned remove, unsigned add) {
    // Removal comes first, so a bit named in both arguments ends up set.
    style_ = (style_ & ~remove) | add;
    NotifyView(WindowChange::Style);
}

// Visible and minimized are separate flags. Hiding leaves minimized_ alone, minimizing leaves
// visible_ alone, and SW_SHOW makes a minimized window visible without restoring it.
void Dialog::ShowWindow(int showCommand) {
    switch (showCommand) {
        case SW_HIDE:
            visible_ = false;
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
            minimized_ = true;
            break;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
            minimized_ = false;
            visible_ = true;
            break;
        default:
            visible_ = true;
            break;
    }
    NotifyView(WindowChange::Shown);
}

Rect Dialog::MapDialogRect(const Rect& dlu) const {
    return {units_.XToPixels(dlu.left), units_.YToPixels(dlu.top), units_.XToPixels(dlu.right),
            units_.YToPixels(dlu.bottom)};
}

void Dialog::AppendSystemMenu(unsigned command, const std::string& text) {
    sysMenu_.push_back({command, text});
    NotifyView(WindowChange::SystemMenu);
}

void Dialog::AppendSystemMenuSeparator() {
    sysMenu_.push_back({0, std::string()});
    NotifyView(WindowChange::SystemMenu);
}

void Dialog::SetFocus(int id) { SetFocus(GetDlgItem(id)); }

void Dialog::SetFocus(Control* control) {
    // Setting the same focus again is ignored, so no handler runs twice. Usability is not checked
    // here; callers that need it test it first.
    if (control == focus_) return;
    Control* old = focus_;
    focus_ = control;
    NotifyView(WindowChange::Focus, control);
    if (control) FocusMoved(control);
    if (old) old->OnKillFocus();
    // FocusMoved or OnKillFocus may have moved the focus elsewhere, in which case this control
    // must not be told that it has it.
    if (control && focus_ == control) control->OnSetFocus();
}

std::vector<Control*> Dialog::TabOrder() const {
    std::vector<Control*> order;
    for (const auto& c : controls_)
        if (TakesFocus(*c) && (c->GetStyle() & WS_TABSTOP)) order.push_back(c.get());
    if (order.empty())
        for (const auto& c : controls_)
            if (TakesFocus(*c)) order.push_back(c.get());
    return order;
}

// Finds the entry in the tab order that stands for a control. In a radio group often just one
// button has WS_TABSTOP: with the stop on A and the focus on B, the answer is A, so Tab goes on
// from the group's place. Gives nullptr when nothing in the order stands for the control.
Control* TabStopOf(const Dialog& dialog, const Control* control) {
    if (!control) return nullptr;
    const std::vector<Control*> order = dialog.TabOrder();
    auto it = std::find(order.begin(), order.end(), control);
    if (it != order.end()) return *it;
    if (control->Type() != ControlType::RadioButton) return nullptr;
    for (ButtonControl* b : dialog.RadioGroupOf(control->GetDlgCtrlID()))
        if (std::find(order.begin(), order.end(), b) != order.end()) return b;
    return nullptr;
}

// Picks where Tab really lands. Entering a radio group from outside goes to its checked button if
// that can take the focus: with the stop on A and C checked, Tab from an edit reaches C. Other
// stops are returned unchanged.
Control* TabTarget(const Dialog& dialog, Control* stop, const Control* from) {
    if (!stop || stop->Type() != ControlType::RadioButton) return stop;
    const std::vector<ButtonControl*> group = dialog.RadioGroupOf(stop->GetDlgCtrlID());
    if (std::find(group.begin(), group.end(), from) != group.end()) return stop;  // within it
    for (ButtonControl* b : group)
        if (b->GetCheck() == BST_CHECKED && TakesFocus(*b)) return b;
    return stop;
}

void Dialog::NextDlgCtrl(bool previous) {
    std::vector<Control*> order = TabOrder();
    if (order.empty()) return;
    auto it = std::find(order.begin(), order.end(), TabStopOf(*this, focus_));
    int n = static_cast<int>(order.size());
    // Without a current stop, the start is chosen so that one step lands on an end of the order:
    // -1 moves forward to 0, and 0 moves back to the last.
    int at = it == order.end() ? (previous ? 0 : -1) : static_cast<int>(it - order.begin());
    // In C++ the remainder of a negative number is negative, hence the added n: going back from 0
    // with n = 3 gives -1 % 3 = -1, then 2, the last entry.
    int next = ((previous ? at - 1 : at + 1) % n + n) % n;
    GoToDlgCtrl(TabTarget(*this, order[next], focus_));
}

void Dialog::GoToDlgCtrl(Control* control) {
    SetFocus(control);
    // A focus handler may have sent the focus elsewhere; the text is then left unselected.
    if (!control || focus_ != control) return;
    if (auto* e = dynamic_cast<EditControl*>(control)) {
        e->SetSel(0, -1);
    } else if (auto* cb = dynamic_cast<ComboBoxControl*>(control); cb && !cb->IsDropDownList()) {
        cb->SetEditSel(0, -1);
    }
}

void Dialog::SetTimer(unsigned id, unsigned milliseconds) {
    host().SetTimer(*this, id, milliseconds);
}

void Dialog::KillTimer(unsigned id) { host().KillTimer(*this, id); }

void Dialog::PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    // The lambda holds a weak copy of the token, since the dialog may be deleted before the host
    // runs it. The destructor resets alive_, lock() then fails, and this is not used.
    std::weak_ptr<int> alive = alive_;
    host().Post([this, alive, message, wParam, lParam] {
        if (alive.lock()) SendMessage(message, wParam, lParam);
    });
}

// Runs the map's handler before returning and gives back what it left in m.result. Without an
// entry WM_CLOSE acts as Cancel, and the return value is 0.
LResult Dialog::SendMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    Message m;
    m.kind = MessageKind::User;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    if (const MessageEntry* e = GetMessageMap().Find(m)) {
        e->call(*this, m);
        return m.result;
    }
    if (message == WM_CLOSE) DispatchCommand(IDCANCEL);
    return 0;
}

// ---------------------------------------------------------------- user's actions

bool Dialog::RunKeyHooks(unsigned message, int key) { return PreTranslateMessage(message, key); }

void Dialog::PressKey(int key, bool ctrl, bool shift) {
    KeyStateScope keys(ctrl, shift);
    if (focus_ && focus_->PreTranslateKey(WM_KEYDOWN, key)) return;
    if (RunKeyHooks(WM_KEYDOWN, key)) return;
    if (OnNavigationKey(key, ctrl, shift)) return;
    // A focused control that has become disabled or hidden still gets its hook above, but not its
    // own key handling.
    if (focus_ && focus_->IsUsable() && focus_->HandleKey(key, ctrl, shift)) return;
    if (key == VK_RETURN) {
        auto* b = dynamic_cast<ButtonControl*>(focus_);
        // Check boxes and radio buttons are ButtonControls too, but Enter on them goes on to the
        // default button. Space below clicks any usable one.
        if (b && b->Type() == ControlType::Button && b->IsUsable()) {
            b->UserClick();
            return;
        }
        OnDefaultKey(GetDefaultButtonId());
    } else if (key == VK_ESCAPE) {
        OnDefaultKey(IDCANCEL);
    } else if (key == VK_SPACE) {
        auto* b = dynamic_cast<ButtonControl*>(focus_);
        if (b && b->IsUsable()) b->UserClick();
    }
}

bool Dialog::OnNavigationKey(int key, bool ctrl, bool shift) {
    (void)ctrl;
    if (key != VK_TAB) return false;
    NextDlgCtrl(shift);
    return true;
}

Control* Dialog::FindMnemonic(char letter) const {
    letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    const int n = static_cast<int>(controls_.size());
    int start = 0;
    // The search starts behind the focused control and reaches it last: with five controls and the
    // focus at 3, the order is 4, 0, 1, 2, 3. Pressing a letter shared by several controls can
    // thus move on from one to the next. Without focus it starts at 0.
    for (int i = 0; i < n; ++i)
        if (controls_[i].get() == focus_) start = i + 1;
    for (int k = 0; k < n; ++k) {
        Control* c = controls_[(start + k) % n].get();
        if (!c->IsWindowVisible() || MnemonicOf(c->GetWindowText()) != letter) continue;
        switch (c->Type()) {
            case ControlType::Static:
            case ControlType::GroupBox:
                // A label needs just to be visible, since it hands the focus on, while the buttons
                // below must be usable.
                return c;
            case ControlType::Button:
            case ControlType::CheckBox:
            case ControlType::RadioButton:
                if (c->IsUsable()) return c;
                break;
            // For other types, such as edits, the text is content, so an '&' in it is no mnemonic.
            default:
                break;
        }
    }
    return nullptr;
}

void Dialog::ActOnMnemonic(Control& control) {
    if (control.Type() == ControlType::Static || control.Type() == ControlType::GroupBox) {
        // The control the label names is the next one in tab order after it.
        bool after = false;
        for (const auto& c : controls_) {
            if (c.get() == &control) {
                after = true;
            } else if (after && TakesFocus(*c) && (c->GetStyle() & WS_TABSTOP)) {
                GoToDlgCtrl(c.get());
                return;
            }
        }
        // The search does not wrap round: a label with no tab stop after it does nothing, yet
        // PressMnemonic reports the letter as used.
        return;
    }
    // Relies on FindMnemonic returning labels, group boxes and button types; another control type
    // must not be passed in.
    auto& button = static_cast<ButtonControl&>(control);
    if (button.Type() != ControlType::Button) SetFocus(&button);
    button.UserClick();
}

bool Dialog::PressMnemonic(char letter) {
    Control* c = FindMnemonic(letter);
    if (!c) return false;
    ActOnMnemonic(*c);
    return true;
}

void Dialog::TypeText(const std::string& text) {
    for (char ch : text) {
        // Through unsigned char, so that bytes above 127 reach the hooks as 128 to 255 and not as
        // negative codes. focus_ is read again for each character because a handler may move it.
        int code = static_cast<unsigned char>(ch);
        if (focus_ && focus_->PreTranslateKey(WM_CHAR, code)) continue;
        if (RunKeyHooks(WM_CHAR, code)) continue;
        if (auto* e = dynamic_cast<EditControl*>(focus_)) {
            e->UserType(std::string(1, ch));
        } else if (auto* cb = dynamic_cast<ComboBoxControl*>(focus_)) {
            // At the end of the edit text, or over its selection (the keyboard's entry selects it).
            std::string text = cb->GetWindowText();
            int start = -1, end = -1;
            cb->GetEditSel(start, end);
            // A negative start means no position is known, so the character is appended. Otherwise
            // it replaces the selection: "abc" with 1 to 3 selected and 'x' typed becomes "ax".
            if (start < 0) start = end = static_cast<int>(text.size());
            cb->UserSetEditText(text.replace(start, end - start, 1, ch));
        }
    }
}

bool Dialog::ClickButton(int id) {
    auto* b = GetControl<ButtonControl>(id);
    if (!b) return false;
    b->UserClick();
    return true;
}

bool Dialog::TypeInto(int id, const std::string& text) {
    Control* c = GetDlgItem(id);
    if (!c) return false;
    // The control exists but the user could not type into it, so nothing changes and the call
    // still succeeds.
    if (!c->IsUsable()) return true;
    SetFocus(c);
    if (auto* e = dynamic_cast<EditControl*>(c)) {
        e->UserSetText(text);
    } else if (auto* cb = dynamic_cast<ComboBoxControl*>(c)) {
        cb->UserSetEditText(text);
    } else {
        return false;
    }
    return true;
}

void Dialog::DispatchSysCommand(unsigned command, std::intptr_t param) {
    Message m;
    m.kind = MessageKind::SysCommand;
    // The map is asked with the full command value; the masking of the low bits happens later, in
    // OnSysCommand.
    m.id = static_cast<int>(command);
    m.lParam = param;
    if (const MessageEntry* e = GetMessageMap().Find(m)) {
        e->call(*this, m);
        return;
    }
    OnSysCommand(command, param);
}

// ---------------------------------------------------------------- dispatch

LResult Dialog::DispatchNotify(NotifyInfo& info) {
    Message m;
    m.kind = MessageKind::Notify;
    m.code = info.code;
    // The map entry works on the caller's own info through this pointer, and its m.result becomes
    // the answer to the control.
    m.id = info.id;
    m.info = &info;
    if (const MessageEntry* e = GetMessageMap().Find(m)) {
        e->call(*this, m);
        return m.result;
    }
    return 0;
}

void Dialog::DispatchCommand(int id) {
    // Builds the same Clicked notification for keys and the close box as for a button, so one map
    // entry serves them all. info.control is null when no control has the id.
    NotifyInfo info;
    info.code = Notify::Clicked;
    info.id = id;
    info.control = GetDlgItem(id);
    Message m;
    m.kind = MessageKind::Notify;
    m.code = Notify::Clicked;
    m.id = id;
    m.info = &info;
    if (const MessageEntry* e = GetMessageMap().Find(m)) {
        e->call(*this, m);
        // A map entry replaces the default: with one for IDOK, OnOK runs only if that handler
        // calls it.
        return;
    }
    OnCommand(id);
}

void Dialog::DispatchTimer(unsigned id) { OnTimer(id); }

// ---------------------------------------------------------------- host side

bool Dialog::BuildWindow(BaseUnits units) {
    if (built_) return true;
    // Must be set before the loop, because MapDialogRect converts with units_.
    units_ = units;
    clientSize_ = {units.XToPixels(tmpl_.cx), units.YToPixels(tmpl_.cy)};
    for (const ControlTemplate& t : tmpl_.controls) {
        std::unique_ptr<Control> c = MakeControl(t);
        Rect dlu = Rect::FromXYWH(t.x, t.y, t.cx, t.cy);
        // The edges are converted, not width and height, so controls that touch in dialog units
        // also touch in pixels.
        c->Attach(this, dlu, MapDialogRect(dlu));
        controls_.push_back(std::move(c));
    }
    built_ = true;
    return true;
}

void Dialog::InitializeWindow() {
    if (!built_) BuildWindow(host().DialogBaseUnits(tmpl_.fontName, tmpl_.fontPointSize));
    if (initialized_) return;
    // The flags are set before OnInitDialog, so a nested call returns early, and an EndDialog from
    // inside it finds a created window to close.
    initialized_ = true;
    created_ = true;
    visible_ = true;
    bool defaultFocus = OnInitDialog();
    // A focus chosen in OnInitDialog is kept even when it returns true. created_ is tested again
    // because OnInitDialog may have closed the window.
    if (defaultFocus && !focus_ && created_) {
        for (const auto& c : controls_) {
            if (TakesFocus(*c) && (c->GetStyle() & WS_TABSTOP)) {
                SetFocus(c.get());
                break;
            }
        }
        if (!focus_)
            for (const auto& c : controls_)
                if (TakesFocus(*c)) {
                    SetFocus(c.get());
                    break;
                }
    }
}

// OnDestroy runs first, while the controls and their text can still be read, and the view is told
// before its pointer is dropped. Clearing the flags makes a second call return at once and lets
// the dialog be built again. result_ and ended_ are left as they are, so the outcome stays
// readable.
void Dialog::TeardownWindow() {
    if (!built_ && !created_) return;
    if (created_) OnDestroy();
    NotifyView(WindowChange::Destroyed);
    if (HasHost()) host().CloseWindow(*this);
    view_ = nullptr;
    focus_ = nullptr;
    controls_.clear();
    built_ = false;
    initialized_ = false;
    created_ = false;
    visible_ = false;
    PostNcDestroy();  // may delete this
}

void Dialog::NotifyView(WindowChange what, Control* control) {
    if (view_) view_->WindowChanged(*this, what, control);
}

// The first default push button in control order counts, even when disabled; OnDefaultKey makes
// that check. IDOK is returned even if no control has that id.
int Dialog::GetDefaultButtonId() const {
    for (const auto& c : controls_) {
        auto* b = dynamic_cast<ButtonControl*>(c.get());
        if (b && b->Type() == ControlType::Button && b->IsDefault()) return b->GetDlgCtrlID();
    }
    return IDOK;
}

// Begin and end each check for a host, so the scope also works in code that runs without one.
WaitCursor::WaitCursor() {
    if (HasHost()) GetHost().BeginWaitCursor();
}

WaitCursor::~WaitCursor() {
    if (HasHost()) GetHost().EndWaitCursor();
}

}  // namespace platform::ui
