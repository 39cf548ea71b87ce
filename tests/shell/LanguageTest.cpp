#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "platform/base/Format.h"
#include "platform/base/Ini.h"
#include "shell/KTRV42App.h"

namespace {

using shelltest::WorkFolder;
using shelltest::WriteFile;

struct Language : ::testing::Test {
    // Loads the table from the given Language.ini (nothing: no file) and Settings.ini text.
    void Load(const char* languageIni, const std::string& settingsIni = "") {
        if (languageIni) WriteFile(work / "Language.ini", languageIni);
        if (!settingsIni.empty()) WriteFile(work / "Settings.ini", settingsIni);
        app.m_strWorkingDir = work.Path();
        app.m_bLegacyOs = 1;  // Settings.ini beside Language.ini
        app.LoadLanguageTable();
    }
    WorkFolder work;
    CKTRV42AppApp app;
};

TEST_F(Language, SupportedListGivesNamesInOrder) {
    struct Case {
        const char* supported;
        std::vector<std::string> names;
    } cases[] = {
        {"ENU,DEU", {"English", "Deutsch"}},
        {"ENU,,DEU,", {"English", "Deutsch"}},  // empty pieces are skipped
        {"ENU", {"English"}},
        {"ENU,XYZ", {"English", "UNKNOWN"}},  // no definition
        {"", {}},
    };
    for (const Case& c : cases) {
        const std::string ini = std::string("[Language]\r\nSupported=") + c.supported +
                                "\r\n[Language Definition]\r\nENU=English\r\nDEU=Deutsch\r\n";
        Load(ini.c_str());
        EXPECT_EQ(app.m_arrLanguageNames, c.names) << c.supported;
        EXPECT_EQ(app.m_mapLanguageNames.size(), c.names.size()) << c.supported;
    }
    EXPECT_EQ(app.m_strSupportedLanguages, "");
}

TEST_F(Language, SectionOfTheCurrentCodeReplacesTexts) {
    const std::string longCaption(300, 'x');
    const std::string ini =
        "[Language]\r\nSupported=ENU,DEU\r\n"
        "[DEU]\r\n"
        "IDD_DIALOG_TITLE_FILE_TRANSFER=Dateiübertragung\r\n"
        "IDOK=&Schliessen\r\n"
        "IDC_BTN_HOST_DIR=\r\n"
        "IDD_DIALOG_TITLE_TERMINAL=" +
        longCaption +
        "\r\n"
        "IDS_MSG_LANGCHANGE_EFFECT=\r\n"
        "IDS_ERR_USBOPEN=Kein Gerät %s\r\n"
        "IDS_MSG_FILECREATE_VALUE_STEP=Schritt 1-100\r\n"
        "IDS_MSG_ID_CANNOT_BE_BLANK=\r\n"
        "IDS_MSG_STARTING_NUMERICALPHA_ERROR=Startwert fehlt\r\n";
    Load(ini.c_str(), "[Language]\r\nDefault=DEU\r\n");
    EXPECT_EQ(app.m_strLanguage, "DEU");
    EXPECT_EQ(app.UiText(96), "Dateiübertragung");
    EXPECT_EQ(app.UiText(97), "Host PC");       // key missing: English default
    EXPECT_EQ(app.UiText(152), "&Schliessen");  // one key, both texts
    EXPECT_EQ(app.UiText(154), "&Schliessen");
    EXPECT_EQ(app.UiText(108), "");                     // empty caption stays empty
    EXPECT_EQ(app.UiText(131), std::string(254, 'x'));  // captions keep 254 characters
    EXPECT_EQ(app.UiText(274), "Schritt 1-100");
    EXPECT_EQ(app.UiText(271), "Id cannot be blank");  // empty message text: string table
    EXPECT_EQ(app.UiText(243), "First Dimension Start Id Zero Length");
    EXPECT_EQ(app.UiText(999), "");

    EXPECT_EQ(app.m_mapMessages.size(), MessageMapKeys().size());
    EXPECT_EQ(app.m_mapMessages.at("IDS_ERR_USBOPEN"), "Kein Gerät %s");
    EXPECT_EQ(app.m_mapMessages.at("IDS_ERR_FILEOPEN"), "");
    EXPECT_EQ(app.GetMessageText("IDS_ERR_USBOPEN", 1), "Kein Gerät %s");
    EXPECT_EQ(app.GetMessageText("IDS_MSG_LANGCHANGE_EFFECT", 131),
              "Please shutdown and restart the application for language selection changes to "
              "take effect");
    // Keys outside the map always give the string table, even where the section names them.
    EXPECT_EQ(app.GetMessageText("IDS_NO_SUCH_MESSAGE", 148), "Enter value as 1-5000 or A-ZZ");
    EXPECT_EQ(app.m_mapMessages.count("IDS_MSG_STARTING_NUMERICALPHA_ERROR"), 0u);
    EXPECT_EQ(app.GetMessageText("IDS_MSG_STARTING_NUMERICALPHA_ERROR", 207),
              "Starting Numeric / Alpha cannot be empty");
}

TEST_F(Language, MissingFileOrSectionGivesTheEnglishProgram) {
    Load(nullptr);
    EXPECT_EQ(app.m_strLanguage, "ENU");
    EXPECT_TRUE(app.m_arrLanguageNames.empty());
    const shell::UiTextEntry* table = shell::UiTextTable();
    for (std::size_t i = 0; i < shell::kUiTextCount; ++i) {
        const std::string expected = table[i].english;
        EXPECT_EQ(app.m_arrUiText[i], expected) << table[i].number;
        EXPECT_EQ(shell::UiTextIndex(table[i].number), static_cast<int>(i));
    }
    EXPECT_EQ(app.UiText(108), "Select &Directory");
    EXPECT_EQ(app.UiText(160), "Select Directory");
    EXPECT_EQ(app.UiText(274), "Valid Step value 1-100");

    // A code without a section: the same texts, while the language list is still read.
    Load("[Language]\r\nSupported=FRA\r\n[Language Definition]\r\nFRA=Francais\r\n",
         "[Language]\r\nDefault=FRA\r\n");
    EXPECT_EQ(app.m_arrLanguageNames, std::vector<std::string>{"Francais"});
    EXPECT_EQ(app.UiText(96), "Data File Transfer");
}

TEST_F(Language, TheShippedLanguageFileHoldsEveryEnglishText) {
    const char* source = std::getenv("VARNIX_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string shipped =
        shelltest::ReadFile(std::string(source) + "/resources/Language.ini");
    ASSERT_FALSE(shipped.empty());
    WriteFile(work / "Language.ini", shipped);
    Load(nullptr);
    EXPECT_EQ(app.m_arrLanguageNames, std::vector<std::string>{"English"});
    const shell::UiTextEntry* table = shell::UiTextTable();
    for (std::size_t i = 0; i < shell::kUiTextCount; ++i) {
        EXPECT_EQ(app.m_arrUiText[i], table[i].english) << table[i].number;
    }
    // The English section names every key itself (a missing key would pass above through its
    // built-in default), except the keys that stand for two texts of different wording, which
    // it leaves out so each keeps its own.
    const std::set<std::string> twoWordings = {"IDOK", "IDC_BTN_HOST_DIR",
                                               "IDC_BTN_HOST_DIR_REFRESH"};
    const std::vector<std::string> keys =
        platform::GetProfileSectionKeys(work / "Language.ini", "ENU");
    const std::set<std::string> present(keys.begin(), keys.end());
    for (std::size_t i = 0; i < shell::kUiTextCount; ++i) {
        const std::string key = table[i].key;
        EXPECT_NE(present.count(key) == 1, twoWordings.count(key) == 1) << key;
    }
}

// The message keys whose text is the string table's whatever the language file holds.
const std::set<std::string> kStringTableOnly = {"IDS_MSG_STARTING_NUMERICALPHA_ERROR"};

// Every message key the program's sources look up ("IDS_..." as a text), apart from the UI
// texts of the table, which are read by number, and the keys that always give the string table.
std::set<std::string> MessageKeysInTheProgram(const std::filesystem::path& source) {
    std::set<std::string> otherKeys(kStringTableOnly);
    for (std::size_t i = 0; i < shell::kUiTextCount; ++i)
        otherKeys.insert(shell::UiTextTable()[i].key);
    const std::regex literal("\"(IDS_[A-Z0-9_]+)\"");
    std::set<std::string> keys;
    for (const char* folder : {"app", "shell", "gaugelink", "dataview", "filecreate", "tools",
                               "datalog", "platform", "resources"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(source / folder)) {
            const std::string ext = entry.path().extension();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(in), {}};
            for (std::sregex_iterator m(text.begin(), text.end(), literal), end; m != end; ++m)
                if (otherKeys.count((*m)[1].str()) == 0) keys.insert((*m)[1].str());
        }
    }
    return keys;
}

// Whatever the program shows can be translated: its key is in the shipped file, so a translator
// finds it, and a translation under that key reaches the program. The keys come from the
// program's own sources and its UI text table, so a text added later without its key fails.
TEST_F(Language, EveryTextTheProgramShowsIsInTheShippedFileAndATranslationReachesIt) {
    const char* source = std::getenv("VARNIX_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::set<std::string> messageKeys = MessageKeysInTheProgram(source);
    ASSERT_GT(messageKeys.size(), 75u);
    const std::string shippedPath = std::string(source) + "/resources/Language.ini";
    const std::string shipped = shelltest::ReadFile(shippedPath);
    ASSERT_FALSE(shipped.empty());
    const std::vector<std::string> listed = platform::GetProfileSectionKeys(shippedPath, "ENU");
    const std::set<std::string> present(listed.begin(), listed.end());
    for (const std::string& key : messageKeys) EXPECT_EQ(present.count(key), 1u) << key;
    // A key the program never reads from the file is not offered to a translator.
    for (const std::string& key : kStringTableOnly) EXPECT_EQ(present.count(key), 0u) << key;
    // The keys of two texts of different English wording are named in the file's head.
    const std::string head = shipped.substr(0, shipped.find("\n["));
    const shell::UiTextEntry* table = shell::UiTextTable();
    for (std::size_t i = 0; i < shell::kUiTextCount; ++i)
        EXPECT_TRUE(present.count(table[i].key) == 1 ||
                    head.find(table[i].key) != std::string::npos)
            << table[i].key;

    std::string translation = "[Language]\r\nSupported=ENU,TRN\r\n[TRN]\r\n";
    for (std::size_t i = 0; i < shell::kUiTextCount; ++i)
        translation += std::string(table[i].key) + "=T " + table[i].key + "\r\n";
    for (const std::string& key : messageKeys) translation += key + "=T " + key + "\r\n";
    Load(translation.c_str(), "[Language]\r\nDefault=TRN\r\n");
    for (std::size_t i = 0; i < shell::kUiTextCount; ++i)
        EXPECT_EQ(app.UiText(table[i].number), std::string("T ") + table[i].key);
    for (const std::string& key : messageKeys)
        EXPECT_EQ(app.GetMessageText(key, 0), "T " + key) << "no translation reaches " << key;
}

TEST_F(Language, LongMessagesKeep511Characters) {
    const std::string longMessage(600, 'm');
    const std::string ini = "[ENU]\r\nIDS_ERR_USBOPEN=" + longMessage +
                            "\r\nIDS_MSG_ID_CANNOT_BE_BLANK=" + longMessage + "\r\n";
    Load(ini.c_str());
    EXPECT_EQ(app.m_mapMessages.at("IDS_ERR_USBOPEN"), std::string(511, 'm'));
    EXPECT_EQ(app.UiText(271), std::string(511, 'm'));
}

TEST_F(Language, HostileTranslationsComeOutAsText) {
    // Directives without arguments, writes through %n and wide reads: filled by the program's
    // formatter they can only give text.
    Load(
        "[ENU]\r\nIDS_ERR_USBOPEN=%s%s%s%n%p %ls %999999999d %1 %9!s! %\r\n"
        "IDC_STATIC_USER_INSTRUCTIONS_PART1=%n%n%n %s\r\n");
    const std::string usb = app.GetMessageText("IDS_ERR_USBOPEN", 1);
    EXPECT_EQ(usb, "%s%s%s%n%p %ls %999999999d %1 %9!s! %");
    const std::string filled = platform::FormatMessage(usb, {"RV-42"});
    EXPECT_NE(filled.find("RV-42"), std::string::npos);
    EXPECT_LT(filled.size(), 4096u);
    const std::string instructions = platform::FormatMessage(app.UiText(117), {"RV-42"});
    EXPECT_NE(instructions.find("RV-42"), std::string::npos);
}

}  // namespace
