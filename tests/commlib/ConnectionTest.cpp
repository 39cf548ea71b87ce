// Finding and opening the gauge, commands and one-packet answers.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "tests/commlib/SondlinkTestSupport.h"

namespace sondlinktest {
namespace {

using ConnectionTest = SondlinkTest;

// The one-packet answers leave their outputs as they were on a failure; every other export
// with outputs writes them on every return: a failure hands out NULL and 0.
TEST_F(ConnectionTest, WithoutGaugeEveryExchangeReportsItAndHandsOutNothing) {
    emu.AddDevice(0x1234, 0x5678);
    EXPECT_EQ(OpenUSB(), GAGE_ERR_OPEN_FAILED);

    char sentinel[] = "untouched";
    char* block = sentinel;
    int length = 77;
    EXPECT_EQ(GetResponseFromGage(&block, &length), GAGE_ERR_NO_DEVICE);
    EXPECT_EQ(GetResponseFromGageExt(&block, &length), GAGE_ERR_NO_DEVICE);
    EXPECT_EQ(block, sentinel);
    EXPECT_EQ(length, 77);

    EXPECT_EQ(GetGageDirFileList(&block, &length), GAGE_ERR_NO_DEVICE);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(length, 0);
    block = sentinel;
    length = 77;
    EXPECT_EQ(GetFileContentFromGage("A.CSV", &block, &length), GAGE_ERR_NO_DEVICE);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(length, 0);
    block = sentinel;
    length = 77;
    EXPECT_EQ(GetFileResponseFromGage(&block, &length), GAGE_ERR_NO_DEVICE);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(length, 0);

    EXPECT_EQ(SendCommandToGage("ver"), GAGE_ERR_NO_DEVICE);
    EXPECT_EQ(GetFileFromGage("A.CSV", Folder().c_str()), GAGE_ERR_NO_DEVICE);
    const std::string image = PutLocalFile("fw.bin", "0123456789");
    EXPECT_EQ(SendSoftwareUpgradeToGage(image.c_str()), GAGE_ERR_NO_DEVICE);
    EXPECT_EQ(SendSoftwareUpgradeToGageWithBootloader(image.c_str(), image.c_str()),
              GAGE_ERR_NO_DEVICE);
    EXPECT_EQ(FirstCall("usb_open"), -1);
    EXPECT_EQ(NowMs(), 0) << "a missing gauge costs no waiting";
}

struct Identity {
    std::uint16_t vendor;
    std::uint16_t product;
    bool found;
};

class IdentityTest : public SondlinkTest, public ::testing::WithParamInterface<Identity> {};

TEST_P(IdentityTest, OnlyTheLibrarysNormalModeIdentitiesAreFound) {
    const Identity id = GetParam();
    emu.AddDevice(0x1234, 0x5678);
    emu.AddDevice(id.vendor, id.product);
    EXPECT_EQ(OpenUSB(), id.found ? GAGE_OK : GAGE_ERR_OPEN_FAILED);
    char expected[16];
    std::snprintf(expected, sizeof expected, "%04x:%04x", id.vendor, id.product);
    const int open = FirstCall("usb_open");
    if (id.found) {
        ASSERT_GE(open, 0);
        EXPECT_NE(Events()[open].args.find(expected), std::string::npos);
    } else {
        EXPECT_EQ(open, -1);
        char* listing = nullptr;
        int length = 5;
        EXPECT_EQ(GetGageDirFileList(&listing, &length), GAGE_ERR_NO_DEVICE);
        EXPECT_EQ(listing, nullptr);
        EXPECT_EQ(length, 0);
        EXPECT_EQ(FirstCall("usb_open"), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sondlink, IdentityTest,
    ::testing::Values(Identity{0xFFFF, 0x7B15, true}, Identity{0xFFFF, 0x9010, true},
                      Identity{0x237A, 0x1000, true}, Identity{0x237A, 0x2000, false},
                      Identity{0x237A, 0x1001, false}, Identity{0xFFFF, 0x1000, false},
                      Identity{0x0451, 0x9001, false}));

TEST_F(ConnectionTest, AFailedOpenStepClosesTheHandleAndTheNextCallConnectsAgain) {
    gaugeemu::Gauge& gauge = emu.AddNewModelGauge();
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        if (step == 0) gauge.FailOpen();
        if (step == 1) gauge.FailSetConfiguration();
        if (step == 2) gauge.FailClaim();
        EXPECT_EQ(OpenUSB(), GAGE_ERR_OPEN_FAILED);
        EXPECT_EQ(emu.OpenHandles(), 0);
        EXPECT_EQ(OpenUSB(), GAGE_OK);
        EXPECT_EQ(CloseUSB(), GAGE_OK);
    }
}

TEST_F(ConnectionTest, OpenUsbReconnectsFromScratchWithoutReset) {
    emu.AddNewModelGauge();
    EXPECT_EQ(OpenUSB(), GAGE_OK);
    EXPECT_EQ(OpenUSB(), GAGE_OK);
    EXPECT_EQ(emu.OpenHandles(), 1);
    EXPECT_EQ(CloseUSB(), GAGE_OK);
    EXPECT_EQ(CloseUSB(), GAGE_OK);
    const std::vector<std::string> expected = {"usb_open",
                                               "usb_set_configuration",
                                               "usb_claim_interface",
                                               "usb_release_interface",
                                               "usb_close",
                                               "usb_open",
                                               "usb_set_configuration",
                                               "usb_claim_interface",
                                               "usb_release_interface",
                                               "usb_close"};
    EXPECT_EQ(Calls(), expected);
}

TEST_F(ConnectionTest, CommandIsWrittenWithoutTerminatorAndTheLinkClosedWithoutReset) {
    gaugeemu::Gauge& gauge = emu.AddNewModelGauge();
    EXPECT_EQ(SendCommandToGage("get thk"), GAGE_OK);
    EXPECT_EQ(gauge.Commands(), std::vector<std::string>{"get thk"});
    EXPECT_EQ(Writes(0x02), std::vector<std::string>{"get thk"});
    EXPECT_EQ(FirstCall("usb_reset"), -1);
    EXPECT_EQ(Calls().back(), "usb_close");
    EXPECT_EQ(emu.OpenHandles(), 0);
}

TEST_F(ConnectionTest, FailedFirstWriteIsRetriedOnceAfterCloseAPauseAndReconnect) {
    gaugeemu::Gauge& gauge = emu.AddNewModelGauge();
    gauge.ForceWriteResult(0, 1);
    EXPECT_EQ(SendCommandToGage("get thk"), GAGE_OK);
    const std::vector<std::string> expected = {
        "usb_open",       "usb_set_configuration", "usb_claim_interface",
        "usb_bulk_write", "usb_release_interface", "usb_close",
        "usb_open",       "usb_set_configuration", "usb_claim_interface",
        "usb_bulk_write", "usb_release_interface", "usb_close"};
    EXPECT_EQ(Calls(), expected);
    const auto events = Events();
    EXPECT_EQ(events[3].result, 0);
    EXPECT_EQ(events[9].bytes, "get thk");
    EXPECT_EQ(events[9].result, 7);
    EXPECT_EQ(TimeMs(6) - TimeMs(5), 500) << "pause between close and reopen";
}

// The gauge takes only "get" of "get thk" and answers it ("Invalid command"), then takes the
// whole command on the new connection: the answer the caller reads is the thickness, on both
// models, with and without Ext. The new link is read for one short window (100 ms) before the
// command goes again, and only after such a write: a gauge that takes the command whole sees
// the command and the read of its answer, at once, as ever.
TEST_F(ConnectionTest, AfterAShortCommandWriteTheAnswerReadIsTheWholeCommands) {
    const std::vector<std::string> whole = {
        "0 usb_bulk_write ep=0x02 len=7 timeout=100 \"get thk\" -> 7",
        "0 usb_bulk_read ep=0x82 len=64 timeout=100 \"0.2500 IN\" -> 9"};
    const std::vector<std::string> afterShortWrite = {
        "0 usb_bulk_write ep=0x02 len=7 timeout=100 \"get thk\" -> 3",
        "500 usb_bulk_read ep=0x82 len=64 timeout=100 \"Invalid command\" -> 15",
        "500 usb_bulk_read ep=0x82 len=64 timeout=100 \"\\xff\\xff\" -> 2",
        "600 usb_bulk_read ep=0x82 len=64 timeout=100 \"\" -> -110",
        "600 usb_bulk_write ep=0x02 len=7 timeout=100 \"get thk\" -> 7",
        "600 usb_bulk_read ep=0x82 len=64 timeout=100 \"0.2500 IN\" -> 9"};
    for (const bool oldModel : {false, true}) {
        for (const bool ext : {false, true}) {
            for (const bool shortWrite : {false, true}) {
                SCOPED_TRACE(std::string(oldModel ? "old model" : "new model") +
                             (ext ? ", Ext" : "") + (shortWrite ? ", short write" : ""));
                gaugeemu::Gauge& gauge = oldModel ? emu.AddOldModelGauge() : emu.AddNewModelGauge();
                if (shortWrite) gauge.ForceWriteResult(3, 1);
                emu.ClearLog();
                EXPECT_EQ(ext ? SendCommandToGageExt("get thk") : SendCommandToGage("get thk"),
                          GAGE_OK);
                char* block = nullptr;
                int length = 0;
                EXPECT_EQ(ext ? GetResponseFromGageExt(&block, &length)
                              : GetResponseFromGage(&block, &length),
                          GAGE_OK);
                EXPECT_EQ(TakeBlock(block, length), "0.2500 IN");
                EXPECT_EQ(Transfers(), shortWrite ? afterShortWrite : whole);
                const std::vector<std::string> commands =
                    shortWrite ? std::vector<std::string>{"get", "get thk"}
                               : std::vector<std::string>{"get thk"};
                EXPECT_EQ(gauge.Commands(), commands);
                CloseUSB();
                gauge.Unplug();
            }
        }
    }
}

// Short writes in a row ("ge" of "get thk", "ve" of "ver"), each answered "Invalid command" by
// the gauge: one is mended by the command written again; after two the command fails, and the
// next command gets its own answer all the same, not the gauge's answer to the part of the
// failed one; a third falls on that next command, which is written again. The same when the
// reconnect after one short write fails. With and without Ext, on a gauge that answers at once
// and on one that answers late, after the pause before the reconnect and after the short read
// that follows an answer.
TEST_F(ConnectionTest, AfterACommandThatFailedOnShortWritesTheNextCommandGetsItsOwnAnswer) {
    struct Case {
        int shortWrites;
        bool reconnectFails;
        int latencyMs;
        int firstResult;
        std::vector<std::string> commands;  // as the gauge received them
    } cases[] = {
        {1, false, 0, GAGE_OK, {"ge", "get thk", "ver"}},
        {2, false, 0, GAGE_ERR_WRITE_FAILED, {"ge", "ge", "ver"}},
        {3, false, 0, GAGE_ERR_WRITE_FAILED, {"ge", "ge", "ve", "ver"}},
        {1, true, 0, GAGE_ERR_WRITE_FAILED, {"ge", "ver"}},
        {1, false, 700, GAGE_OK, {"ge", "get thk", "ver"}},
        {2, false, 150, GAGE_ERR_WRITE_FAILED, {"ge", "ge", "ver"}},
        {2, false, 700, GAGE_ERR_WRITE_FAILED, {"ge", "ge", "ver"}},
        {3, false, 700, GAGE_ERR_WRITE_FAILED, {"ge", "ge", "ve", "ver"}},
        {1, true, 700, GAGE_ERR_WRITE_FAILED, {"ge", "ver"}},
    };
    for (const Case& c : cases) {
        for (const bool ext : {false, true}) {
            SCOPED_TRACE(std::to_string(c.shortWrites) + " short writes" +
                         (c.reconnectFails ? ", the reconnect fails" : "") + ", latency " +
                         std::to_string(c.latencyMs) + " ms" + (ext ? ", Ext" : ""));
            gaugeemu::Gauge& gauge = emu.AddNewModelGauge();
            gauge.Script("ver", "V1.00\n");
            gauge.ForceWriteResult(2, c.shortWrites);
            gauge.SetAnswerLatencyMs(c.latencyMs);
            if (c.reconnectFails) {
                ASSERT_EQ(OpenUSB(), GAGE_OK);
                gauge.FailOpen(1);
            }
            auto send = [&](const char* command) {
                return ext ? SendCommandToGageExt(command) : SendCommandToGage(command);
            };
            auto answer = [&] {
                char* block = nullptr;
                int length = 0;
                const int result = ext ? GetResponseFromGageExt(&block, &length)
                                       : GetResponseFromGage(&block, &length);
                return result == GAGE_OK ? TakeBlock(block, length) : "(" + std::to_string(result) + ")";
            };
            EXPECT_EQ(send("get thk"), c.firstResult);
            if (c.firstResult == GAGE_OK) {
                EXPECT_EQ(answer(), "0.2500 IN");
                // The Ext form keeps the link, and the rest of the answer with it.
                if (ext) {
                    EXPECT_EQ(answer(), "\xFF\xFF");
                }
            }
            EXPECT_EQ(send("ver"), GAGE_OK);
            EXPECT_EQ(answer(), "V1.00\n");
            EXPECT_EQ(gauge.Commands(), c.commands);
            CloseUSB();
            gauge.Unplug();
            emu.ClearLog();
        }
    }
}

TEST_F(ConnectionTest, EmptyCommandCountsAsNotWrittenAfterTheOneReconnect) {
    emu.AddNewModelGauge();
    EXPECT_EQ(SendCommandToGage(""), GAGE_ERR_WRITE_FAILED);
    EXPECT_EQ(Writes(0x02), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(CountCalls("usb_open"), 2);
    EXPECT_EQ(SendCommandToGage(nullptr), GAGE_ERR_WRITE_FAILED);
    EXPECT_EQ(emu.OpenHandles(), 0);
}

TEST_F(ConnectionTest, WriteErrorsArePacedThroughTheWindowAndGiveUpAfterTheReconnect) {
    gaugeemu::Gauge& gauge = emu.AddNewModelGauge();
    gauge.ForceWriteResult(-EIO, 100000);
    EXPECT_EQ(SendCommandToGageExt("get thk"), GAGE_ERR_WRITE_FAILED);
    // Two windows of 10 s with 100-ms transfers, and the pause before the reconnect.
    const std::size_t attempts = Writes(0x02).size();
    EXPECT_GE(attempts, 2u * 90);
    EXPECT_LE(attempts, 2u * 100);
    EXPECT_GE(NowMs(), 2 * 9000 + 500);
    EXPECT_LE(NowMs(), 2 * 10000 + 500);
    EXPECT_EQ(emu.OpenHandles(), 1) << "the reconnected link stays for the Ext export";
}

// A caller may keep its last good answer in the variables it passes: a silent gauge leaves
// them as they were, with and without Ext.
TEST_F(ConnectionTest, SilentGaugeGivesNoResponseAfterTheWindowAndLeavesTheOutputs) {
    gaugeemu::Gauge& gauge = emu.AddNewModelGauge();
    gauge.SetSilent(true);
    char sentinel[] = "untouched";
    char* block = sentinel;
    int length = 77;
    EXPECT_EQ(GetResponseFromGageExt(&block, &length), GAGE_ERR_NO_RESPONSE);
    EXPECT_EQ(block, sentinel);
    EXPECT_EQ(length, 77);
    EXPECT_EQ(NowMs(), 10000) << "one window of 10 s";
    EXPECT_EQ(emu.OpenHandles(), 1) << "the Ext form keeps the link";

    EXPECT_EQ(GetResponseFromGage(&block, &length), GAGE_ERR_NO_RESPONSE);
    EXPECT_EQ(block, sentinel);
    EXPECT_EQ(length, 77);
    EXPECT_EQ(NowMs(), 20000);
    for (const auto& e : Events()) {
        if (e.call == "usb_bulk_read") {
            EXPECT_NE(e.args.find("timeout=100"), std::string::npos);
        }
    }
    const int reset = LastCall("usb_reset");
    ASSERT_GE(reset, 0);
    EXPECT_LT(reset, LastCall("usb_close"));
}

TEST_F(ConnectionTest, ExtExportsKeepOneConnectionForCommandAndAnswers) {
    gaugeemu::Gauge& gauge = emu.AddNewModelGauge();
    gauge.Script("ver", "V1.00\n");
    gauge.SetAnswerLatencyMs(3000);
    ASSERT_EQ(SendCommandToGageExt("ver"), GAGE_OK);
    char* block = nullptr;
    int length = 0;
    ASSERT_EQ(GetResponseFromGageExt(&block, &length), GAGE_OK);
    EXPECT_EQ(length, 6);
    EXPECT_EQ(block[6], '\0');
    EXPECT_EQ(TakeBlock(block, length), "V1.00\n");
    EXPECT_GE(NowMs(), 3000) << "a late answer is taken inside the window";
    EXPECT_LT(NowMs(), 3200);
    ASSERT_EQ(GetResponseFromGageExt(&block, &length), GAGE_OK);
    EXPECT_EQ(TakeBlock(block, length), "\xFF\xFF") << "the end packet is one more packet";
    EXPECT_EQ(CountCalls("usb_open"), 1);
    EXPECT_EQ(emu.OpenHandles(), 1);
}

TEST_F(ConnectionTest, FileResponseAfterExtCommandCollectsTheAnswerUntilSilence) {
    gaugeemu::Gauge& gauge = emu.AddNewModelGauge();
    gauge.Script("ver", "V1.00\nBuild 7\n");
    ASSERT_EQ(SendCommandToGageExt("ver"), GAGE_OK);
    char* block = nullptr;
    int length = 0;
    ASSERT_EQ(GetFileResponseFromGageExt(&block, &length), GAGE_OK);
    EXPECT_EQ(TakeBlock(block, length), "V1.00\nBuild 7\n\xFF\xFF")
        << "everything the gauge sends, end packet included, is data here";
    EXPECT_EQ(emu.OpenHandles(), 1);

    ASSERT_EQ(SendCommandToGageExt("ver"), GAGE_OK);
    ASSERT_EQ(GetFileResponseFromGage(&block, &length), GAGE_OK);
    EXPECT_EQ(TakeBlock(block, length), "V1.00\nBuild 7\n\xFF\xFF");
    EXPECT_EQ(emu.OpenHandles(), 0);

    EXPECT_EQ(GetFileResponseFromGage(&block, &length), GAGE_ERR_NO_RESPONSE);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(length, 0);

    // What waits on a connection of its own is stale and dropped first.
    gauge.SetPendingAtConnect({"junk", ""});
    EXPECT_EQ(GetFileResponseFromGage(&block, &length), GAGE_ERR_NO_RESPONSE);
    EXPECT_EQ(block, nullptr);
}

}  // namespace
}  // namespace sondlinktest
