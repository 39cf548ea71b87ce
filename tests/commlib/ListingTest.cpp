// The gauge folder listing: the "dir" command, the drain before it, the text answer.
#include "tests/commlib/SondlinkTestSupport.h"

namespace sondlinktest {
namespace {

using ListingTest = SondlinkTest;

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
    ASSERT_GE(reset, 0);
    EXPECT_EQ(LastCall("usb_close"), reset + 2);  // reset, release, close
}

TEST_F(ListingTest, DevListingIsTheGaugesTextAsSent) {
    gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
    gauge.PutFile("/dev/datalog", "PLANT1.CSV", "x\r\n");
    gauge.PutFile("/dev/datalog", "SHOT.BMP", "BM", "BMP", "01/02/2026 03:04:05");
    SelectGageDirSd();
    SelectGageDirDev();
    char* listing = nullptr;
    int length = 0;
    ASSERT_EQ(GetGageDirFileList(&listing, &length), GAGE_OK);
    EXPECT_EQ(TakeBlock(listing, length),
              "PLANT1.CSV,CSV,12/18/2026 09:45:00,\r\nSHOT.BMP,BMP,01/02/2026 03:04:05,\r\n");
    EXPECT_EQ(gauge.Commands(), std::vector<std::string>{"dir /dev/datalog"});
}

class DrainTest : public SondlinkTest,
                  public ::testing::WithParamInterface<std::vector<std::string>> {};

// An empty packet closes only the transfer in front of it: the drain lasts until the gauge is
// silent, whatever waits behind the empty packet.
TEST_P(DrainTest, InputPendingAtConnectIsDrainedUntilTheGaugeFallsSilent) {
    gaugeemu::Gauge& gauge = emu.AddNewModelGauge();
    gauge.SetPendingAtConnect(GetParam());
    gauge.PutFile("/dev/datalog", "A.CSV", "x\r\n");
    char* listing = nullptr;
    int length = 0;
    ASSERT_EQ(GetGageDirFileList(&listing, &length), GAGE_OK);
    EXPECT_EQ(TakeBlock(listing, length), "A.CSV,CSV,12/18/2026 09:45:00,\r\n");
    const int write = FirstCall("usb_bulk_write");
    ASSERT_GE(write, 0);
    EXPECT_GE(TimeMs(write), 9000);
}

INSTANTIATE_TEST_SUITE_P(Sondlink, DrainTest,
                         ::testing::Values(std::vector<std::string>{"garbage", "more"},
                                           std::vector<std::string>{"garbage", ""},
                                           std::vector<std::string>{"", "behind", ""}));

TEST_F(ListingTest, TheListingTakesNoBytesOfTheConnectOrOfAnAnswerLeftUnread) {
    for (const StaleInputSequence& sequence : StaleInputSequences()) {
        SCOPED_TRACE(sequence.what);
        gaugeemu::Gauge& gauge = emu.AddNewModelGauge();
        gauge.PutFile("/dev/datalog", "BIG.CSV", "x\r\n");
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
    gauge.SetPendingAtConnect({""});
    gauge.PutFile("/dev/datalog", "A.CSV", "x\r\n");
    gauge.DisconnectAtCommand("dir /dev/datalog", replug);
    char* listing = nullptr;
    int length = 0;
    EXPECT_EQ(GetGageDirFileList(&listing, &length), replug ? GAGE_OK : GAGE_ERR_WRITE_FAILED);
    EXPECT_EQ(TakeBlock(listing, length), replug ? "A.CSV,CSV,12/18/2026 09:45:00,\r\n" : "");
    EXPECT_EQ(CountCalls("usb_open"), replug ? 2 : 1);
    // The vanished device fails every write at once: the window is paced, not spun.
    EXPECT_LE(Writes(0x02).size(), 101u);
}

INSTANTIATE_TEST_SUITE_P(Sondlink, LostAtCommandTest, ::testing::Bool());

}  // namespace
}  // namespace sondlinktest
