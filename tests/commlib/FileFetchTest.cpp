// Fetching gauge files to disk and into memory.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "commlib/GageFile.h"
#include "tests/commlib/SondlinkTestSupport.h"

namespace sondlinktest {
namespace {

using FileFetchTest = SondlinkTest;

struct NameCase {
    const char* name;
    const char* namePart;
    const char* extension;
    bool binary;
};

TEST(GageFileName, ExtensionDecidesBetweenBinaryAndText) {
    const NameCase cases[] = {
        {"SCREEN.bmp", "SCREEN", ".bmp", true},
        {"SCREEN.BMP", "SCREEN", ".BMP", true},
        {"FW.BIN", "FW", ".BIN", true},
        {"fw.bin", "fw", ".bin", true},
        {"SCREEN.Bmp", "SCREEN", ".Bmp", false},
        {"ABC.CSV", "ABC", ".CSV", false},
        {".bmp", "", ".bmp", false},
        {"A.B.bmp", "A", ".B.bmp", false},
        {"NOTES", "NOTES", "", false},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        commlib::GageFileName split;
        ASSERT_TRUE(commlib::SplitGageFileName(c.name, &split));
        EXPECT_EQ(split.namePart, c.namePart);
        EXPECT_EQ(split.extension, c.extension);
        EXPECT_EQ(split.binary, c.binary);
    }
}

TEST(GageFileName, TextModeGivesCrLfLineEndsUpToTheFirstNul) {
    const std::string gauge("H1,H2\r\n1,2\n\n3\r\n\0tail", 21);
    EXPECT_EQ(commlib::TextModeBytes(gauge.data(), static_cast<int>(gauge.size())),
              "H1,H2\r\n1,2\r\n\r\n3\r\n");
    EXPECT_EQ(commlib::TextModeBytes("ab\ncd", 3), "ab\r\n") << "never past the length";
}

TEST_F(FileFetchTest, TextFileFromTheSdFolderIsReadAfterThePauseAndSavedAsText) {
    gaugeemu::Gauge& gauge = emu.AddNewModelGauge();
    gauge.PutFile("/sd/datalog", "ABC.CSV", "H1,H2\r\n1,2\n");
    SelectGageDirSd();
    ASSERT_EQ(GetFileFromGage("ABC.CSV", Folder().c_str()), GAGE_OK);
    EXPECT_EQ(ReadLocalFile(Folder() / "ABC.CSV"), "H1,H2\r\n1,2\r\n");
    EXPECT_EQ(gauge.Commands(), std::vector<std::string>{"read /sd/datalog/ABC"});

    const int write = FirstCall("usb_bulk_write");
    ASSERT_GE(write, 0);
    const auto events = Events();
    int firstRead = -1;
    for (int i = write; i < static_cast<int>(events.size()); ++i) {
        if (events[i].call == "usb_bulk_read") {
            firstRead = i;
            break;
        }
    }
    ASSERT_GT(firstRead, write);
    EXPECT_GE(TimeMs(firstRead) - TimeMs(write), 500);
    const int reset = LastCall("usb_reset");
    ASSERT_GE(reset, 0);
    EXPECT_LT(reset, LastCall("usb_close"));
    EXPECT_EQ(std::filesystem::directory_iterator(Folder())->path().filename(), "ABC.CSV")
        << "no temporary file is left";
}

TEST_F(FileFetchTest, BitmapIsSavedAndHandedOutByteForByte) {
    gaugeemu::Gauge& gauge = emu.AddNewModelGauge();
    std::string bmp = "BM";
    for (int i = 0; i < 200; ++i) bmp += static_cast<char>(i % 3 == 0 ? 0x00 : 0xFF);
    bmp[63] = '\xFF';  // a packet that ends in 0xFF is no end packet in a binary file
    bmp[64] = '\0';
    gauge.SetScreen(bmp);
    SelectGageDirSd();
    ASSERT_EQ(GetFileFromGage("SCREEN.bmp", Folder().c_str()), GAGE_OK);
    EXPECT_EQ(ReadLocalFile(Folder() / "SCREEN.bmp"), bmp);

    char* data = nullptr;
    int length = 0;
    ASSERT_EQ(GetFileContentFromGage("SCREEN.bmp", &data, &length), GAGE_OK);
    EXPECT_EQ(TakeBlock(data, length), bmp);
    EXPECT_EQ(emu.OpenHandles(), 0);
}

TEST_F(FileFetchTest, ContentOfATextFileEndsAtTheEndPacketWithANul) {
    gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
    gauge.PutFile("/dev/datalog", "NOTES.TXT", "N1\r\nN2\r\n", "TXT");
    char* data = nullptr;
    int length = 0;
    ASSERT_EQ(GetFileContentFromGage("NOTES.TXT", &data, &length), GAGE_OK);
    EXPECT_EQ(length, 8);
    EXPECT_EQ(data[8], '\0');
    EXPECT_EQ(TakeBlock(data, length), "N1\r\nN2\r\n");
    EXPECT_EQ(gauge.Commands(), std::vector<std::string>{"read /dev/datalog/NOTES"});
}

// A text file is whole at its end packet, a binary one when the gauge fell silent after it.
// A fetch cut otherwise gives -1004, saves nothing, keeps a local file of that name and hands
// out no block.
TEST_F(FileFetchTest, CutOffAnswerGivesNoResponseAndNoLocalFile) {
    struct Case {
        const char* what;
        const char* name;
        std::function<void(gaugeemu::Gauge&)> fault;
        bool whole;
    };
    // The transfers are: the drain's reads (the empty packet at connect, then a silent
    // window), the command, then one read per line of the file. The drain's count is taken
    // from a fetch without fault, so the gauge goes at the second line of the file.
    int drained = 0;
    {
        gaugeemu::Gauge& plain = emu.AddOldModelGauge();
        plain.SetPendingAtConnect({""});
        char* data = nullptr;
        int length = 0;
        GetFileContentFromGage("NONE.CSV", &data, &length);
        const std::vector<std::string> calls = Calls();
        drained = static_cast<int>(std::count(
            calls.begin(), calls.begin() + FirstCall("usb_bulk_write"), "usb_bulk_read"));
        ASSERT_GT(drained, 1);
        plain.Unplug();
    }
    const int secondLine = drained + 3;
    const Case cases[] = {
        {"end packet of its own", "ABC.CSV", [](gaugeemu::Gauge&) {}, true},
        {"end packet in the last packet", "ABC.CSV",
         [](gaugeemu::Gauge& g) { g.SetEndPacketStyle(gaugeemu::EndPacketStyle::Embedded); },
         true},
        {"bitmap ended by silence", "PIC.BMP", [](gaugeemu::Gauge&) {}, true},
        {"gauge gone in the second line", "ABC.CSV",
         [=](gaugeemu::Gauge& g) { g.DisconnectAtTransfer(secondLine); }, false},
        {"gauge gone and back in the second line", "ABC.CSV",
         [=](gaugeemu::Gauge& g) { g.DisconnectAtTransfer(secondLine, /*replug=*/true); }, false},
        {"gauge gone inside the bitmap", "PIC.BMP",
         [=](gaugeemu::Gauge& g) { g.DisconnectAtTransfer(secondLine, /*replug=*/true); },
         false},
        {"no end packet", "ABC.CSV",
         [](gaugeemu::Gauge& g) { g.SetEndPacketStyle(gaugeemu::EndPacketStyle::Absent); },
         false},
        {"silence", "ABC.CSV", [](gaugeemu::Gauge& g) { g.SetSilent(true); }, false},
    };
    const std::string text = "H1,H2\r\n1,2\r\n3,4\r\n";
    std::string bmp = "BM";
    for (int i = 0; i < 150; ++i) bmp += static_cast<char>(i % 5 == 0 ? 0xFF : i);
    for (const Case& c : cases) {
        for (const bool toDisk : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (toDisk ? ", to disk" : ", into memory"));
            gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
            gauge.PutFile("/dev/datalog", "ABC.CSV", text);
            gauge.PutFile("/dev/datalog", "PIC.BMP", bmp, "BMP");
            gauge.SetPendingAtConnect({""});
            c.fault(gauge);
            const std::string expected = c.name == std::string("PIC.BMP") ? bmp : text;
            if (toDisk) {
                const std::string path = PutLocalFile(c.name, "kept\r\n");
                EXPECT_EQ(GetFileFromGage(c.name, Folder().c_str()),
                          c.whole ? GAGE_OK : GAGE_ERR_NO_RESPONSE);
                EXPECT_EQ(ReadLocalFile(path), c.whole ? expected : "kept\r\n");
                EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder()), {}), 1)
                    << "no temporary file is left";
                std::filesystem::remove(path);
            } else {
                char* data = reinterpret_cast<char*>(1);
                int length = 7;
                EXPECT_EQ(GetFileContentFromGage(c.name, &data, &length),
                          c.whole ? GAGE_OK : GAGE_ERR_NO_RESPONSE);
                if (c.whole) {
                    EXPECT_EQ(TakeBlock(data, length), expected);
                } else {
                    EXPECT_EQ(data, nullptr);
                    EXPECT_EQ(length, 0);
                }
            }
            EXPECT_EQ(emu.OpenHandles(), 0);
            gauge.Unplug();
        }
    }
}

