// The base of every control: a plain object addressed by id inside its dialog. Each control has
// two kinds of entry: the program's calls (SetWindowText, SetCurSel, InsertItem...) which change
// state and tell the view, and the user's actions (the `User...` calls) which a host or a test
// makes on behalf of the person at the screen; these also send the notifications a real control
// sends. One file per control kind derives from it.
#pragma once

#include <cstdint>
#include <string>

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
    unsigned oldState = 0;  // ItemChanged; Click: the clicked row's state before the click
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
    Scroll,
    TextAppended  // an edit's text grew at its end (EditControl::AppendText)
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
    // The control this one was created in (an editor over a list's cell); nullptr for the
    // dialog's own controls. Its rectangle is then in that control's client pixels.
    Control* GetParentControl() const { return parentControl_; }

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
    void SetParentControl(Control* control) { parentControl_ = control; }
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
    Control* parentControl_ = nullptr;
    ControlView* view_ = nullptr;
};

}  // namespace platform::ui
