// Copying files with the transfer page, against the gauge emulator on the virtual clock: from
// the gauge (one connection per file, text and raw files, the overwrite question, names from
// the listing that must stay in the data folder) and to the gauge (pieces and answers, the
// name checks, the gauge's error answers, silence, the debug file).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "TransferTestSupport.h"
#include "dataview/DataFileDump.h"
#include "dataview/DataFileReader.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "tests/support/LongLineFile.h"

namespace {

using namespace platform::ui;
using transfertest::ReadFile;
using transfertest::TransferPageTest;
using transfertest::WriteFile;
using transfertest::fs::exists;

const char* kUsbOpenFailure =
    "Error in initializing USB device.\n\nMake sure that RV-42 is ON and is connnected to USB "
    "port of your PC. Unplug and replug USB cable if failure continues.";

// Every byte value, so a raw file shows that zero bytes and 0xFF travel unchanged.
std::string AllBytes(int count) {
    std::string bytes = "BM";
    for (int i = 0; i < count; ++i) bytes.push_back(static_cast<char>((i * 7) & 0xFF));
    return bytes;
}

// A datalogger file of five lines of 40 bytes, each with its line feed.
std::string FiveLines() {
    const std::string lines[] = {"Filename,Type,Units,", "P1,LINEAR,IN,", "1,0.250,IN,",
                                 "2,0.251,IN,", "3,0.252,IN,"};
    std::string content;
    for (const std::string& l : lines) content += l + std::string(39 - l.size(), 'x') + "\n";
    return content;
}

struct CopyToPc : TransferPageTest {
    // Lists the gauge and selects the named rows (the first replaces the selection).
    void ListAndSelect(CFileTransferPage& page, const std::vector<std::string>& names) {
        page.ClickButton(IDC_FT_BTN_GAGE_DIR);
        auto& list = *page.GageList();
        bool first = true;
        for (const std::string& name : names) {
            list.UserClick(Row(list, name), 0, !first);
            first = false;
        }
    }
    std::string Status(const CFileTransferPage& page) const {
        return page.GetDlgItemText(IDC_FT_STATIC_STATUS);
    }
};

TEST_F(CopyToPc, EachSelectedFileTakesItsOwnConnectionAndPause) {
    Load("WaitMultipleFileTransfer=3000\r\n");
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    const std::string csv = "Filename,Type,Units\nA,LINEAR,IN\n";
    const std::string bmp = AllBytes(300);
    g.PutFile("/dev/datalog", "A.CSV", csv, "LINEAR");
    g.PutFile("/dev/datalog", "NOTE.TXT", "line one\nline two\n", "TXT");
    g.PutFile("/dev/datalog", "PIC.BMP", bmp, "BMP");
    RunPage([&](CFileTransferPage& page) {
        ListAndSelect(page, {"A.CSV", "NOTE.TXT", "PIC.BMP"});
        ASSERT_TRUE(page.GetDlgItem(IDC_FT_BTN_FROM_GAGE)->IsUsable());
        emu.ClearLog();
        page.ClickButton(IDC_FT_BTN_FROM_GAGE);
        EXPECT_EQ(Status(page), "File transfer complete. File PIC.BMP saved");
        EXPECT_FALSE(page.GetDlgItem(IDC_FT_BTN_FROM_GAGE)->IsWindowEnabled());
        EXPECT_EQ(Column(*page.HostList(), 0),
                  (std::vector<std::string>{"A.CSV", "NOTE.TXT", "PIC.BMP"}));
    });
    EXPECT_EQ(g.Commands(),
              (std::vector<std::string>{"dir /dev/datalog", "read /dev/datalog/A",
                                        "read /dev/datalog/NOTE", "read /dev/datalog/PIC"}));
    EXPECT_EQ(CountCalls("usb_open"), 3);
    EXPECT_EQ(CountCalls("usb_reset"), 3);
    EXPECT_EQ(CountCalls("usb_close"), 3);
    // After each file: reset, close, then WaitMultipleFileTransfer before anything else.
    const auto events = emu.Events();
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].call != "usb_close") continue;
        const std::int64_t next =
            i + 1 < events.size() ? events[i + 1].timeUs : clock.NowMicroseconds();
        EXPECT_GE(next - events[i].timeUs, 3000000) << "after the close at event " << i;
    }
    // Text files in text mode without the end packet; the bitmap byte for byte.
    EXPECT_EQ(ReadFile(dataDir + "/A.CSV"), "Filename,Type,Units\r\nA,LINEAR,IN\r\n");
    EXPECT_EQ(ReadFile(dataDir + "/NOTE.TXT"), "line one\r\nline two\r\n");
    EXPECT_EQ(ReadFile(dataDir + "/PIC.BMP"), bmp);
    EXPECT_EQ(emu.LeakReport(), "");
}

TEST_F(CopyToPc, TextFileGetsOneCrLfPerLineWhicheverLineEndTheGaugeSends) {
    Load();
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    const std::string fixtures = std::string(std::getenv("VARNIX_SOURCE_DIR")) + "/tests/fixtures";
    const std::string crlf = ReadFile(fixtures + "/datalog/plain-crlf.csv");
    g.PutFile("/dev/datalog", "CRLF.CSV", crlf, "LINEAR");
    g.PutFile("/dev/datalog", "LF.CSV", ReadFile(fixtures + "/datalog/plain.csv"), "LINEAR");
    g.PutFile("/dev/datalog", "CR.TXT", "a\rb\r\n\r\nc\n", "TXT");
    RunPage([&](CFileTransferPage& page) {
        ListAndSelect(page, {"CRLF.CSV", "LF.CSV", "CR.TXT"});
        page.ClickButton(IDC_FT_BTN_FROM_GAGE);
        EXPECT_EQ(Column(*page.HostList(), 1), (std::vector<std::string>{"", "LINEAR", "LINEAR"}));
    });
    // Never CR CR LF: the data view reads both copies as it reads the gauge's own file.
    const std::string golden = ReadFile(fixtures + "/datalog/plain.dump.txt");
    for (const char* name : {"CRLF.CSV", "LF.CSV"}) {
        const std::string saved = ReadFile(dataDir + "/" + name);
        EXPECT_EQ(saved, crlf) << name;
        dataview::DataFile file;
        ASSERT_EQ(dataview::ParseDataFile(saved, file), dataview::ReadStatus::Ok) << name;
        EXPECT_EQ(dataview::DumpDataFile(file), golden) << name;
    }
    EXPECT_EQ(ReadFile(dataDir + "/CR.TXT"), "a\rb\r\n\r\nc\r\n");  // a lone CR stays
}