// Bytes the gauge held at connect ("junk" and an empty packet, on every connect) and the
// answer of a command the caller left unread belong to no file: each sequence gives the file's
// own bytes, on disk over the user's old file and in memory.
TEST_F(FileFetchTest, AFetchTakesNoBytesOfTheConnectOrOfAnAnswerLeftUnread) {
    const std::string text = "H1,H2\r\n1,2\r\n";
    const std::string bmp = "BM\x01\x02\xFF\xFF";
    for (const StaleInputSequence& sequence : StaleInputSequences()) {
        for (const char* name : {"A.CSV", "PIC.BMP"}) {
            for (const bool toDisk : {true, false}) {
                SCOPED_TRACE(std::string(sequence.what) + ", " + name +
                             (toDisk ? ", to disk" : ", into memory"));
                gaugeemu::Gauge& gauge = emu.AddNewModelGauge();
                gauge.PutFile("/dev/datalog", "A.CSV", text);
                gauge.PutFile("/dev/datalog", "PIC.BMP", bmp, "BMP");
                HoldStaleInput(gauge);
                const std::string own = name == std::string("A.CSV") ? text : bmp;
                sequence.before(gauge);
                if (toDisk) {
                    const std::string path = PutLocalFile(name, "the user's file\r\n");
                    EXPECT_EQ(GetFileFromGage(name, Folder().c_str()), GAGE_OK);
                    EXPECT_EQ(ReadLocalFile(path), own);
                    std::filesystem::remove(path);
                } else {
                    char* data = nullptr;
                    int length = 0;
                    EXPECT_EQ(GetFileContentFromGage(name, &data, &length), GAGE_OK);
                    EXPECT_EQ(TakeBlock(data, length), own);
                }
                EXPECT_EQ(emu.OpenHandles(), 0);
                gauge.Unplug();
            }
        }
    }
}

