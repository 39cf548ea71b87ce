// The gauge emulator through the plain libusb 0.1 calls: bus, handles, answers, block mode,
// write sessions, faults and the scenario file.
#include <gtest/gtest.h>
#include <usb.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/Clock.h"
#include "simulators/gauge/GaugeEmulator.h"

namespace {

// Fixture with one emulator on a virtual clock, so time-outs and latencies pass without real
// waiting. Tests reach the gauge through the libusb calls wrapped here and check the result
// through the gauge's own accessors. Handles from Connect are remembered until Close, so a test
// that stops at a failed ASSERT still gives them back.
class EmulatorTest : public ::testing::Test {
protected:
    EmulatorTest() { emu.SetReadGraceMs(0); }
    ~EmulatorTest() override {
        // Runs before the members are destroyed, so the emulator is still there to take these
        // calls.
        for (usb_dev_handle* h : open_) usb_close(h);
    }

    // Enumerates anew on each call, so gauges plugged, unplugged or reset since the last search
    // are seen as they are now. Returns null if none matches.
    struct usb_device* Find(std::uint16_t vendor, std::uint16_t product) {
        usb_init();
        usb_find_busses();
        usb_find_devices();
        for (struct usb_bus* b = usb_get_busses(); b; b = b->next)
            for (struct usb_device* d = b->devices; d; d = d->next)
                if (d->descriptor.idVendor == vendor && d->descriptor.idProduct == product)
                    return d;
        return nullptr;
    }

    // Opens, configures and claims the gauge with these identifiers.
    usb_dev_handle* Connect(std::uint16_t vendor, std::uint16_t product) {
        struct usb_device* d = Find(vendor, product);
        if (!d) return nullptr;
        usb_dev_handle* h = usb_open(d);
        if (!h) return nullptr;
        // Remembered before the checks below, which do not stop the test, so the destructor closes
        // the handle even if configuring or claiming fails.
        open_.push_back(h);
        EXPECT_EQ(usb_set_configuration(h, 1), 0);
        EXPECT_EQ(usb_claim_interface(h, 0), 0);
        return h;
    }

    void Close(usb_dev_handle* h) {
        // The result is ignored because after a reset the release answers -ENODEV, while the
        // handle still has to be closed.
        usb_release_interface(h, 0);
        usb_close(h);
        open_.erase(std::remove(open_.begin(), open_.end(), h), open_.end());
    }

    // Returns the byte count or a negative error. The length comes from the string, so NUL bytes
    // are sent too, and an empty string makes a zero-length write, which ends a write session.
    int Write(usb_dev_handle* h, const std::string& bytes, int ep = 0x02) {
        return usb_bulk_write(h, ep, bytes.data(), static_cast<int>(bytes.size()), 5000);
    }

    // Every packet until a read fails.
    std::vector<std::string> ReadAll(usb_dev_handle* h, int timeout = 1000) {
        std::vector<std::string> packets;
        char buf[64];
        // Only a negative result ends the loop; a zero-length packet is kept as an empty string.
        // The last read therefore runs into its time-out and moves the virtual clock on by that
        // much.
        for (int n; (n = usb_bulk_read(h, 0x82, buf, 64, timeout)) >= 0;)
            packets.emplace_back(buf, static_cast<std::size_t>(n));
        return packets;
    }

    // A failure comes back as text such as "<-110>", which keeps it apart from an empty packet.
    std::string ReadOne(usb_dev_handle* h) {
        char buf[64];
        const int n = usb_bulk_read(h, 0x82, buf, 64, 1000);
        return n < 0 ? "<" + std::to_string(n) + ">"
                     : std::string(buf, static_cast<std::size_t>(n));
    }

    // Appends the 16-bit sum of the data, high byte first: "ab" is 97 + 98 = 195, so 0x00 0xC3
    // follows. Empty data gives two zero bytes, the closing block of an image that fills its last
    // block.
    static std::string Block(const std::string& data) {
        std::uint32_t sum = 0;
        // Summed as unsigned char, since a plain char may be signed and would count 0xFF as -1.
        for (unsigned char c : data) sum += c;
        return data + static_cast<char>((sum >> 8) & 0xFF) + static_cast<char>(sum & 0xFF);
    }

