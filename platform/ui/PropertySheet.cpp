/*
 * Runs a tabbed sheet as a dialog whose pages are dialogs too, each built when it is first
 * activated. active_ is the index of the page in front, or -1; SetActivePage asks the old page's
 * OnKillActive before ActivateBuilt brings up the new one. The focus belongs to a control of the
 * page, a button of the sheet or the tab strip, and moving it to one clears the others. Sheet and
 * pages point at each other without ownership, so each destructor unlinks the other side.
 */
#include "platform/ui/PropertySheet.h"

#include <algorithm>

#include "platform/ui/Host.h"
#include "platform/ui/TabStops.h"

namespace platform::ui {

// ---------------------------------------------------------------- page

PropertyPage::PropertyPage(int templateId) : Dialog(templateId) {}
PropertyPage::PropertyPage(const DialogTemplate& tmpl) : Dialog(tmpl) {}

// A page cannot close by itself: the request ends the whole sheet, and without a sheet nothing
// happens.
void PropertyPage::EndDialog(int result) {
    if (sheet_) sheet_->EndDialog(result);
}

// Leaves the sheet so that it keeps no dangling pointer. The derived page's part is already
// destroyed here, so virtual calls made on the way reach PropertyPage's versions.
PropertyPage::~PropertyPage() {
    if (sheet_) sheet_->RemovePage(this);
}

// The page's hook sees the key first; the sheet's hook runs only if the page did not take it.
bool PropertyPage::RunKeyHooks(unsigned message, int key) {
    if (PreTranslateMessage(message, key)) return true;
    return sheet_ && sheet_->PreTranslateMessage(message, key);
}

void PropertyPage::OnDefaultKey(int id) {
    if (!sheet_) {
        Dialog::OnDefaultKey(id);
        return;
    }
    // Any id other than IDCANCEL is replaced by the sheet's default button, since the OK and
    // Cancel buttons belong to the sheet, not the page.
    sheet_->OnDefaultKey(id == IDCANCEL ? IDCANCEL : sheet_->GetDefaultButtonId());
}

void PropertyPage::FocusMoved(Control*) {
    if (!sheet_) return;
    sheet_->LeaveTabStrip();
    sheet_->SetFocus(static_cast<Control*>(nullptr));
}

bool PropertyPage::OnNavigationKey(int key, bool ctrl, bool shift) {
    return sheet_ ? sheet_->OnNavigationKey(key, ctrl, shift)
                  : Dialog::OnNavigationKey(key, ctrl, shift);
}

bool PropertyPage::PressMnemonic(char letter) {
    return sheet_ ? sheet_->PressMnemonic(letter) : Dialog::PressMnemonic(letter);
}

// ---------------------------------------------------------------- sheet

void PropertySheet::FocusMoved(Control*) {
    stripFocused_ = false;
    if (PropertyPage* page = GetPage(active_)) page->SetFocus(static_cast<Control*>(nullptr));
}

void PropertySheet::FocusTabStrip() {
    SetFocus(static_cast<Control*>(nullptr));
    if (PropertyPage* page = GetPage(active_)) page->SetFocus(static_cast<Control*>(nullptr));
    // Set after both SetFocus calls, because FocusMoved clears this flag.
    stripFocused_ = true;
    NotifyView(WindowChange::Focus, nullptr);
}

// Moves the focus one stop along a ring that joins page and sheet. With 3 page stops and 4 sheet
// buttons, n is 8 and the strip is stop 7; Tab from there wraps to stop 0.
void PropertySheet::NextSheetStop(bool previous) {
    PropertyPage* page = GetPage(active_);
    // Stops: the page's controls, the sheet's buttons, then the strip (nullptr).
    std::vector<Control*> stops;
    std::vector<Dialog*> owners;
    if (page)
        for (Control* c : page->TabOrder()) stops.push_back(c), owners.push_back(page);
    for (Control* c : TabOrder()) stops.push_back(c), owners.push_back(this);
    stops.push_back(nullptr);
    owners.push_back(this);
    const int n = static_cast<int>(stops.size());
    int at = -1;
    const Control* from = nullptr;
    if (stripFocused_) {
        at = n - 1;
    } else {
        // The sheet's own focused control takes precedence; the page's is used only when the sheet
        // has none.
        from = focus_ ? focus_ : page ? page->GetFocus() : nullptr;
        Control* current = focus_  ? TabStopOf(*this, focus_)
                           : page ? TabStopOf(*page, page->GetFocus())
                                  : nullptr;
        for (int i = 0; i < n - 1; ++i)
            if (current && stops[i] == current) at = i;
    }
    // With no current stop, Tab goes from -1 to stop 0. Shift+Tab would reach -2 and skip the
    // strip, so it starts from 0 and wraps to the last stop.
    if (at < 0 && previous) at = 0;
    const int next = ((previous ? at - 1 : at + 1) % n + n) % n;
    if (!stops[next])
        FocusTabStrip();
    else
        owners[next]->GoToDlgCtrl(TabTarget(*owners[next], stops[next], from));
}

void PropertySheet::StepPage(bool previous) {
    const int n = GetPageCount();
    if (n < 2) return;
    const int from = std::max(active_, 0);
    // Adding n before the second % keeps the index from going negative: with 3 pages, stepping
    // back from 0 gives 2. A page that refuses to be left simply stays in front.
    SetActivePage(((previous ? from - 1 : from + 1) % n + n) % n);
}

bool PropertySheet::OnNavigationKey(int key, bool ctrl, bool shift) {
    // Must come before the plain Tab test below, which does not look at ctrl.
    if (ctrl && key == VK_TAB) {
        StepPage(shift);
        return true;
    }
    if (ctrl && (key == VK_PRIOR || key == VK_NEXT)) {
        StepPage(key == VK_PRIOR);
        return true;
    }
    if (key == VK_TAB) {
        NextSheetStop(shift);
        return true;
    }
    // The arrow keys change pages only while the strip has the focus; otherwise they are reported
    // as not handled.
    if (stripFocused_ && (key == VK_LEFT || key == VK_RIGHT)) {
        StepPage(key == VK_LEFT);
        return true;
    }
    return false;
}

bool PropertySheet::PressMnemonic(char letter) {
    // The active page's mnemonics win over the sheet's buttons, so a page control using A hides
    // the one of "&Apply".
    if (PropertyPage* page = GetPage(active_)) {
        if (Control* c = page->FindMnemonic(letter)) {
            page->ActOnMnemonic(*c);
            return true;
        }
    }
    return Dialog::PressMnemonic(letter);
}

PropertySheet::PropertySheet(const std::string& caption, Dialog* parent, int selectPage)
    : Dialog(DialogTemplate{}, parent), startPage_(selectPage) {
    caption_ = caption;
    tmpl_.caption = caption;
    style_ = WS_CAPTION | WS_SYSMENU;
}

PropertySheet::~PropertySheet() {
    // Pages may outlive the sheet; without this their destructors would call RemovePage on a
    // destroyed one.
    for (PropertyPage* p : pages_) p->SetSheet(nullptr);
}

void PropertySheet::AddPage(PropertyPage* page) {
    if (!page || GetPageIndex(page) >= 0) return;
    pages_.push_back(page);
    page->SetSheet(this);
    NotifyView(WindowChange::Pages);
    // A sheet that is already up but has no page in front shows the new page at once.
    if (created_ && active_ < 0) ActivateBuilt(static_cast<int>(pages_.size()) - 1);
}

void PropertySheet::RemovePage(PropertyPage* page) { RemovePage(GetPageIndex(page)); }

// Takes a page out without asking its OnKillActive, so removal cannot be refused. The page's
// window is torn down while it still belongs to the sheet.
void PropertySheet::RemovePage(int index) {
    if (index < 0 || index >= GetPageCount()) return;
    PropertyPage* page = pages_[index];
    bool wasActive = index == active_;
    if (page->IsWindowCreated()) page->TeardownWindow();
    pages_.erase(pages_.begin() + index);
    page->SetSheet(nullptr);
    // Keeps active_ on the same page: removing page 1 while 3 is active makes it 2.
    if (active_ > index) --active_;
    if (wasActive) active_ = -1;
    NotifyView(WindowChange::Pages);
    // The page that moved into the gap comes to the front, or the new last one: removing active
    // page 2 of 3 activates page 1.
    if (wasActive && created_ && !pages_.empty())
        ActivateBuilt(std::min(index, GetPageCount() - 1));
}

PropertyPage* PropertySheet::GetPage(int index) const {
    if (index < 0 || index >= GetPageCount()) return nullptr;
    return pages_[index];
}

int PropertySheet::GetPageIndex(const PropertyPage* page) const {
    auto it = std::find(pages_.begin(), pages_.end(), page);
    return it == pages_.end() ? -1 : static_cast<int>(it - pages_.begin());
}

PropertyPage* PropertySheet::GetActivePage() const {
    // Before the sheet is created no page is active, so the page it will start on is given
    // instead.
    if (!created_) return GetPage(startPage_);
    return GetPage(active_);
}

bool PropertySheet::SetActivePage(PropertyPage* page) { return SetActivePage(GetPageIndex(page)); }

bool PropertySheet::SetActivePage(int index) {
    if (index < 0 || index >= GetPageCount()) return false;
    // Before creation the choice is just recorded for OnInitDialog; no page is asked.
    if (!created_) {
        startPage_ = index;
        return true;
    }
    if (index == active_) return true;
    int old = active_;
    if (old >= 0 && !pages_[old]->OnKillActive()) return false;
    if (ActivateBuilt(index)) return true;
    // The new page refused: the old one stays in front.
    active_ = old;
    NotifyView(WindowChange::ActivePage);
    return false;
}

// Expects a valid index and does not check it. Returns false if the page's OnSetActive refuses, in
// which case active_ and the visible page are unchanged although the new page has been built.
bool PropertySheet::ActivateBuilt(int index) {
    PropertyPage* page = pages_[index];
    if (!page->IsWindowCreated()) {
        // Each page is built with the base units of its own font, which may differ from the
        // sheet's.
        page->BuildWindow(
            host().DialogBaseUnits(page->Template().fontName, page->Template().fontPointSize));
        page->InitializeWindow();
    }
    if (!page->OnSetActive()) return false;
    active_ = index;
    for (PropertyPage* p : pages_)
        if (p->IsWindowCreated()) p->ShowWindow(p == page ? SW_SHOW : SW_HIDE);
    NotifyView(WindowChange::ActivePage);
    return true;
}

// Returns false when a page refuses, leaving the sheet open, and also for an id it does not know.
// IDOK and ID_APPLY_NOW do the same work, but only IDOK then closes the sheet.
bool PropertySheet::PressButton(int id) {
    PropertyPage* active = GetPage(active_);
    switch (id) {
        case IDOK:
        case ID_APPLY_NOW: {
            // The active page must agree to be left before any page applies its changes.
            if (active && !active->OnKillActive()) return false;
            for (int i = 0; i < GetPageCount(); ++i) {
                PropertyPage* p = pages_[i];
                // Pages that were never opened have no window and are skipped.
                if (!p->IsWindowCreated()) continue;
                if (!p->OnApply()) {
                    // Brings the refusing page to the front. Pages before it have already applied,
                    // and that is not undone.
                    if (i != active_) ActivateBuilt(i);
                    return false;
                }
            }
            if (id == IDOK) Dialog::EndDialog(IDOK);
            return true;
        }
        case IDCANCEL: {
            // The page's leave step runs however the sheet closes; it cannot keep a cancelled
            // sheet open, but OnQueryCancel can.
            if (active) active->OnKillActive();
            // Asked before any OnReset, so a refused cancel leaves the pages' contents alone.
            if (active && !active->OnQueryCancel()) return false;
            for (PropertyPage* p : pages_)
                if (p->IsWindowCreated()) p->OnReset();
            Dialog::EndDialog(IDCANCEL);
            return true;
        }
        default:
            return false;
    }
}

bool PropertySheet::OnInitDialog() {
    Dialog::OnInitDialog();
    if (!pages_.empty()) {
        // An out-of-range start page is pulled in: 9 with 3 pages becomes 2.
        int start = std::clamp(startPage_, 0, GetPageCount() - 1);
        // If the start page refuses, the others are tried in order until one accepts; active_
        // stays -1 when none does.
        if (!ActivateBuilt(start)) {
            for (int i = 0; i < GetPageCount() && active_ < 0; ++i)
                if (i != start) ActivateBuilt(i);
        }
    }
    // The focus starts in the page, not on the sheet's buttons.
    return active_ < 0;
}

bool PropertySheet::OnCommand(int id) {
    // These count as handled even when a page refuses and the sheet stays open.
    if (id == IDOK || id == IDCANCEL || id == ID_APPLY_NOW) {
        PressButton(id);
        return true;
    }
    return id == IDHELP;
}

void PropertySheet::PressKey(int key, bool ctrl, bool shift) {
    PropertyPage* page = GetPage(active_);
    // Keys go to the page unless a sheet button or the tab strip has the focus.
    if (!focus_ && !stripFocused_ && page) {
        page->PressKey(key, ctrl, shift);
        return;
    }
    Dialog::PressKey(key, ctrl, shift);
}

void PropertySheet::OnSysCommand(unsigned command, std::intptr_t param) {
    Dialog::OnSysCommand(command, param);
}

// Sizes the sheet for its largest page and creates the button row. It reads the templates alone,
// so pages need not be built yet.
void PropertySheet::Layout() {
    BaseUnits u = units_;
    int pageW = 0, pageH = 0;
    for (PropertyPage* p : pages_) {
        BaseUnits pu = host().DialogBaseUnits(p->Template().fontName, p->Template().fontPointSize);
        pageW = std::max(pageW, pu.XToPixels(p->Template().cx));
        pageH = std::max(pageH, pu.YToPixels(p->Template().cy));
    }
    // Used when there are no pages or their templates give no size.
    if (pageW == 0) pageW = u.XToPixels(212);
    if (pageH == 0) pageH = u.YToPixels(114);
    int mx = u.XToPixels(7), my = u.YToPixels(7);
    // Tabs that do not fit in one row stack in rows above the page.
    std::vector<std::string> titles;
    for (PropertyPage* p : pages_) titles.push_back(p->GetTitle());
    int tabH = std::max(u.YToPixels(14), host().TabStripHeight(titles, pageW, tmpl_.fontName,
                                                               tmpl_.fontPointSize));
    pageRect_ = Rect::FromXYWH(mx, my + tabH, pageW, pageH);
    // With base units 8 by 16, a button is 100 pixels wide, the gap 8 and the margin 14, so the
    // row needs 28 + 400 + 24 = 452 pixels of client width.
    int bw = u.XToPixels(50), bh = u.YToPixels(14), gap = u.XToPixels(4);
    int by = pageRect_.bottom + my;
    // Wide enough for the pages and for the row of four buttons.
    clientSize_ = {std::max(pageRect_.right + mx, 2 * mx + 4 * bw + 3 * gap), by + bh + my};
    struct B {
        int id;
        unsigned style;
        const char* text;
    };
    const B buttons[] = {{IDOK, BS_DEFPUSHBUTTON, "OK"},
                         {IDCANCEL, BS_PUSHBUTTON, "Cancel"},
                         {ID_APPLY_NOW, BS_PUSHBUTTON, "&Apply"},
                         {IDHELP, BS_PUSHBUTTON, "Help"}};
    // Aligns the row to the right margin, so a wider page leaves the spare room on the left.
    int x = clientSize_.cx - mx - 4 * bw - 3 * gap;
    for (const B& b : buttons) {
        auto c = std::make_unique<ButtonControl>(ControlType::Button, b.id, b.style | WS_TABSTOP,
                                                 b.text);
        Rect px = Rect::FromXYWH(x, by, bw, bh);
        // Turns pixels back into dialog units, rounding down: 14 pixels at a baseX of 8 give 7.
        Rect dlu{px.left * 4 / u.baseX, px.top * 8 / u.baseY, px.right * 4 / u.baseX,
                 px.bottom * 8 / u.baseY};
        c->Attach(this, dlu, px);
        if (b.id == ID_APPLY_NOW) c->EnableWindow(false);
        controls_.push_back(std::move(c));
        x += bw + gap;
    }
}

bool PropertySheet::BuildWindow(BaseUnits units) {
    // A second call must not run Layout again, since that would append another row of buttons.
    if (built_) return true;
    units_ = units;
    Layout();
    built_ = true;
    return true;
}

void PropertySheet::TeardownWindow() {
    // Pages go down before the sheet, and active_ is reset so that no page counts as in front if
    // the sheet is built again.
    for (PropertyPage* p : pages_)
        if (p->IsWindowCreated()) p->TeardownWindow();
    active_ = -1;
    Dialog::TeardownWindow();
}

}  // namespace platform::ui