// A name from the gauge is one path part: only "." and ".." lead elsewhere, dots inside a
// name do not. Into memory a name that cannot be sent is a command that cannot be built.
TEST_F(FileFetchTest, DotsInsideANameAreFetchedAndARefusedNameGivesNoCommand) {
    gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
    gauge.PutFile("/dev/datalog", "A..B.CSV", "x,y\r\n");
    char* data = nullptr;
    int length = 0;
    ASSERT_EQ(GetFileContentFromGage("A..B.CSV", &data, &length), GAGE_OK);
    EXPECT_EQ(TakeBlock(data, length), "x,y\r\n");
    ASSERT_EQ(GetFileFromGage("A..B.CSV", Folder().c_str()), GAGE_OK);
    EXPECT_EQ(ReadLocalFile(Folder() / "A..B.CSV"), "x,y\r\n");
    EXPECT_EQ(gauge.Commands(),
              (std::vector<std::string>{"read /dev/datalog/A", "read /dev/datalog/A"}));

    for (const char* name : {"..", "../X.CSV", "A/../B", "A\\..\\B", "."}) {
        SCOPED_TRACE(name);
        emu.ClearLog();
        data = reinterpret_cast<char*>(1);
        length = 7;
        EXPECT_EQ(GetFileContentFromGage(name, &data, &length), GAGE_ERR_WRITE_FAILED);
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(length, 0);
        EXPECT_EQ(GetFileFromGage(name, Folder().c_str()), GAGE_ERR_FILE_NOT_FOUND);
        EXPECT_EQ(Calls(), std::vector<std::string>{});
    }
}