    // The order matters: members are destroyed in reverse, so the emulator goes first, then the
    // clock's installation, then the clock.
    platform::VirtualClock clock;
    platform::ScopedClock useClock{clock};
    gaugeemu::Emulator emu;

private:
    std::vector<usb_dev_handle*> open_;
};

TEST_F(EmulatorTest, TextAnswersGoLineByLineWithTheChosenEndPacket) {
    struct Case {
        gaugeemu::EndPacketStyle style;
        std::vector<std::string> packets;
    };
    // 71 bytes with the newline, so it takes a full packet of 64 and one of 7.
    const std::string longLine = std::string(70, 'x') + "\n";
    const Case cases[] = {
        {gaugeemu::EndPacketStyle::Separate,
         {"L1\n", std::string(64, 'x'), "xxxxxx\n", "\xFF\xFF"}},
        {gaugeemu::EndPacketStyle::Embedded, {"L1\n", std::string(64, 'x'), "xxxxxx\n\xFF\xFF"}},
        {gaugeemu::EndPacketStyle::Absent, {"L1\n", std::string(64, 'x'), "xxxxxx\n"}},
    };
    for (const Case& c : cases) {
        gaugeemu::Gauge& g = emu.AddOldModelGauge();
        g.SetEndPacketStyle(c.style);
        g.Script("ver", "L1\n" + longLine);
        usb_dev_handle* h = Connect(0xFFFF, 0x7B15);
        ASSERT_NE(h, nullptr);
        ASSERT_EQ(Write(h, "ver"), 3);
        EXPECT_EQ(ReadAll(h), c.packets);
        // Closed and unplugged so that the next round's Connect, which takes the first match,
        // finds the new gauge and not this one with the same identifiers.
        Close(h);
        g.Unplug();
    }
}

TEST_F(EmulatorTest, ListingReadAndScreenOfANewModelGauge) {
    gaugeemu::Gauge& g = emu.AddNewModelGauge(0xFFFF, 0x9010);
    g.PutFile("/sd/export", "R1.TXT", "r1\n", "TXT", "1/2/2026 03:04:05");
    // One byte over a packet, and all 0xFF, the value end packets are made of: a reader cannot
    // tell the end of raw data by its content.
    g.PutFile("/sd/export", "IMG.BMP", std::string(65, '\xFF'), "BMP");
    g.SetScreen("BMscreen");
    usb_dev_handle* h = Connect(0xFFFF, 0x9010);
    ASSERT_NE(h, nullptr);

    Write(h, "dir /sd/export");
    // The files come in the order they were put, not by name, and the one put without a date shows
    // the default.
    EXPECT_EQ(ReadAll(h),
              (std::vector<std::string>{"R1.TXT,TXT,1/2/2026 03:04:05,\r\n",
                                        "IMG.BMP,BMP,12/18/2026 09:45:00,\r\n", "\xFF\xFF"}));
    // An unknown folder still gets an end packet, whereas the missing file further down gets no
    // answer at all.
    Write(h, "dir /sd/nothing");
    EXPECT_EQ(ReadAll(h), std::vector<std::string>{"\xFF\xFF"});
    Write(h, "read /sd/export/R1");
    EXPECT_EQ(ReadAll(h), (std::vector<std::string>{"r1\n", "\xFF\xFF"}));
    Write(h, "read /sd/export/IMG");  // raw: 64-byte chunks, no end packet
    EXPECT_EQ(ReadAll(h), (std::vector<std::string>{std::string(64, '\xFF'), "\xFF"}));
    Write(h, "read /sd/datalog/SCREEN");
    EXPECT_EQ(ReadAll(h), std::vector<std::string>{"BMscreen"});
    Write(h, "read /sd/export/MISSING");
    EXPECT_TRUE(ReadAll(h).empty());
    // Two "dir" and four "read" commands: those that found nothing count as well.
    EXPECT_EQ(g.Commands().size(), 6u);
}

TEST_F(EmulatorTest, DefaultScreenIsABitmap) {
    emu.AddOldModelGauge();
    usb_dev_handle* h = Connect(0xFFFF, 0x7B15);
    Write(h, "read /sd/datalog/SCREEN");
    std::string bmp;
    for (const auto& p : ReadAll(h)) bmp += p;
    // 54 bytes are the two headers of a plain BMP, 14 and 40.
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    // The BMP size field is little-endian from offset 2. Only its low two bytes are compared,
    // which is enough while the image stays under 65536 bytes.
    EXPECT_EQ(static_cast<unsigned char>(bmp[2]) | (static_cast<unsigned char>(bmp[3]) << 8),
              static_cast<int>(bmp.size()));
}

TEST_F(EmulatorTest, WriteSessionStoresExactlyThePiecesWritten) {
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    usb_dev_handle* h = Connect(0xFFFF, 0x7B15);
    // The count covers the whole command: 6 for "write " and 18 for the path.
    ASSERT_EQ(Write(h, "write /dev/datalog/PIPE1"), 24);
    EXPECT_EQ(ReadOne(h), "OK");
    // The explicit length keeps the NUL inside the second piece; without it the string would end
    // after "c".
    for (const std::string& piece : std::vector<std::string>{"a,b\r\n", std::string("c\0d", 3)}) {
        Write(h, piece);
        EXPECT_EQ(ReadOne(h), "OK");
    }
    Write(h, "");  // the end: no answer
    EXPECT_EQ(ReadOne(h), "<-110>");
    Write(h, "get thk");  // a command again, not a piece
    const auto sessions = g.WriteSessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].path, "/dev/datalog/PIPE1");
    EXPECT_EQ(sessions[0].pieces, (std::vector<std::string>{"a,b\r\n", std::string("c\0d", 3)}));
    EXPECT_TRUE(sessions[0].endedByEmptyPiece);
    // The pieces are joined with nothing between them, 5 + 3 = 8 bytes, and the file gets .CSV
    // though the path had no extension.
    EXPECT_EQ(g.FileBytes("/dev/datalog", "PIPE1.CSV"), std::string("a,b\r\nc\0d", 8));
    EXPECT_EQ(g.FileNames("/dev/datalog"), std::vector<std::string>{"PIPE1.CSV"});
}

