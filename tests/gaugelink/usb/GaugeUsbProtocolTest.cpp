// The gauge protocol helpers: answer rules, command forms, and the exchanges against the
// gauge emulator (send with one retry, collecting until a read fails, the piecewise write).
#include <algorithm>
#include <functional>

#include "gaugelink/usb/GaugeUsbProtocol.h"
#include "tests/gaugelink/usb/UsbTestSupport.h"

namespace {

using namespace gaugelink::usb;

TEST(GaugeAnswerRules, EndPacketErrorAnswerAndFirstWord) {
    struct Case {
        std::string packet;  // as received, up to 64 bytes
        bool endPacket;
        bool error;
        const char* firstWord;
        int okSize;
    };
    const Case cases[] = {
        {"\xFF\xFF", true, false, "", 0},
        {"ABC\xFF", true, false, "", 0},
        {"\xFF", true, false, "", 0},
        {std::string("\0\xFF", 2), false, false, "", 0},  // NUL first: empty text, no end
        {std::string("AB\0\xFF", 4), false, false, "", 0},
        {"", false, false, "", 0},
        {"OK", false, false, "", 0},  // no blank: empty first word
        {"OK 62", false, false, "OK", 62},
        {"OK  -3x", false, false, "OK", -3},
        {"OK abc", false, false, "OK", 0},
        {"OK 99999999999", false, false, "OK", 2147483647},
        {"ERROR x", false, true, "ERROR", 0},
        {"ERROR", false, true, "", 0},  // an error answer, but not a first word "ERROR"
        {"Invalid name", false, true, "Invalid", 0},
        {"Invali", false, false, "", 0},
        {"error x", false, false, "error", 0},
        {"\xFF"
         "ABC",
         false, false, "", 0},
    };
    for (const Case& c : cases) {
        const std::string text = PacketText(c.packet.data(), static_cast<int>(c.packet.size()));
        SCOPED_TRACE(c.packet);
        EXPECT_EQ(EndPacket(text), c.endPacket);
        EXPECT_EQ(IsErrorAnswer(text), c.error);
        EXPECT_EQ(FirstWord(text), c.firstWord);
        EXPECT_EQ(OkBlockSize(text), c.okSize);
    }
}

TEST(GaugeAnswerRules, BlockChecksumIsTheByteSumHighByteFirst) {
    const unsigned char block[] = {0x01, 0x02, 0xFF};
    EXPECT_EQ(BlockChecksum(block, 3), 0x0102);
    const std::string big(1000, '\xFF');  // 255000 wraps at 16 bits
    EXPECT_EQ(BlockChecksum(reinterpret_cast<const unsigned char*>(big.data()), big.size()),
              255000 % 65536);
    EXPECT_EQ(BlockChecksum(nullptr, 0), 0);
}

TEST(GaugeIdentities, NewModelAndDataEndpoint) {
    struct Case {
        std::uint16_t product;
        bool newModel;
        int dataEndpoint;
    };
    for (const Case& c :
         {Case{0x7B15, false, 0x06}, Case{0x9001, false, 0x06}, Case{0x9010, true, 0x01},
          Case{0x1000, true, 0x01}, Case{0x1001, true, 0x01}, Case{0x2000, true, 0x01}}) {
        SCOPED_TRACE(c.product);
        EXPECT_EQ(NewModelGauge(c.product), c.newModel);
        EXPECT_EQ(LoaderDataEndpoint(c.product), c.dataEndpoint);
    }
    EXPECT_EQ(NormalModeIds.productA1, 0x7B15);
}

TEST(GaugeCommandForms, DirReadAndWrite) {
    struct Case {
        GaugeFolderChoice where;
        std::string name;
        const char* dir;
        const char* read;
        const char* write;
    };
    const GaugeFolderChoice oldModel{false, "sd", "sd", "export"};
    const GaugeFolderChoice savedSd{true, "SD", "", ""};
    const GaugeFolderChoice devNotes{true, "", "Gage", "notes"};
    const GaugeFolderChoice sdExport{true, "", "Sd", "export"};
    const Case cases[] = {
        {oldModel, "PIPE1.CSV", "dir /dev/datalog", "read /dev/datalog/PIPE1",
         "write /dev/datalog/PIPE1"},
        {savedSd, "PIPE1.CSV", "dir /dev/datalog", "read /sd/datalog/PIPE1",
         "write /sd/datalog/PIPE1"},
        {devNotes, "N1.TXT", "dir /dev/notes", "read /dev/notes/N1", "write /dev/notes/N1"},
        {sdExport, "A.B.CSV", "dir /sd/export", "read /sd/export/A.B", "write /sd/export/A"},
        {oldModel, "SHOT.BMP", "dir /dev/datalog", "read /dev/datalog/SHOT",
         "write /dev/datalog/SHOT.BMP"},
        // An extension counts only after the first character; no extension: the whole name.
        {oldModel, ".CSV", "dir /dev/datalog", "read /dev/datalog/.CSV", "write /dev/datalog/"},
        {oldModel, "README", "dir /dev/datalog", "read /dev/datalog/README",
         "write /dev/datalog/README"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DirCommand(c.where), c.dir);
        EXPECT_EQ(ReadCommand(c.where, c.name), c.read);
        EXPECT_EQ(WriteCommand(c.where, c.name), c.write);
    }
    EXPECT_EQ(ScreenCaptureCommand(), "read /sd/datalog/SCREEN");
    EXPECT_TRUE(IsRawFileName("SCREEN.BMP"));
    EXPECT_TRUE(IsRawFileName("FW.BIN"));
    EXPECT_FALSE(IsRawFileName(".BMP"));
    EXPECT_FALSE(IsRawFileName("PIPE1.CSV"));
}

TEST(GaugeFilePieces, AtMost63BytesEndingAfterALineFeed) {
    const std::string content = std::string(70, 'a') + "\nbc\n\nd";
    std::size_t pos = 0;
    std::vector<std::string> pieces;
    for (std::string p = NextFilePiece(content, pos); !p.empty(); p = NextFilePiece(content, pos))
        pieces.push_back(p);
    EXPECT_EQ(pieces,
              (std::vector<std::string>{std::string(63, 'a'), "aaaaaaa\n", "bc\n", "\n", "d"}));
}

class ExchangeTest : public UsbTest {
protected:
    CGageUsb usb;
    GaugeConnection link{usb};
};

TEST_F(ExchangeTest, ConnectDecidesTheModelAndDrainDropsPendingInput) {
    gaugeemu::Gauge& gauge = emu.AddNewModelGauge(0x237A, 0x2000);
    gauge.SetPendingAtConnect({"garbage", "more"});
    ASSERT_TRUE(link.Connect());
    EXPECT_TRUE(link.NewModelGauge());
    EXPECT_EQ(link.Product(), 0x2000);
    link.Drain();
    EXPECT_EQ(gauge.PendingPackets(), 0u);
    link.Disconnect();
    EXPECT_FALSE(link.Connected());
    EXPECT_EQ(emu.LeakReport(), "");
}

// The drain rule: an empty packet ends the drain unless a packet follows it within one short
// read of 100 ms; what follows is dropped and the drain goes on; and whatever the gauge sends,
// the drain ends within one read time-out (1000 ms here). The endless gauges send every 1 ms
// for 20 s, far longer than any drain may last.
TEST_F(ExchangeTest, DrainEndsAtAnEmptyPacketAloneAndWithinOneReadTimeout) {
    struct Case {
        const char* what;
        std::vector<std::string> pending;
        const char* repeated;  // sent again and again after the pending packets, or nullptr
        std::int64_t endsAtMs;
    };
    const Case cases[] = {
        {"an empty packet alone ends it after one short read", {""}, nullptr, 100},
        {"bytes behind an empty packet are dropped, then silence ends it",
         {"x", "", "behind", ""}, nullptr, 100},
        {"data alone ends at the read that times out", {"x", "y"}, nullptr, 1000},
        {"endless empty packets end it at the read time-out", {}, "", 1000},
        {"endless data ends it at the read time-out", {}, "data", 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
        ASSERT_TRUE(link.Connect());
        for (const std::string& packet : c.pending) gauge.Push(packet);
        if (c.repeated) gauge.RepeatPacket(c.repeated, 1, 20000);
        const std::int64_t start = clock.NowMilliseconds();
        link.Drain();
        EXPECT_EQ(clock.NowMilliseconds() - start, c.endsAtMs);
        if (!c.repeated) {
            EXPECT_EQ(gauge.PendingPackets(), 0u);
        }
        gauge.StopRepeating();
        link.Disconnect();
        gauge.Unplug();
    }
}

// The gauge holds "junk" and an empty packet at every connect and refuses the first command
// write: the retry's new connection is drained as the first one was, so the listing, the file
// and the write's answers are the gauge's answers to the command.
TEST_F(ExchangeTest, RetryOnADrainedConnectionDrainsTheNewOneToo) {
    struct Case {
        const char* what;
        std::function<void(GaugeConnection&)> exchange;
    };
    const Case cases[] = {
        {"listing",
         [](GaugeConnection& l) {
             EXPECT_EQ(ListingExchange(l, "dir /dev/datalog").text,
                       "BIG.CSV,CSV,12/18/2026 09:45:00,\r\n");
         }},
        {"file read",
         [](GaugeConnection& l) {
             EXPECT_EQ(FileReadExchange(l, "read /dev/datalog/BIG", 0).raw, "1,2\r\n\xFF\xFF");
         }},
        {"file write",
         [](GaugeConnection& l) {
             std::vector<std::string> answers;
             WriteObserver observer;
             observer.debug = [&](const std::string& line) {
                 if (line.rfind("\nResponse from gage ", 0) == 0) answers.push_back(line.substr(20));
             };
             const WriteResult result = FileWriteExchange(l, "write /dev/datalog/P", "a\nb",
                                                          WriteTimings{}, observer);
             EXPECT_EQ(result.outcome, WriteOutcome::Done);
             EXPECT_EQ(answers, (std::vector<std::string>{"OK", "OK"}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
        gauge.PutFile("/dev/datalog", "BIG.CSV", "1,2\r\n");
        gauge.SetPendingAtConnect({"junk", ""});
        ASSERT_TRUE(link.Connect());
        link.Drain();
        gauge.ForceWriteResult(0, 1);
        c.exchange(link);
        EXPECT_EQ(emu.OpenHandles(), 1) << "the retry's connection";
        link.Disconnect();
        gauge.Unplug();
    }
}

// A connection that was not drained (the terminal's) is not drained on the retry either.
TEST_F(ExchangeTest, SendRetryAfterAZeroByteWriteReconnectsWithoutDraining) {
    gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
    ASSERT_TRUE(link.Connect());
    emu.ClearLog();
    gauge.ForceWriteResult(0);
    EXPECT_TRUE(link.SendCommandWithRetry("dir /dev/datalog"));
    EXPECT_EQ(emu.LogText(),
              "0.000 usb_bulk_write ep=0x02 len=16 timeout=5000 \"dir /dev/datalog\" -> 0\n"
              "0.000 usb_reset -> 0\n"
              "0.000 usb_release_interface 0 -> -19\n"
              "0.000 usb_close -> 0\n"
              "500.000 usb_find_devices -> 1\n"
              "500.000 usb_open 001/003 ffff:7b15 -> 0\n"
              "500.000 usb_set_configuration 1 -> 0\n"
              "500.000 usb_claim_interface 0 -> 0\n"
              "500.000 usb_bulk_write ep=0x02 len=16 timeout=5000 \"dir /dev/datalog\" -> 16\n");
    EXPECT_EQ(gauge.Commands(), std::vector<std::string>{"dir /dev/datalog"});
}

// A write that takes only part of the command ("re" of "read /dev/datalog/A") left the gauge
// another command: it is retried once on a new connection, and a second short write fails.
TEST_F(ExchangeTest, ShortCommandWriteIsAFailedWrite) {
    for (int shortWrites : {1, 2}) {
        SCOPED_TRACE(shortWrites);
        gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
        gauge.PutFile("/dev/datalog", "A.CSV", "1,2\r\n");
        ASSERT_TRUE(link.Connect());
        gauge.ForceWriteResult(2, shortWrites);
        const CollectedAnswer answer = FileReadExchange(link, "read /dev/datalog/A", 0);
        EXPECT_EQ(answer.commandWritten, shortWrites == 1);
        EXPECT_EQ(WholeFileAnswer(answer, false), shortWrites == 1);
        if (shortWrites == 1) {
            EXPECT_EQ(answer.raw, "1,2\r\n\xFF\xFF");
        }
        link.Disconnect();
        gauge.Unplug();
    }
}

// The write exchange: a short write of the command is retried, one of a piece fails the file.
TEST_F(ExchangeTest, FileWriteCountsAShortCommandOrPieceWriteAsNotSent) {
    {
        gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
        ASSERT_TRUE(link.Connect());
        gauge.ForceWriteResult(3, 2);
        EXPECT_EQ(FileWriteExchange(link, "write /dev/datalog/P", "z", WriteTimings{}).outcome,
                  WriteOutcome::SendFailed);
        link.Disconnect();
        gauge.Unplug();
    }
    gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
    ASSERT_TRUE(link.Connect());
    WriteObserver observer;
    observer.progress = [&](long total) {
        if (total == 2) gauge.ForceWriteResult(1);  // after "1\n", for the piece "23\n"
    };
    EXPECT_EQ(FileWriteExchange(link, "write /dev/datalog/P", "1\n23\n4", WriteTimings{}, observer)
                  .outcome,
              WriteOutcome::SendFailed);
    EXPECT_EQ(gauge.WriteSessions().at(0).pieces, (std::vector<std::string>{"1\n", "2"}));
}

TEST_F(ExchangeTest, SendRetryFailsWhenTheSecondWriteOrTheReconnectFails) {
    gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
    ASSERT_TRUE(link.Connect());
    gauge.ForceWriteResult(-EIO, 2);
    EXPECT_FALSE(link.SendCommandWithRetry("dir /dev/datalog"));

    gauge.ForceWriteResult(0);
    gauge.FailOpen();
    EXPECT_FALSE(link.SendCommandWithRetry("dir /dev/datalog"));
    EXPECT_FALSE(link.Connected());
    EXPECT_TRUE(gauge.Commands().empty());
}

TEST_F(ExchangeTest, ListingDropsEndPacketsAndEndsAtTheFirstFailedRead) {
    gaugeemu::Gauge& gauge = emu.AddNewModelGauge();
    gauge.PutFile("/sd/datalog", "A.CSV", "1", "LINEAR", "12/18/2026 09:45:00");
    gauge.PutFile("/sd/datalog", "B.CSV", "2", "GRID", "12/17/2026 08:00:00");
    ASSERT_TRUE(link.Connect());
    ASSERT_TRUE(link.SendCommandWithRetry("dir /sd/datalog"));
    // An end packet in the middle is dropped too; the read that fails ends the listing.
    gauge.Push("ABC\xFF", 10);
    const CollectedAnswer listing = CollectUntilReadFails(usb, CollectMode::Listing);
    EXPECT_EQ(listing.text,
              "A.CSV,LINEAR,12/18/2026 09:45:00,\r\nB.CSV,GRID,12/17/2026 08:00:00,\r\n");
    EXPECT_FALSE(listing.overflowed);
    EXPECT_EQ(clock.NowMicroseconds(), 1010 * 1000);
}

TEST_F(ExchangeTest, FileReadKeepsEveryPacketTheLastOneIncluded) {
    gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
    std::string bmp(150, '\0');
    for (std::size_t i = 0; i < bmp.size(); ++i) bmp[i] = static_cast<char>(i * 7);
    bmp[63] = '\xFF';
    gauge.PutFile("/dev/datalog", "SHOT.BMP", bmp, "BMP");
    gauge.PutFile("/dev/datalog", "T.CSV", "a,b\r\nc,d\r\n");
    ASSERT_TRUE(link.Connect());

    ASSERT_TRUE(link.SendCommandWithRetry("read /dev/datalog/SHOT"));
    const CollectedAnswer raw = CollectUntilReadFails(usb, CollectMode::File);
    EXPECT_EQ(raw.raw, bmp);
    EXPECT_EQ(raw.total, bmp.size());

    ASSERT_TRUE(link.SendCommandWithRetry("read /dev/datalog/T"));
    const CollectedAnswer text = CollectUntilReadFails(usb, CollectMode::File);
    EXPECT_EQ(text.text, "a,b\r\nc,d\r\n\xFF\xFF");  // the page drops the last two characters
}

TEST_F(ExchangeTest, ListingAndFileReadExchangesOnAnOldModelGauge) {
    gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
    gauge.PutFile("/dev/datalog", "ONLY.CSV", "1,2\n", "LINEAR", "12/18/2026 09:45:00");
    ASSERT_TRUE(link.Connect());
    const CollectedAnswer listing = ListingExchange(link, "dir /dev/datalog");
    EXPECT_TRUE(listing.commandWritten);
    EXPECT_EQ(listing.text, "ONLY.CSV,LINEAR,12/18/2026 09:45:00,\r\n");
    const std::int64_t before = clock.NowMicroseconds();
    const CollectedAnswer file = FileReadExchange(link, "read /dev/datalog/ONLY", 1000);
    EXPECT_EQ(file.text, "1,2\n\xFF\xFF");
    EXPECT_EQ(clock.NowMicroseconds() - before, 2000 * 1000);  // the wait, then one time-out
    const CollectedAnswer missing = FileReadExchange(link, "read /dev/datalog/NONE", 0);
    EXPECT_TRUE(missing.commandWritten);
    EXPECT_EQ(missing.total, 0u);  // a failed transfer

    gauge.ForceWriteResult(-EIO, 2);
    const CollectedAnswer unsent = ListingExchange(link, "dir /dev/datalog");
    EXPECT_FALSE(unsent.commandWritten);
    EXPECT_TRUE(unsent.text.empty());
}

TEST_F(ExchangeTest, CollectingStopsAtItsBoundAsAFailedTransfer) {
    for (CollectMode mode : {CollectMode::File, CollectMode::Listing}) {
        gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
        ASSERT_TRUE(link.Connect());
        for (int i = 0; i < 10; ++i) gauge.Push(std::string(64, 'z'));
        int packets = 0;
        const CollectedAnswer answer = CollectUntilReadFails(
            usb, mode, {200, 60000}, [&](const CollectedAnswer&) { ++packets; });
        EXPECT_TRUE(answer.overflowed);
        EXPECT_EQ(answer.total, 192u);
        EXPECT_EQ(packets, 3);
        // Nothing of a cut-off answer is handed on: a listing shows no half list.
        EXPECT_EQ(answer.text, "");
        EXPECT_EQ(answer.raw, "");
        link.Disconnect();
        gauge.Unplug();
    }
}

TEST_F(ExchangeTest, CollectedTextAndBytesPerPacketKind) {
    struct Case {
        std::vector<std::string> packets;
        CollectMode mode;
        std::string text;
        std::string raw;
        std::size_t total;
    };
    const std::string nulFirst("\0AB", 3);
    const std::string nulInside("AB\0CD", 5);
    const Case cases[] = {
        // A listing answered with the end packet alone is an empty listing.
        {{"\xFF\xFF"}, CollectMode::Listing, "", "", 2},
        {{"A\n", "", nulFirst, nulInside, "ABC\xFF", "B\n"},
         CollectMode::Listing,
         "A\nABB\n",
         "",
         16},
        // A file keeps every packet, the end packet included; a NUL ends a packet's text only.
        {{"A\n", "", nulFirst, nulInside, "\xFF\xFF"},
         CollectMode::File,
         "A\nAB\xFF\xFF",
         "A\n" + nulFirst + nulInside + "\xFF\xFF",
         12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
        ASSERT_TRUE(link.Connect());
        for (const std::string& p : c.packets) gauge.Push(p);
        const CollectedAnswer answer = CollectUntilReadFails(usb, c.mode);
        EXPECT_EQ(answer.text, c.text);
        EXPECT_EQ(answer.raw, c.raw);
        EXPECT_EQ(answer.total, c.total);
        EXPECT_FALSE(answer.overflowed);
        link.Disconnect();
        gauge.Unplug();
    }
}

// A gauge that never stops sending: empty packets bring nothing, so one read window after the
// answer's last data byte the collection ends as in silence; data without end passes the
// bounds (a listing's 60 s at 4 bytes a millisecond, or its 1 MiB at 64; a file's 30 minutes
// at a packet every 100 ms) and is a failed transfer with nothing kept. Each collection, with
// the gauge's answer as it comes, without its end packet, and with no answer at all.
TEST_F(ExchangeTest, EveryCollectionEndsWithinItsBoundsWhateverTheGaugeKeepsSending) {
    struct Collection {
        const char* what;
        bool listing;
        bool rawFile;
        std::string whole;  // the listing, or the file
        std::function<CollectedAnswer(GaugeConnection&)> run;
    };
    const std::string text = "1,0.2500\r\n2,0.2600\r\n";
    const std::string bitmap = "BM" + std::string(100, '\x7F');
    const Collection collections[] = {
        {"listing", true, false,
         "A.CSV,CSV,12/18/2026 09:45:00,\r\nPIC.BMP,BMP,12/18/2026 09:45:00,\r\n",
         [](GaugeConnection& l) { return ListingExchange(l, "dir /dev/datalog"); }},
        {"text file", false, false, text,
         [](GaugeConnection& l) { return FileReadExchange(l, "read /dev/datalog/A", 0); }},
        {"binary file", false, true, bitmap,
         [](GaugeConnection& l) { return FileReadExchange(l, "read /dev/datalog/PIC", 0); }},
    };
    struct Stream {
        const char* what;
        std::string packet;
        int everyMs;
    };
    enum class Fault { None, EndPacketAbsent, Silent };
    const Stream empty{"empty packets", "", 1};
    for (const Collection& c : collections) {
        const std::vector<Stream> data =
            c.listing ? std::vector<Stream>{{"data", "DATA", 1},
                                            {"64-byte packets", std::string(64, 'D'), 1}}
                      : std::vector<Stream>{{"data", "DATA", 100}};
        std::vector<Stream> streams = data;
        streams.insert(streams.begin(), empty);
        const gaugelink::protocol::AnswerBounds& bounds =
            c.listing ? gaugelink::protocol::kListingBounds : gaugelink::protocol::kAnswerBounds;
        for (const Stream& stream : streams) {
            for (const Fault fault : {Fault::None, Fault::EndPacketAbsent, Fault::Silent}) {
                SCOPED_TRACE(std::string(c.what) + ", " + stream.what + ", fault " +
                             std::to_string(static_cast<int>(fault)));
                gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
                gauge.PutFile("/dev/datalog", "A.CSV", text);
                gauge.PutFile("/dev/datalog", "PIC.BMP", bitmap, "BMP");
                if (fault == Fault::EndPacketAbsent)
                    gauge.SetEndPacketStyle(gaugeemu::EndPacketStyle::Absent);
                if (fault == Fault::Silent) gauge.SetSilent(true);
                ASSERT_TRUE(link.Connect());
                gauge.RepeatPacket(stream.packet, stream.everyMs);
                const std::int64_t start = clock.NowMilliseconds();
                const CollectedAnswer answer = c.run(link);
                const std::int64_t took = clock.NowMilliseconds() - start;
                if (stream.packet.empty()) {
                    // The answer, then one read window (1000 ms) of empty packets.
                    EXPECT_LE(took, 1000 + 100);
                    EXPECT_FALSE(answer.overflowed);
                    EXPECT_TRUE(answer.endedInSilence);
                    const bool whole = fault == Fault::None || (fault == Fault::EndPacketAbsent &&
                                                                (c.listing || c.rawFile));
                    if (c.listing) {
                        EXPECT_EQ(answer.text, fault == Fault::Silent ? "" : c.whole);
                    } else {
                        EXPECT_EQ(WholeFileAnswer(answer, c.rawFile), whole);
                    }
                    if (whole && c.rawFile) {
                        EXPECT_EQ(answer.raw, c.whole);
                    }
                    if (whole && !c.listing && !c.rawFile) {
                        EXPECT_EQ(answer.text, c.whole + "\xFF\xFF");
                    }
                } else {
                    EXPECT_LE(took, bounds.maxMs + 1000);  // the cap, then at most one read window
                    EXPECT_TRUE(answer.overflowed);
                    EXPECT_EQ(answer.text, "");
                    EXPECT_EQ(answer.raw, "");
                    EXPECT_FALSE(WholeFileAnswer(answer, c.rawFile));
                }
                gauge.StopRepeating();
                link.Disconnect();
                gauge.Unplug();
            }
        }
    }
}

// The read time-out is the user's (any positive ReadTimeout): with one longer than an answer's
// time cap, a gauge that starts its answer late in the first read window, after that cap, is
// still taken whole, as it is within the window the link waits for it; and a gauge that sends
// data without end under that time-out still ends within a few read windows.
TEST_F(ExchangeTest, ATimeCapIsAtLeastAFewReadWindowsOfTheConfiguredTimeOut) {
    using gaugelink::protocol::AnswerBounds;
    struct Collection {
        const char* what;
        const AnswerBounds& bounds;
        int readTimeoutMs;
        int latencyMs;  // the answer starts this late: past the cap, within one read window
        std::string whole;
        std::function<CollectedAnswer(GaugeConnection&)> run;
    };
    const std::string text = "1,0.2500\r\n2,0.2600\r\n";
    const std::string bitmap = "BM" + std::string(200, '\x7F');
    const Collection collections[] = {
        {"user velocity", gaugelink::protocol::kVelocityAnswerBounds, 15000, 12000,
         "0.2330 in/us",
         [](GaugeConnection& l) {
             EXPECT_TRUE(l.SendCommandWithRetry("get user velocity1 in/us"));
             return CollectUntilReadFails(l.Usb(), CollectMode::Listing,
                                          gaugelink::protocol::kVelocityAnswerBounds);
         }},
        {"listing", gaugelink::protocol::kListingBounds, 90000, 70000,
         "A.CSV,CSV,12/18/2026 09:45:00,\r\n",
         [](GaugeConnection& l) { return ListingExchange(l, "dir /dev/datalog"); }},
        {"screen capture", gaugelink::protocol::kScreenCaptureBounds, 90000, 70000, bitmap,
         [](GaugeConnection& l) {
             return FileReadExchange(l, ScreenCaptureCommand(), 0, {},
                                     gaugelink::protocol::kScreenCaptureBounds);
         }},
        {"file", gaugelink::protocol::kAnswerBounds, 40 * 60 * 1000, 35 * 60 * 1000,
         text + "\xFF\xFF",
         [](GaugeConnection& l) { return FileReadExchange(l, "read /dev/datalog/A", 0); }},
    };
    for (const Collection& c : collections) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(c.latencyMs, c.bounds.maxMs);
        services.readTimeout = c.readTimeoutMs;
        {
            gaugeemu::Gauge& gauge = emu.AddNewModelGauge(0x237A, 0x1000);
            gauge.SetUserVelocity(1, 0.2330 * 25400.0);
            gauge.PutFile("/dev/datalog", "A.CSV", text);
            gauge.SetScreen(bitmap);
            gauge.SetAnswerLatencyMs(c.latencyMs);
            ASSERT_TRUE(link.Connect());
            const CollectedAnswer answer = c.run(link);
            EXPECT_FALSE(answer.overflowed);
            EXPECT_TRUE(answer.endedInSilence);
            EXPECT_EQ(c.whole == bitmap ? answer.raw : answer.text, c.whole);
            link.Disconnect();
            gauge.Unplug();
        }
        {
            gaugeemu::Gauge& gauge = emu.AddNewModelGauge(0x237A, 0x1000);
            gauge.SetSilent(true);
            ASSERT_TRUE(link.Connect());
            gauge.RepeatPacket("DATA", 100);
            const std::int64_t start = clock.NowMilliseconds();
            const CollectedAnswer answer = c.run(link);
            EXPECT_TRUE(answer.overflowed);
            EXPECT_LE(clock.NowMilliseconds() - start,
                      std::int64_t{gaugelink::protocol::kCapLeastReadWindows + 1} *
                          c.readTimeoutMs);
            gauge.StopRepeating();
            link.Disconnect();
            gauge.Unplug();
        }
    }
}

// A gauge that sends data without end, one byte or 64 every millisecond: while the link drains
// it or collects a listing, a screen capture (after the second's wait that follows its
// command) or a user velocity, the windows are painted at least every 100 ms of the link's
// clock, from the start of the exchange to its end, and the screen capture and the velocity
// end within their own bounds.
TEST_F(ExchangeTest, WindowsArePaintedAtLeastEvery100MsWhileDataComesWithoutEnd) {
    using gaugelink::protocol::AnswerBounds;
    struct Exchange {
        const char* what;
        const AnswerBounds* bounds;  // nullptr: the drain, one read window
        std::function<void(GaugeConnection&)> run;
    };
    const Exchange exchanges[] = {
        {"drain", nullptr, [](GaugeConnection& l) { l.Drain(); }},
        {"listing", &gaugelink::protocol::kListingBounds,
         [](GaugeConnection& l) { ListingExchange(l, "dir /dev/datalog"); }},
        {"screen capture", &gaugelink::protocol::kScreenCaptureBounds,
         [](GaugeConnection& l) {
             EXPECT_TRUE(FileReadExchange(l, ScreenCaptureCommand(), 1000, {},
                                          gaugelink::protocol::kScreenCaptureBounds)
                             .overflowed);
         }},
        {"user velocity", &gaugelink::protocol::kVelocityAnswerBounds,
         [](GaugeConnection& l) {
             ASSERT_TRUE(l.SendCommandWithRetry("get user velocity1 in/us"));
             EXPECT_TRUE(CollectUntilReadFails(l.Usb(), CollectMode::Listing,
                                               gaugelink::protocol::kVelocityAnswerBounds)
                             .overflowed);
         }},
    };
    for (const Exchange& e : exchanges) {
        for (const std::string& packet : {std::string("D"), std::string(64, 'D')}) {
            SCOPED_TRACE(std::string(e.what) + ", " + std::to_string(packet.size()) + " bytes");
            gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
            gauge.SetSilent(true);
            ASSERT_TRUE(link.Connect());
            gauge.RepeatPacket(packet, 1);
            services.paints.clear();
            const std::int64_t start = clock.NowMilliseconds();
            e.run(link);
            const std::int64_t end = clock.NowMilliseconds();
            std::vector<std::int64_t> times = services.paints;
            times.insert(times.begin(), start);
            times.push_back(end);
            std::int64_t longest = 0;
            for (std::size_t i = 1; i < times.size(); ++i)
                longest = std::max(longest, times[i] - times[i - 1]);
            EXPECT_LE(longest, 100);
            // Its cap, then at most one read window (and the screen's wait after its command).
            EXPECT_LE(end - start, (e.bounds ? e.bounds->maxMs : 0) + 2000);
            gauge.StopRepeating();
            link.Disconnect();
            gauge.Unplug();
        }
    }
}

TEST_F(ExchangeTest, FileWriteSendsPiecesEachAfterOneAnswerAndAnEmptyPieceAfterAFinalLineFeed) {
    gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
    std::string content;
    for (int i = 0; i < 5; ++i) content += std::string(39, static_cast<char>('a' + i)) + "\n";
    ASSERT_TRUE(link.Connect());
    std::vector<long> progress;
    WriteObserver observer;
    observer.progress = [&](long total) { progress.push_back(total); };
    const WriteResult result =
        FileWriteExchange(link, "write /dev/datalog/PIPE1", content, WriteTimings{}, observer);
    EXPECT_EQ(result.outcome, WriteOutcome::Done);
    EXPECT_EQ(result.total, 200);
    EXPECT_EQ(progress, (std::vector<long>{40, 80, 120, 160, 200, 200}));
    const auto sessions = gauge.WriteSessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].pieces.size(), 5u);
    EXPECT_TRUE(sessions[0].endedByEmptyPiece);
    EXPECT_EQ(sessions[0].Bytes(), content);
    EXPECT_EQ(gauge.FileBytes("/dev/datalog", "PIPE1.CSV"), content);
    // The wait after the command only: every answer was there at once.
    EXPECT_EQ(clock.NowMicroseconds(), 2000 * 1000);
}

TEST_F(ExchangeTest, FileWriteWithoutFinalLineFeedEndsAfterItsLastPiece) {
    gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
    ASSERT_TRUE(link.Connect());
    const WriteResult result =
        FileWriteExchange(link, "write /dev/datalog/P", "x,y\nlast", WriteTimings{});
    EXPECT_EQ(result.outcome, WriteOutcome::Done);
    const auto sessions = gauge.WriteSessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].pieces, (std::vector<std::string>{"x,y\n", "last"}));
    EXPECT_FALSE(sessions[0].endedByEmptyPiece);
    EXPECT_EQ(gauge.PendingPackets(), 1u);  // the answer to the last piece is not read
}

TEST_F(ExchangeTest, FileWriteStopsAtErrorAnswersButNotAtLowerCaseError) {
    struct Case {
        const char* answer;
        WriteOutcome outcome;
        std::size_t pieces;
    };
    for (const Case& c : {Case{"ERROR disk full", WriteOutcome::ErrorAnswer, 1},
                          Case{"Invalid name", WriteOutcome::ErrorAnswer, 1},
                          Case{"error x", WriteOutcome::Done, 3}}) {
        SCOPED_TRACE(c.answer);
        gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
        if (c.outcome == WriteOutcome::ErrorAnswer)
            gauge.SetWriteErrorAt(1, c.answer);
        else
            gauge.SetWriteAnswer(c.answer);
        ASSERT_TRUE(link.Connect());
        const WriteResult result =
            FileWriteExchange(link, "write /dev/datalog/P", "1\n2\n3", WriteTimings{});
        EXPECT_EQ(result.outcome, c.outcome);
        if (c.outcome == WriteOutcome::ErrorAnswer) {
            EXPECT_EQ(result.answer, c.answer);
        }
        EXPECT_EQ(gauge.WriteSessions().back().pieces.size(), c.pieces);
        link.Disconnect();
        gauge.Unplug();
    }
}

// The write command not taken the first time: the debug file tells the retry, the wait after
// the first write comes before the new connection (500 ms later), and the same wait follows
// the second write before the answer is read.
TEST_F(ExchangeTest, FileWriteCommandRetryIsToldAndKeepsTheWaitAfterEachWrite) {
    gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
    ASSERT_TRUE(link.Connect());
    emu.ClearLog();
    gauge.ForceWriteResult(0, 1);
    WriteTimings timings;
    timings.waitAfterWriteCommandMs = 300;
    std::vector<std::string> lines;
    WriteObserver observer;
    observer.debug = [&](const std::string& line) { lines.push_back(line); };
    const std::int64_t start = clock.NowMicroseconds();
    EXPECT_EQ(FileWriteExchange(link, "write /dev/datalog/P", "z", timings, observer).outcome,
              WriteOutcome::Done);
    std::vector<std::string> wire;
    for (const auto& e : emu.Events()) {
        if (e.call == "usb_bulk_write" || e.call == "usb_bulk_read" || e.call == "usb_reset" ||
            e.call == "usb_open")
            wire.push_back(std::to_string((e.timeUs - start) / 1000) + " " + e.call + " " +
                           gaugeemu::EscapeBytes(e.bytes) + " -> " + std::to_string(e.result));
    }
    EXPECT_EQ(wire, (std::vector<std::string>{
                        "0 usb_bulk_write write /dev/datalog/P -> 0",
                        "300 usb_reset  -> 0",
                        "800 usb_open  -> 0",
                        "800 usb_bulk_write write /dev/datalog/P -> 20",
                        "1100 usb_bulk_read OK -> 2",
                        "1100 usb_bulk_write z -> 1",
                    }));
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "\nFailure in sending command write /dev/datalog/P, retry send...",
                         "\nSuccess in sending command write /dev/datalog/P",
                         "\nResponse from gage OK", "\nSending line --> z", "\nsentbytes = 1"}));
    link.Disconnect();
}