TEST_F(CopyToPc, ScreenCaptureAsksTheCardOfEveryGaugeAndSavesTheBitmapAsIs) {
    Load();
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    const std::string screen = AllBytes(200);
    g.SetScreen(screen);
    RunPage([&](CFileTransferPage& page) {
        page.ClickButton(IDC_FT_BTN_SCREENCAPTURE);
        EXPECT_EQ(Status(page), "File transfer complete. File SCREEN.BMP saved");
        EXPECT_EQ(page.m_bScreenCapture, 0);
        EXPECT_EQ(Column(*page.HostList(), 0), (std::vector<std::string>{"SCREEN.BMP"}));
    });
    EXPECT_EQ(g.Commands(), (std::vector<std::string>{"read /sd/datalog/SCREEN"}));
    EXPECT_EQ(ReadFile(dataDir + "/SCREEN.BMP"), screen);
}

// The capture is one bitmap of the gauge's screen: a gauge that keeps sending after it (one
// byte or 64 every millisecond) fails it within the capture's own bound (2 MiB or 60 s), not a
// file's 30 minutes, and the PC gets no SCREEN.BMP; a screen of 800 x 600 pixels at 24 bits
// per pixel, larger than a gauge's, still comes whole.
TEST_F(CopyToPc, ScreenCaptureUnderEndlessDataFailsWithinItsOwnBound) {
    struct Case {
        const char* what;
        std::string screen;
        std::string packet;  // sent every millisecond after the screen; "" none
    };
    const std::string large = "BM" + std::string(800 * 600 * 3 + 52, '\x7F');
    const Case cases[] = {
        {"one byte a millisecond", AllBytes(200), "D"},
        {"64 bytes a millisecond", AllBytes(200), std::string(64, 'D')},
        {"a large screen", large, ""},
    };
    Load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gaugeemu::Gauge& g = emu.AddOldModelGauge();
        g.SetScreen(c.screen);
        if (!c.packet.empty()) g.RepeatPacket(c.packet, 1);
        const std::int64_t start = clock.NowMilliseconds();
        RunPage([&](CFileTransferPage& page) {
            page.ClickButton(IDC_FT_BTN_SCREENCAPTURE);
            EXPECT_EQ(Status(page), c.packet.empty()
                                        ? "File transfer complete. File SCREEN.BMP saved"
                                        : "File transfer failed");
        });
        // The drain's window, the wait after the read command, the capture's cap, then one
        // read window and the pause after the file.
        EXPECT_LE(clock.NowMilliseconds() - start,
                  1000 + app.m_nWaitAfterSendingFileReadCommand +
                      gaugelink::protocol::kScreenCaptureBounds.maxMs + 1000 +
                      app.m_nWaitMultipleFileTransfer);
        EXPECT_EQ(exists(dataDir + "/SCREEN.BMP"), c.packet.empty());
        if (c.packet.empty()) {
            EXPECT_TRUE(ReadFile(dataDir + "/SCREEN.BMP") == c.screen);
        }
        transfertest::fs::remove(dataDir + "/SCREEN.BMP");
        g.StopRepeating();
        EXPECT_EQ(emu.LeakReport(), "");
        g.Unplug();
    }
}

TEST_F(CopyToPc, ExistingFileIsReplacedOnlyWhenEmptyOrTheUserSaysYes) {
    Load();
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    g.PutFile("/dev/datalog", "A.CSV", "new\n", "LINEAR");
    WriteFile(dataDir + "/A.CSV", "old bytes\r\n");
    host.AnswerBox("File already exists", IDNO);
    RunPage([&](CFileTransferPage& page) {
        ListAndSelect(page, {"A.CSV"});
        page.ClickButton(IDC_FT_BTN_FROM_GAGE);
        EXPECT_EQ(Status(page), "Transfer complete");
        EXPECT_EQ(ReadFile(dataDir + "/A.CSV"), "old bytes\r\n");

        WriteFile(dataDir + "/A.CSV", "");  // an empty file is replaced without a question
        page.GageList()->UserClick(0);
        page.ClickButton(IDC_FT_BTN_FROM_GAGE);
        EXPECT_EQ(Status(page), "File transfer complete. File A.CSV saved");
    });
    EXPECT_EQ(ReadFile(dataDir + "/A.CSV"), "new\r\n");
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].text, "File already exists. Do you want to overwrite?");
    EXPECT_EQ(host.Boxes()[0].type, MB_YESNO | MB_ICONQUESTION);
}

TEST_F(CopyToPc, ListingNameThatLeavesTheDataFolderIsRefused) {
    Load();
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    g.Script("dir /dev/datalog",
             "../EVIL.CSV,CSV,12/18/2026 09:45:00,\r\nSUB/X.CSV,CSV,12/18/2026 09:45:00,\r\n");
    host.AnswerBox(IDOK);
    RunPage([&](CFileTransferPage& page) {
        ListAndSelect(page, {"../EVIL.CSV", "SUB/X.CSV"});
        page.ClickButton(IDC_FT_BTN_FROM_GAGE);
        EXPECT_EQ(Status(page), "File transfer failed");
        EXPECT_EQ(page.HostList()->GetItemCount(), 0);
    });
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].text,
              "These files were not copied to the PC:\n"
              "../EVIL.CSV - the name leads out of the PC data folder or holds control characters\n"
              "SUB/X.CSV - the name leads out of the PC data folder or holds control characters");
    EXPECT_EQ(g.Commands(), (std::vector<std::string>{"dir /dev/datalog"}));
    EXPECT_FALSE(exists(transfertest::fs::path(dataDir).parent_path() / "EVIL.CSV"));
    EXPECT_FALSE(exists(dataDir + "/SUB"));
}

// Junk and an empty packet at every connect, and the read command not taken the first time:
// the retry's new connection is drained too, so the saved file holds the gauge's bytes only.
TEST_F(CopyToPc, ReadWrittenAgainOnANewConnectionSavesOnlyTheFilesBytes) {
    Load();
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    g.PutFile("/dev/datalog", "A.CSV", "x,y\r\n", "LINEAR");
    g.PutFile("/dev/datalog", "PIC.BMP", AllBytes(100), "BMP");
    g.SetPendingAtConnect({"junk", ""});
    for (const char* name : {"A.CSV", "PIC.BMP"}) {
        SCOPED_TRACE(name);
        RunPage([&](CFileTransferPage& page) {
            ListAndSelect(page, {name});
            g.ForceWriteResult(0, 1);
            page.ClickButton(IDC_FT_BTN_FROM_GAGE);
            EXPECT_EQ(Status(page), std::string("File transfer complete. File ") + name + " saved");
        });
    }
    EXPECT_EQ(ReadFile(dataDir + "/A.CSV"), "x,y\r\n");
    EXPECT_EQ(ReadFile(dataDir + "/PIC.BMP"), AllBytes(100));
    EXPECT_TRUE(host.Boxes().empty());
    EXPECT_EQ(emu.LeakReport(), "");
}