// A file name may hold blanks: "read" and "write" take the whole rest of the line as the path.
TEST_F(EmulatorTest, ReadAndWriteTakeTheWholeRestOfTheLineAsThePath) {
    gaugeemu::Gauge& g = emu.AddNewModelGauge(0x237A, 0x1000);
    g.PutFile("/dev/datalog", "TANK 1.CSV", "tank\n", "CSV");
    // Here to catch a path cut at the blank: that would read this file and answer "other".
    g.PutFile("/dev/datalog", "TANK.CSV", "other\n", "CSV");
    usb_dev_handle* h = Connect(0x237A, 0x1000);
    ASSERT_NE(h, nullptr);
    Write(h, "read /dev/datalog/TANK 1");
    EXPECT_EQ(ReadAll(h), (std::vector<std::string>{"tank\n", "\xFF\xFF"}));
    // 6 + 14 = 20 bytes, the blank at the end included. It belongs to the name, so the stored file
    // is "A B .CSV".
    ASSERT_EQ(Write(h, "write /sd/notes/A B "), 20);
    EXPECT_EQ(ReadOne(h), "OK");
    Write(h, "n\r\n");
    EXPECT_EQ(ReadOne(h), "OK");
    Write(h, "");
    EXPECT_EQ(g.WriteSessions().at(0).path, "/sd/notes/A B ");
    EXPECT_EQ(g.FileBytes("/sd/notes", "A B .CSV"), "n\r\n");
}

TEST_F(EmulatorTest, WriteSessionErrorsAndAResetEndTheSession) {
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    // Counts pieces within a session: the "write" command is not one, so "1" is accepted and "2"
    // refused.
    g.SetWriteErrorAt(2, "ERROR disk full");
    usb_dev_handle* h = Connect(0xFFFF, 0x7B15);
    Write(h, "write /dev/nofolder/X");
    EXPECT_EQ(ReadOne(h), "ERROR invalid path");
    Write(h, "write /dev/datalog/X");
    Write(h, "1\n");
    Write(h, "2\n");
    // Nothing was read in between, so the three answers have queued up in order: for the command,
    // the first piece and the refused one.
    EXPECT_EQ(ReadAll(h), (std::vector<std::string>{"OK", "OK", "ERROR disk full"}));
    // The refused piece is recorded too.
    EXPECT_EQ(g.WriteSessions().back().pieces.size(), 2u);

    g.SetWriteErrorAt(-1, "");
    // This session is left open on purpose, with no empty write, so that only the reset can end
    // it.
    Write(h, "write /dev/datalog/Y");
    Write(h, "1\n");
    usb_reset(h);
    Close(h);
    // A reset makes the old handle useless, so the gauge has to be searched for and opened again.
    h = Connect(0xFFFF, 0x7B15);
    Write(h, "get thk");  // after the reset this is a command
    EXPECT_EQ(g.WriteSessions().back().pieces, std::vector<std::string>{"1\n"});
    EXPECT_EQ(g.Commands().back(), "get thk");
}