// A name goes in the read command as it is, blanks included, on both models: the file comes
// whole to disk and into memory, and a file whose name is a word of it is not taken for it.
TEST_F(FileFetchTest, NamesWithBlanksAreFetchedWholeOnBothModels) {
    const std::string text = "Filename,Type\r\nTANK 1,LINEAR\r\n1,0.250\r\n";
    const std::string bmp = "BM" + std::string(100, '\0') + "\xFF\xFF";
    const struct {
        const char* name;
        const std::string& bytes;
    } files[] = {{"TANK 1.CSV", text}, {"A B.CSV", text}, {" A.CSV", text},
                 {"tank (2).CSV", text}, {"B C.BMP", bmp}};
    for (const bool newModel : {false, true}) {
        SCOPED_TRACE(newModel ? "new model, /sd/datalog" : "old model, /dev/datalog");
        gaugeemu::Gauge& gauge = newModel ? emu.AddNewModelGauge() : emu.AddOldModelGauge();
        const std::string folder = newModel ? "/sd/datalog" : "/dev/datalog";
        newModel ? SelectGageDirSd() : SelectGageDirDev();
        for (const char* decoy : {"TANK.CSV", "A.CSV", "1.CSV", "B.CSV", "B.BMP"})
            gauge.PutFile(folder, decoy, "not this file\r\n");
        std::vector<std::string> expected;
        for (const auto& f : files) {
            SCOPED_TRACE(f.name);
            gauge.PutFile(folder, f.name, f.bytes);
            ASSERT_EQ(GetFileFromGage(f.name, Folder().c_str()), GAGE_OK);
            EXPECT_EQ(ReadLocalFile(Folder() / f.name), f.bytes);
            char* data = nullptr;
            int length = 0;
            ASSERT_EQ(GetFileContentFromGage(f.name, &data, &length), GAGE_OK);
            EXPECT_EQ(TakeBlock(data, length), f.bytes);
            const std::string name = f.name;
            expected.push_back("read " + folder + "/" + name.substr(0, name.find('.')));
            expected.push_back(expected.back());
        }
        EXPECT_EQ(gauge.Commands(), expected);
        EXPECT_EQ(emu.OpenHandles(), 0);
        gauge.Unplug();
        std::filesystem::remove_all(Folder());
        std::filesystem::create_directories(Folder());
    }
}

TEST_F(FileFetchTest, NameWithControlBytesIsRefusedBeforeAnyTraffic) {
    gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
    gauge.PutFile("/dev/datalog", "A.CSV", "x\r\n");
    for (const char* name : {"A\x01\x1b[2J.CSV", "A\tB.CSV", "A\x7f.CSV", "A\r\n.CSV"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(GetFileFromGage(name, Folder().c_str()), GAGE_ERR_FILE_NOT_FOUND);
    }
    EXPECT_EQ(Calls(), std::vector<std::string>{});
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder()), {}), 0);
}

