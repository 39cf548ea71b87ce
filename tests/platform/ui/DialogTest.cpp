// The test dialog driven as a user would, on the headless host.
#include <gtest/gtest.h>

#include "platform/base/Clock.h"
#include "platform/ui/HeadlessHost.h"
#include "tests/platform/ui/TestDialogs.h"

using namespace platform::ui;
using namespace testui;

namespace {

// Plays the user against real dialogs on a headless host. A test fills the dialog's members and
// queues a script with OnModal; DoModal then builds the controls, loads the members into them and
// runs the script in the user's place. Checks inside the script see live controls, while checks
// after DoModal see the result code and what was saved. Answers to boxes and choosers have to be
// queued before the code that asks for them. Time moves only when a test advances it, and the
// host, reached through GetHost(), records what it was asked to do.
class DialogTest : public ::testing::Test {
protected:
    // The order of these members matters. They are built from top to bottom and destroyed in
    // reverse, so the clock outlives the host that works with its address, and the host is already
    // the current one when the application object is built.
    platform::VirtualClock clock;
    platform::ScopedClock useClock{clock};
    HeadlessHost host{&clock};
    ScopedHost useHost{host};
    // This name is the caption that the dialogs' own message boxes carry; the bad integer test
    // checks it.
    Application app{"Varnix"};
};

TEST_F(DialogTest, DataExchangeLoadsMembersAndSavesTheUsersInput) {
    TestDialog dlg;
    dlg.m_strName = "first";
    dlg.m_nCount = 12;
    // A radio group is exchanged as a zero-based index: 2 checks IDC_MODE_C at the start, and
    // choosing IDC_MODE_A saves 0.
    dlg.m_nMode = 2;
    dlg.m_strMedia = "int";  // a drop-down list selects the first item starting with the text
    // The script is only queued here and runs inside DoModal below, so the locals it captures by
    // reference are still alive.
    host.OnModal([&](Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(IDC_NAME), "first");
        EXPECT_EQ(d.GetDlgItemText(IDC_COUNT), "12");
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_ENABLE), BST_CHECKED);
        EXPECT_EQ(d.GetCheckedRadioButton(IDC_MODE_A, IDC_MODE_C), IDC_MODE_C);
        EXPECT_EQ(d.GetDlgItemText(IDC_MEDIA), "Internal");

        d.TypeInto(IDC_NAME, "second");
        // Blanks around the number are accepted, so this text is saved as -42.
        d.TypeInto(IDC_COUNT, " -42 ");
        d.TypeInto(IDC_CODE, "ab1c");
        // The box starts checked because m_bEnable was left at its default, so one click clears
        // it.
        d.ClickButton(IDC_ENABLE);
        d.ClickButton(IDC_MODE_A);
        d.GetControl<ComboBoxControl>(IDC_MEDIA)->UserSelect(0);
        d.PressKey(VK_RETURN);  // the default button: OK
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strName, "second");
    EXPECT_EQ(dlg.m_nCount, -42);
    EXPECT_EQ(dlg.m_strCode, "AB1C");  // typed input is upper-cased
    EXPECT_FALSE(dlg.m_bEnable);
    EXPECT_EQ(dlg.m_nMode, 0);
    EXPECT_EQ(dlg.m_strMedia, "SD");
    EXPECT_TRUE(host.Boxes().empty());
}