// Dots inside a name are no way out of the data folder: "A..B.CSV" is copied, while ".." as a
// path part, or as the whole name, is still refused with the true reason.
TEST_F(CopyToPc, NameWithDotsInsideIsCopiedWhileDotDotPartsAreRefused) {
    Load();
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    std::string listing;
    for (const char* name : {"A..B.CSV", "../X.CSV", "..", "A/../B"})
        listing += std::string(name) + ",CSV,12/18/2026 09:45:00,\r\n";
    g.Script("dir /dev/datalog", listing);
    g.Script("read /dev/datalog/A..B", "x,y\r\n");
    host.AnswerBox(IDOK);
    RunPage([&](CFileTransferPage& page) {
        ListAndSelect(page, {"A..B.CSV", "../X.CSV", "..", "A/../B"});
        page.ClickButton(IDC_FT_BTN_FROM_GAGE);
        EXPECT_EQ(Status(page), "File transfer complete. File A..B.CSV saved");
        EXPECT_EQ(Column(*page.HostList(), 0), std::vector<std::string>{"A..B.CSV"});
    });
    EXPECT_EQ(ReadFile(dataDir + "/A..B.CSV"), "x,y\r\n");
    EXPECT_EQ(g.Commands(),
              (std::vector<std::string>{"dir /dev/datalog", "read /dev/datalog/A..B"}));
    const std::string why =
        " - the name leads out of the PC data folder or holds control characters";
    EXPECT_EQ(host.BoxTexts(),
              std::vector<std::string>{"These files were not copied to the PC:\n.." + why +
                                       "\n../X.CSV" + why + "\nA/../B" + why});
}

TEST_F(CopyToPc, FileThatCannotBeWrittenIsReportedNotPassedOffAsSaved) {
    // The PC name is taken by something a file cannot be written into: a folder, a FIFO (the
    // write would wait for a reader for ever) or a link to /dev/null (the file would vanish).
    namespace fs = transfertest::fs;
    const struct {
        const char* what;
        std::function<void(const std::string&)> make;
    } kinds[] = {
        {"folder", [](const std::string& p) { fs::create_directory(p); }},
        {"FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        {"link to /dev/null", [](const std::string& p) { fs::create_symlink("/dev/null", p); }},
    };
    Load();
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    g.PutFile("/dev/datalog", "A.CSV", "data\n", "LINEAR");
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        const std::string target = dataDir + "/A.CSV";
        kind.make(target);
        const fs::file_type before = fs::symlink_status(target).type();
        host.ClearBoxes();
        host.AnswerBox(IDOK);
        RunPage([&](CFileTransferPage& page) {
            ListAndSelect(page, {"A.CSV"});
            page.ClickButton(IDC_FT_BTN_FROM_GAGE);
            EXPECT_EQ(Status(page), "File transfer failed");
        });
        ASSERT_EQ(host.Boxes().size(), 1u);
        EXPECT_EQ(host.Boxes()[0].text, "Error opening file - " + target);
        EXPECT_EQ(host.Boxes()[0].Icon(), MB_ICONERROR);
        EXPECT_EQ(fs::symlink_status(target).type(), before);
        EXPECT_EQ(std::distance(fs::directory_iterator(dataDir), fs::directory_iterator()), 1);
        fs::remove(target);
    }
    EXPECT_EQ(emu.LeakReport(), "");
}

TEST_F(CopyToPc, LongDataFolderIsUsedWholeAndOneTheSystemRefusesIsReportedWhole) {
    const std::string deep = work / (std::string(120, 'd') + "/" + std::string(120, 'e') + "/" +
                                     std::string(120, 'f'));   // well past 260 characters
    const std::string refused = work / std::string(300, 'x');  // no file system takes this name
    for (const std::string& folder : {deep, refused}) {
        Load("", "[CONFIG]\r\nHostDirPath=" + folder + "\r\n");
        gaugeemu::Gauge& g = emu.AddOldModelGauge();
        g.PutFile("/dev/datalog", "A.CSV", "data\n", "LINEAR");
        if (folder == refused) host.AnswerBox(IDOK);
        RunPage([&](CFileTransferPage& page) {
            EXPECT_EQ(page.GetDlgItemText(IDC_FT_EDIT_HOST_DIR), folder);
            ListAndSelect(page, {"A.CSV"});
            page.ClickButton(IDC_FT_BTN_FROM_GAGE);
            EXPECT_EQ(Status(page), folder == deep ? "File transfer complete. File A.CSV saved"
                                                   : "File transfer failed");
        });
        EXPECT_NE(ReadFile(SettingsPath()).find("HostDirPath=" + folder + "\r\n"),
                  std::string::npos);
        g.Unplug();
    }
    EXPECT_EQ(ReadFile(deep + "/A.CSV"), "data\r\n");
    EXPECT_EQ(host.BoxTexts(),
              (std::vector<std::string>{"Error opening file - " + refused + "/A.CSV"}));
}

// Nothing received fails the file: "File transfer failed", progress 0. No gauge on the bus is
// told by its box alone, for << Transfer << and for Screen Capture: the status line stays as
// it was, empty as each copy starts.
TEST_F(CopyToPc, NothingReceivedFailsTheFileAndNoGaugeIsToldByItsBoxAlone) {
    struct Case {
        const char* what;
        bool unplugged;
        int button;
        const char* status;
        std::vector<std::string> boxes;
    } cases[] = {
        {"nothing received", false, IDC_FT_BTN_FROM_GAGE, "File transfer failed", {}},
        {"no gauge, << Transfer <<", true, IDC_FT_BTN_FROM_GAGE, "", {kUsbOpenFailure}},
        {"no gauge, Screen Capture", true, IDC_FT_BTN_SCREENCAPTURE, "", {kUsbOpenFailure}},
    };
    Load();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gaugeemu::Gauge& g = emu.AddOldModelGauge();
        g.Script("dir /dev/datalog", "GONE.CSV,CSV,12/18/2026 09:45:00,\r\n");  // no such file
        host.ClearBoxes();
        for (std::size_t i = 0; i < c.boxes.size(); ++i) host.AnswerBox(IDOK);
        RunPage([&](CFileTransferPage& page) {
            ListAndSelect(page, {"GONE.CSV"});
            if (c.unplugged) g.Unplug();
            page.ClickButton(c.button);
            EXPECT_EQ(Status(page), c.status);
            EXPECT_EQ(page.GetControl<ProgressControl>(IDC_FT_PROGRESS)->GetPos(), 0);
        });
        EXPECT_EQ(host.BoxTexts(), c.boxes);
        EXPECT_FALSE(exists(dataDir + "/GONE.CSV"));
        EXPECT_FALSE(exists(dataDir + "/SCREEN.BMP"));
        if (!c.unplugged) g.Unplug();
    }
}

