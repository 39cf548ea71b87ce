// The user velocity page against the gauge emulator: Get fills the edits and the unit combos,
// Set sends what the edits hold ("0" for an empty one), a failed write is sent once more on a
// fresh connection, and no gauge gives one message. Every press ends with the link closed.
#include "gaugelink/usb/GaugeUsbProtocol.h"
#include "platform/ui/Controls.h"
#include "tests/tools/ToolTestSupport.h"
#include "tools/velocity/UserVelocityPage.h"

namespace {

using namespace platform::ui;

// Load in the constructor puts the settings in place before a test starts. The gauge lives in emu
// and the message boxes in host, so both can still be checked when the page is gone.
class UserVelocityPageTest : public toolstest::ToolPageTest {
protected:
    UserVelocityPageTest() { Load(); }
    // Each call builds its own page, so nothing typed in one run carries into the next. Checks on
    // edits and combos belong inside steps; those on sent commands and boxes can follow the call.
    void Run(const std::function<void(CUserVelocity&)>& steps) {
        CUserVelocity page;
        RunPage<CUserVelocity>(page, steps);
    }
    static ComboBoxControl& Combo(CUserVelocity& p, int id) {
        return *p.GetControl<ComboBoxControl>(id);
    }
    static void Type(CUserVelocity& p, int id, const std::string& text) {
        p.GetControl<EditControl>(id)->UserSetText(text);
    }
};

TEST_F(UserVelocityPageTest, StartsWithBothUnitsInInchesAndEmptyEdits) {
    Run([&](CUserVelocity& p) {
        EXPECT_EQ(p.GetWindowText(), "User Velocity");
        EXPECT_EQ(p.GetDlgItemText(IDC_UV_LABEL_VELOCITY1), "Velocity1");
        EXPECT_EQ(p.GetDlgItemText(IDC_UV_BTN_GET), "Get Velocity");
        for (int id : {IDC_UV_COMBO_UNITS1, IDC_UV_COMBO_UNITS2}) {
            // ASSERT, because the reads below need entries 0 and 1. Inside a lambda it leaves only
            // the lambda, so the checks after Run still take place.
            ASSERT_EQ(Combo(p, id).GetCount(), 2);
            EXPECT_EQ(Combo(p, id).GetLBText(0), "in/us");
            EXPECT_EQ(Combo(p, id).GetLBText(1), "m/s");
            EXPECT_EQ(Combo(p, id).GetWindowText(), "in/us");
        }
        EXPECT_EQ(p.GetDlgItemText(IDC_UV_EDIT_VELOCITY1), "");
        EXPECT_EQ(p.GetFocus(), p.GetDlgItem(IDC_UV_BTN_GET));
    });
    EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(UserVelocityPageTest, GetShowsBothVelocitiesInTheirUnits) {
    gaugeemu::Gauge& g = emu.AddNewModelGauge(0x237A, 0x1000);
    // The gauge holds m/s, and 1 in/us is 25400 m/s: 0.2330 in/us is stored as 5918.2 and must
    // come back as 0.2330.
    g.SetUserVelocity(1, 0.2330 * 25400.0);
    g.SetUserVelocity(2, 5920);
    Run([&](CUserVelocity& p) {
        // Chosen before Get, because the unit in the combo goes out with the command. Entry 1 is
        // m/s, so velocity 2 comes back as the stored 5920.
        Combo(p, IDC_UV_COMBO_UNITS2).UserSelect(1);
        p.ClickButton(IDC_UV_BTN_GET);
        EXPECT_EQ(p.GetDlgItemText(IDC_UV_EDIT_VELOCITY1), "0.2330");
        EXPECT_EQ(p.GetDlgItemText(IDC_UV_EDIT_VELOCITY2), "5920");
        EXPECT_EQ(Combo(p, IDC_UV_COMBO_UNITS1).GetWindowText(), "in/us");
        EXPECT_EQ(Combo(p, IDC_UV_COMBO_UNITS2).GetWindowText(), "m/s");
    });
    EXPECT_EQ(g.Commands(), (std::vector<std::string>{"get user velocity1 in/us",
                                                      "get user velocity2 m/s"}));
    EXPECT_TRUE(host.Boxes().empty());
    EXPECT_EQ(emu.LeakReport(), "");
}

TEST_F(UserVelocityPageTest, SetWithEmptyEditsSendsZerosInTheChosenUnits) {
    gaugeemu::Gauge& g = emu.AddNewModelGauge(0x237A, 0x1000);
    Run([&](CUserVelocity& p) {
        p.ClickButton(IDC_UV_BTN_SET);
        EXPECT_EQ(p.GetDlgItemText(IDC_UV_EDIT_VELOCITY1), "0");
        EXPECT_EQ(p.GetDlgItemText(IDC_UV_EDIT_VELOCITY2), "0");
        // The unit changes after the number is typed: 5920 must go out as it stands with m/s, not
        // converted from in/us.
        Type(p, IDC_UV_EDIT_VELOCITY1, "5920");
        Combo(p, IDC_UV_COMBO_UNITS1).UserSelect(1);
        // The first Set left "0" in this edit, so it is emptied again to test the empty case with
        // another unit.
        Type(p, IDC_UV_EDIT_VELOCITY2, "");
        Combo(p, IDC_UV_COMBO_UNITS2).SetWindowText("mm/us");  // typed, sent unchanged
        p.ClickButton(IDC_UV_BTN_SET);
        EXPECT_EQ(Combo(p, IDC_UV_COMBO_UNITS2).GetWindowText(), "mm/us");
    });
    EXPECT_EQ(g.Commands(),
              (std::vector<std::string>{"set user velocity1 0 in/us", "set user velocity2 0 in/us",
                                        "set user velocity1 5920 m/s",
                                        "set user velocity2 0 mm/us"}));
    EXPECT_DOUBLE_EQ(g.UserVelocity(1), 5920);
    EXPECT_EQ(emu.LeakReport(), "");
}

TEST_F(UserVelocityPageTest, AFailedWriteIsSentOnceMoreOnAFreshConnection) {
    gaugeemu::Gauge& g = emu.AddNewModelGauge(0x237A, 0x1000);
    g.SetUserVelocity(1, 5920);
    g.SetUserVelocity(2, 5920);
    // One write returns -5 and the next one works: the second argument counts the writes affected,
    // so 1 lets the repeated write succeed.
    g.ForceWriteResult(-5, 1);
    Run([&](CUserVelocity& p) {
        p.ClickButton(IDC_UV_BTN_GET);
        // 5920 / 25400 is 0.23307, shown with four decimals as 0.2331.
        EXPECT_EQ(p.GetDlgItemText(IDC_UV_EDIT_VELOCITY1), "0.2331");
    });
    // The failed attempt leaves no entry, so velocity 1 is listed once although it was written
    // twice.
    EXPECT_EQ(g.Commands(), (std::vector<std::string>{"get user velocity1 in/us",
                                                      "get user velocity2 in/us"}));
    EXPECT_TRUE(host.Boxes().empty());
}

TEST_F(UserVelocityPageTest, AWriteThatFailsAgainShowsTheSendErrorAndTheOtherCommandGoesOn) {
    gaugeemu::Gauge& g = emu.AddNewModelGauge(0x237A, 0x1000);
    // A result of 0 counts as a failed write just as -5 does. Two of them use up both attempts at
    // velocity 1, so velocity 2 goes through at its first write.
    g.ForceWriteResult(0, 2);
    host.AnswerBox("Error in writing command to USB device", IDOK);
    Run([&](CUserVelocity& p) {
        Type(p, IDC_UV_EDIT_VELOCITY1, "1");
        Type(p, IDC_UV_EDIT_VELOCITY2, "2");
        p.ClickButton(IDC_UV_BTN_SET);
    });
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].Icon(), MB_ICONHAND);
    EXPECT_EQ(g.Commands(), (std::vector<std::string>{"set user velocity2 2 in/us"}));
    EXPECT_EQ(emu.LeakReport(), "");
}

