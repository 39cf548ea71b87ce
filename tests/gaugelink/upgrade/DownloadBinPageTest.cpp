// The software upgrade page driven as a user does, against the gauge emulator on the virtual
// clock: the one-step path, the loader-then-firmware path, failed answers and the debug files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "UpgradeTestSupport.h"
#include "gaugelink/upgrade/DownloadBinPage.h"
#include "platform/ui/Constants.h"
#include "resources/resource.h"
#include "shell/UiTexts.h"

namespace {

using namespace platform::ui;
using upgradetest::ReadFile;
using upgradetest::WriteFile;
using Lines = std::vector<std::string>;

// Image bytes without NUL, so a block shown as text is the whole block.
std::string Pattern(std::size_t n, const std::string& head = "") {
    // The head counts toward n, and the letters start at A behind it: Pattern(30, "RPRC") is those
    // four letters and then A to Z. A head longer than n comes back whole.
    std::string s = head;
    for (std::size_t i = 0; s.size() < n; ++i) s += static_cast<char>('A' + i % 26);
    return s;
}

// The tests drive the page in two ways. Run presses the buttons of the member page and records its
// status texts; other tests build a CDownloadBinPage of their own, call DownloadImage,
// DownloadBootloader or DownloadFirmware directly and read m_strStatus, which holds just the last
// text.
class Upgrade : public upgradetest::PageTest {
protected:
    // Writing a name again replaces the file, so the loops over cases can keep one path while the
    // bytes change.
    std::string Image(const std::string& name, const std::string& bytes) {
        WriteFile(work / name, bytes);
        return work / name;
    }
    // Chooses the image and presses Start Download.
    void Run(const std::string& path) {
        // A failed ASSERT in here leaves only the lambda: the checks after RunPage still run, and
        // progressMax and progressPos keep their -1.
        RunPage(page, [&] {
            // The recorder goes on before the buttons are pressed, so that no text of the download
            // is lost. The lists expected of it begin with the empty text.
            page.GetDlgItem(IDC_STATIC_DOWNLOAD_STATUS)->SetView(&status);
            // The answer is queued first, because the chooser opens and takes it inside the click
            // on the next line.
            host.AnswerOpenFile(path);
            ASSERT_TRUE(page.ClickButton(IDC_BTN_SELECT_FILE));
            ASSERT_TRUE(page.GetDlgItem(IDC_BTN_DOWNLOAD)->IsWindowEnabled());
            // The whole download runs inside this click, so the range and position read below are
            // the final ones.
            page.ClickButton(IDC_BTN_DOWNLOAD);
            auto* bar = page.GetControl<ProgressControl>(IDC_PROGRESS_DOWNLOAD);
            int lower = 0;
            bar->GetRange(lower, progressMax);
            progressPos = bar->GetPos();
        });
        // These two hold whatever way the download ended: the wait cursor is back to its starting
        // depth and the emulator has no USB leak to report.
        EXPECT_EQ(host.WaitCursorDepth(), 0);
        EXPECT_EQ(Emu().LeakReport(), "");
    }
    // Call this before the code that shows the boxes, with as many answers as boxes are expected.
    void AnswerBoxes(int n) {
        for (int i = 0; i < n; ++i) host.AnswerBox(IDOK);
    }
    // Compares whole texts and looks through all that were recorded, so it also finds one that a
    // later text replaced at once.
    bool Shown(const std::string& text) const {
        return std::find(status.texts.begin(), status.texts.end(), text) != status.texts.end();
    }
    // Data writes (endpoints 0x01 and 0x06) as "ep=0x.. n".
    Lines DataWrites() const {
        Lines w;
        for (const auto& e : Emu().Events()) {
            // With a start position of 0, rfind matches at the beginning only, which makes it a
            // prefix test. Commands go to endpoint 0x02 and are left out; what remains is image
            // data.
            if (e.call == "usb_bulk_write" && e.args.rfind("ep=0x02", 0) != 0)
                w.push_back(e.args.substr(0, 7) + " " + std::to_string(e.bytes.size()));
        }
        return w;
    }