// A text answer is a whole file only when its end packet came and the gauge then fell silent;
// a binary one only when the gauge fell silent. Any other end cuts the file: it fails, nothing
// is written, and a PC file of that name keeps every byte.
TEST_F(CopyToPc, CutOffAnswerFailsTheFileAndKeepsThePcFile) {
    struct Case {
        const char* what;
        const char* name;
        std::function<void(gaugeemu::Gauge&)> fault;
        bool saved;
    };
    // Transfers of one file: the drain's read, the command, then one packet per line.
    const Case cases[] = {
        {"end packet of its own", "PLANT1.CSV", [](gaugeemu::Gauge&) {}, true},
        {"end packet in the last packet", "PLANT1.CSV",
         [](gaugeemu::Gauge& g) { g.SetEndPacketStyle(gaugeemu::EndPacketStyle::Embedded); },
         true},
        {"bitmap ended by silence", "PIC.BMP", [](gaugeemu::Gauge&) {}, true},
        {"gauge gone in the third line", "PLANT1.CSV",
         [](gaugeemu::Gauge& g) { g.DisconnectAtTransfer(5); }, false},
        {"gauge gone and back in the third line", "PLANT1.CSV",
         [](gaugeemu::Gauge& g) { g.DisconnectAtTransfer(5, /*replug=*/true); }, false},
        {"gauge gone at the end packet", "PLANT1.CSV",
         [](gaugeemu::Gauge& g) { g.DisconnectAtTransfer(8); }, false},
        {"gauge gone after the end packet", "PLANT1.CSV",
         [](gaugeemu::Gauge& g) { g.DisconnectAtTransfer(9); }, false},
        {"gauge gone inside the bitmap", "PIC.BMP",
         [](gaugeemu::Gauge& g) { g.DisconnectAtTransfer(5, /*replug=*/true); }, false},
        {"no end packet", "PLANT1.CSV",
         [](gaugeemu::Gauge& g) { g.SetEndPacketStyle(gaugeemu::EndPacketStyle::Absent); },
         false},
        {"silence", "PLANT1.CSV", [](gaugeemu::Gauge& g) { g.SetSilent(true); }, false},
    };
    Load();
    const std::string content = FiveLines();
    const std::string bmp = AllBytes(300);
    for (const Case& c : cases) {
        for (const bool existing : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (existing ? ", over a PC file" : ""));
            gaugeemu::Gauge& g = emu.AddOldModelGauge();
            g.PutFile("/dev/datalog", "PLANT1.CSV", content, "LINEAR");
            g.PutFile("/dev/datalog", "PIC.BMP", bmp, "BMP");
            const std::string path = dataDir + "/" + c.name;
            for (const auto& entry : transfertest::fs::directory_iterator(dataDir))
                transfertest::fs::remove_all(entry.path());
            if (existing) {
                WriteFile(path, "old\r\nbytes\r\n");
                if (c.saved) host.AnswerBox("File already exists", IDYES);
            }
            host.ClearBoxes();
            RunPage([&](CFileTransferPage& page) {
                ListAndSelect(page, {c.name});
                c.fault(g);
                page.ClickButton(IDC_FT_BTN_FROM_GAGE);
                EXPECT_EQ(Status(page), c.saved ? "File transfer complete. File " +
                                                      std::string(c.name) + " saved"
                                                : "File transfer failed");
            });
            if (c.saved) {
                EXPECT_EQ(ReadFile(path), c.name == std::string("PIC.BMP")
                                              ? bmp
                                              : platform::ReplaceAll(content, "\n", "\r\n"));
            } else if (existing) {
                EXPECT_EQ(ReadFile(path), "old\r\nbytes\r\n");
                EXPECT_TRUE(host.Boxes().empty()) << "no question for a file that failed";
            } else {
                EXPECT_FALSE(exists(path));
            }
            EXPECT_EQ(std::distance(transfertest::fs::directory_iterator(dataDir), {}),
                      c.saved || existing ? 1 : 0)
                << "no temporary file is left";
            EXPECT_EQ(emu.LeakReport(), "");
            g.Unplug();
        }
    }
}

// A gauge that keeps sending after the file: empty packets end the file one read window after
// its last byte, as silence does (a text file still needs its end packet); data without end
// is a cut file at the answer's 30 minutes: "File transfer failed", the PC file as it was.
TEST_F(CopyToPc, EndsWhateverTheGaugeKeepsSendingAndEndlessDataIsACutFile) {
    struct Case {
        const char* what;
        const char* name;
        const char* packet;
        int everyMs;
        bool endPacketAbsent;
        bool silent;
        bool saved;
    };
    const Case cases[] = {
        {"empty packets after the text file", "PLANT1.CSV", "", 1, false, false, true},
        {"empty packets after the bitmap", "PIC.BMP", "", 1, false, false, true},
        {"empty packets, no end packet", "PLANT1.CSV", "", 1, true, false, false},
        {"empty packets, bitmap without end packet", "PIC.BMP", "", 1, true, false, true},
        {"empty packets, no answer", "PLANT1.CSV", "", 1, false, true, false},
        {"data after the text file", "PLANT1.CSV", "DATA", 100, false, false, false},
        {"data after the bitmap", "PIC.BMP", "DATA", 100, false, false, false},
        {"data, no end packet", "PLANT1.CSV", "DATA", 100, true, false, false},
        {"data, no answer", "PIC.BMP", "DATA", 100, false, true, false},
    };
    Load();
    const std::string content = FiveLines();
    const std::string bmp = AllBytes(300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gaugeemu::Gauge& g = emu.AddOldModelGauge();
        g.PutFile("/dev/datalog", "PLANT1.CSV", content, "LINEAR");
        g.PutFile("/dev/datalog", "PIC.BMP", bmp, "BMP");
        const std::string path = dataDir + "/" + c.name;
        WriteFile(path, "old\r\nbytes\r\n");
        host.ClearBoxes();
        if (c.saved) host.AnswerBox("File already exists", IDYES);
        RunPage([&](CFileTransferPage& page) {
            ListAndSelect(page, {c.name});
            if (c.endPacketAbsent) g.SetEndPacketStyle(gaugeemu::EndPacketStyle::Absent);
            g.SetSilent(c.silent);
            g.RepeatPacket(c.packet, c.everyMs);
            const std::int64_t start = clock.NowMilliseconds();
            page.ClickButton(IDC_FT_BTN_FROM_GAGE);
            // The drain's window, the wait after the read command, then one read window after
            // the last byte or after the answer's time cap, and the pause after the file.
            EXPECT_LE(clock.NowMilliseconds() - start,
                      1000 + app.m_nWaitAfterSendingFileReadCommand +
                          (c.packet[0] ? gaugelink::protocol::kAnswerBounds.maxMs : 0) + 1000 +
                          app.m_nWaitMultipleFileTransfer);
            EXPECT_EQ(Status(page),
                      c.saved ? "File transfer complete. File " + std::string(c.name) + " saved"
                              : "File transfer failed");
        });
        EXPECT_EQ(ReadFile(path), !c.saved ? "old\r\nbytes\r\n"
                                  : c.name == std::string("PIC.BMP")
                                      ? bmp
                                      : platform::ReplaceAll(content, "\n", "\r\n"));
        g.StopRepeating();
        EXPECT_EQ(emu.LeakReport(), "");
        g.Unplug();
    }
}

