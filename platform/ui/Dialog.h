// Dialogs: built from a template, owning their controls, with a message map, data exchange and
// the lifecycle of a modal or modeless window. Property pages and sheets derive from Dialog.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/MessageMap.h"

namespace platform::ui {

class Host;

// An item of a window's system menu (a separator has command 0 and no text).
// The letter after a single '&' in a control's text, lower case ("&&" is a plain '&'); 0 when
// the text names no mnemonic.
char MnemonicOf(const std::string& text);

struct SystemMenuItem {
    unsigned command = 0;
    std::string text;
    bool IsSeparator() const { return command == 0 && text.empty(); }
};

// What changed, for the host's view of a window.
enum class WindowChange {
    Caption,
    Shown,
    Ended,
    Focus,
    ControlAdded,
    ControlRemoved,
    Pages,
    ActivePage,
    SystemMenu,
    Style,
    Destroyed
};

class WindowView {
public:
    virtual ~WindowView() = default;
    virtual void WindowChanged(Dialog& dialog, WindowChange what, Control* control) = 0;
};

class Dialog {
public:
    // The template comes from the program's resources; a missing one makes DoModal return -1.
    explicit Dialog(int templateId, Dialog* parent = nullptr);
    explicit Dialog(const DialogTemplate& tmpl, Dialog* parent = nullptr);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // ---- Running ----
    // Runs modally through the host; returns the EndDialog result (-1 without a template).
    virtual int DoModal();
    // Modeless: builds, initialises and shows the window; false without a template.
    bool Create(Dialog* parent = nullptr);
    // Ends a modal run with a result; on a modeless window, destroys it. A page ends its sheet.
    virtual void EndDialog(int result);
    // Destroys the window: OnDestroy, the host lets go of it, then PostNcDestroy.
    void DestroyWindow();

    // ---- Overridables ----
    // Called once when the window is built; the base loads the members into the controls
    // (UpdateData(false)). Returns true to let the system put the focus on the first control.
    virtual bool OnInitDialog();
    // The base: UpdateData(true) and, when that succeeds, EndDialog(IDOK).
    virtual void OnOK();
    // The base: EndDialog(IDCANCEL).
    virtual void OnCancel();
    // Window about to go away (controls still there).
    virtual void OnDestroy() {}
    // After the window went away; a modeless dialog on the heap may delete itself here.
    virtual void PostNcDestroy() {}
    // Key hook ahead of the controls and the dialog's own key handling; true consumes the key.
    virtual bool PreTranslateMessage(unsigned message, int key);
    virtual void DoDataExchange(DataExchange& dx) { (void)dx; }
    virtual const MessageMap& GetMessageMap() const;
    // System commands not taken by the message map: SC_MINIMIZE minimises, SC_RESTORE restores,
    // SC_CLOSE acts as Cancel.
    virtual void OnSysCommand(unsigned command, std::intptr_t param);
    // The dialog's timers (SetTimer).
    virtual void OnTimer(unsigned id) { (void)id; }
    // Button commands not taken by the message map: IDOK calls OnOK, IDCANCEL OnCancel.
    // Returns true when handled.
    virtual bool OnCommand(int id);
    // Enter and Esc that no control took: the command of the default button or IDCANCEL
    // (nothing when that button exists and is disabled). A page hands them to its sheet.
    virtual void OnDefaultKey(int id);

    // ---- Data exchange ----
    bool UpdateData(bool saveAndValidate = true);

    // ---- Controls ----
    Control* GetDlgItem(int id) const;
    template <class C>
    C* GetControl(int id) const {
        return dynamic_cast<C*>(GetDlgItem(id));
    }
    // Controls in template (tab) order.
    const std::vector<std::unique_ptr<Control>>& Controls() const { return controls_; }
    // Adds a control at run time (pixel rectangle) and returns it. With a parent control it is
    // that control's child (an editor over a report list's cell, the rectangle in the list's
    // client pixels as GetSubItemRect gives them); it goes when its parent goes.
    Control* AddControl(std::unique_ptr<Control> control, const Rect& pixelRect,
                        Control* parentControl = nullptr);
    // Removes and destroys a control and the controls created in it (not from inside its own
    // member function: post it).
    void RemoveControl(Control* control);

    std::string GetDlgItemText(int id) const;
    void SetDlgItemText(int id, const std::string& text);
    void SetDlgItemInt(int id, int value, bool isSigned = true);
    void CheckDlgButton(int id, int check);
    int IsDlgButtonChecked(int id) const;
    // Checks one radio button of first..last and clears the rest.
    void CheckRadioButton(int firstId, int lastId, int checkId);
    int GetCheckedRadioButton(int firstId, int lastId) const;  // 0 when none
    // The radio buttons of the group that holds `id` (group runs from a WS_GROUP control to the
    // next one).
    std::vector<ButtonControl*> RadioGroupOf(int id) const;
    void ShowControl(int id, bool show);
    void EnableControl(int id, bool enable);

    // ---- Window ----
    int GetTemplateId() const { return tmpl_.id; }
    const DialogTemplate& Template() const { return tmpl_; }
    bool HasTemplate() const { return hasTemplate_; }
    std::string GetWindowText() const { return caption_; }
    void SetWindowText(const std::string& caption);
    Dialog* GetParent() const { return parent_; }
    unsigned GetStyle() const { return style_; }
    void ModifyStyle(unsigned remove, unsigned add);
    // SW_HIDE, SW_SHOW, SW_MINIMIZE, SW_RESTORE...
    void ShowWindow(int showCommand);
    bool IsWindowVisible() const { return visible_; }
    bool IsIconic() const { return minimized_; }
    void EnableWindow(bool enable) { enabled_ = enable; }
    bool IsWindowEnabled() const { return enabled_; }
    // Client area in pixels.
    Rect GetClientRect() const { return {0, 0, clientSize_.cx, clientSize_.cy}; }
    Rect MapDialogRect(const Rect& dlu) const;
    bool IsWindowCreated() const { return created_; }
    bool IsEnded() const { return ended_; }
    int GetResult() const { return result_; }