    CDownloadBinPage page;
    upgradetest::TextRecorder status;
    // -1 marks a bar that was not read, since a download gives values from 0 up.
    int progressMax = -1;
    int progressPos = -1;
};

// The gauge asks for 62 bytes at a time and two checksum bytes follow each block, so 100 image
// bytes travel as 62 + 2 = 64 and 38 + 2 = 40. The second block is shorter than the request and
// therefore the last: "term" follows it without another "OK" being read.
TEST_F(Upgrade, OneStepImageGoesThroughUpdateInitBlocksAndTerm) {
    auto& g = Emu().AddNewModelGauge(0x237A, 0x1000);
    const std::string bytes = Pattern(100, "RPRC");
    Run(Image("fw.bin", bytes));

    // The numbers after @ are milliseconds of the virtual clock. They move only in the waits
    // around "update" and "init" (6000, then 10000, then 6000); the transfers themselves take no
    // time.
    EXPECT_EQ(Wire(), (Lines{
                          "@0 open -> 0",
                          "@0 write ep=0x02 \"update\" -> 6",
                          "@6000 read \"ready\" -> 5",
                          "@16000 write ep=0x02 \"init\" -> 4",
                          "@22000 read \"OK 62\" -> 5",
                          "@22000 write ep=0x01 <64 bytes> -> 64",
                          "@22000 read \"OK 62\" -> 5",
                          "@22000 write ep=0x01 <40 bytes> -> 40",
                          "@22000 write ep=0x02 \"term\" -> 4",
                          "@22000 read \"OK 0\" -> 4",
                          "@22000 reset -> 0",
                          "@22000 close -> 0",
                      }));
    // The gauge has taken the checksums off again: its image equals the file, although 104 bytes
    // were sent.
    EXPECT_EQ(g.FirmwareImage(), bytes);
    EXPECT_EQ(g.ChecksumErrors(), 0);
    EXPECT_EQ(status.texts,
              (Lines{"", "Sent 64 bytes", "Sent 104 bytes", "Software upgrade complete"}));
    // The top of the range is two above the 100 image bytes, while the count of sent bytes takes
    // in two checksum bytes for each of the two blocks.
    EXPECT_EQ(progressMax, 102);
    EXPECT_EQ(progressPos, 102);  // 104 sent, held at the top of the range
    EXPECT_TRUE(host.Boxes().empty());
}

// The two stages frame their data differently. The loader goes out raw, without a command or an
// answer, as 64 + 64 + 22 = 150 bytes. The firmware goes in blocks the gauge asks for, each with
// two checksum bytes: 64 + 2 = 66 and 36 + 2 = 38.
TEST_F(Upgrade, LoaderImageThenPauseThenFirmwareInBlocksOf64) {
    auto& g = Emu().AddLoaderGauge(0x9001);
    // This is the number the gauge puts in its "OK" answers. Here it is 64, where the one-step
    // gauge above asks for 62.
    g.SetBlockSize(64);
    app.m_nWaitAfterMorvBootDownload = 2500;
    const std::string loader = Pattern(150, "LDR");
    WriteFile(work / "morvboot.bin", loader);
    const std::string firmware = Pattern(100, "FW");
    const std::string path = Image("firmware.bin", firmware);
    Run(path);

    // The device is closed after the loader and opened again after the pause of 2500 ms. "init"
    // then goes out at once, without the 10 s that precede it in the one-step path, and its answer
    // is read 6 s later, at 8500.
    EXPECT_EQ(Wire(), (Lines{
                          "@0 open -> 0",
                          "@0 write ep=0x06 <64 bytes> -> 64",
                          "@0 write ep=0x06 <64 bytes> -> 64",
                          "@0 write ep=0x06 <22 bytes> -> 22",
                          "@0 close -> 0",
                          "@2500 open -> 0",
                          "@2500 write ep=0x02 \"init\" -> 4",
                          "@8500 read \"OK 64\" -> 5",
                          "@8500 write ep=0x06 <66 bytes> -> 66",
                          "@8500 read \"OK 64\" -> 5",
                          "@8500 write ep=0x06 <38 bytes> -> 38",
                          "@8500 write ep=0x02 \"term\" -> 4",
                          "@8500 read \"OK 0\" -> 4",
                          "@8500 reset -> 0",
                          "@8500 close -> 0",
                      }));
    EXPECT_EQ(g.LoaderImage(), loader);
    EXPECT_EQ(g.FirmwareImage(), firmware);
    // The count starts afresh with the firmware stage: the first block shows 66, not 150 + 66.
    EXPECT_EQ(status.texts, (Lines{"", "Sent 64 bytes", "Sent 128 bytes", "Sent 150 bytes",
                                   "Bootloader loaded", "Downloading file " + path, "Sent 66 bytes",
                                   "Sent 104 bytes", "Software upgrade complete"}));
    EXPECT_TRUE(host.Boxes().empty());
}

// Gauges of vendor 0x237A get an update command before "init", and which one it is differs between
// the first two rows. Those of vendor 0x0451 go straight to "init", whichever of the two heads the
// image has.
TEST_F(Upgrade, UpdateRequestDependsOnVendorAndImageHeader) {
    struct Case {
        std::uint16_t vendor, product;
        std::string head;
        Lines commands;
    };
    const Case cases[] = {
        {0x237A, 0x1000, "RPRC", {"update", "init", "term"}},
        {0x237A, 0x1001, "TIPA", {"update_ubl", "init", "term"}},
        {0x0451, 0x9010, "TIPA", {"init", "term"}},
        {0x0451, 0x9010, "MSTR", {"init", "term"}},
    };
    for (const Case& c : cases) {
        // A new bus starts without gauges and without recorded events, so the commands and images
        // checked below belong to this case alone.
        auto& one = NewBus();
        auto& g = c.vendor == 0x0451 ? one.AddLoaderGauge(c.product)
                                     : one.AddNewModelGauge(c.vendor, c.product);
        // 30 bytes fit into one block, which keeps the exchange down to its commands.
        const std::string bytes = Pattern(30, c.head);
        CDownloadBinPage p;
        p.DownloadImage(Image("one.bin", bytes));
        // std::hex makes a failure name the product as the table writes it, for example 1001
        // rather than 4097.
        EXPECT_EQ(g.Commands(), c.commands) << c.head << " on " << std::hex << c.product;
        EXPECT_EQ(g.FirmwareImage(), bytes);
        EXPECT_EQ(p.m_strStatus, "Software upgrade complete");
    }
}

// A block shorter than the request is what ends the image. 124 bytes are exactly 2 * 62, so both
// blocks are full and a third one without image bytes has to follow, just its two checksum bytes.
TEST_F(Upgrade, ImageOfExactBlocksEndsWithAnEmptyBlock) {
    auto& g = Emu().AddLoaderGauge(0x9010);
    const std::string bytes = Pattern(124, "RPRC");
    Run(Image("exact.bin", bytes));

    EXPECT_EQ(DataWrites(), (Lines{"ep=0x01 64", "ep=0x01 64", "ep=0x01 2"}));
    // A copy, so that rbegin and rend below come from the same container.
    const auto events = Emu().Events();
    // Searching from the back finds the last data write, past the "term" command that follows it
    // on endpoint 0x02.
    const auto last = std::find_if(events.rbegin(), events.rend(), [](const auto& e) {
        return e.call == "usb_bulk_write" && e.args.rfind("ep=0x01", 0) == 0;
    });
    ASSERT_NE(last, events.rend());
    // The length has to be given: without it the literal would end at its first NUL and compare as
    // an empty string.
    EXPECT_EQ(last->bytes, std::string("\x00\x00", 2));
    EXPECT_EQ(g.FirmwareImage(), bytes);
    EXPECT_TRUE(g.Terminated());
    // The counted total takes the checksum bytes in: 130 for 124 image bytes.
    EXPECT_EQ(status.texts, (Lines{"", "Sent 64 bytes", "Sent 128 bytes", "Sent 130 bytes",
                                   "Software upgrade complete"}));
}

// Each fault ends in the same verdict box and the status "Software upgrade failed"; some show a
// box of their own before it. Apart from the last case, no image byte leaves the PC.
TEST_F(Upgrade, FailedBlockAnswersEndWithTheVerdict) {
    const std::string bytes = Pattern(100, "RPRC");
    // The total stays 0 in the last case too: a block whose write failed is not counted.
    const std::string verdictNothingSent =
        "Failure in downloading file " + (work / "fw.bin") + ", \nTotal sent bytes = 0";
    // The error box shows the block as it was to be sent, checksum included, so the expected text
    // is built from the 62 image bytes framed to 64.
    const std::string firstBlock = gaugelink::upgrade::FrameBlock(bytes.substr(0, 62));
    struct Case {
        const char* what;
        std::function<void(gaugeemu::Gauge&)> fault;
        Lines boxes;
        Lines dataWrites;
    };
    // 63 is the first request above the one-step limit of 62. In the last case the transfers count
    // as write "update" 1, read "ready" 2, write "init" 3, read "OK 62" 4 and the first block 5,
    // so the disconnect at 5 hits that block.
    const Case cases[] = {
        {"a request above the one-step limit",
         [](auto& g) { g.SetBlockSize(63); },
         {verdictNothingSent},
         {}},
        {"a request for no bytes", [](auto& g) { g.SetBlockSize(0); }, {verdictNothingSent}, {}},
        {"an ERROR answer to init",
         [](auto& g) { g.ScriptPackets("init", {"ERROR busy"}); },
         {"Failure received from Gage for command - init\n\nERROR busy", verdictNothingSent},
         {}},
        {"\"OK\" without a blank asks for no block",
         [](auto& g) { g.ScriptPackets("init", {"OK"}); },
         {verdictNothingSent},
         {}},
        {"no answer to init in 30 reads",
         [](auto& g) { g.ScriptPackets("init", {}); },
         {"Error reading response for INIT or No response received from Gage", verdictNothingSent},
         {}},
        {"\"ERROR\" without a blank is no error answer",
         [](auto& g) { g.ScriptPackets("init", {"ERROR"}); },
         {verdictNothingSent},
         {}},
        {"a failing block write shows the block within its length",
         [](auto& g) { g.DisconnectAtTransfer(5); },
         {"Error in sending buffer to Gage, buff = " + firstBlock + ", length = 64",
          verdictNothingSent},
         {"ep=0x01 64"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& one = NewBus();
        auto& g = one.AddNewModelGauge(0x237A, 0x1000);
        c.fault(g);
        host.ClearBoxes();
        // The boxes come up while DownloadImage runs, so their answers must be waiting before it
        // is called.
        AnswerBoxes(static_cast<int>(c.boxes.size()));
        CDownloadBinPage p;
        p.DownloadImage(Image("fw.bin", bytes));
        EXPECT_EQ(host.BoxTexts(), c.boxes);
        for (const auto& b : host.Boxes()) EXPECT_EQ(b.Icon(), MB_ICONERROR);
        EXPECT_EQ(p.m_strStatus, "Software upgrade failed");
        Lines writes;
        for (const auto& e : one.Events())
            if (e.call == "usb_bulk_write" && e.args.rfind("ep=0x01", 0) == 0)
                writes.push_back("ep=0x01 " + std::to_string(e.bytes.size()));
        // The emulator records a failing write as well, which is why the disconnect case still
        // lists one block of 64.
        EXPECT_EQ(writes, c.dataWrites);
        EXPECT_EQ(one.LeakReport(), "");
        EXPECT_EQ(host.WaitCursorDepth(), 0);
    }
}

// A command the gauge takes only in part ("up" of "update", "in" of "init", "te" of "term")
// left it another command: it is a failed write. The page goes on exactly as after a write of
// no bytes (the same calls at the same times, boxes and status), and reads no answer the cut
// command drew.
TEST_F(Upgrade, ACommandTheGaugeTakesOnlyInPartIsAFailedWrite) {
    const std::string bytes = Pattern(100, "RPRC");
    struct Case {
        const char* command;
        std::vector<int> wholeBefore;  // the writes before it: update, init, the two blocks
    };
    // The lengths in the "term" row are those of a complete run: "update" 6, "init" 4, then the
    // blocks of 62 + 2 and 38 + 2 bytes. The write after them is the one that gets cut.
    const Case cases[] = {{"update", {}}, {"init", {6}}, {"term", {6, 4, 64, 40}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        struct Outcome {
            Lines wire;
            Lines boxes;
            std::string status;
        };
        std::vector<Outcome> outcomes;
        // The run with 0 is the yardstick and the run with 2 has to match it; the outcomes are
        // compared below in this order.
        for (const int written : {0, 2}) {
            auto& one = NewBus();
            auto& g = one.AddNewModelGauge(0x237A, 0x1000);
            // Each call sets the result of one write, in order. The writes before the command
            // under test report their full length, so the page reaches it undisturbed.
            for (const int n : c.wholeBefore) g.ForceWriteResult(n, 1);
            g.ForceWriteResult(written, 1);
            host.ClearBoxes();
            AnswerBoxes(2);
            CDownloadBinPage p;
            p.DownloadImage(Image("fw.bin", bytes));
            // Times from the bus's first call; the cut write's own result left out.
            Lines wire = Wire();
            // A line begins "@<ms> ", and stol stops at the blank, so this takes the number alone.
            const long start = std::stol(wire.at(0).substr(1));
            const std::string cut = "write ep=0x02 \"" + std::string(c.command) + "\" -> ";
            for (std::string& line : wire) {
                const std::size_t space = line.find(' ');
                // Rebases the time. With a start of 5000, "@11000 read" has its blank at 6, gives
                // 11000 and becomes "@6000 read".
                line = "@" + std::to_string(std::stol(line.substr(1, space - 1)) - start) +
                       line.substr(space);
                // The results 0 and 2 differ by design, so both become "n"; any other difference
                // between the two lists still fails the test.
                if (const std::size_t at = line.find(cut); at != std::string::npos)
                    line = line.substr(0, at + cut.size()) + "n";
            }
            outcomes.push_back({wire, host.BoxTexts(), p.m_strStatus});
            EXPECT_EQ(one.LeakReport(), "");
        }
        EXPECT_EQ(outcomes[1].wire, outcomes[0].wire);
        EXPECT_EQ(outcomes[1].boxes, outcomes[0].boxes);
        EXPECT_EQ(outcomes[1].status, outcomes[0].status);
        // Equal outcomes would also be found if both runs had gone through, so success is ruled
        // out separately.
        EXPECT_NE(outcomes[1].status, "Software upgrade complete");
    }
}

// The firmware stage accepts requests up to 64, as the two-stage test above shows, and 65 is the
// first one refused. The refusal comes after "init" was answered, so "init" is the one command the
// gauge has seen; no block and no "term" follow.
TEST_F(Upgrade, FirmwareStageRefusesRequestsAboveSixtyFour) {
    auto& g = Emu().AddLoaderGauge(0x9001);
    g.SetBlockSize(65);
    const std::string path = Image("firmware.bin", Pattern(100, "FW"));
    AnswerBoxes(1);
    CDownloadBinPage p;
    p.DownloadFirmware(path);
    EXPECT_EQ(host.BoxTexts(),
              (Lines{"Failure in downloading file " + path + ", \nTotal sent bytes = 0"}));
    EXPECT_EQ(p.m_strStatus, "Software upgrade failed");
    EXPECT_EQ(DataWrites(), Lines{});
    EXPECT_EQ(g.Commands(), (Lines{"init"}));
    EXPECT_EQ(Emu().LeakReport(), "");
    EXPECT_EQ(host.WaitCursorDepth(), 0);
}

// By the time "term" is sent the image is out: 30 bytes and 2 of checksum, hence "Sent 32 bytes".
// An ERROR answer turns that into a failure with a box. An answer with an empty first word, or
// none, leaves the count standing as the last status, without a box.
TEST_F(Upgrade, TermAnswersDecideTheLastStatus) {
    struct Case {
        std::vector<std::string> answer;
        std::string status;
        Lines boxes;
    };
    const Case cases[] = {
        {{"ERROR flash"},
         "Software upgrade failed",
         {"TERM command returned error \n\nERROR flash"}},
        {{"OK"}, "Sent 32 bytes", {}},  // no blank: an empty first word
        {{}, "Sent 32 bytes", {}},
    };
    for (const Case& c : cases) {
        auto& one = NewBus();
        auto& g = one.AddLoaderGauge(0x9010);
        // An empty list of packets means that the gauge stays silent after "term".
        g.ScriptPackets("term", c.answer);
        host.ClearBoxes();
        AnswerBoxes(static_cast<int>(c.boxes.size()));
        CDownloadBinPage p;
        p.DownloadImage(Image("fw.bin", Pattern(30, "MSTR")));
        EXPECT_EQ(p.m_strStatus, c.status);
        EXPECT_EQ(host.BoxTexts(), c.boxes);
    }
}

// DownloadBootloader returns -1 in all these cases, but tells the user in different ways. Faults
// before the loader is sent leave the status empty and show a box, except for an answer that is
// neither "ready" nor an error. A failing loader write sets the status and shows no box.
TEST_F(Upgrade, FailedLoaderStageStopsThePage) {
    struct Case {
        const char* what;
        std::function<void(gaugeemu::Gauge&)> fault;
        int boxes;
        std::string status;
    };
    const Case cases[] = {
        {"an answer other than ready", [](auto& g) { g.SetUpdateAnswer("busy"); }, 0, ""},
        {"an ERROR answer", [](auto& g) { g.SetUpdateAnswer("ERROR busy"); }, 1, ""},
        {"no answer at all", [](auto& g) { g.SetSilent(true); }, 1, ""},
        {"a device that does not open", [](auto& g) { g.FailOpen(); }, 1, ""},
        {"a loader write failing early", [](auto& g) { g.DisconnectAtTransfer(4); }, 0,
         "Software upgrade failed"},
    };
    // The loader image for this gauge must be there, or the stage would stop at the file and not
    // at the fault of the case.
    WriteFile(work / "Talvo_USB_update_unencrypted.bin", Pattern(300, "UPD"));
    const std::string path = Image("firmware.bin", Pattern(100, "FW"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& one = NewBus();
        auto& g = one.AddNewModelGauge(0x237A, 0x1000);
        c.fault(g);
        host.ClearBoxes();
        AnswerBoxes(c.boxes);
        CDownloadBinPage p;
        EXPECT_EQ(p.DownloadBootloader(), -1);
        EXPECT_EQ(p.m_strStatus, c.status);
        EXPECT_EQ(static_cast<int>(host.Boxes().size()), c.boxes);
        const Lines commands = g.Commands();
        // "init" opens the exchange of the firmware, so its absence shows that the failed loader
        // stage went no further.
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "init"), 0);
        EXPECT_EQ(one.LeakReport(), "");
    }
    // Through the page: the firmware stage does not start and "Bootloader loaded" never shows.
    auto& g = NewBus().AddNewModelGauge(0x237A, 0x1000);
    g.SetUpdateAnswer("ERROR busy");
    AnswerBoxes(1);
    // Run reads the status through the recorder, which Shown needs: a text that appeared for a
    // moment and was replaced would still be found.
    Run(path);
    EXPECT_FALSE(Shown("Bootloader loaded"));
    EXPECT_EQ(g.Commands(), (Lines{"update"}));
}

// A setting of 0 or below gives the default pause of 10 s; a positive one is taken as
// milliseconds.
TEST_F(Upgrade, PauseBetweenLoaderAndFirmwareComesFromTheSetting) {
    WriteFile(work / "morvboot.bin", Pattern(100, "LDR"));
    const std::string path = Image("firmware.bin", Pattern(40, "FW"));
    struct Case {
        int setting;
        std::int64_t firmwareOpenMs;
    };
    const Case cases[] = {{0, 10000}, {-5, 10000}, {2500, 2500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        auto& one = NewBus();
        one.AddLoaderGauge(0x9001).SetBlockSize(64);
        app.m_nWaitAfterMorvBootDownload = c.setting;
        CDownloadBinPage p;
        RunPage(p, [&] {
            host.AnswerOpenFile(path);
            p.ClickButton(IDC_BTN_SELECT_FILE);
            p.ClickButton(IDC_BTN_DOWNLOAD);
        });
        // Each stage opens the device once. The loader writes take no virtual time, so the second
        // open falls exactly at the end of the pause.
        std::vector<std::int64_t> opens;
        for (const auto& e : one.Events())
            if (e.call == "usb_open") opens.push_back(e.timeUs / 1000);
        EXPECT_EQ(opens, (std::vector<std::int64_t>{0, c.firmwareOpenMs}));
        EXPECT_EQ(p.m_strStatus, "Software upgrade complete");
    }
}

// A loader write that fails is forgiven once 100000 bytes are out. The writes before the failure
// bring 31 + 1562 * 64 = 99999 bytes in the first case and 32 + 99968 = 100000 in the second, one
// on each side of the limit.
TEST_F(Upgrade, LoaderWriteFailureCountsAsSentFrom100000Bytes) {
    // Longer than 1563 pieces of 64 bytes (100032), so there is still data to send when the
    // failure comes.
    WriteFile(work / "morvboot.bin", Pattern(110000));
    struct Case {
        int firstPiece;  // a short first write puts the total before the failure at 99999 or 100000
        int result;
        std::string status;
    };
    // The status of the second case, 100032, is 1563 * 64: 32 more than the writes reported, the
    // first of them having taken 32 bytes.
    const Case cases[] = {
        {31, -1, "Software upgrade failed"},
        {32, 0, "Sent 100032 bytes"},
    };
    for (const Case& c : cases) {
        auto& one = NewBus();
        auto& g = one.AddLoaderGauge(0x9001);
        g.ForceWriteResult(c.firstPiece, 1);
        g.DisconnectAtTransfer(1564);  // after 1563 writes: firstPiece + 1562 * 64 bytes
        CDownloadBinPage p;
        // Past the limit the stage returns 0, as after a complete loader. No box is shown on
        // either side of it.
        EXPECT_EQ(p.DownloadBootloader(), c.result) << c.firstPiece;
        EXPECT_EQ(p.m_strStatus, c.status) << c.firstPiece;
        EXPECT_TRUE(host.Boxes().empty());
    }
}

TEST_F(Upgrade, MissingLoaderImageOrGaugeStopsBeforeAnything) {
    const std::string path = Image("firmware.bin", Pattern(100, "FW"));
    {
        Emu().AddLoaderGauge(0x9001);  // morvboot.bin is not in the working folder
        AnswerBoxes(1);
        CDownloadBinPage p;
        EXPECT_EQ(p.DownloadBootloader(), -1);
        EXPECT_EQ(host.BoxTexts(),
                  (Lines{"Select a valid bin file to download for software upgrade"}));
    }
    {
        NewBus().AddLoaderGauge(0x9010);
        host.ClearBoxes();
        AnswerBoxes(2);
        CDownloadBinPage p;
        const std::string missing = work / "missing.bin";
        p.DownloadImage(missing);
        EXPECT_EQ(p.m_strStatus, "Software upgrade failed");
        // Emptied so that the next check cannot pass on the status the call before left.
        p.m_strStatus.clear();
        // An image of no bytes is refused with the same text as one that cannot be opened.
        p.DownloadFirmware(Image("empty.bin", ""));
        EXPECT_EQ(p.m_strStatus, "Software upgrade failed");
        EXPECT_EQ(host.BoxTexts(), (Lines{"Error opening file " + missing,
                                          "Error opening file " + (work / "empty.bin")}));
        for (const auto& e : Emu().Events()) EXPECT_NE(e.call, "usb_open");  // nothing sent
    }
    {
        // No gauge: the firmware stage's debug file names the image but no device.
        app.m_nDebug = 1;
        NewBus();
        host.ClearBoxes();
        AnswerBoxes(2);
        CDownloadBinPage p;
        EXPECT_EQ(p.DownloadBootloader(), -1);
        p.DownloadFirmware(path);
        // An ASSERT, since the next line indexes both boxes.
        ASSERT_EQ(host.Boxes().size(), 2u);
        EXPECT_EQ(host.Boxes()[0].text, host.Boxes()[1].text);  // the USB open failure
        EXPECT_EQ(p.m_strStatus, "Software upgrade failed");
        EXPECT_EQ(ReadFile(app.m_strDefaultDataDir + "/debug2.log"),
                  "Second file for download = " + path + "\r\n");
        EXPECT_EQ(host.WaitCursorDepth(), 0);
    }
}

// The loader stage writes debug.log and the firmware stage debug2.log, and only with the setting
// at exactly 1: 2 is not a higher level but writes nothing.
TEST_F(Upgrade, DebugOneWritesBothFilesAndDebugTwoNone) {
    const std::string loader = Pattern(70, "LDR");
    WriteFile(work / "morvboot.bin", loader);
    const std::string path = Image("firmware.bin", Pattern(70, "FW"));
    app.m_nDebug = 2;
    {
        auto& one = NewBus();
        one.AddLoaderGauge(0x9001).SetBlockSize(64);
        CDownloadBinPage p;
        ASSERT_EQ(p.DownloadBootloader(), 0);
        p.DownloadFirmware(path);
        EXPECT_EQ(p.m_strStatus, "Software upgrade complete");
    }
    // This has to be checked before the second half, which fills the same folder.
    EXPECT_TRUE(std::filesystem::is_empty(app.m_strDefaultDataDir));

    app.m_nDebug = 1;
    auto& one = NewBus();
    one.AddLoaderGauge(0x9001).SetBlockSize(64);
    CDownloadBinPage p;
    ASSERT_EQ(p.DownloadBootloader(), 0);
    p.DownloadFirmware(path);
    // 70 loader bytes go out as 64 + 6, hence two "Sending" lines and a total without checksum
    // bytes.
    EXPECT_EQ(ReadFile(app.m_strDefaultDataDir + "/debug.log"),
              "Connected Device: VID = 451, PID = 9001\r\n"
              "First file for download = " +
                  (work / "morvboot.bin") +
                  "\r\n"
                  "bIsVidPidTalvo = 0, bIsTalvoReady = 0, bOkToDownloadFile = 1\r\n"
                  "starting to download file...PID = 9001, VID = 451\r\n"
                  "Sending file content to EP 0x06\r\n"
                  "Sending file content to EP 0x06\r\n"
                  "Total sent bytes = 70\r\n");
    // The same 70 bytes as firmware are 64 + 2 = 66 and then 6 + 2 = 8, which makes the total 74.
    EXPECT_EQ(ReadFile(app.m_strDefaultDataDir + "/debug2.log"),
              "Connected Device: VID = 451, PID = 9001\r\n"
              "Second file for download = " +
                  path +
                  "\r\n"
                  "Sent command - init - sentCommandBytes = 4\r\n"
                  "Read back from gage on EP 0x82, buffer = OK 64, readbytes = 5, in 1 seconds\r\n"
                  "Waited for Delay of Microseconds = 0\r\n"
                  "Sending file content to EP 0x06\r\n"
                  "Total sent bytes = 66\r\n"
                  "Read back from gage on EP 0x82, buffer = OK 64, readbytes = 5, in 1 seconds\r\n"
                  "Waited for Delay of Microseconds = 0\r\n"
                  "Sending file content to EP 0x06\r\n"
                  "Total sent bytes = 74\r\n"
                  "Sent command - term - to EP 0x02, sentCommandbytes = 4\r\n"
                  "Waited for Delay of Microseconds = 0\r\n");
}

TEST_F(Upgrade, DebugFileOfTheOneStepStageHasTheUpdateLines) {
    app.m_nDebug = 1;
    // This wait is in microseconds, unlike the pause after the loader. It comes once after the
    // answer to "init" and once after "term", which adds the 500 to the clock below.
    app.m_nWaitAfterReceiveOK = 250;
    Emu().AddNewModelGauge(0x237A, 0x1000);
    // 10 image bytes and 2 of checksum give the total of 12 in the log.
    const std::string path = Image("fw.bin", "RPRC012345");
    CDownloadBinPage p;
    p.DownloadImage(path);
    EXPECT_EQ(ReadFile(app.m_strDefaultDataDir + "/debug.log"),
              "Connected Device: VID = 237a, PID = 1000\r\n"
              "First file for download = " +
                  path +
                  "\r\n"
                  "Talvo mode\r\n"
                  "Sent command - update - on EP 0x02, sentCommandBytes = 6\r\n"
                  "Reading back on EP 0x82\r\n"
                  "Read back from gage on EP 0x82, buffer = ready, readbytes = 5\r\n"
                  "bIsTalvoReady = true, bOkToDownloadFile = true\r\n"
                  "bIsVidPidTalvo = 1, bIsTalvoReady = 1, bOkToDownloadFile = 1\r\n"
                  "starting to download file...PID = 1000, VID = 237a\r\n"
                  "Sent command - init - sentCommandBytes = 4\r\n"
                  "Read back from gage on EP 0x82, buffer = OK 62, readbytes = 5, in 1 seconds\r\n"
                  "Waited for Delay of Microseconds = 250\r\n"
                  "Sending file content to EP 0x01\r\n"
                  "Total sent bytes = 12\r\n"
                  "Sent command - term - to EP 0x02, sentCommandbytes = 4\r\n"
                  "Waited for Delay of Microseconds = 250\r\n");
    // 6 s after "update", 10 s before "init", 6 s after it, and the two busy waits.
    EXPECT_EQ(clock.NowMicroseconds(), 22000000 + 500);
}

// The chooser opens in the download folder if one is set, else in the host folder, else in "data"
// under the working folder.
TEST_F(Upgrade, FileChooserFolderAndDownloadDirPath) {
    struct Case {
        std::string host, download, expected;
    };
    const std::string cwdData = work / "data";
    const Case cases[] = {
        {"", "", cwdData},
        {"/pc/host", "", "/pc/host"},
        {"/pc/host", "/pc/fw", "/pc/fw"},
    };
    for (const Case& c : cases) {
        app.m_strHostDirPath = c.host;
        app.m_strDownloadDirPath = c.download;
        CDownloadBinPage p;
        RunPage(p, [&] {
            // nullopt stands for a cancelled dialog. The chooser is opened just to record the
            // options it was given.
            host.AnswerOpenFile(std::nullopt);
            p.ClickButton(IDC_BTN_SELECT_FILE);
        });
        ASSERT_FALSE(host.Choosers().empty());
        const auto& options = host.Choosers().back().options;
        EXPECT_EQ(options.initialFolder, c.expected);
        EXPECT_EQ(options.filter, "Binary Files (*.bin)|*.bin||");
        EXPECT_EQ(options.title, "Select a File for Download");
    }

    // A choice is remembered; a cancelled dialog empties the path and disables the start.
    app.m_strDownloadDirPath.clear();
    // The test does not create this file: choosing it is enough to remember its folder.
    const std::string chosen = work / "images/fw.bin";
    RunPage(page, [&] {
        host.AnswerOpenFile(chosen);
        page.ClickButton(IDC_BTN_SELECT_FILE);
        EXPECT_EQ(page.GetDlgItemText(IDC_EDIT_DOWNLOAD_FILE), chosen);
        EXPECT_TRUE(page.GetDlgItem(IDC_BTN_DOWNLOAD)->IsWindowEnabled());
        host.AnswerOpenFile(std::nullopt);
        page.ClickButton(IDC_BTN_SELECT_FILE);
        EXPECT_EQ(page.GetDlgItemText(IDC_EDIT_DOWNLOAD_FILE), "");
        EXPECT_FALSE(page.GetDlgItem(IDC_BTN_DOWNLOAD)->IsWindowEnabled());
    });
    EXPECT_EQ(host.Choosers().back().options.initialFolder, work / "images");
    EXPECT_TRUE(host.Boxes().empty());
    // The cancelled dialog emptied the path in the edit box but left the remembered folder alone.
    EXPECT_EQ(app.m_strDownloadDirPath, work / "images");
    EXPECT_NE(ReadFile(app.SettingsIniPath()).find("DownloadDirPath=" + (work / "images")),
              std::string::npos);
}

// Settings.ini that cannot be written (a folder in its place, or a read-only file): the choice
// of a file says the folder is kept for this session only, and the next choice opens in it.
TEST_F(Upgrade, UnwritableSettingsAreToldWhenAFileIsChosen) {
    const std::string settings = app.SettingsIniPath();
    const std::string chosen = work / "images/fw.bin";
    const std::string before = "[CONFIG]\r\nDownloadDirPath=/pc/fw\r\n";
    for (bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "a folder" : "read-only");
        testsupport::MakeUnwritable(settings, folder, before);
        // Set again in each round, because the choice made in the round before left work/images
        // here.
        app.m_strDownloadDirPath = "/pc/fw";
        RunPage(page, [&] {
            host.ClearBoxes();
            host.AnswerBox(IDOK);
            host.AnswerOpenFile(chosen);
            page.ClickButton(IDC_BTN_SELECT_FILE);
            ASSERT_EQ(host.Boxes().size(), 1u);
            EXPECT_EQ(host.Boxes()[0].text,
                      "Error opening file - " + settings +
                          "\n\nThe folder of the chosen file is kept for this session only: "
                          "the next choice of a file opens there, the next start does not.");
            EXPECT_EQ(host.Boxes()[0].Icon(), MB_ICONERROR);
            // The file chosen is taken all the same.
            EXPECT_EQ(page.GetDlgItemText(IDC_EDIT_DOWNLOAD_FILE), chosen);
            EXPECT_TRUE(page.GetDlgItem(IDC_BTN_DOWNLOAD)->IsWindowEnabled());
            // Opened and cancelled so that the folder it starts in can be checked below.
            host.AnswerOpenFile(std::nullopt);
            page.ClickButton(IDC_BTN_SELECT_FILE);
        });
        EXPECT_EQ(host.Choosers().back().options.initialFolder, work / "images");
        // The settings path must still be as MakeUnwritable left it: the folder in its place, or
        // the file with its old contents.
        EXPECT_TRUE(testsupport::StillUnwritten(settings, folder, before));
    }
}

// The texts set here apply when a loader gauge or none is found. A gauge of vendor 0x237A gets
// fixed instructions, with a name that goes by its product and not by m_strGageName.
TEST_F(Upgrade, InstructionsFollowTheGaugeFoundOnActivation) {
    app.m_strGageName = "RV-42";
    app.m_arrUiText[shell::UiTextIndex(117)] = "Connect %s; %s %s %s %n";
    app.m_arrUiText[shell::UiTextIndex(118)] = "Switch %s on";
    app.m_arrUiText[shell::UiTextIndex(119)] = "";
    app.m_arrUiText[shell::UiTextIndex(120)] = "Click %s";
    app.m_arrUiText[shell::UiTextIndex(128)] = "";
    // In text 117 the first three %s take the gauge name, the fourth comes out empty and %n stays
    // as it is. The %s of text 120 is empty too, and the empty text 119 still takes up a line.
    const std::string initial = "Connect RV-42; RV-42 RV-42  %n\nSwitch RV-42 on\n\nClick ";

    struct Case {
        std::uint16_t vendor, product;
        std::string text;
    };
    const Case cases[] = {
        {0x0451, 0x9001, initial},
        {0, 0, initial},
        {0x237A, 0x1001,
         "1. Make sure TALVO-Pro is plugged into the PC via USB.\n"
         "2. Make sure TALVO-Pro is on (not in battery charge screen).\n"
         "3. Click on Start Download.\n"},
        {0x237A, 0x2000,
         "1. Make sure TALVO 9 is plugged into the PC via USB.\n"
         "2. Make sure TALVO 9 is on (not in battery charge screen).\n"
         "3. Click on Start Download.\n"},
    };
    for (const Case& c : cases) {
        auto& one = NewBus();
        // The row with vendor 0 matches neither condition, so its bus stays without a gauge.
        if (c.vendor == 0x0451) one.AddLoaderGauge(c.product);
        if (c.vendor == 0x237A) one.AddNewModelGauge(c.vendor, c.product);
        CDownloadBinPage p;
        RunPage(p, [&] {
            // No button is pressed before these checks: bringing the page up is enough to look for
            // the gauge and set the text. The start stays disabled even with a gauge found, as no
            // file is chosen yet.
            EXPECT_EQ(p.GetDlgItemText(IDC_STATIC_USER_INSTRUCTIONS), c.text) << c.product;
            EXPECT_FALSE(p.GetDlgItem(IDC_BTN_DOWNLOAD)->IsWindowEnabled());
            EXPECT_FALSE(p.GetDlgItem(IDC_COMBO_GAGE_MODEL)->IsWindowVisible());
        });
    }
}

}  // namespace