TEST_F(CopyToPc, NameThePcFolderCannotHoldIsRefusedBeforeAnyTraffic) {
    Load();
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    const std::string longName = std::string(296, 'N') + ".CSV";  // 300 characters
    g.Script("dir /dev/datalog", longName + ",CSV,12/18/2026 09:45:00,\r\n");
    host.AnswerBox(IDOK);
    RunPage([&](CFileTransferPage& page) {
        ListAndSelect(page, {longName});
        emu.ClearLog();
        page.ClickButton(IDC_FT_BTN_FROM_GAGE);
        EXPECT_EQ(Status(page), "File transfer failed");
    });
    EXPECT_EQ(g.Commands(), (std::vector<std::string>{"dir /dev/datalog"}));
    EXPECT_EQ(Calls(), std::vector<std::string>{});
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].text, "These files were not copied to the PC:\n" + longName +
                                         " - the name is too long for the PC data folder");
}

// A selection of refused names and one good file: the good file is copied with its own status,
// and one box names each file that was not copied and why, its control bytes shown as \xNN.
TEST_F(CopyToPc, SkippedNamesAreToldBesideTheFileThatWasCopied) {
    const struct {
        const char* listed;  // as the gauge lists it
        const char* shown;   // as the message shows it
    } refused[] = {
        {"../EVIL1.CSV", "../EVIL1.CSV"},
        {"..\\EVIL2.CSV", "..\\EVIL2.CSV"},
        {"/tmp/EVIL3.CSV", "/TMP/EVIL3.CSV"},  // names are asked for in upper case
        {"A\x1b[2J.CSV", "A\\x1B[2J.CSV"},
    };
    Load();
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    std::string listing = "GOOD.CSV,LINEAR,12/18/2026 09:45:00,\r\n";
    std::vector<std::string> names = {"GOOD.CSV"};
    std::string expected = "These files were not copied to the PC:";
    for (const auto& r : refused) {
        listing += std::string(r.listed) + ",CSV,12/18/2026 09:45:00,\r\n";
        names.push_back(r.listed);
        expected += std::string("\n") + r.shown +
                    " - the name leads out of the PC data folder or holds control characters";
    }
    g.Script("dir /dev/datalog", listing);
    g.PutFile("/dev/datalog", "GOOD.CSV", "good\n", "LINEAR");
    host.AnswerBox(IDOK);
    RunPage([&](CFileTransferPage& page) {
        ListAndSelect(page, names);
        ASSERT_EQ(page.GageList()->GetSelectedCount(), 5);
        page.ClickButton(IDC_FT_BTN_FROM_GAGE);
        EXPECT_EQ(Status(page), "File transfer complete. File GOOD.CSV saved");
    });
    EXPECT_EQ(ReadFile(dataDir + "/GOOD.CSV"), "good\r\n");
    ASSERT_EQ(host.Boxes().size(), 1u);
    EXPECT_EQ(host.Boxes()[0].text, expected);
    EXPECT_EQ(host.Boxes()[0].Icon(), MB_ICONEXCLAMATION);
    EXPECT_EQ(g.Commands(), (std::vector<std::string>{"dir /dev/datalog", "read /dev/datalog/GOOD"}));
}

// A listed name goes in the read command as it is, blanks included, on both models: each file
// is saved whole under its own name, and a file whose name is a word of it is not read instead.
TEST_F(CopyToPc, NamesWithBlanksAreAskedForAsTheyAreAndSavedWhole) {
    Load();
    const std::vector<std::string> names = {" A.CSV", "A .CSV", "A B (2).CSV", "TANK 1.CSV",
                                            "A B.BMP"};
    for (const bool newModel : {false, true}) {
        SCOPED_TRACE(newModel ? "new model" : "old model");
        gaugeemu::Gauge& g =
            newModel ? emu.AddNewModelGauge(0x237A, 0x1000) : emu.AddOldModelGauge();
        for (const char* decoy : {"A.CSV", "TANK.CSV", "B.CSV", "A.BMP"})
            g.PutFile("/dev/datalog", decoy, "not this file\n", "LINEAR");
        for (const std::string& name : names) g.PutFile("/dev/datalog", name, name + "\n", "LINEAR");
        RunPage([&](CFileTransferPage& page) {
            ListAndSelect(page, names);
            page.ClickButton(IDC_FT_BTN_FROM_GAGE);
            EXPECT_EQ(Status(page), "File transfer complete. File TANK 1.CSV saved");
        });
        std::vector<std::string> inListOrder = names;
        std::sort(inListOrder.begin(), inListOrder.end());
        std::vector<std::string> expected = {"dir /dev/datalog"};
        for (const std::string& name : inListOrder) {
            expected.push_back("read /dev/datalog/" + name.substr(0, name.find('.')));
            EXPECT_EQ(ReadFile(dataDir + "/" + name), name + (name == "A B.BMP" ? "\n" : "\r\n"));
            transfertest::fs::remove(dataDir + "/" + name);
        }
        EXPECT_EQ(g.Commands(), expected);
        EXPECT_TRUE(host.Boxes().empty());
        EXPECT_EQ(emu.LeakReport(), "");
        g.Unplug();
    }
}

// The gauge knows a file by the part of its name before the first ".": a listed name with
// nothing there would read the folder itself ("read /dev/datalog/"). It is not asked for, and
// the user is told why.
TEST_F(CopyToPc, NameWithNothingBeforeItsFirstDotIsNotAskedFor) {
    Load();
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    g.Script("dir /dev/datalog", ".ABC,CSV,12/18/2026 09:45:00,\r\n..CSV,CSV,12/18/2026 09:45:00,\r\n");
    host.AnswerBox(IDOK);
    RunPage([&](CFileTransferPage& page) {
        ListAndSelect(page, {".ABC", "..CSV"});
        page.ClickButton(IDC_FT_BTN_FROM_GAGE);
        EXPECT_EQ(Status(page), "File transfer failed");
    });
    EXPECT_EQ(g.Commands(), (std::vector<std::string>{"dir /dev/datalog"}));
    const std::string why =
        " - nothing stands before the first \".\" of the name, so it would name the Gage folder";
    EXPECT_EQ(host.BoxTexts(), std::vector<std::string>{"These files were not copied to the PC:\n"
                                                        "..CSV" + why + "\n.ABC" + why});
    EXPECT_EQ(host.Boxes().at(0).Icon(), MB_ICONEXCLAMATION);
    EXPECT_EQ(emu.LeakReport(), "");
}