TEST_F(ExchangeTest, FileWriteWithoutAnswerGivesUpAfterThreeReads) {
    gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
    gauge.SetSilent(true);
    ASSERT_TRUE(link.Connect());
    WriteTimings timings;
    timings.waitAfterWriteCommandMs = 100;
    timings.waitBetweenReadRetryMs = 300;
    const WriteResult result = FileWriteExchange(link, "write /dev/datalog/P", "1\n", timings);
    EXPECT_EQ(result.outcome, WriteOutcome::NoAnswer);
    // 100 after the command, then three reads of 1000 each followed by 300.
    EXPECT_EQ(clock.NowMicroseconds(), (100 + 3 * 1300) * 1000);
}

TEST_F(ExchangeTest, FileWritePausesAfterOkOnlyWhenOkHasAWordAfterIt) {
    struct Case {
        const char* answer;
        std::int64_t pausesUs;
    };
    for (const Case& c : {Case{"OK 62", 3 * 250}, Case{"OK", 0}}) {
        SCOPED_TRACE(c.answer);
        gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
        gauge.SetWriteAnswer(c.answer);
        ASSERT_TRUE(link.Connect());
        WriteTimings timings;
        timings.waitAfterWriteCommandMs = 0;
        timings.waitAfterOkUs = 250;
        const std::int64_t before = clock.NowMicroseconds();
        // Answers: command, "a\n", "b\n"; then the empty piece.
        EXPECT_EQ(FileWriteExchange(link, "write /dev/datalog/P", "a\nb\n", timings).outcome,
                  WriteOutcome::Done);
        EXPECT_EQ(clock.NowMicroseconds() - before, c.pausesUs);
        link.Disconnect();
        gauge.Unplug();
    }
}

