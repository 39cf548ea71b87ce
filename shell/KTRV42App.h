// The application object of Varnix: every configuration value, folder and user-interface text
// of the running program, the message lookup, the writers of Settings.ini and the input checks.
// One object exists per process (`theApp`); pages reach it through GetKtrvApp().
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/Constants.h"
#include "shell/InputChecks.h"
#include "shell/PageTable.h"
#include "shell/TraceLog.h"
#include "shell/UiTexts.h"

// What start-up asks of the machine; tests replace it to reach other folders or a legacy OS.
struct StartupEnvironment {
    std::string currentFolder;    // empty: the process's current folder
    std::string localAppData;     // empty: the XDG config folder
    std::string publicDocuments;  // empty: the XDG documents folder
    bool osVersionKnown = true;
    int osMajorVersion = 10;  // below 6 is the legacy branch
};

// The settings of one running program, loaded by InitInstance (or Load, without the host).
class CKTRV42AppApp {
public:
    // Shows a message box and returns the button pressed (IDOK, IDYES, ...). Unset: the box goes
    // to the installed platform::ui::Host, or (no host) is only recorded in m_lastMessage.
    using MessageBoxFn =
        std::function<int(const std::string& text, const std::string& caption, unsigned type)>;
    // Runs the host dialog modally; returns false when no window could be shown.
    using HostRunner = std::function<bool(CKTRV42AppApp& app)>;

    CKTRV42AppApp();

    // Start-up: trace log, configuration files, folders, language table, then the host dialog
    // through `runHost`. Returns FALSE in every case, as the program ends with the host; the
    // process exit code is ExitCode().
    bool InitInstance();
    // Steps of start-up before the host dialog (every field filled, trace lines written). An
    // INI file that holds a line longer than platform::kLongestLine, or is larger than
    // platform::kLargestSmallFile, is not read: said on stderr, with what the program starts
    // with in its place.
    void LoadSettings();
    int ExitCode() const { return m_nExitCode; }

    // Folder helpers of start-up. Return the expanded path; both create the folder.
    std::string ExpandMyDocuments(const std::string& path);
    std::string ExpandMySettings(const std::string& path);
    // Creates the folder and its parents; true when the path names a folder afterwards.
    static bool CreateFolderPath(const std::string& path);

    void LoadLanguageTable();
    // Says on stderr which INI file holds a line longer than any that is read, or is larger
    // than any that is read.
    void SayIniFilesNotRead() const;

    // Writers of Settings.ini. Each returns false when the file could not be written: not
    // writable, or the value holds a line break. The folder of firmware files is this session's
    // all the same (the next choice of a file opens there); the other writers then change no
    // field.
    bool WriteLanguage(const std::string& code);
    bool WriteDownloadDirPath(const std::string& path);
    bool WriteHostDirPath(const std::string& path);
    bool WriteMediaType(const std::string& media);

    // Tells that a writer could not write Settings.ini, the same way for every writer: an error
    // box with the file's path and `outcome`, what becomes of the user's choice.
    void TellSettingsNotWritten(const std::string& outcome);

    // Path of Settings.ini in the settings folder.
    std::string SettingsIniPath() const;
    std::string LanguageIniPath() const;
    std::string AppConfigIniPath() const;

    // UI text by number (96-281, 289-309); an unknown number gives an empty text.
    const std::string& UiText(int number) const;

    // The text of a message: its translation, or the string resource when that is missing or
    // empty. Nothing is shown.
    std::string GetMessageText(const std::string& key, int stringResource) const;
    // The one way a page shows a message: the same text, followed by `tail` (a path, a name,
    // joined as given), in a message box with `type` (MB_ICON... | MB_...); returns the button
    // pressed (IDOK, IDYES, ...).
    int LookupMessageText(const std::string& key, int stringResource,
                          unsigned type = platform::ui::MB_OK, const std::string& tail = {});
    // Shows any text in a message box with the program's title; returns the button.
    int ShowMessage(const std::string& text, unsigned type = platform::ui::MB_OK);

