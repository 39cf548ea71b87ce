// Exchanges that fail are reported as failures, never handed out as a success: an answer cut
// by the gauge going, a command the gauge did not take whole. The user's local file stays as
// it was.
#include <algorithm>
#include <filesystem>
#include <functional>

#include "tests/commlib/SondlinkTestSupport.h"

namespace sondlinktest {
namespace {

class FailedExchangeTest : public SondlinkTest {
public:
    // For the exchanges of the table below.
    using SondlinkTest::Folder;
    using SondlinkTest::PutLocalFile;
    using SondlinkTest::ReadLocalFile;
};

// The listing and the two fetches of one 60-line answer ("dir", or the text file A.CSV), each
// giving its result and what it handed out or saved (the user's old file when it saved none).
struct Exchange {
    const char* what;
    std::function<int(FailedExchangeTest&, std::string&)> run;
};

constexpr const char* kUsersFile = "the user's file\r\n";

const Exchange kExchanges[] = {
    {"listing",
     [](FailedExchangeTest&, std::string& out) {
         char* listing = reinterpret_cast<char*>(1);
         int length = 7;
         const int result = GetGageDirFileList(&listing, &length);
         if (result != GAGE_OK && (listing != nullptr || length != 0)) ADD_FAILURE();
         out = TakeBlock(listing, length);
         return result;
     }},
    {"fetch to disk",
     [](FailedExchangeTest& t, std::string& out) {
         const std::string path = t.PutLocalFile("A.CSV", kUsersFile);
         const int result = GetFileFromGage("A.CSV", t.Folder().c_str());
         out = t.ReadLocalFile(path);
         return result;
     }},
    {"fetch into memory",
     [](FailedExchangeTest&, std::string& out) {
         char* data = reinterpret_cast<char*>(1);
         int length = 7;
         const int result = GetFileContentFromGage("A.CSV", &data, &length);
         if (result != GAGE_OK && (data != nullptr || length != 0)) ADD_FAILURE();
         out = TakeBlock(data, length);
         return result;
     }},
};

// Everything the gauge sends after a command kept on its connection, until it falls silent.
const Exchange kFileResponse = {
    "file response", [](FailedExchangeTest&, std::string& out) {
        if (SendCommandToGageExt("read /dev/datalog/A") != GAGE_OK) ADD_FAILURE();
        char* data = reinterpret_cast<char*>(1);
        int length = 7;
        const int result = GetFileResponseFromGage(&data, &length);
        if (result != GAGE_OK && (data != nullptr || length != 0)) ADD_FAILURE();
        out = TakeBlock(data, length);
        return result;
    }};

// A gauge with 60 files, and A.CSV of 60 lines; an empty packet at every connect.
std::string SixtyLines(gaugeemu::Gauge& gauge) {
    std::string text;
    for (int i = 0; i < 60; ++i) {
        const std::string n = std::to_string(100 + i);
        gauge.PutFile("/dev/datalog", "F" + n + ".CSV", "x\r\n");
        text += n + ",0.2500\r\n";
    }
    gauge.PutFile("/dev/datalog", "A.CSV", text);
    gauge.SetPendingAtConnect({""});
    return text;
}

// What the exchange gives without fault: the listing, or the file's own bytes.
std::string Whole(const Exchange& exchange, gaugeemu::Gauge& gauge, const std::string& text) {
    if (exchange.what == std::string("file response")) return text + "\xFF\xFF";
    if (exchange.what != std::string("listing")) return text;
    std::string listing;
    for (const std::string& name : gauge.FileNames("/dev/datalog"))
        listing += name + ",CSV,12/18/2026 09:45:00,\r\n";
    return listing;
}

int FailedReads(const std::vector<gaugeemu::WireEvent>& events) {
    return static_cast<int>(std::count_if(events.begin(), events.end(), [](const auto& e) {
        return e.call == "usb_bulk_read" && e.result == -ENODEV;
    }));
}

// The gauge goes (unplugged, or unplugged and back at once) at the 20th packet of the answer:
// the listing fails as the fetches do, and the read that found the device gone ends the call
// at once, without reading through the rest of its 10-s window.
TEST_F(FailedExchangeTest, AnAnswerCutByTheGaugeGoingFailsAndEndsTheCallAtOnce) {
    std::vector<Exchange> exchanges(std::begin(kExchanges), std::end(kExchanges));
    exchanges.push_back(kFileResponse);
    for (const Exchange& exchange : exchanges) {
        // The transfers of the exchange up to its command, from a run without fault.
        int throughCommand = 0;
        {
            gaugeemu::Gauge& plain = emu.AddOldModelGauge();
            const std::string text = SixtyLines(plain);
            emu.ClearLog();
            std::string out;
            ASSERT_EQ(exchange.run(*this, out), GAGE_OK) << exchange.what;
            ASSERT_EQ(out, Whole(exchange, plain, text)) << exchange.what;
            const std::vector<std::string> calls = Calls();
            const auto write = std::find(calls.begin(), calls.end(), "usb_bulk_write");
            throughCommand = static_cast<int>(
                std::count(calls.begin(), write, "usb_bulk_read") + 1);
            plain.Unplug();
        }
        for (const bool replug : {false, true}) {
            SCOPED_TRACE(std::string(exchange.what) + (replug ? ", gone and back" : ", gone"));
            gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
            SixtyLines(gauge);
            gauge.DisconnectAtTransfer(throughCommand + 20, replug);
            emu.ClearLog();
            std::string out;
            EXPECT_EQ(exchange.run(*this, out), GAGE_ERR_NO_RESPONSE);
            EXPECT_EQ(out, exchange.what == std::string("fetch to disk") ? kUsersFile : "");
            const std::vector<gaugeemu::WireEvent> events = Events();
            EXPECT_EQ(FailedReads(events), 1);
            const auto cut = std::find_if(events.begin(), events.end(),
                                          [](const auto& e) { return e.result == -ENODEV; });
            ASSERT_NE(cut, events.end());
            EXPECT_EQ(events.back().timeUs, cut->timeUs) << "the call ends at the cut";
            EXPECT_EQ(emu.OpenHandles(), 0);
            gauge.Unplug();
        }
    }
}

// The file response takes end packets as data (a binary answer may end in 0xFF), so only the
// gauge's silence after it makes an answer whole: the gauge going right after the end packet
// of a whole text file gives -1004 and hands out nothing, with or without Ext.
TEST_F(FailedExchangeTest, AFileResponseCutAfterItsEndPacketIsNoAnswer) {
    for (const bool ext : {false, true}) {
        SCOPED_TRACE(ext ? "Ext" : "plain");
        gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
        gauge.PutFile("/dev/datalog", "A.CSV", "x\r\n");
        ASSERT_EQ(SendCommandToGageExt("read /dev/datalog/A"), GAGE_OK);
        gauge.DisconnectAtTransfer(3);  // the line, the end packet, then the gauge is gone
        emu.ClearLog();
        char* data = reinterpret_cast<char*>(1);
        int length = 7;
        EXPECT_EQ(ext ? GetFileResponseFromGageExt(&data, &length)
                      : GetFileResponseFromGage(&data, &length),
                  GAGE_ERR_NO_RESPONSE);
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(length, 0);
        const std::vector<gaugeemu::WireEvent> events = Events();
        std::vector<std::string> reads;
        for (const auto& e : events)
            if (e.call == "usb_bulk_read") reads.push_back(e.result < 0 ? "-" : e.bytes);
        EXPECT_EQ(reads, (std::vector<std::string>{"x\r\n", "\xFF\xFF", "-"}));
        CloseUSB();
        gauge.Unplug();
    }
}

// A write that takes only "re" of "read /dev/datalog/A" left the gauge another command, whose
// "Invalid command" must not become the file: a short write is a failed one, written once more
// on a new connection; a second short write gives -1003.
TEST_F(FailedExchangeTest, ACommandWriteShorterThanTheCommandIsAFailedWrite) {
    for (const Exchange& exchange : kExchanges) {
        for (const int shortWrites : {1, 2}) {
            SCOPED_TRACE(std::string(exchange.what) + ", short writes: " +
                         std::to_string(shortWrites));
            gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
            const std::string text = SixtyLines(gauge);
            gauge.ForceWriteResult(2, shortWrites);
            std::string out;
            const int result = exchange.run(*this, out);
            if (shortWrites == 1) {
                EXPECT_EQ(result, GAGE_OK);
                EXPECT_EQ(out, Whole(exchange, gauge, text));
                EXPECT_EQ(CountCalls("usb_open"), 2) << "written again on a new connection";
            } else {
                EXPECT_EQ(result, GAGE_ERR_WRITE_FAILED);
                EXPECT_EQ(out, exchange.what == std::string("fetch to disk") ? kUsersFile : "");
            }
            EXPECT_EQ(emu.OpenHandles(), 0);
            gauge.Unplug();
            emu.ClearLog();
        }
    }
    // The command exports count it the same way.
    gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
    gauge.ForceWriteResult(2, 2);
    EXPECT_EQ(SendCommandToGage("ver"), GAGE_ERR_WRITE_FAILED);
    EXPECT_EQ(gauge.Commands(), (std::vector<std::string>{"ve", "ve"}));
}

}  // namespace
}  // namespace sondlinktest
