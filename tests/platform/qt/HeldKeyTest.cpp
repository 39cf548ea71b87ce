// The held-key rule (platform/qt/HeldKeys.h): its bookkeeping over the key events a window
// system gives for a held key, and keys in a real window (offscreen, on Xvfb without and with
// openbox, held there through the X server, and on Wayland): Enter and Space press a button
// once, also when the first press opened a message box, while an arrow held in a list moves
// on, a letter or Space held in a box types again and Enter held in a multi-line edit that
// takes it types a line end for each repeat; a box opened by a key closes at the next quick one.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <string>
#include <vector>

#include "platform/qt/HeldKeys.h"
#include "platform/qt/QtHost.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageMap.h"
#include "tests/platform/qt/BoxKeys.h"
#include "tests/platform/qt/HoldKey.h"
#include "tests/platform/qt/KeyboardCues.h"
#include "tests/platform/qt/TestApplication.h"

namespace {

using namespace platform::ui;
using platform::qt::HeldKeyState;
using Verdict = HeldKeyState::Verdict;

// ---------------------------------------------------------------- the bookkeeping

// One key event: a press or a release of a key, its time, Qt's mark of a repeat, the widget it
// reaches (1 or 2) and whether that widget types the key.
struct Event {
    bool press;
    int key;
    std::uint64_t time;
    bool marked = false;
    int receiver = 1;
    bool types = false;
};

// The presses that act, as "time" strings.
std::vector<std::string> Acting(const std::vector<Event>& events) {
    HeldKeyState state;
    const QObject* receivers[] = {nullptr, reinterpret_cast<const QObject*>(0x10),
                                  reinterpret_cast<const QObject*>(0x20)};
    std::vector<std::string> acted;
    for (const Event& e : events) {
        if (!e.press) {
            state.Release(e.key, e.time, e.marked);
            continue;
        }
        if (state.Press(e.key, e.time, e.marked, receivers[e.receiver], e.types) == Verdict::Acts)
            acted.push_back(std::to_string(e.time));
    }
    return acted;
}

TEST(HeldKeyState, AHeldKeyActsAtItsFirstPressOnlyWhateverQtSaysOfItsRepeats) {
    const int enter = Qt::Key_Return;
    const struct {
        const char* what;
        std::vector<Event> events;
        std::vector<std::string> acting;
    } cases[] = {
        {"the X server's pairs, marked by Qt",
         {{true, enter, 100},
          {false, enter, 760, true},
          {true, enter, 760, true},
          {false, enter, 800, true},
          {true, enter, 800, true},
          {false, enter, 830}},
         {"100"}},
        {"the X server's pairs, one unmarked (the press queued too late for Qt)",
         {{true, enter, 100},
          {false, enter, 760, true},
          {true, enter, 760, true},
          {false, enter, 800},
          {true, enter, 800},
          {false, enter, 840, true},
          {true, enter, 840, true},
          {false, enter, 850}},
         {"100"}},
        {"the pairs unmarked, going on in another window (a view closed by the first press)",
         {{true, enter, 100, false, 1},
          {false, enter, 760, false, 2},
          {true, enter, 760, false, 2},
          {false, enter, 800, false, 2},
          {true, enter, 800, false, 2},
          {false, enter, 810, false, 2}},
         {"100"}},
        {"a release no widget saw (dropped for the window a box blocks, or with a window that "
         "went): the next press is the user's own, however soon",
         {{true, enter, 100, false, 1},
          {true, enter, 400, false, 2},
          {false, enter, 480, false, 2},
          {true, enter, 500, false, 2},
          {true, enter, 1600, false, 1}},
         {"100", "400", "500", "1600"}},
        {"a release no widget saw, then the key held in the box: its pairs repeat",
         {{true, enter, 100, false, 1},
          {true, enter, 400, false, 2},
          {false, enter, 1060, false, 2},
          {true, enter, 1060, false, 2},
          {false, enter, 1100, true, 2},
          {true, enter, 1100, true, 2},
          {false, enter, 1130, false, 2}},
         {"100", "400"}},
        {"presses and releases of the user: each press acts",
         {{true, enter, 100},
          {false, enter, 180},
          {true, enter, 300},
          {false, enter, 380},
          {true, enter, 381},
          {false, enter, 450}},
         {"100", "300", "381"}},
        {"without a time (synthetic events), Qt's mark alone counts",
         {{true, enter, 0},
          {true, enter, 0},
          {true, enter, 0, true},
          {false, enter, 0},
          {true, enter, 0}},
         {"0", "0", "0"}},
        {"a box that types the key types its repeats where the first press typed",
         {{true, Qt::Key_Space, 100, false, 1, true},
          {false, Qt::Key_Space, 760, false, 1, true},
          {true, Qt::Key_Space, 760, false, 1, true},
          {true, Qt::Key_Space, 800, true, 1, true},
          {true, Qt::Key_Space, 840, true, 2, true},
          {false, Qt::Key_Space, 860, false, 2, true}},
         {"100", "760", "800"}},
        {"a repeat reaching a box that types, after the first press went to a button",
         {{true, Qt::Key_Space, 100, false, 1, false},
          {true, Qt::Key_Space, 760, true, 2, true},
          {false, Qt::Key_Space, 770, false, 2, true}},
         {"100"}},
        {"keys apart: Esc held while Enter is pressed and let go",
         {{true, Qt::Key_Escape, 100},
          {true, enter, 150},
          {false, enter, 200},
          {false, Qt::Key_Escape, 760, true},
          {true, Qt::Key_Escape, 760, true},
          {true, enter, 900},
          {false, enter, 950},
          {false, Qt::Key_Escape, 960}},
         {"100", "150", "900"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Acting(c.events), c.acting) << c.what;
}

TEST(HeldKeyState, TheRuleHoldsTheKeysThatPressAButtonOrCloseAWindow) {
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Space})
        EXPECT_TRUE(HeldKeyState::HoldsKey(key)) << key;
    for (int key : {Qt::Key_Down, Qt::Key_Tab, Qt::Key_A, Qt::Key_Backspace, Qt::Key_PageDown})
        EXPECT_FALSE(HeldKeyState::HoldsKey(key)) << key;
}

// ---------------------------------------------------------------- keys held in a window

constexpr int IDC_ROWS = 2001;
constexpr int IDC_LINE = 2002;
constexpr int IDC_NOTES = 2003;
constexpr int IDC_COUNT = 2004;
constexpr int IDC_ASK = 2005;
constexpr int IDC_QUESTION = 2006;

const DialogTemplate& HeldKeysTemplate() {
    static const DialogTemplate t{
        3001,
        "Held Keys",
        260,
        200,
        "MS Shell Dlg",
        8,
        {
            {ControlType::ReportList, IDC_ROWS, 7, 7, 246, 70,
             LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, ""},
            {ControlType::Edit, IDC_LINE, 7, 84, 246, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP,
             ""},
            {ControlType::Edit, IDC_NOTES, 7, 100, 246, 50,
             ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP, ""},
            {ControlType::Button, IDC_COUNT, 7, 181, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, "Count"},
            {ControlType::Button, IDC_ASK, 61, 181, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, "Ask"},
            {ControlType::Button, IDC_QUESTION, 7, 163, 50, 14, BS_PUSHBUTTON | WS_TABSTOP,
             "Question"},
            {ControlType::Button, IDOK, 149, 181, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, "OK"},
            {ControlType::Button, IDCANCEL, 203, 181, 50, 14, BS_PUSHBUTTON | WS_TABSTOP, "Cancel"},
        },
        WS_CAPTION | WS_SYSMENU};
    return t;
}

class HeldKeysDialog : public Dialog {
public:
    HeldKeysDialog() : Dialog(HeldKeysTemplate()) {}
    int counts = 0;
    int asks = 0;

protected:
    bool OnInitDialog() override {
        auto* rows = GetControl<ReportListControl>(IDC_ROWS);
        rows->InsertColumn(0, "Row", LVCFMT_LEFT, 200);
        for (int i = 0; i < 200; ++i) rows->InsertItem(i, "Row " + std::to_string(i));
        rows->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        rows->SetSelectionMark(0);
        return Dialog::OnInitDialog();
    }
    const MessageMap& GetMessageMap() const override {
        static const MessageMap map(
            &Dialog::GetMessageMap(),
            {
                Handle(Notify::Clicked, IDC_COUNT, &HeldKeysDialog::OnCount),
                Handle(Notify::Clicked, IDC_ASK, &HeldKeysDialog::OnAsk),
                Handle(Notify::Clicked, IDC_QUESTION, &HeldKeysDialog::OnQuestion),
            });
        return map;
    }
    void OnCount() { ++counts; }
    void OnAsk() {
        ++asks;
        GetHost().MessageBox("Asked", "Held Keys", MB_OK);
    }
    void OnQuestion() {
        ++asks;
        GetHost().MessageBox("Go on?", "Held Keys", MB_YESNO | MB_ICONQUESTION);
    }
};

class HeldKeysInAWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qttest::EnsureApplication("held_key_tests"); }
    // Puts the focus on a control, in the model and in its widget.
    void Focus(Dialog& d, int id) {
        d.SetFocus(id);
        qttest::SettleEvents();
    }
    platform::qt::QtHost host;
    ScopedHost useHost{host};
    Application app{"Varnix"};
};