    // System menu (present when the style has WS_SYSMENU).
    bool HasSystemMenu() const { return (style_ & WS_SYSMENU) != 0; }
    void AppendSystemMenu(unsigned command, const std::string& text);
    void AppendSystemMenuSeparator();
    const std::vector<SystemMenuItem>& SystemMenu() const { return sysMenu_; }

    // Focus.
    void SetFocus(int id);
    void SetFocus(Control* control);
    Control* GetFocus() const { return focus_; }
    // Moves the focus to the next (or previous) usable control with a tab stop, as the keyboard
    // does (GoToDlgCtrl).
    void NextDlgCtrl(bool previous = false);
    // The focus brought to a control by the keyboard (Tab, Shift+Tab, a label's mnemonic): an
    // edit field's whole text is selected, a drop-down's edit text too, so what the user types
    // replaces it.
    void GoToDlgCtrl(Control* control);
    // The usable controls with a tab stop in tab order (every usable one when none has a stop).
    std::vector<Control*> TabOrder() const;

    // Timers (through the host): OnTimer gets them.
    void SetTimer(unsigned id, unsigned milliseconds);
    void KillTimer(unsigned id);

    // Messages of the program's own. PostMessage may be called from any thread; the message is
    // delivered on the UI thread, and dropped when the window is gone by then.
    void PostMessage(unsigned message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
    LResult SendMessage(unsigned message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);

    // ---- The user's actions (hosts and tests) ----
    // A key: the focused control's hook, PreTranslateMessage (the page's, then the sheet's), the
    // focused control's own keys, then Enter presses the focused push button or the default
    // button (IDOK) and Esc sends IDCANCEL.
    virtual void PressKey(int key, bool ctrl = false, bool shift = false);
    // Alt and a letter or digit: the control whose text marks it with '&' (searched after the
    // focus, round the dialog). A label or group box moves the focus to the next control in
    // tab order after it; a push button is clicked; a check box or radio button takes the focus
    // and is clicked. False when no control has the mnemonic.
    virtual bool PressMnemonic(char letter);
    // Typed characters into the focused control.
    void TypeText(const std::string& text);
    // Clicks the button with this id (as the user would: nothing when hidden or disabled).
    // False when there is no such button.
    bool ClickButton(int id);
    // Sets an edit's (or a drop-down combo's) text as the user would type it: focus, then the
    // text replaces the old one. False when there is no such control.
    bool TypeInto(int id, const std::string& text);
    // The window's close box: SC_CLOSE.
    void UserClose() { DispatchSysCommand(SC_CLOSE, 0); }
    void DispatchSysCommand(unsigned command, std::intptr_t param);

    // ---- Dispatch (controls and hosts) ----
    LResult DispatchNotify(NotifyInfo& info);
    // A command from a button or key: the map's Clicked entry, else IDOK/IDCANCEL defaults.
    void DispatchCommand(int id);
    void DispatchTimer(unsigned id);
    // A key message through the hooks; true when one consumed it.
    virtual bool RunKeyHooks(unsigned message, int key);
    // Keys that move between controls or pages, after the hooks and before the focused
    // control's own keys; true when used. The base: Tab and Shift+Tab round the tab order.
    virtual bool OnNavigationKey(int key, bool ctrl, bool shift);
    // The control with this mnemonic, searched after the focus round the dialog; nullptr when
    // none. Acting on it: see PressMnemonic.
    Control* FindMnemonic(char letter) const;
    void ActOnMnemonic(Control& control);

    // ---- Host side ----
    // Builds the controls from the template with the host's base units (once).
    virtual bool BuildWindow(BaseUnits units);
    // Builds if needed and runs OnInitDialog once.
    virtual void InitializeWindow();
    // OnDestroy, the view is told, PostNcDestroy. Safe to call twice.
    virtual void TeardownWindow();
    void ResetEnded() {
        ended_ = false;
        result_ = 0;
    }
    void SetView(WindowView* view) { view_ = view; }
    WindowView* GetView() const { return view_; }
    void NotifyView(WindowChange what, Control* control = nullptr);
    void SetClientSize(Size size) { clientSize_ = size; }
    // The dialog's default button id (IDOK unless a push button carries BS_DEFPUSHBUTTON).
    int GetDefaultButtonId() const;
    // A token whose weak references tell that the window object is still alive.
    std::weak_ptr<int> AliveToken() const { return alive_; }

protected:
    Host& host() const;
    // The focus moved to a control of this window (not nullptr); a page and its sheet take
    // the focus from each other here.
    virtual void FocusMoved(Control* control) { (void)control; }

    DialogTemplate tmpl_;
    bool hasTemplate_ = false;
    Dialog* parent_ = nullptr;
    std::vector<std::unique_ptr<Control>> controls_;
    std::string caption_;
    unsigned style_ = 0;
    BaseUnits units_;
    Size clientSize_;
    bool built_ = false;
    bool created_ = false;  // OnInitDialog has run, window not yet torn down
    bool initialized_ = false;
    bool modal_ = false;
    bool ended_ = false;
    int result_ = 0;
    bool visible_ = false;
    bool minimized_ = false;
    bool enabled_ = true;
    std::vector<SystemMenuItem> sysMenu_;
    Control* focus_ = nullptr;
    WindowView* view_ = nullptr;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// Turns the wait cursor on for the life of a scope (through the host).
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace platform::ui