    // Input checks that show their message before answering false (see InputChecks.h for the
    // ones that only answer).
    bool CheckIdValue(const std::string& id);
    bool CheckLabelValue(const std::string& value, const std::string& product);
    bool CheckStepValue(const std::string& step);
    bool CheckLabelChars(const std::string& text);
    bool CheckFieldChars(const std::string& text);
    bool CheckManualIdChars(const std::string& text);

    // ---- configuration (AppConfig.ini [CONFIG] unless noted) ----
    std::string m_strGageName;
    std::string m_strAppTitle;
    std::string m_strLogoBitmapPath;
    std::string m_strGageModel1, m_strGageModel2, m_strGageModel3, m_strGageModel4;
    std::string m_strColorCorrosionGage, m_strMonochromeCorrosionGage, m_strColorPrecisionGage,
        m_strMonochromePrecisionGage, m_strTalvo9, m_strTalvo7, m_strTalvoFD, m_strMagneticGage;
    std::string m_strCorrosionGageExcel, m_strPrecisionGageExcel, m_strMagneticGageExcel,
        m_strFDExcel;
    int m_nDebug = 0;  // [LOG] Debug
    int m_bShowFileTransferTabOnly = 0;
    int m_nWaitAfterSendingFileReadCommand = 0;  // ms
    int m_nReadTimeout = 0;                      // ms
    int m_bPraqFileConvert = 0;
    int m_nWaitAfterSendingFileWriteCommand = 0;  // ms
    int m_nWaitMultipleFileTransfer = 0;          // ms
    int m_nWaitBetweenReadCommandRetry = 0;       // ms
    int m_nWaitAfterReceiveOK = 0;                // microseconds
    int m_nLoopCountWaitAfterReceiveOK = 0;
    int m_bFileCreate = 0, m_bFileMerge = 0, m_bTerminal = 0, m_bPreferences = 0,
        m_bExcelInterface = 0, m_bFileConverter = 0;
    std::string m_strWorkingDir;  // folder of AppConfig.ini, Language.ini, logo, converters
    std::string m_strLanguage;    // Settings.ini [Language] Default
    std::string m_strSupportedLanguages;
    std::vector<std::string> m_arrLanguageNames;
    std::vector<std::string> m_arrLanguageCodes;  // the codes of m_arrLanguageNames, same order
    int m_bUserVelocity = 0, m_bDataLogger = 0;
    std::string m_strHostDirPath;  // the PC data folder
    std::string m_strSettingsDir;
    int m_bLegacyOs = 0;
    std::string m_strDownloadDirPath;
    std::string m_strMediaType;
    std::string m_strDefaultDataDir;
    int m_nWaitAfterMorvBootDownload = 0;  // ms
    // UI texts in number order (shell::UiTextIndex gives the slot of a number).
    std::array<std::string, shell::kUiTextCount> m_arrUiText;
    std::map<std::string, std::string> m_mapLanguageNames;  // code -> display name
    std::map<std::string, std::string> m_mapMessages;       // IDS_ key -> text (may be empty)

    // ---- wiring ----
    StartupEnvironment m_environment;
    MessageBoxFn m_messageBox;
    HostRunner m_runHost;                  // unset: the host dialog (shell::RunHostDialog)
    shell::PageFactories m_pageFactories;  // the page classes the sheet can hold
    std::string m_lastMessage;             // the last text shown, for logs and tests

private:
    friend class CKTRV42AppDlg;
    bool WriteSetting(const std::string& section, const std::string& key, const std::string& value);
    std::string CurrentFolder() const;

    shell::TraceLog m_startupLog;  // open from the first start-up step to the host dialog
    int m_nExitCode = 0;
};

// The application of this process (theApp unless a test installed another).
CKTRV42AppApp* GetKtrvApp();
// Installs the application that GetKtrvApp returns (tests); nullptr goes back to theApp.
void SetKtrvApp(CKTRV42AppApp* app);

extern CKTRV42AppApp theApp;

// The keys of the message map (every message key the program looks up), in the order they are
// read.
const std::vector<std::string>& MessageMapKeys();
