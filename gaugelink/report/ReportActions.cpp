/*
 * Turns a datalogger CSV file into a .DAT report and a .DAT report into a CSV file, with the user
 * informed through message boxes. Both directions take the same path: read the input, decide
 * whether its kind can be converted, derive the output path by swapping the extension, ask before
 * overwriting, then write through a temporary file. A step that fails ends the run, and its
 * outcome goes into the ReportResult. The button handlers wrap this path in a guard object that
 * supplies the file name from the list and restores the list when the handler returns.
 */
#include "gaugelink/report/ReportActions.h"

#include <optional>

#include "gaugelink/report/DatReportFile.h"
#include "gaugelink/report/DataloggerExportReader.h"
#include "gaugelink/report/ImportCsvFile.h"
#include "platform/base/Path.h"
#include "platform/base/Strings.h"
#include "platform/base/TextFile.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "shell/KTRV42App.h"

namespace gaugelink::report {
namespace {

using platform::ui::IDYES;
using platform::ui::MB_ICONERROR;
using platform::ui::MB_ICONQUESTION;
using platform::ui::MB_OK;
using platform::ui::MB_YESNO;

// A user message by its sources: key and stringId go into one lookup by the application, and
// english stands in when that lookup comes back empty.
struct Message {
    const char* key;
    int stringId;
    const char* english;  // shown when neither the language table nor the string table has it
};

constexpr Message kFileOpen = {"IDS_ERR_FILEOPEN", IDS_ERR_FILEOPEN, "Error opening file"};
constexpr Message kFileExists = {"IDS_MSG_FILEEXISTS", IDS_MSG_FILEEXISTS,
                                 "File already exists. Do you want to overwrite?"};
// The text runs on into a blank and the output path: "File export completed for file
// data/READ1.DAT".
constexpr Message kExportComplete = {"IDS_STATUS_FILE_EXPORT_COMPLETE",
                                     IDS_STATUS_FILE_EXPORT_COMPLETE,
                                     "File export completed for file"};
constexpr Message kExportNotSupported = {"IDS_STATUS_FILE_EXPORT_NOTSUPPORTED",
                                         IDS_STATUS_FILE_EXPORT_NOTSUPPORTED,
                                         "Export of this file type is not supported"};
constexpr Message kImportComplete = {"IDS_STATUS_FILE_IMPORT_COMPLETE",
                                     IDS_STATUS_FILE_IMPORT_COMPLETE,
                                     "File import completed for file"};
constexpr Message kImportNotSupported = {"IDS_STATUS_FILE_IMPORT_NOTSUPPORTED",
                                         IDS_STATUS_FILE_IMPORT_NOTSUPPORTED,
                                         "Import of this file type is not supported"};

std::string Text(const Message& message) {
    std::string text = GetKtrvApp()->GetMessageText(message.key, message.stringId);
    return text.empty() ? std::string(message.english) : text;
}

int Show(const std::string& text, unsigned type) { return GetKtrvApp()->ShowMessage(text, type); }

// An empty name gives an empty path, not the folder itself. The callers skip the read on an empty
// path and end in OpenFailed.
std::string PathOf(const std::string& folder, const std::string& name) {
    return name.empty() ? std::string() : platform::JoinPath(folder, name);
}

// Asks before replacing a non-empty file; an empty one is replaced without the question.
bool MayWrite(const std::string& path) {
    if (platform::FileSize(path) <= 0) return true;
    // An answer other than Yes counts as a refusal: the caller returns Declined and writes
    // nothing.
    return Show(Text(kFileExists), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Writes the output through a temporary file, so a failed write leaves no half file behind.
template <typename WriteFn>
bool WriteOutput(const std::string& path, WriteFn write) {
    platform::TextFileWriter out;
    if (!out.Open(path, platform::TextFileWriter::Mode::Replace)) return false;
    const bool written = write(out);
    // Close stands first so that it runs after a failed write too; with the operands swapped, a
    // false `written` would skip it.
    return out.Close() && written;
}

// The data file transfer page's PC list around one button press: the file of the selection
// mark, and the selection put back afterwards.
class SelectionKeeper {
public:
    // The name is copied before the action starts. With no list or no mark it stays empty, which
    // the actions report as a file that cannot be opened.
    explicit SelectionKeeper(platform::ui::ReportListControl* list) : list_(list) {
        if (list_) {
            mark_ = list_->GetSelectionMark();
            if (mark_ >= 0) name_ = list_->GetItemText(mark_, 0);
        }
    }
    // Runs when the button handler returns, so after the last message box has closed and the focus
    // can go back to the list.
    ~SelectionKeeper() {
        if (!list_) return;
        list_->SetSelectionMark(mark_);
        list_->SetFocus();
        // Item -1 would select every file of the list; without a mark nothing is selected.
        if (mark_ >= 0) {
            list_->SetItemState(mark_, platform::ui::LVIS_SELECTED, platform::ui::LVIS_SELECTED);
        }
    }
    // A copy would restore the list a second time from its own destructor.
    SelectionKeeper(const SelectionKeeper&) = delete;
    SelectionKeeper& operator=(const SelectionKeeper&) = delete;

    const std::string& Name() const { return name_; }

private:
    platform::ui::ReportListControl* list_;
    int mark_ = -1;
    std::string name_;
};

}  // namespace

// The last "." counts only inside the file name: "data.old/READ1" has its dot at 4 and its name at
// 9, so it becomes "data.old/READ1.DAT". "A.B.CSV" becomes "A.B.DAT".
std::string ReplaceExtension(const std::string& path, const std::string& extension) {
    const std::size_t nameStart = path.size() - platform::FileName(path).size();
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < nameStart) return path + extension;
    return path.substr(0, dot) + extension;
}

ReportResult ExportDataloggerFile(const std::string& pcFolder, const std::string& fileName) {
    ReportResult result;
    const std::string path = PathOf(pcFolder, fileName);
    std::optional<DataloggerExportData> data;
    if (!path.empty()) data = ReadDataloggerForExport(path);
    if (!data) {
        Show(Text(kFileOpen) + " - " + fileName, MB_ICONERROR);
        result.outcome = ReportOutcome::OpenFailed;
        return result;
    }

    // Optional so that the wait cursor can end early: the not-supported branch drops it before its
    // box.
    std::optional<platform::ui::WaitCursor> wait(std::in_place);
    // Counts the kinds of units among the readings. Inches and microseconds together give 2 and
    // are refused; a file with no recognised units gives 0 and passes this test.
    const int unitKinds =
        int(data->unitsInches) + int(data->unitsMillimetres) + int(data->unitsMicroseconds);
    // Both types need a Start Row above zero, so "0000" is refused. A 2D file must also have a
    // column that does not read as a positive number: "A" passes, "3" does not.
    const bool linear = data->type == "LINEAR" && platform::ToInt(data->startRow) > 0;
    const bool grid = data->type == "2D" && platform::ToInt(data->startRow) > 0 &&
                      platform::ToInt(data->startCol) <= 0;
    if (unitKinds >= 2 || !(linear || grid)) {
        wait.reset();
        Show(Text(kExportNotSupported), MB_ICONERROR);
        result.outcome = ReportOutcome::NotSupported;
        return result;
    }

    // Stored before the question, so Declined and CreateFailed results carry the path too.
    result.outputPath = ReplaceExtension(path, ".DAT");
    if (!MayWrite(result.outputPath)) {
        result.outcome = ReportOutcome::Declined;
        return result;
    }
    // The file-open text serves for a failed write as well; the path after it is then the
    // output's, not the input's name.
    if (!WriteOutput(result.outputPath, [&](platform::TextFileWriter& out) {
            return WriteDatReportFile(out, *data);
        })) {
        Show(Text(kFileOpen) + " - " + result.outputPath, MB_ICONERROR);
        result.outcome = ReportOutcome::CreateFailed;
        return result;
    }
    Show(Text(kExportComplete) + " " + result.outputPath, MB_OK);
    result.outcome = ReportOutcome::Written;
    return result;
}

ReportResult ImportDatReport(const std::string& pcFolder, const std::string& fileName) {
    ReportResult result;
    platform::ui::WaitCursor wait;
    const std::string path = PathOf(pcFolder, fileName);
    std::optional<DatReportContents> report;
    if (!path.empty()) report = ReadDatReportFile(path);
    if (!report) {
        Show(Text(kFileOpen) + " - " + fileName, MB_ICONERROR);
        result.outcome = ReportOutcome::OpenFailed;
        return result;
    }
    if (report->tableKind == DatTableKind::None) {
        Show(Text(kImportNotSupported), MB_OK);
        result.outcome = ReportOutcome::NotSupported;
        return result;
    }

    result.outputPath = ReplaceExtension(path, ".CSV");
    if (!MayWrite(result.outputPath)) {
        result.outcome = ReportOutcome::Declined;
        return result;
    }
    // The Filename field takes the bare name without the folder: "data/READ1.DAT" is written as
    // "READ1.CSV".
    const std::string csvName = ReplaceExtension(platform::FileName(path), ".CSV");
    if (!WriteOutput(result.outputPath, [&](platform::TextFileWriter& out) {
            return WriteImportCsvFile(out, *report, csvName);
        })) {
        Show(Text(kFileOpen) + " - " + result.outputPath, MB_ICONERROR);
        result.outcome = ReportOutcome::CreateFailed;
        return result;
    }
    Show(Text(kImportComplete) + " " + result.outputPath, MB_OK);
    result.outcome = ReportOutcome::Written;
    return result;
}

ReportResult OnExport(platform::ui::ReportListControl* pcList, const std::string& pcFolder) {
    SelectionKeeper selection(pcList);
    return ExportDataloggerFile(pcFolder, selection.Name());
}

ReportResult OnImport(platform::ui::ReportListControl* pcList, const std::string& pcFolder) {
    SelectionKeeper selection(pcList);
    return ImportDatReport(pcFolder, selection.Name());
}

}  // namespace gaugelink::report