TEST_F(ExchangeTest, FileWriteReportsAFailedPieceAndAFailedLastPiece) {
    // Transfers: command, answer, piece "1\n", answer, piece "2".
    for (int failing : {3, 5}) {
        SCOPED_TRACE(failing);
        gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
        ASSERT_TRUE(link.Connect());
        gauge.DisconnectAtTransfer(failing);
        EXPECT_EQ(FileWriteExchange(link, "write /dev/datalog/P", "1\n2", WriteTimings{}).outcome,
                  WriteOutcome::SendFailed);
        link.Disconnect();
    }
}

TEST_F(ExchangeTest, FileWriteCountsALastPieceThatWroteNothingAsFailed) {
    // The last piece "2" goes out but the gauge takes no byte of it: the file is not complete.
    // (The closing empty piece after a final line feed writes nothing by right: see above.)
    gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
    ASSERT_TRUE(link.Connect());
    WriteObserver observer;
    observer.progress = [&](long total) {
        if (total == 2) gauge.ForceWriteResult(0);  // after "1\n", for the next write
    };
    const WriteResult result =
        FileWriteExchange(link, "write /dev/datalog/P", "1\n2", WriteTimings{}, observer);
    EXPECT_EQ(result.outcome, WriteOutcome::SendFailed);
    EXPECT_EQ(gauge.WriteSessions().at(0).pieces, std::vector<std::string>{"1\n"});
}

