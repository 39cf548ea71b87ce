// Property sheets and their pages. A page is a dialog built from its own template and shown in
// the sheet's tab area; its window is built the first time it becomes active (OnInitDialog once,
// then OnSetActive on every activation). The sheet has the OK, Cancel, Apply and Help buttons
// (ids IDOK, IDCANCEL, ID_APPLY_NOW, IDHELP) as its own controls, which its OnInitDialog may
// hide, relabel or move.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Dialog.h"

namespace platform::ui {

class PropertySheet;

class PropertyPage : public Dialog {
public:
    explicit PropertyPage(int templateId);
    explicit PropertyPage(const DialogTemplate& tmpl);
    // A page that goes away leaves its sheet.
    ~PropertyPage() override;

    // Tab title: the title set here, else the template's caption.
    void SetTitle(const std::string& title) { title_ = title; }
    std::string GetTitle() const { return title_.empty() ? tmpl_.caption : title_; }
    PropertySheet* GetSheet() const { return sheet_; }

    // Page becomes active; false refuses (the sheet stays on the page it was on).
    virtual bool OnSetActive() { return true; }
    // Page is left (another page chosen, or the sheet closes); the base saves the controls into
    // the members (UpdateData(true)); false refuses.
    virtual bool OnKillActive() { return UpdateData(true); }
    // The sheet's OK or Apply: the base calls OnOK and returns true; false keeps the sheet open.
    virtual bool OnApply() {
        OnOK();
        return true;
    }
    // Sheet closed with OK (through the base OnApply) or Cancel. Not dialog ends for a page.
    void OnOK() override {}
    void OnCancel() override {}
    // Sheet's Cancel; false keeps the sheet open.
    virtual bool OnQueryCancel() { return true; }
    // Sheet's Cancel after OnQueryCancel agreed; the base calls OnCancel.
    virtual void OnReset() { OnCancel(); }

    // A page has no run of its own: this ends the sheet's.
    void EndDialog(int result) override;

    // Keys go through the page's hook, then the sheet's; Enter and Esc that no control took
    // go to the sheet (its default button, Cancel).
    bool RunKeyHooks(unsigned message, int key) override;
    void OnDefaultKey(int id) override;
    // In a sheet, Tab goes round the sheet (the page's controls, the sheet's buttons, its tab
    // strip), Ctrl+Tab and Ctrl+PageUp/PageDown change the page, and mnemonics are the page's
    // first, then the sheet's.
    bool OnNavigationKey(int key, bool ctrl, bool shift) override;
    bool PressMnemonic(char letter) override;

    // Sheet side.
    void SetSheet(PropertySheet* sheet) { sheet_ = sheet; }

protected:
    void FocusMoved(Control* control) override;

private:
    std::string title_;
    PropertySheet* sheet_ = nullptr;
};

class PropertySheet : public Dialog {
public:
    explicit PropertySheet(const std::string& caption, Dialog* parent = nullptr,
                           int selectPage = 0);
    // Pages still added are let go (not destroyed).
    ~PropertySheet() override;

    // Pages are not owned.
    void AddPage(PropertyPage* page);
    // Removes a page (its window is torn down when it was built).
    void RemovePage(PropertyPage* page);
    void RemovePage(int index);
    int GetPageCount() const { return static_cast<int>(pages_.size()); }
    PropertyPage* GetPage(int index) const;
    int GetPageIndex(const PropertyPage* page) const;
    PropertyPage* GetActivePage() const;
    int GetActiveIndex() const { return active_; }
    // Leaves the current page (OnKillActive may refuse) and activates another (OnSetActive may
    // refuse; then the sheet goes back to the old page). True when the page is now active.
    bool SetActivePage(int index);
    bool SetActivePage(PropertyPage* page);

    // The user's click on a tab.
    void UserSelectTab(int index) { SetActivePage(index); }
    // The sheet's buttons: IDOK (the active page's OnKillActive, then OnApply on every built
    // page, then ends with IDOK), ID_APPLY_NOW (the same without ending), IDCANCEL (the active
    // page's leave step, OnQueryCancel, OnReset of every built page, ends with IDCANCEL).
    // Every way of closing the sheet (OK, Cancel, Esc, the close box) runs the active page's
    // OnKillActive; only OK and Apply stop when it refuses.
    bool PressButton(int id);

    bool OnInitDialog() override;
    bool OnCommand(int id) override;
    // Keys go to the active page while neither a button of the sheet nor the tab strip has
    // the focus.
    void PressKey(int key, bool ctrl = false, bool shift = false) override;
    bool OnNavigationKey(int key, bool ctrl, bool shift) override;
    bool PressMnemonic(char letter) override;
    // The tab strip as a stop of the sheet's tab order: it has the focus (no control of the
    // sheet or the page has it); Left and Right change the page there.
    bool IsTabStripFocused() const { return stripFocused_; }
    void FocusTabStrip();
    // A control of the sheet or a page took the focus.
    void LeaveTabStrip() { stripFocused_ = false; }
    void OnOK() override { PressButton(IDOK); }
    void OnCancel() override { PressButton(IDCANCEL); }
    void OnSysCommand(unsigned command, std::intptr_t param) override;

    // Area of the pages in the sheet's client pixels.
    Rect GetPageRect() const { return pageRect_; }

    bool BuildWindow(BaseUnits units) override;
    void TeardownWindow() override;

protected:
    void FocusMoved(Control* control) override;

private:
    bool ActivateBuilt(int index);
    // Tab and Shift+Tab over the page's tab order, the sheet's buttons and the tab strip.
    void NextSheetStop(bool previous);
    // The next or previous page, round the pages.
    void StepPage(bool previous);
    void Layout();
    std::vector<PropertyPage*> pages_;
    int active_ = -1;
    int startPage_ = 0;
    Rect pageRect_;
    bool stripFocused_ = false;
};

}  // namespace platform::ui