TEST_F(UserVelocityPageTest, NoGaugeGivesOneMessageAndSendsNothing) {
    // No gauge was added to emu, so the press finds none. Get asks for two velocities, yet the box
    // count below must be 1.
    host.AnswerBox("Make sure that RV-42 is ON", IDOK);
    Run([&](CUserVelocity& p) {
        Type(p, IDC_UV_EDIT_VELOCITY1, "7");
        p.ClickButton(IDC_UV_BTN_GET);
        EXPECT_EQ(p.GetDlgItemText(IDC_UV_EDIT_VELOCITY1), "7");
    });
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].Icon(), MB_ICONHAND);
}

TEST_F(UserVelocityPageTest, RepliesWithoutABlankLeaveTheSlotAndAnErrorWordFillsIt) {
    gaugeemu::Gauge& g = emu.AddNewModelGauge(0x237A, 0x1000);
    // The edit takes the text before the first blank. "NAK" has none, so the edit keeps its text;
    // "ERROR x" has one, so "ERROR" is shown where a number would be.
    g.Script("get user velocity1 in/us", "NAK");
    g.Script("get user velocity2 in/us", "ERROR x");
    Run([&](CUserVelocity& p) {
        Type(p, IDC_UV_EDIT_VELOCITY1, "keep");
        p.ClickButton(IDC_UV_BTN_GET);
        EXPECT_EQ(p.GetDlgItemText(IDC_UV_EDIT_VELOCITY1), "keep");
        EXPECT_EQ(p.GetDlgItemText(IDC_UV_EDIT_VELOCITY2), "ERROR");
    });
}

