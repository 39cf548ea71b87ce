// The terminal page in the real window (Qt host), against the gauge emulator on real time: a
// long answer streams into the response box while the user clicks Stop Read, and the click is
// taken at once; the box shows what the page holds, from its first line, a CR LF cut between
// two packets making one line end. A line longer than the box shows in one row (in pieces) is
// copied, selected and edited as the gauge sent it; the keyboard's entry into a field selects
// its text, so typing replaces it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest/QTest>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/UsbLink.h"
#include "gaugelink/upgrade/TerminalPage.h"
#include "gaugelink/usb/GageUsb.h"
#include "platform/qt/QtHost.h"
#include "platform/ui/PropertySheet.h"
#include "resources/resource.h"
#include "shell/KTRV42App.h"
#include "simulators/gauge/GaugeEmulator.h"
#include "tests/platform/qt/TestApplication.h"
#include "tests/platform/qt/WidgetFor.h"
#include "tests/support/WorkFolder.h"

namespace {

using namespace platform::ui;

// The model's text as the plain-text widget holds it (LF line ends).
QString AsShown(const std::string& text) {
    std::string lf;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        lf += text[i];
    }
    return QString::fromLatin1(lf.data(), static_cast<int>(lf.size()));
}

class TerminalQt : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        qttest::EnsureApplication("gaugelink_terminal_qt_tests");
    }
    TerminalQt() : gauge(bus.AddNewModelGauge(0x237A, 0x1000)) {
        app.m_environment.currentFolder = work.Path();
        app.m_environment.localAppData = work / "appdata";
        app.m_environment.publicDocuments = work / "docs";
        SetKtrvApp(&app);
        varnix::InstallUsbLink(app);
        app.LoadSettings();
        app.m_nReadTimeout = 200;  // real time: a silent gauge ends a read soon
    }
    ~TerminalQt() override {
        CGageUsb closer;
        closer.Close();
        varnix::RemoveUsbLink();
        SetKtrvApp(nullptr);
    }

    // The terminal page alone in a shown sheet; `user` acts while it is open.
    void RunSheet(const std::function<void(PropertySheet&)>& user) {
        PropertySheet sheet("Varnix");
        sheet.AddPage(&page);
        qt.SetModalHook([&](Dialog& d) {
            if (&d != &sheet) return;
            user(sheet);
            sheet.PressButton(IDCANCEL);
        });
        sheet.DoModal();
        sheet.RemovePage(&page);
    }
    QPushButton* Button(int id) { return WidgetFor<QPushButton>(qt, page, id); }
    // A key to the widget that has the focus in the page's window, as the keyboard gives it.
    void Key(int key, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* window = qt.WidgetOf(page)->window();
        QWidget* focus = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClick(focus, static_cast<Qt::Key>(key), modifiers);
    }
    void Type(const QString& text) {
        QWidget* window = qt.WidgetOf(page)->window();
        QTest::keyClicks(window->focusWidget() ? window->focusWidget() : window, text);
    }
    QPlainTextEdit* Box() { return WidgetFor<QPlainTextEdit>(qt, page, IDC_EDIT_RESPONSE); }
    // A line of `length` characters without a line end, and the gauge's answer to "dump": the
    // line in packets of 64 bytes, then `tail`.
    static std::string LongLine(int length) {
        std::string line;
        for (int i = 0; i < length; ++i) line += static_cast<char>('!' + i % 90);
        return line;
    }
    void ScriptDump(const std::string& line, const std::string& tail) {
        std::vector<std::string> packets;
        for (std::size_t at = 0; at < line.size(); at += 64) packets.push_back(line.substr(at, 64));
        packets.push_back(tail);
        gauge.ScriptPackets("dump", packets);
    }
    // The user sends "dump" with the keys and waits for the answer's end.
    void AskForDump() {
        Key(Qt::Key_C, Qt::AltModifier);
        Type("dump");
        Key(Qt::Key_W, Qt::AltModifier);
        Key(Qt::Key_S, Qt::AltModifier);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return Button(IDC_BTN_START_READ)->isEnabled(); }, 10000));
    }

    testsupport::WorkFolder work;
    CKTRV42AppApp app;
    platform::qt::QtHost qt;
    ScopedHost useQt{qt};
    gaugeemu::Emulator bus;
    gaugeemu::Gauge& gauge;
    CTerminalPage page;
};

