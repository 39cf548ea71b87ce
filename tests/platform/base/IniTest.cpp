#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "platform/base/Ini.h"

namespace {

using basetest::ReadBytes;
using basetest::TempFolder;
using basetest::WriteBytes;

// A file as people write them by hand: CR LF, comments, blanks, mixed case.
const char kAppConfig[] =
    "\xEF\xBB\xBF"
    "Orphan=before any section\r\n"
    "; comment line\r\n"
    "[CONFIG]\r\n"
    "GageName=RV-42\r\n"
    "  AppTitle   =   Varnix Pro   \r\n"
    "Color Corrosion Gage=CC-1\r\n"
    "; GageModel1=commented out\r\n"
    "Quoted=\"  spaced  \"\r\n"
    "HalfQuoted=\"abc\r\n"
    "Empty=\r\n"
    "NoEqualsSign\r\n"
    "Equation=a=b\r\n"
    "WithNul=Var\0nix Pro\r\n"
    "gagename=second one is ignored\r\n"
    "\r\n"
    "[ log ]\r\n"
    "Debug=1\r\n"
    "[Other]\r\n"
    "Debug=7\r\n";
// Its bytes, the NUL inside a value included.
std::string AppConfigBytes() { return std::string(kAppConfig, sizeof kAppConfig - 1); }

TEST(IniRead, FindsValuesLikeTheProfileFunctions) {
    TempFolder dir;
    const std::string ini = dir.File("AppConfig.ini");
    WriteBytes(ini, AppConfigBytes());
    struct Case {
        const char* section;
        const char* key;
        const char* defaultValue;
        std::size_t maxChars;
        const char* expected;
    } cases[] = {
        {"CONFIG", "GageName", "x", 49, "RV-42"},
        {"config", "GAGENAME", "x", 49, "RV-42"},            // case of section and key ignored
        {"CONFIG", "AppTitle", "x", 99, "Varnix Pro"},       // blanks around key and value
        {"CONFIG", "Color Corrosion Gage", "", 49, "CC-1"},  // a key with spaces inside
        {"CONFIG", "GageModel1", "RV-42", 49, "RV-42"},      // commented-out key: default
        {"CONFIG", "Quoted", "", 49, "  spaced  "},          // matching quotes are dropped
        {"CONFIG", "HalfQuoted", "", 49, "\"abc"},           // a lone quote stays
        {"CONFIG", "Empty", "dflt", 49, ""},                 // present but empty: not default
        {"CONFIG", "NoEqualsSign", "dflt", 49, "dflt"},
        {"CONFIG", "Equation", "", 49, "a=b"},  // value runs to the line end
        {"CONFIG", "WithNul", "", 49, "Var"},   // a C string: it ends at a NUL byte
        {"LOG", "Debug", "0", 9, "1"},          // blanks inside the brackets
        {"Other", "Debug", "0", 9, "7"},
        {"Missing", "GageName", "fallback", 49, "fallback"},
        {"CONFIG", "Missing", "fallback", 49, "fallback"},
        {"", "Orphan", "none", 49, "none"},     // keys before any section
        {"CONFIG", "GageName", "x", 3, "RV-"},  // longest value kept
        {"CONFIG", "GageName", "x", 0, ""},
        {"CONFIG", "Missing", "a long default", 6, "a long"},  // defaults are cut too
    };
    platform::IniFile loaded;
    ASSERT_TRUE(loaded.Load(ini));
    for (const Case& c : cases) {
        EXPECT_EQ(platform::GetProfileString(ini, c.section, c.key, c.defaultValue, c.maxChars),
                  c.expected)
            << "[" << c.section << "] " << c.key << " max " << c.maxChars;
        // The file read once answers the same.
        EXPECT_EQ(loaded.GetString(c.section, c.key, c.defaultValue, c.maxChars), c.expected)
            << "IniFile [" << c.section << "] " << c.key;
    }
    EXPECT_EQ(loaded.GetInt("log", "DEBUG", 0), 1);
    EXPECT_EQ(loaded.GetInt("CONFIG", "Empty", 5), 5);
    EXPECT_FALSE(loaded.Load(dir.File("missing.ini")));
    EXPECT_EQ(loaded.GetString("CONFIG", "GageName", "gone", 49), "gone");
}

TEST(IniRead, MissingFileGivesDefaultsAndNoKeys) {
    TempFolder dir;
    const std::string ini = dir.File("absent.ini");
    EXPECT_EQ(platform::GetProfileString(ini, "CONFIG", "HostDirPath", "default", 511), "default");
    EXPECT_EQ(platform::GetProfileString(ini, "CONFIG", "HostDirPath", "default", 3), "def");
    EXPECT_EQ(platform::GetProfileInt(ini, "CONFIG", "ReadTimeout", 1000), 1000);
    EXPECT_TRUE(platform::GetProfileSectionKeys(ini, "CONFIG").empty());
    // A folder in place of the file reads as missing, too.
    EXPECT_EQ(platform::GetProfileString(dir.Path(), "CONFIG", "a", "d", 9), "d");
}

TEST(IniRead, LfFilesReadLikeCrLfFiles) {
    TempFolder dir;
    const std::string ini = dir.File("lf.ini");
    WriteBytes(ini, "[Language]\nDefault = DEU\nSupported=ENU,DEU");  // no final line end
    EXPECT_EQ(platform::GetProfileString(ini, "Language", "Default", "ENU", 49), "DEU");
    EXPECT_EQ(platform::GetProfileString(ini, "Language", "Supported", "", 49), "ENU,DEU");
}

TEST(IniRead, IntegersAsWindowsReadsThem) {
    struct Case {
        const char* text;
        int expected;
    } cases[] = {
        {"1000", 1000},
        {"  42", 42},
        {"12abc", 12},
        {"abc", 0},
        {"-5", -5},
        {"+7", 7},
        {"- 5", 0},
        {"0x10", 0},
        {"3.9", 3},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999999999999", INT_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::ProfileTextToInt(c.text), c.expected) << c.text;
    }

    TempFolder dir;
    const std::string ini = dir.File("ints.ini");
    WriteBytes(ini, "[CONFIG]\r\nReadTimeout= 12abc \r\nDataLogger=\r\nBig=4294967296\r\n");
    EXPECT_EQ(platform::GetProfileInt(ini, "config", "readtimeout", 1000), 12);
    EXPECT_EQ(platform::GetProfileInt(ini, "CONFIG", "DataLogger", 1), 1);  // empty: default
    EXPECT_EQ(platform::GetProfileInt(ini, "CONFIG", "Missing", -3), -3);
    EXPECT_EQ(platform::GetProfileInt(ini, "CONFIG", "Big", 0), INT_MAX);
}

TEST(IniRead, SectionKeysComeInFileOrderOnce) {
    const std::string text =
        "[A]\r\nOne=1\r\n;Skip=0\r\nTwo=2\r\n[B]\r\nX=9\r\n[a]\r\none=again\r\nThree=3\r\n";
    EXPECT_EQ(platform::ListIniSectionKeys(text, "a"),
              (std::vector<std::string>{"One", "Two", "Three"}));
    EXPECT_EQ(platform::FindIniValue(text, "A", "Three"), "3");  // a repeated section counts
    EXPECT_EQ(platform::FindIniValue(text, "A", "one"), "1");    // the first key wins
    EXPECT_TRUE(platform::ListIniSectionKeys(text, "C").empty());

    platform::IniFile loaded;
    loaded.LoadText(text);
    EXPECT_EQ(loaded.SectionKeys("A"), (std::vector<std::string>{"One", "Two", "Three"}));
    EXPECT_EQ(loaded.Find("a", "ONE"), "1");
    EXPECT_EQ(loaded.Find("a", "Three"), "3");
    EXPECT_TRUE(loaded.SectionKeys("C").empty());
}

TEST(IniWrite, ChangesOnlyTheKeysLineAndKeepsEveryOtherByte) {
    TempFolder dir;
    const std::string ini = dir.File("Settings.ini");
    const std::string before =
        "; user settings\r\n"
        "[CONFIG]\r\n"
        "HostDirPath = /old/path   \r\n"
        "MediaType=Gage\r\n"
        "\r\n"
        "[Language]\r\n"
        "Default=ENU\r\n";
    WriteBytes(ini, before);
    ASSERT_TRUE(platform::WriteProfileString(ini, "config", "hostdirpath", "/home/u/data"));
    EXPECT_EQ(ReadBytes(ini),
              "; user settings\r\n"
              "[CONFIG]\r\n"
              "HostDirPath = /home/u/data\r\n"
              "MediaType=Gage\r\n"
              "\r\n"
              "[Language]\r\n"
              "Default=ENU\r\n");

    // A new key goes after the section's last line, before the blank line and the next section.
    ASSERT_TRUE(platform::WriteProfileString(ini, "CONFIG", "DownloadDirPath", "/fw"));
    EXPECT_EQ(ReadBytes(ini),
              "; user settings\r\n"
              "[CONFIG]\r\n"
              "HostDirPath = /home/u/data\r\n"
              "MediaType=Gage\r\n"
              "DownloadDirPath=/fw\r\n"
              "\r\n"
              "[Language]\r\n"
              "Default=ENU\r\n");
    EXPECT_EQ(platform::GetProfileString(ini, "CONFIG", "DownloadDirPath", "", 511), "/fw");

    // An empty value is written and read back as empty, not as the default.
    ASSERT_TRUE(platform::WriteProfileString(ini, "Language", "Default", ""));
    EXPECT_EQ(platform::GetProfileString(ini, "Language", "Default", "ENU", 49), "");

    // No temporary file stays behind.
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST(IniWrite, NewLinesFollowTheFilesOwnLineEnds) {
    struct Case {
        const char* before;
        const char* section;
        const char* expected;
    } cases[] = {
        // LF file, new section: LF lines.
        {"[CONFIG]\nA=1\n", "Language", "[CONFIG]\nA=1\n[Language]\nDefault=DEU\n"},
        // Last line without a line end gets one before the new line.
        {"[Language]\r\nOther=1", "Language", "[Language]\r\nOther=1\r\nDefault=DEU\r\n"},
        {"[CONFIG]\nA=1", "Language", "[CONFIG]\nA=1\n[Language]\nDefault=DEU\n"},
        // An empty section header alone.
        {"[Language]\r\n[X]\r\n", "Language", "[Language]\r\nDefault=DEU\r\n[X]\r\n"},
        // An empty file and a file of one line without a line end: CR LF.
        {"", "Language", "[Language]\r\nDefault=DEU\r\n"},
        // An existing value in a section written twice: the line that is read is changed.
        {"[Language]\nA=1\n[Language]\nDefault=ENU\n", "LANGUAGE",
         "[Language]\nA=1\n[Language]\nDefault=DEU\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::SetIniValue(c.before, c.section, "Default", "DEU"), c.expected)
            << c.before;
    }
}

TEST(IniWrite, CreatesAMissingFileWithCrLf) {
    TempFolder dir;
    const std::string ini = dir.File("Settings.ini");
    ASSERT_TRUE(platform::WriteProfileString(ini, "Language", "Default", "DEU"));
    EXPECT_EQ(ReadBytes(ini), "[Language]\r\nDefault=DEU\r\n");
    EXPECT_FALSE(platform::WriteProfileString(dir.File("no/such/folder/Settings.ini"), "Language",
                                              "Default", "DEU"));
}

TEST(IniWrite, RefusesLineBreaksAndNamesThatCannotBeReadBack) {
    TempFolder dir;
    const std::string ini = dir.File("Settings.ini");
    const std::string before = "[CONFIG]\r\nHostDirPath=/data\r\n";
    WriteBytes(ini, before);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } refused[] = {
        {"CONFIG", "HostDirPath", "/data\r\n[Evil]\r\nx=1"},
        {"CONFIG", "HostDirPath", "line\nbreak"},
        {"CONFIG", "HostDirPath", "cr\ronly"},
        {"CONFIG", "Host\nDirPath", "v"},
        {"CON\r\nFIG", "HostDirPath", "v"},
        {"", "HostDirPath", "v"},
        {"CONFIG", "", "v"},
        {"CONFIG", "  ", "v"},
        {"CON]FIG", "HostDirPath", "v"},
        {"CONFIG", "Host=DirPath", "v"},
        {"CONFIG", "[HostDirPath", "v"},
        {"CONFIG", ";HostDirPath", "v"},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(platform::WriteProfileString(ini, c.section, c.key, c.value))
            << c.section << "/" << c.key << "/" << c.value;
    }
    EXPECT_EQ(ReadBytes(ini), before);
}

}  // namespace

namespace {

// What may happen to a profile file between two reads, by this program or another writer.
enum class Change { OurWrite, InPlaceSameSize, InPlaceOldTimeStamps, Renamed, Removed, Folder };

void ApplyChange(Change change, const std::string& ini) {
    namespace fs = std::filesystem;
    switch (change) {
        case Change::OurWrite:
            ASSERT_TRUE(platform::WriteProfileString(ini, "CONFIG", "ReadTimeout", "2500"));
            break;
        case Change::InPlaceSameSize:
            WriteBytes(ini, "[CONFIG]\r\nReadTimeout=2500\r\n");
            break;
        case Change::InPlaceOldTimeStamps: {
            // Same size, and the modification time put back to what it was: only the bytes
            // and the change time tell.
            const fs::file_time_type before = fs::last_write_time(ini);
            WriteBytes(ini, "[CONFIG]\r\nReadTimeout=2500\r\n");
            fs::last_write_time(ini, before);
            break;
        }
        case Change::Renamed:
            WriteBytes(ini + ".new", "[CONFIG]\r\nReadTimeout=2500\r\n");
            fs::rename(ini + ".new", ini);
            break;
        case Change::Removed:
            fs::remove(ini);
            break;
        case Change::Folder:
            fs::remove(ini);
            fs::create_directory(ini);
            break;
    }
}

}  // namespace

TEST(IniRead, EveryReadSeesTheFileAsItIsNow) {
    struct Case {
        Change change;
        bool settled;  // the file was last changed long before the first read
        const char* expected;
    } cases[] = {
        {Change::OurWrite, false, "2500"},  // a write, then a read in the same second
        {Change::InPlaceSameSize, false, "2500"},
        {Change::InPlaceOldTimeStamps, false, "2500"},
        {Change::Renamed, false, "2500"},
        {Change::Removed, false, "default"},
        {Change::Folder, false, "default"},
        {Change::OurWrite, true, "2500"},  // a file left alone for a while, then changed
        {Change::InPlaceSameSize, true, "2500"},
        {Change::InPlaceOldTimeStamps, true, "2500"},
        {Change::Renamed, true, "2500"},
    };
    TempFolder dir;
    auto path = [&](std::size_t i) { return dir.File("AppConfig" + std::to_string(i) + ".ini"); };
    const char* kFile = "[CONFIG]\r\nReadTimeout=1000\r\n";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        if (cases[i].settled) WriteBytes(path(i), kFile);
    }
    // Past the time stamps' granularity, so the settled files' second reads can go by them.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const std::string ini = path(i);
        if (!c.settled) WriteBytes(ini, kFile);
        ASSERT_EQ(platform::GetProfileString(ini, "CONFIG", "ReadTimeout", "default", 49), "1000");
        ApplyChange(c.change, ini);
        EXPECT_EQ(platform::GetProfileString(ini, "CONFIG", "ReadTimeout", "default", 49),
                  c.expected)
            << "change " << static_cast<int>(c.change) << (c.settled ? " (settled)" : "");
        EXPECT_EQ(platform::GetProfileInt(ini, "CONFIG", "ReadTimeout", -1),
                  std::string(c.expected) == "default" ? -1 : 2500);
    }
}

TEST(IniRead, RepeatedReadsOfAnUnchangedFileAgree) {
    TempFolder dir;
    const std::string ini = dir.File("Language.ini");
    WriteBytes(ini, AppConfigBytes());
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(platform::GetProfileString(ini, "CONFIG", "AppTitle", "", 99), "Varnix Pro");
        EXPECT_EQ(platform::GetProfileSectionKeys(ini, "log"), std::vector<std::string>{"Debug"});
    }
    // The same file under another name is the same file.
    const std::string other = dir.Path() + "/./Language.ini";
    EXPECT_EQ(platform::GetProfileString(other, "CONFIG", "AppTitle", "", 99), "Varnix Pro");
}