TEST_F(UserVelocityPageTest, AReplyInAnotherUnitIsShownButTheSentUnitStays) {
    gaugeemu::Gauge& g = emu.AddNewModelGauge(0x237A, 0x1000);
    // The scripted reply names a unit other than the one asked for. Only its number reaches the
    // page; the combo must keep in/us.
    g.Script("get user velocity1 in/us", "5920 m/s");
    Run([&](CUserVelocity& p) {
        p.ClickButton(IDC_UV_BTN_GET);
        EXPECT_EQ(p.GetDlgItemText(IDC_UV_EDIT_VELOCITY1), "5920");
        EXPECT_EQ(Combo(p, IDC_UV_COMBO_UNITS1).GetWindowText(), "in/us");
    });
}

// With AppConfig.ini's ReadTimeout at 15 s, a gauge that answers each velocity 12 s after its
// command answers within the read window the page waits: both velocities are shown.
TEST_F(UserVelocityPageTest, GetTakesAnAnswerThatComesLateWithinALongReadTimeout) {
    Load("ReadTimeout=15000\r\n");
    gaugeemu::Gauge& g = emu.AddNewModelGauge(0x237A, 0x1000);
    g.SetUserVelocity(1, 0.2330 * 25400.0);
    g.SetUserVelocity(2, 5920);
    // 12 s fits the 15 s window with 3 s to spare. The two answers take 24 s together, so the test
    // passes only if each command gets a window of its own.
    g.SetAnswerLatencyMs(12000);
    Run([&](CUserVelocity& p) {
        Combo(p, IDC_UV_COMBO_UNITS2).UserSelect(1);
        p.ClickButton(IDC_UV_BTN_GET);
        EXPECT_EQ(p.GetDlgItemText(IDC_UV_EDIT_VELOCITY1), "0.2330");
        EXPECT_EQ(p.GetDlgItemText(IDC_UV_EDIT_VELOCITY2), "5920");
    });
    EXPECT_EQ(g.Commands(), (std::vector<std::string>{"get user velocity1 in/us",
                                                      "get user velocity2 m/s"}));
    EXPECT_TRUE(host.Boxes().empty());
    EXPECT_EQ(emu.LeakReport(), "");
}

}  // namespace

// A gauge that keeps sending after its answer (empty packets) or sends data without end: each
// Get ends, one read window after the answer's last byte, or within the bound of the one-line
// answer (1 KiB or 10 s) with the answer dropped, which leaves the edit as it was.
TEST_F(UserVelocityPageTest, GetEndsWhateverTheGaugeKeepsSending) {
    struct Case {
        const char* what;
        std::string packet;
        int everyMs;
        bool endPacketAbsent;
        bool silent;
        const char* shown;  // velocity 1 afterwards
    };
    // Empty packets add no bytes, so the answer stays whole. Data joins it and runs into a bound:
    // "DATA" every 100 ms makes about 400 bytes in 10 s, so time ends it; one byte each
    // millisecond reaches 1024 in about 1 s and 64 bytes in about 16 ms, so size ends those.
    const Case cases[] = {
        {"empty packets after the answer", "", 1, false, false, "0.2330"},
        {"empty packets, no end packet", "", 1, true, false, "0.2330"},
        {"empty packets, no answer", "", 1, false, true, "keep"},
        {"data without end", "DATA", 100, false, false, "keep"},
        {"data without end, no end packet", "DATA", 100, true, false, "keep"},
        {"data without end, no answer", "DATA", 100, false, true, "keep"},
        {"a byte every millisecond", "D", 1, false, false, "keep"},
        {"64 bytes every millisecond", std::string(64, 'D'), 1, false, false, "keep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gaugeemu::Gauge& g = emu.AddNewModelGauge(0x237A, 0x1000);
        g.SetUserVelocity(1, 0.2330 * 25400.0);
        if (c.endPacketAbsent) g.SetEndPacketStyle(gaugeemu::EndPacketStyle::Absent);
        g.SetSilent(c.silent);
        // The packets already flow when the page opens, so Get also has to cope with data from
        // before its command.
        g.RepeatPacket(c.packet, c.everyMs);
        // Read after the set-up, so only the run counts. With maxMs at 10 s the limit below is 2 *
        // (1000 + 10000 + 1000) = 24000 ms.
        const std::int64_t start = clock.NowMilliseconds();
        Run([&](CUserVelocity& p) {
            Type(p, IDC_UV_EDIT_VELOCITY1, "keep");
            p.ClickButton(IDC_UV_BTN_GET);
            EXPECT_EQ(p.GetDlgItemText(IDC_UV_EDIT_VELOCITY1), c.shown);
        });
        // Two exchanges, each within its drain's window, its answer's cap and one read window.
        EXPECT_LE(clock.NowMilliseconds() - start,
                  2 * (1000 + gaugelink::protocol::kVelocityAnswerBounds.maxMs + 1000));
        // The stream ends and the gauge goes before the next case adds its own, so each Get meets
        // one gauge.
        g.StopRepeating();
        g.Unplug();
        EXPECT_EQ(emu.LeakReport(), "");
    }
}