TEST_F(HeldKeysInAWindow, ButtonKeysPressOnceWhileOtherKeysRepeatWhereTheyMoveOrType) {
    HeldKeysDialog dlg;
    host.SetModalHook([&](Dialog& d) {
        QWidget* window = host.WidgetOf(d);
        ASSERT_TRUE(qttest::Activate(window));
        auto* rows = d.GetControl<ReportListControl>(IDC_ROWS);
        auto* line = qobject_cast<QLineEdit*>(
            platform::qt::QtHost::WidgetOfControl(*d.GetDlgItem(IDC_LINE)));
        auto* notes = qobject_cast<QPlainTextEdit*>(
            platform::qt::QtHost::WidgetOfControl(*d.GetDlgItem(IDC_NOTES)));
        ASSERT_TRUE(line && notes);

        // An arrow held in a list moves on.
        Focus(d, IDC_ROWS);
        ASSERT_TRUE(qttest::HoldKey(qttest::kDownKey, 1500));
        const std::vector<int> selected = rows->GetSelectedItems();
        ASSERT_EQ(selected.size(), 1u);
        EXPECT_GE(selected[0], 5);

        // A letter, then Space, held in a box type again.
        Focus(d, IDC_LINE);
        ASSERT_TRUE(qttest::HoldKey(qttest::kLetterAKey, 1500));
        const std::string letters = d.GetDlgItemText(IDC_LINE);
        EXPECT_GE(letters.size(), 5u) << letters;
        EXPECT_EQ(letters.find_first_not_of('a'), std::string::npos) << letters;
        ASSERT_TRUE(qttest::HoldKey(qttest::kSpaceKey, 1500));
        const std::string blanks = d.GetDlgItemText(IDC_LINE).substr(letters.size());
        EXPECT_GE(blanks.size(), 5u) << "[" << blanks << "]";
        EXPECT_EQ(blanks.find_first_not_of(' '), std::string::npos) << "[" << blanks << "]";

        // Enter held in the multi-line edit that takes it types a line end for each repeat.
        Focus(d, IDC_NOTES);
        ASSERT_TRUE(qttest::HoldKey(qttest::kEnterKey, 1500));
        EXPECT_GE(notes->toPlainText().count('\n'), 5) << notes->toPlainText().toStdString();
        EXPECT_FALSE(d.IsEnded());

        // Space, then Enter, held on a push button press it once each.
        Focus(d, IDC_COUNT);
        ASSERT_TRUE(qttest::HoldKey(qttest::kSpaceKey, 2000));
        EXPECT_EQ(dlg.counts, 1);
        ASSERT_TRUE(qttest::HoldKey(qttest::kEnterKey, 2000));
        EXPECT_EQ(dlg.counts, 2);

        // Enter held on a button that opens a message box: the box opens once, and the key's
        // repeats do not close it (nor press the button again behind it).
        Focus(d, IDC_ASK);
        bool openAfterTheKey = false;
        {
            qttest::HeldKey held(qttest::kEnterKey, 2000);
            QTimer closer;
            QObject::connect(&closer, &QTimer::timeout, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box || !held.Released()) return;
                closer.stop();
                openAfterTheKey = box->isVisible();
                box->button(QMessageBox::Ok)->click();
            });
            closer.start(20);
            ASSERT_TRUE(held.WaitReleased());
            EXPECT_TRUE(QTest::qWaitFor([&] { return !closer.isActive(); }, 3000));
        }
        EXPECT_TRUE(openAfterTheKey) << "the held Enter closed the box it opened";
        EXPECT_EQ(dlg.asks, 1);
        EXPECT_FALSE(d.IsEnded());
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

// Enter or Space typed on a button that opens a message box (one with OK, a question), then
// again 0.3 s after the box came up, as keyboard users do: the second key closes the box (its
// first release, dropped by Qt for the window the box blocks, still ends the key's hold) and
// presses nothing behind it.
TEST_F(HeldKeysInAWindow, AQuickSecondKeyClosesTheBoxTheFirstOneOpened) {
    HeldKeysDialog dlg;
    host.SetModalHook([&](Dialog& d) {
        QWidget* window = host.WidgetOf(d);
        if (!qttest::OnWayland()) {
            ASSERT_TRUE(qttest::Activate(window));
        }
        const struct {
            const qttest::Key& key;
            int button;
            const char* text;
        } cases[] = {{qttest::kEnterKey, IDC_ASK, "Asked"},
                     {qttest::kSpaceKey, IDC_ASK, "Asked"},
                     {qttest::kEnterKey, IDC_QUESTION, "Go on?"},
                     {qttest::kSpaceKey, IDC_QUESTION, "Go on?"}};
        int asks = 0;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.key.serverName) + " on " + c.text);
            Focus(d, c.button);
            const qttest::BoxByKey box =
                qttest::TypeKeyThenAgainAtItsBox(c.key, window->windowHandle());
            EXPECT_EQ(box.text, c.text);
            EXPECT_TRUE(box.secondKeySent);
            EXPECT_TRUE(box.closedBySecondKey) << "the second key left the box open";
            EXPECT_EQ(dlg.asks, ++asks);
            ASSERT_FALSE(d.IsEnded());
            if (!qttest::OnWayland()) {
                ASSERT_TRUE(
                    QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }));
            }
        }
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

}  // namespace