TEST_F(EmulatorTest, BlockModeReassemblesTheImageAndChecksEveryBlock) {
    gaugeemu::Gauge& g = emu.AddLoaderGauge(0x9010);
    g.SetBlockSize(4);
    usb_dev_handle* h = Connect(0x0451, 0x9010);
    // Two literals, because a hex escape takes every hex digit that follows: written as one, \xFF
    // would swallow ABCDEF.
    const std::string image =
        "\x01\x02\xFF"
        "ABCDEFG";  // 10 bytes: blocks of 4, 4, 2
    Write(h, "init");
    EXPECT_EQ(ReadOne(h), "OK 4");
    // The sum is 1 + 2 + 255 + 65 = 323, or 0x01 0x43, so this block also proves that the high
    // byte is used.
    Write(h, Block(image.substr(0, 4)), 0x01);
    EXPECT_EQ(ReadOne(h), "OK 4");
    std::string bad = Block(image.substr(4, 4));
    // Flips the lowest bit of the sum and leaves the data alone, so only the check can notice.
    bad.back() ^= 1;
    Write(h, bad, 0x01);
    EXPECT_EQ(ReadOne(h), "ERROR checksum");
    // After a checksum error the gauge still waits for the same four bytes, so the block is
    // repeated, not skipped.
    Write(h, Block(image.substr(4, 4)), 0x01);
    EXPECT_EQ(ReadOne(h), "OK 4");
    Write(h, Block(image.substr(8)), 0x01);  // shorter than asked: the last, not answered
    EXPECT_EQ(ReadOne(h), "<-110>");
    Write(h, "term");
    EXPECT_EQ(ReadOne(h), "OK 0");
    EXPECT_EQ(g.FirmwareImage(), image);
    // Only accepted blocks count, 4 + 4 + 2 bytes; the refused one appears under the errors
    // instead.
    EXPECT_EQ(g.BlocksReceived(), 3);
    EXPECT_EQ(g.ChecksumErrors(), 1);
    EXPECT_TRUE(g.Terminated());
}

TEST_F(EmulatorTest, BlockModeTakesAnImageFileBlockByBlockAsTheGaugeAsksForIt) {
    // An image file with every byte value, NULs and 0xFF included, sent the way the upgrade
    // sends it: "init", then per "OK n" answer the next n bytes and their sum, on 0x06 for the
    // 0x9001 loader.
    std::string source;
    // 37 is odd, so each full run of 256 steps yields every byte value once; adding i / 256 shifts
    // each run, so a swapped or repeated stretch would show.
    for (int i = 0; i < 700; ++i) source += static_cast<char>((i * 37 + i / 256) & 0xFF);
    const std::string path = std::string(std::getenv("HOME")) + "/block-image.bin";
    std::ofstream(path, std::ios::binary) << source;
    std::ifstream image(path, std::ios::binary);

    gaugeemu::Gauge& g = emu.AddLoaderGauge(0x9001);
    usb_dev_handle* h = Connect(0x0451, 0x9001);
    ASSERT_NE(h, nullptr);
    Write(h, "init");
    int blocks = 0;
    for (std::string answer = ReadOne(h); answer.rfind("OK ", 0) == 0; answer = ReadOne(h)) {
        // The number starts after the three characters of "OK ". It counts data bytes only; the
        // sum comes on top.
        const int n = std::atoi(answer.c_str() + 3);
        ASSERT_GT(n, 0);
        std::string data(static_cast<std::size_t>(n), '\0');
        image.read(data.data(), n);
        // Near the end of the file fewer bytes are read than asked for, and the rest of the buffer
        // must not be sent as zeros.
        data.resize(static_cast<std::size_t>(image.gcount()));
        ASSERT_EQ(Write(h, Block(data), 0x06), static_cast<int>(data.size()) + 2);
        ++blocks;
        // A short read sets the stream's fail state. Without this break the loop would wait for an
        // answer that a last block does not get.
        if (!image) break;  // a short block was the last
    }
    Write(h, "term");
    EXPECT_EQ(ReadOne(h), "OK 0");
    EXPECT_EQ(g.FirmwareImage(), source);
    // 11 * 62 + 18 = 700. With its two sum bytes a full block makes exactly 64.
    EXPECT_EQ(blocks, 12);  // 11 blocks of 62 and one of 18
    EXPECT_EQ(g.ChecksumErrors(), 0);
    for (const auto& e : emu.Events()) {
        if (e.call == "usb_bulk_write" && e.bytes != "init" && e.bytes != "term") {
            EXPECT_EQ(e.args.substr(0, 7), "ep=0x06");
        }
    }
    std::remove(path.c_str());
}

