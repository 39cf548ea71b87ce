// The Export and Import buttons of the data file transfer page, without the page: each takes
// the PC list and the page's PC folder, runs the whole exchange with the user (message boxes
// through the application's message texts, the wait cursor through the host) and puts the
// list's selection back.
//
//   void CFileTransferPage::OnExport() { gaugelink::report::OnExport(HostList(), m_strHostDir); }
#pragma once

#include <string>

namespace platform::ui {
class ReportListControl;
}

namespace gaugelink::report {

// String resources of the messages (the page's string table may carry them; English texts
// stand in when it does not).
constexpr int IDS_ERR_FILEOPEN = 107;
constexpr int IDS_MSG_FILEEXISTS = 112;
constexpr int IDS_STATUS_FILE_EXPORT_COMPLETE = 123;
constexpr int IDS_STATUS_FILE_EXPORT_NOTSUPPORTED = 124;
constexpr int IDS_STATUS_FILE_IMPORT_NOTSUPPORTED = 127;
constexpr int IDS_STATUS_FILE_IMPORT_COMPLETE = 128;

enum class ReportOutcome {
    Written,       // the output file is complete; the completion box was shown
    OpenFailed,    // the selected file could not be read (error box with its name)
    NotSupported,  // the file's type or units cannot be turned into a report / CSV file
    Declined,      // the user kept an existing output file
    CreateFailed,  // the output file could not be written (error box with its path)
};

struct ReportResult {
    ReportOutcome outcome = ReportOutcome::OpenFailed;
    std::string outputPath;  // the .DAT or .CSV path (empty before it is known)
};

// The path of the report or CSV file beside `path`: the extension of the file name (the
// text from its last ".") replaced by `extension`, or appended when it has none.
std::string ReplaceExtension(const std::string& path, const std::string& extension);

// Exports the datalogger CSV file `fileName` of `pcFolder` to a .DAT report beside it.
ReportResult ExportDataloggerFile(const std::string& pcFolder, const std::string& fileName);
// Imports the .DAT report `fileName` of `pcFolder` into a datalogger CSV file beside it.
ReportResult ImportDatReport(const std::string& pcFolder, const std::string& fileName);

// The button handlers: the file is the first column of the list's selection mark; afterwards
// the mark, the focus and the item's selected state are restored whatever happened. A null
// list means no selection (the open fails with an empty name).
ReportResult OnExport(platform::ui::ReportListControl* pcList, const std::string& pcFolder);
ReportResult OnImport(platform::ui::ReportListControl* pcList, const std::string& pcFolder);

}  // namespace gaugelink::report
