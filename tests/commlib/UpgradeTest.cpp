// The firmware upgrade: the streamed image, and the loader followed by the block transfer.
#include <sys/stat.h>

#include <cerrno>
#include <functional>

#include "commlib/Upgrade.h"
#include "tests/commlib/SondlinkTestSupport.h"

namespace sondlinktest {
namespace {

// The step of 37 is odd, so the values repeat only after 256 bytes and neighbouring pieces of 64
// differ. A swapped or repeated piece therefore shows in the comparison. Seed 1 starts with 1, 38,
// 75, 112.
std::string Image(int size, int seed) {
    std::string bytes;
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((i * 37 + seed) & 0xFF);
    return bytes;
}

// A block as the loader expects it: the bytes, then their 16-bit sum high byte first.
std::string WithChecksum(const std::string& bytes) {
    // The loop reads unsigned chars so that bytes from 0x80 up add to the sum instead of lowering
    // it. FF FF 01 80 sums to 0x027F and gets 02 7F appended; an empty block becomes two zero
    // bytes.
    unsigned sum = 0;
    for (unsigned char c : bytes) sum += c;
    return bytes + static_cast<char>((sum >> 8) & 0xFF) + static_cast<char>(sum & 0xFF);
}

using UpgradeTest = SondlinkTest;

// The four bytes give 255 + 255 + 1 + 128 = 639 = 0x027F, which needs no cut. The 300 bytes pass
// 65535, and 76500 - 65536 = 10964 = 0x2AD4 is what remains. A length of 0 gives 0 whatever the
// pointer holds.
TEST(BlockChecksum, SumsTheBytesAndDropsTheCarries) {
    const unsigned char bytes[] = {0xFF, 0xFF, 0x01, 0x80};
    EXPECT_EQ(commlib::BlockChecksum(bytes, 0), 0);
    EXPECT_EQ(commlib::BlockChecksum(bytes, 4), 0x027F);
    std::string many(300, '\xFF');  // 300 * 255 = 76500 = 0x12AD4
    EXPECT_EQ(commlib::BlockChecksum(reinterpret_cast<const unsigned char*>(many.data()), 300),
              0x2AD4);
}

TEST_F(UpgradeTest, ImageAloneGoesInPiecesOf64AndTheLinkClosesWithoutReset) {
    gaugeemu::Gauge& gauge = emu.AddNewModelGauge();
    // 130 bytes split into 64, 64 and 2, so the last piece is a short one.
    const std::string image = Image(130, 1);
    const std::string path = PutLocalFile("fw.bin", image);
    ASSERT_EQ(OpenUSB(), GAGE_OK);  // a held connection is given up first
    ASSERT_EQ(SendSoftwareUpgradeToGage(path.c_str()), GAGE_OK);
    EXPECT_EQ(Writes(0x06), (std::vector<std::string>{image.substr(0, 64), image.substr(64, 64),
                                                      image.substr(128)}));
    // The streamed image needs no command: nothing goes to endpoint 0x02, and no checksum is added
    // to the pieces on 0x06.
    EXPECT_EQ(Writes(0x02), std::vector<std::string>{});
    EXPECT_EQ(gauge.LoaderImage(), image);
    EXPECT_EQ(FirstCall("usb_reset"), -1);
    EXPECT_EQ(Calls().back(), "usb_close");
    EXPECT_EQ(emu.OpenHandles(), 0);
}

struct BlockCase {
    int firmwareSize;
    // The two checksum bytes are not counted here. The sizes add up to firmwareSize, and a 0
    // stands for a block that carries its checksum alone.
    std::vector<int> blockSizes;  // bytes of image per block write
};

class BlockStageTest : public SondlinkTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(BlockStageTest, LoaderStreamsThenThePauseThenInitBlocksWithChecksumsAndTerm) {
    gaugeemu::Gauge& gauge = emu.AddNewModelGauge();
    gauge.SetBlockSize(64);
    // 70 bytes make a full piece of 64 and one of 6. The loader and the firmware use different
    // seeds, so neither can pass for the other.
    const std::string loader = Image(70, 3);
    const std::string firmware = Image(GetParam().firmwareSize, 5);
    const std::string loaderPath = PutLocalFile("loader.bin", loader);
    const std::string firmwarePath = PutLocalFile("firmware.bin", firmware);
    ASSERT_EQ(SendSoftwareUpgradeToGageWithBootloader(loaderPath.c_str(), firmwarePath.c_str()),
              GAGE_OK);
    EXPECT_EQ(gauge.LoaderImage(), loader);
    EXPECT_EQ(gauge.FirmwareImage(), firmware);
    EXPECT_TRUE(gauge.Terminated());
    EXPECT_EQ(gauge.ChecksumErrors(), 0);
    EXPECT_EQ(Writes(0x02), (std::vector<std::string>{"init", "term"}));

