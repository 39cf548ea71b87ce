// The gauge folder listing: the "dir" command, the drain before it, the text answer.
#include "commlib/Exchange.h"
#include "tests/commlib/SondlinkTestSupport.h"

namespace sondlinktest {
namespace {

using ListingTest = SondlinkTest;

// Three full packets of 64 bytes make the expected length of 192. The FF FF packet closes the
// answer, so neither it nor "after" shows up in the text. Index 192 lies one past the reported
// length and can be read because the library puts a NUL there that it does not count.
TEST_F(ListingTest, SdListingOfThreePacketsEndsAtTheEndPacketWithANulAfterIt) {
    gaugeemu::Gauge& gauge = emu.AddNewModelGauge();
    const std::string a(64, 'a'), b(64, 'b'), c(64, 'c');
    gauge.ScriptPackets("dir /sd/datalog", {a, b, c, "\xFF\xFF", "after"});
    SelectGageDirSd();
    char* listing = nullptr;
    int length = 0;
    ASSERT_EQ(GetGageDirFileList(&listing, &length), GAGE_OK);
    ASSERT_EQ(length, 192);
    EXPECT_EQ(listing[192], '\0');
    EXPECT_EQ(TakeBlock(listing, length), a + b + c);
    EXPECT_EQ(Writes(0x02), std::vector<std::string>{"dir /sd/datalog"});
    const int reset = LastCall("usb_reset");
    // LastCall gives -1 when there was no reset, and the index sum below would then compare
    // against 1, so the test stops here first.
    ASSERT_GE(reset, 0);
    EXPECT_EQ(LastCall("usb_close"), reset + 2);  // reset, release, close
}

TEST_F(ListingTest, DevListingIsTheGaugesTextAsSent) {
    gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
    gauge.PutFile("/dev/datalog", "PLANT1.CSV", "x\r\n");
    gauge.PutFile("/dev/datalog", "SHOT.BMP", "BM", "BMP", "01/02/2026 03:04:05");
    // The later selection wins. Since the gauge logs only the one "dir" command, selecting a
    // folder sends nothing by itself.
    SelectGageDirSd();
    SelectGageDirDev();
    char* listing = nullptr;
    int length = 0;
    ASSERT_EQ(GetGageDirFileList(&listing, &length), GAGE_OK);
    EXPECT_EQ(TakeBlock(listing, length),
              "PLANT1.CSV,CSV,12/18/2026 09:45:00,\r\nSHOT.BMP,BMP,01/02/2026 03:04:05,\r\n");
    EXPECT_EQ(gauge.Commands(), std::vector<std::string>{"dir /dev/datalog"});
}

using DrainTest = SondlinkTest;

// The drain rule: an empty packet ends the drain unless a packet follows it within one transfer
// (100 ms); what follows is dropped and the drain goes on; whatever the gauge sends, the drain
// ends within one read window (10 s). The endless gauges send every 1 ms for 60 s.
TEST_F(DrainTest, DrainEndsAtAnEmptyPacketAloneAndWithinOneReadWindow) {
    struct Case {
        const char* what;
        std::vector<std::string> pending;
        const char* repeated;  // sent again and again after the pending packets, or nullptr
        // Compared for equality, which works because time is virtual. In the second case the
        // pending packets cost no time to read: "behind" follows the first empty packet and keeps
        // the drain going, and the last empty packet ends it after one transfer, at 100 ms.
        std::int64_t endsAtMs;
    };
    const Case cases[] = {
        {"an empty packet alone ends it after one transfer", {""}, nullptr, 100},
        {"bytes behind an empty packet are dropped", {"garbage", "", "behind", ""}, nullptr, 100},
        {"data alone ends at a silent window", {"garbage", "more"}, nullptr, 10000},
        {"endless empty packets end it at the window", {}, "", 10000},
        {"endless data ends it at the window", {}, "data", 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gaugeemu::Gauge& gauge = emu.AddNewModelGauge();
        // The pending packets must be set before the connect that delivers them. The repeating
        // ones start after it, and their 60 s outlast the 10 s window, so the drain has to stop by
        // its own limit and not because the gauge went quiet.
        gauge.SetPendingAtConnect(c.pending);
        ASSERT_TRUE(commlib::ConnectGage());
        if (c.repeated) gauge.RepeatPacket(c.repeated, 1, 60000);
        const std::int64_t start = NowMs();
        commlib::DrainGageInput();
        EXPECT_EQ(NowMs() - start, c.endsAtMs);
        // A repeating gauge can have a new packet waiting at the moment the drain stops, so an
        // empty queue is only required of the finite cases.
        if (!c.repeated) {
            EXPECT_EQ(gauge.PendingPackets(), 0u);
        }
        // All cases share one emulator, so each round closes its connection and unplugs its gauge
        // before the next one is added.
        gauge.StopRepeating();
        commlib::ResetAndCloseGage();
        gauge.Unplug();
    }
}

// An empty packet at connect costs the listing one transfer, not a read window.
TEST_F(DrainTest, ListingAfterAnEmptyPacketAtConnectStartsAfterOneTransfer) {
    gaugeemu::Gauge& gauge = emu.AddNewModelGauge();
    gauge.SetPendingAtConnect({""});
    gauge.PutFile("/dev/datalog", "A.CSV", "x\r\n");
    char* listing = nullptr;
    int length = 0;
    ASSERT_EQ(GetGageDirFileList(&listing, &length), GAGE_OK);
    EXPECT_EQ(TakeBlock(listing, length), "A.CSV,CSV,12/18/2026 09:45:00,\r\n");
    // The first bulk write is the "dir" command itself. The clock still shows 100 ms at the end,
    // so the whole exchange costs no virtual time beyond the drain's one transfer.
    EXPECT_EQ(TimeMs(FirstCall("usb_bulk_write")), 100);
    EXPECT_EQ(NowMs(), 100);
}

TEST_F(ListingTest, TheListingTakesNoBytesOfTheConnectOrOfAnAnswerLeftUnread) {
    for (const StaleInputSequence& sequence : StaleInputSequences()) {
        SCOPED_TRACE(sequence.what);
        gaugeemu::Gauge& gauge = emu.AddNewModelGauge();
        gauge.PutFile("/dev/datalog", "BIG.CSV", "x\r\n");
        // This has to come before the sequence runs: the sequence may connect and send "ver",
        // which needs the junk and the scripted answer in place.
        HoldStaleInput(gauge);
        sequence.before(gauge);
        char* listing = nullptr;
        int length = 0;
        ASSERT_EQ(GetGageDirFileList(&listing, &length), GAGE_OK);
        EXPECT_EQ(TakeBlock(listing, length), "BIG.CSV,CSV,12/18/2026 09:45:00,\r\n");
        EXPECT_EQ(emu.OpenHandles(), 0);
        gauge.Unplug();
    }
}

TEST_F(ListingTest, AnswerWithoutEndPacketIsKeptWhenTheGaugeFallsSilent) {
    gaugeemu::Gauge& gauge = emu.AddNewModelGauge();
    gauge.SetEndPacketStyle(gaugeemu::EndPacketStyle::Absent);
    gauge.PutFile("/dev/datalog", "A.CSV", "x\r\n");
    // Each silent window lasts about 10 s. The bound of 2 * 9000 ms leaves some slack, yet one
    // window alone could not reach it.
    const std::int64_t start = NowMs();
    char* listing = nullptr;
    int length = 0;
    ASSERT_EQ(GetGageDirFileList(&listing, &length), GAGE_OK);
    EXPECT_EQ(TakeBlock(listing, length), "A.CSV,CSV,12/18/2026 09:45:00,\r\n");
    EXPECT_GE(NowMs() - start, 2 * 9000) << "the drain and the answer each end by silence";
}

TEST_F(ListingTest, SilentGaugeGivesNoResponseWithNullListing) {
    gaugeemu::Gauge& gauge = emu.AddNewModelGauge();
    gauge.SetSilent(true);
    // Both outputs start with values that are neither null nor 0, so the checks prove that the
    // call overwrites them on failure.
    char sentinel[] = "x";
    char* listing = sentinel;
    int length = 5;
    EXPECT_EQ(GetGageDirFileList(&listing, &length), GAGE_ERR_NO_RESPONSE);
    EXPECT_EQ(listing, nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(emu.OpenHandles(), 0);
}

TEST_F(ListingTest, EmptyFolderAnswersOnlyTheEndPacketAndGivesNoResponse) {
    emu.AddNewModelGauge();
    SelectGageDirSd();
    char* listing = nullptr;
    int length = 0;
    EXPECT_EQ(GetGageDirFileList(&listing, &length), GAGE_ERR_NO_RESPONSE);
    EXPECT_EQ(listing, nullptr);
    EXPECT_EQ(length, 0);
}

class LostAtCommandTest : public SondlinkTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LostAtCommandTest, GaugeLostAtTheCommandIsFoundAgainOnceOrReportedAsNotWritten) {
    const bool replug = GetParam();
    gaugeemu::Gauge& gauge = emu.AddNewModelGauge();
    // The empty packet ends the drain after one transfer, so the command is reached without
    // waiting for a silent window.
    gauge.SetPendingAtConnect({""});
    gauge.PutFile("/dev/datalog", "A.CSV", "x\r\n");
    gauge.DisconnectAtCommand("dir /dev/datalog", replug);
    char* listing = nullptr;
    int length = 0;
    EXPECT_EQ(GetGageDirFileList(&listing, &length), replug ? GAGE_OK : GAGE_ERR_WRITE_FAILED);
    // On failure the listing is null, which TakeBlock turns into an empty string, so one line
    // covers both outcomes.
    EXPECT_EQ(TakeBlock(listing, length), replug ? "A.CSV,CSV,12/18/2026 09:45:00,\r\n" : "");
    // With a replug the library opens the gauge a second time and repeats the command. Without
    // one, the first handle stays the only one.
    EXPECT_EQ(CountCalls("usb_open"), replug ? 2 : 1);
    // The vanished device fails every write at once: the window is paced, not spun.
    EXPECT_LE(Writes(0x02).size(), 101u);
}

INSTANTIATE_TEST_SUITE_P(Sondlink, LostAtCommandTest, ::testing::Bool());

}  // namespace
}  // namespace sondlinktest