TEST_F(EmulatorTest, BlockModeEmptyClosingBlockAndAWrongVerdict) {
    gaugeemu::Gauge& g = emu.AddNewModelGauge();
    g.SetBlockSize(2);
    // Refuses the second block once although its sum is right, so the sender has to repeat it.
    g.SetWrongChecksumVerdictAt(2);
    usb_dev_handle* h = Connect(0x237A, 0x1000);
    Write(h, "init");
    Write(h, Block("ab"), 0x01);
    Write(h, Block("cd"), 0x01);  // right, but answered as wrong once
    Write(h, Block("cd"), 0x01);
    Write(h, std::string("\0\0", 2), 0x01);  // the image ended exactly at a block's end
    Write(h, "term");
    // Five answers to six writes: the empty closing block gets none. The repeated "cd" is stored
    // once.
    EXPECT_EQ(ReadAll(h),
              (std::vector<std::string>{"OK 2", "OK 2", "ERROR checksum", "OK 2", "OK 0"}));
    EXPECT_EQ(g.FirmwareImage(), "abcd");
    // A forced verdict is not a real mismatch and does not count here.
    EXPECT_EQ(g.ChecksumErrors(), 0);
}

TEST_F(EmulatorTest, UpdaterRequestAndLoaderStream) {
    gaugeemu::Gauge& g = emu.AddNewModelGauge(0x237A, 0x1001);
    usb_dev_handle* h = Connect(0x237A, 0x1001);
    Write(h, "update_ubl");
    EXPECT_EQ(ReadOne(h), "ready");
    Write(h, std::string(64, 'L'), 0x01);
    Write(h, "tail", 0x01);
    // Both writes are joined just as sent, with no sum taken off the end, unlike the blocks that
    // follow "init".
    EXPECT_EQ(g.LoaderImage(), std::string(64, 'L') + "tail");
    // An endpoint the gauge does not have is refused with an error.
    EXPECT_EQ(Write(h, "x", 0x05), -EINVAL);
}