// One name rule for both fetch exports: a name that leads out of the gauge's folder, names
// the folder itself or holds a byte the gauge would take for part of the command is refused
// (-1005 to disk, -1003 into memory), and the wire stays silent.
TEST_F(FileFetchTest, BothFetchExportsRefuseTheSameNamesBeforeAnyTraffic) {
    gaugeemu::Gauge& gauge = emu.AddOldModelGauge();
    gauge.PutFile("/dev/datalog", "A.CSV", "x\r\n");
    const std::string names[] = {"A\r", "A\x1b[2J", "A\x7f", "/etc/passwd", "a/b",
                                 "..", ".", "", "../EVIL.CSV"};
    for (const std::string& name : names) {
        SCOPED_TRACE(testing::PrintToString(name));
        emu.ClearLog();
        char* data = reinterpret_cast<char*>(1);
        int length = 7;
        EXPECT_EQ(GetFileContentFromGage(name.c_str(), &data, &length), GAGE_ERR_WRITE_FAILED);
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(length, 0);
        EXPECT_EQ(GetFileFromGage(name.c_str(), Folder().c_str()), GAGE_ERR_FILE_NOT_FOUND);
        EXPECT_EQ(Calls(), std::vector<std::string>{}) << "no traffic for a refused name";
    }
    EXPECT_EQ(NowMs(), 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder()), {}), 0);
    EXPECT_TRUE(gauge.Commands().empty());
}

// A local name that is a FIFO, a link to /dev/null or a folder: -1005 at once, before any
// traffic (a FIFO would hold the write until something reads it), and it stays as it was.
TEST_F(FileFetchTest, ALocalNameThatIsNoRegularFileGives1005AtOnce) {
    gaugeemu::Gauge& gauge = emu.AddNewModelGauge();
    gauge.PutFile("/dev/datalog", "ABC.CSV", "new\r\n");
    const struct {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
        std::filesystem::file_type type;
    } kinds[] = {
        {"FIFO", [](const auto& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         std::filesystem::file_type::fifo},
        {"link to /dev/null", [](const auto& p) { std::filesystem::create_symlink("/dev/null", p); },
         std::filesystem::file_type::symlink},
        {"folder", [](const auto& p) { std::filesystem::create_directory(p); },
         std::filesystem::file_type::directory},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        const std::filesystem::path local = Folder() / "ABC.CSV";
        kind.make(local);
        emu.ClearLog();
        EXPECT_EQ(GetFileFromGage("ABC.CSV", Folder().c_str()), GAGE_ERR_FILE_NOT_FOUND);
        EXPECT_EQ(Calls(), std::vector<std::string>{});
        EXPECT_EQ(std::filesystem::symlink_status(local).type(), kind.type);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder()), {}), 1);
        std::filesystem::remove(local);
    }
    EXPECT_EQ(NowMs(), 0);
    EXPECT_TRUE(gauge.Commands().empty());
}

TEST_F(FileFetchTest, FileTheGaugeDoesNotHaveGivesNoResponse) {
    emu.AddNewModelGauge();
    char sentinel[] = "x";
    char* data = sentinel;
    int length = 3;
    EXPECT_EQ(GetFileContentFromGage("NONE.CSV", &data, &length), GAGE_ERR_NO_RESPONSE);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(GetFileFromGage("NONE.CSV", Folder().c_str()), GAGE_ERR_NO_RESPONSE);
    EXPECT_FALSE(std::filesystem::exists(Folder() / "NONE.CSV"));
}