// An exchange towards the window leaves an edit that shows the member's text already as it is
// (the user's selection there stays); an edit with another text gets the member's, the caret
// before it.
TEST_F(DialogTest, DataExchangeLeavesAnEditThatShowsTheTextAlready) {
    TestDialog dlg;
    dlg.m_strName = "same";
    dlg.m_nCount = 7;
    host.OnModal([&](Dialog& d) {
        auto* name = d.GetControl<EditControl>(IDC_NAME);
        auto* count = d.GetControl<EditControl>(IDC_COUNT);
        // A failed ASSERT leaves only this lambda, not the whole test. The dialog would then still
        // be open when the script returns, which makes DoModal throw.
        ASSERT_NE(name, nullptr);
        ASSERT_NE(count, nullptr);
        name->SetSel(1, 3);
        // The edit must differ from the member (7) to be rewritten, and its selection must not
        // start at 0, or the caret check below would prove nothing.
        count->SetWindowText("70");
        count->SetSel(1, 2);
        // With false the data goes from the members to the controls. "same" is already shown and
        // keeps its selection 1 to 3; "70" becomes "7" with the caret at 0.
        d.UpdateData(false);
        int start = -1, end = -1;
        name->GetSel(start, end);
        EXPECT_EQ(std::make_pair(start, end), std::make_pair(1, 3));
        EXPECT_EQ(count->GetWindowText(), "7");
        count->GetSel(start, end);
        EXPECT_EQ(std::make_pair(start, end), std::make_pair(0, 0));
        d.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// Four presses are tried by click and one key route, and only two reach the handler: the first
// click and the final Enter. The presses on the disabled and on the hidden button are dropped
// without a count.
TEST_F(DialogTest, ClickRunsTheHandlerOnlyWhenTheButtonIsUsable) {
    TestDialog dlg;
    host.OnModal([&](Dialog& d) {
        EXPECT_TRUE(d.ClickButton(IDC_APPLY));
        d.EnableControl(IDC_APPLY, false);
        d.ClickButton(IDC_APPLY);
        // The button is enabled again before it is hidden, so each state is shown to block the
        // click by itself.
        d.EnableControl(IDC_APPLY, true);
        d.ShowControl(IDC_APPLY, false);
        d.ClickButton(IDC_APPLY);
        d.ShowControl(IDC_APPLY, true);
        d.SetFocus(IDC_APPLY);
        d.PressKey(VK_RETURN);  // Enter on a focused push button presses it, not OK
        EXPECT_FALSE(d.IsEnded());
        d.PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.applyClicks, 2);
}

// A radio group is one stop: Tab and Shift+Tab into it land on its checked button (the first
// one while none is checked), and from any of its buttons Tab goes on past the group.
TEST_F(DialogTest, TabIntoARadioGroupLandsOnItsCheckedButton) {
    TestDialog dlg;
    dlg.m_nMode = 1;  // Mode B checked
    host.OnModal([&](Dialog& d) {
        // Gives 0 when nothing has the focus, so a lost focus shows up in the failed comparison
        // instead of as a null dereference.
        auto focus = [&] { return d.GetFocus() ? d.GetFocus()->GetDlgCtrlID() : 0; };
        d.SetFocus(IDC_ENABLE);
        d.PressKey(VK_TAB);
        EXPECT_EQ(focus(), IDC_MODE_B);
        d.PressKey(VK_TAB);
        EXPECT_EQ(focus(), IDC_MEDIA);
        // The two flags after the key are Ctrl and Shift, so this is Shift+Tab.
        d.PressKey(VK_TAB, false, true);
        EXPECT_EQ(focus(), IDC_MODE_B);
        d.PressKey(VK_TAB, false, true);
        EXPECT_EQ(focus(), IDC_ENABLE);
        // A click checks another button; Tab then comes back to that one.
        d.ClickButton(IDC_MODE_C);
        // The click may have moved the focus, so it is put back in front of the group before Tab
        // is tried.
        d.SetFocus(IDC_ENABLE);
        d.PressKey(VK_TAB);
        EXPECT_EQ(focus(), IDC_MODE_C);
        // None checked: the group's own stop.
        for (int id : {IDC_MODE_A, IDC_MODE_B, IDC_MODE_C}) d.CheckDlgButton(id, BST_UNCHECKED);
        d.SetFocus(IDC_MEDIA);
        // Coming from behind, the nearest button is IDC_MODE_C, yet the stop is still the first of
        // the group.
        d.PressKey(VK_TAB, false, true);
        EXPECT_EQ(focus(), IDC_MODE_A);
        d.PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// Tab and Shift+Tab into an edit select its whole text, so what the user types replaces it; a
// focus the program sets selects nothing.
TEST_F(DialogTest, TabIntoAnEditSelectsItsTextAndTypingReplacesIt) {
    TestDialog dlg;
    host.OnModal([&](Dialog& d) {
        // The two entries reach the count edit from both sides: forward from the name and backward
        // from the code.
        const struct {
            int from;
            bool back;
        } entries[] = {{IDC_NAME, false}, {IDC_CODE, true}};
        for (const auto& entry : entries) {
            // Refilled on each pass, since the pass before left "5" in it. The text has six
            // characters, so a full selection runs from 0 to 6.
            d.SetDlgItemText(IDC_COUNT, "0.2331");
            d.SetFocus(entry.from);
            d.PressKey(VK_TAB, false, entry.back);
            ASSERT_EQ(d.GetFocus(), d.GetDlgItem(IDC_COUNT));
            int start = -1, end = -1;
            d.GetControl<EditControl>(IDC_COUNT)->GetSel(start, end);
            EXPECT_EQ(start, 0);
            EXPECT_EQ(end, 6);
            d.TypeText("5");
            EXPECT_EQ(d.GetDlgItemText(IDC_COUNT), "5") << (entry.back ? "Shift+Tab" : "Tab");
        }
        d.SetDlgItemText(IDC_NAME, "kept");
        // Setting the text left the caret at 0 and this focus selects nothing, so the "x" goes in
        // front of "kept". Equal start and end mean an empty selection.
        d.SetFocus(IDC_NAME);
        d.TypeText("x");
        EXPECT_EQ(d.GetDlgItemText(IDC_NAME), "xkept");
        int start = -1, end = -1;
        d.GetControl<EditControl>(IDC_NAME)->GetSel(start, end);
        EXPECT_EQ(start, end);
        d.PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// A failed exchange on OK shows the box, puts the focus on the offending edit and leaves the
// dialog running, so the user can correct the text and press OK again.
TEST_F(DialogTest, BadIntegerShowsTheBoxAndKeepsTheDialogOpen) {
    TestDialog dlg;
    // Queued before the run because a box without an answer throws.
    host.AnswerBox("Enter an integer.", IDOK);
    host.OnModal([&](Dialog& d) {
        // This input has to survive the refused OK and be saved by the second one.
        d.TypeInto(IDC_NAME, "kept");
        d.TypeInto(IDC_COUNT, "12x");
        d.ClickButton(IDOK);
        EXPECT_FALSE(d.IsEnded());
        ASSERT_EQ(host.Boxes().size(), 1u);
        EXPECT_EQ(host.Boxes()[0].text, "Enter an integer.");
        EXPECT_EQ(host.Boxes()[0].caption, "Varnix");
        EXPECT_EQ(host.Boxes()[0].Icon(), MB_ICONEXCLAMATION);
        EXPECT_EQ(host.Boxes()[0].Buttons(), MB_OK);
        ASSERT_NE(d.GetFocus(), nullptr);
        EXPECT_EQ(d.GetFocus()->GetDlgCtrlID(), IDC_COUNT);
        d.TypeInto(IDC_COUNT, "7");
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nCount, 7);
    EXPECT_EQ(dlg.m_strName, "kept");
}

// The whole text must be one decimal integer. Blanks around it and a single sign are allowed;
// inner blanks, trailing letters, a lone sign and a hex prefix are not. The last two rows mark the
// upper limit: the largest 64-bit value passes, and one more is refused rather than wrapped.
TEST(DataExchangeParse, IntegersAsTheDialogsAcceptThem) {
    struct Case {
        const char* text;
        bool ok;
        long long value;
    } cases[] = {
        {"12", true, 12},
        {"  -7\t", true, -7},
        {"+3", true, 3},
        {"", false, 0},
        {"   ", false, 0},
        {"12x", false, 0},
        {"1 2", false, 0},
        {"-", false, 0},
        {"0x10", false, 0},
        {"9223372036854775807", true, 9223372036854775807LL},
        {"9223372036854775808", false, 0},
    };
    for (const Case& c : cases) {
        long long v = 0;
        EXPECT_EQ(ParseInteger(c.text, v), c.ok) << '"' << c.text << '"';
        // The value is compared for accepted texts only; the 0 in the refused rows is a filler.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST_F(DialogTest, IntegerOutOfRangeOfIntIsRefused) {
    TestDialog dlg;
    host.AnswerBox("Enter an integer.", IDOK);
    host.OnModal([&](Dialog& d) {
        // Fits the 64-bit result of ParseInteger but exceeds 2147483647, the largest 32-bit int,
        // so the refusal has to come from the exchange into the int member.
        d.TypeInto(IDC_COUNT, "3000000000");
        d.ClickButton(IDOK);
        EXPECT_FALSE(d.IsEnded());
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_nCount, 5);  // cancel leaves the member as it was
}

TEST_F(DialogTest, NestedModalRunEndsWithItsOwnResult) {
    TestDialog dlg;
    // With two dialogs in play, each script is tied to a template id, so the order in which they
    // are queued does not decide which dialog gets which.
    host.OnModal(IDD_TEST, [&](Dialog& d) {
        // The click returns only after the nested dialog has ended, so the status text can be
        // checked on the next line. The 4 in it is IDRETRY.
        d.ClickButton(IDC_NESTED);
        EXPECT_EQ(d.GetDlgItemText(IDC_STATUS), "Nested ended with 4");
        EXPECT_FALSE(d.IsEnded());
        d.ClickButton(IDCANCEL);
    });
    host.OnModal(IDD_NESTED, [&](Dialog& inner) {
        // The outer run is still on the stack, waiting inside its click handler.
        EXPECT_EQ(host.ModalStack().size(), 2u);
        inner.EndDialog(IDRETRY);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.nestedResult, IDRETRY);
    EXPECT_TRUE(host.ModalStack().empty());
    EXPECT_EQ(host.PendingScripts(), 0);
}

// The host throws instead of waiting for input that will never come, and the message carries the
// box text or dialog title so that a failing test shows what it forgot to script.
TEST_F(DialogTest, UnscriptedBoxOrModalRunFailsAndNamesIt) {
    try {
        host.MessageBox("Gauge not found", "KTRV42App", MB_OK | MB_ICONERROR);
        // Reached only if the call above returned normally; FAIL then ends the test.
        FAIL() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Gauge not found"), std::string::npos);
    }
    TestDialog dlg;
    try {
        dlg.DoModal();
        FAIL() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Test Dialog"), std::string::npos);
    }
    // A scripted action that leaves the dialog open is a failure too.
    TestDialog again;
    host.OnModal([](Dialog&) {});
    EXPECT_THROW(again.DoModal(), std::runtime_error);
}

TEST_F(DialogTest, TimerFiresOnTheVirtualClock) {
    TestDialog dlg;
    // The dialog starts timer 1 itself from this period, so the first tick is due at 10 ms.
    dlg.timerPeriodMs = 10;
    host.OnModal([&](Dialog& d) {
        // One millisecond short of the period: no tick yet. The next advance reaches 10 exactly
        // and fires.
        host.AdvanceTime(9);
        EXPECT_EQ(dlg.timerTicks, 0);
        host.AdvanceTime(1);
        EXPECT_EQ(dlg.timerTicks, 1);
        host.AdvanceTime(25);  // due at 20 and 30
        EXPECT_EQ(dlg.timerTicks, 3);
        // 9 + 1 + 25 = 35 ms, which shows that the host moves the fixture's clock and not one of
        // its own.
        EXPECT_EQ(clock.NowMicroseconds(), 35000);
        d.KillTimer(1);
        host.AdvanceTime(100);
        EXPECT_EQ(dlg.timerTicks, 3);
        // Started again just before closing, so that there is a running timer for the end of the
        // dialog to remove.
        d.SetTimer(1, 10);
        d.ClickButton(IDCANCEL);
    });
    dlg.DoModal();
    // The window is gone: its timer with it.
    EXPECT_FALSE(host.TimerActive(dlg, 1));
    // Long enough for ten more ticks if the timer had outlived the window.
    host.AdvanceTime(100);
    EXPECT_EQ(dlg.timerTicks, 3);
}

TEST_F(DialogTest, SystemMenuCommandsAndMinimise) {
    struct MenuDialog : TestDialog {
        unsigned seen = 0;
        void OnSys(unsigned id, std::intptr_t p) {
            // Only the added item is handled here. Other ids must go on to the base class, or
            // SC_MINIMIZE below would have no effect.
            if (id == 16)
                seen = id;
            else
                Dialog::OnSysCommand(id, p);
        }
        const MessageMap& GetMessageMap() const override {
            // Built on the first call and shared by later ones. It is given the address of
            // TestDialog's map, so the handlers declared there stay reachable.
            static const MessageMap map(&TestDialog::GetMessageMap(),
                                        {HandleSysCommand(&MenuDialog::OnSys)});
            return map;
        }
    } dlg;
    host.OnModal([&](Dialog& d) {
        d.AppendSystemMenuSeparator();
        d.AppendSystemMenu(16, "&About...");
        // The separator counts as an entry, so "&About..." is at index 1.
        ASSERT_EQ(d.SystemMenu().size(), 2u);
        EXPECT_TRUE(d.SystemMenu()[0].IsSeparator());
        d.DispatchSysCommand(16, 0);
        EXPECT_EQ(dlg.seen, 16u);
        d.DispatchSysCommand(SC_MINIMIZE, 0);
        EXPECT_TRUE(d.IsIconic());
        EXPECT_FALSE(d.IsEnded());
        d.UserClose();  // the close box cancels
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(DialogTest, DialogUnitsRoundToTheNearestPixel) {
    // Horizontal units are quarters of the base width and vertical ones eighths of the base
    // height: for 7 units at {6, 13}, x is 7 * 6 / 4 = 10.5 and y is 7 * 13 / 8 = 11.375.
    struct Case {
        BaseUnits units;
        int dlu;
        int x;
        int y;
    } cases[] = {
        {{6, 13}, 7, 11, 11},                             // 10.5 -> 11, 11.375 -> 11
        {{6, 13}, 19, 29, 31},                            // 28.5 -> 29, 30.875 -> 31
        {{7, 16}, 50, 88, 100},                           // 87.5 -> 88
        {{6, 13}, 12, 18, 20},                            // 19.5 -> 20
        {{6, 13}, 0, 0, 0},     {{6, 13}, -7, -11, -11},  // halves away from zero
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.units.XToPixels(c.dlu), c.x) << c.dlu;
        EXPECT_EQ(c.units.YToPixels(c.dlu), c.y) << c.dlu;
    }
    // The name edit sits at 50, 7 and is 100 by 12 units (the headless host's units: 6, 13).
    TestDialog dlg;
    host.OnModal([&](Dialog& d) {
        // Left is 50 * 6 / 4 = 75 and top 7 * 13 / 8 = 11.375, so 11. The right edge is 150 * 6 /
        // 4 = 225 and the bottom 19 * 13 / 8 = 30.875, so 31.
        EXPECT_EQ(d.GetDlgItem(IDC_NAME)->GetWindowRect(), (Rect{75, 11, 225, 31}));
        EXPECT_EQ(d.GetClientRect(), (Rect{0, 0, 390, 325}));
        d.EndDialog(IDOK);
    });
    dlg.DoModal();
}

TEST_F(DialogTest, ModelessDialogLivesUntilDestroyed) {
    // Owns itself: it frees its memory once its window is gone. The flag lives in the test because
    // the object cannot be asked afterwards.
    struct Viewer : TestDialog {
        bool* gone;
        explicit Viewer(bool* g) : gone(g) {}
        void PostNcDestroy() override {
            *gone = true;
            // Has to be the last statement, as no member may be touched after it.
            delete this;
        }
    };
    bool gone = false;
    // Must come from new, since PostNcDestroy deletes it.
    auto* v = new Viewer(&gone);
    ASSERT_TRUE(v->Create());
    ASSERT_EQ(host.ModelessWindows().size(), 1u);
    EXPECT_EQ(v->GetDlgItemText(IDC_NAME), "gauge");
    // From here on v dangles; only the flag and the host may be used.
    v->ClickButton(IDCANCEL);  // ending a modeless dialog destroys it
    EXPECT_TRUE(gone);
    EXPECT_TRUE(host.ModelessWindows().empty());
}

// No script is queued: without a template no modal run begins, so the host has nothing to complain
// about and the failure is told by the return values.
TEST_F(DialogTest, MissingTemplateRunsNothing) {
    Dialog dlg(987654);
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_FALSE(dlg.Create());
}

TEST_F(DialogTest, ChoosersClipboardPrintAndShellOpenAreRecorded) {
    host.AnswerOpenFile(std::string("/data/FW.BIN"));
    // An empty optional plays the user cancelling the chooser. The request is still recorded,
    // hence two choosers below.
    host.AnswerSaveFile(std::nullopt);
    FileDialogOptions o;
    o.title = "Select file";
    // Descriptions and patterns alternate between bars, and a double bar ends the list, so these
    // four pieces parse into two filters.
    o.filter = "Binary Files (*.bin)|*.bin|All Files (*.*)|*.*||";
    EXPECT_EQ(GetHost().ChooseOpenFile(o), std::optional<std::string>("/data/FW.BIN"));
    EXPECT_EQ(GetHost().ChooseSaveFile(o), std::nullopt);
    ASSERT_EQ(host.Choosers().size(), 2u);
    EXPECT_EQ(host.Choosers()[0].options.title, "Select file");

    auto filters = ParseFileFilter(o.filter);
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].description, "Binary Files (*.bin)");
    EXPECT_EQ(filters[0].patterns, std::vector<std::string>{"*.bin"});
    EXPECT_EQ(filters[1].patterns, std::vector<std::string>{"*.*"});

    EXPECT_TRUE(GetHost().SetClipboardText("1\t2.5\r\n"));
    EXPECT_EQ(host.ClipboardText(), "1\t2.5\r\n");

    PrintJob job;
    job.title = "Chart";
    // A page carries a drawing function; the host runs it on a canvas that notes the texts drawn.
    job.pages.push_back({Image(), [](Canvas& c) { c.DrawText(PointF{10, 20}, "Reading 1"); }});
    // Unlike a message box, printing needs no queued answer and succeeds by default.
    EXPECT_EQ(GetHost().Print(job), PrintResult::Printed);
    ASSERT_EQ(host.PrintedPages().size(), 1u);
    EXPECT_EQ(host.PrintedPages()[0][0].texts, std::vector<std::string>{"Reading 1"});
    // The print dialog cancelled, a printer that fails, a job without a page: nothing printed.
    host.AnswerPrint(PrintResult::Cancelled);
    EXPECT_EQ(GetHost().Print(job), PrintResult::Cancelled);
    host.AnswerPrint(PrintResult::Failed);
    EXPECT_EQ(GetHost().Print(job), PrintResult::Failed);
    host.AnswerPrint(PrintResult::Printed);
    // The queued answer says Printed, but a job without pages fails all the same.
    EXPECT_EQ(GetHost().Print(PrintJob{}), PrintResult::Failed);
    // Still only the first job: the cancelled, failed and empty ones are not added.
    EXPECT_EQ(host.PrintJobs().size(), 1u);

    {
        // The constructor raises the depth and the destructor lowers it, so the block's end
        // restores the cursor.
        WaitCursor wait;
        EXPECT_EQ(host.WaitCursorDepth(), 1);
    }
    EXPECT_EQ(host.WaitCursorDepth(), 0);
    EXPECT_TRUE(GetHost().ShellOpen("/data/report.pdf"));
    EXPECT_EQ(host.OpenedFiles(), std::vector<std::string>{"/data/report.pdf"});
}

}  // namespace
