/*
 * Checks how the application object reads AppConfig.ini, Language.ini and Settings.ini at start,
 * and what it leaves on disk: folders, the trace log and a rewritten Settings.ini. Two tests go
 * through InitInstance, with m_runHost replaced by a lambda in place of the host dialog; the
 * others call LoadSettings and compare the fields. The fixture points the machine folders into its
 * working folder through m_environment, which must happen before either call. Tests that need an
 * object nothing was loaded into build another one and copy that environment.
 */
#include <gtest/gtest.h>

#include <string>

#include "ShellTestSupport.h"
#include "platform/base/LineReader.h"
#include "platform/base/OsVersion.h"
#include "shell/KTRV42App.h"
#include "tests/support/LongLineFile.h"

namespace {

using shelltest::IsFolder;
using shelltest::ReadFile;
using shelltest::TraceUpToHostDialog;
using shelltest::WorkFolder;
using shelltest::WriteFile;

// An application whose machine folders lie inside the test's working folder.
struct Startup : ::testing::Test {
    void SetUp() override {
        app.m_environment.localAppData = work / "appdata";
        // The space in the name takes the derived data paths through a folder name that contains
        // one.
        app.m_environment.publicDocuments = work / "public docs";
    }
    // SetUp registers nothing: the application is already the global one when m_runHost is called
    // during InitInstance. The pointer is cleared here because the object dies with the fixture.
    void TearDown() override { SetKtrvApp(nullptr); }
    void Config(const std::string& body) { WriteFile(work / "AppConfig.ini", body); }
    WorkFolder work;
    CKTRV42AppApp app;
};

TEST_F(Startup, DefaultRunWritesTheTraceLogAndCreatesTheFolders) {
    // Without this flag the test would pass even if the lambda, and the check inside it, never
    // ran.
    bool hostRan = false;
    app.m_runHost = [&](CKTRV42AppApp& a) {
        hostRan = true;
        EXPECT_EQ(GetKtrvApp(), &a);
        return true;
    };
    // InitInstance returns false although the host ran well. Success or failure is read from
    // ExitCode, which is 0 here and 1 when m_runHost returns false.
    EXPECT_FALSE(app.InitInstance());
    EXPECT_TRUE(hostRan);
    EXPECT_EQ(app.ExitCode(), 0);

    EXPECT_EQ(ReadFile(work / "varnix-trace.log"), TraceUpToHostDialog(work));
    EXPECT_TRUE(IsFolder(work / "appdata/Varnix"));
    EXPECT_EQ(app.m_strSettingsDir, work / "appdata/Varnix");
    // This test has written no AppConfig.ini so far, so the values from here on are the built-in
    // ones. The data folder is derived from publicDocuments and is created during the start.
    EXPECT_EQ(app.m_strHostDirPath, work / "public docs/Varnix/data");
    EXPECT_EQ(app.m_strDefaultDataDir, app.m_strHostDirPath);
    EXPECT_TRUE(IsFolder(app.m_strHostDirPath));
    EXPECT_EQ(app.m_strWorkingDir, work.Path());

    EXPECT_EQ(app.m_strGageName, "RV-42");
    EXPECT_EQ(app.m_strAppTitle, "Varnix");
    EXPECT_EQ(app.m_strGageModel1, "RV-42");
    EXPECT_EQ(app.m_strLogoBitmapPath, "");
    EXPECT_EQ(app.m_bDataLogger, 1);
    EXPECT_EQ(app.m_bShowFileTransferTabOnly, 0);
    EXPECT_EQ(app.m_nReadTimeout, 1000);
    EXPECT_EQ(app.m_nWaitAfterSendingFileWriteCommand, 2000);
    EXPECT_EQ(app.m_nWaitAfterMorvBootDownload, 10000);
    EXPECT_EQ(app.m_nWaitAfterReceiveOK, 0);
    EXPECT_EQ(app.m_strLanguage, "ENU");
    EXPECT_EQ(app.UiText(96), "Data File Transfer");
    EXPECT_EQ(app.UiText(152), "&Close");
    EXPECT_EQ(app.m_arrUiText[56], "&Close");  // the 57th text

    // A second start empties the log and begins again.
    WriteFile(work / "AppConfig.ini", "[CONFIG]\r\nExcelInterface=1\r\n");
    CKTRV42AppApp second;
    // The same environment and working folder make the second start write to the same log file.
    second.m_environment = app.m_environment;
    second.m_runHost = [](CKTRV42AppApp&) { return true; };
    second.InitInstance();
    const std::string log = ReadFile(work / "varnix-trace.log");
    // The first check wants the line at position 0, the second wants no further one from position
    // 1 on. Together they show that the log was emptied and not appended to.
    EXPECT_EQ(log.rfind("Launch first step\r\n", 0), 0u);
    EXPECT_EQ(log.find("Launch first step", 1), std::string::npos);
    EXPECT_NE(log.find("ExcelInterface=1\r\n"), std::string::npos);
}

TEST_F(Startup, ExitCodeIsOneWhenNoHostWindowCanBeShown) {
    app.m_runHost = [](CKTRV42AppApp&) { return false; };
    app.InitInstance();
    EXPECT_EQ(app.ExitCode(), 1);
}

TEST_F(Startup, ReadsEveryKeyAndCutsLongValues) {
    Config(
        "[CONFIG]\r\n"
        "GageName=" +
        std::string(60, 'G') +
        "\r\n"
        "AppTitle=" +
        std::string(120, 'T') +
        "\r\n"
        "LogoBitmapFileName=logo.bmp\r\n"
        "GageModel3=M3\r\nTALVO 9=T9\r\nFD Excel Interface=FDX\r\n"
        "ShowFileTransferTabOnly=1\r\nUserVelocity=1\r\nDataLogger=0\r\n"
        "WaitAfterSendingFileReadCommand=11\r\nReadTimeout=12\r\n"
        "WaitBetweenReadCommandRetry=13\r\nWaitAfterSendingFileWriteCommand=14\r\n"
        "WaitMultipleFileTransfer=15\r\nWaitAfterReceiveOK=16\r\n"
        "LoopCountWaitAfterReceiveOK=17\r\nPRAQFileConvert=1\r\nFileCreate=1\r\n"
        "FileMerge=1\r\nTerminal=2\r\nPreferences=1\r\nExcelInterface=1\r\n"
        "FileConverter=1\r\nWaitAfterMorvBootDownload=18\r\n"
        "[LOG]\r\nDebug=1\r\n");
    app.LoadSettings();
    // The 60 letters written are cut to 49 here, and the 120 of the title to 99 below.
    EXPECT_EQ(app.m_strGageName, std::string(49, 'G'));
    EXPECT_EQ(app.m_strAppTitle, std::string(99, 'T'));
    // The name becomes a full path in the working folder although this test creates no such
    // bitmap, so loading does not depend on the file being there.
    EXPECT_EQ(app.m_strLogoBitmapPath, work / "logo.bmp");
    // GageModel1 is not in the file, so it keeps its default while its neighbours change.
    EXPECT_EQ(app.m_strGageModel1, "RV-42");
    EXPECT_EQ(app.m_strGageModel3, "M3");
    EXPECT_EQ(app.m_strTalvo9, "T9");
    EXPECT_EQ(app.m_strFDExcel, "FDX");
    EXPECT_EQ(app.m_nDebug, 1);
    // Must stay in the same order as the array below. The waits run from 11 to 18 so that two
    // swapped keys show up. DataLogger is set to 0 because its default is 1, and Terminal to 2 to
    // show that the number is kept and not reduced to 1.
    const int expected[] = {1, 1, 0, 11, 12, 13, 14, 15, 16, 17, 1, 1, 1, 2, 1, 1, 1, 18};
    const int actual[] = {app.m_bShowFileTransferTabOnly,
                          app.m_bUserVelocity,
                          app.m_bDataLogger,
                          app.m_nWaitAfterSendingFileReadCommand,
                          app.m_nReadTimeout,
                          app.m_nWaitBetweenReadCommandRetry,
                          app.m_nWaitAfterSendingFileWriteCommand,
                          app.m_nWaitMultipleFileTransfer,
                          app.m_nWaitAfterReceiveOK,
                          app.m_nLoopCountWaitAfterReceiveOK,
                          app.m_bPraqFileConvert,
                          app.m_bFileCreate,
                          app.m_bFileMerge,
                          app.m_bTerminal,
                          app.m_bPreferences,
                          app.m_bExcelInterface,
                          app.m_bFileConverter,
                          app.m_nWaitAfterMorvBootDownload};
    for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(actual[i], expected[i]) << i;
}

// AppConfig.ini, Language.ini or Settings.ini of hundreds of megabytes with a line longer than
// any that is read, or of short lines and larger than any INI file may be: none of it is read
// (the built-in settings and texts), and stderr says which file, why, and what the program
// starts with. The files of the other tests say nothing.
TEST_F(Startup, AnIniFileWithAHugeLineIsNotReadAndSaidOnStderr) {
    testing::internal::CaptureStderr();
    // A small file is read and nothing is said. It also leaves "TG" in the application, so the
    // later check for "RV-42" shows that a refused file brings the built-in value back and does
    // not keep the one loaded before.
    Config("[CONFIG]\r\nGageName=TG\r\n");
    app.LoadSettings();
    EXPECT_EQ(app.m_strGageName, "TG");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // A huge line, and files of short lines larger than any INI file may be.
    const struct {
        // The middle part of the message, between the file's path and what the program starts
        // with; it is the same for the three files.
        const char* said;
        bool (*write)(const std::string& path, const std::string& before);
    } cases[] = {
        {" holds a line longer than 16777216 characters and is not read: ",
         [](const std::string& path, const std::string& before) {
             return testsupport::WriteLongLineFile(path, before);
         }},
        {" is larger than 33554432 bytes and is not read: ",
         [](const std::string& path, const std::string& before) {
             // One byte over the limit, in short lines, so that the size and not the length of a
             // line is the reason given.
             return testsupport::WriteFileOfShortLines(path, before,
                                                       platform::kLargestSmallFile + 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        const std::string said = c.said;
        // Each file is given valid settings as its beginning. If reading stopped only at the
        // limit, "TG" and DEU would be taken over; the checks below expect "RV-42" and ENU.
        ASSERT_TRUE(c.write(work / "AppConfig.ini", "[CONFIG]\r\nGageName=TG\r\n"));
        ASSERT_TRUE(c.write(work / "Language.ini", "[Language]\r\nSupported=ENU\r\n"));
        ASSERT_TRUE(c.write(work / "appdata/Varnix/Settings.ini", "[Language]\r\nDefault=DEU\r\n"));
        testing::internal::CaptureStderr();
        app.LoadSettings();
        // Comparing the whole output also fixes the order of the messages: AppConfig.ini,
        // Language.ini, Settings.ini.
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Varnix: " + (work / "AppConfig.ini") + said +
                      "Varnix starts with its built-in settings\n"
                      "Varnix: " +
                      (work / "Language.ini") + said +
                      "Varnix starts with its built-in texts\n"
                      "Varnix: " +
                      (work / "appdata/Varnix/Settings.ini") + said +
                      "Varnix starts without the choices kept there\n");
        EXPECT_EQ(app.m_strGageName, "RV-42");
        EXPECT_EQ(app.m_strLanguage, "ENU");
        EXPECT_EQ(app.UiText(96), "Data File Transfer");
    }
}

TEST_F(Startup, HostDirPathIsCompletedUnderTheDocumentsFolder) {
    const std::string defaultData = work / "public docs/Varnix/data";
    const std::string existing = work / "existing";
    std::filesystem::create_directories(existing);
    // A missing key, an empty value and the placeholder path all end at the default folder. For
    // the last, the placeholder is replaced by the documents folder and the backslashes are
    // turned, which gives "public docs/Varnix/data".
    struct Case {
        std::string stored;  // HostDirPath in Settings.ini; "-" for no key
        std::string expected;
    } cases[] = {
        {"-", defaultData},
        {"", defaultData},
        {"<My Documents>\\Varnix\\data", defaultData},
        {existing, existing},
        {work / "new/a/b", work / "new/a/b"},  // missing nested folder: created
        {"D:\\Data\\Gauge", "D:/Data/Gauge"},  // Windows separators become "/"
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(work / "appdata");
        // The case "-" writes an empty file, so the key is missing but the file is there.
        WriteFile(work / "appdata/Varnix/Settings.ini",
                  c.stored == "-" ? "" : "[CONFIG]\r\nHostDirPath=" + c.stored + "\r\n");
        // A new object for each case, so that no path is carried over from the one before.
        CKTRV42AppApp a;
        a.m_environment = app.m_environment;
        a.LoadSettings();
        EXPECT_EQ(a.m_strHostDirPath, c.expected) << c.stored;
        EXPECT_EQ(a.m_strDefaultDataDir, defaultData) << c.stored;
        // "D:/Data/Gauge" does not begin with a slash and is a relative path on this system, so
        // only the absolute results are checked as folders.
        if (c.expected[0] == '/') {
            EXPECT_TRUE(IsFolder(c.expected)) << c.stored;
        }
    }
    // Clears what the relative "D:" path may have left in the working folder; it does nothing when
    // there is none.
    std::filesystem::remove_all(work / "D:");
}

TEST_F(Startup, SettingsFolderWithoutPlaceholderIsUsedAsGiven) {
    // The mixed separators are deliberate input: the backslash before "deep" has to come out as a
    // slash, both in the stored path and in the folder created.
    Config("[CONFIG]\r\nDefaultSettingsDirPath=" + (work / "cfg\\deep") +
           "\r\nDefaultHostDirPath=" + (work / "data") + "\r\n");
    app.LoadSettings();
    EXPECT_EQ(app.m_strSettingsDir, work / "cfg/deep");
    EXPECT_TRUE(IsFolder(work / "cfg/deep"));
    EXPECT_EQ(app.SettingsIniPath(), work / "cfg/deep/Settings.ini");
    // There is no Settings.ini with a choice of its own, so the configured default becomes the
    // data folder.
    EXPECT_EQ(app.m_strHostDirPath, work / "data");
}

TEST_F(Startup, LegacySystemKeepsSettingsInTheWorkingFolder) {
    app.m_environment.osMajorVersion = 5;
    // Both folders are configured only to be ignored: on a legacy system neither is created, which
    // is checked below.
    Config("[CONFIG]\r\nDefaultSettingsDirPath=" + (work / "never") +
           "\r\nDefaultHostDirPath=" + (work / "never2") + "\r\n");
    WriteFile(work / "Settings.ini",
              "[CONFIG]\r\nMediaType=SD\r\nDownloadDirPath=C:\\fw\r\n"
              "[Language]\r\nDefault=DEU\r\n");
    app.LoadSettings();
    EXPECT_EQ(app.m_bLegacyOs, 1);
    EXPECT_EQ(app.SettingsIniPath(), work / "Settings.ini");
    // Settings.ini has no HostDirPath, and the legacy branch fills in no default for it, so the
    // path stays empty.
    EXPECT_EQ(app.m_strHostDirPath, "");
    EXPECT_EQ(app.m_strDefaultDataDir, "");
    EXPECT_EQ(app.m_strSettingsDir, "");
    EXPECT_EQ(app.m_strMediaType, "SD");
    EXPECT_EQ(app.m_strDownloadDirPath, "C:/fw");
    EXPECT_EQ(app.m_strLanguage, "DEU");
    EXPECT_FALSE(IsFolder(work / "never"));
    EXPECT_FALSE(IsFolder(work / "never2"));
    EXPECT_FALSE(IsFolder(work / "appdata"));

    // Writing goes to the same Settings.ini in the working folder that was read.
    EXPECT_TRUE(app.WriteHostDirPath(work / "picked"));
    EXPECT_NE(ReadFile(work / "Settings.ini").find("HostDirPath=" + (work / "picked")),
              std::string::npos);

    // The system's own answer, as a test injects it, reaches the same branch.
    platform::SetOsMajorVersionForTests(5);
    CKTRV42AppApp injected;
    injected.m_environment = app.m_environment;
    // With 0 the environment names no version, so the one set for the tests decides.
    injected.m_environment.osMajorVersion = 0;
    injected.LoadSettings();
    // The setting lies outside the application object and would otherwise reach the tests that run
    // later.
    platform::SetOsMajorVersionForTests(0);
    EXPECT_EQ(injected.m_bLegacyOs, 1);

    // A failed version query counts as a modern system.
    CKTRV42AppApp unknown;
    unknown.m_environment = app.m_environment;
    // The copied environment still says version 5, so this shows that the flag outweighs the
    // number.
    unknown.m_environment.osVersionKnown = false;
    unknown.LoadSettings();
    EXPECT_EQ(unknown.m_bLegacyOs, 0);
}

TEST_F(Startup, WritersKeepOtherBytesAndReportFailures) {
    // Loading comes first because it settles where Settings.ini lies; the file is then replaced
    // with known bytes.
    app.LoadSettings();
    const std::string settings = app.SettingsIniPath();
    // The comment line, the blanks around "=" and the trailing blank would be lost if the file
    // were rebuilt from parsed values. Below, only SD may turn into USB.
    const std::string before = "; user notes\r\n[CONFIG]\r\nMediaType=SD\r\nOther = kept \r\n";
    WriteFile(settings, before);

    EXPECT_TRUE(app.WriteMediaType("USB"));
    EXPECT_EQ(app.m_strMediaType, "USB");
    EXPECT_EQ(ReadFile(settings), "; user notes\r\n[CONFIG]\r\nMediaType=USB\r\nOther = kept \r\n");
    EXPECT_TRUE(app.WriteDownloadDirPath("/fw"));
    EXPECT_EQ(app.m_strDownloadDirPath, "/fw");
    EXPECT_TRUE(app.WriteLanguage("DEU"));
    EXPECT_EQ(app.m_strLanguage, "ENU");  // takes effect at the next start

    // Taken after the three successful writes, as the state that each failed write below must
    // leave unchanged.
    const std::string good = ReadFile(settings);
    // A line break in a value would begin new INI lines, here a second HostDirPath. Such a value
    // is refused as a whole, and a lone "\n" is enough for that.
    EXPECT_FALSE(app.WriteHostDirPath("/a\r\n[CONFIG]\r\nHostDirPath=/evil"));
    EXPECT_FALSE(app.WriteMediaType("SD\nX"));
    EXPECT_EQ(ReadFile(settings), good);
    // The refused value did not reach the field in memory either.
    EXPECT_EQ(app.m_strMediaType, "USB");

    ::chmod(settings.c_str(), 0444);  // read-only, for root too
    EXPECT_FALSE(app.WriteHostDirPath("/elsewhere"));
    // When the file cannot be written, the data folder in memory keeps its old value, unlike the
    // download folder below.
    EXPECT_NE(app.m_strHostDirPath, "/elsewhere");
    // The folder of firmware files is this session's all the same.
    EXPECT_FALSE(app.WriteDownloadDirPath("/elsewhere"));
    EXPECT_EQ(app.m_strDownloadDirPath, "/elsewhere");
    EXPECT_EQ(ReadFile(settings), good);
}

}  // namespace
