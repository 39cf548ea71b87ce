/*
 * Holds the state common to controls and routes what happens in two directions: Changed tells the
 * host's view, and Send passes a notification to the parent dialog. Both do nothing without a
 * receiver, so a control can be built and changed before it is attached. The Ctrl and Shift state
 * kept here is set by a KeyStateScope and read through IsKeyDown.
 */
#include "platform/ui/Control.h"

#include "platform/ui/Dialog.h"

namespace platform::ui {

namespace {

// Per thread, so key handling on one thread doesn't show on another.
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

// Puts back the values found at construction, so a nested scope hands the outer one its keys
// again.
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

// Sets the position without telling the view, unlike MoveWindow.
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
    // Id and sender are filled in here, so callers set just the code and its details.
    info.id = id_;
    info.control = this;
    return parent_ ? parent_->DispatchNotify(info) : 0;
}

LResult Control::Send(Notify code) {
    NotifyInfo info;
    info.code = code;
    return Send(info);
}

}  // namespace platform::ui
