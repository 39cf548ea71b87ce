/*
 * Holds the program's configuration and texts and shows its messages. LoadSettings has to run
 * first: it fixes the working folder, reads AppConfig.ini, decides where Settings.ini lies and
 * then fills the folders and language tables. Message lookups prefer the chosen language and fall
 * back on the string table, and they reach the user through ShowMessage; INI files that were
 * refused are reported on stderr instead. The Write methods store choices in Settings.ini, and the
 * Check methods add a message to the silent checks of InputChecks.
 */
#include "shell/KTRV42App.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstdlib>

#include "platform/base/Ini.h"
#include "platform/base/LineReader.h"
#include "platform/base/OsVersion.h"
#include "platform/base/ShellFolders.h"
#include "platform/ui/Constants.h"
#include "platform/ui/Host.h"
#include "resources/resource.h"
#include "shell/StringResources.h"
#include "shell/TraceLog.h"

CKTRV42AppApp theApp;

namespace {

// Null stands for theApp, so SetKtrvApp(nullptr) goes back to it. The pointer is not owned: an
// object set here must live until another one is set.
CKTRV42AppApp* g_currentApp = nullptr;

// UiText returns a reference, so its answer for an unknown number needs an object that outlives
// the call.
const std::string kEmpty;

// Configured paths are written the Windows way ("<My Documents>\Varnix\data"); every join on
// this system uses "/".
std::string Slashes(std::string path) {
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
    // An empty search text is found at every position, so the loop below would not end.
    if (what.empty()) return text;
    std::size_t pos = 0;
    while ((pos = text.find(what, pos)) != std::string::npos) {
        text.replace(pos, what.size(), with);
        // The search goes on behind the inserted text, so a replacement that contains the searched
        // text is not replaced again.
        pos += with.size();
    }
    return text;
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

CKTRV42AppApp* GetKtrvApp() { return g_currentApp ? g_currentApp : &theApp; }
void SetKtrvApp(CKTRV42AppApp* app) { g_currentApp = app; }

// LoadLanguageTable reads one text for each key listed here. A message whose key is not in the
// list gets no translation, because GetMessageText does not find it in the map and takes the
// string table's text.
const std::vector<std::string>& MessageMapKeys() {
    static const std::vector<std::string> keys = {
        "IDS_ERR_USBOPEN",
        "IDS_ERR_USBOPEN_TIP",
        "IDS_STATUS_GAGEREFRESHCOMPLETE",
        "IDS_STATUS_GAGEREFRESHFAILURE",
        "IDS_STR_FILESELECTTITLE",
        "IDS_ERR_SELECTBINFILE",
        "IDS_ERR_FILEOPEN",
        "IDS_STATUS_UPGRADECOMPLETE",
        "IDS_STATUS_UPGRADEFAILED",
        "IDS_ERR_USBSEND",
        "IDS_MSG_FILEEXISTS",
        "IDS_STATUS_BOOTLOADERCOMPLETE",
        "IDS_STATUS_BOOTLOADERFAILED",
        "IDS_STATUS_GAGERESPONSE",
        "IDS_STATUS_GAGEERROR",
        "IDS_ERR_GAGESENDBUFF",
        "IDS_STATUS_SENTBYTES",
        "IDS_ERR_GAGE_TERMCOMMAND",
        "IDS_ERR_FILEDOWNLOAD",
        "IDS_STATUS_TOTALSENTBYTES",
        "IDS_STATUS_FILE_EXPORT_COMPLETE",
        "IDS_STATUS_FILE_EXPORT_NOTSUPPORTED",
        "IDS_ERR_GAGE_WRITECOMMAND",
        "IDS_ERR_GAGE_SENDLINE",
        "IDS_STATUS_FILE_IMPORT_NOTSUPPORTED",
        "IDS_STATUS_FILE_IMPORT_COMPLETE",
        "IDS_ERR_USBCONFIG",
        "IDS_ERR_USBINTERFACE",
        "IDS_MSG_LANGCHANGE_EFFECT",
        "IDS_MSG_FILEMERGE_SELECTFILES",
        "IDS_MSG_FILEMERGE_ENTERMERGEFILENAME",
        "IDS_ERR_FILEMERGE_FILECREATE_FAILURE",
        "IDS_MSG_FILEMERGE_MERGESUCCESS",
        "IDS_MSG_FILECREATE_ENTERFILENAME",
        "IDS_MSG_FILECREATE_MISMATCH_VALUE_TYPE",
        "IDS_MSG_FILECREAE_START_MORETHAN_END",
        "IDS_MSG_FILECREATE_LINEAR_STARTEND_CHECK_THK",
        "IDS_MSG_FILECREATE_LINEAR_STARTEND_CHECK_THKASCAN",
        "IDS_MSG_FILECREATE_2D_STARTEND_CHECK_THK",
        "IDS_MSG_FILECREATE_2D_STARTEND_CHECK_THKASCAN",
        "IDS_MSG_FILECREATE_3D_STARTEND_CHECK_THK",
        "IDS_MSG_FILECREATE_3D_STARTEND_CHECK_THKASCAN",
        "IDS_MSG_FILECREATE_BOILER_STARTEND_CHECK_THK",
        "IDS_MSG_FILECREATE_BOILER_STARTEND_CHECK_THKASCAN",
        "IDS_MSG_FILECREATE_1STINC_2NDINC_EQUAL",
        "IDS_MSG_FILECREATE_VALUE_1TO5000_ATOZZ",
        "IDS_MSG_FILECREATE_FILECREATED_SUCCESS",
        "IDS_MSG_FILECREATE_FILECREATED_FAILURE",
        "IDS_MSG_FILE_INVALIDFILENAME",
        "IDS_MSG_FILE_INVALIDFILENAME_TALVO",
        "IDS_MSG_FILECREATE_VALUE_TALVO_ID",
        "IDS_MSG_FILECREATE_VALUE_TALVO_CP",
        "IDS_MSG_FILECREATE_VALUE_TALVO_FIELDS",
        "IDS_MSG_FILECREATE_VALUE_MANUAL_ID",
        "IDS_MSG_PARTIAL_FILE",
        "IDS_MSG_LABEL_STRING_LENGTH_ERROR",
        "IDS_MSG_STARTING_INDEX_ERROR",
        "IDS_MSG_COMMON_PREFIX_EMPTY",
        "IDS_MSG_TOTAL_LABEL_LEN_ERROR",
        "IDS_MSG_FILECREATE_INC_EQUAL",
        "IDS_MSG_NUM_LOCATIONS_ERROR",
        "IDS_STR_FILEOPENTITLE",
        "IDS_STR_FILESAVETITLE",
        "IDS_MSG_INDEX_LOCATIONS_ERROR",
        "IDS_MSG_START_INDEX_LOCATIONS_ERROR",
        "IDS_MSG_END_INDEX_LOCATIONS_ERROR",
        "IDS_MSG_LOCATIONS_COUNT_ERROR",
        "IDS_MSG_LOCATION_STR_EMPTY",
        "IDS_MSG_LOCATION_STR_RANGE",
        "IDS_MSG_STARTING_NUMERIC_ALPHA_CHARS",
        "IDS_MSG_DIM_LOCATION_LABELS_VALID_CHARS",
        "IDS_MSG_LOCATION_STR_ZERO_ERROR",
        "IDS_MSG_STEP_TOO_SMALL",
        "IDS_MSG_NO_ACTIVE_EXCEL_FILE",
        "IDS_MSG_EXCEL_START_ERROR",
        // Messages of the program beyond the first table, read the same way so that a
        // translation reaches them too. IDS_MSG_STARTING_NUMERICALPHA_ERROR is not among them:
        // the auto labeler's empty start text always shows the string table's text.
        "IDS_MSG_READINGS_NOT_SHOWN",
        "IDS_ERR_FILE_HOLDS_NUL",
        "IDS_MSG_FILES_NOT_COPIED",
        "IDS_MSG_NAME_LEAVES_FOLDER",
        "IDS_MSG_NAME_TOO_LONG",
        "IDS_MSG_NAME_NAMES_FOLDER",
        "IDS_MSG_FILES_NOT_SENT",
        "IDS_MSG_READING_NOT_WRITTEN",
        "IDS_MSG_READINGS_NOT_WRITTEN",
        "IDS_MSG_ONE_READING_NOT_WRITTEN",
        "IDS_MSG_HEADING_NOT_WRITTEN",
        "IDS_MSG_HEADINGS_NOT_WRITTEN",
        "IDS_MSG_PRINT_FAILED",
        "IDS_TERM_NOT_SHOWN",
    };
    return keys;
}

CKTRV42AppApp::CKTRV42AppApp() = default;

// A folder set in m_environment goes before the process's own. When the latter cannot be read, "."
// keeps the paths built on it relative to the current folder.
std::string CKTRV42AppApp::CurrentFolder() const {
    if (!m_environment.currentFolder.empty()) return m_environment.currentFolder;
    std::string buffer(PATH_MAX, '\0');
    if (!::getcwd(buffer.data(), buffer.size())) return ".";
    // getcwd ends the path with a NUL; without the cut, the rest of the buffer would stay in the
    // string and every file name joined to it would come after the NULs.
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return buffer;
}

std::string CKTRV42AppApp::AppConfigIniPath() const { return m_strWorkingDir + "/AppConfig.ini"; }
std::string CKTRV42AppApp::LanguageIniPath() const { return m_strWorkingDir + "/Language.ini"; }
// The answer depends on m_bLegacyOs and m_strSettingsDir, so it is final only once LoadSettings
// has settled both.
std::string CKTRV42AppApp::SettingsIniPath() const {
    return (m_bLegacyOs ? m_strWorkingDir : m_strSettingsDir) + "/Settings.ini";
}

bool CKTRV42AppApp::CreateFolderPath(const std::string& path) {
    if (path.empty()) return false;
    if (IsFolder(path)) return true;
    // Each "/" ends a prefix and the last character ends the whole path; every prefix is
    // created in turn, and one that exists already or cannot be made is passed over.
    for (std::size_t i = 1; i <= path.size(); ++i) {
        // For "/a/b" the prefixes are "/a" at i = 2 and "/a/b" at i = 4; starting at 1 passes over
        // the root.
        if (i == path.size() || path[i] == '/') {
            const std::string prefix = path.substr(0, i);
            if (!prefix.empty()) ::mkdir(prefix.c_str(), 0777);
        }
    }
    // The mkdir results are ignored above, so this test gives the answer: false when a parent
    // could not be made or when a plain file already has the name.
    return IsFolder(path);
}

// Besides returning the path, this records it as m_strDefaultDataDir and tries to create it, so a
// call with another path changes the default data folder. With "/srv/docs" as the documents
// folder, "<My Documents>\Varnix\data" becomes "/srv/docs/Varnix/data". The path is returned even
// when the folder could not be created.
std::string CKTRV42AppApp::ExpandMyDocuments(const std::string& path) {
    std::string result = path;
    if (!result.empty() && result.find("<My Documents>") != std::string::npos) {
        const std::string docs = m_environment.publicDocuments.empty()
                                     ? platform::PublicDocumentsFolder()
                                     : m_environment.publicDocuments;
        result = ReplaceAll(result, "<My Documents>", docs);
    }
    result = Slashes(result);
    m_strDefaultDataDir = result;
    CreateFolderPath(result);
    return result;
}

// Creates the folder as ExpandMyDocuments does, but records nothing; the caller has to keep the
// result.
std::string CKTRV42AppApp::ExpandMySettings(const std::string& path) {
    const std::string appData = m_environment.localAppData.empty() ? platform::LocalAppDataFolder()
                                                                   : m_environment.localAppData;
    const std::string result = Slashes(ReplaceAll(path, "<My Settings>", appData));
    CreateFolderPath(result);
    return result;
}

void CKTRV42AppApp::LoadSettings() {
    using platform::GetProfileString;

    // The path of AppConfig.ini is built from this folder, so it has to be set before anything is
    // read.
    m_strWorkingDir = CurrentFolder();
    m_strDefaultDataDir.clear();
    m_nWaitAfterMorvBootDownload = 0;

    shell::TraceLog& log = m_startupLog;
    const std::string configPath = AppConfigIniPath();
    log.Write("Before reading config file: " + configPath + "\n");
    // Read once for all its settings, with the rules of the profile functions.
    platform::IniFile config;
    config.Load(configPath);

    auto text = [&](const char* key, const char* def, std::size_t max) {
        return config.GetString("CONFIG", key, def, max);
    };
    auto number = [&](const char* key, int def) { return config.GetInt("CONFIG", key, def); };

    m_strGageName = text("GageName", "RV-42", 49);
    m_strAppTitle = text("AppTitle", "Varnix", 99);
    const std::string logo = text("LogoBitmapFileName", "", 49);
    // With no picture named, the path stays empty instead of pointing at the working folder.
    m_strLogoBitmapPath = logo.empty() ? std::string() : m_strWorkingDir + "/" + Slashes(logo);
    m_strGageModel1 = text("GageModel1", "RV-42", 49);
    m_strGageModel2 = text("GageModel2", "", 49);
    m_strGageModel3 = text("GageModel3", "", 49);
    m_strGageModel4 = text("GageModel4", "", 49);
    m_strColorCorrosionGage = text("Color Corrosion Gage", "", 49);
    m_strMonochromeCorrosionGage = text("Monochrome Corrosion Gage", "", 49);
    m_strColorPrecisionGage = text("Color Precision Gage", "", 49);
    m_strMonochromePrecisionGage = text("Monochrome Precision Gage", "", 49);
    m_strTalvo9 = text("TALVO 9", "", 49);
    m_strTalvo7 = text("TALVO 7", "", 49);
    m_strTalvoFD = text("TALVO FD", "", 49);
    m_strMagneticGage = text("Magnetic Gage", "", 49);
    m_strCorrosionGageExcel = text("Corrosion Gage Excel Interface", "", 49);
    m_strPrecisionGageExcel = text("Precision Gage Excel Interface", "", 49);
    m_strFDExcel = text("FD Excel Interface", "", 49);
    m_strMagneticGageExcel = text("Magnetic Gage Excel Interface", "", 49);

    m_nDebug = config.GetInt("LOG", "Debug", 0);
    // The switches are kept as integers and are 0 unless the file sets them, except DataLogger,
    // which defaults to 1.
    m_bShowFileTransferTabOnly = number("ShowFileTransferTabOnly", 0);
    m_bUserVelocity = number("UserVelocity", 0);
    m_bDataLogger = number("DataLogger", 1);
    m_nWaitAfterSendingFileReadCommand = number("WaitAfterSendingFileReadCommand", 1000);
    m_nReadTimeout = number("ReadTimeout", 1000);
    m_nWaitBetweenReadCommandRetry = number("WaitBetweenReadCommandRetry", 1000);
    m_nWaitAfterSendingFileWriteCommand = number("WaitAfterSendingFileWriteCommand", 2000);
    m_nWaitMultipleFileTransfer = number("WaitMultipleFileTransfer", 1000);
    m_nWaitAfterReceiveOK = number("WaitAfterReceiveOK", 0);
    m_nLoopCountWaitAfterReceiveOK = number("LoopCountWaitAfterReceiveOK", 0);
    m_bPraqFileConvert = number("PRAQFileConvert", 0);
    m_bFileCreate = number("FileCreate", 0);
    m_bFileMerge = number("FileMerge", 0);
    m_bTerminal = number("Terminal", 0);
    m_bPreferences = number("Preferences", 0);
    m_bExcelInterface = number("ExcelInterface", 0);
    m_bFileConverter = number("FileConverter", 0);
    log.Write("Read from config file: ExcelInterface=" + std::to_string(m_bExcelInterface) + "\n");
    log.Write("Before OS Version check\n");

    const int major = m_environment.osMajorVersion > 0 ? m_environment.osMajorVersion
                                                       : platform::OsMajorVersion();
    // Only a known version can be legacy: major version 5 gives 1 with osVersionKnown set and 0
    // without it. The flag must be settled before SettingsIniPath is called below, since it
    // selects the folder.
    m_bLegacyOs = (m_environment.osVersionKnown && major < 6) ? 1 : 0;
    if (!m_bLegacyOs) {
        m_strSettingsDir =
            ExpandMySettings(text("DefaultSettingsDirPath", "<My Settings>\\Varnix", 511));
    }
    const std::string settings = SettingsIniPath();
    log.Write("After Version check - Settings file: " + settings + "\n");

    // Turning the backslashes here matters for the search for the old default below, which looks
    // for the form with "/".
    m_strHostDirPath = Slashes(GetProfileString(settings, "CONFIG", "HostDirPath", "", 511));
    m_strDownloadDirPath =
        Slashes(GetProfileString(settings, "CONFIG", "DownloadDirPath", "", 511));
    m_nWaitAfterMorvBootDownload = number("WaitAfterMorvBootDownload", 10000);

    if (!m_bLegacyOs) {
        // This runs even when a stored folder is kept, because it also sets m_strDefaultDataDir
        // and creates that folder.
        const std::string defaultData =
            ExpandMyDocuments(text("DefaultHostDirPath", "<My Documents>\\Varnix\\data", 511));
        // The old default was stored literally by earlier versions; it means the default.
        if (m_strHostDirPath.empty() ||
            m_strHostDirPath.find("<My Documents>/Varnix/data") != std::string::npos) {
            m_strHostDirPath = defaultData;
        }
        CreateFolderPath(m_strHostDirPath);
    }

    m_strMediaType = GetProfileString(settings, "CONFIG", "MediaType", "", 127);
    // Both calls need the final path of Settings.ini: the first reads the chosen language from it,
    // the second checks the file itself.
    LoadLanguageTable();
    SayIniFilesNotRead();
}

// The INI files hold lines of some hundred characters and a few kilobytes; one with a line far
// longer than any, or far larger than any, is not read at all (the profile functions give their
// defaults), which the user is told here, as the launcher tells of a missing or empty file.
void CKTRV42AppApp::SayIniFilesNotRead() const {
    const struct {
        std::string path;
        const char* instead;
    } files[] = {
        {AppConfigIniPath(), "Varnix starts with its built-in settings"},
        {LanguageIniPath(), "Varnix starts with its built-in texts"},
        {SettingsIniPath(), "Varnix starts without the choices kept there"},
    };
    for (const auto& file : files) {
        // Loading keeps no result, so each file is judged anew by its path; one that is not
        // refused gives None and prints nothing.
        switch (platform::WhySmallFileIsRefused(file.path)) {
            case platform::SmallFileRefusal::None:
                break;
            case platform::SmallFileRefusal::LineTooLong:
                std::fprintf(
                    stderr,
                    "Varnix: %s holds a line longer than %zu characters and is not read: %s\n",
                    file.path.c_str(), platform::kLongestLine, file.instead);
                break;
            case platform::SmallFileRefusal::FileTooLarge:
                std::fprintf(stderr, "Varnix: %s is larger than %zu bytes and is not read: %s\n",
                             file.path.c_str(), platform::kLargestSmallFile, file.instead);
                break;
        }
    }
}

// Can be run again after the language choice has changed: the lists and the map are cleared, and
// every UI text is written by one of the two passes below, so no text of the earlier language
// stays.
void CKTRV42AppApp::LoadLanguageTable() {
    using platform::GetProfileString;
    const std::string settings = SettingsIniPath();
    // The table reads hundreds of texts at once: Language.ini is read once for all of them,
    // with the rules of the profile functions (a missing file gives every default).
    platform::IniFile language;
    language.Load(LanguageIniPath());

    // The choice is kept in Settings.ini and the texts in Language.ini; this code names the
    // section from which the UI texts and messages are read.
    m_strLanguage = GetProfileString(settings, "Language", "Default", "ENU", 49);
    m_strSupportedLanguages = language.GetString("Language", "Supported", "", 254);

    m_mapLanguageNames.clear();
    m_arrLanguageNames.clear();
    m_arrLanguageCodes.clear();
    std::size_t start = 0;
    // "ENU,,XYZ" gives ENU and XYZ, as an empty piece is skipped. After the last comma the end of
    // the text closes the piece, and start then moves past the size, which ends the loop.
    while (start <= m_strSupportedLanguages.size()) {
        std::size_t comma = m_strSupportedLanguages.find(',', start);
        if (comma == std::string::npos) comma = m_strSupportedLanguages.size();
        const std::string code = m_strSupportedLanguages.substr(start, comma - start);
        if (!code.empty()) {
            const std::string name =
                language.GetString("Language Definition", code, "UNKNOWN", 254);
            // Name and code are added together so that one index fits both lists. A code listed
            // twice appears twice in them but once in the map.
            m_arrLanguageNames.push_back(name);
            m_arrLanguageCodes.push_back(code);
            m_mapLanguageNames[code] = name;
        }
        start = comma + 1;
    }

    const shell::UiTextEntry* table = shell::UiTextTable();
    for (std::size_t i = 0; i < shell::kUiTextCount; ++i) {
        const shell::UiTextEntry& e = table[i];
        if (e.stringResource == 0) {
            m_arrUiText[i] = language.GetString(m_strLanguage, e.key, e.english, 254);
        }
    }

    m_mapMessages.clear();
    for (const std::string& key : MessageMapKeys()) {
        // The empty default marks a text that Language.ini does not have; GetMessageText treats it
        // like an absent key.
        m_mapMessages[key] = language.GetString(m_strLanguage, key, "", 511);
    }

    for (std::size_t i = 0; i < shell::kUiTextCount; ++i) {
        const shell::UiTextEntry& e = table[i];
        if (e.stringResource != 0) {
            // Here the fallback is the string table, loaded only when Language.ini gives no text,
            // whereas the first pass falls back on the English text of the entry itself.
            std::string value = language.GetString(m_strLanguage, e.key, "", 511);
            m_arrUiText[i] = value.empty() ? shell::LoadStringResource(e.stringResource) : value;
        }
    }
}

// An unknown number gives the empty text. The reference points into the table, so a caller that
// must keep a text across a reload has to copy it.
const std::string& CKTRV42AppApp::UiText(int number) const {
    const int index = shell::UiTextIndex(number);
    return index < 0 ? kEmpty : m_arrUiText[static_cast<std::size_t>(index)];
}

bool CKTRV42AppApp::WriteSetting(const std::string& section, const std::string& key,
                                 const std::string& value) {
    // A line break would split the value, and the rest would be read as further lines of the INI
    // file.
    if (value.find_first_of("\r\n") != std::string::npos) return false;
    const std::string path = SettingsIniPath();
    // The file is replaced through a temporary, which a read-only file would not stop; the
    // user's read-only mark must hold (for every user, as on the desktop), so it is checked
    // first.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        // Mode 0444 has no write bit and is refused even for the superuser, for whom access would
        // still say yes. access in turn catches a file that only other users may write. A missing
        // file skips both tests and is left to WriteProfileString.
        const bool readOnly = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
        if (readOnly || ::access(path.c_str(), W_OK) != 0) return false;
    }
    return platform::WriteProfileString(path, section, key, value);
}

// Stores the choice only: m_strLanguage and the loaded texts stay as they are until
// LoadLanguageTable runs.
bool CKTRV42AppApp::WriteLanguage(const std::string& code) {
    return WriteSetting("Language", "Default", code);
}

// The member is set before the write, so the folder holds for the running program even when
// storing it fails; the result speaks only of the file. WriteHostDirPath and WriteMediaType change
// their members after a successful write.
bool CKTRV42AppApp::WriteDownloadDirPath(const std::string& path) {
    m_strDownloadDirPath = path;
    return WriteSetting("CONFIG", "DownloadDirPath", path);
}

// On false the earlier folder stays in use, so a caller must not go on as if the new one had been
// taken.
bool CKTRV42AppApp::WriteHostDirPath(const std::string& path) {
    if (!WriteSetting("CONFIG", "HostDirPath", path)) return false;
    m_strHostDirPath = path;
    return true;
}

bool CKTRV42AppApp::WriteMediaType(const std::string& media) {
    if (!WriteSetting("CONFIG", "MediaType", media)) return false;
    m_strMediaType = media;
    return true;
}

// The path and the outcome follow the file-open text: " - ", the path of Settings.ini, an empty
// line, then the outcome as the caller words it.
void CKTRV42AppApp::TellSettingsNotWritten(const std::string& outcome) {
    LookupMessageText("IDS_ERR_FILEOPEN", IDS_SHELL_ERR_FILEOPEN, platform::ui::MB_ICONERROR,
                      " - " + SettingsIniPath() + "\n\n" + outcome);
}

// A translation counts only when it is not empty, so a key left blank in Language.ini still shows
// the string table's text.
std::string CKTRV42AppApp::GetMessageText(const std::string& key, int stringResource) const {
    const auto it = m_mapMessages.find(key);
    if (it != m_mapMessages.end() && !it->second.empty()) return it->second;
    return shell::LoadStringResource(stringResource);
}

// The tail is added after the lookup and is shown untranslated. The result is the button that
// ShowMessage reports.
int CKTRV42AppApp::LookupMessageText(const std::string& key, int stringResource, unsigned type,
                                     const std::string& tail) {
    return ShowMessage(GetMessageText(key, stringResource) + tail, type);
}

// The text is recorded before it is shown, so m_lastMessage holds it whichever way is taken. A
// function in m_messageBox goes before the UI host; with neither, the answer is IDOK at once and
// nothing waits for a user.
int CKTRV42AppApp::ShowMessage(const std::string& text, unsigned type) {
    m_lastMessage = text;
    const std::string caption = m_strAppTitle.empty() ? std::string("Varnix") : m_strAppTitle;
    if (m_messageBox) return m_messageBox(text, caption, type);
    if (platform::ui::HasHost()) return platform::ui::GetHost().MessageBox(text, caption, type);
    return platform::ui::IDOK;
}

// The number is the string table's text for the case that the language has none under the key; the
// other checks that use LookupMessageText pair key and number in the same way. The message has
// been shown when false is returned, so the caller need not tell the user again.
bool CKTRV42AppApp::CheckIdValue(const std::string& id) {
    if (shell::IsValidIdValue(id)) return true;
    LookupMessageText("IDS_MSG_FILECREATE_VALUE_TALVO_ID", 151, platform::ui::MB_ICONEXCLAMATION);
    return false;
}

// For the products that take identifiers as labels, the rule and the message are those of
// CheckIdValue: "A-1" passes there, but is refused for other products, being neither numeric nor
// at most two characters long.
bool CKTRV42AppApp::CheckLabelValue(const std::string& value, const std::string& product) {
    if (shell::IsIdLabelProduct(datalog::Product(product))) return CheckIdValue(value);
    if (shell::IsValidNumberOrLetterLabel(value)) return true;
    LookupMessageText("IDS_MSG_FILECREATE_VALUE_1TO5000_ATOZZ", 148,
                      platform::ui::MB_ICONEXCLAMATION);
    return false;
}

// This message is one of the numbered UI texts and not in the message map, so it goes to
// ShowMessage directly. Steps 0 and 101 are refused, 1 and 100 pass.
bool CKTRV42AppApp::CheckStepValue(const std::string& step) {
    if (shell::IsValidStepValue(step)) return true;
    ShowMessage(UiText(274), platform::ui::MB_ICONHAND);
    return false;
}

// An empty text passes without a message, here and in the two checks below; CheckIdValue refuses
// it.
bool CKTRV42AppApp::CheckLabelChars(const std::string& text) {
    if (shell::IsValidLabelChars(text)) return true;
    LookupMessageText("IDS_MSG_DIM_LOCATION_LABELS_VALID_CHARS", 209,
                      platform::ui::MB_ICONEXCLAMATION);
    return false;
}

// Fields may hold a space but no "+", labels the reverse: "A 1" passes here and fails in
// CheckLabelChars.
bool CKTRV42AppApp::CheckFieldChars(const std::string& text) {
    if (shell::IsValidFieldChars(text)) return true;
    LookupMessageText("IDS_MSG_FILECREATE_VALUE_TALVO_FIELDS", 152,
                      platform::ui::MB_ICONEXCLAMATION);
    return false;
}

// Accepts the same characters as CheckLabelChars; only the message differs.
bool CKTRV42AppApp::CheckManualIdChars(const std::string& text) {
    if (shell::IsValidManualIdChars(text)) return true;
    LookupMessageText("IDS_MSG_FILECREATE_VALUE_MANUAL_ID", 190, platform::ui::MB_ICONEXCLAMATION);
    return false;
}