TEST_F(FileFetchTest, LocalFileThatCannotBeWrittenGives1005AndKeepsWhatWasThere) {
    gaugeemu::Gauge& gauge = emu.AddNewModelGauge();
    gauge.PutFile("/dev/datalog", "ABC.CSV", "new\r\n");
    const std::filesystem::path root = Folder();

    // A folder that does not exist, and a "folder" that is a file.
    EXPECT_EQ(GetFileFromGage("ABC.CSV", (root / "missing").c_str()), GAGE_ERR_FILE_NOT_FOUND);
    const std::string plain = PutLocalFile("plain", "keep");
    EXPECT_EQ(GetFileFromGage("ABC.CSV", plain.c_str()), GAGE_ERR_FILE_NOT_FOUND);
    EXPECT_EQ(ReadLocalFile(plain), "keep");

    // The name is taken by a folder that must survive.
    std::filesystem::create_directories(root / "taken" / "ABC.CSV");
    EXPECT_EQ(GetFileFromGage("ABC.CSV", (root / "taken").c_str()), GAGE_ERR_FILE_NOT_FOUND);
    EXPECT_TRUE(std::filesystem::is_directory(root / "taken" / "ABC.CSV"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root / "taken"), {}), 1);

    // A read-only folder, for root as well.
    const std::filesystem::path locked = root / "locked";
    std::filesystem::create_directory(locked);
    chmod(locked.c_str(), 0555);
    {
        ScopedFilePermissions obeyed;
        ASSERT_FALSE(CanCreateFileIn(locked)) << "the folder must be read-only for the test";
        EXPECT_EQ(GetFileFromGage("ABC.CSV", locked.c_str()), GAGE_ERR_FILE_NOT_FOUND);
    }
    chmod(locked.c_str(), 0755);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(locked), {}), 0);
    // A missing folder and a read-only one show only when the file is written; a "folder"
    // that is a file, and a name taken by a folder, are known before the gauge is asked.
    EXPECT_EQ(gauge.Commands().size(), 2u);
    EXPECT_EQ(emu.OpenHandles(), 0);
}

TEST_F(FileFetchTest, RefusedNameStillResetsAndClosesAConnectionTheCallerKept) {
    emu.AddNewModelGauge();
    const std::string tooLong = std::string(120, 'N') + ".CSV";
    struct Refused {
        std::function<int()> call;
        int result;
    };
    const Refused cases[] = {
        {[&] { return GetFileFromGage("../ABC.CSV", Folder().c_str()); }, GAGE_ERR_FILE_NOT_FOUND},
        {[&] { return GetFileFromGage(tooLong.c_str(), Folder().c_str()); }, GAGE_ERR_WRITE_FAILED},
        {[&] {
             char* data = nullptr;
             int length = 0;
             return GetFileContentFromGage(tooLong.c_str(), &data, &length);
         },
         GAGE_ERR_WRITE_FAILED},
    };
    for (const Refused& c : cases) {
        emu.ClearLog();
        ASSERT_EQ(OpenUSB(), GAGE_OK);
        EXPECT_EQ(c.call(), c.result);
        EXPECT_EQ(emu.OpenHandles(), 0);
        const std::vector<std::string> expected = {
            "usb_open",  "usb_set_configuration", "usb_claim_interface",
            "usb_reset", "usb_release_interface", "usb_close"};
        EXPECT_EQ(Calls(), expected) << "no command, but the connection ends";
    }
}

// An empty local folder is no folder: the file would be saved at the file system's root. It
// is refused as a missing folder is, and before any traffic.
TEST_F(FileFetchTest, AnEmptyLocalFolderIsRefusedBeforeAnyTraffic) {
    gaugeemu::Gauge& gauge = emu.AddNewModelGauge();
    const std::string name = "SONDLINK-EMPTY-FOLDER-TEST.CSV";
    gauge.PutFile("/dev/datalog", name, "x\r\n");
    ASSERT_FALSE(std::filesystem::exists("/" + name));
    EXPECT_EQ(GetFileFromGage(name.c_str(), ""), GAGE_ERR_FILE_NOT_FOUND);
    const bool savedAtRoot = std::filesystem::exists("/" + name);
    std::filesystem::remove("/" + name);
    EXPECT_FALSE(savedAtRoot);
    EXPECT_EQ(Calls(), std::vector<std::string>{});
    EXPECT_TRUE(gauge.Commands().empty());
}