TEST_F(TerminalQt, TheWindowTakesAClickWhileALongAnswerStreamsIn) {
    // An answer of 40000 lines of 35 bytes (1.4 MB), one packet each, 10 packets a
    // millisecond.
    constexpr int kLines = 40000;
    std::size_t total = 0;
    RunSheet([&](PropertySheet&) {
        QPushButton* start = Button(IDC_BTN_START_READ);
        QPushButton* stop = Button(IDC_BTN_STOP_READ);
        QPlainTextEdit* box = Box();
        ASSERT_TRUE(start && stop && box);
        QTest::mouseClick(start, Qt::LeftButton);
        std::vector<std::string> lines;
        for (int i = 0; i < kLines; ++i) {
            char line[40];
            std::snprintf(line, sizeof line, "%05d,0.2500 IN,12/18/2026 09:45\r\n", i);
            lines.emplace_back(line);
            total += lines.back().size();
        }
        // Three quarters of the lines fall due while the user watches; the rest and the end
        // packet never come, so however slow this machine is the answer is unfinished at the
        // click.
        for (int i = 0; i < 3 * kLines / 4; ++i) gauge.Push(lines[i], i / 10);
        // Half of the answer is in: the box holds 700 kB.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return page.m_strResponse.size() > 35 * kLines / 2; }, 10000));
        // The click on Stop Read while the answer comes: reading stops, the answer unfinished.
        QTest::mouseClick(stop, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return start->isEnabled(); }, 5000));
        EXPECT_FALSE(page.ReadThreadRunning());
        EXPECT_LT(page.m_strResponse.size(), total);
        EXPECT_EQ(page.GetDlgItemText(IDC_EDIT_RESPONSE), page.m_strResponse);
        EXPECT_EQ(page.GetDlgItemText(IDC_EDIT_RECEIVED), std::to_string(page.m_strResponse.size()));
        EXPECT_TRUE(box->toPlainText() == AsShown(page.m_strResponse));
        // The box shows the answer from its first line, as each new text would.
        EXPECT_EQ(box->verticalScrollBar()->value(), 0);
        EXPECT_EQ(box->textCursor().position(), 0);
    });
    EXPECT_EQ(bus.LeakReport(), "");
}

TEST_F(TerminalQt, TheBoxShowsTheWholeAnswerWithALineEndCutBetweenTwoPackets) {
    gauge.ScriptPackets("dir /dev/datalog", {"A.CSV,CSV\r", "\nB.CSV,CSV\r\n", "end\xFF"});
    RunSheet([&](PropertySheet&) {
        QTest::mouseClick(Button(IDC_BTN_WRITEEP2), Qt::LeftButton);
        QTest::mouseClick(Button(IDC_BTN_START_READ), Qt::LeftButton);
        // The end packet stops reading by itself.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Button(IDC_BTN_START_READ)->isEnabled(); }, 5000));
        EXPECT_EQ(page.GetDlgItemText(IDC_EDIT_RESPONSE), "A.CSV,CSV\r\nB.CSV,CSV\r\nend\xFF");
        EXPECT_TRUE(Box()->toPlainText() == QString::fromLatin1("A.CSV,CSV\nB.CSV,CSV\nend\xFF"))
            << Box()->toPlainText().toStdString();
    });
}

// A field the keyboard enters has its whole text selected: typed text replaces the proposed
// command, whether Alt+C (its label's mnemonic), Tab or Shift+Tab brought the focus there.
TEST_F(TerminalQt, TypingAfterTheKeyboardEntersTheCommandReplacesItsText) {
    const struct {
        const char* how;
        std::function<void()> enter;
    } entries[] = {
        {"Alt+C", [this] { Key(Qt::Key_C, Qt::AltModifier); }},
        // From the tab strip (the stop before the page's first one) and back from Write to EP2.
        {"Tab",
         [this] {
             page.GetSheet()->FocusTabStrip();
             Key(Qt::Key_Tab);
         }},
        {"Shift+Tab",
         [this] {
             page.SetFocus(IDC_BTN_WRITEEP2);
             Key(Qt::Key_Backtab, Qt::ShiftModifier);
         }},
    };
    RunSheet([&](PropertySheet&) {
        auto* command = WidgetFor<QLineEdit>(qt, page, IDC_EDIT_COMMAND);
        ASSERT_NE(command, nullptr);
        for (const auto& entry : entries) {
            SCOPED_TRACE(entry.how);
            page.SetDlgItemText(IDC_EDIT_COMMAND, "dir /dev/datalog");
            page.SetFocus(IDC_BTN_START_READ);
            entry.enter();
            ASSERT_EQ(page.GetFocus(), page.GetDlgItem(IDC_EDIT_COMMAND));
            EXPECT_EQ(command->selectedText(), "dir /dev/datalog");
            Type("ver");
            EXPECT_EQ(page.GetDlgItemText(IDC_EDIT_COMMAND), "ver");
        }
        // A click places the caret where it is, the text kept.
        page.SetDlgItemText(IDC_EDIT_COMMAND, "dir /dev/datalog");
        page.SetFocus(IDC_BTN_START_READ);
        QTest::mouseClick(command, Qt::LeftButton, {},
                          QPoint(command->width() - 4, command->height() / 2));
        Type("x");
        EXPECT_EQ(page.GetDlgItemText(IDC_EDIT_COMMAND), "dir /dev/datalogx");
    });
}