TEST_F(EmulatorTest, ToolCommandsAndScriptedAnswers) {
    gaugeemu::Gauge& g = emu.AddNewModelGauge();
    // With no end packets, each expected answer below is just the packets of the command itself.
    g.SetEndPacketStyle(gaugeemu::EndPacketStyle::Absent);
    g.SetThickness("0.1234 IN");
    g.SetUserVelocity(1, 5918.2);
    g.Script("ver", "V2.01\n");
    // The empty first packet shows that a zero-length read does not end an answer.
    g.ScriptPackets("raw", {"", std::string("\0x", 2)});
    usb_dev_handle* h = Connect(0x237A, 0x1000);
    struct Case {
        const char* command;
        std::vector<std::string> answer;
    };
    // An inch per microsecond is 25400 m/s: 5918.2 / 25400 = 0.2330, and 0.2000 * 25400 = 5080.
    // The cases run in order on one gauge, so the value set for velocity 2 is what the next line
    // reads.
    const Case cases[] = {
        {"get thk", {"0.1234 IN"}},
        {"get user velocity1 in/us", {"0.2330 in/us"}},
        {"get user velocity1 m/s", {"5918 m/s"}},
        {"set user velocity2 0.2000 in/us", {"OK"}},
        {"get user velocity2 m/s", {"5080 m/s"}},
        {"set user velocity2 fast m/s", {"ERROR invalid value"}},
        {"ver", {"V2.01\n"}},
        {"raw", {"", std::string("\0x", 2)}},
        {"bogus", {"Invalid command"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Write(h, c.command);
        EXPECT_EQ(ReadAll(h), c.answer);
    }
    // Still the value from before the refused "fast", which changed nothing.
    EXPECT_DOUBLE_EQ(g.UserVelocity(2), 5080.0);
}

TEST_F(EmulatorTest, ClaimIsBusyWhileAnotherHandleHoldsItAndLeaksAreReported) {
    emu.AddOldModelGauge();
    usb_dev_handle* first = Connect(0xFFFF, 0x7B15);
    ASSERT_NE(first, nullptr);
    // Opened directly, not through Connect, because claiming has to fail here and Connect expects
    // it to succeed.
    usb_dev_handle* second = usb_open(Find(0xFFFF, 0x7B15));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(usb_claim_interface(second, 0), -EBUSY);
    EXPECT_EQ(emu.LeakReport(),
              "handle ffff:7b15 still open, interface 0 claimed\nhandle ffff:7b15 still open\n");
    usb_close(second);
    Close(first);
    EXPECT_EQ(emu.LeakReport(), "");
    EXPECT_EQ(usb_close(second), -EBADF);  // a stale handle is refused, not used
    EXPECT_EQ(usb_bulk_write(second, 2, "x", 1, 100), -ENODEV);
}

TEST_F(EmulatorTest, ResetFlushesInputEndsTheHandleAndReEnumerates) {
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    g.SetPendingAtConnect({"garbage"});
    usb_dev_handle* h = Connect(0xFFFF, 0x7B15);
    struct usb_device* before = usb_device(h);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(g.PendingPackets(), 1u);
    // The reset drops the waiting packet and the claim. The handle can then do nothing but be
    // closed, and the device entry taken before it no longer opens.
    EXPECT_EQ(usb_reset(h), 0);
    EXPECT_EQ(g.PendingPackets(), 0u);
    EXPECT_EQ(Write(h, "dir /dev/datalog"), -ENODEV);
    EXPECT_EQ(usb_release_interface(h, 0), -ENODEV);
    EXPECT_EQ(usb_close(h), 0);
    EXPECT_EQ(usb_open(before), nullptr);
    EXPECT_EQ(emu.ClaimedInterfaces(), 0);
    usb_dev_handle* again = Connect(0xFFFF, 0x7B15);
    // The pending packet is queued afresh at each connection, so it is back after the reset.
    EXPECT_EQ(ReadOne(again), "garbage");
}

TEST_F(EmulatorTest, CountedFaults) {
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    g.FailOpen(2);
    // Each open uses up one of the two failures, and Connect opens too, so both have to be spent
    // before it is called.
    EXPECT_EQ(usb_open(Find(0xFFFF, 0x7B15)), nullptr);
    EXPECT_EQ(usb_open(Find(0xFFFF, 0x7B15)), nullptr);
    usb_dev_handle* h = Connect(0xFFFF, 0x7B15);
    ASSERT_NE(h, nullptr);
    g.StallWrites(2);
    EXPECT_EQ(Write(h, "get thk"), -EPIPE);
    EXPECT_EQ(Write(h, "get thk"), -EPIPE);
    g.ForceWriteResult(3);  // a short write delivers what it counts
    EXPECT_EQ(Write(h, "get thk"), 3);
    // The two stalled writes never reached the gauge; the short one left just the three bytes it
    // reported.
    EXPECT_EQ(g.Commands(), std::vector<std::string>{"get"});
    g.ForceWriteResult(4);  // a forced full count delivers the whole write
    EXPECT_EQ(Write(h, "term"), 4);
    EXPECT_EQ(g.Commands().back(), "term");
    g.DisconnectAtCommand("dir /dev/datalog");
    // The write that carries the command already fails, and the gauge stays off the bus until
    // Replug.
    EXPECT_EQ(Write(h, "dir /dev/datalog"), -ENODEV);
    EXPECT_FALSE(g.Plugged());
    EXPECT_EQ(Find(0xFFFF, 0x7B15), nullptr);
    g.Replug();
    EXPECT_NE(Find(0xFFFF, 0x7B15), nullptr);
}

TEST_F(EmulatorTest, LateAnswersAdvanceTheClockToTheirDueTime) {
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    usb_dev_handle* h = Connect(0xFFFF, 0x7B15);
    g.SetEndPacketStyle(gaugeemu::EndPacketStyle::Absent);
    g.SetAnswerLatencyMs(300);
    Write(h, "get thk");
    EXPECT_EQ(ReadOne(h), "0.2500 IN");
    // The read moves the clock only to the moment the answer is due, not to the end of its
    // time-out.
    EXPECT_EQ(clock.NowMicroseconds(), 300 * 1000);
    g.SetAnswerLatencyMs(1500);
    Write(h, "get thk");
    // Sent at 300 ms, the answer is due at 1800. This read gives up at 1300; the next could wait
    // until 2300 and gets it at 1800.
    EXPECT_EQ(ReadOne(h), "<-110>");     // not within this read's time-out...
    EXPECT_EQ(ReadOne(h), "0.2500 IN");  // ...but within the next one's
    EXPECT_EQ(clock.NowMicroseconds(), (300 + 1500) * 1000);
}

// A gauge that keeps sending: the packet every interval while nothing else waits (an answer
// goes first), until its time is up; from a scenario line too.
TEST_F(EmulatorTest, RepeatedPacketComesAtItsIntervalUntilItsTimeIsUp) {
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    usb_dev_handle* h = Connect(0xFFFF, 0x7B15);
    g.SetEndPacketStyle(gaugeemu::EndPacketStyle::Absent);
    // An empty packet every 10 ms for 35 ms: at 0, 10, 20 and 30, as 40 would be too late.
    g.RepeatPacket("", 10, 35);
    Write(h, "get thk");
    EXPECT_EQ(ReadAll(h), (std::vector<std::string>{"0.2500 IN", "", "", "", ""}));
    EXPECT_EQ(clock.NowMilliseconds(), 30 + 1000);  // the last at 30 ms, then a time-out
    g.RepeatPacket("data", 1);
    // No duration is given, so the packets go on until StopRepeating. ReadAll would not return
    // here, hence the counted reads.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadOne(h), "data");
    g.StopRepeating();
    EXPECT_EQ(ReadOne(h), "<-110>");

    ASSERT_EQ(emu.LoadScenario("gauge old\nrepeat-packet \"x\" 5 12\n"), "");
    Close(h);
    // The scenario added a second gauge with the same identifiers, so the first has to go before
    // Connect can reach it.
    g.Unplug();
    h = Connect(0xFFFF, 0x7B15);
    ASSERT_NE(h, nullptr);
    // At 0, 5 and 10 ms; 15 would be past the 12 ms limit.
    EXPECT_EQ(ReadAll(h), (std::vector<std::string>{"x", "x", "x"}));
}

TEST_F(EmulatorTest, SilentGaugeTakesCommandsAndSaysNothing) {
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    g.SetSilent(true);
    usb_dev_handle* h = Connect(0xFFFF, 0x7B15);
    Write(h, "init");
    EXPECT_TRUE(ReadAll(h).empty());
    // The command is recorded although "init" gets none of its usual answer.
    EXPECT_EQ(g.Commands(), std::vector<std::string>{"init"});
}

TEST_F(EmulatorTest, EmptyBus) {
    EXPECT_EQ(Find(0xFFFF, 0x7B15), nullptr);
    EXPECT_EQ(usb_open(nullptr), nullptr);
    // With no device there is not even an empty bus in the list, so loops over it end at once.
    EXPECT_EQ(usb_busses, nullptr);
}

TEST_F(EmulatorTest, WireLogFileGetsEveryLineAsItHappens) {
    const std::string path =
        std::string(std::getenv("HOME") ? std::getenv("HOME") : "/tmp") + "/emulator-wire.log";
    // Set before the gauge is added, so that the file holds the log from its first line and can be
    // compared with LogText as a whole.
    emu.SetLogFile(path);
    emu.AddOldModelGauge();
    usb_dev_handle* h = Connect(0xFFFF, 0x7B15);
    Write(h, "a\x01\"\\");
    // The emulator still has the log in use, so this works only if each line is written out at
    // once and not held in a buffer.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), emu.LogText());
    // Four bytes were sent; the longer text is the log's escaping of the control byte, the quote
    // and the backslash.
    EXPECT_NE(text.str().find("\"a\\x01\\\"\\\\\" -> 4"), std::string::npos);
    emu.SetLogFile("");
    std::remove(path.c_str());
}

TEST_F(EmulatorTest, ScenarioBuildsTheBus) {
    const std::string scenario =
        "# a decoy, then the gauge\n"
        "device 0x1234 0x5678\n"
        "gauge new 0x237A 0x2000 bus 2\n"
        "file \"/dev/datalog\" \"A.CSV\" \"LINEAR\" \"12/18/2026 09:45:00\" \"1,2\\r\\n\"\n"
        "script \"ver\" \"V1\\n\"\n"
        "end-packet embedded\n"
        "block-size 64\n"
        "listing-tail \"\\r\"\n"
        "disconnect-at-command \"bye\" replug\n"
        "stall 1\n";
    ASSERT_EQ(emu.LoadScenario(scenario), "");
    usb_dev_handle* h = Connect(0x237A, 0x2000);
    ASSERT_NE(h, nullptr);
    // The scenario's single stall falls on the first write, so this command is lost and the next
    // one goes through.
    EXPECT_EQ(Write(h, "ver"), -EPIPE);
    Write(h, "dir /dev/datalog");
    // The tail "\r" replaces the usual comma and CR before the line feed, and the embedded end
    // packet shares the packet of the last line.
    EXPECT_EQ(ReadAll(h), std::vector<std::string>{"A.CSV,LINEAR,12/18/2026 09:45:00\r\n\xFF\xFF"});
    Write(h, "init");
    EXPECT_EQ(ReadOne(h), "OK 64");
    EXPECT_EQ(Write(h, "bye"), -ENODEV);
    Close(h);
    EXPECT_NE(Connect(0x237A, 0x2000), nullptr);  // replugged at the next find
}

TEST_F(EmulatorTest, OpenRefusedForPermissionLeavesEaccesAsLibusbDoes) {
    ASSERT_EQ(emu.LoadScenario("gauge old\nfail-open 1 denied\n"), "");
    // Cleared first, so that the value checked below can only come from this open.
    errno = 0;
    EXPECT_EQ(usb_open(Find(0xFFFF, 0x7B15)), nullptr);
    EXPECT_EQ(errno, EACCES);
    // -13 is EACCES: the log shows the reason, while the caller of usb_open gets only null and
    // errno.
    EXPECT_NE(emu.LogText(false).find("usb_open 001/002 ffff:7b15 -> -13\n"), std::string::npos);
    EXPECT_NE(Connect(0xFFFF, 0x7B15), nullptr) << "one failure only";
}

TEST_F(EmulatorTest, ScenarioErrorsNameTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Line numbers start at 1 for each text. A known statement with too few arguments gets the
    // same message as an unknown one.
    const Case cases[] = {
        {"stall 1\n", "scenario line 1: 'stall' before any device line"},
        {"gauge old\nfile \"/dev\" \"A\"\n",
         "scenario line 2: unknown or malformed statement 'file'"},
        {"gauge old\nscript \"ver\n", "scenario line 2: unterminated text"},
        {"gauge new 0x237A\n",
         "scenario line 1: gauge old | gauge new <vendor> <product> | "
         "gauge loader <product>"},
        {"gauge old\nfile-from \"/d\" \"A\" \"T\" \"D\" \"/nonexistent/x\"\n",
         "scenario line 2: cannot read /nonexistent/x"},
    };
    for (const Case& c : cases) EXPECT_EQ(emu.LoadScenario(c.text), c.error);
}

}  // namespace

namespace {

// Not on the fixture, because the first emulator has to end in mid-test while the clock and the
// handle live on.
TEST(EmulatorLifetime, AHandleLeftByAnEarlierEmulatorFailsQuietly) {
    platform::VirtualClock clock;
    platform::ScopedClock useClock(clock);
    usb_dev_handle* left = nullptr;
    {
        gaugeemu::Emulator first;
        first.AddOldModelGauge();
        usb_find_devices();
        // The gauge is the only device, so it is the first one on the first bus.
        left = usb_open(usb_get_busses()->devices);
        ASSERT_NE(left, nullptr);
    }
    gaugeemu::Emulator second;
    // Using the handle answers -ENODEV and closing it -EBADF. The empty log shows that the second
    // emulator did not take these calls as its own.
    EXPECT_EQ(usb_release_interface(left, 0), -ENODEV);
    EXPECT_EQ(usb_bulk_write(left, 2, "x", 1, 100), -ENODEV);
    EXPECT_EQ(usb_close(left), -EBADF);
    EXPECT_EQ(second.LogText(), "");
}

}  // namespace