TEST_F(CopyToPc, OpenRefusedByPermissionsShowsTheOpenMessageAndTracesWhy) {
    Load();
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    g.PutFile("/dev/datalog", "A.CSV", "data\n", "LINEAR");
    host.AnswerBox(IDOK);
    host.AnswerBox(IDOK);
    RunPage([&](CFileTransferPage& page) {
        ListAndSelect(page, {"A.CSV"});
        g.FailOpen(1, EACCES);
        page.ClickButton(IDC_FT_BTN_FROM_GAGE);
        EXPECT_EQ(Status(page), "");  // the boxes tell it
    });
    // The layer's box and the page's, as for a gauge that is not there.
    EXPECT_EQ(host.BoxTexts(), (std::vector<std::string>{kUsbOpenFailure, kUsbOpenFailure}));
    const std::string trace = ReadFile(platform::GetCurrentFolder() + "/varnix-trace.log");
    // The listing's port reset re-enumerated the gauge as device 003.
    EXPECT_EQ(trace, "USB open failed on /dev/bus/usb/001/003: Permission denied\r\n");
    EXPECT_FALSE(exists(dataDir + "/A.CSV"));
}

TEST_F(CopyToPc, NewModelGaugeReadsAndWritesTheChosenMediaAndFolder) {
    Load();
    gaugeemu::Gauge& g = emu.AddNewModelGauge(0x237A, 0x2000);
    g.PutFile("/sd/notes", "MEMO.TXT", "remember\n", "TXT");
    g.PutFile("/dev/datalog", "PLANT1.CSV", "x\n", "LINEAR");
    WriteFile(dataDir + "/BACK.CSV", "Filename,Type,Units\r\nB,LINEAR,IN\r\n");
    RunPage([&](CFileTransferPage& page) {
        page.ClickButton(IDC_FT_BTN_GAGE_DIR);  // the gauge's memory, datalog
        page.GetControl<ComboBoxControl>(IDC_FT_COMBO_MEDIA)->UserSelect(1);
        page.GetControl<ComboBoxControl>(IDC_FT_COMBO_FOLDER)->UserSelect(2);
        ListAndSelect(page, {"MEMO.TXT"});
        page.ClickButton(IDC_FT_BTN_FROM_GAGE);
        EXPECT_EQ(Status(page), "File transfer complete. File MEMO.TXT saved");
        page.HostList()->UserClick(Row(*page.HostList(), "BACK.CSV"));
        page.ClickButton(IDC_FT_BTN_TO_GAGE);
        EXPECT_EQ(Status(page), "Transfer complete");
    });
    EXPECT_EQ(g.Commands(),
              (std::vector<std::string>{"dir /dev/datalog", "dir /sd/notes", "read /sd/notes/MEMO",
                                        "write /sd/notes/BACK"}));
    EXPECT_EQ(ReadFile(dataDir + "/MEMO.TXT"), "remember\r\n");
    EXPECT_EQ(g.FileBytes("/sd/notes", "BACK.CSV"), "Filename,Type,Units\r\nB,LINEAR,IN\r\n");
}

// ---- To the gauge ----------------------------------------------------------------------------

struct CopyToGage : TransferPageTest {
    // Puts the file in the data folder, selects it in the PC list and presses the button.
    void Send(CFileTransferPage& page, const std::string& name) {
        page.ClickButton(IDC_FT_BTN_HOST_REFRESH);
        auto& list = *page.HostList();
        list.UserClick(Row(list, name));
        page.OnTransferToGage();  // as the button, also for files it would not offer
    }
    // Writes to the gauge and answers read from it, in order ("W ..." / "R ..."); failed reads
    // show as "R -".
    std::vector<std::string> Exchange() const {
        std::vector<std::string> out;
        for (const auto& e : emu.Events()) {
            if (e.call == "usb_bulk_write") out.push_back("W " + gaugeemu::EscapeBytes(e.bytes));
            if (e.call == "usb_bulk_read")
                out.push_back(e.result > 0 ? "R " + gaugeemu::EscapeBytes(e.bytes) : "R -");
        }
        return out;
    }
    std::string Status(const CFileTransferPage& page) const {
        return page.GetDlgItemText(IDC_FT_STATIC_STATUS);
    }
};

TEST_F(CopyToGage, FiveLinesGoAsFiveAnsweredPiecesThenAnEmptyPiece) {
    Load();
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    const std::string content = FiveLines();
    WriteFile(dataDir + "/PLANT1.CSV", content);
    RunPage([&](CFileTransferPage& page) {
        page.ClickButton(IDC_FT_BTN_HOST_REFRESH);
        page.HostList()->UserClick(0);
        ASSERT_TRUE(page.GetDlgItem(IDC_FT_BTN_TO_GAGE)->IsUsable());
        emu.ClearLog();
        page.ClickButton(IDC_FT_BTN_TO_GAGE);
        EXPECT_EQ(Status(page), "Transfer complete");
    });
    std::vector<std::string> expected = {"R -", "W write /dev/datalog/PLANT1"};  // drain first
    std::size_t pos = 0;
    for (int i = 0; i < 5; ++i) {
        expected.push_back("R OK");
        expected.push_back("W " + gaugeemu::EscapeBytes(content.substr(pos, 40)));
        pos += 40;
    }
    expected.push_back("R OK");
    expected.push_back("W ");  // the zero-length write that ends the file
    EXPECT_EQ(Exchange(), expected);
    ASSERT_EQ(g.WriteSessions().size(), 1u);
    EXPECT_EQ(g.WriteSessions()[0].Bytes(), content);
    EXPECT_TRUE(g.WriteSessions()[0].endedByEmptyPiece);
    EXPECT_TRUE(host.Boxes().empty());
    EXPECT_EQ(emu.LeakReport(), "");
}

struct AnswerCase {
    const char* answer;
    bool stops;
};

struct GaugeAnswers : CopyToGage, ::testing::WithParamInterface<AnswerCase> {};

