// The terminal page with its read thread, against the gauge emulator: the command goes out as
// typed, the answer packets show as they come, and the thread has always ended before the
// device is reset or closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "UpgradeTestSupport.h"
#include "gaugelink/upgrade/TerminalPage.h"
#include "platform/ui/Constants.h"
#include "resources/resource.h"

namespace {

using namespace platform::ui;
using Lines = std::vector<std::string>;

class Terminal : public upgradetest::PageTest {
protected:
    Terminal() : gauge(Emu().AddNewModelGauge(0x237A, 0x1000)) {}

    // Real time: the read thread runs on its own. At most a minute: far more than it takes on
    // a loaded machine under the sanitizers.
    static bool WaitFor(const std::function<bool()>& done, int ms = 60000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Runs the notification of the packets read meanwhile on the user-interface thread.
    void Deliver() {
        ASSERT_TRUE(host.WaitForPosted(1, 60000));
        host.DrainPosted();
    }
    // Runs the notifications on the user-interface thread as they come until reading has
    // stopped by itself (the end packet's notification stops it).
    void DeliverUntilStopped() {
        ASSERT_TRUE(WaitFor([&] {
            host.DrainPosted();
            return !page.ReadThreadRunning();
        }));
        host.DrainPosted();
    }
    int Count(const std::string& call) const {
        const auto events = Emu().Events();
        return static_cast<int>(std::count_if(events.begin(), events.end(),
                                              [&](const auto& e) { return e.call == call; }));
    }
    // Calls after the last read: the thread is gone before the device goes.
    Lines CallsAfterLastRead() const {
        Lines calls;
        for (const auto& e : Emu().Events()) {
            if (e.call == "usb_bulk_read")
                calls.clear();
            else if (e.call == "usb_reset" || e.call == "usb_close")
                calls.push_back(e.call);
        }
        return calls;
    }
    bool Enabled(int id) const { return page.GetDlgItem(id)->IsWindowEnabled(); }
    // Reads that brought bytes.
    int DataReads() const {
        const auto events = Emu().Events();
        return static_cast<int>(std::count_if(events.begin(), events.end(), [](const auto& e) {
            return e.call == "usb_bulk_read" && e.result > 0;
        }));
    }
    static std::string Repeated(const std::string& text, std::size_t times) {
        std::string out;
        for (std::size_t i = 0; i < times; ++i) out += text;
        return out;
    }
    int FailedReads() const {
        const auto events = Emu().Events();
        return static_cast<int>(std::count_if(events.begin(), events.end(), [](const auto& e) {
            return e.call == "usb_bulk_read" && e.result == -ENODEV;
        }));
    }

    gaugeemu::Gauge& gauge;
    CTerminalPage page;
};

TEST_F(Terminal, SendsTheCommandExactlyAsTyped) {
    RunPage(page, [&] {
        EXPECT_EQ(page.GetDlgItemText(IDC_EDIT_COMMAND), "dir /dev/datalog");
        EXPECT_EQ(page.GetDlgItemText(IDC_EDIT_SENT), "0");
        EXPECT_EQ(page.GetDlgItemText(IDC_EDIT_RECEIVED), "0");
        EXPECT_FALSE(Enabled(IDC_BTN_STOP_READ));

        page.ClickButton(IDC_BTN_WRITEEP2);
        EXPECT_EQ(page.GetDlgItemText(IDC_EDIT_SENT), "16");
        EXPECT_FALSE(Enabled(IDC_BTN_WRITEEP2));
    });
    EXPECT_EQ(Wire(), (Lines{"@0 open -> 0", "@0 write ep=0x02 \"dir /dev/datalog\" -> 16",
                             "@0 close -> 0"}));
    EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(Terminal, NoGaugeOrFailedWriteIsShownAndSentTellsIt) {
    gauge.Unplug();
    host.AnswerBox(IDOK);
    host.AnswerBox(IDOK);
    RunPage(page, [&] {
        page.ClickButton(IDC_BTN_WRITEEP2);
        EXPECT_EQ(page.GetDlgItemText(IDC_EDIT_SENT), "0");
        page.ClickButton(IDC_BTN_START_READ);
        EXPECT_FALSE(page.ReadThreadRunning());
    });
    ASSERT_EQ(host.Boxes().size(), 2u);  // one per press: the gauge cannot be found
    EXPECT_EQ(host.Boxes()[0].Icon(), MB_ICONERROR);

    gauge.Replug();
    gauge.ForceWriteResult(-5, 5);
    host.ClearBoxes();
    host.AnswerBox(IDOK);
    RunPage(page, [&] {
        page.ClickButton(IDC_BTN_WRITEEP2);
        EXPECT_EQ(page.GetDlgItemText(IDC_EDIT_SENT), "-1");
        EXPECT_TRUE(Enabled(IDC_BTN_WRITEEP2));
    });
    EXPECT_EQ(host.BoxTexts(), (Lines{"Error in writing command to USB device"}));
}

TEST_F(Terminal, EndPacketShowsTheJoinedAnswerAndEndsReadingWithAReset) {
    const Lines packets = {"A.CSV,CSV\r\n", "B.CSV,CSV\r\n", "done\xFF"};
    gauge.ScriptPackets("dir /dev/datalog", packets);
    RunPage(page, [&] {
        page.ClickButton(IDC_BTN_WRITEEP2);
        page.ClickButton(IDC_BTN_START_READ);
        EXPECT_FALSE(Enabled(IDC_BTN_START_READ));
        EXPECT_TRUE(Enabled(IDC_BTN_STOP_READ));
        DeliverUntilStopped();
        EXPECT_FALSE(page.ReadThreadRunning());
        const std::string joined = packets[0] + packets[1] + packets[2];
        EXPECT_EQ(page.GetDlgItemText(IDC_EDIT_RESPONSE), joined);
        EXPECT_EQ(page.GetDlgItemText(IDC_EDIT_RECEIVED), std::to_string(joined.size()));
        EXPECT_TRUE(Enabled(IDC_BTN_START_READ));
        EXPECT_FALSE(Enabled(IDC_BTN_STOP_READ));
        EXPECT_TRUE(Enabled(IDC_BTN_WRITEEP2));
        EXPECT_EQ(Count("usb_close"), 1);
    });
    EXPECT_EQ(CallsAfterLastRead(), (Lines{"usb_reset", "usb_close"}));
    // The thread ended by itself at the end packet: that packet was its last read.
    const auto events = Emu().Events();
    const auto lastRead = std::find_if(events.rbegin(), events.rend(),
                                       [](const auto& e) { return e.call == "usb_bulk_read"; });
    ASSERT_NE(lastRead, events.rend());
    EXPECT_EQ(lastRead->bytes, packets[2]);
    EXPECT_EQ(Count("usb_bulk_read"), 3);
    EXPECT_EQ(Emu().LeakReport(), "");
}

TEST_F(Terminal, CommandWrittenWhileTheThreadReadsIsAnsweredOnTheSameConnection) {
    gauge.ScriptPackets("dir /dev/datalog", {"A.CSV,CSV\r\n", "end\xFF"});
    RunPage(page, [&] {
        page.ClickButton(IDC_BTN_START_READ);
        ASSERT_TRUE(WaitFor([&] { return Count("usb_bulk_read") >= 2; }));
        page.ClickButton(IDC_BTN_WRITEEP2);  // the thread keeps reading meanwhile
        EXPECT_EQ(page.GetDlgItemText(IDC_EDIT_SENT), "16");
        DeliverUntilStopped();
        EXPECT_EQ(page.GetDlgItemText(IDC_EDIT_RESPONSE), "A.CSV,CSV\r\nend\xFF");
        EXPECT_FALSE(page.ReadThreadRunning());
    });
    EXPECT_EQ(Count("usb_open"), 1);
    EXPECT_EQ(CallsAfterLastRead(), (Lines{"usb_reset", "usb_close"}));
    EXPECT_EQ(Emu().LeakReport(), "");
}

TEST_F(Terminal, StopReadClosesWithoutResetAfterTheThreadEnded) {
    RunPage(page, [&] {
        page.ClickButton(IDC_BTN_START_READ);
        ASSERT_TRUE(WaitFor([&] { return Count("usb_bulk_read") >= 3; }));
        page.ClickButton(IDC_BTN_STOP_READ);
        EXPECT_FALSE(page.ReadThreadRunning());
        EXPECT_EQ(Count("usb_close"), 1);
    });
    EXPECT_EQ(CallsAfterLastRead(), (Lines{"usb_close"}));
    EXPECT_EQ(Count("usb_reset"), 0);
}

TEST_F(Terminal, LeavingThePageWhileReadingStopsJoinsAndCloses) {
    PropertyPage other(DialogTemplate{9001, "Other", 475, 282, "MS Sans Serif", 8, {}});
    PropertySheet sheet("Varnix");
    sheet.AddPage(&page);
    sheet.AddPage(&other);
    host.OnModal([&](Dialog& d) {
        page.ClickButton(IDC_BTN_START_READ);
        ASSERT_TRUE(WaitFor([&] { return Count("usb_bulk_read") >= 2; }));
        static_cast<PropertySheet&>(d).UserSelectTab(1);
        EXPECT_FALSE(page.ReadThreadRunning());
        EXPECT_EQ(Emu().LeakReport(), "");
        static_cast<PropertySheet&>(d).PressButton(IDCANCEL);
    });
    sheet.DoModal();
    sheet.RemovePage(&other);
    sheet.RemovePage(&page);
    EXPECT_EQ(CallsAfterLastRead(), (Lines{"usb_close"}));
}

TEST_F(Terminal, DestroyingTheWindowWhileReadingStopsAndCloses) {
    RunPage(page, [&] {
        page.ClickButton(IDC_BTN_START_READ);
        ASSERT_TRUE(WaitFor([&] { return Count("usb_bulk_read") >= 2; }));
        page.DestroyWindow();
        EXPECT_FALSE(page.ReadThreadRunning());
        EXPECT_EQ(Emu().LeakReport(), "");
    });
    EXPECT_EQ(CallsAfterLastRead(), (Lines{"usb_close"}));
}

TEST_F(Terminal, ClearShowsEverythingAgainWithTheNextPacketAndEnterSendsNothing) {
    RunPage(page, [&] {
        page.ClickButton(IDC_BTN_START_READ);
        gauge.Push("abc");
        Deliver();
        EXPECT_EQ(page.GetDlgItemText(IDC_EDIT_RESPONSE), "abc");

        page.ClickButton(IDC_BTN_CLEAR_RESPONSE);
        EXPECT_EQ(page.GetDlgItemText(IDC_EDIT_RESPONSE), "");
        EXPECT_EQ(page.GetDlgItemText(IDC_EDIT_RECEIVED), "0");

        gauge.Push(std::string("\0\xFF", 2));  // NUL first: no text, no end packet
        Deliver();
        EXPECT_EQ(page.GetDlgItemText(IDC_EDIT_RESPONSE), "abc");
        EXPECT_TRUE(page.ReadThreadRunning());
        gauge.Push("def");
        Deliver();
        EXPECT_EQ(page.GetDlgItemText(IDC_EDIT_RESPONSE), "abcdef");
        EXPECT_EQ(page.GetDlgItemText(IDC_EDIT_RECEIVED), "6");

        page.SetFocus(IDC_EDIT_COMMAND);
        page.PressKey(VK_RETURN);
        EXPECT_FALSE(page.GetSheet()->IsEnded());
        EXPECT_EQ(Count("usb_bulk_write"), 0);
    });
    EXPECT_FALSE(page.ReadThreadRunning());
    EXPECT_EQ(Emu().LeakReport(), "");
}

// What the response box's view is handed: the whole text at a set, only the added text at an
// append.
class ViewFeed : public platform::ui::ControlView {
public:
    void ControlChanged(platform::ui::Control& control, platform::ui::ControlChange what) override {
        if (what == platform::ui::ControlChange::TextAppended)
            bytes += static_cast<platform::ui::EditControl&>(control).LastAppended().size();
        else if (what == platform::ui::ControlChange::Text)
            bytes += control.GetWindowText().size();
    }
    std::size_t bytes = 0;
};

TEST_F(Terminal, ALongAnswerReachesTheBoxAsItComesAtACostOfItsLength) {
    // 2000 lines of 35 bytes, one packet each, then the end packet.
    std::string answer;
    for (int i = 0; i < 2000; ++i) {
        char line[40];
        std::snprintf(line, sizeof line, "%05d,0.2500 IN,12/18/2026 09:45\r\n", i);
        answer += line;
    }
    gauge.Script("dump", answer);
    ViewFeed feed;
    RunPage(page, [&] {
        page.GetDlgItem(IDC_EDIT_RESPONSE)->SetView(&feed);
        page.SetDlgItemText(IDC_EDIT_COMMAND, "dump");
        page.ClickButton(IDC_BTN_WRITEEP2);
        page.ClickButton(IDC_BTN_START_READ);
        ASSERT_TRUE(WaitFor([&] {
            host.DrainPosted();
            return !page.ReadThreadRunning();
        }));
        host.DrainPosted();
        const std::string shown = page.GetDlgItemText(IDC_EDIT_RESPONSE);
        EXPECT_EQ(shown, answer + "\xFF\xFF");
        EXPECT_EQ(page.m_strResponse, shown);
        EXPECT_EQ(page.GetDlgItemText(IDC_EDIT_RECEIVED), std::to_string(shown.size()));
        page.GetDlgItem(IDC_EDIT_RESPONSE)->SetView(nullptr);
    });
    // Each byte of the answer went to the view once (the box was emptied at Start Read).
    EXPECT_EQ(feed.bytes, answer.size() + 2);
}

TEST_F(Terminal, ABoxTheUserChangedShowsTheWholeAnswerAgainWithTheNextPacket) {
    RunPage(page, [&] {
        page.ClickButton(IDC_BTN_START_READ);
        gauge.Push("abc");
        Deliver();
        page.TypeInto(IDC_EDIT_RESPONSE, "typed");
        gauge.Push("def");
        Deliver();
        EXPECT_EQ(page.GetDlgItemText(IDC_EDIT_RESPONSE), "abcdef");
        EXPECT_EQ(page.GetDlgItemText(IDC_EDIT_RECEIVED), "6");
    });
}

TEST_F(Terminal, AGaugeUnpluggedWhileReadingCostsOneFailedReadAndStopReadCloses) {
    RunPage(page, [&] {
        page.ClickButton(IDC_BTN_START_READ);
        ASSERT_TRUE(WaitFor([&] { return Count("usb_bulk_read") >= 2; }));
        gauge.Unplug();
        // The thread leaves its loop at the first read that finds no device.
        ASSERT_TRUE(WaitFor([&] { return FailedReads() > 0; }));
        page.ClickButton(IDC_BTN_STOP_READ);
        EXPECT_FALSE(page.ReadThreadRunning());
        EXPECT_EQ(Count("usb_close"), 1);
        EXPECT_TRUE(Enabled(IDC_BTN_START_READ));
    });
    EXPECT_EQ(FailedReads(), 1);
    EXPECT_EQ(Emu().LeakReport(), "");
}

TEST_F(Terminal, HoweverFastTheGaugeSendsOneNotificationWaitsAtATime) {
    // Data without a line end, 4 bytes a millisecond of the virtual clock, so as fast as the
    // read thread takes them, for half of what the box shows: however many of them came before
    // the user-interface thread looks (all of them, on a loaded machine), the box shows them
    // all, without the line of the bytes no longer shown.
    constexpr std::size_t kPackets = CTerminalPage::kShownBytes / 4 / 2;
    gauge.RepeatPacket("DATA", 1, static_cast<std::int64_t>(kPackets));
    RunPage(page, [&] {
        page.ClickButton(IDC_BTN_START_READ);
        // Hundreds of packets come while the user-interface thread does other work.
        ASSERT_TRUE(WaitFor([&] { return DataReads() >= 500; }, 60000));
        EXPECT_FALSE(host.WaitForPosted(2, 200));
        host.DrainPosted();
        // That pass showed every packet read until then.
        const std::string shown = page.GetDlgItemText(IDC_EDIT_RESPONSE);
        EXPECT_GE(shown.size(), 4u * 500);
        EXPECT_LE(shown.size(), 4u * kPackets);
        EXPECT_EQ(shown, Repeated("DATA", shown.size() / 4));
        EXPECT_EQ(page.GetDlgItemText(IDC_EDIT_RECEIVED), std::to_string(shown.size()));
        // The next packet tells the page again (one more, where the gauge has sent them all).
        gauge.Push("DATA");
        EXPECT_TRUE(host.WaitForPosted(1, 60000));
        page.ClickButton(IDC_BTN_STOP_READ);
        EXPECT_FALSE(page.ReadThreadRunning());
    });
    EXPECT_EQ(CallsAfterLastRead(), (Lines{"usb_close"}));
    EXPECT_EQ(Emu().LeakReport(), "");
}

TEST_F(Terminal, AFloodShowsItsLastMegabyteUnderTheCountOfTheBytesBeforeAndReceivedCountsAll) {
    constexpr std::size_t kShown = std::size_t{1} << 20;
    // 60000 lines of 35 bytes (2.1 MB), one packet each, then the end packet.
    std::string answer;
    for (int i = 0; i < 60000; ++i) {
        char line[40];
        std::snprintf(line, sizeof line, "%05d,0.2500 IN,12/18/2026 09:45\r\n", i);
        answer += line;
    }
    gauge.Script("dump", answer);
    const std::string whole = answer + "\xFF\xFF";
    // The box: its first line counts the bytes before the rest, which is the answer's end.
    auto expectShowsTheEnd = [&](const char* when) {
        SCOPED_TRACE(when);
        const std::string shown = page.GetDlgItemText(IDC_EDIT_RESPONSE);
        EXPECT_EQ(page.m_strResponse, shown);
        EXPECT_EQ(page.GetDlgItemText(IDC_EDIT_RECEIVED), std::to_string(whole.size()));
        const std::size_t lineEnd = shown.find("\r\n");
        ASSERT_NE(lineEnd, std::string::npos);
        const std::string tail = shown.substr(lineEnd + 2);
        ASSERT_LE(tail.size(), whole.size());
        const std::size_t before = whole.size() - tail.size();
        EXPECT_EQ(shown.substr(0, lineEnd),
                  "(The first " + std::to_string(before) + " bytes received are no longer shown.)");
        EXPECT_TRUE(tail == whole.substr(before));
        EXPECT_GE(tail.size(), kShown);
        EXPECT_LE(tail.size(), kShown + kShown / 4);
    };
    RunPage(page, [&] {
        page.SetDlgItemText(IDC_EDIT_COMMAND, "dump");
        page.ClickButton(IDC_BTN_WRITEEP2);
        page.ClickButton(IDC_BTN_START_READ);
        DeliverUntilStopped();
        expectShowsTheEnd("shown as it came");
        // What the page keeps of the answer has its bound too.
        EXPECT_LE(g_strTerminalResponse.From(0).size(), kShown + kShown / 4);

        // Clear Response Buffer, then an answer of the page's own: the box shows again what
        // the page keeps, under the same count.
        page.ClickButton(IDC_BTN_CLEAR_RESPONSE);
        EXPECT_EQ(page.GetDlgItemText(IDC_EDIT_RESPONSE), "");
        page.SendMessage(WM_TERMINAL_RESPONSE, 0, 0);
        expectShowsTheEnd("after Clear Response Buffer");
    });
    EXPECT_EQ(Emu().LeakReport(), "");
}

}  // namespace