TEST_F(ExchangeTest, FileWriteRetriesTheCommandOnAFreshConnection) {
    gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
    ASSERT_TRUE(link.Connect());
    gauge.ForceWriteResult(-EIO);
    WriteTimings timings;
    timings.waitAfterWriteCommandMs = 2000;
    EXPECT_EQ(FileWriteExchange(link, "write /dev/datalog/P", "z", timings).outcome,
              WriteOutcome::Done);
    EXPECT_EQ(gauge.WriteSessions().at(0).Bytes(), "z");
    // The wait follows the failed command and the repeated one, with 500 ms between.
    EXPECT_EQ(clock.NowMicroseconds(), (2000 + 500 + 2000) * 1000);
}

}  // namespace

namespace {

// The wire as the gauge sees it: every call but the reads that brought nothing, each with its
// time from the start of the exchange; a read that brought a packet without its time-out (the
// gauge sees a packet taken, not how long the host was ready to wait for it).
std::vector<std::string> WireAsTheGaugeSeesIt(const std::vector<gaugeemu::WireEvent>& events,
                                              std::size_t from, std::int64_t startUs) {
    std::vector<std::string> seen;
    for (std::size_t i = from; i < events.size(); ++i) {
        const gaugeemu::WireEvent& e = events[i];
        if (e.call == "usb_bulk_read" && e.result < 0) continue;
        const std::string when = std::to_string((e.timeUs - startUs) / 1000) + " ms ";
        if (e.call == "usb_bulk_read")
            seen.push_back(when + "read \"" + gaugeemu::EscapeBytes(e.bytes) + "\" -> " +
                           std::to_string(e.result));
        else if (e.call == "usb_open")  // the device's number moves with every plug
            seen.push_back(when + "usb_open -> " + std::to_string(e.result));
        else
            seen.push_back(when + e.CallText());
    }
    return seen;
}

}  // namespace

