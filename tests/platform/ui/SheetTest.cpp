// A property sheet with two pages: activation, leaving, closing.
#include <gtest/gtest.h>

#include "platform/ui/HeadlessHost.h"
#include "tests/platform/ui/TestDialogs.h"

using namespace platform::ui;
using namespace testui;

namespace {

// Runs property sheets on the headless host, with pages that count how often they are built,
// activated, left, applied and destroyed. A script queued with OnModal acts while the sheet's
// DoModal runs. Choosing another tab first asks the active page to leave; only if it agrees is the
// other page activated, and built if it has not been shown before. Closing by button, key or close
// box takes the same leave step, and OK then applies. Later tests cover keyboard focus and
// mnemonics across sheet and page, and the layout under stacked tabs. The tests own the pages; the
// sheet is given their addresses.
class SheetTest : public ::testing::Test {
protected:
    // The body runs after all members below are built, so the pages and the sheet are ready
    // although they are declared later.
    SheetTest() {
        sheet.AddPage(&one);
        sheet.AddPage(&two);
    }
    HeadlessHost host;
    ScopedHost useHost{host};
    TestPage one{PageOneTemplate()};
    TestPage two{PageTwoTemplate()};
    PropertySheet sheet{"Options"};
};

TEST_F(SheetTest, SwitchingPagesWithALeaveThatRefusesOnce) {
    // The number of leave attempts the page turns down before it agrees; the first tab click uses
    // it up.
    one.refuseLeaves = 1;
    host.OnModal([&](Dialog&) {
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_EQ(one.inits, 1);
        EXPECT_EQ(two.inits, 0);  // a page is built when first shown
        sheet.UserSelectTab(1);
        EXPECT_EQ(sheet.GetActiveIndex(), 0);  // refused
        EXPECT_EQ(two.activations, 0);
        sheet.UserSelectTab(1);
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_EQ(two.inits, 1);
        EXPECT_EQ(two.activations, 1);
        EXPECT_FALSE(one.IsWindowVisible());
        sheet.UserSelectTab(0);
        sheet.UserSelectTab(1);
        EXPECT_EQ(two.inits, 1);  // initialised once
        EXPECT_EQ(two.activations, 2);
        // Once when the sheet opened and once on the way back from page two.
        EXPECT_EQ(one.activations, 2);
        sheet.PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    // Refused attempts count too: the one turned down, the one that succeeded next, and the second
    // switch to page two.
    EXPECT_EQ(one.leaves, 3);
    EXPECT_EQ(two.leaves, 2);  // left for page one once, and when Esc closed the sheet
    // Destroyed once each, at the end of the run; switching tabs only hides a page.
    EXPECT_EQ(one.destroys, 1);
    EXPECT_EQ(two.destroys, 1);
}

TEST_F(SheetTest, EveryWayOfClosingRunsTheLeaveStep) {
    // Each row is one way to close and the code it must return. The action takes the sheet as an
    // argument because each pass builds its own.
    struct Way {
        const char* name;
        std::function<void(PropertySheet&)> close;
        int result;
    } ways[] = {
        {"Close button", [](PropertySheet& s) { s.ClickButton(IDOK); }, IDOK},
        {"Enter", [](PropertySheet& s) { s.PressKey(VK_RETURN); }, IDOK},
        {"Esc", [](PropertySheet& s) { s.PressKey(VK_ESCAPE); }, IDCANCEL},
        {"close box", [](PropertySheet& s) { s.UserClose(); }, IDCANCEL},
        {"WM_CLOSE", [](PropertySheet& s) { s.SendMessage(WM_CLOSE); }, IDCANCEL},
    };
    for (const Way& w : ways) {
        // A new page and sheet for each pass let the counters start from zero.
        TestPage page(PageOneTemplate());
        PropertySheet s("Options");
        s.AddPage(&page);
        host.OnModal([&](Dialog&) {
            // Goes into the control only; the member gets it when the page is left.
            page.TypeInto(IDC_NAME, "typed");
            w.close(s);
        });
        EXPECT_EQ(s.DoModal(), w.result) << w.name;
        EXPECT_EQ(page.leaves, 1) << w.name;
        EXPECT_EQ(page.m_strText, "typed") << w.name;  // the leave step saved the controls
        // Cancelling still saves the controls into the page's members, but only OK applies them.
        EXPECT_EQ(page.applies, w.result == IDOK ? 1 : 0) << w.name;
    }
}

TEST_F(SheetTest, OkStaysOpenWhileThePageRefusesToBeLeft) {
    one.refuseLeaves = 1;
    host.OnModal([&](Dialog&) {
        // The refused OK neither ends the sheet nor applies, which is why the count after the
        // second OK is 1 and not 2.
        sheet.ClickButton(IDOK);
        EXPECT_FALSE(sheet.IsEnded());
        sheet.ClickButton(IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(one.applies, 1);
}

TEST_F(SheetTest, SingleCloseButtonSetUpInOnInitDialog) {
    struct CloseSheet : PropertySheet {
        using PropertySheet::PropertySheet;
        bool OnInitDialog() override {
            // The base class sets the sheet up first, so the changes below work on finished
            // buttons; its result is passed on unchanged.
            bool r = PropertySheet::OnInitDialog();
            for (int id : {ID_APPLY_NOW, IDHELP, IDCANCEL}) ShowControl(id, false);
            Control* ok = GetDlgItem(IDOK);
            ok->SetWindowText("&Close");
            Rect rc = ok->GetWindowRect();
            // The button is centred by its middle: 60 pixels to either side make it 120 wide,
            // while its top and bottom stay.
            int mid = GetClientRect().Width() / 2;
            ok->MoveWindow({mid - 60, rc.top, mid + 60, rc.bottom});
            // The first argument lists styles to remove, the second those to add.
            ModifyStyle(0, WS_MINIMIZEBOX);
            AppendSystemMenu(SC_MINIMIZE, "Minimize");
            return r;
        }
    } s("Options");
    TestPage page(PageOneTemplate());
    s.AddPage(&page);
    host.OnModal([&](Dialog&) {
        std::vector<std::string> shown;
        // These are the sheet's own controls; those of the page do not appear among them, so one
        // visible caption is expected.
        for (const auto& c : s.Controls())
            if (c->IsWindowVisible()) shown.push_back(c->GetWindowText());
        EXPECT_EQ(shown, std::vector<std::string>{"&Close"});
        EXPECT_EQ(s.GetDlgItem(IDOK)->GetWindowRect().Width(), 120);
        // The page's client rectangle starts at its own origin, so it is moved to the corner of
        // the page area before the two are compared.
        EXPECT_TRUE(s.GetPageRect().Contains(
            page.GetClientRect().Offset(s.GetPageRect().left, s.GetPageRect().top)));
        s.PressKey(VK_ESCAPE);  // the hidden Cancel still closes the sheet
    });
    EXPECT_EQ(s.DoModal(), IDCANCEL);
}

TEST_F(SheetTest, PagesAddedAndRemoved) {
    TestPage three(PageTwoTemplate());
    // Page one is therefore never shown, and so never built.
    sheet.SetActivePage(1);  // before the run: the page shown first
    host.OnModal([&](Dialog&) {
        EXPECT_EQ(sheet.GetActivePage(), &two);
        EXPECT_EQ(one.inits, 0);
        sheet.AddPage(&three);
        EXPECT_EQ(sheet.GetPageCount(), 3);
        // Page two sits at index 1; once it is gone, page three moves from index 2 to 1 and
        // becomes active.
        sheet.RemovePage(&two);  // the active page goes: the next takes its place
        EXPECT_EQ(two.destroys, 1);
        EXPECT_EQ(sheet.GetActivePage(), &three);
        sheet.ClickButton(IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // Pages can also be taken out when the sheet is not running.
    sheet.RemovePage(&one);
    sheet.RemovePage(&three);
    EXPECT_EQ(sheet.GetPageCount(), 0);
}

TEST_F(SheetTest, APageEndingItsDialogEndsTheSheet) {
    // The page ends itself, not the sheet, yet its code becomes the sheet's result.
    host.OnModal([&](Dialog&) { one.EndDialog(IDABORT); });
    EXPECT_EQ(sheet.DoModal(), IDABORT);
    EXPECT_EQ(one.destroys, 1);
}

TEST_F(SheetTest, PagesAndSheetMayGoAwayInEitherOrder) {
    auto page = std::make_unique<TestPage>(PageTwoTemplate());
    sheet.AddPage(page.get());
    // The sheet had three pages. The page's destructor takes it out, so the sheet keeps no pointer
    // to freed memory.
    page.reset();  // the page leaves the sheet as it goes
    EXPECT_EQ(sheet.GetPageCount(), 2);
    TestPage survivor(PageOneTemplate());
    {
        // The reverse case: the inner block ends the sheet first, and the page must then report no
        // sheet instead of a dangling one.
        PropertySheet shortLived("Short");
        shortLived.AddPage(&survivor);
        EXPECT_EQ(survivor.GetSheet(), &shortLived);
    }
    EXPECT_EQ(survivor.GetSheet(), nullptr);
}

TEST_F(SheetTest, EnterConsumedByThePageHookNeitherPressesNorCloses) {
    struct EnterPage : TestPage {
        using TestPage::TestPage;
        bool enter = false;
        // Sees keys before the sheet acts on them, even those sent to the sheet. Returning true
        // consumes the key, so the default button is not pressed; false lets it go on.
        bool PreTranslateMessage(unsigned message, int key) override {
            if (message == WM_KEYDOWN && key == VK_RETURN) {
                enter = true;
                return true;
            }
            return false;
        }
    } page(PageOneTemplate());
    PropertySheet s("Options");
    s.AddPage(&page);
    host.OnModal([&](Dialog&) {
        page.SetFocus(IDC_NAME);
        s.PressKey(VK_RETURN);
        EXPECT_TRUE(page.enter);
        EXPECT_FALSE(s.IsEnded());
        // A click is not a key press, so the hook does not stand in its way.
        s.ClickButton(IDOK);
    });
    EXPECT_EQ(s.DoModal(), IDOK);
}

// A page like the terminal's: labels with mnemonics before their fields, and a button.
const DialogTemplate& KeysPageTemplate() {
    // Static, so the returned reference stays valid. The order of the items carries meaning: a
    // label's mnemonic moves the focus to the edit that follows it, and Tab visits the edits and
    // the button in this order.
    static const DialogTemplate t{
        9010,
        "Keys",
        200,
        100,
        "MS Shell Dlg",
        8,
        {
            {ControlType::Static, -1, 7, 9, 40, 8, SS_LEFT, "&Command:"},
            {ControlType::Edit, IDC_NAME, 50, 7, 120, 12, ES_AUTOHSCROLL | WS_TABSTOP, ""},
            {ControlType::Static, -1, 7, 29, 40, 8, SS_LEFT, "&Response:"},
            {ControlType::Edit, IDC_COUNT, 50, 27, 120, 12, ES_AUTOHSCROLL | WS_TABSTOP, ""},
            {ControlType::Button, IDC_APPLY, 50, 50, 60, 14, BS_PUSHBUTTON | WS_TABSTOP, "&Send"},
        }};
    return t;
}

// Adds to TestPage a handler that counts presses of "&Send".
class KeysPage : public TestPage {
public:
    KeysPage() : TestPage(KeysPageTemplate()) {}
    int sends = 0;

protected:
    void OnSend() { ++sends; }
    const MessageMap& GetMessageMap() const override {
        // The base map's address comes along, so TestPage's own handlers still apply.
        static const MessageMap map(&TestPage::GetMessageMap(),
                                    {Handle(Notify::Clicked, IDC_APPLY, &KeysPage::OnSend)});
        return map;
    }
};

// Pairs the page with mnemonics and a plain second page, and turns the focus into a short text so
// that a whole Tab round can be compared step by step.
class SheetKeysTest : public ::testing::Test {
protected:
    SheetKeysTest() {
        sheet.AddPage(&keys);
        sheet.AddPage(&two);
    }
    // Where the focus is, by name: a page control's id, a sheet button's id, or the strip.
    std::string Focus() const {
        // The strip is asked first and the sheet's own buttons next; the active page is asked
        // last, since its controls keep a focus of their own.
        if (sheet.IsTabStripFocused()) return "strip";
        if (Control* c = sheet.GetFocus()) return "sheet " + std::to_string(c->GetDlgCtrlID());
        PropertyPage* page = sheet.GetActivePage();
        if (page && page->GetFocus())
            return page->GetTitle() + " " + std::to_string(page->GetFocus()->GetDlgCtrlID());
        return "none";
    }
    HeadlessHost host;
    ScopedHost useHost{host};
    KeysPage keys;
    TestPage two{PageTwoTemplate()};
    PropertySheet sheet{"Options"};
};

TEST_F(SheetKeysTest, TabGoesRoundThePageTheSheetsButtonsAndTheStrip) {
    host.OnModal([&](Dialog&) {
        sheet.GetDlgItem(IDOK)->SetWindowText("&Close");
        keys.SetFocus(IDC_NAME);
        // Apply is disabled: no stop.
        const std::vector<std::string> forward = {"Keys 1002", "Keys 1010", "sheet 1",  "sheet 2",
                                                  "sheet 9",   "strip",     "Keys 1001"};
        // Starts on Keys 1001 and passes the rest of the page, then OK (1), Cancel (2), Help (9)
        // and the strip, before it comes round to 1001.
        for (const std::string& expected : forward) {
            sheet.PressKey(VK_TAB);
            EXPECT_EQ(Focus(), expected);
        }
        // Backward from the first field, the round enters the strip first and skips the disabled
        // Apply as well.
        for (const char* expected : {"strip", "sheet 9", "sheet 2"}) {
            sheet.PressKey(VK_TAB, false, true);
            EXPECT_EQ(Focus(), expected);
        }
        EXPECT_FALSE(sheet.IsEnded());
        sheet.ClickButton(IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
}

TEST_F(SheetKeysTest, CtrlTabAndCtrlPageKeysChangeThePageAndArrowsOnTheStrip) {
    host.OnModal([&](Dialog&) {
        keys.SetFocus(IDC_NAME);
        struct Step {
            int key;
            bool ctrl, shift;
            int page;
        };
        // With two pages, next and previous both lead to the other one, so the expected index
        // alternates and most steps wrap round an end.
        const Step steps[] = {
            {VK_TAB, true, false, 1},    // Ctrl+Tab: the next page
            {VK_TAB, true, false, 0},    // round to the first
            {VK_TAB, true, true, 1},     // Ctrl+Shift+Tab: the previous, round
            {VK_PRIOR, true, false, 0},  // Ctrl+PageUp: the previous
            {VK_NEXT, true, false, 1},   // Ctrl+PageDown: the next
        };
        for (const Step& s : steps) {
            sheet.PressKey(s.key, s.ctrl, s.shift);
            EXPECT_EQ(sheet.GetActiveIndex(), s.page) << s.key << " ctrl " << s.ctrl;
        }
        // The arrow keys are tried with the focus on the strip, and it stays there while the pages
        // change.
        sheet.FocusTabStrip();
        sheet.PressKey(VK_LEFT);
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        sheet.PressKey(VK_RIGHT);
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_EQ(Focus(), "strip");
        sheet.PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

TEST_F(SheetKeysTest, MnemonicsOfThePageComeBeforeTheSheetsAndLabelsMoveTheFocus) {
    host.OnModal([&](Dialog&) {
        sheet.GetDlgItem(IDOK)->SetWindowText("&Close");
        keys.SetFocus(IDC_APPLY);
        // Case does not matter: a small r finds "&Response:", and the label passes the focus to
        // edit 1002.
        EXPECT_TRUE(sheet.PressMnemonic('r'));  // "&Response:" -> its field
        EXPECT_EQ(Focus(), "Keys 1002");
        // Both the page and the sheet have a C; the page is searched first, so the sheet stays
        // open.
        EXPECT_TRUE(sheet.PressMnemonic('C'));  // "&Command:", not the sheet's "&Close"
        EXPECT_EQ(Focus(), "Keys 1001");
        EXPECT_FALSE(sheet.IsEnded());
        EXPECT_TRUE(sheet.PressMnemonic('s'));  // "&Send" is clicked, as by the mouse
        EXPECT_EQ(keys.sends, 1);
        EXPECT_EQ(Focus(), "Keys 1010");
        // False tells the caller that neither the page nor the sheet has such a letter.
        EXPECT_FALSE(sheet.PressMnemonic('q'));
        sheet.SetActivePage(1);  // the second page has no "&C": the sheet's Close
        EXPECT_TRUE(sheet.PressMnemonic('c'));
        EXPECT_TRUE(sheet.IsEnded());
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
}

// Tabs the host stacks in rows push the page and the buttons down by the rows' height; the
// host hears the titles and the page's width.
TEST(SheetTabRows, RowsTheHostStacksMoveThePageAndTheButtonsDown) {
    // Answers the sheet's question about tab height with a fixed number and keeps the titles and
    // width it was given.
    struct RowsHost : HeadlessHost {
        int height = 0;
        std::vector<std::string> titles;
        int width = 0;
        int TabStripHeight(const std::vector<std::string>& t, int w, const std::string&,
                           int) override {
            titles = t;
            width = w;
            return height;
        }
    };
    // Runs a complete sheet on the given host and returns its page area and OK button. They are
    // measured while the sheet is open, and the host is made current before the sheet is built.
    auto layout = [](RowsHost& host) {
        ScopedHost use(host);
        TestPage one(PageOneTemplate()), two(PageTwoTemplate());
        PropertySheet sheet("Options");
        sheet.AddPage(&one);
        sheet.AddPage(&two);
        std::pair<Rect, Rect> rects;
        host.OnModal([&](Dialog&) {
            rects = {sheet.GetPageRect(), sheet.GetDlgItem(IDOK)->GetWindowRect()};
            sheet.PressButton(IDCANCEL);
        });
        sheet.DoModal();
        return rects;
    };
    // The first host keeps height 0 and gives the layout to compare with.
    RowsHost oneRow, threeRows;
    threeRows.height = 90;
    const auto [page1, ok1] = layout(oneRow);
    const auto [page3, ok3] = layout(threeRows);
    EXPECT_EQ(oneRow.titles, (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(oneRow.width, page1.Width());
    // The exact distance is left open; what must hold is that the page keeps its height and the
    // buttons move as far as the page does.
    EXPECT_GT(page3.top, page1.top);
    EXPECT_EQ(page3.Height(), page1.Height());
    EXPECT_EQ(ok3.top - ok1.top, page3.top - page1.top);
}

}  // namespace
