// A gauge that never stops sending (empty packets, or data without end) still lets every
// collection of an answer end: a read window without a data byte ends it as silence does, and
// an answer past its bytes or its time is a cut one (-1004, nothing handed out, the user's
// file left as it was).
#include <string>
#include <vector>

#include "commlib/Exchange.h"
#include "tests/commlib/SondlinkTestSupport.h"

namespace sondlinktest {
namespace {

class EndlessAnswerTest : public SondlinkTest {
public:
    using SondlinkTest::Folder;
    using SondlinkTest::PutLocalFile;
    using SondlinkTest::ReadLocalFile;
};

constexpr const char* kUsersFile = "the user's file\r\n";
constexpr const char* kText = "1,0.2500\r\n2,0.2600\r\n";
const std::string kBitmap = "BM" + std::string(100, '\x7F');
constexpr const char* kListing =
    "A.CSV,CSV,12/18/2026 09:45:00,\r\nPIC.BMP,BMP,12/18/2026 09:45:00,\r\n";

// The gauge's faults besides the endless packets.
enum class Fault { None, EndPacketAbsent, Silent };
const char* Name(Fault f) {
    return f == Fault::None ? "" : f == Fault::Silent ? ", silent" : ", end packet absent";
}

// What the gauge sends again and again, every `everyMs`, once nothing else waits.
struct Stream {
    const char* what;
    std::string packet;
    int everyMs;
};
const Stream kEmptyPackets{"empty packets", "", 1};
// Data every millisecond for the listing: past its 60 s (4 bytes a packet), or past 1 MiB at
// 64 bytes a packet. A file's 30 minutes are reached at a packet every 100 ms.
const Stream kListingData{"data", "DATA", 1};
const Stream kListingFullPackets{"64-byte packets", std::string(64, 'D'), 1};
const Stream kFileData{"data", "DATA", 100};

// One collection: its export, what it gives without fault, and whether a text answer's end
// packet ends it (so that data after the end packet is not its own).
struct Collection {
    const char* what;
    bool endsAtEndPacket;
    bool needsEndPacket;  // a cut text file: no end packet, no file
    std::vector<Stream> data;
    std::string whole;  // what a fault-free run hands out or saves
    int (*run)(EndlessAnswerTest&, std::string& out);
};

int Listing(EndlessAnswerTest&, std::string& out) {
    char* listing = nullptr;
    int length = 0;
    const int result = GetGageDirFileList(&listing, &length);
    out = TakeBlock(listing, length);
    return result;
}

int FetchToDisk(EndlessAnswerTest& t, std::string& out) {
    const std::string path = t.PutLocalFile("A.CSV", kUsersFile);
    const int result = GetFileFromGage("A.CSV", t.Folder().c_str());
    out = t.ReadLocalFile(path);
    return result;
}

int FetchIntoMemory(const char* name, std::string& out) {
    char* data = nullptr;
    int length = 0;
    const int result = GetFileContentFromGage(name, &data, &length);
    out = TakeBlock(data, length);
    return result;
}
int FetchText(EndlessAnswerTest&, std::string& out) { return FetchIntoMemory("A.CSV", out); }
int FetchBinary(EndlessAnswerTest&, std::string& out) { return FetchIntoMemory("PIC.BMP", out); }

// "dir" through SendCommandToGageExt, then its answer as a file response (the Ext form keeps
// the connection, which the caller then closes).
int CommandAnswer(bool ext, std::string& out) {
    if (SendCommandToGageExt("dir /dev/datalog") != GAGE_OK) ADD_FAILURE();
    char* data = nullptr;
    int length = 0;
    const int result = ext ? GetFileResponseFromGageExt(&data, &length)
                           : GetFileResponseFromGage(&data, &length);
    out = TakeBlock(data, length);
    CloseUSB();
    return result;
}
int Response(EndlessAnswerTest&, std::string& out) { return CommandAnswer(false, out); }
int ResponseExt(EndlessAnswerTest&, std::string& out) { return CommandAnswer(true, out); }

const std::vector<Collection>& Collections() {
    static const std::vector<Collection> table = {
        {"listing", true, false, {kListingData, kListingFullPackets}, kListing, Listing},
        {"text fetch to disk", true, true, {kFileData}, kText, FetchToDisk},
        {"text fetch into memory", true, true, {kFileData}, kText, FetchText},
        {"binary fetch", false, false, {kFileData}, kBitmap, FetchBinary},
        {"command answer", false, false, {kFileData}, std::string(kListing) + "\xFF\xFF", Response},
        {"command answer, connection kept",
         false,
         false,
         {kFileData},
         std::string(kListing) + "\xFF\xFF",
         ResponseExt},
    };
    return table;
}

// The longest the call may take: the drain's window, the fetch's pause, then one window after
// the last data byte, or the collection's time cap and at most one window after it.
std::int64_t BoundMs(const Collection& c, bool endless) {
    const int cap = c.what == std::string("listing") ? gaugelink::protocol::kListingBounds.maxMs
                                                     : gaugelink::protocol::kAnswerBounds.maxMs;
    return commlib::kWindowMs + 1000 + (endless ? cap : 0) + commlib::kWindowMs;
}

void Prepare(gaugeemu::Gauge& gauge, Fault fault, const Stream& stream) {
    gauge.PutFile("/dev/datalog", "A.CSV", kText);
    gauge.PutFile("/dev/datalog", "PIC.BMP", kBitmap, "BMP");
    if (fault == Fault::EndPacketAbsent) gauge.SetEndPacketStyle(gaugeemu::EndPacketStyle::Absent);
    if (fault == Fault::Silent) gauge.SetSilent(true);
    gauge.RepeatPacket(stream.packet, stream.everyMs);
}

// Empty packets bring nothing: one window after the answer's last data byte, the collection
// ends as it ends in silence. A text answer without its end packet is still a cut one; a
// silent gauge still gave nothing.
TEST_F(EndlessAnswerTest, EmptyPacketsWithoutEndEndTheAnswerAsSilenceDoes) {
    for (const Collection& c : Collections()) {
        for (const Fault fault : {Fault::None, Fault::EndPacketAbsent, Fault::Silent}) {
            SCOPED_TRACE(std::string(c.what) + Name(fault));
            gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
            Prepare(gauge, fault, kEmptyPackets);
            const std::int64_t start = NowMs();
            std::string out;
            const int result = c.run(*this, out);
            EXPECT_LE(NowMs() - start, BoundMs(c, false));
            const bool whole =
                fault == Fault::None || (fault == Fault::EndPacketAbsent && !c.needsEndPacket);
            std::string expected = c.whole;
            // Without an end packet the command's answer is the listing alone.
            if (fault == Fault::EndPacketAbsent && c.whole.size() > 2 && c.whole.back() == '\xFF')
                expected.resize(expected.size() - 2);
            EXPECT_EQ(result, whole ? GAGE_OK : GAGE_ERR_NO_RESPONSE);
            if (c.run == FetchToDisk)
                EXPECT_EQ(out, whole ? kText : kUsersFile);
            else
                EXPECT_EQ(out, whole ? expected : "");
            gauge.StopRepeating();
            gauge.Unplug();
        }
    }
}

// Data without end: an answer that has no end of its own (no end packet, or one that ends
// only in silence) passes its bytes or its time and is cut: -1004, nothing handed out, the
// user's file as it was, within the collection's bound. A text answer's end packet still ends
// it first.
TEST_F(EndlessAnswerTest, DataWithoutEndEndsAsACutAnswerWithinTheBound) {
    for (const Collection& c : Collections()) {
        for (const Stream& stream : c.data) {
            for (const Fault fault : {Fault::None, Fault::EndPacketAbsent, Fault::Silent}) {
                SCOPED_TRACE(std::string(c.what) + ", " + stream.what + Name(fault));
                gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
                Prepare(gauge, fault, stream);
                const std::int64_t start = NowMs();
                std::string out;
                const int result = c.run(*this, out);
                const bool endedByEndPacket = c.endsAtEndPacket && fault == Fault::None;
                EXPECT_LE(NowMs() - start, BoundMs(c, !endedByEndPacket));
                if (endedByEndPacket) {
                    EXPECT_EQ(result, GAGE_OK);
                } else {
                    EXPECT_EQ(result, GAGE_ERR_NO_RESPONSE);
                    EXPECT_EQ(out, c.run == FetchToDisk ? kUsersFile : "");
                }
                EXPECT_EQ(emu.OpenHandles(), 0);
                gauge.StopRepeating();
                gauge.Unplug();
            }
        }
    }
}

// The bytes bound ends an answer at the packet that passes it, as a cut answer: the block the
// library held is given back, nothing is handed out.
TEST_F(EndlessAnswerTest, AnAnswerEndsAtThePacketThatPassesItsBytes) {
    gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
    gauge.SetSilent(true);
    ASSERT_TRUE(commlib::ConnectGage());
    gauge.RepeatPacket(std::string(64, 'D'), 1);
    const gaugelink::protocol::AnswerBounds small{1000, 60 * 1000};
    commlib::Answer answer;
    const std::int64_t start = NowMs();
    EXPECT_EQ(commlib::CollectAnswer(false, &answer, small), GAGE_ERR_NO_RESPONSE);
    EXPECT_EQ(answer.data, nullptr);
    EXPECT_EQ(answer.length, 0);
    EXPECT_EQ(NowMs() - start, 15);  // the 16th packet passes 1000 bytes
    gauge.StopRepeating();
    commlib::CloseGage();
}

}  // namespace
}  // namespace sondlinktest