// On the user-interface thread of a program with windows, a read waits for its packet in
// slices, the windows painted between two: a silent gauge's reads (a drain, a listing, the
// write's answer reads, a user velocity) keep them painted at least every 100 ms, and every
// exchange, with a silent gauge as with a gauge that answers, sends the same commands at the
// same times, takes the same packets at the same times and ends when it ended with one read
// per time-out.
TEST_F(ExchangeTest, ReadsOnTheWindowsThreadKeepThemPaintedAndTheWireAsBefore) {
    struct Exchange {
        const char* what;
        bool silent;
        std::function<void(GaugeConnection&)> run;
    };
    const std::string content = "Filename,NEW\r\n1,0.250\r\n2,0.251\r\n";
    const Exchange exchanges[] = {
        {"drain of a silent gauge", true, [](GaugeConnection& l) { l.Drain(); }},
        {"listing", false,
         [](GaugeConnection& l) {
             l.Drain();
             EXPECT_NE(ListingExchange(l, "dir /dev/datalog").text, "");
         }},
        {"listing of a silent gauge", true,
         [](GaugeConnection& l) { ListingExchange(l, "dir /dev/datalog"); }},
        {"file read", false,
         [](GaugeConnection& l) {
             EXPECT_TRUE(WholeFileAnswer(FileReadExchange(l, "read /dev/datalog/PLANT1", 500),
                                         false));
         }},
        {"file write", false,
         [&](GaugeConnection& l) {
             EXPECT_EQ(FileWriteExchange(l, "write /dev/datalog/NEW", content, WriteTimings{})
                           .outcome,
                       WriteOutcome::Done);
         }},
        {"file write to a silent gauge", true,
         [&](GaugeConnection& l) {
             EXPECT_EQ(FileWriteExchange(l, "write /dev/datalog/NEW", content, WriteTimings{})
                           .outcome,
                       WriteOutcome::NoAnswer);
         }},
        {"user velocity of a silent gauge", true,
         [](GaugeConnection& l) {
             ASSERT_TRUE(l.SendCommandWithRetry("get user velocity1 in/us"));
             CollectUntilReadFails(l.Usb(), CollectMode::Listing,
                                   gaugelink::protocol::kVelocityAnswerBounds);
         }},
    };
    for (const Exchange& e : exchanges) {
        SCOPED_TRACE(e.what);
        std::vector<std::string> wire[2];
        std::int64_t lasted[2] = {0, 0};
        for (const bool painted : {false, true}) {
            gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
            gauge.PutFile("/dev/datalog", "PLANT1.CSV", "Filename,PLANT1\r\n1,0.250\r\n",
                          "LINEAR", "12/18/2026 09:45:00");
            gauge.SetSilent(e.silent);
            services.keepsPainted = painted;
            services.paints.clear();
            const std::size_t from = emu.Events().size();
            const std::int64_t start = clock.NowMilliseconds();
            ASSERT_TRUE(link.Connect());
            e.run(link);
            link.Disconnect();
            const std::int64_t end = clock.NowMilliseconds();
            lasted[painted] = end - start;
            const std::vector<gaugeemu::WireEvent> events = emu.Events();
            wire[painted] = WireAsTheGaugeSeesIt(events, from, events[from].timeUs);
            if (painted) {
                std::vector<std::int64_t> times = services.paints;
                times.insert(times.begin(), start);
                times.push_back(end);
                std::int64_t longest = 0;
                for (std::size_t i = 1; i < times.size(); ++i)
                    longest = std::max(longest, times[i] - times[i - 1]);
                EXPECT_LE(longest, 100);
            }
            gauge.Unplug();
        }
        EXPECT_EQ(wire[true], wire[false]);
        EXPECT_EQ(lasted[true], lasted[false]);
        EXPECT_GT(wire[false].size(), 3u);
    }
    services.keepsPainted = false;
}