TEST_P(GaugeAnswers, ErrorAndInvalidStopTheFileWithTheAnswerShown) {
    Load();
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    // An error answer to the second piece; an answer that stops nothing answers every piece.
    if (GetParam().stops)
        g.SetWriteErrorAt(2, GetParam().answer);
    else
        g.SetWriteAnswer(GetParam().answer);
    WriteFile(dataDir + "/PLANT1.CSV", FiveLines());
    if (GetParam().stops) host.AnswerBox(IDOK);
    RunPage([&](CFileTransferPage& page) {
        emu.ClearLog();
        Send(page, "PLANT1.CSV");
        EXPECT_EQ(Status(page), GetParam().stops ? "File transfer failed" : "Transfer complete");
    });
    int pieces = 0;
    for (const std::string& e : Exchange()) pieces += e.rfind("W ", 0) == 0 ? 1 : 0;
    if (GetParam().stops) {
        ASSERT_EQ(host.Boxes().size(), 1u);
        EXPECT_EQ(host.Boxes()[0].text, GetParam().answer);
        EXPECT_EQ(host.Boxes()[0].Icon(), MB_ICONERROR);
        EXPECT_EQ(pieces, 3);  // the command and the two pieces before the answer
    } else {
        EXPECT_TRUE(host.Boxes().empty());
        EXPECT_EQ(pieces, 7);  // the command, five pieces and the empty one
        EXPECT_EQ(g.WriteSessions().at(0).Bytes(), FiveLines());
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, GaugeAnswers,
                         ::testing::Values(AnswerCase{"ERROR x", true},
                                           AnswerCase{"Invalid y", true},
                                           AnswerCase{"error z", false}));

TEST_F(CopyToGage, SilentGaugeGetsThreeReadsThenTheNoAnswerMessage) {
    Load("WaitBetweenReadCommandRetry=700\r\n");
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    g.SetSilent(true);
    WriteFile(dataDir + "/PLANT1.CSV", FiveLines());
    host.AnswerBox(IDOK);
    RunPage([&](CFileTransferPage& page) {
        emu.ClearLog();
        Send(page, "PLANT1.CSV");
        EXPECT_EQ(Status(page), "File transfer failed");
    });
    EXPECT_EQ(Exchange(), (std::vector<std::string>{"R -", "W write /dev/datalog/PLANT1", "R -",
                                                    "R -", "R -"}));
    EXPECT_EQ(host.BoxTexts(),
              (std::vector<std::string>{"Error reading response for Write command or No "
                                        "response received from Gage"}));
}

TEST_F(CopyToGage, WriteThatTheGaugeDoesNotTakeEndsTheFileWithTheSendLineMessage) {
    struct Case {
        const char* what;
        std::function<void(gaugeemu::Gauge&)> fault;
        bool sent;
        int commandWrites;
    };
    const Case cases[] = {
        {"command refused once: sent again on a new connection",
         [](gaugeemu::Gauge& g) { g.ForceWriteResult(0, 1); }, true, 2},
        {"command refused twice", [](gaugeemu::Gauge& g) { g.ForceWriteResult(0, 2); }, false, 2},
        // drain, command, answer, first piece, answer, second piece: the gauge goes there
        {"gauge gone at the second piece", [](gaugeemu::Gauge& g) { g.DisconnectAtTransfer(6); },
         false, 1},
    };
    Load();
    const std::string content = FiveLines();
    WriteFile(dataDir + "/PLANT1.CSV", content);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gaugeemu::Gauge& g = emu.AddOldModelGauge();
        host.ClearBoxes();
        if (!c.sent) host.AnswerBox(IDOK);
        RunPage([&](CFileTransferPage& page) {
            emu.ClearLog();
            c.fault(g);
            Send(page, "PLANT1.CSV");
            EXPECT_EQ(Status(page), c.sent ? "Transfer complete" : "File transfer failed");
        });
        const std::vector<std::string> wire = Exchange();
        EXPECT_EQ(std::count(wire.begin(), wire.end(), "W write /dev/datalog/PLANT1"),
                  c.commandWrites);
        if (c.sent) {
            EXPECT_TRUE(host.Boxes().empty());
            EXPECT_EQ(g.WriteSessions().back().Bytes(), content);
        } else {
            EXPECT_EQ(host.BoxTexts(),
                      (std::vector<std::string>{"Error sending command or line to Gage"}));
        }
        EXPECT_EQ(emu.LeakReport(), "");
        g.Unplug();
    }
}

TEST_F(CopyToGage, NameLimitIsSixteenForTheOldModelAndThirtyTwoForTheNew) {
    Load();
    const std::string name = "ABCDEFGHIJKLMNOPQ.CSV";  // 17 characters before ".CSV"
    WriteFile(dataDir + "/" + name, FiveLines());
    gaugeemu::Gauge& old = emu.AddOldModelGauge();
    host.AnswerBox(IDOK);
    RunPage([&](CFileTransferPage& page) {
        Send(page, name);
        EXPECT_EQ(Status(page), "File transfer failed");
        old.Unplug();
        gaugeemu::Gauge& fresh = emu.AddNewModelGauge(0x237A, 0x1000);
        Send(page, name);
        EXPECT_EQ(Status(page), "Transfer complete");
        ASSERT_EQ(fresh.WriteSessions().size(), 1u);
        EXPECT_EQ(fresh.WriteSessions()[0].path, "/dev/datalog/ABCDEFGHIJKLMNOPQ");
    });
    EXPECT_TRUE(old.WriteSessions().empty());
    EXPECT_EQ(host.BoxTexts(),
              (std::vector<std::string>{"Invalid file name. Valid file name can be 16 characters "
                                        "or less containing 0-9,A-Z(upper case),+,-"}));
}