// An answer with a line of 5,000 characters, which the box shows in pieces: Alt+R, Ctrl+A and
// Ctrl+C copy what the gauge sent (the X selection holds the same), and the caret steps over
// the break between two pieces as over no character: Backspace after it removes the
// character before it.
TEST_F(TerminalQt, ALongLineIsCopiedAndEditedAsTheGaugeSentIt) {
    const std::string line = LongLine(5000);
    ScriptDump(line, "\r\nend\xFF");
    const std::string answer = line + "\r\nend\xFF";
    RunSheet([&](PropertySheet&) {
        AskForDump();
        ASSERT_TRUE(page.GetDlgItemText(IDC_EDIT_RESPONSE) == answer);

        QGuiApplication::clipboard()->clear();
        Key(Qt::Key_R, Qt::AltModifier);
        ASSERT_EQ(page.GetFocus(), page.GetDlgItem(IDC_EDIT_RESPONSE));
        Key(Qt::Key_A, Qt::ControlModifier);
        Key(Qt::Key_C, Qt::ControlModifier);
        EXPECT_TRUE(QGuiApplication::clipboard()->text() == AsShown(answer))
            << "the copy's first line holds " << QGuiApplication::clipboard()->text().indexOf('\n')
            << " characters";
        if (QGuiApplication::clipboard()->supportsSelection()) {
            EXPECT_TRUE(QGuiApplication::clipboard()->text(QClipboard::Selection) ==
                        AsShown(answer));
        }

        Key(Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 1025; ++i) Key(Qt::Key_Right);
        Key(Qt::Key_Backspace);
        std::string edited = line;
        edited.erase(1024, 1);
        const std::string text = page.GetDlgItemText(IDC_EDIT_RESPONSE);
        EXPECT_TRUE(text.substr(0, text.find('\r')) == edited)
            << "the line holds " << text.find('\r') << " characters";
    });
}

// An answer of 2,002 characters without a line end, shown in two pieces: the whole text that
// the keyboard's entry (Alt+R) selects is all of it, in the box and in the page's field, so
// Ctrl+C copies all 2,002 characters and a typed letter replaces them all.
TEST_F(TerminalQt, TheKeyboardsEntrySelectsALongLineWhole) {
    const std::string answer = LongLine(2001) + "\xFF";  // the end mark is the 2,002nd
    ScriptDump(answer.substr(0, 2001), "\xFF");
    RunSheet([&](PropertySheet&) {
        AskForDump();
        ASSERT_TRUE(page.GetDlgItemText(IDC_EDIT_RESPONSE) == answer);
        ASSERT_EQ(answer.size(), 2002u);
        QPlainTextEdit* box = Box();
        ASSERT_GT(box->blockCount(), 1) << "the line shows in pieces";

        Key(Qt::Key_R, Qt::AltModifier);
        ASSERT_EQ(page.GetFocus(), page.GetDlgItem(IDC_EDIT_RESPONSE));
        int start = -1, end = -1;
        page.GetControl<EditControl>(IDC_EDIT_RESPONSE)->GetSel(start, end);
        EXPECT_EQ(start, 0);
        EXPECT_EQ(end, 2002);
        const QTextCursor cursor = box->textCursor();
        EXPECT_EQ(cursor.selectionStart(), 0);
        EXPECT_EQ(cursor.selectionEnd(), box->document()->characterCount() - 1)
            << "the selection ends short of the text's end";
        // A Wayland session without a seat has no clipboard.
        if (!QGuiApplication::platformName().startsWith("wayland")) {
            QGuiApplication::clipboard()->clear();
            Key(Qt::Key_C, Qt::ControlModifier);
            EXPECT_EQ(QGuiApplication::clipboard()->text().size(), 2002);
            EXPECT_TRUE(QGuiApplication::clipboard()->text() == AsShown(answer));
        }
        Type("X");
        EXPECT_EQ(page.GetDlgItemText(IDC_EDIT_RESPONSE), "X");
        EXPECT_EQ(box->toPlainText(), "X");
    });
}

}  // namespace