TEST_F(FileFetchTest, BackslashesOfTheLocalFolderAreFolderSeparators) {
    gaugeemu::Gauge& gauge = emu.AddNewModelGauge();
    gauge.PutFile("/dev/datalog", "ABC.CSV", "x\r\n");
    std::filesystem::create_directory(Folder() / "data");
    std::string windowsStyle = Folder().string() + "\\data";
    ASSERT_EQ(GetFileFromGage("ABC.CSV", windowsStyle.c_str()), GAGE_OK);
    EXPECT_EQ(ReadLocalFile(Folder() / "data" / "ABC.CSV"), "x\r\n");
}

struct RefusedCase {
    std::string name;
    std::string folderTail;  // appended to the test folder
    int result;
};

class RefusedNameTest : public SondlinkTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedNameTest, NamesThatDoNotFitOrLeaveTheFolderAreRefusedBeforeAnyTraffic) {
    emu.AddNewModelGauge();
    const RefusedCase& c = GetParam();
    const std::string folder = Folder().string() + c.folderTail;
    EXPECT_EQ(GetFileFromGage(c.name.c_str(), folder.c_str()), c.result);
    EXPECT_EQ(Calls(), std::vector<std::string>{});
    EXPECT_EQ(NowMs(), 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder()), {}), 0);
    if (c.result == GAGE_ERR_WRITE_FAILED) {
        char* data = reinterpret_cast<char*>(1);
        int length = 9;
        EXPECT_EQ(GetFileContentFromGage(c.name.c_str(), &data, &length), c.result);
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(length, 0);
    }
}

// "read /dev/datalog/" takes 18 of the command's 127 characters.
INSTANTIATE_TEST_SUITE_P(
    Sondlink, RefusedNameTest,
    ::testing::Values(RefusedCase{std::string(110, 'N') + ".CSV", "", GAGE_ERR_WRITE_FAILED},
                      RefusedCase{"A." + std::string(127, 'x'), "", GAGE_ERR_WRITE_FAILED},
                      RefusedCase{"ABC.CSV", "/" + std::string(260, 'd'), GAGE_ERR_FILE_NOT_FOUND},
                      RefusedCase{"../ABC.CSV", "", GAGE_ERR_FILE_NOT_FOUND},
                      RefusedCase{"sub/ABC.CSV", "", GAGE_ERR_FILE_NOT_FOUND},
                      RefusedCase{"x\\ABC.CSV", "", GAGE_ERR_FILE_NOT_FOUND},
                      RefusedCase{"", "", GAGE_ERR_FILE_NOT_FOUND},
                      // Nothing before the first ".": "read /dev/datalog/", the folder itself.
                      RefusedCase{".ABC", "", GAGE_ERR_WRITE_FAILED},
                      RefusedCase{"..CSV", "", GAGE_ERR_WRITE_FAILED},
                      RefusedCase{". A.BMP", "", GAGE_ERR_WRITE_FAILED}));

TEST_F(FileFetchTest, TheLongestCommandThatFitsIsSent) {
    gaugeemu::Gauge& gauge = emu.AddNewModelGauge();
    const std::string name(109, 'N');
    char* data = nullptr;
    int length = 0;
    EXPECT_EQ(GetFileContentFromGage((name + ".CSV").c_str(), &data, &length),
              GAGE_ERR_NO_RESPONSE);
    EXPECT_EQ(gauge.Commands(), std::vector<std::string>{"read /dev/datalog/" + name});
    EXPECT_EQ(GetFileFromGage(nullptr, Folder().c_str()), GAGE_ERR_WRITE_FAILED);
    EXPECT_EQ(GetFileFromGage("A.CSV", nullptr), GAGE_ERR_FILE_NOT_FOUND);
}

}  // namespace
}  // namespace sondlinktest