    // Both stages write to endpoint 0x06, so a single list checks the bare loader pieces and the
    // checksummed blocks in their order. For the empty block of the 128-byte case, substr(128, 0)
    // is still valid because the offset equals the length.
    std::vector<std::string> expected = {loader.substr(0, 64), loader.substr(64)};
    int offset = 0;
    for (int size : GetParam().blockSizes) {
        expected.push_back(WithChecksum(firmware.substr(offset, size)));
        offset += size;
    }
    EXPECT_EQ(Writes(0x06), expected);

    // Times: the pause between the stages and the pause after "init".
    const auto events = Events();
    // As loader pieces and blocks share an endpoint, "init" is the divider: lastLoaderPiece moves
    // on with every piece before it, and firstBlock is set once, by the first write after it.
    int lastLoaderPiece = -1, init = -1, firstBlock = -1;
    for (int i = 0; i < static_cast<int>(events.size()); ++i) {
        if (events[i].call != "usb_bulk_write") continue;
        if (events[i].bytes == "init") init = i;
        if (events[i].args.find("ep=0x06") == std::string::npos) continue;
        if (init < 0) lastLoaderPiece = i;
        if (init >= 0 && firstBlock < 0) firstBlock = i;
    }
    // An index still at -1 would make TimeMs throw, so the order is asserted before any time is
    // read.
    ASSERT_TRUE(lastLoaderPiece >= 0 && init > lastLoaderPiece && firstBlock > init);
    EXPECT_GE(TimeMs(init) - TimeMs(lastLoaderPiece), 5000);
    EXPECT_GE(TimeMs(firstBlock) - TimeMs(init), 5000);
    const int reset = LastCall("usb_reset");
    // The reset has to follow "init", which ties it to the block stage. A missing reset gives -1
    // and fails here too.
    ASSERT_GT(reset, init);
    EXPECT_EQ(Calls().back(), "usb_close");
}

// With 100 bytes the last block of 36 is shorter than the requested 64 and marks the end by
// itself.
INSTANTIATE_TEST_SUITE_P(Sondlink, BlockStageTest,
                         ::testing::Values(BlockCase{100, {64, 36}},
                                           // A whole number of blocks ends with an empty one.
                                           BlockCase{128, {64, 64, 0}}));

struct BadAnswerCase {
    const char* what;
    // The size the gauge asks for in its "OK" answer. Of the values used, 0 and 100 are refused,
    // while 32 and 64 are accepted as requests.
    int blockSize;
    int wrongVerdictAt;  // 0: none
    bool silent;
};

class BadAnswerTest : public SondlinkTest, public ::testing::WithParamInterface<BadAnswerCase> {};

TEST_P(BadAnswerTest, AnswerOtherThanAValidBlockRequestEndsTheStageWithoutTerm) {
    const BadAnswerCase& c = GetParam();
    gaugeemu::Gauge& gauge = emu.AddNewModelGauge();
    gauge.SetBlockSize(c.blockSize);
    if (c.wrongVerdictAt) gauge.SetWrongChecksumVerdictAt(c.wrongVerdictAt);
    gauge.SetSilent(c.silent);
    const std::string loaderPath = PutLocalFile("loader.bin", Image(10, 1));
    // At 200 bytes the firmware could fill a request for 100, so a library that obeyed it would
    // write 102 bytes and break the limit of 66 below, which is 64 bytes and their checksum.
    const std::string firmwarePath = PutLocalFile("firmware.bin", Image(200, 2));
    EXPECT_EQ(SendSoftwareUpgradeToGageWithBootloader(loaderPath.c_str(), firmwarePath.c_str()),
              GAGE_ERR_NO_RESPONSE)
        << c.what;
    // A bad answer leads neither to "term" nor to a second "init".
    EXPECT_EQ(Writes(0x02), std::vector<std::string>{"init"});
    for (const std::string& block : Writes(0x06)) EXPECT_LE(block.size(), 66u);
    EXPECT_FALSE(gauge.Terminated());
    // The block stage resets the gauge before closing even when it fails, unlike the image
    // streamed alone, which closes without a reset.
    ASSERT_GE(LastCall("usb_reset"), 0);
    EXPECT_EQ(Calls().back(), "usb_close");
}

INSTANTIATE_TEST_SUITE_P(Sondlink, BadAnswerTest,
                         ::testing::Values(BadAnswerCase{"OK 0", 0, 0, false},
                                           BadAnswerCase{"ERROR checksum", 32, 1, false},
                                           BadAnswerCase{"OK 100", 100, 0, false},
                                           BadAnswerCase{"silence", 64, 0, true}));

TEST_F(UpgradeTest, TermWithoutAnOkAnswerGivesNoResponse) {
    const std::string loaderPath = PutLocalFile("loader.bin", Image(10, 1));
    const std::string firmwarePath = PutLocalFile("firmware.bin", Image(100, 2));
    // In turn: no packet at all, an answer that is not "OK", and the "OK" that completes the
    // upgrade.
    const std::vector<std::string> answers[] = {{}, {"ERROR flash"}, {"OK"}};
    const int expected[] = {GAGE_ERR_NO_RESPONSE, GAGE_ERR_NO_RESPONSE, GAGE_OK};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The log belongs to the emulator and outlives each gauge. Without clearing it, the second
        // round would also count the "init" and "term" of the first.
        emu.ClearLog();
        gaugeemu::Gauge& gauge = emu.AddNewModelGauge(0x237A, 0x1000, i + 1);
        gauge.SetBlockSize(64);
        gauge.ScriptPackets("term", answers[i]);
        EXPECT_EQ(SendSoftwareUpgradeToGageWithBootloader(loaderPath.c_str(), firmwarePath.c_str()),
                  expected[i]);
        EXPECT_EQ(Writes(0x02), (std::vector<std::string>{"init", "term"}));
        EXPECT_EQ(Calls().back(), "usb_close");
        gauge.Unplug();
    }
}

TEST_F(UpgradeTest, MissingImagesGive1005AtOnceWithoutTraffic) {
    emu.AddNewModelGauge();
    const std::string image = PutLocalFile("fw.bin", "0123");
    const std::string missing = (Folder() / "missing.bin").string();
    // A folder exists and can even be opened for reading on Linux, so a check for existence alone
    // would let it through.
    const std::string folder = Folder().string();
    EXPECT_EQ(SendSoftwareUpgradeToGage(""), GAGE_ERR_FILE_NOT_FOUND);
    EXPECT_EQ(SendSoftwareUpgradeToGage(nullptr), GAGE_ERR_FILE_NOT_FOUND);
    EXPECT_EQ(SendSoftwareUpgradeToGage(missing.c_str()), GAGE_ERR_FILE_NOT_FOUND);
    EXPECT_EQ(SendSoftwareUpgradeToGage(folder.c_str()), GAGE_ERR_FILE_NOT_FOUND);
    // A FIFO would hold the open for ever, /dev/zero would stream without end.
    const std::string fifo = (Folder() / "fifo.bin").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(SendSoftwareUpgradeToGage(fifo.c_str()), GAGE_ERR_FILE_NOT_FOUND);
    EXPECT_EQ(SendSoftwareUpgradeToGage("/dev/zero"), GAGE_ERR_FILE_NOT_FOUND);
    EXPECT_EQ(SendSoftwareUpgradeToGageWithBootloader(image.c_str(), fifo.c_str()),
              GAGE_ERR_FILE_NOT_FOUND);
    EXPECT_EQ(SendSoftwareUpgradeToGageWithBootloader(missing.c_str(), image.c_str()),
              GAGE_ERR_FILE_NOT_FOUND);
    // The loader is not sent when no firmware can follow it.
    EXPECT_EQ(SendSoftwareUpgradeToGageWithBootloader(image.c_str(), missing.c_str()),
              GAGE_ERR_FILE_NOT_FOUND);
    EXPECT_EQ(SendSoftwareUpgradeToGageWithBootloader(image.c_str(), ""), GAGE_ERR_FILE_NOT_FOUND);
    // Calls() leaves out the bus search, so this shows that nothing was opened or transferred. The
    // clock at 0 below adds that no pause or wait came before the refusal.
    EXPECT_EQ(Calls(), std::vector<std::string>{});
    EXPECT_EQ(NowMs(), 0);
}

TEST_F(UpgradeTest, FailuresAfterTheGaugeWasFoundGiveTheirCodes) {
    gaugeemu::Gauge& gauge = emu.AddNewModelGauge();
    const std::string image = PutLocalFile("fw.bin", Image(130, 1));

    // Fails one open only. At the start of an upgrade this gives GAGE_ERR_NO_DEVICE, whereas the
    // same fault between the stages gives GAGE_ERR_OPEN_FAILED, as
    // GaugeLostBetweenTheStagesGivesOpenFailed shows.
    gauge.FailOpen();
    EXPECT_EQ(SendSoftwareUpgradeToGage(image.c_str()), GAGE_ERR_NO_DEVICE);
    EXPECT_EQ(SendSoftwareUpgradeToGageWithBootloader(image.c_str(), image.c_str()), GAGE_OK)
        << "the fault is used up: the next upgrade goes through";
    EXPECT_EQ(gauge.FirmwareImage(), Image(130, 1));

    // A piece that goes only in part, and a piece that cannot go at all.
    gauge.ForceWriteResult(10, 1);
    EXPECT_EQ(SendSoftwareUpgradeToGage(image.c_str()), GAGE_ERR_WRITE_FAILED);
    // The count is large enough that repeated attempts at the same piece fail as well. It comes
    // last because the results not used up would hit later writes.
    gauge.ForceWriteResult(-EIO, 100000);
    EXPECT_EQ(SendSoftwareUpgradeToGage(image.c_str()), GAGE_ERR_WRITE_FAILED);
    EXPECT_EQ(emu.OpenHandles(), 0);
}

// Virtual time that lets the test act on the gauge while the library pauses between the
// upgrade stages.
class StagePauseClock : public platform::Clock {
public:
    std::int64_t NowMicroseconds() override { return inner.NowMicroseconds(); }
    void SleepMicroseconds(std::int64_t us) override {
        // The countdown stands last in the condition, so sleeps of other lengths, or those after
        // the action has run, do not count. With pausesToSkip 0 the first pause brings it to -1
        // and acts; with 1 the first pause leaves 0 and the second acts.
        if (us == 5000 * 1000 && onStagePause && --pausesToSkip < 0) {
            const auto action = std::move(onStagePause);
            // Cleared before the call, so the action runs once even if it sleeps for 5000 ms
            // itself. The explicit null is needed because a moved-from std::function need not be
            // empty.
            onStagePause = nullptr;
            action();
        }
        // Time moves on after the action, so the change to the gauge is in place from the start of
        // the pause.
        inner.Advance(us);
    }
    void BusyWaitMicroseconds(std::int64_t us) override { inner.Advance(us); }