// A PC name may hold blanks: the write command carries it as it is, on both models and in the
// datalog and folder forms, and the file comes back from the gauge byte for byte.
TEST_F(CopyToGage, NamesWithBlanksGoToTheGaugeAndComeBackByteForByte) {
    struct Case {
        bool newModel;
        bool sdNotes;  // media "sd" and folder "notes" chosen: the folder form
        const char* name;
        const char* path;  // on the gauge
    };
    const Case cases[] = {{false, false, "A B.CSV", "/dev/datalog/A B"},
                          {true, false, "TANK 1.CSV", "/dev/datalog/TANK 1"},
                          {true, false, "A .CSV", "/dev/datalog/A "},
                          {true, true, "A B (2).CSV", "/sd/notes/A B (2)"}};
    Load();
    std::string content = FiveLines();
    for (std::size_t at = 0; (at = content.find('\n', at)) != std::string::npos; at += 2)
        content.insert(at, "\r");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gaugeemu::Gauge& g =
            c.newModel ? emu.AddNewModelGauge(0x237A, 0x1000) : emu.AddOldModelGauge();
        const std::string folder = c.sdNotes ? "/sd/notes" : "/dev/datalog";
        g.PutFile(folder, "A.CSV", "the gauge's A\n", "LINEAR");
        WriteFile(dataDir + "/" + c.name, content);
        RunPage([&](CFileTransferPage& page) {
            if (c.sdNotes) {
                page.ClickButton(IDC_FT_BTN_GAGE_DIR);
                page.GetControl<ComboBoxControl>(IDC_FT_COMBO_MEDIA)->UserSelect(1);
                page.GetControl<ComboBoxControl>(IDC_FT_COMBO_FOLDER)->UserSelect(2);
            }
            Send(page, c.name);
            EXPECT_EQ(Status(page), "Transfer complete");
            transfertest::fs::remove(dataDir + "/" + c.name);
            page.ClickButton(IDC_FT_BTN_GAGE_DIR);
            auto& list = *page.GageList();
            list.UserClick(Row(list, c.name));
            page.ClickButton(IDC_FT_BTN_FROM_GAGE);
            EXPECT_EQ(Status(page), std::string("File transfer complete. File ") + c.name + " saved");
        });
        ASSERT_EQ(g.WriteSessions().size(), 1u);
        EXPECT_EQ(g.WriteSessions()[0].path, c.path);
        EXPECT_EQ(g.FileBytes(folder, c.name), content);
        EXPECT_EQ(g.FileBytes(folder, "A.CSV"), "the gauge's A\n");
        EXPECT_EQ(ReadFile(dataDir + "/" + c.name), content);
        EXPECT_EQ(g.Commands().back(), "read " + std::string(c.path));
        EXPECT_TRUE(host.Boxes().empty());
        EXPECT_EQ(emu.LeakReport(), "");
        transfertest::fs::remove(dataDir + "/" + c.name);
        g.Unplug();
    }
}

// The name check lets ".CSV" through, with nothing before its first ".": the write would name
// the gauge's folder itself ("write /dev/datalog/"). The file is not sent, no command goes, and
// the user is told why.
TEST_F(CopyToGage, NameWithNothingBeforeItsFirstDotIsNotSent) {
    Load();
    for (const bool newModel : {false, true}) {
        SCOPED_TRACE(newModel ? "new model" : "old model");
        gaugeemu::Gauge& g =
            newModel ? emu.AddNewModelGauge(0x237A, 0x1000) : emu.AddOldModelGauge();
        WriteFile(dataDir + "/.CSV", FiveLines());
        host.ClearBoxes();
        host.AnswerBox(IDOK);
        RunPage([&](CFileTransferPage& page) {
            Send(page, ".CSV");
            EXPECT_EQ(Status(page), "File transfer failed");
        });
        EXPECT_TRUE(g.Commands().empty());
        EXPECT_TRUE(g.WriteSessions().empty());
        EXPECT_EQ(host.BoxTexts(),
                  std::vector<std::string>{"These files were not sent to the Gage:\n.CSV - nothing "
                                           "stands before the first \".\" of the name, so it "
                                           "would name the Gage folder"});
        EXPECT_EQ(host.Boxes().at(0).Icon(), MB_ICONEXCLAMATION);
        EXPECT_EQ(emu.LeakReport(), "");
        g.Unplug();
    }
}

// A file larger than any the gauge holds (one byte past the largest answer it may give) is
// refused by its size, as one that cannot be read, before it is read (and so before its zero
// bytes are seen).
TEST_F(CopyToGage, FileHoldingAZeroByteOrNoGaugeIsNotSent) {
    Load();
    gaugeemu::Gauge& g = emu.AddOldModelGauge();
    WriteFile(dataDir + "/NUL.CSV", std::string("Filename,Type\nA,LI\0NEAR,\n", 25));
    WriteFile(dataDir + "/PLANT1.CSV", FiveLines());
    ASSERT_TRUE(testsupport::WriteLongLineFile(dataDir + "/HUGE.CSV", "",
                                               gaugelink::protocol::kAnswerBounds.maxBytes + 1));
    host.AnswerBox(IDOK);
    host.AnswerBox(IDOK);
    host.AnswerBox(IDOK);
    RunPage([&](CFileTransferPage& page) {
        Send(page, "NUL.CSV");
        EXPECT_EQ(Status(page), "File transfer failed");
        Send(page, "HUGE.CSV");
        EXPECT_EQ(Status(page), "File transfer failed");
        g.Unplug();
        Send(page, "PLANT1.CSV");
        EXPECT_EQ(Status(page), "File transfer failed");
    });
    EXPECT_TRUE(g.Commands().empty());
    ASSERT_EQ(host.Boxes().size(), 3u);
    EXPECT_EQ(host.Boxes()[0].text, "The file holds a zero byte and cannot be sent to the Gage - " +
                                        dataDir + "/NUL.CSV");
    EXPECT_EQ(host.Boxes()[1].text, "Error opening file - " + dataDir + "/HUGE.CSV");
    EXPECT_EQ(host.Boxes()[2].text, kUsbOpenFailure);
    EXPECT_EQ(emu.LeakReport(), "");
}

TEST_F(CopyToGage, DebugOneWritesTheDebugFileOfTheSendAndOtherValuesNone) {
    for (int debug : {1, 2}) {
        Load("", "", debug);
        gaugeemu::Gauge& g = emu.AddOldModelGauge();
        WriteFile(dataDir + "/ONE.CSV", "ONE PIECE");
        RunPage([&](CFileTransferPage& page) { Send(page, "ONE.CSV"); });
        const std::string path = app.m_strDefaultDataDir + "/VarnixDebug.txt";
        if (debug == 1) {
            EXPECT_EQ(ReadFile(path),
                      "\r\nBefore opening file " + dataDir +
                          "/ONE.CSV\r\nUSB opened\r\nSuccess in sending command write "
                          "/dev/datalog/ONE\r\nResponse from gage OK\r\nSending line --> ONE "
                          "PIECE\r\nsentbytes = 9");
            transfertest::fs::remove(path);
        } else {
            EXPECT_FALSE(exists(path));
        }
        ASSERT_EQ(g.WriteSessions().size(), 1u);
        EXPECT_EQ(g.WriteSessions()[0].Bytes(), "ONE PIECE");
        g.Unplug();
    }
}

TEST_F(CopyToGage, DebugFileGoesToTheWorkingFolderWhenThereIsNoDefaultDataFolder) {
    Load("", "", 1);
    app.m_strDefaultDataDir.clear();
    emu.AddOldModelGauge();
    WriteFile(dataDir + "/ONE.CSV", "ONE PIECE");
    RunPage([&](CFileTransferPage& page) { Send(page, "ONE.CSV"); });
    EXPECT_EQ(ReadFile(app.m_strWorkingDir + "/VarnixDebug.txt")
                  .rfind("\r\nBefore opening file " + dataDir + "/ONE.CSV\r\n", 0),
              0u);
    EXPECT_FALSE(exists(dataDir + "/VarnixDebug.txt"));
}

}  // namespace