// The user closes the window during an exchange: its next read brings nothing and ends it as
// a failure (no listing, no file, no velocity passed on), its waits end and no command goes out
// after the close, whether the gauge floods the link or says nothing.
TEST_F(ExchangeTest, AnExchangeTheUserEndsEndsAtItsNextReadAsAFailure) {
    struct Case {
        const char* what;
        bool flood;
        std::function<CollectedAnswer(GaugeConnection&)> run;
    };
    const Case cases[] = {
        {"listing under endless data", true,
         [](GaugeConnection& l) { return ListingExchange(l, "dir /dev/datalog"); }},
        {"file read under endless data", true,
         [](GaugeConnection& l) { return FileReadExchange(l, "read /dev/datalog/PLANT1", 500); }},
        {"file read of a silent gauge, in its wait after the command", false,
         [](GaugeConnection& l) { return FileReadExchange(l, "read /dev/datalog/PLANT1", 5000); }},
        {"user velocity of a silent gauge, two commands", false,
         [](GaugeConnection& l) {
             CollectedAnswer a;
             for (int i = 0; i < 2; ++i) {
                 if (!l.SendCommandWithRetry("get user velocity1 in/us")) {
                     a.commandWritten = false;
                     return a;
                 }
                 a = CollectUntilReadFails(l.Usb(), CollectMode::Listing,
                                           gaugelink::protocol::kVelocityAnswerBounds);
             }
             return a;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
        gauge.SetSilent(true);
        services.keepsPainted = true;
        ASSERT_TRUE(link.Connect());
        if (c.flood) gauge.RepeatPacket(std::string(64, 'D'), 1);
        const std::int64_t start = clock.NowMilliseconds();
        services.endRequestedAtMs = start + 1500;
        const CollectedAnswer answer = c.run(link);
        const std::int64_t end = clock.NowMilliseconds();
        EXPECT_GE(end, services.endRequestedAtMs);
        EXPECT_LE(end, services.endRequestedAtMs + 50);
        EXPECT_FALSE(WholeFileAnswer(answer, false));
        EXPECT_FALSE(WholeFileAnswer(answer, true));
        EXPECT_EQ(answer.text, "");
        EXPECT_EQ(answer.raw, "");
        for (const gaugeemu::WireEvent& e : emu.Events()) {
            if (e.call == "usb_bulk_write") {
                EXPECT_LT(e.timeUs / 1000, services.endRequestedAtMs) << e.Text();
            }
        }
        gauge.StopRepeating();
        link.Disconnect();
        gauge.Unplug();
        services.endRequestedAtMs = -1;
        emu.ClearLog();
    }
    services.keepsPainted = false;
}