    // Separate from the fixture's clock, which is the one NowMs() reads. Tests that install this
    // class cannot use NowMs() to measure the upgrade.
    platform::VirtualClock inner;
    std::function<void()> onStagePause;
    // 5000-ms pauses that pass before the action: 0 acts between the stages, 1 after "init".
    int pausesToSkip = 0;
};

struct BlockWriteCase {
    const char* what;
    std::function<void(gaugeemu::Gauge&)> fault;
    bool afterInit;  // the fault is set during the pause after "init"
    // Whether the last command written is "term". The gauge does not count as terminated in either
    // case.
    bool termSent;
};

class BlockWriteFailureTest : public SondlinkTest,
                              public ::testing::WithParamInterface<BlockWriteCase> {};

TEST_P(BlockWriteFailureTest, WriteThatDoesNotGoWholeEndsTheBlockStageWithWriteFailed) {
    const BlockWriteCase& c = GetParam();
    gaugeemu::Gauge& gauge = emu.AddNewModelGauge();
    gauge.SetBlockSize(64);
    const std::string loaderPath = PutLocalFile("loader.bin", Image(10, 1));
    const std::string firmwarePath = PutLocalFile("firmware.bin", Image(100, 2));
    StagePauseClock pauseClock;
    // Hides the fixture's member of the same name. It is declared after pauseClock so that it is
    // destroyed first and the installed clock outlives its use.
    platform::ScopedClock useClock(pauseClock);
    pauseClock.pausesToSkip = c.afterInit ? 1 : 0;
    // Set during a pause and not before the call, so the loader has already streamed and the fault
    // cannot hit one of its pieces.
    pauseClock.onStagePause = [&] { c.fault(gauge); };
    EXPECT_EQ(SendSoftwareUpgradeToGageWithBootloader(loaderPath.c_str(), firmwarePath.c_str()),
              GAGE_ERR_WRITE_FAILED);
    const std::vector<std::string> commands = Writes(0x02);
    // front() and back() need at least one command. Only these two are checked, so a command
    // written several times still passes.
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front(), "init");
    EXPECT_EQ(commands.back() == "term", c.termSent);
    EXPECT_FALSE(gauge.Terminated());
    EXPECT_EQ(Calls().back(), "usb_close");
    EXPECT_EQ(emu.OpenHandles(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sondlink, BlockWriteFailureTest,
    ::testing::Values(
        BlockWriteCase{"init", [](gaugeemu::Gauge& g) { g.DisconnectAtCommand("init"); }, false,
                       false},
        BlockWriteCase{"short block", [](gaugeemu::Gauge& g) { g.ForceWriteResult(10, 1); }, true,
                       false},
        BlockWriteCase{"failed block", [](gaugeemu::Gauge& g) { g.ForceWriteResult(-EIO, 100000); },
                       true, false},
        BlockWriteCase{"term", [](gaugeemu::Gauge& g) { g.DisconnectAtCommand("term"); }, false,
                       true},
        // The loader takes only "in" of "init", or "te" of "term" after the two whole blocks:
        // it got another command, whose answer is not read.
        BlockWriteCase{"short init", [](gaugeemu::Gauge& g) { g.ForceWriteResult(2, 1); }, false,
                       false},
        BlockWriteCase{"short term",
                       [](gaugeemu::Gauge& g) {
                           // The forced results are used up one per write. 66 is 64 + 2 and 38 is
                           // 36 + 2, so both blocks count as whole, and the 2 falls on "term",
                           // which is 4 bytes long. This only lines up because the fault is set
                           // after "init" has gone out.
                           g.ForceWriteResult(66, 1);
                           g.ForceWriteResult(38, 1);
                           g.ForceWriteResult(2, 1);
                       },
                       true, true}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "short block" becomes
        // "short_block".
        std::string name = info.param.what;
        for (char& ch : name) {
            if (ch == ' ') ch = '_';
        }
        return name;
    });

TEST_F(UpgradeTest, GaugeLostBetweenTheStagesGivesOpenFailed) {
    gaugeemu::Gauge& gauge = emu.AddNewModelGauge();
    const std::string image = PutLocalFile("fw.bin", Image(100, 1));
    for (int lost = 0; lost < 2; ++lost) {
        SCOPED_TRACE(lost == 0 ? "unplugged" : "cannot be opened");
        StagePauseClock pauseClock;
        platform::ScopedClock useClock(pauseClock);
        // pausesToSkip keeps its 0, so the gauge is lost in the first pause, after the whole
        // loader has gone and before the library connects again.
        pauseClock.onStagePause = [&] {
            if (lost == 0)
                gauge.Unplug();
            else
                gauge.FailOpen();
        };
        EXPECT_EQ(SendSoftwareUpgradeToGageWithBootloader(image.c_str(), image.c_str()),
                  GAGE_ERR_OPEN_FAILED);
        // The gauge keeps the loader bytes of both rounds, hence 100 after the first and 200 after
        // the second.
        EXPECT_EQ(gauge.LoaderImage().size(), 100u * (lost + 1));
        EXPECT_EQ(emu.OpenHandles(), 0);
        gauge.Replug();
    }
    // The log is not cleared between the rounds, so this one check covers both.
    EXPECT_EQ(Writes(0x02), std::vector<std::string>{}) << "no \"init\" without a gauge";
}

}  // namespace
}  // namespace sondlinktest
